/*
 * Paints a flat circle, with a dot when checked, over one end of the native button. Both
 * constructors share one setup, and the handle version then attaches to its window. DrawFlatRadio
 * places everything by GetCheckRect, on the base class's canvas.
 */
#include "controls/Zqradiobutton.h"

#include "controls/Zqtools.h"

TZQRadioButton::TZQRadioButton(TComponent* AOwner) : TZQFlatButton(AOwner) { SetupFlat(); }

TZQRadioButton::TZQRadioButton(HWND ParentWindow) : TZQFlatButton(nullptr)
{
    SetupFlat();
    AttachTo(ParentWindow);
}

TRect TZQRadioButton::GetCheckRect() const
{
    TRect r = ZQBrevan2::CheckSquare(ClientRect(), BiDiMode(), Alignment());
    // Width and height both lose two pixels, so 13 by 13 becomes 11 by 11.
    r.Left += 1;
    r.Right -= 1;
    r.Bottom -= 2;
    return r;
}

void TZQRadioButton::DrawFlatRadio()
{
    TCanvas* c = FlatCanvas();
    TColor pen = c->Pen()->Color(), brush = c->Brush()->Color();
    TRect r = GetCheckRect();
    // Clear the native button at the end where the circle stands.
    int side = ClientHeight();
    // At width 100 and height 17, a circle starting past 50 clears x from 83 to 100.
    TRect clear = r.Left > ClientWidth() / 2 ? Rect(ClientWidth() - side, 0, ClientWidth(), side) : Rect(0, 0, side, side);
    c->Pen()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->Rectangle(clear);
    c->Pen()->SetColor(FBorderColor);
    c->Brush()->SetColor(Enabled() ? FColorBoxEnabled : FColorBoxDisabled);
    c->Ellipse(r);
    if (Checked()) {
        TColor dot = Enabled() ? FColorCheckChecked : FColorCheckDisabled;
        c->Pen()->SetColor(dot);
        c->Brush()->SetColor(dot);
        TRect d = r;
        // Taking 4 from both sides of 11 leaves 3.
        InflateRect(d, -4, -4);
        c->Rectangle(d);
        // One more pixel centred on each side of the 3 by 3 dot.
        c->SetPixel(d.Left - 1, d.Top + 1, dot);
        c->SetPixel(d.Left + 1, d.Top - 1, dot);
        c->SetPixel(d.Right, d.Top + 1, dot);
        c->SetPixel(d.Left + 1, d.Bottom, dot);
    }
    c->Pen()->SetColor(pen);
    c->Brush()->SetColor(brush);
}
