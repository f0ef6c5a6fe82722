/*
 * Keeps one button for each caption and paints bar and buttons through work bitmaps. A change in
 * the caption list reaches StrTabChange, which deletes the old buttons and builds new ones; later
 * changes of height or colour go to the existing buttons through Style. A click travels from the
 * button to DoClick, which asks OnChanging, moves the active mark and then raises OnChange. The
 * bar has to paint its bitmap before the buttons paint, because they copy their background from
 * it.
 */
#include "controls/Zqvtabcontrol.h"

#include <algorithm>

namespace {

// What the bar and its buttons do alike: the work bitmap follows the client size, and
// the background is never erased (the whole face is painted). True when swallowed.
bool WorkBitmapMessage(TWinControl* Control, TBitmap* Bitmap, TMessage& Message)
{
    if (Message.Msg == WM_SIZE) {
        Bitmap->SetSize(Control->ClientWidth(), Control->ClientHeight());
        Control->Invalidate();
    } else if (Message.Msg == WM_ERASEBKGND) {
        // A result of 1 tells Windows that the background has been dealt with, which avoids
        // flicker before Paint.
        Message.Result = 1;
        return true;
    }
    // WM_SIZE ends here too, so the inherited handler still gets it after the bitmap has been
    // resized.
    return false;
}

} // namespace

// ---------------------------------------------------------------- TZQVTabSubBtn

TZQVTabSubBtn::TZQVTabSubBtn(TComponent* AOwner) : TCustomControl(AOwner), FBitmap(std::make_unique<TBitmap>())
{
    // csClickEvents lets mouse presses arrive as OnClick, which the bar relies on to switch tabs.
    // csOpaque states that the button fills its whole area.
    ControlStyle() << csClickEvents << csOpaque;
    SetParentFont(true);
}

TZQVTabSubBtn::~TZQVTabSubBtn() = default;

void TZQVTabSubBtn::SetActiveTab(bool Value)
{
    if (FActiveTab == Value)
        return;
    FActiveTab = Value;
    Invalidate();
}

void TZQVTabSubBtn::SetOwnerDraw(bool Value)
{
    if (FOwnerDraw == Value)
        return;
    FOwnerDraw = Value;
    Invalidate();
}

void TZQVTabSubBtn::SetBtnType(TZQVTabBtnType Value)
{
    if (FBtnType == Value)
        return;
    FBtnType = Value;
    Invalidate();
}

TColor TZQVTabSubBtn::Colors(int Index) const
{
    // Reading treats any index other than 0 and 1 as the border colour, while SetColors ignores
    // indexes outside 0..2.
    return Index == 0 ? FActiveColor : Index == 1 ? FDeactiveColor : FBorderColor;
}

void TZQVTabSubBtn::SetColors(int Index, TColor Value)
{
    TColor* slot = Index == 0 ? &FActiveColor : Index == 1 ? &FDeactiveColor : Index == 2 ? &FBorderColor : nullptr;
    if (!slot || *slot == Value)
        return;
    *slot = Value;
    Invalidate();
}

void TZQVTabSubBtn::SetCount(int Value)
{
    if (FCount == Value)
        return;
    FCount = Value;
    Invalidate();
}

// Measures on the work bitmap's canvas, which has a font of its own, so the button's font has to
// be assigned first.
int TZQVTabSubBtn::GetTextWidth() const
{
    FBitmap->Canvas()->Font()->Assign(Font());
    return FBitmap->Canvas()->TextWidth(Caption());
}

void TZQVTabSubBtn::WndProc(TMessage& Message)
{
    if (WorkBitmapMessage(this, FBitmap.get(), Message))
        return;
    if (Message.Msg == CM_TEXTCHANGED)
        Invalidate();
    TCustomControl::WndProc(Message);
}

void TZQVTabSubBtn::Paint()
{
    if (!FBitmap)
        return;
    int w = ClientWidth(), h = ClientHeight();
    // Catches a bitmap whose size does not yet match the client area when painting starts.
    if (FBitmap->Width() != w || FBitmap->Height() != h)
        FBitmap->SetSize(w, h);
    TCanvas* c = FBitmap->Canvas();
    c->Pen()->SetColor(FBorderColor);
    c->Font()->Assign(Font());
    // The background is the bar's face from its origin, whatever the button's place.
    if (auto* bar = dynamic_cast<TZQVTabControl*>(Parent()))
        c->CopyRect(Rect(0, 0, w, h), bar->WorkBitmap()->Canvas(), Rect(0, 0, w, h));
    if (FBtnType == utVBtn) {
        TRect r = Rect(0, 0, w, h);
        if (FOwnerDraw) {
            // The handler draws on the work bitmap, over the copied face; none of the standard
            // outline or caption is added.
            if (OnOwnerDraw)
                OnOwnerDraw(this, c, ClientRect(), Caption(), FActiveTab);
        } else {
            // Every button after the first starts one pixel higher, so outlines overlap.
            int e = FTabIndex == 0 ? 0 : 1;
            c->Brush()->SetStyle(bsSolid);
            if (FActiveTab) {
                // The active rectangle below starts at x = 3, so this line supplies the bottom
                // edge at x = 1 and 2. The last button goes without it: of three tabs, just 0 and
                // 1 draw it.
                if (FTabIndex + 1 < FCount) {
                    c->MoveTo(r.Left + 1, r.Bottom - 1);
                    c->LineTo(r.Right, r.Bottom - 1);
                }
                r.Left += 2;
                c->Brush()->SetColor(FActiveColor);
                // Rectangle excludes its right and bottom coordinates. In a button 110 wide the
                // right edge would fall on x = 110, outside the bitmap, so the tab stays open on
                // that side; an inactive one ends at 109 and is closed.
                c->Rectangle(r.Left + 1, r.Top - e, r.Right + 1, r.Bottom);
            } else {
                c->Brush()->SetColor(FDeactiveColor);
                c->Rectangle(r.Left + 1, r.Top - e, r.Right, r.Bottom);
            }
            // Since r.Left was moved by 2 for the active tab, its caption is centred one pixel
            // further right: at width 110 around 56 instead of 55.
            InflateRect(r, -2, -2);
            c->Brush()->SetStyle(bsClear);
            c->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        }
    }
    Canvas()->Draw(0, 0, FBitmap.get());
}

// ---------------------------------------------------------------- TZQVTabControl

TZQVTabControl::TZQVTabControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    FTabIndex = -1;
    FTabBtnHeight = 30;
    FOwnerDraw = false;
    FBorderColor = clBlack;
    FDeactiveTabColor = RGB(226, 226, 230);
    FActiveTabColor = RGB(206, 224, 255);
    SetColor(RGB(205, 217, 233));
    SetParentFont(false);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    SetupInternal();
}

TZQVTabControl::~TZQVTabControl()
{
    // Unhooked first, so that nothing the list does while it is destroyed can build buttons again.
    FTabs->OnChange = nullptr;
    ClearList();
}

// Existing objects are kept, so a second call does not lose captions. The handler set here makes
// any reported change of the list rebuild the buttons, also one made through Tabs().
void TZQVTabControl::SetupInternal()
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    if (!FTabs) {
        FTabs = std::make_unique<TStringList>();
        FTabs->OnChange = [this](TObject* Sender) { StrTabChange(Sender); };
    }
}

void TZQVTabControl::SetStrTabs(TStrings* Value)
{
    if (Value != FTabs.get())
        FTabs->Assign(Value);
}

// Moves the active mark without raising an event; DoClick raises the events around it. An index at
// or above the button count is ignored, so captions have to be set before the index: with three
// buttons, 2 is accepted and 3 is not.
void TZQVTabControl::ChangeTabIndex(int Index)
{
    if (Index == FTabIndex || Index >= ButtonCount())
        return;
    // A negative index is kept and leaves every button inactive.
    for (int i = 0; i < ButtonCount(); ++i)
        FButtons[size_t(i)]->SetActiveTab(i == Index);
    FTabIndex = Index;
    Invalidate();
}

void TZQVTabControl::SetTabBtnHeight(int Value)
{
    FTabBtnHeight = Value;
    TabUpdate();
}

void TZQVTabControl::SetColors(int Index, TColor Value)
{
    switch (Index) {
    case 0: FBorderColor = Value; break;
    case 1: FActiveTabColor = Value; break;
    case 2: FDeactiveTabColor = Value; break;
    default: return;
    }
    TabUpdate();
}

void TZQVTabControl::SetOwnerDraw(bool Value)
{
    FOwnerDraw = Value;
    TabUpdate();
}

// The two classes number their colours differently: the border is 0 in the bar but 2 in the
// button.
void TZQVTabControl::Style(TZQVTabSubBtn* b) const
{
    b->SetHeight(FTabBtnHeight);
    b->SetColors(2, FBorderColor);
    b->SetColors(0, FActiveTabColor);
    b->SetColors(1, FDeactiveTabColor);
    b->SetOwnerDraw(FOwnerDraw);
}

void TZQVTabControl::TabUpdate()
{
    for (auto* b : FButtons)
        Style(b);
    Invalidate();
}

void TZQVTabControl::ClearList()
{
    while (!FButtons.empty()) {
        TZQVTabSubBtn* b = FButtons.back();
        // Taken out of the vector before it is deleted, so FButtons holds no dangling pointer
        // while the destructor runs.
        FButtons.pop_back();
        delete b;
    }
}

void TZQVTabControl::StrTabChange(TObject*)
{
    ClearList();
    int n = FTabs->Count();
    for (int i = 0; i < n; ++i) {
        auto* b = new TZQVTabSubBtn(this);
        b->SetParent(this);
        b->SetCaption(FTabs->Strings(i));
        // Controls aligned to the top are stacked by their Top, so it is set before alTop to keep
        // caption order: at height 30 the tops are 0, 30 and 60.
        b->SetTop(i * FTabBtnHeight);
        b->SetAlign(alTop);
        b->SetTabIndex(i);
        b->SetCount(n);
        b->SetBtnType(utVBtn);
        Style(b);
        // Routed through the bar, so a handler assigned to the bar after the buttons were built is
        // still found.
        b->OnOwnerDraw = [this](TObject* Sender, TCanvas* pCanvas, const TRect& Rect, const std::string& Str,
                                bool IsActive) { DoBtnOwnerDraw(Sender, pCanvas, Rect, Str, IsActive); };
        b->OnClick = [this](TObject* Sender) { DoClick(Sender); };
        FButtons.push_back(b);
    }
    Invalidate();
}

void TZQVTabControl::DoClick(TObject* Sender)
{
    auto* b = dynamic_cast<TZQVTabSubBtn*>(Sender);
    if (!b)
        return;
    int i = b->TabIndex();
    bool allow = true;
    // The handler may destroy the bar. The token is taken before the call and tested before any
    // member is used again.
    auto life = LifeToken();
    if (OnChanging)
        OnChanging(this, i, allow);
    if (life.expired() || !allow)
        return;
    // Clicking the tab that is already active changes nothing here, yet OnChange is still raised.
    SetTabIndex(i);
    if (OnChange)
        OnChange(this, i);
}

void TZQVTabControl::DoBtnOwnerDraw(TObject* Sender, TCanvas* pCanvas, const TRect& Rect, const std::string& Str,
                                    bool IsActive)
{
    if (OnOwnerDraw)
        OnOwnerDraw(Sender, pCanvas, Rect, Str, IsActive);
}

void TZQVTabControl::WndProc(TMessage& Message)
{
    if (WorkBitmapMessage(this, FBitmap.get(), Message))
        return;
    if (Message.Msg == CM_FONTCHANGED)
        Invalidate();
    TCustomControl::WndProc(Message);
}

void TZQVTabControl::Paint()
{
    TRect r = ClientRect();
    if (FBitmap->Width() != r.Width() || FBitmap->Height() != r.Height())
        FBitmap->SetSize(r.Width(), r.Height());
    TCanvas* c = FBitmap->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // The line runs down the right edge of the bar. Buttons copy it with the background, and the
    // active one fills over it, which makes the tab look joined to the area on its right.
    c->Pen()->SetColor(FBorderColor);
    c->MoveTo(r.Right - 1, r.Top);
    c->LineTo(r.Right - 1, r.Bottom + 1);
    // The buttons carry copies of this face, so they have to be painted again whenever it is
    // redrawn.
    for (auto* b : FButtons)
        b->Invalidate();
    Canvas()->Draw(0, 0, FBitmap.get());
}
