/*
 * Draws a strip of skinned tabs and, in the derived class, keeps a page control in step with it.
 * Paint lays the tabs out on the off-screen FBitmap, stores their rectangles in FTabAreas and
 * copies the bitmap to the screen; the mouse code in WndProc tests against these stored
 * rectangles. Changes to the FTabs list reach StringChange, which decides whether an up-down
 * control is needed and, in the page control, adds or frees pages. A click selects through
 * SetTabIndex, where a handler can refuse the change.
 */
#include "controls/Zqtabcontrol.h"

#include "controls/Zqresources.h"

#include <algorithm>

namespace {

// Bitmap resources of the two skins, in slot order; an empty name empties the slot.
struct TSkin {
    // Entry i goes into FBitmaps[i]. Entries 0 to 5 are the tab parts, which share the
    // transparency settings; 6 and 7 are the close buttons.
    const char* names[8];
    int captionMargin, margin, leftMargin;
    TColor color, activeFont;
};
const TSkin kSkins[2] = {
    {{"TAB_AC01", "TAB_AC02", "TAB_AC03", "TAB_DE01", "TAB_DE02", "TAB_DE03", "", ""},
     6, 1, 2, RGB(205, 217, 233), clWhite},
    {{"BTN_TAB_AC01", "BTN_TAB_AC02", "BTN_TAB_AC03", "BTN_TAB_DE01", "BTN_TAB_DE02", "BTN_TAB_DE03",
      "AC_CLOSE_BTN", "DE_CLOSE_BTN"},
     11, 1, 2, RGB(205, 217, 233), clRed},
};

constexpr int kUpDownWidth = 30;

} // namespace

// ---------------------------------------------------------------- TZQCustomTabControl

TZQCustomTabControl::TZQCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FTabIndex = 0;
    FCloseIndex = -1;
    for (auto& b : FBitmaps) {
        b = std::make_unique<TBitmap>();
        b->SetTransparentMode(tmAuto);
        ApplyTransparency(b.get());
    }
    FBitmap = std::make_unique<TBitmap>();
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FTabs = std::make_unique<TStringList>();
    FTabs->OnChange = [this](TObject* Sender) { StringChange(Sender); };
    SetColor(RGB(205, 217, 233));
    SetBounds(Left(), Top(), 400, 300);
    ControlStyle() << csAcceptsControls;
}

TZQCustomTabControl::~TZQCustomTabControl()
{
    // The callbacks capture this control, so they are cut before its members go. The up-down
    // control was created with this control as its owner and is not deleted here.
    FTabs->OnChange = nullptr;
    if (FUpDown) {
        FUpDown->OnChangingEx = nullptr;
        FUpDown->RemoveFreeNotification(this);
    }
}

void TZQCustomTabControl::ApplyTransparency(TBitmap* Target) const
{
    Target->SetTransparentColor(FTransparentColor);
    Target->SetTransparent(FTransparent);
}

void TZQCustomTabControl::CreateWnd()
{
    TCustomControl::CreateWnd();
    // A control built in code takes its style's skin; a loaded one keeps what it read.
    if (FInitialised == 0)
        SetTabStyle(FTabStyle);
}

void TZQCustomTabControl::SetTabStyle(ETabStyle Value)
{
    // Other styles are just stored and leave bitmaps, margins and colours as they are.
    if (Value == tsStyle1 || Value == tsStyle2) {
        const TSkin& skin = kSkins[Value];
        for (size_t i = 0; i < FBitmaps.size(); ++i) {
            TBitmap* b = FBitmaps[i].get();
            // A slot without a name, or with an unknown one, is emptied, so no bitmap of the
            // former skin stays behind. Paint skips empty parts, and an empty active close bitmap
            // turns off the hit test.
            if (*skin.names[i] == 0 || !ZQBrevan2::LoadSkinBitmap(skin.names[i], b))
                b->SetSize(0, 0);
            if (i < 6)
                ApplyTransparency(b);
        }
        FTabCaptionMargin = skin.captionMargin;
        FTabMargin = skin.margin;
        FTabLeftMargin = skin.leftMargin;
        SetColor(skin.color);
        FActiveFontColor = skin.activeFont;
    }
    FTabStyle = Value;
    if (HandleAllocated())
        Invalidate();
}

void TZQCustomTabControl::SetStrTabs(TStrings* Value)
{
    // The control's own list is not assigned to itself. A new list selects its first tab, or none
    // when empty, without raising OnChanging or OnChange.
    if (Value != FTabs.get()) {
        FTabs->Assign(Value);
        FTabIndex = FTabs->Count() > 0 ? 0 : -1;
    }
    Invalidate();
}

void TZQCustomTabControl::SetTabIndex(int Index)
{
    // With no tabs the upper bound is -1, which means no selection; an index past the end selects
    // the last tab.
    Index = std::clamp(Index, -1, FTabs->Count() - 1);
    if (Index == FTabIndex)
        return;
    if (OnChanging) {
        bool allow = true;
        auto life = LifeToken();
        // Asked with the index that is selected now.
        OnChanging(this, FTabIndex, allow);
        // The handler may have freed the control, so the token is tested before FTabIndex is
        // written.
        if (life.expired() || !allow)
            return;
    }
    FTabIndex = Index;
    Invalidate();
    // TabChanged runs before OnChange, so the handler finds the matching page active. OnChange
    // comes last, as no member is touched after it.
    TabChanged();
    if (OnChange)
        OnChange(this, FTabIndex);
}

void TZQCustomTabControl::StringChange(TObject*)
{
    UpDownControlManage();
    if (FUpDown)
        FUpDown->SetMax(FTabs->Count());
    // A width change resizes the work bitmap and repaints.
    int w = Width();
    SetWidth(w + 1);
    SetWidth(w);
}

void TZQCustomTabControl::DeleteTab(int Index)
{
    if (Index < 0 || Index >= FTabs->Count())
        return;
    // Deleting from the list runs StringChange, where the page control reads this index to free
    // the right page. It goes back to -1 so that later changes are not taken for a closed tab.
    FDeletingTab = Index;
    FTabs->Delete(Index);
    FDeletingTab = -1;
    // The stored rectangles no longer match the indexes. Paint fills them again; until then no tab
    // can be hit.
    FTabAreas.clear();
    // Closing the selected tab leaves no selection. Closing one before it shifts the index: with
    // tab 3 selected, deleting tab 1 makes it 2.
    if (Index == FTabIndex)
        FTabIndex = -1;
    else if (Index < FTabIndex)
        --FTabIndex;
    if (FUpDown)
        FUpDown->SetMax(FTabs->Count());
    // Must follow the index correction, because StringChange ran while FTabIndex still had its old
    // value.
    TabChanged();
    Invalidate();
}

// Relies on the rectangles of the last Paint, so the height is 19 until taller tabs have been
// drawn. Without tabs it is 0 and the content gets the whole area.
int TZQCustomTabControl::GetTabHeight() const
{
    if (FTabs->Count() == 0)
        return 0;
    int h = 19;
    for (const auto& a : FTabAreas)
        h = std::max(h, a.Rect.Bottom);
    return h;
}

// The base class must be named: this class's own ClientRect calls GetFullRect, so an unqualified
// call would recurse without end.
TRect TZQCustomTabControl::GetFullRect() const { return TCustomControl::ClientRect(); }

TRect TZQCustomTabControl::GetTabRect() const
{
    TRect r = GetFullRect();
    r.Bottom = GetTabHeight();
    return r;
}

TRect TZQCustomTabControl::ClientRect() const
{
    TRect r = GetFullRect();
    r.Top += GetTabHeight();
    return r;
}

TRect TZQCustomTabControl::CloseBtnRect(int Index) const
{
    if (Index < 0 || Index >= int(FTabAreas.size()))
        return {};
    const TRect& a = FTabAreas[size_t(Index)].Rect;
    TBitmap* close = ActiveCloseBtnBitmap();
    // The offsets 12 and 2 must match those in Paint, or the clickable area leaves the drawn
    // button. The size comes from the active bitmap even while the other one is shown.
    return Bounds(a.Right - 12, a.Top + 2, close->Width(), close->Height());
}

std::array<TBitmap*, 3> TZQCustomTabControl::SetOf(int Index) const
{
    if (Index == FTabIndex)
        return {Bitmap(ActiveLeft), Bitmap(ActiveCenter), Bitmap(ActiveRight)};
    return {Bitmap(DeactiveLeft), Bitmap(DeactiveCenter), Bitmap(DeactiveRight)};
}

int TZQCustomTabControl::CaptionWidth(int Index)
{
    // Measures with the canvas and font that Paint uses, so the result agrees with the drawn tab.
    TCanvas* c = FBitmap->Canvas();
    c->Font()->Assign(Font());
    return c->TextWidth(FTabs->Strings(Index));
}

int TZQCustomTabControl::GetIndexWidth(int Index)
{
    if (Index < 0 || Index >= FTabs->Count())
        return 0;
    auto set = SetOf(Index);
    if (set[1]->Width() <= 0)
        return 0;
    // Must equal the step Paint adds to x. In the second skin, a 40 pixel caption with sides of 5
    // takes 40 + 22 + 5 + 5 + 1 = 73.
    return CaptionWidth(Index) + 2 * FTabCaptionMargin + set[0]->Width() + set[2]->Width() + FTabMargin;
}

int TZQCustomTabControl::GetTabTotalWidth(int First)
{
    int w = FTabLeftMargin;
    for (int i = std::max(0, First); i < FTabs->Count(); ++i)
        w += GetIndexWidth(i);
    return w;
}

void TZQCustomTabControl::SetTabArea(int Index, int Left, int Top, int Width, int Height)
{
    if (FTabAreas.empty() || Index < 0 || Index >= int(FTabAreas.size()))
        return;
    FTabAreas[size_t(Index)] = {Index, Rect(Left, Top, Left + Width, Top + Height)};
}

void TZQCustomTabControl::DrawRectText(TCanvas* Canvas, int Left, int Top, int Width, int Height,
                                       const std::string& Text)
{
    TSize s = Canvas->TextExtent(Text);
    // Centres the text and lowers it by one pixel: a 40 x 12 text in a 60 x 19 box starts 10 to
    // the right and 3 + 1 = 4 down.
    Canvas->TextOut(Left + ((Width - s.cx) >> 1), Top + ((Height - s.cy) >> 1) + 1, Text);
}

// More than a test: a hit also stores Index in FCloseIndex, which makes Paint show the active
// close button there. Repainting is left to the caller.
bool TZQCustomTabControl::CheckCloseBtn(int Index, int X, int Y)
{
    if (ActiveCloseBtnBitmap()->Empty())
        return false;
    if (!CloseBtnRect(Index).Contains(Point(X, Y)))
        return false;
    FCloseIndex = Index;
    return true;
}

void TZQCustomTabControl::SetCloseIndex(int Index)
{
    if (Index == FCloseIndex)
        return;
    int old = FCloseIndex;
    FCloseIndex = Index;
    // Just the old and the new button change their picture; -1 stands for none and is skipped.
    for (int i : {old, Index})
        if (i >= 0 && i < FTabs->Count())
            InvalidateRect(CloseBtnRect(i), false);
}

void TZQCustomTabControl::UpDownControlManage()
{
    // Compares the full tab width with the work bitmap, so the bitmap must have its new size
    // before this runs.
    if (FBitmap->Width() < GetTabTotalWidth(0)) {
        if (!FUpDown) {
            FUpDown = new TUpDown(this);
            FUpDown->SetParent(this);
            FUpDown->FreeNotification(this);
            FUpDown->SetOrientation(udHorizontal);
            FUpDown->SetBounds(FUpDown->Left(), 0, kUpDownWidth, 19);
            FUpDown->SetMax(FTabs->Count());
            FUpDown->OnChangingEx = [this](TObject* Sender, bool& AllowChange, int NewValue,
                                           TUpDownDirection Direction) {
                UpDownChanging(Sender, AllowChange, NewValue, Direction);
            };
        }
        FUpDown->SetLeft(Width() - FUpDown->Width());
    } else if (FUpDown) {
        TUpDown* u = FUpDown;
        // Cleared before the delete, so code that runs while the control goes finds no up-down
        // control.
        FUpDown = nullptr;
        delete u;
    }
}

void TZQCustomTabControl::UpDownChanging(TObject*, bool& AllowChange, int NewValue, TUpDownDirection Direction)
{
    if (NewValue < 0)
        return;
    // Right only while the remaining tabs do not fit yet; left always.
    bool up = Direction == updUp && GetTabTotalWidth(FirstTab()) >= Width() - (FUpDown ? FUpDown->Width() : 0);
    // At a width of 400 with the 30 pixel up-down control, 370 are left: remaining tabs of 380
    // allow another step right, 350 do not.
    AllowChange = up || Direction == updDown;
    if (AllowChange)
        Invalidate();
}

void TZQCustomTabControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The up-down control may be freed from elsewhere; dropping the pointer keeps it from being
    // used afterwards.
    if (Operation == opRemove && AComponent == FUpDown)
        FUpDown = nullptr;
}

void TZQCustomTabControl::SetTabMargin(int Value)
{
    FTabMargin = Value;
    Invalidate();
}

void TZQCustomTabControl::SetTabLeftMargin(int Value)
{
    FTabLeftMargin = Value;
    Invalidate();
}

void TZQCustomTabControl::SetTabCaptionMargin(int Value)
{
    FTabCaptionMargin = Value;
    Invalidate();
}

void TZQCustomTabControl::SetShowCloseBtn(bool Value)
{
    FShowCloseBtn = Value;
    Invalidate();
}

void TZQCustomTabControl::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    Invalidate();
}

void TZQCustomTabControl::SetActiveFontColor(TColor Value)
{
    FActiveFontColor = Value;
    Invalidate();
}

void TZQCustomTabControl::SetDeactiveFontColor(TColor Value)
{
    FDeactiveFontColor = Value;
    Invalidate();
}

void TZQCustomTabControl::SetTabFont(TFont* Value)
{
    Font()->Assign(Value);
    Invalidate();
}

void TZQCustomTabControl::SetBitmap(TBitmapSlot Slot, TBitmap* Value)
{
    TBitmap* b = Bitmap(Slot);
    // A slot's own bitmap is not assigned to itself, but it still takes the control's transparency
    // settings.
    if (Value != b)
        b->Assign(Value);
    ApplyTransparency(b);
    Invalidate();
}

void TZQCustomTabControl::SetTransparent(bool Value)
{
    FTransparent = Value;
    // Slots 0 to 5 are the tab parts; the close buttons are left out.
    for (size_t i = 0; i < 6; ++i)
        FBitmaps[i]->SetTransparent(Value);
    Invalidate();
}

void TZQCustomTabControl::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    for (size_t i = 0; i < 6; ++i)
        FBitmaps[i]->SetTransparentColor(Value);
    Invalidate();
}

void TZQCustomTabControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
        int x = SignedLo(uintptr_t(Message.LParam)), y = SignedHi(uintptr_t(Message.LParam));
        // Paint lays out tabs from FirstTab on, so earlier entries may hold old rectangles and the
        // searches skip them.
        int first = FirstTab();
        int areas = int(FTabAreas.size());
        // Close buttons lie over their tabs and are tested first, or the click would select the
        // tab instead.
        if (FShowCloseBtn) {
            for (int i = first; i < areas; ++i) {
                if (!CheckCloseBtn(i, x, y))
                    continue;
                bool allow = true;
                auto life = LifeToken();
                if (OnClickCloseBtn)
                    OnClickCloseBtn(this, i, FTabs->Strings(i), allow);
                if (life.expired())
                    return;
                // DeleteTab clears FTabAreas, so the loop must end here. A refused close ends it
                // too, without selecting the tab.
                if (allow)
                    DeleteTab(i);
                return TCustomControl::WndProc(Message);
            }
        }
        for (int i = first; i < areas; ++i)
            if (FTabAreas[size_t(i)].Rect.Contains(Point(x, y))) {
                // SetTabIndex runs handlers that may free the control.
                auto life = LifeToken();
                SetTabIndex(i);
                if (life.expired())
                    return;
                Invalidate();
                break;
            }
        break;
    }
    case WM_MOUSEMOVE:
        if (FShowCloseBtn) {
            int x = SignedLo(uintptr_t(Message.LParam)), y = SignedHi(uintptr_t(Message.LParam));
            // Repaints the button hovered before. CheckCloseBtn then records the new one without
            // repainting, so that is done here.
            SetCloseIndex(-1);
            for (int i = FirstTab(); i < int(FTabAreas.size()); ++i)
                if (CheckCloseBtn(i, x, y)) {
                    InvalidateRect(CloseBtnRect(i), false);
                    break;
                }
        }
        break;
    case WM_SIZE:
        if (FBitmap) {
            // Resized first, because UpDownControlManage compares this width.
            FBitmap->SetSize(LoWord(uintptr_t(Message.LParam)), HiWord(uintptr_t(Message.LParam)));
            UpDownControlManage();
            Invalidate();
        }
        break;
    case CM_MOUSELEAVE:
        SetCloseIndex(-1);
        Invalidate();
        break;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        break;
    case WM_ERASEBKGND:
        // Tells Windows that the background is done. Paint covers the whole area from the bitmap,
        // and erasing first would flicker.
        Message.Result = 1;
        return;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}

void TZQCustomTabControl::Paint()
{
    int count = FTabs->Count();
    // A changed tab count resets the areas to empty ones; the loop below fills those from FirstTab
    // on.
    if (int(FTabAreas.size()) != count)
        FTabAreas.assign(size_t(count), TZQTabArea{});
    TRect full = GetFullRect();
    if (FBitmap->Width() != full.Width() || FBitmap->Height() != full.Height())
        FBitmap->SetSize(full.Width(), full.Height());
    TCanvas* c = FBitmap->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    FillRect(c, full, Color());
    c->Pen()->SetColor(FBorderColor);
    // Without tabs just the background is copied, and OnPaint is not raised.
    if (count == 0) {
        Canvas()->Draw(0, 0, FBitmap.get());
        return;
    }
    int x = FTabLeftMargin;
    c->Brush()->SetStyle(bsClear);
    int activeHeight = ActiveCenterTabBitmap()->Height();
    for (int i = FirstTab(); i < count; ++i) {
        auto [left, centre, right] = SetOf(i);
        if (centre->Width() <= 0)
            continue; // an empty centre: not drawn and takes no room
        std::string caption = FTabs->Strings(i);
        int w = c->TextWidth(caption) + 2 * FTabCaptionMargin;
        int lw = left->Width(), rw = right->Width(), ch = centre->Height();
        if (!left->Empty())
            c->Draw(x, 0, left);
        // The sides keep their size and the centre stretches under the caption. With x 2, sides of
        // 5 and w 62, the centre covers 7 to 69 and the next tab starts at 2 + 5 + 62 + 5 + 1 =
        // 75.
        c->StretchDraw(Rect(x + lw, 0, x + lw + w, ch), centre);
        if (!right->Empty())
            c->Draw(x + lw + w, 0, right);
        c->Font()->SetColor(i == FTabIndex ? FActiveFontColor : FDeactiveFontColor);
        DrawRectText(c, x + lw, 0, w, ch, caption);
        // The margin between tabs belongs to no area, so a click there selects nothing. The height
        // is that of the active centre, for inactive tabs too.
        SetTabArea(i, x, 0, lw + w + rw, activeHeight);
        if (FShowCloseBtn) {
            TBitmap* close = i == FCloseIndex ? ActiveCloseBtnBitmap() : DeactiveCloseBtnBitmap();
            const TRect& a = FTabAreas[size_t(i)].Rect;
            if (!close->Empty())
                c->Draw(a.Right - 12, a.Top + 2, close);
        }
        x += lw + w + rw + FTabMargin;
    }
    // The handler draws on the work bitmap, over the tabs, and its output reaches the screen in
    // the same copy.
    if (OnPaint)
        OnPaint(this, c);
    Canvas()->Draw(0, 0, FBitmap.get());
}

// ---------------------------------------------------------------- TZQPageControl

TZQPageControl::TZQPageControl(TComponent* AOwner) : TZQCustomTabControl(AOwner) { SetupInternal(); }

TZQPageControl::~TZQPageControl()
{
    // The inner page control first, then the panel that holds it.
    if (FPageControl) {
        // Both inner controls were created with Owner() as owner, not this control, so they are
        // deleted here. The pointers are cleared first, so a resize or list change during the
        // delete finds nothing to work on.
        TPageControl* pc = FPageControl;
        FPageControl = nullptr;
        pc->RemoveFreeNotification(this);
        delete pc;
    }
    if (FClientPanel) {
        TZQLabelPanel* panel = FClientPanel;
        FClientPanel = nullptr;
        panel->RemoveFreeNotification(this);
        panel->OnResize = nullptr;
        delete panel;
    }
}

void TZQPageControl::SetupInternal()
{
    if (!FClientPanel) {
        FClientPanel = new TZQLabelPanel(Owner());
        FClientPanel->SetParent(this);
        FClientPanel->SetAlign(alClient);
        FClientPanel->SetParentColor(true);
        FClientPanel->FreeNotification(this);
        FClientPanel->SetVisible(true);
        FClientPanel->OnResize = [this](TObject* Sender) { ClientPanelResize(Sender); };
    }
    if (!FPageControl) {
        FPageControl = new TPageControl(Owner());
        FPageControl->SetParent(FClientPanel ? static_cast<TWinControl*>(FClientPanel) : this);
        FPageControl->FreeNotification(this);
        FPageControl->SetVisible(true);
    }
    // Sets the first size without waiting for the panel to be resized.
    ClientPanelResize(FClientPanel);
}

// A 300 x 200 panel gives the page control 308 x 210 at (-4, -6), so it sticks out 4 pixels left,
// right and below and 6 above.
void TZQPageControl::ClientPanelResize(TObject*)
{
    // The inner control's frame lies outside the visible panel.
    if (FPageControl && FClientPanel)
        FPageControl->SetBounds(-4, -6, FClientPanel->Width() + 8, FClientPanel->Height() + 10);
}

void TZQPageControl::StringChange(TObject* Sender)
{
    TZQCustomTabControl::StringChange(Sender);
    if (!FPageControl)
        return;
    // Compares counts, so a renamed tab (difference 0) leaves the pages alone.
    int d = Tabs()->Count() - FPageControl->PageCount();
    if (d > 0) {
        for (int i = 0; i < d; ++i) {
            auto* page = new TTabSheet(Owner());
            page->SetPageControl(FPageControl);
            // The strip of this control shows the tabs, so the page's own tab is hidden.
            page->SetTabVisible(false);
        }
        FPageControl->SetActivePageIndex(TabIndex());
    } else if (d < 0) {
        // A tab closed by DeleteTab takes its own page; other shrinking of the list
        // cannot tell which tabs went and frees the first pages.
        int deleting = DeletingTab();
        if (d == -1 && deleting >= 0 && deleting < FPageControl->PageCount()) {
            delete FPageControl->Pages(deleting);
        } else {
            // Counts down so that a delete does not shift the pages still to be freed: with two
            // tabs fewer, page 1 goes first, then page 0.
            for (int i = -d - 1; i >= 0; --i)
                delete FPageControl->Pages(i);
        }
        // Provisional when DeleteTab is running: it corrects its index afterwards and sets the
        // page through TabChanged.
        FPageControl->SetActivePageIndex(FPageControl->PageCount() > 0 ? 0 : -1);
    }
}

void TZQPageControl::TabChanged()
{
    if (FPageControl)
        FPageControl->SetActivePageIndex(TabIndex());
}

TTabSheet* TZQPageControl::GetPage(int Index) const { return FPageControl ? FPageControl->Pages(Index) : nullptr; }

void TZQPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomTabControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The owner may free either control before this one; the null pointer then keeps the
    // destructor from deleting it a second time.
    if (AComponent == FClientPanel)
        FClientPanel = nullptr;
    if (AComponent == FPageControl)
        FPageControl = nullptr;
}
