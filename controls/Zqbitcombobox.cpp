/*
 * Paints a native combo box through an off-screen bitmap and filters its wheel messages. The
 * constructor creates the bitmap and both button pictures, which painting relies on. WndProc sends
 * WM_PAINT to WMPaint, which lets the native control paint, composes border, button and text in
 * FBitmap, then copies it to the window. Property setters store a value and invalidate, so a
 * change shows at the next paint. GetBtnRect and GetTextRect supply the geometry shared by
 * painting and invalidation.
 */
#include "controls/Zqbitcombobox.h"

#include "controls/Zqresources.h"
#include "controls/Zqtools.h"

TZQCustomBitComboBox::TZQCustomBitComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    FDropDownWidth = 0;
    FFitToWidth = true;
    FScrollLock = true;
    FBorder = ZQBrevan2::TZQFlatBorder{};
    FImageUse = true;
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    TZQCustomBitComboBox::SetupInternal();
}

// The handlers capture this, so they are detached before the pictures are destroyed and cannot
// call Invalidate on a box that is going away.
TZQCustomBitComboBox::~TZQCustomBitComboBox()
{
    if (FImageDown)
        FImageDown->OnChange = nullptr;
    if (FImageUp)
        FImageUp->OnChange = nullptr;
}

void TZQCustomBitComboBox::SetupInternal()
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    // Skips a picture that already exists, because construction of a TZQBitComboBox runs this
    // setup twice.
    auto make = [this](std::unique_ptr<TPicture>& p) {
        if (p)
            return;
        p = std::make_unique<TPicture>();
        p->OnChange = [this](TObject*) { Invalidate(); };
    };
    make(FImageDown);
    make(FImageUp);
}

void LoadComboSkins(TZQCustomBitComboBox* Box)
{
    if (!IsDesigning(Box))
        return;
    if (Box->ImageDown()->Bitmap()->Empty())
        ZQBrevan2::LoadSkinBitmap("COMBO_BTN_DE", Box->ImageDown()->Bitmap());
    if (Box->ImageUp()->Bitmap()->Empty())
        ZQBrevan2::LoadSkinBitmap("COMBO_BTN_AC", Box->ImageUp()->Bitmap());
}

TRect TZQCustomBitComboBox::GetBtnRect() const
{
    TRect r = ClientRect();
    InflateRect(r, -2, -2);
    // In a client area 100 wide and 22 high this gives (82, 2) to (98, 20), a button 16 by 18.
    r.Left = r.Right - GetBtnWidth();
    return r;
}

TRect TZQCustomBitComboBox::GetTextRect() const
{
    TRect r = ClientRect();
    // For a width of 100 the right edge is 100 - 19 = 81, one pixel short of the button's left
    // edge at 82.
    return Rect(r.Left + 1, r.Top + 2, r.Right - (GetBtnWidth() + 3), r.Bottom - 1);
}

void TZQCustomBitComboBox::DropDown()
{
    // SetDropDownWidth only stores the width; it reaches the native control here, each time the
    // list opens.
    if (!FFitToWidth)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(FDropDownWidth));
    TCustomComboBox::DropDown();
}

void TZQCustomBitComboBox::CloseUp()
{
    if (Style() == csDropDown || Style() == csSimple)
        InvalidateRect(GetBtnRect(), false);
    TCustomComboBox::CloseUp();
}

void TZQCustomBitComboBox::SetFitToWidth(bool Value)
{
    if (FFitToWidth == Value)
        return;
    FFitToWidth = Value;
    if (Value)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(Width()));
}

void TZQCustomBitComboBox::SetDropDownWidth(int Value)
{
    if (FDropDownWidth == Value)
        return;
    FDropDownWidth = Value;
    SetFitToWidth(false);
}

void TZQCustomBitComboBox::SetBorderWidth(int Value)
{
    // SetWidth reports whether anything changed. The message comes back through WndProc, which
    // invalidates the box and passes it on to the base class.
    if (FBorder.SetWidth(Value, 3))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomBitComboBox::SetBorderColor(TColor Value)
{
    if (FBorder.SetColor(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomBitComboBox::SetBorderStyle(ZQBrevan2::TZQBorderStyle Value)
{
    if (FBorder.SetStyle(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQCustomBitComboBox::SetImgUse(bool Value)
{
    if (FImageUse == Value)
        return;
    FImageUse = Value;
    Invalidate();
}

void TZQCustomBitComboBox::SetImage(int Index, TPicture* Value)
{
    // An index other than 0 or 1 is ignored. Assigning into the existing picture keeps pointers
    // from ImageDown() and ImageUp() valid.
    TPicture* target = Index == 0 ? FImageDown.get() : Index == 1 ? FImageUp.get() : nullptr;
    if (target && target != Value)
        target->Assign(Value);
}

TObject* TZQCustomBitComboBox::GetObjects(int Index) const
{
    // With nothing selected ItemIndex() is -1, so GetSelObject returns null through this check.
    return Index >= 0 && Index < Items()->Count() ? Items()->Objects(Index) : nullptr;
}

void TZQCustomBitComboBox::SetObjects(int Index, TObject* Value) { Items()->PutObject(Index, Value); }

TObject* TZQCustomBitComboBox::GetSelObject() const { return GetObjects(ItemIndex()); }

void TZQCustomBitComboBox::SetSelObject(TObject* Value) { SetObjects(ItemIndex(), Value); }

// Returns true when the message must not reach the native control. OnMouseWheel is asked first,
// and the directional events run only if it leaves the message unhandled. A high word of 0xFF88 is
// a delta of -120 and raises OnMouseWheelDown.
bool TZQCustomBitComboBox::DoWheel(TMessage& m)
{
    bool handled = false;
    unsigned keys = LoWord(m.WParam);
    TShiftState shift = KeysToShiftState(keys);
    int delta = SignedHi(m.WParam);
    TPoint pos{SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam))};
    if (OnMouseWheel)
        OnMouseWheel(this, shift, delta, pos, handled);
    if (!handled) {
        if (delta < 0) {
            if (OnMouseWheelDown)
                OnMouseWheelDown(this, shift, pos, handled);
        } else if (OnMouseWheelUp) {
            OnMouseWheelUp(this, shift, pos, handled);
        }
    }
    // The lock swallows the message even when no handler took it.
    return FScrollLock || handled;
}

void TZQCustomBitComboBox::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Claims the background is erased, which avoids flicker since WMPaint covers the whole
        // client area.
        Message.Result = 1;
        return;
    case CM_BORDERCHANGED:
        Invalidate();
        break;
    case WM_SIZE:
    case WM_NCPAINT:
        InvalidateRect(GetTextRect(), true);
        break;
    case WM_MOUSEWHEEL:
        // While the list is open the wheel goes to the native control, so the list can scroll.
        if (!DroppedDown() && DoWheel(Message))
            return; // the selection stays
        break;
    case WM_MOUSEACTIVATE:
        if (IsDesigning(this))
            Invalidate();
        break;
    case WM_PAINT:
        WMPaint(Message);
        // WMPaint has already passed the message to the base class, so it must not fall through to
        // the call below.
        return;
    default:
        break;
    }
    TCustomComboBox::WndProc(Message);
}

void TZQCustomBitComboBox::WMPaint(TMessage& Message)
{
    TRect client = ClientRect();
    FBitmap->SetSize(client.Width(), client.Height());
    TCanvas* c = FBitmap->Canvas();
    auto paintFace = [&] {
        TCustomComboBox::WndProc(Message); // the native control paints first
        TRect r = client;
        // Unlike an edit, a box without a border still gets one pixel in its colour.
        if (FBorder.Style == ZQBrevan2::bsSingle && FBorder.Width > 0)
            ZQBrevan2::DrawBorder(c, r, FBorder.Color, FBorder.Width);
        else
            ZQBrevan2::DrawBorder(c, r, Color(), 1);
        InflateRect(r, -1, -1);
        if (Style() != csSimple) {
            ZQBrevan2::DrawBorder(c, r, Color(), 1);
            DrawButton(c);
        }
        bool list = Style() == csDropDownList || (Style() == csDropDown && DroppedDown()) || IsDesigning(this);
        if (list) {
            // The button is already drawn, so the fill stops 17 pixels earlier, its width plus
            // one.
            if (Style() != csSimple)
                r.Right -= GetBtnWidth() + 1;
            // DrawText leaves this canvas's brush clear after a paint, so it must be made solid
            // again before filling.
            c->Brush()->SetStyle(bsSolid);
            c->FillRect(r);
            c->Font()->Assign(Font());
            DrawText(c, GetTextRect());
        } else if (Style() == csOwnerDrawFixed || Style() == csOwnerDrawVariable) {
            DrawText(c, GetTextRect());
        }
    };
    try {
        paintFace();
    } catch (...) {
        // A failed paint still shows what was composed so far, then the exception continues to the
        // caller.
        Canvas()->Draw(0, 0, FBitmap.get());
        throw;
    }
    Canvas()->Draw(0, 0, FBitmap.get());
}

void TZQCustomBitComboBox::DrawButton(TCanvas* c)
{
    TRect b = GetBtnRect();
    bool dropped = DroppedDown();
    TBitmap* pic = (dropped ? FImageDown : FImageUp)->Bitmap();
    // Without a usable picture the system draws the button; only this path shows a disabled look.
    if (!FImageUse || pic->Empty()) {
        unsigned state = DFCS_SCROLLCOMBOBOX | (dropped ? DFCS_PUSHED : DFCS_FLAT);
        if (!Enabled())
            state |= DFCS_INACTIVE;
        DrawFrameControl(c, b, DFC_SCROLL, state);
        return;
    }
    // A 16 by 16 picture is drawn unscaled; other sizes are stretched to the button rectangle.
    if (pic->Width() == 16 && pic->Height() == 16)
        c->Draw(b.Left, b.Top, pic);
    else
        c->StretchDraw(b, pic);
    InflateRect(b, 1, 1);
    // FrameRect draws with the brush, so its colour is swapped for the frame and then restored.
    TColor keep = c->Brush()->Color();
    c->Brush()->SetColor(Color());
    c->FrameRect(b);
    c->Brush()->SetColor(keep);
}

void TZQCustomBitComboBox::DrawText(TCanvas* ACanvas, TRect ARect)
{
    std::string text = Text();
    if (text.empty())
        return;
    if (Style() == csDropDown || Style() == csSimple) {
        ARect.Left += 2;
        // Taking two pixels off the bottom raises the vertically centred text by one.
        ARect.Bottom -= 2;
    } else {
        ARect.Left += 3;
    }
    // A clear brush keeps the text from painting a background block behind itself.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawText(text, ARect, DT_SINGLELINE | DT_VCENTER);
}

// The base constructor cannot reach this class's override, so the setup is called again here to
// add the skins.
TZQBitComboBox::TZQBitComboBox(TComponent* AOwner) : TZQCustomBitComboBox(AOwner) { TZQBitComboBox::SetupInternal(); }

void TZQBitComboBox::SetupInternal()
{
    TZQCustomBitComboBox::SetupInternal();
    LoadComboSkins(this);
}
