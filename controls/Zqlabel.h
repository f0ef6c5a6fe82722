// The flat label: a windowless caption with alignment, vertical layout, word wrap, an
// optional picture behind it and a flat border; it reports the mouse entering and
// leaving it.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "platform/Controls.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TZQCustomLabel : public TGraphicControl {
public:
    explicit TZQCustomLabel(TComponent* AOwner);
    std::string ClassName() const override { return "TZQCustomLabel"; }

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    void SetAutoSize(bool Value) override;
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool Value);
    // Whether a form file stores Transparent: only once it was written.
    bool TransparentSet() const { return FTransparentSet; }

    void Loaded() override;
    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
    // Fits the label to its text (AutoSize on, not while loading).
    virtual void AdjustBounds();
    virtual void DoDrawText(TRect& Rect, unsigned Flags);

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FTransparentSet = false;
};

class TZQLabel : public TZQCustomLabel, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQLabel(TComponent* AOwner);
    ~TZQLabel() override;
    std::string ClassName() const override { return "TZQLabel"; }

    int BorderWidth() const { return FBorder.Width; }
    void SetBorderWidth(int Value);
    TColor BorderColor() const { return FBorder.Color; }
    void SetBorderColor(TColor Value);
    ZQBrevan2::TZQBorderStyle BorderStyle() const { return FBorder.Style; }
    void SetBorderStyle(ZQBrevan2::TZQBorderStyle Value);
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
    virtual void DrawBorder();

private:
    ZQBrevan2::TZQFlatBorder FBorder;
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
};
