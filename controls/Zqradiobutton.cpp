#include "controls/Zqradiobutton.h"

#include "controls/Zqcheckbox.h"
#include "controls/Zqtools.h"

TZQRadioButton::TZQRadioButton(TComponent* AOwner) : TRadioButton(AOwner) { InternalSetup(); }

TZQRadioButton::TZQRadioButton(HWND ParentWindow) : TRadioButton(nullptr)
{
    InternalSetup();
    if (TWinControl* parent = FindControl(ParentWindow))
        SetParent(parent);
}

TZQRadioButton::~TZQRadioButton() = default;

void TZQRadioButton::InternalSetup()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FBorderColor = clGray;
    FColorBoxEnabled = clWindow;
    FColorBoxDisabled = clBtnFace;
    FColorCheckChecked = clBlack;
    FColorCheckDisabled = clGray;
}

void TZQRadioButton::CreateWnd()
{
    SetCtl3D(false);
    TRadioButton::CreateWnd();
}

void TZQRadioButton::WndProc(TMessage& Message)
{
    TRadioButton::WndProc(Message);
    if (!Ctl3D() && Parent() && IsFlatButtonRedrawMessage(Message.Msg))
        DrawFlatRadio();
}

TRect TZQRadioButton::GetCheckRect() const
{
    TRect r = ZQBrevan2::CheckSquare(ClientRect(), BiDiMode(), Alignment());
    r.Left += 1;
    r.Right -= 1;
    r.Bottom -= 2;
    return r;
}

void TZQRadioButton::SetFlatColor(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    DrawFlatRadio();
}

void TZQRadioButton::DrawFlatRadio()
{
    TCanvas* c = FCanvas.get();
    TColor pen = c->Pen()->Color(), brush = c->Brush()->Color();
    TRect r = GetCheckRect();
    // Clear the native button at the end where the circle stands.
    int side = ClientHeight();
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
