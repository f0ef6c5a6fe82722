/*
 * Builds owner-drawn combo boxes whose items are line samples instead of text. The base class
 * fills the list with numbers, one per sample, and sends both list items and the closed box to the
 * four-argument DrawText, which the derived class supplies.
 */
#include "controls/Zqlinetypecombobox.h"

TZQLinePickerBase::TZQLinePickerBase(TComponent* AOwner, int ItemCount)
    : TZQCustomBitComboBox(AOwner), FItemCount(ItemCount)
{
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(14);
    TZQLinePickerBase::SetupInternal();
}

void TZQLinePickerBase::SetupInternal()
{
    TZQCustomBitComboBox::SetupInternal();
    LoadComboSkins(this);
}

void TZQLinePickerBase::CreateWnd()
{
    TZQCustomBitComboBox::CreateWnd();
    // The items are made anew with every window, keeping the selection.
    int index = std::max(ItemIndex(), 0);
    Items()->BeginUpdate();
    Items()->Clear();
    for (int i = 1; i <= FItemCount; ++i)
        Items()->Add(std::to_string(i));
    Items()->EndUpdate();
    // The index was read before the list was cleared. No selection, -1, was raised to 0, so the
    // first item becomes selected.
    SetItemIndex(index);
}

void TZQLinePickerBase::SetIndex(int Value)
{
    SetItemIndex(Value);
    Invalidate();
}

void TZQLinePickerBase::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    DrawText(Canvas(), Rect, Index, State.Contains(odSelected));
}

void TZQLinePickerBase::DrawText(TCanvas* ACanvas, TRect ARect)
{
    // The closed box is highlighted only while focused at run time.
    DrawText(ACanvas, ARect, GetIndex(), Focused() && !IsDesigning(this));
}

void TZQLinePickerBase::PrepareSample(TCanvas* ACanvas, const TRect& ARect, bool Selected)
{
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(Selected ? SelectedFace : Color());
    ACanvas->FillRect(ARect);
    ACanvas->Pen()->SetColor(Font()->Color());
}

void TZQLinePickerBase::SampleLine(TCanvas* ACanvas, const TRect& ARect, int Y)
{
    int w = ARect.Right - ARect.Left;
    // A tenth stays free at each end: 100 pixels from 0 give a line from 10 to 90.
    ACanvas->MoveTo(int(ARect.Left + w * 0.1), Y);
    ACanvas->LineTo(int(ARect.Right - w * 0.1), Y);
}

void TZQLineTypeComboBox::DrawText(TCanvas* ACanvas, TRect ARect, int Index, bool Selected)
{
    PrepareSample(ACanvas, ARect, Selected);
    TPenStyle keep = ACanvas->Pen()->Style();
    static constexpr TPenStyle kStyles[] = {psSolid, psDash, psDot, psDashDot};
    // An index outside the table, such as -1, keeps the pen's present style.
    if (Index >= 0 && Index < 4)
        ACanvas->Pen()->SetStyle(kStyles[Index]);
    SampleLine(ACanvas, ARect, ARect.Top + ((ARect.Bottom - ARect.Top) >> 1));
    // The canvas is shared with later drawing, so the style is put back.
    ACanvas->Pen()->SetStyle(keep);
}
