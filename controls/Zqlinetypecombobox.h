// The line pickers: owner-drawn combo boxes whose items are sample lines of the four
// pen styles or the seven pen widths.
#pragma once

#include "controls/Zqbitcombobox.h"

class TZQLinePickerBase : public TZQCustomBitComboBox, public ZQBrevan2::TZQVersioned {
public:
    TZQLinePickerBase(TComponent* AOwner, int ItemCount);
    std::string ClassName() const override { return "TZQLinePickerBase"; }
    int GetIndex() const { return ItemIndex(); }
    void SetIndex(int Value);
    int Index() const { return GetIndex(); }

protected:
    void CreateWnd() override;
    void SetupInternal() override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DrawText(TCanvas* ACanvas, TRect ARect) override;
    // One item's sample line.
    virtual void DrawText(TCanvas* ACanvas, TRect ARect, int Index, bool Selected) = 0;
    // Fills the face of a sample and sets the pen colour.
    void PrepareSample(TCanvas* ACanvas, const TRect& ARect, bool Selected);
    static void SampleLine(TCanvas* ACanvas, const TRect& ARect, int Y);

private:
    int FItemCount;
};

class TZQLineTypeComboBox : public TZQLinePickerBase {
public:
    explicit TZQLineTypeComboBox(TComponent* AOwner) : TZQLinePickerBase(AOwner, 4) {}
    std::string ClassName() const override { return "TZQLineTypeComboBox"; }
protected:
    using TZQLinePickerBase::DrawText;
    void DrawText(TCanvas* ACanvas, TRect ARect, int Index, bool Selected) override;
};
