// Free helpers of the control library: message boxes, text trimming, number and date
// conversion, border drawing and the check-square placement of the flat buttons.
#pragma once

#include "controls/Zqvcltype.h"
#include "platform/Controls.h"

#include <cstdint>
#include <string>

namespace ZQBrevan2 {

void ShowInformation(const std::string& Text);
void ShowError(const std::string& Text);
// Raises Exception "<class name of Sender>: <Text>".
[[noreturn]] void ThrowException(const TObject* Sender, const std::string& Text);
// Every space (0x20) removed, inner ones too; other white space stays.
std::string TrimInternal(const std::string& Text);
std::u16string TrimIntetrnal(const std::u16string& Text);
// Keeps the characters of a number and converts them; raises EConvertError when what
// is left is no number.
long double ExtractFloat(const std::string& Text);
TPoint SmallPointToPoint(TSmallPoint P);
// An outline inside Rect with a pen of the given colour and width.
void DrawBorder(TCanvas* Canvas, TRect Rect, TColor Color, int PenWidth);
// yyyymmdd (years below 1000 count from 2000) and hhmmss, formatted; "" when invalid.
std::string ConvDate(const std::string& Pattern, int Date);
std::string ConvTime(const std::string& Pattern, int Time);
// The mouse position on the screen, or in a control's client coordinates.
TPoint GetCursorPos(const TControl* Control);

inline void xSwap(int16_t& A, int16_t& B) { std::swap(A, B); }
inline void xSwap(int32_t& A, int32_t& B) { std::swap(A, B); }
inline void xSwap(std::string& A, std::string& B) { std::swap(A, B); }
inline void BxSwap(int16_t& A, int16_t& B) { std::swap(A, B); }
inline void BxSwap(int32_t& A, int32_t& B) { std::swap(A, B); }
inline void BxSwap(std::string& A, std::string& B) { std::swap(A, B); }

// The flat border of edits, list boxes and combo boxes. The setters answer whether the
// value changed; the control then sends itself CM_BORDERCHANGED.
struct TZQFlatBorder {
    TColor Color = RGB(116, 116, 116);
    int Width = 1;
    TZQBorderStyle Style = bsSingle;
    bool SetColor(TColor Value);
    // Negative widths become 0, widths above MaxWidth become MaxWidth.
    bool SetWidth(int Value, int MaxWidth = 0x7FFFFFFF);
    bool SetStyle(TZQBorderStyle Value);
    // Nothing for bsNone; a width of 0 draws one pixel in the control's colour, which
    // hides the native edge.
    void Draw(TCanvas* Canvas, const TRect& Client, TColor ControlColor) const;
};

// The 13-pixel check square of a flat check box in its client rectangle.
TRect CheckSquare(const TRect& Client, TBiDiMode BiDi, TLeftRight Alignment);

} // namespace ZQBrevan2
