// The flat edit: a native edit with a flat border drawn over it and an input guard.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "platform/StdCtrls.h"

class TZQCustomEdit : public TCustomEdit, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQCustomEdit(TComponent* AOwner);
    ~TZQCustomEdit() override;
    std::string ClassName() const override { return "TZQCustomEdit"; }

    // A text that the guard refuses raises "Mismatch text" unless Silent.
    bool Silent() const { return FSilent; }
    void SetSilent(bool Value) { FSilent = Value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TColor BorderColor() const { return FBorder.Color; }
    void SetBorderColor(TColor Value);
    int BorderWidth() const { return FBorder.Width; }
    void SetBorderWidth(int Value);
    ZQBrevan2::TZQBorderStyle BorderStyle() const { return FBorder.Style; }
    void SetBorderStyle(ZQBrevan2::TZQBorderStyle Value);

    void WndProc(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    virtual void DrawBorder();

private:
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FSilent = true;
    TAlignment FAlignment = taLeftJustify;
    ZQBrevan2::TZQFlatBorder FBorder;
};

class TZQEdit : public TZQCustomEdit {
public:
    explicit TZQEdit(TComponent* AOwner);
    std::string ClassName() const override { return "TZQEdit"; }

    TEditGuard EditGuard() const { return FEditGuard; }
    // Switching the guard filters a text that is there already.
    void SetEditGuard(TEditGuard Value);

    // Whether a typed character may go in, by the guard and the edit's state now.
    virtual bool IsValidChar(char32_t Key);
    // Whether a whole text fits the guard.
    bool IsValid(const std::string& Text);
    // The text without what the guard refuses.
    std::string Filter(const std::string& Text);

    void WndProc(TMessage& Message) override;

protected:
    void KeyPress(char32_t& Key) override;

private:
    void WMSetText(TMessage& Message);
    TEditGuard FEditGuard = egNone;
};
