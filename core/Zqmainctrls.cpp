/*
 * Keeps a picture of the button in an off-screen bitmap, which painting merely copies to the
 * screen. Many property setters and the mouse handling change the state and then call Repaint,
 * which renders the bitmap anew before asking the platform to paint. The drawn state follows the
 * mouse unless the button is latched down. A grouped button going down tells the controls of its
 * parent by message, and the others of its group come up by themselves. The mouse methods check a
 * life token after running handlers, since a handler can destroy the button.
 */
#include "core/Zqmainctrls.h"

#include "platform/SysUtils.h"

TZQSpeed::TZQSpeed(TComponent* AOwner) : TCustomControl(AOwner)
{
    FBitmap = std::make_unique<TBitmap>();
    FPicNormal = std::make_unique<TBitmap>();
    FPicDown = std::make_unique<TBitmap>();
    FPicOver = std::make_unique<TBitmap>();
    FPicDisable = std::make_unique<TBitmap>();
    FFontDown = std::make_unique<TFont>();
    // Clicks come from the button's own mouse handling, not the platform's.
    ControlStyle() << csCaptureMouse << csOpaque;
    ControlStyle() >> csClickEvents;
    ComputeRects();
}

TZQSpeed::~TZQSpeed() = default;

// In the designer and in label mode the mouse methods still run the inherited handling but add no
// press, latch or click of their own.
bool TZQSpeed::Working() const { return !IsDesigning(this) && FSpeedMode != smLabel; }

// ---------------------------------------------------------------- properties

void TZQSpeed::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Repaint();
}

TBitmap* TZQSpeed::Picture(int Which) const
{
    switch (Which) {
    case 0: return FPicNormal.get();
    case 1: return FPicDown.get();
    case 2: return FPicOver.get();
    case 3: return FPicDisable.get();
    default: return nullptr;
    }
}

// A tool button adds Space on both sides, because DrawButton places its picture at (Space, Space):
// with Space 4 a 16 by 16 picture gives a 24 by 24 button.
void TZQSpeed::FitToPicture()
{
    if (FPicNormal->Empty())
        return;
    int extra = FSpeedMode == smToolButton ? 2 * FSpace : 0;
    SetBounds(Left(), Top(), FPicNormal->Width() + extra, FPicNormal->Height() + extra);
}

void TZQSpeed::SetPicNormal(TBitmap* Value)
{
    FPicNormal->Assign(Value);
    FitToPicture();
    Repaint();
}

void TZQSpeed::SetPicDown(TBitmap* Value)
{
    FPicDown->Assign(Value);
    Repaint();
}

void TZQSpeed::SetPicOver(TBitmap* Value)
{
    FPicOver->Assign(Value);
    Repaint();
}

void TZQSpeed::SetPicDisable(TBitmap* Value)
{
    FPicDisable->Assign(Value);
    Repaint();
}

void TZQSpeed::SetMargin(int Value)
{
    if (FMargin == Value)
        return;
    FMargin = Value;
    Repaint();
}

void TZQSpeed::SetSpace(int Value)
{
    if (FSpace == Value)
        return;
    FSpace = Value;
    // A button without a picture keeps its size rather than shrinking to the padding.
    if (!FPicNormal->Empty())
        SetBounds(Left(), Top(), FPicNormal->Width() + 2 * FSpace, FPicNormal->Height() + 2 * FSpace);
}

void TZQSpeed::SetSpeedMode(ESpeedMode Value)
{
    if (FSpeedMode == Value)
        return;
    FSpeedMode = Value;
    Repaint();
}

void TZQSpeed::SetSpeedState(ESpeedState Value)
{
    if (FSpeedState == Value)
        return;
    FSpeedState = Value;
    FDrawState = Value;
    Repaint();
}

void TZQSpeed::SetColorBorder(TColor Value)
{
    if (FColorBorder == Value)
        return;
    FColorBorder = Value;
    Repaint();
}

void TZQSpeed::SetShowCombo(bool Value)
{
    if (FShowCombo == Value)
        return;
    FShowCombo = Value;
    Repaint();
}

void TZQSpeed::SetComboSize(int Value)
{
    FComboSize = Value;
    ComputeRects();
    Repaint();
}

void TZQSpeed::SetAllowDown(bool Value)
{
    FAllowDown = Value;
    if (!Value) {
        FDown = false;
        // Cleared directly, because SetGroup throws once AllowDown is off.
        if (FGroup > 0)
            FGroup = 0;
    }
}

void TZQSpeed::SetDown(bool Value)
{
    if (!FAllowDown)
        return;
    FDown = Value;
    if (Value) {
        FLatched = true;
        FDrawState = ssDown;
        // Runs after FDown is set, since the siblings come up only when they find the sender down.
        UpdateExclusive();
        Repaint();
    } else if (IsDesigning(this) || FAllowAllUp) {
        FLatched = false;
        FDrawState = ssNormal;
        Repaint();
    }
    // Otherwise a grouped button stays drawn down until another one of its group goes down.
}

void TZQSpeed::SetGroup(int Value)
{
    if (!FAllowDown)
        throw Exception("AllowDown 이 true 일때 사용 가능. ");
    // A negative number is ignored, and 0 takes the button out of its group.
    if (Value >= 0 && Value != FGroup)
        FGroup = Value;
}

void TZQSpeed::SetImageList(TCustomImageList* Value)
{
    ReplaceReference(FImageList, Value);
}

void TZQSpeed::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The list is not owned; without this, a later index change would call into a destroyed list.
    if (Operation == opRemove && AComponent == FImageList)
        FImageList = nullptr;
}

void TZQSpeed::SetImageIndex(int Which, int Value)
{
    if (Value == FImageIndex[Which] || Value < -1)
        return;
    FImageIndex[Which] = Value;
    if (!FImageList)
        return;
    TBitmap* pic = Picture(Which);
    // The first fetch only supplies the size. The picture is then sized and filled with the
    // button's colour before the second fetch; when the first one fails, the picture stays as it
    // was.
    TBitmap taken;
    if (FImageList->GetBitmap(Value, &taken)) {
        pic->SetSize(taken.Width(), taken.Height());
        FillRect(pic->Canvas(), Rect(0, 0, pic->Width(), pic->Height()), Color());
        FImageList->GetBitmap(Value, pic);
    }
}

// Only the normal picture decides the button's size, so this index alone refits it. The test is
// repeated here so that an unchanged index causes no resize or repaint.
void TZQSpeed::SetImageIndexNormal(int Value)
{
    if (Value == FImageIndex[0] || Value < -1)
        return;
    SetImageIndex(0, Value);
    if (FImageList)
        FitToPicture();
    Repaint();
}

// ---------------------------------------------------------------- drawing

void TZQSpeed::ComputeRects()
{
    FClientRect = Rect(0, 0, Width(), Height());
    FCaptionRect = Rect(2, 2, Width(), Height());
    // For a 100 by 30 button with ComboSize 10 this is (90, 20) to (100, 30), flush with the
    // bottom-right corner.
    FComboRect = Rect(FCaptionRect.Right - FComboSize, FCaptionRect.Bottom - FComboSize, FCaptionRect.Right,
                      FCaptionRect.Bottom);
}

void TZQSpeed::Resize()
{
    if (FBitmap) {
        FBitmap->SetSize(Width(), Height());
        ComputeRects();
        DrawScreen();
    }
    TCustomControl::Resize();
}

void TZQSpeed::Loaded()
{
    // DrawScreen does nothing while the form loads, so the inherited call has to end the loading
    // state before Resize draws the first face.
    TCustomControl::Loaded();
    Resize();
}

void TZQSpeed::Repaint()
{
    if (IsDestroying(this))
        return;
    DrawScreen();
    TCustomControl::Repaint();
}

void TZQSpeed::Paint()
{
    if (IsDestroying(this))
        return;
    Canvas()->Draw(0, 0, FBitmap.get());
}

void TZQSpeed::DrawScreen()
{
    if (IsLoading(this) || IsDestroying(this))
        return;
    // The face goes first because it would cover the caption; OnDrawLayout comes last, so its
    // handler can draw over both.
    DrawButton();
    DrawCaption();
    if (OnDrawLayout)
        OnDrawLayout(this);
}

void TZQSpeed::EarseLayOut()
{
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(FClientRect);
}

void TZQSpeed::DrawBorder()
{
    TCanvas* c = FBitmap->Canvas();
    c->Pen()->SetColor(FColorBorder);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(FClientRect);
}

void TZQSpeed::DrawTab()
{
    TCanvas* c = FBitmap->Canvas();
    TRect r = FClientRect;
    // The shape reaches 10 pixels below the button, so only its top corners show rounded.
    if (FDrawState == ssDown) {
        c->Pen()->SetColor(TColor(0xD73803));
        c->Brush()->SetColor(TColor(0xF09C36));
        c->Brush()->SetStyle(bsSolid);
        c->RoundRect(r.Left, r.Top, r.Right, r.Bottom + 10, 4, 4);
    } else if (FDrawState != ssDisable) {
        c->Pen()->SetColor(TColor(0x808080));
        c->Brush()->SetColor(TColor(0xDDDBDB));
        c->Brush()->SetStyle(bsSolid);
        // An up tab starts one pixel lower than a pressed one, and a disabled tab gets no shape at
        // all.
        c->RoundRect(r.Left, r.Top + 1, r.Right, r.Bottom + 10, 4, 4);
    }
}

void TZQSpeed::DrawCombo()
{
    if (!FShowCombo)
        return;
    TCanvas* c = FBitmap->Canvas();
    const TRect& r = FComboRect;
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clBlack);
    c->Brush()->SetStyle(bsSolid);
    // With the combo part at (90, 20) to (100, 30) this fills the square from (94, 24) to (100,
    // 30).
    c->Polygon({{r.Right, r.Top + 4}, {r.Right, r.Bottom}, {r.Left + 4, r.Bottom}, {r.Left + 4, r.Top + 4}});
}

void TZQSpeed::DrawButton()
{
    // In picture mode Assign gives the surface the picture's size, so the next drawing has to
    // bring back the button's size first.
    if (FBitmap->Width() != Width() || FBitmap->Height() != Height())
        FBitmap->SetSize(Width(), Height());
    TCanvas* c = FBitmap->Canvas();
    // A missing down or over picture falls back to the normal one; the disabled state has no such
    // fallback.
    auto picOr = [this](TBitmap* pic) { return pic->Empty() ? FPicNormal.get() : pic; };
    auto edge = [&](unsigned kind) {
        TRect r = FClientRect;
        DrawEdge(c, r, kind, BF_RECT);
    };
    switch (FSpeedMode) {
    case smLabel:
        EarseLayOut();
        DrawBorder();
        break;
    case smImage: {
        TBitmap* pic = nullptr;
        switch (FDrawState) {
        case ssNormal: pic = FPicNormal.get(); break;
        case ssDown: pic = picOr(FPicDown.get()); break;
        case ssOver: pic = picOr(FPicOver.get()); break;
        case ssDisable: pic = FPicDisable.get(); break;
        }
        // The face becomes a copy of the state's picture; without one it stays.
        if (pic && !pic->Empty())
            FBitmap->Assign(pic);
        break;
    }
    case smButton:
        EarseLayOut();
        if (FDrawState == ssDown)
            edge(BDR_SUNKENINNER);
        else if (FDrawState != ssDisable)
            edge(BDR_RAISEDINNER);
        break;
    case smToolButton: {
        EarseLayOut();
        TBitmap* pic = nullptr;
        switch (FDrawState) {
        case ssNormal: pic = FPicNormal.get(); break;
        case ssDown: edge(BDR_SUNKENINNER); pic = picOr(FPicDown.get()); break;
        case ssOver: edge(BDR_RAISEDINNER); pic = picOr(FPicOver.get()); break;
        case ssDisable: break;
        }
        if (pic && !pic->Empty())
            c->Draw(FSpace, FSpace, pic);
        break;
    }
    case smTab:
        EarseLayOut();
        DrawTab();
        break;
    }
    DrawCombo();
}

// Measures with the surface's font, so DrawCaption assigns the font first. In a rectangle (2, 2)
// to (100, 30) with Margin 2, a text of 40 by 12 gets y 10 and x 4, 58 or 31 for left, right or
// centre.
TPoint TZQSpeed::GetTextPoint(const TRect& R) const
{
    const std::string caption = Caption();
    TCanvas* c = FBitmap->Canvas();
    int h = caption.empty() ? 0 : c->TextHeight(caption), w = caption.empty() ? 0 : c->TextWidth(caption);
    if (h == 0 || w == 0)
        return {0, 0};
    int y = (R.Top + R.Bottom - h) / 2;
    int x = FAlignment == taLeftJustify    ? R.Left + FMargin
            : FAlignment == taRightJustify ? R.Right - w - FMargin
                                           : (R.Left + R.Right - w) / 2;
    return {x, y};
}

void TZQSpeed::DrawCaption()
{
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetStyle(bsClear);
    if (OnUserDrawText) {
        OnUserDrawText(this);
        return;
    }
    const std::string caption = Caption();
    if (Enabled()) {
        c->Font()->Assign(FDrawState == ssDown ? FFontDown.get() : Font());
        TPoint p = GetTextPoint(FCaptionRect);
        if (FSpeedMode == smButton && FDrawState == ssDown)
            p = {p.X + 1, p.Y + 1};
        c->TextRect(FCaptionRect, p.X, p.Y, caption);
    } else {
        c->Font()->Assign(Font());
        TPoint p = GetTextPoint(FCaptionRect);
        // The light copy one pixel down and right goes first and the shadow copy over it, which
        // makes the text look engraved. The colours go to the canvas font, not to the control's
        // own.
        c->Font()->SetColor(clBtnHighlight);
        c->TextOut(p.X + 1, p.Y + 1, caption);
        c->Font()->SetColor(clBtnShadow);
        c->TextOut(p.X, p.Y, caption);
    }
}

// ---------------------------------------------------------------- behaviour

void TZQSpeed::PopUp(int Beside)
{
    TPopupMenu* menu = PopupMenu();
    if (!menu)
        return;
    int y = Beside != 0 ? 0 : Height() + 2;
    // A left-aligned menu starts just right of the button, a right-aligned one ends just left of
    // it, and a centred one is placed around the middle.
    int x = menu->Alignment() == paLeft ? Width() + 2 : menu->Alignment() == paRight ? -2 : Width() / 2;
    TPoint at = ClientToScreen({x, y});
    auto life = LifeToken();
    menu->SetPopupComponent(this);
    menu->Popup(at.X, at.Y);
    if (life.expired())
        return;
    // The menu can take the mouse away unnoticed, so a button the cursor has left is sent its
    // leave message here to lose the hover look.
    if (!FDown && !Rect(0, 0, Width(), Height()).Contains(ScreenToClient(CursorPos())))
        Perform(CM_MOUSELEAVE, 0, 0);
}

void TZQSpeed::UpdateExclusive()
{
    if (FGroup <= 0 || !Parent())
        return;
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(UM_SPEEDBUTTON, WPARAM(FGroup), LPARAM(this));
}

void TZQSpeed::UMSpeedButton(TMessage& Message)
{
    auto* sender = dynamic_cast<TZQSpeed*>(reinterpret_cast<TObject*>(Message.LParam));
    if (!FAllowDown || int(Message.WParam) != FGroup || !sender || sender == this)
        return;
    FAllowDown = sender->FAllowDown;
    if (sender->FDown && FDown) {
        // The fields are set directly because SetDown(false) leaves the face down while AllowAllUp
        // is off.
        FLatched = false;
        FDrawState = ssNormal;
        FDown = false;
        Repaint();
    }
}

void TZQSpeed::Release(ESpeedState State)
{
    FLatched = false;
    FDrawState = State;
}

void TZQSpeed::Click() { TCustomControl::Click(); }

void TZQSpeed::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    auto life = LifeToken();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (life.expired() || Button != mbLeft || !Working())
        return;
    // A press counts for the combo part up to two pixels left of and above it: from (88, 18) when
    // the part begins at (90, 20).
    TRect wide = FComboRect;
    wide.Left -= 2;
    wide.Top -= 2;
    if (FShowCombo && wide.Contains({X, Y})) {
        FComboPressed = true;
        FOnCombo = true;
    } else if (FAllowDown) {
        // A latching button clicks on the press, not on the release. One already down comes up
        // only when AllowAllUp is set, but Click is raised either way.
        if (!FLatched)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
        Click();
        if (life.expired())
            return;
    } else {
        FLatched = true;
        FDrawState = ssDown;
        Repaint();
    }
    // A press may arrive without a move before it, and MouseUp clicks only when this flag is set.
    FMouseInside = true;
}

void TZQSpeed::MouseMove(TShiftState Shift, int X, int Y)
{
    // During a combo press, moves leave the position flags as the press set them.
    if (FComboPressed || !Working()) {
        TCustomControl::MouseMove(Shift, X, Y);
        return;
    }
    bool inside = X >= 0 && X < FClientRect.Width() && Y >= 0 && Y < FClientRect.Height();
    bool onCombo = inside && FShowCombo && FComboRect.Contains({X, Y});
    auto life = LifeToken();
    if (Enabled()) {
        // Crossing the edge is turned into an enter or leave message here, and WndProc changes the
        // drawn state on it.
        if (inside != FMouseInside)
            Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
        if (life.expired())
            return;
        TCustomControl::MouseMove(Shift, X, Y);
        if (life.expired())
            return;
    }
    FMouseInside = inside;
    FOnCombo = onCombo;
}

void TZQSpeed::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    auto life = LifeToken();
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (life.expired() || Button != mbLeft || !Working())
        return;
    // The combo press ends with every release, or moves would stay ignored after one
    // that ended outside the combo part.
    bool comboPressed = FComboPressed;
    FComboPressed = false;
    if (FMouseInside) {
        if (FOnCombo && comboPressed) {
            if (OnComboClick)
                OnComboClick(this);
            else
                PopUp(1);
            if (life.expired())
                return;
        } else if (!FOnCombo && !FAllowDown) {
            // Released before Click, so a handler already sees the button up.
            Release(ssOver);
            Click();
            if (life.expired())
                return;
        } else if (!FAllowDown) {
            Release(ssOver); // pressed on the face, released on the combo part: no click
        }
    } else if (!FAllowDown) {
        Release(ssNormal);
    }
    Repaint();
}

void TZQSpeed::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case UM_SPEEDBUTTON:
        UMSpeedButton(Message);
        return;
    case WM_ERASEBKGND:
        Message.Result = 1; // the face is painted whole
        return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        // Colour, font and text are part of the stored bitmap, so it must be rendered again.
        Repaint();
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        FMouseInside = Message.Msg == CM_MOUSEENTER;
        if (FSpeedMode != smLabel && !FLatched) {
            FDrawState = FMouseInside ? ssOver : ssNormal;
            Repaint();
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}
