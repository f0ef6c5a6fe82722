// The colour button: a native push button drawn by itself, its face the colour.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/StdCtrls.h"

// A push button whose colour is the control's own Color, so GetColor reads the base property and
// no second copy can drift from it. Text and Caption are one string under two names, and each
// Caption call ends in the matching Text call. The remaining settings live in plain fields with
// the defaults given beside them. DrawItem is virtual, so a descendant can replace the painting
// without touching the message handling in WndProc.
class TZQColorButton : public TCustomButton, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQColorButton(TComponent* AOwner);
    ~TZQColorButton() override;
    std::string ClassName() const override { return "TZQColorButton"; }

    TColor GetColor() const { return Color(); }
    // A different colour is stored, the caption follows CaptionView, OnColorChange fires.
    void SetColor(TColor Value) override;
    std::string GetText() const override { return TCustomButton::GetText(); }
    void SetText(const std::string& Value);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& Value) { SetText(Value); }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) override;
    bool CaptionView() const { return FCaptionView; }
    void SetCaptionView(bool Value);
    bool HideFocus() const { return FHideFocus; }
    void SetHideFocus(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int PaddingLeft() const { return FPaddingLeft; }
    int PaddingRight() const { return FPaddingRight; }
    // Index 0 the left padding, 1 the right one.
    void SetPadding(int Index, int Value);
    // Both sides go through SetPadding, so a rule added there holds for the left and the right
    // alike.
    void SetPaddingLeft(int Value) { SetPadding(0, Value); }
    void SetPaddingRight(int Value) { SetPadding(1, Value); }

    TNotifyEvent OnColorChange;

    void WndProc(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void SetButtonStyle(bool ADefault) override;
    virtual void DrawItem(const TDrawItemStruct& DrawItemStruct);

private:
    void DoCaptionView();
    void DoAutoSize();

    bool FAutoSize = false;
    bool FCaptionView = false;
    bool FHideFocus = false;
    TAlignment FAlignment = taCenter;
    int FPaddingLeft = 2;
    int FPaddingRight = 2;
    std::unique_ptr<TControlCanvas> FCanvas;
};
