// The flat check box: the native box paints, then a flat square and mark go over it.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/StdCtrls.h"

class TZQCheckBox : public TCustomCheckBox, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQCheckBox(TComponent* AOwner);
    // Created on a parent window given by its handle.
    explicit TZQCheckBox(HWND ParentWindow);
    ~TZQCheckBox() override;
    std::string ClassName() const override { return "TZQCheckBox"; }

    TColor BorderColor() const { return FBorderColor; }
    TColor ColorBoxEnabled() const { return FColorBoxEnabled; }
    TColor ColorBoxDisabled() const { return FColorBoxDisabled; }
    TColor ColorCheckChecked() const { return FColorCheckChecked; }
    TColor ColorCheckUnchecked() const { return FColorCheckUnchecked; }
    TColor ColorCheckDisabled() const { return FColorCheckDisabled; }
    void SetBorderColor(TColor Value) { SetFlatColor(FBorderColor, Value); }
    void SetColorBoxEnabled(TColor Value) { SetFlatColor(FColorBoxEnabled, Value); }
    void SetColorBoxDisabled(TColor Value) { SetFlatColor(FColorBoxDisabled, Value); }
    void SetColorCheckChecked(TColor Value) { SetFlatColor(FColorCheckChecked, Value); }
    void SetColorCheckUnchecked(TColor Value) { SetFlatColor(FColorCheckUnchecked, Value); }
    void SetColorCheckDisabled(TColor Value) { SetFlatColor(FColorCheckDisabled, Value); }

    TRect GetCheckRect() const;
    void WndProc(TMessage& Message) override;

protected:
    void CreateWnd() override;

private:
    void InternalSetup();
    void DrawFlatCheck();
    void SetFlatColor(TColor& Field, TColor Value);

    TColor FBorderColor = clGray;
    TColor FColorBoxEnabled = clWindow;
    TColor FColorBoxDisabled = clBtnFace;
    TColor FColorCheckChecked = clBlack;
    TColor FColorCheckUnchecked = clGray;
    TColor FColorCheckDisabled = clGray;
    std::unique_ptr<TControlCanvas> FCanvas;
};

// The messages after which the flat buttons draw their square or circle again.
bool IsFlatButtonRedrawMessage(UINT Msg);
