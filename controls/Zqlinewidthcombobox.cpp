/*
 * Draws one item of the width picker as a line Index + 1 pixels thick, then restores the canvas
 * pen.
 */
#include "controls/Zqlinewidthcombobox.h"

void TZQLineWidthComboBox::DrawText(TCanvas* ACanvas, TRect ARect, int Index, bool Selected)
{
    PrepareSample(ACanvas, ARect, Selected);
    int keep = ACanvas->Pen()->Width();
    ACanvas->Pen()->SetWidth(Index + 1);
    int y = ARect.Top + ((ARect.Bottom - ARect.Top) >> 1) - (ACanvas->Pen()->Width() >> 1);
    SampleLine(ACanvas, ARect, y);
    ACanvas->Pen()->SetWidth(keep);
}
