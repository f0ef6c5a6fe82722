/*
 * Hooks a form's window procedure to keep picture buttons in its caption bar. The hook sends
 * caption mouse messages to the items' hit tests and lets the system draw the frame before the
 * items paint over it. An item finds its form and default pictures through the list that owns it,
 * and works out its place from its index there at each paint. A changed property paints the item
 * at once, while hover and press changes redraw the whole frame. The list holds plain pointers to
 * the component's default pictures, so it has to be freed before them.
 */
#include "controls/Zqcaptionbutton.h"

#include "controls/Zqresources.h"

#include <algorithm>

namespace {

// Both halves are read as signed numbers: on a monitor left of or above the primary one, a low
// word of 0xFFF6 means x = -10, not 65526.
TPoint LParamPoint(LPARAM l) { return {SignedLo(uintptr_t(l)), SignedHi(uintptr_t(l))}; }

// A copy of a picture with its colourfulness and brightness changed (per cent).
void Adjusted(const TBitmap* Source, TBitmap* Target, const TColorAdjustment& a)
{
    // Works on a copy, so the item's own picture keeps its colours and raises no change event.
    Target->Assign(const_cast<TBitmap*>(Source));
    TCanvas* c = Target->Canvas();
    for (int y = 0; y < Target->Height(); ++y)
        for (int x = 0; x < Target->Width(); ++x) {
            TColor p = c->Pixel(x, y);
            int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            // The weights add up to 100, so grey stays within 0..255. Pure red (255, 0, 0) gives
            // 7650 / 100 = 76.
            int grey = (r * 30 + g * 59 + b * 11) / 100;
            auto tone = [&](int v) {
                // Scales the distance from grey: -100 would leave plain grey, 0 changes nothing.
                // At -80 a fifth remains, so pure red becomes (111, 61, 61).
                v = grey + (v - grey) * (100 + a.caColorfulness) / 100;
                v += a.caBrightness * 255 / 100;
                // Brightness 15 adds 38, which turns 111 into 149. The clamp keeps bright or dark
                // channels within a byte for RGB.
                return std::clamp(v, 0, 255);
            };
            c->SetPixel(x, y, RGB(tone(r), tone(g), tone(b)));
        }
}

} // namespace

// ---------------------------------------------------------------- TZQButtonItem

TZQButtonItem::TZQButtonItem(TZQButtonList* Collection) : FList(Collection)
{
    // The class name without its "T", plus the number of items already stored: the first item is
    // "ZQButtonItem0". Names can repeat: with items 0, 1 and 2, deleting the first and adding
    // another gives a second "ZQButtonItem2".
    FName = ClassName().substr(1) + std::to_string(FList ? FList->Count() : 0);
    SetupInternal();
}

TZQButtonItem::~TZQButtonItem() { FreeInternal(); }

void TZQButtonItem::SetupInternal()
{
    // Creates only what is missing, so a repeated set-up keeps existing pictures. The change
    // handler repaints the item whenever a picture's content changes.
    auto make = [this](std::unique_ptr<TPicture>& p) {
        if (!p) {
            p = std::make_unique<TPicture>();
            p->OnChange = [this](TObject*) { Invalidate(); };
        }
    };
    make(FPicDown);
    make(FPicUp);
    if (!FColorAdjustment)
        FColorAdjustment = std::make_unique<TColorAdjustment>();
    FTME = TTrackMouseEvent{};
    TCustomForm* form = Form();
    FTME.hwndTrack = form ? form->Handle() : 0;
    // New items take the default pictures only while designing.
    if (FList && GetComponentState().Contains(csDesigning)) {
        if (FList->DefPicDown())
            FPicDown->Assign(FList->DefPicDown());
        if (FList->DefPicUp())
            FPicUp->Assign(FList->DefPicUp());
    }
}

void TZQButtonItem::FreeInternal()
{
    // Cuts the handlers, which hold a pointer to this item, before the members go; a late picture
    // change must not paint a half-destroyed item.
    if (FPicDown)
        FPicDown->OnChange = nullptr;
    if (FPicUp)
        FPicUp->OnChange = nullptr;
}

int TZQButtonItem::Index() const
{
    if (!FList)
        return -1;
    for (int i = 0; i < FList->Count(); ++i)
        if (FList->FItems[size_t(i)].get() == this)
            return i;
    // The constructor runs before Add stores the item, and the count is the position push_back
    // will give it.
    return FList->Count(); // still being added
}

TCustomForm* TZQButtonItem::Form() const { return FList ? FList->Form() : nullptr; }

TComponentState TZQButtonItem::GetComponentState() const
{
    // An item is no component itself, so it takes on the state of the component that owns the
    // list.
    return FList && FList->Owner() ? FList->Owner()->ComponentState() : TComponentState{};
}

void TZQButtonItem::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQButtonItem*>(Source)) {
        // Copies only the check state, rectangle and pictures. Style, name, tag, the active and
        // enabled flags and OnClick stay the target's own. The check state goes first, so a
        // repaint set off by a picture change already picks the right picture.
        FChecked = s->FChecked;
        FRect = s->FRect;
        FPicDown->Assign(s->FPicDown.get());
        FPicUp->Assign(s->FPicUp.get());
        return;
    }
    TPersistent::Assign(Source);
}

void TZQButtonItem::SetPicDown(TPicture* Value)
{
    if (Value != FPicDown.get())
        FPicDown->Assign(Value);
}

void TZQButtonItem::SetPicUp(TPicture* Value)
{
    if (Value != FPicUp.get())
        FPicUp->Assign(Value);
}

void TZQButtonItem::SetButtonStyle(TCapBtnStyle Value)
{
    if (FButtonStyle == Value)
        return;
    FButtonStyle = Value;
    // A push item has no lasting down state, so a checked item comes up when it turns into one,
    // without a click event.
    if (Value == cbsButton && FChecked)
        FChecked = false;
    Invalidate();
}

void TZQButtonItem::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    Invalidate();
}

void TZQButtonItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Invalidate();
}

void TZQButtonItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    // Swaps the picture without calling OnClick; only ChangeButtonState leads to a click.
    FChecked = Value;
    Invalidate();
}

void TZQButtonItem::SetHighlight(bool Value)
{
    if (FHighlight == Value)
        return;
    FHighlight = Value;
    Invalidate();
}

void TZQButtonItem::SetBoundsRect(const TRect& Value)
{
    FRect = Value;
    Invalidate();
}

void TZQButtonItem::CalcCapRect()
{
    // Works in window coordinates, from the outer top left corner. Example: window 400 wide with a
    // sizing border, b = 18, three items with 16-pixel pictures. Item 0 has offset 32, so Right =
    // 400 - 32 - 54 - 3 - 8 = 303 and Left = 289; item 2 has offset 0 and Right = 335.
    TCustomForm* form = Form();
    if (!form)
        return;
    int frame = GetSystemMetrics(SM_CYFRAME);
    // Tool windows have a smaller caption and smaller buttons, so they need their own set of
    // metrics.
    bool tool = FormWindowExStyle(form) & WS_EX_TOOLWINDOW;
    int b = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
    int defaultHeight = GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE);
    int c = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    TPicture* pic = Current();
    // An item without a picture still gets a rectangle of usable size.
    int w = pic->Width() ? pic->Width() : 16;
    int h = pic->Height() ? pic->Height() : defaultHeight;
    int W = GetWindowRect(form).Width();
    // Buttons stand 16 pixels apart, the last item rightmost, whatever their widths.
    int offset = (FList->Count() - Index() - 1) * 16;
    // Centres the picture in caption plus frame: c = 19, frame = 4 and h = 16 give Top = 4 and
    // Bottom = 20.
    FRect.Top = (c + frame - h + 1) >> 1;
    FRect.Bottom = FRect.Top + h;
    uint32_t style = FormWindowStyle(form);
    // The first match wins: a sizing border or a minimize or maximize box reserves three button
    // widths, even with a system menu; a system menu alone reserves two.
    if (style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
        FRect.Right = W - offset - 3 * b - 3 - 8;
    else if (style & WS_SYSMENU)
        FRect.Right = W - offset - 2 * b - 2 - 8;
    else if ((style & WS_CAPTION) == WS_CAPTION)
        FRect.Right = W - offset - 3 * b - 2 - 8;
    FRect.Left = FRect.Right - w + 2;
}

bool TZQButtonItem::PaintBmpActive()
{
    if (FActive && FEnabled)
        return false;
    // Both looks lose four fifths of their colour. An inactive item is also darkened, whether
    // enabled or not; one that is active but disabled is lightened.
    FColorAdjustment->caColorfulness = -80;
    FColorAdjustment->caBrightness = FActive ? -25 : 15;
    return true;
}

void TZQButtonItem::PaintBmpCheckBtn()
{
    TCustomForm* form = Form();
    TPicture* pic = Current();
    if (!pic || !form)
        return;
    TCanvas* dc = GetWindowCanvas(form);
    if (!dc)
        return;
    // Has to come before the shift below: it sets the rectangle afresh, and without it each paint
    // would move the item another 4 pixels up and left.
    CalcCapRect();
    bool adjust = PaintBmpActive();
    // The shifted rectangle stays in FRect, where the hit test reads it. The drawing adds the 4
    // pixels back: a computed Left of 289 is kept as 285 and drawn at 289.
    OffsetRect(FRect, -4, -4);
    TBitmap* source = pic->Bitmap();
    if (source->Empty())
        return;
    TRect dest = Bounds(FRect.Left + 4, FRect.Top + 4, FRect.Width(), FRect.Height());
    if (adjust) {
        TBitmap dim;
        Adjusted(source, &dim, *FColorAdjustment);
        dc->StretchDraw(dest, &dim);
    } else {
        dc->StretchDraw(dest, source);
    }
}

void TZQButtonItem::RedrawRect()
{
    // Redraws the whole frame of the form, not just this item's rectangle.
    if (TCustomForm* form = Form())
        RedrawFrame(form);
}

bool TZQButtonItem::ButtonHitTest(TPoint ScreenPoint, bool HoverMode)
{
    TCustomForm* form = Form();
    if (!form || !(FActive && FEnabled))
        return false;
    // The caption lies above the client area, so its client y is negative; a point 10 pixels above
    // the client area is tested as y = 10.
    TPoint p = form->ScreenToClient(ScreenPoint);
    if (!FRect.Contains(Point(p.X, -p.Y))) {
        // Redraws only when the pointer has just left a lit button, not on each move elsewhere.
        if (FHighlight) {
            FHighlight = false;
            RedrawRect();
        }
        return false;
    }
    if (HoverMode) {
        // Already lit: false lets the hook pass further moves over the button on to the form's
        // former procedure.
        if (FHighlight)
            return false;
        FHighlight = true;
        RedrawRect();
        return true;
    }
    FHighlight = false;
    // The click handler may delete this item, so no member may be touched after this call.
    ChangeButtonState();
    return true;
}

void TZQButtonItem::ChangeButtonState()
{
    if (!Form())
        return;
    // A push item needs two calls for one click: the press sets FChecked and fires nothing, the
    // release clears it and fires OnClick. A check item gets one call per press and fires each
    // time.
    FChecked = !FChecked;
    RedrawRect();
    DoClick();
}

void TZQButtonItem::DoClick()
{
    // A push item clicks on the release that draws it up again; a check item on every press.
    if (OnClick && (FButtonStyle == cbsCheck || !FChecked))
        OnClick(this);
}

// ---------------------------------------------------------------- TZQButtonList

TZQButtonList::TZQButtonList(TZQCaptionButton* AOwner) : FOwner(AOwner)
{
    FForm = AOwner ? dynamic_cast<TCustomForm*>(AOwner->Owner()) : nullptr;
    if (!FForm)
        throw Exception("Control 'TZQButtonList' has no parent form.");
}

// Frees the items without the redraw that Clear would cause.
TZQButtonList::~TZQButtonList() { FItems.clear(); }

void TZQButtonList::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TZQButtonList*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test, Clear would empty the source before it is copied.
    if (s == this)
        return;
    Clear();
    for (const auto& item : s->FItems)
        Add()->Assign(item.get());
    // Each Add redraws before its item has received the copied state, so a last redraw is needed.
    Update(nullptr);
}

TZQButtonItem* TZQButtonList::Add()
{
    auto item = std::make_unique<TZQButtonItem>(this);
    TZQButtonItem* raw = item.get();
    // The list owns the item. The returned pointer outlives growth of the vector, which moves only
    // the owning pointers, and ends with Delete, Clear or the list.
    FItems.push_back(std::move(item));
    Update(raw);
    return raw;
}

void TZQButtonList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FItems.erase(FItems.begin() + Index);
    Update(nullptr);
}

void TZQButtonList::Clear()
{
    FItems.clear();
    Update(nullptr);
}

TZQButtonItem* TZQButtonList::GetItem(int Index) const
{
    // Null for a bad index lets the lookups by name pass on IndexOf's -1: an unknown name finds
    // nothing and changes nothing.
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TZQButtonList::SetItem(int Index, TZQButtonItem* Value)
{
    if (TZQButtonItem* item = GetItem(Index))
        item->Assign(Value);
}

int TZQButtonList::IndexOf(const std::string& Name) const
{
    // Of several items with the same name, the one added last is found.
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[size_t(i)]->Name() == Name)
            return i;
    return -1;
}

void TZQButtonList::Update(TZQButtonItem*)
{
    // The item argument is ignored. FForm is null once the form has gone.
    if (FForm && !IsDestroying(FForm))
        RedrawFrame(FForm);
}

// ---------------------------------------------------------------- TZQCaptionButton

TZQCaptionButton::TZQCaptionButton(TComponent* AOwner) : TComponent(AOwner)
{
    // The form is taken to be active at first, so a first activation message that says so counts
    // as no change.
    FLastActive = true;
    SetupInternal();
}

TZQCaptionButton::~TZQCaptionButton()
{
    // Frees the list first, as it points to the two default pictures released next.
    FreeInternal();
    FDefPicDown.reset();
    FDefPicUp.reset();
}

void TZQCaptionButton::SetupInternal()
{
    if (!FForm) {
        auto* form = dynamic_cast<TCustomForm*>(Owner());
        if (!form)
            throw Exception("Control '" + Name() + "' has no parent. (TZQCaptionButton)");
        FForm = form;
        FFormLife = form->LifeToken();
        // Has to be saved before it is replaced, or PassOn would call the hook itself without end.
        FSavedProc = form->WindowProc;
        form->WindowProc = [this](TMessage& m) { HookedWindowProc(m); };
    }
    if (!FDefPicDown) {
        FDefPicDown = std::make_unique<TPicture>();
        if (FButtonList)
            FButtonList->SetDefPictures(FDefPicDown.get(), FButtonList->DefPicUp());
    }
    if (!FDefPicUp) {
        FDefPicUp = std::make_unique<TPicture>();
        if (FButtonList)
            FButtonList->SetDefPictures(FButtonList->DefPicDown(), FDefPicUp.get());
    }
    if (IsDesigning(this)) {
        // Only empty pictures are filled, so pictures already assigned survive another set-up.
        if (FDefPicDown->Bitmap()->Empty())
            ZQBrevan2::LoadSkinBitmap("IMG_CAPBTN_DE", FDefPicDown->Bitmap());
        if (FDefPicUp->Bitmap()->Empty())
            ZQBrevan2::LoadSkinBitmap("IMG_CAPBTN_AC", FDefPicUp->Bitmap());
    }
    if (!FButtonList) {
        FButtonList = std::make_unique<TZQButtonList>(this);
        FButtonList->SetDefPictures(FDefPicDown.get(), FDefPicUp.get());
    }
}

void TZQCaptionButton::FreeInternal()
{
    if (FFormLife.expired())
        FForm = nullptr; // the form is going: nothing of it is left to restore
    if (FButtonList && !FForm)
        FButtonList->FForm = nullptr;
    // The hook is still in place here; messages that arrive from now on find no list and are
    // handled without items.
    FButtonList.reset();
    // A form that frees its components is past its control part: nothing to restore.
    if (FForm && FSavedProc && !IsDestroying(FForm)) {
        FForm->WindowProc = FSavedProc;
        // Sent after the former procedure is back, so the frame is painted without the buttons. A
        // WParam of 1 stands for the whole frame.
        FForm->Perform(WM_NCPAINT, 1, 0);
    }
    FForm = nullptr;
    FSavedProc = nullptr;
}

void TZQCaptionButton::SetButtonList(TZQButtonList* Value)
{
    if (Value && Value != FButtonList.get())
        FButtonList->Assign(Value);
}

void TZQCaptionButton::SetDefPicDown(TPicture* Value)
{
    if (Value != FDefPicDown.get())
        FDefPicDown->Assign(Value);
}

void TZQCaptionButton::SetDefPicUp(TPicture* Value)
{
    if (Value != FDefPicUp.get())
        FDefPicUp->Assign(Value);
}

void TZQCaptionButton::PassOn(TMessage& Message)
{
    if (FSavedProc)
        FSavedProc(Message);
    else if (FForm)
        DefWindowProc(FForm, Message);
}

void TZQCaptionButton::InvalidateAll()
{
    if (!FButtonList)
        return;
    for (int i = FButtonList->Count() - 1; i >= 0; --i)
        if (TZQButtonItem* item = FButtonList->GetItem(i))
            item->Invalidate();
}

bool TZQCaptionButton::IsWindowActive(WPARAM& Active)
{
    if (!FForm)
        return false;
    // Active is also an output: a disabled form is shown as inactive whatever the message asked
    // for.
    if (!FForm->Enabled())
        Active = 0;
    bool flag = Active != 0;
    // The system's caption repaints for activation only when the state really changes.
    if (flag == FLastActive)
        return true;
    // Stored before the default handling, so the same state arriving again meanwhile counts as no
    // change.
    FLastActive = flag;
    TMessage m{};
    m.Msg = WM_NCACTIVATE;
    m.WParam = Active;
    return DefWindowProc(FForm, m) != 0;
}

void TZQCaptionButton::DoSetText(const char* Text)
{
    if (!FForm)
        return;
    // Only the first 259 characters are compared, so a longer text always counts as new.
    std::string now = FForm->Caption().substr(0, 259);
    if (now == Text)
        return;
    TMessage m{};
    m.Msg = WM_SETTEXT;
    m.LParam = LPARAM(Text);
    // Goes straight to the default handling; sending the message to the form would enter the hook
    // and this method again.
    DefWindowProc(FForm, m);
    // Caption and buttons are painted together in one frame redraw.
    RedrawFrame(FForm);
}

void TZQCaptionButton::HookedWindowProc(TMessage& Message)
{
    TZQButtonList* list = FButtonList.get();
    int count = list ? list->Count() : 0;
    auto item = [list](int i) { return list ? list->GetItem(i) : nullptr; };
    // A case that returns has consumed its message; one that breaks hands it to the form's former
    // procedure at the end. Items are tried from last to first.
    switch (Message.Msg) {
    case WM_SETTEXT:
        if (Message.LParam)
            DoSetText(reinterpret_cast<const char*>(Message.LParam));
        Message.Result = 0;
        return;
    case WM_NCPAINT:
        // The system's frame comes first, as it would cover buttons painted before it.
        if (FForm)
            DefWindowProc(FForm, Message);
        InvalidateAll();
        Message.Result = 0;
        return;
    case WM_NCACTIVATE: {
        WPARAM active = Message.WParam;
        bool a = IsWindowActive(active);
        Message.WParam = active;
        // The default handling may just have repainted the caption, so the items are painted again
        // over it.
        InvalidateAll();
        Message.Result = a ? 1 : 0;
        return;
    }
    case WM_NCMOUSEMOVE:
        for (int i = count - 1; i >= 0; --i)
            if (TZQButtonItem* it = item(i); it && it->ButtonHitTest(LParamPoint(Message.LParam), true)) {
                Message.Result = 0;
                return;
            }
        break;
    case WM_NCLBUTTONUP:
        if (FForm) {
            TPoint p = FForm->ScreenToClient(LParamPoint(Message.LParam));
            for (int i = count - 1; i >= 0; --i) {
                TZQButtonItem* it = item(i);
                if (!it || !it->BoundsRect().Contains(Point(p.X, -p.Y)))
                    continue;
                // A check item has already switched on the press, so its release is swallowed;
                // falling through would switch it back. A push item does fall through, for the
                // second half of its click.
                if (it->ButtonStyle() == cbsCheck) {
                    Message.Result = 0;
                    return;
                }
                break;
            }
        }
        [[fallthrough]];
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // A double click counts as another press: down, up, double click, up gives a push item two
        // clicks and switches a check item twice.
        for (int i = count - 1; i >= 0; --i)
            if (TZQButtonItem* it = item(i); it && it->ButtonHitTest(LParamPoint(Message.LParam), false)) {
                // The click handler may have emptied the list.
                if (FButtonList && FButtonList->GetItem(i) == it)
                    it->SetHighlight(true);
                Message.Result = 0;
                return;
            }
        break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
        // Swallowed over the whole non-client area, not only over the buttons.
        Message.Result = 0;
        return;
    case WM_MOUSEMOVE:
    case WM_NCMOUSELEAVE:
        // These carry no screen position of the caption: they only put out highlights,
        // never press a button.
        for (int i = count - 1; i >= 0; --i)
            if (TZQButtonItem* it = item(i); it && it->Highlight() && it->Active() && it->Enabled()) {
                it->SetHighlight(false);
                if (FForm)
                    RedrawFrame(FForm);
            }
        break;
    default:
        break;
    }
    PassOn(Message);
}
