/*
 * Draws a flat square and tick over the native check box. The base class handles each message
 * natively, asks IsFlatButtonRedrawMessage whether to draw, and then comes back here through
 * DrawFlat.
 */
#include "controls/Zqcheckbox.h"

#include "controls/Zqtools.h"

bool IsFlatButtonRedrawMessage(UINT Msg)
{
    switch (Msg) {
    case WM_SETTEXT:
    case WM_PAINT:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case CM_ENABLEDCHANGED:
        return true;
    default:
        return false;
    }
}

TZQCheckBox::TZQCheckBox(TComponent* AOwner) : TZQFlatButton(AOwner) { InternalSetup(); }

TZQCheckBox::TZQCheckBox(HWND ParentWindow) : TZQFlatButton(nullptr)
{
    // Comes before AttachTo, so canvas and colours are ready when the parent is set.
    InternalSetup();
    AttachTo(ParentWindow);
}

void TZQCheckBox::InternalSetup()
{
    SetupFlat();
    FColorCheckUnchecked = clGray;
}

TRect TZQCheckBox::GetCheckRect() const
{
    return ZQBrevan2::CheckSquare(ClientRect(), BiDiMode(), Alignment());
}

void TZQCheckBox::DrawFlatCheck()
{
    TCanvas* c = FlatCanvas();
    TRect r = GetCheckRect();
    TColor pen = c->Pen()->Color(), brush = c->Brush()->Color();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // One pixel taller than the square, to clear the row below it too.
    c->FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom + 1));
    c->Pen()->SetColor(FBorderColor);
    c->Brush()->SetColor(Enabled() ? FColorBoxEnabled : FColorBoxDisabled);
    c->Rectangle(r);
    if (State() != cbUnchecked) {
        // Disabled outranks the state. FColorCheckUnchecked marks the grayed state, as an
        // unchecked box has no mark.
        TColor mark = !Enabled() ? FColorCheckDisabled : State() == cbChecked ? FColorCheckChecked : FColorCheckUnchecked;
        c->Pen()->SetColor(mark);
        int x = r.Left, y = r.Bottom;
        // Three strokes, each a pixel higher, make a thick tick; with x = 0, y = 13 the first runs
        // (3,7), (5,9), (10,4).
        for (int i = 0; i < 3; ++i) {
            c->MoveTo(x + 3, y - i - 6);
            c->LineTo(x + 5, y - i - 4);
            c->LineTo(x + 10, y - i - 9);
        }
    }
    c->Pen()->SetColor(pen);
    c->Brush()->SetColor(brush);
}
