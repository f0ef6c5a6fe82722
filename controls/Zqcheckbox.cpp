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

TZQCheckBox::TZQCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) { InternalSetup(); }

TZQCheckBox::TZQCheckBox(HWND ParentWindow) : TCustomCheckBox(nullptr)
{
    InternalSetup();
    if (TWinControl* parent = FindControl(ParentWindow))
        SetParent(parent);
}

TZQCheckBox::~TZQCheckBox() = default;

void TZQCheckBox::InternalSetup()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TControlCanvas>();
    FCanvas->SetControl(this);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FBorderColor = clGray;
    FColorBoxEnabled = clWindow;
    FColorBoxDisabled = clBtnFace;
    FColorCheckChecked = clBlack;
    FColorCheckUnchecked = clGray;
    FColorCheckDisabled = clGray;
}

void TZQCheckBox::CreateWnd()
{
    SetCtl3D(false);
    TCustomCheckBox::CreateWnd();
}

void TZQCheckBox::WndProc(TMessage& Message)
{
    TCustomCheckBox::WndProc(Message);
    if (!Ctl3D() && Parent() && IsFlatButtonRedrawMessage(Message.Msg))
        DrawFlatCheck();
}

TRect TZQCheckBox::GetCheckRect() const
{
    return ZQBrevan2::CheckSquare(ClientRect(), BiDiMode(), Alignment());
}

void TZQCheckBox::SetFlatColor(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    DrawFlatCheck();
}

void TZQCheckBox::DrawFlatCheck()
{
    TCanvas* c = FCanvas.get();
    TRect r = GetCheckRect();
    TColor pen = c->Pen()->Color(), brush = c->Brush()->Color();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom + 1));
    c->Pen()->SetColor(FBorderColor);
    c->Brush()->SetColor(Enabled() ? FColorBoxEnabled : FColorBoxDisabled);
    c->Rectangle(r);
    if (State() != cbUnchecked) {
        TColor mark = !Enabled() ? FColorCheckDisabled : State() == cbChecked ? FColorCheckChecked : FColorCheckUnchecked;
        c->Pen()->SetColor(mark);
        int x = r.Left, y = r.Bottom;
        for (int i = 0; i < 3; ++i) {
            c->MoveTo(x + 3, y - i - 6);
            c->LineTo(x + 5, y - i - 4);
            c->LineTo(x + 10, y - i - 9);
        }
    }
    c->Pen()->SetColor(pen);
    c->Brush()->SetColor(brush);
}
