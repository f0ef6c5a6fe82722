// The flat radio button: the native button paints, then a flat circle and dot.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/StdCtrls.h"

class TZQRadioButton : public TRadioButton, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQRadioButton(TComponent* AOwner);
    explicit TZQRadioButton(HWND ParentWindow);
    ~TZQRadioButton() override;
    std::string ClassName() const override { return "TZQRadioButton"; }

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

    // The 11 by 11 square of the circle.
    TRect GetCheckRect() const;
    void WndProc(TMessage& Message) override;

protected:
    void CreateWnd() override;

private:
    void InternalSetup();
    void DrawFlatRadio();
    void SetFlatColor(TColor& Field, TColor Value);

    TColor FBorderColor = clGray;
    TColor FColorBoxEnabled = clWindow;
    TColor FColorBoxDisabled = clBtnFace;
    TColor FColorCheckChecked = clBlack;
    TColor FColorCheckDisabled = clGray;
    std::unique_ptr<TControlCanvas> FCanvas;
};
