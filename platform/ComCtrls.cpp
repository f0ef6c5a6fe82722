/*
 * Keeps an integer position inside a range for the up-down, and a list of pages for the page
 * control, which shows the active one. Clicks go through Step and ChangePage, which ask an event
 * handler first and then recheck their state; the plain setters raise no such event. A page and
 * its page control point at each other, and InsertPage and RemovePage change both ends together.
 * Changes to the pages or their tabs end in TabsChanged, which lays the pages out again because
 * the tab row takes part of the client area.
 */
#include "platform/ComCtrls.h"

#include <algorithm>

// ---------------------------------------------------------------- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 17, 25);
    SetColor(clBtnFace);
}

void TUpDown::SetMin(int v)
{
    FMin = v;
    FPosition = std::max(FPosition, FMin);
    Invalidate();
}

void TUpDown::SetMax(int v)
{
    FMax = v;
    // With Min 0 and position 80, setting Max to 50 pulls the position down to 50. The outer max
    // wins when Max lies below Min, so the position is then Min.
    FPosition = std::max(FMin, std::min(FPosition, FMax));
    Invalidate();
}

void TUpDown::SetPosition(int v)
{
    FPosition = std::max(FMin, std::min(v, FMax));
    Invalidate();
}

void TUpDown::SetOrientation(TUDOrientation v)
{
    FOrientation = v;
    Invalidate();
}

bool TUpDown::Step(TUpDownDirection Direction)
{
    if (Direction == updNone)
        return false;
    // The target is not clamped. At position 80 with Max 100 and an increment of 30 the handler is
    // told 110, and the range test below then refuses the whole step, so the position stays at 80.
    int next = FPosition + (Direction == updUp ? FIncrement : -FIncrement);
    bool allow = true;
    // The handler may free this control, so the token is tested before any member is read again.
    auto life = LifeToken();
    if (OnChangingEx)
        OnChangingEx(this, allow, next, Direction);
    if (life.expired() || !allow || next < FMin || next > FMax)
        return false;
    FPosition = next;
    Invalidate();
    return true;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Horizontal: the right half steps up; vertical: the upper half does.
    bool up = FOrientation == udHorizontal ? X >= Width() / 2 : Y < Height() / 2;
    FPressed = up ? 1 : -1;
    Step(up ? updUp : updDown);
    FPressed = 0;
}

void TUpDown::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    FillRect(c, r, Color());
    bool horizontal = FOrientation == udHorizontal;
    TRect halves[2] = {r, r};
    if (horizontal)
        halves[0].Right = halves[1].Left = r.Left + r.Width() / 2;
    else
        halves[0].Bottom = halves[1].Top = r.Top + r.Height() / 2;
    c->Brush()->SetColor(clBtnShadow);
    for (int i = 0; i < 2; ++i) {
        const TRect& h = halves[i];
        c->FrameRect(h);
        int cx = (h.Left + h.Right) / 2, cy = (h.Top + h.Bottom) / 2;
        // Arrows: left/right for horizontal, up/down for vertical, as small wedges.
        for (int k = 0; k < 3; ++k) {
            TRect line;
            bool towardsFirst = i == 0;
            if (horizontal) {
                // Three lines of length 1, 3 and 5 form the wedge. In the left half k = 0 puts the
                // single pixel at cx - 1 and k = 2 the longest line at cx + 1, so it points left;
                // the right half is the mirror image.
                int x = towardsFirst ? cx - 1 + k : cx + 1 - k;
                line = Rect(x, cy - k, x + 1, cy + k + 1);
            } else {
                int y = towardsFirst ? cy - 1 + k : cy + 1 - k;
                line = Rect(cx - k, y, cx + k + 1, y + 1);
            }
            FillRect(c, line, clBtnText);
        }
    }
}

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* v)
{
    if (FPageControl == v)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    if (v)
        v->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool v)
{
    if (FTabVisible == v)
        return;
    FTabVisible = v;
    if (FPageControl)
        FPageControl->TabsChanged();
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    auto& p = FPageControl->FPages;
    return int(std::find(p.begin(), p.end(), this) - p.begin());
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetColor(clBtnFace);
}

TPageControl::~TPageControl()
{
    // The pages are child controls and are deleted later, in the TWinControl destructor. Clearing
    // their pointers now keeps a page's destructor from calling RemovePage on a page control that
    // is already partly destroyed.
    for (auto* p : FPages)
        p->FPageControl = nullptr;
    FPages.clear();
    FActive = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const
{
    return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

int TPageControl::ActivePageIndex() const
{
    return FActive ? FActive->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Index) { SetActivePage(Pages(Index)); }

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    if (FActive == Page)
        return;
    if (FActive)
        FActive->SetVisible(false);
    FActive = Page;
    if (FActive) {
        // Alignment skips hidden controls, so a page that was hidden during a resize gets its size
        // here, when showing it realigns the parent.
        FActive->SetVisible(true);
        FActive->BringToFront();
    }
    if (HasTabs())
        Invalidate();
}

bool TPageControl::ChangePage(int Index)
{
    TTabSheet* page = Pages(Index);
    if (!page || page == FActive)
        return false;
    auto life = LifeToken();
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    // The page is checked again because the handler may have moved it to another page control.
    if (life.expired() || !allow || page->FPageControl != this)
        return false;
    SetActivePage(page);
    if (OnChange)
        OnChange(this);
    return true;
}

bool TPageControl::HasTabs() const
{
    return std::any_of(FPages.begin(), FPages.end(), [](const TTabSheet* p) { return p->TabVisible(); });
}

TRect TPageControl::ClientRect() const
{
    // With tabs, the default size of 289 by 193 gives the area 4, 24, 285, 189.
    return {4, HasTabs() ? TabHeight + 4 : 6, Width() - 4, Height() - 4};
}

void TPageControl::TabsChanged()
{
    Realign();
    Invalidate();
}

TRect TPageControl::TabRect(int Index) const
{
    TTabSheet* page = Pages(Index);
    if (!page || !page->TabVisible())
        return {};
    TCanvas* c = Canvas();
    // Hit tests come here outside painting too, so the canvas font is set before captions are
    // measured.
    c->Font()->Assign(Font());
    auto width = [c](const TTabSheet* p) { return c->TextWidth(p->Caption()) + 16; };
    // Tabs stand side by side from x = 2, each as wide as its caption plus 16. Captions of 30 and
    // 40 give 2 to 48 and 48 to 104; a hidden tab takes no room.
    int x = 2;
    for (int i = 0; i < Index; ++i)
        if (FPages[size_t(i)]->TabVisible())
            x += width(FPages[size_t(i)]);
    return {x, 2, x + width(page), TabHeight + 2};
}

int TPageControl::IndexOfTabAt(int X, int Y) const
{
    for (int i = 0; i < PageCount(); ++i) {
        const TRect r = TabRect(i);
        if (r.Width() > 0 && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom)
            return i;
    }
    return -1;
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) {
        const int i = IndexOfTabAt(X, Y);
        if (i >= 0)
            ChangePage(i);
    }
}

void TPageControl::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), Color());
    if (!HasTabs())
        return;
    // The page frame below the tabs, then each tab; the active one joins its page.
    const TRect frame = Rect(0, TabHeight + 1, Width(), Height());
    c->Pen()->SetColor(clBtnShadow);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(frame.Left, frame.Top, frame.Right, frame.Bottom);
    for (int i = 0; i < PageCount(); ++i) {
        TRect r = TabRect(i);
        if (r.Width() == 0)
            continue;
        const bool active = FPages[size_t(i)] == FActive;
        if (!active)
            r.Top += 2;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(active ? clWindow : clBtnFace);
        c->Pen()->SetColor(clBtnShadow);
        c->Rectangle(r.Left, r.Top, r.Right, r.Bottom + (active ? 1 : 0));
        c->Brush()->SetStyle(bsClear);
        c->TextOut(r.Left + 8, r.Top + (r.Height() - c->TextHeight("Ag")) / 2, FPages[size_t(i)]->Caption());
    }
    c->Brush()->SetStyle(bsSolid);
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    Page->SetParent(this);
    Page->SetAlign(alClient);
    // A page that comes from another page control may still be visible, and only SetActivePage
    // should show one.
    Page->SetVisible(false);
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    Page->FPageControl = nullptr;
    // No neighbour takes over: after the active page goes, no page is active until one is set.
    if (FActive == Page)
        FActive = nullptr;
    TabsChanged();
}
