// The flat check box: the native box paints, then a flat square and mark go over it.
// The radio button shares the flat-button base below.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/StdCtrls.h"

// The messages after which the flat buttons draw their square or circle again.
bool IsFlatButtonRedrawMessage(UINT Msg);

namespace ZQBrevan2 {

// A native check box or radio button with its box drawn flat over the native one,
// again after every message that lets the native control paint it.
template <class Base>
class TZQFlatButton : public Base, public TZQVersioned {
public:
    explicit TZQFlatButton(TComponent* AOwner) : Base(AOwner) {}

    TColor BorderColor() const { return FBorderColor; }
    TColor ColorBoxEnabled() const { return FColorBoxEnabled; }
    TColor ColorBoxDisabled() const { return FColorBoxDisabled; }
    TColor ColorCheckChecked() const { return FColorCheckChecked; }
    TColor ColorCheckDisabled() const { return FColorCheckDisabled; }
    void SetBorderColor(TColor Value) { SetFlatColor(FBorderColor, Value); }
    void SetColorBoxEnabled(TColor Value) { SetFlatColor(FColorBoxEnabled, Value); }
    void SetColorBoxDisabled(TColor Value) { SetFlatColor(FColorBoxDisabled, Value); }
    void SetColorCheckChecked(TColor Value) { SetFlatColor(FColorCheckChecked, Value); }
    void SetColorCheckDisabled(TColor Value) { SetFlatColor(FColorCheckDisabled, Value); }

    void WndProc(TMessage& Message) override
    {
        Base::WndProc(Message);
        if (!this->Ctl3D() && this->Parent() && IsFlatButtonRedrawMessage(Message.Msg))
            DrawFlat();
    }

protected:
    void CreateWnd() override
    {
        this->SetCtl3D(false);
        Base::CreateWnd();
    }
    // The set-up both constructors run.
    void SetupFlat()
    {
        if (!FCanvas)
            FCanvas = std::make_unique<TControlCanvas>();
        FCanvas->SetControl(this);
        this->Font()->Assign(ZQDefaultFont);
        FBorderColor = clGray;
        FColorBoxEnabled = clWindow;
        FColorBoxDisabled = clBtnFace;
        FColorCheckChecked = clBlack;
        FColorCheckDisabled = clGray;
    }
    // Places a button made for a parent window given by its handle.
    void AttachTo(HWND ParentWindow)
    {
        if (TWinControl* parent = FindControl(ParentWindow))
            this->SetParent(parent);
    }
    void SetFlatColor(TColor& Field, TColor Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        DrawFlat();
    }
    virtual void DrawFlat() = 0;
    TCanvas* FlatCanvas() const { return FCanvas.get(); }

    TColor FBorderColor = clGray;
    TColor FColorBoxEnabled = clWindow;
    TColor FColorBoxDisabled = clBtnFace;
    TColor FColorCheckChecked = clBlack;
    TColor FColorCheckDisabled = clGray;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

} // namespace ZQBrevan2

class TZQCheckBox : public ZQBrevan2::TZQFlatButton<TCustomCheckBox> {
public:
    explicit TZQCheckBox(TComponent* AOwner);
    // Created on a parent window given by its handle.
    explicit TZQCheckBox(HWND ParentWindow);
    std::string ClassName() const override { return "TZQCheckBox"; }

    TColor ColorCheckUnchecked() const { return FColorCheckUnchecked; }
    void SetColorCheckUnchecked(TColor Value) { SetFlatColor(FColorCheckUnchecked, Value); }
    TRect GetCheckRect() const;

protected:
    void DrawFlat() override { DrawFlatCheck(); }

private:
    void InternalSetup();
    void DrawFlatCheck();
    TColor FColorCheckUnchecked = clGray;
};
