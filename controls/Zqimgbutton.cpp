/*
 * Draws and drives a button whose look comes from up to four bitmaps, composed off-screen in
 * FBitmap and copied to the control in one step. WndProc turns mouse and enabled messages into
 * FState, and Paint combines FState with FDown to choose the bitmap, the caption colour and the
 * caption shift. Changes to a bitmap arrive through ImageChange, which refits the button to the up
 * image where AutoSize allows it. SetupInternal must run before painting or any use of the
 * transparent colour, because those use the objects it creates without testing them.
 */
#include "controls/Zqimgbutton.h"

#include "controls/Zqresources.h"
#include "controls/Zqtools.h"

TZQCustomImgButton::TZQCustomImgButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FState = stUp;
    FShowClickAreaColor = clBlack;
    FDown = false;
    FShowClickArea = false;
    FPopupDirection = dtBottom;
    SetBounds(Left(), Top(), 14, 16);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    TZQCustomImgButton::SetupInternal();
    SetTransparent(false);
}

TZQCustomImgButton::~TZQCustomImgButton()
{
    // The handlers capture this, and the bitmaps are destroyed only after this body, so they are
    // detached first to keep a late change from calling into a half-destroyed button.
    for (auto* b : {FButtonImage.get(), FMouseDownImage.get(), FMouseOverImage.get(), FButtonDisabledImage.get()})
        if (b)
            b->OnChange = nullptr;
}

void TZQCustomImgButton::SetupInternal()
{
    auto make = [this](std::unique_ptr<TBitmap>& b) {
        // An existing bitmap is kept, so the second run from the TZQImgButton constructor loses no
        // picture and pointers already handed out stay valid.
        if (b)
            return;
        b = std::make_unique<TBitmap>();
        b->OnChange = [this](TObject* Sender) { ImageChange(Sender); };
    };
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    make(FButtonImage);
    make(FMouseDownImage);
    make(FMouseOverImage);
    make(FButtonDisabledImage);
    if (!FReserved)
        FReserved = std::make_unique<TZQReservedData>();
}

void TZQCustomImgButton::Assign(TPersistent* Source)
{
    // Only the four pictures are copied; caption, colours, menu and state of this button stay as
    // they were.
    if (auto* s = dynamic_cast<TZQCustomImgButton*>(Source)) {
        for (int i = 0; i < 4; ++i)
            SetImage(i, s->Image(i));
        return;
    }
    TGraphicControl::Assign(Source);
}

TBitmap* TZQCustomImgButton::Image(int Index) const
{
    switch (Index) {
    case 0: return FButtonImage.get();
    case 1: return FMouseDownImage.get();
    case 2: return FMouseOverImage.get();
    case 3: return FButtonDisabledImage.get();
    default: return nullptr;
    }
}

void TZQCustomImgButton::SetImage(int Index, TBitmap* Value)
{
    TBitmap* target = Image(Index);
    // The picture is copied into the button's own bitmap, so the caller still owns Value. An Index
    // outside 0 to 3 finds no target and is ignored, as is a bitmap assigned to itself.
    if (target && target != Value)
        target->Assign(Value);
}

void TZQCustomImgButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // The menu is not owned, so the pointer is dropped when the menu goes first; otherwise Click
    // would use a dead object.
    if (Operation == opRemove && AComponent == FDropdownMenu)
        FDropdownMenu = nullptr;
}

void TZQCustomImgButton::AdjustSize()
{
    if (IsLoading(this) || FStretch || !AutoSize())
        return;
    // An empty image would leave a button of no size that nobody can see or click.
    if (!FButtonImage || FButtonImage->Empty())
        return;
    SetBounds(Left(), Top(), FButtonImage->Width(), FButtonImage->Height());
    Invalidate();
}

void TZQCustomImgButton::ImageChange(TObject* Sender)
{
    // Only the up image decides the size. With AutoSize on and no stretching, a new 40 by 20 up
    // image makes the button 40 by 20, while a larger hover image leaves the bounds alone.
    if (Sender == FButtonImage.get())
        AdjustSize();
    Invalidate();
    if (OnImageChange)
        OnImageChange(this);
}

void TZQCustomImgButton::SetCaption(const std::string& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Invalidate();
}

void TZQCustomImgButton::SetDownFontColor(TColor Value)
{
    if (FDownFontColor == Value)
        return;
    FDownFontColor = Value;
    Invalidate();
}

void TZQCustomImgButton::SetDown(bool Value)
{
    if (FDown == Value)
        return;
    FDown = Value;
    Refresh();
}

void TZQCustomImgButton::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    // Turning stretching off fits the button to its up image again; turning it on makes AdjustSize
    // return at once, so the bounds stay.
    AdjustSize();
    Invalidate();
}

TColor TZQCustomImgButton::TransparentColor() const { return FBitmap->TransparentColor(); }

void TZQCustomImgButton::SetTransparentColor(TColor Value)
{
    if (FBitmap->TransparentColor() == Value)
        return;
    FBitmap->SetTransparentColor(Value);
    Invalidate();
}

bool TZQCustomImgButton::Transparent() const { return !ControlStyle().Contains(csOpaque); }

void TZQCustomImgButton::SetTransparent(bool Value)
{
    if (Value)
        ControlStyle() >> csOpaque;
    else
        ControlStyle() << csOpaque;
    Invalidate();
}

void TZQCustomImgButton::SetDropdownMenu(TPopupMenu* Value)
{
    if (FDropdownMenu == Value)
        return;
    if (FDropdownMenu)
        FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = Value;
    // The corner mark follows the menu, overwriting whatever SetShowClickArea was given before.
    SetShowClickArea(Value != nullptr);
    if (Value)
        Value->FreeNotification(this);
}

void TZQCustomImgButton::SetShowClickArea(bool Value)
{
    if (FShowClickArea == Value)
        return;
    FShowClickArea = Value;
    Refresh();
}

void TZQCustomImgButton::SetShowClickAreaColor(TColor Value)
{
    if (FShowClickAreaColor == Value)
        return;
    FShowClickAreaColor = Value;
    Refresh();
}

// A 14 by 16 button gives (7, 9, 14, 16).
TRect TZQCustomImgButton::GetPopupBtnRect() const { return Rect(Width() - 7, Height() - 7, Width(), Height()); }

void TZQCustomImgButton::Click()
{
    // The click handler run by the base may destroy this button, so the token is tested before any
    // member is touched again.
    auto life = LifeToken();
    TGraphicControl::Click();
    if (life.expired() || !FDropdownMenu)
        return;
    if (!GetPopupBtnRect().Contains(ZQBrevan2::GetCursorPos(this)))
        return;
    // dtRight puts the menu at the top right corner, any other direction at the bottom left: (14,
    // 0) or (0, 16) for a 14 by 16 button.
    TPoint at = FPopupDirection == dtRight ? Point(Width(), 0) : Point(0, Height());
    TPoint screen = ClientToScreen(at);
    FDropdownMenu->SetPopupComponent(this);
    FDropdownMenu->Popup(screen.X, screen.Y);
}

void TZQCustomImgButton::WndProc(TMessage& Message)
{
    UINT msg = Message.Msg;
    if (msg == WM_SIZE || msg == WM_WINDOWPOSCHANGED)
        AdjustSize();
    // In the form designer the button always looks up, and the messages handled below go straight
    // to the base.
    if (IsDesigning(this)) {
        FState = stUp;
    } else {
        if (FState != stDisabled) {
            switch (msg) {
            case CM_MOUSELEAVE:
                FState = stUp;
                Refresh();
                break;
            case CM_MOUSEENTER:
                // Coming back with the button still held from an earlier press shows it pressed
                // again instead of hovered.
                FState = ControlState().Contains(csClicked) ? stDown : stOver;
                Refresh();
                break;
            case WM_LBUTTONDOWN:
                FState = stDown;
                Refresh();
                break;
            case WM_LBUTTONUP: {
                // The coordinates are read as unsigned 16-bit halves, so a release left of or
                // above the button turns into a large number: -1 becomes 65535, fails the test and
                // gives stUp without a separate check for negatives.
                unsigned x = LoWord(uintptr_t(Message.LParam)), y = HiWord(uintptr_t(Message.LParam));
                FState = int(x) < Width() && int(y) < Height() ? stOver : stUp;
                Refresh();
                break;
            }
            default:
                break;
            }
        }
        switch (msg) {
        case WM_ERASEBKGND:
            // Paint supplies the background itself, so erasing is reported as done and the base is
            // skipped, which avoids flicker.
            Message.Result = 1;
            return;
        case CM_MOUSELEAVE:
            Invalidate();
            break;
        case CM_ENABLEDCHANGED:
            if (OnEnabledChanged)
                OnEnabledChanged(this, Enabled());
            FState = FState == stDisabled ? stUp : stDisabled;
            Invalidate();
            break;
        default:
            break;
        }
    }
    TGraphicControl::WndProc(Message);
}

void TZQCustomImgButton::Paint()
{
    FBitmap->SetSize(Width(), Height());
    // The previous paint may have left the buffer transparent. It is composed as opaque and made
    // transparent again only just before the final copy.
    FBitmap->SetTransparent(false);
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->Font()->Assign(Font());
    TRect client = ClientRect();
    if (Transparent()) {
        // What lies below shows through: the background takes the transparent colour.
        TColor key = FBitmap->TransparentMode() == tmFixed ? FBitmap->TransparentColor()
                     : !FButtonImage->Empty()                ? FButtonImage->TransparentColor()
                                                             : Color();
        // Pixels still in this colour are left out of the final copy. A fixed colour on the buffer
        // wins, then the up image's own, then Color() when there is no picture.
        FillRect(c, client, key);
    } else {
        c->FillRect(client);
    }
    TSize text = c->TextExtent(FCaption);
    TBitmap* image = nullptr;
    TColor captionColor = Font()->Color();
    int offset = 0;
    // FDown overrides FState, hover and disabled included. Here the caption drops a pixel only if
    // there is a down image, while stDown below always shifts it.
    if (FDown) {
        image = !FMouseDownImage->Empty() ? FMouseDownImage.get() : FButtonImage.get();
        captionColor = FDownFontColor;
        offset = FMouseDownImage->Empty() ? 0 : 1;
    } else {
        auto orUp = [this](TBitmap* b) { return b->Empty() ? FButtonImage.get() : b; };
        switch (FState) {
        case stOver: image = orUp(FMouseOverImage.get()); break;
        case stDown: image = orUp(FMouseDownImage.get()); captionColor = FDownFontColor; offset = 1; break;
        case stDisabled: image = orUp(FButtonDisabledImage.get()); captionColor = clSilver; break;
        default: image = FButtonImage.get(); break;
        }
    }
    // With a 14 by 16 button and a 20 by 13 caption, x is -3 and y is 1, or 2 when shifted: a
    // caption that is too wide loses the same amount on both sides.
    int x = (FBitmap->Width() - text.cx) >> 1, y = ((FBitmap->Height() - text.cy) >> 1) + offset;
    if (image && !image->Empty()) {
        if (FStretch)
            c->StretchDraw(Rect(0, 0, Width(), Height()), image);
        else
            c->Draw(0, 0, image);
    }
    if (!FCaption.empty()) {
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(captionColor);
        c->TextOut(x, y, FCaption);
    }
    if (FShowClickArea) {
        // The thick line cuts across the bottom right corner. At 100 by 20 it runs from (95, 20)
        // to (100, 15), and from (96, 20) to (100, 16) while pressed, so the mark shrinks
        // slightly.
        int a = FState == stDown ? -4 : -5;
        c->Pen()->SetColor(FShowClickAreaColor);
        c->Pen()->SetWidth(6);
        c->MoveTo(Width() + a, Height());
        c->LineTo(Width(), Height() + a);
        c->Pen()->SetWidth(1);
    }
    if (Transparent())
        FBitmap->SetTransparent(true);
    Canvas()->Draw(0, 0, FBitmap.get());
}

TZQImgButton::TZQImgButton(TComponent* AOwner) : TZQCustomImgButton(AOwner) { TZQImgButton::SetupInternal(); }

void TZQImgButton::SetupInternal()
{
    // The base goes first because it creates the bitmaps that are filled below.
    TZQCustomImgButton::SetupInternal();
    if (!IsDesigning(this))
        return;
    // Only empty bitmaps get the default skin, so a picture that is already there is not replaced.
    if (ButtonImage()->Empty())
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_AC", ButtonImage());
    if (MouseDownImage()->Empty())
        ZQBrevan2::LoadSkinBitmap("IMG_BTN_DE", MouseDownImage());
    SetAutoSize(true);
}
