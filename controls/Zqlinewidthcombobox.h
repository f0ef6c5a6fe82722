/*
 * Declares the line picker with seven items, one for each pen width, drawn by its own
 * four-argument DrawText override.
 */
#pragma once

#include "controls/Zqlinetypecombobox.h"

class TZQLineWidthComboBox : public TZQLinePickerBase {
public:
    explicit TZQLineWidthComboBox(TComponent* AOwner) : TZQLinePickerBase(AOwner, 7) {}
    std::string ClassName() const override { return "TZQLineWidthComboBox"; }
protected:
    using TZQLinePickerBase::DrawText;
    void DrawText(TCanvas* ACanvas, TRect ARect, int Index, bool Selected) override;
};
