/*
 * Small stateless helpers for the controls: they strip and parse text, turn packed integer dates
 * and times into formatted strings, and do the geometry and drawing of flat borders and check
 * squares. Failure is reported in two ways: number parsing throws, while the date and time
 * conversions answer with an empty string. The border setters only store a value and report
 * whether it changed; repainting is left to the caller, which later passes its canvas and client
 * area to the drawing method.
 */
#include "controls/Zqtools.h"

#include "platform/Dialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace ZQBrevan2 {

void ShowInformation(const std::string& Text) { MessageDlg(Text, mtInformation, {mbOK}, 0); }
void ShowError(const std::string& Text) { MessageDlg(Text, mtError, {mbOK}, 0); }

// A null Sender is allowed and is reported under the name "TObject".
void ThrowException(const TObject* Sender, const std::string& Text)
{
    throw Exception((Sender ? Sender->ClassName() : std::string("TObject")) + ": " + Text);
}

std::string TrimInternal(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size());
    for (char c : Text)
        if (c != ' ')
            out += c;
    return out;
}

std::u16string TrimIntetrnal(const std::u16string& Text)
{
    std::u16string out;
    out.reserve(Text.size());
    for (char16_t c : Text)
        if (c != u' ')
            out += c;
    return out;
}

// A point survives only if no other point lies to its left, and a minus only if no digit does. So
// "1,234.5-" becomes "1234.5" and "1.2.3" becomes "1.23". Text with nothing to keep raises the
// error too.
long double ExtractFloat(const std::string& Text)
{
    // Looked at from the last character to the first; what lies to the left decides.
    std::string kept;
    for (size_t i = Text.size(); i-- > 0;) {
        char c = Text[i];
        std::string_view left(Text.data(), i);
        bool keep = false;
        if (c >= '0' && c <= '9')
            keep = true;
        else if (c == '.')
            keep = left.find('.') == std::string_view::npos;
        else if (c == '-')
            keep = left.find_first_of("0123456789") == std::string_view::npos;
        if (keep)
            kept.insert(kept.begin(), c);
    }
    // strtold sets errno only on failure, so an old ERANGE must be cleared first. The end pointer
    // catches leftovers such as "--5", where both signs are kept.
    errno = 0;
    char* end = nullptr;
    long double v = kept.empty() ? 0 : std::strtold(kept.c_str(), &end);
    if (kept.empty() || *end != '\0' || errno == ERANGE)
        throw EConvertError("'" + kept + "' is not a valid floating point value");
    return v;
}

TPoint SmallPointToPoint(TSmallPoint P) { return {P.x, P.y}; }

void DrawBorder(TCanvas* Canvas, TRect Rect, TColor Color, int PenWidth)
{
    if (!Canvas)
        return;
    TPen saved;
    saved.Assign(Canvas->Pen());
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetWidth(PenWidth);
    Canvas->Brush()->SetStyle(bsClear);
    // A wide pen straddles its path, so the path moves inwards by half the width. Width 1 uses
    // Rect unchanged; width 3 starts at Left + 1 and passes Right - 1.
    int w = PenWidth, r = PenWidth % 2;
    Canvas->Rectangle(Rect.Left + ((w - r) >> 1), Rect.Top + ((w - r) >> 1), Rect.Right - ((w + r) >> 1) + 1,
                      Rect.Bottom - ((w + r) >> 1) + 1);
    Canvas->Pen()->Assign(&saved);
}

std::string ConvDate(const std::string& Pattern, int Date)
{
    // 240315 splits into year 24, month 3 and day 15, and the year becomes 2024.
    int year = Date / 10000;
    if (year >= 0 && year <= 999)
        year += 2000;
    int month = (Date % 10000) / 100, day = Date % 100;
    TDateTime d;
    if (year < 1 || year > 9999 || month < 1 || day < 1 ||
        !TryEncodeDate(Word(year), Word(month), Word(day), d))
        return "";
    return FormatDateTime(Pattern, d);
}

std::string ConvTime(const std::string& Pattern, int Time)
{
    // 93005 splits into 9, 30 and 5. Negative parts are refused before the Word casts, which would
    // wrap them into large positive values.
    int hour = Time / 10000, minute = (Time % 10000) / 100, second = Time % 100;
    TDateTime t;
    if (hour < 0 || minute < 0 || second < 0 || !TryEncodeTime(Word(hour), Word(minute), Word(second), 0, t))
        return "";
    return FormatDateTime(Pattern, t);
}

TPoint GetCursorPos(const TControl* Control)
{
    TPoint p = CursorPos();
    return Control ? Control->ScreenToClient(p) : p;
}

bool TZQFlatBorder::SetColor(TColor Value)
{
    if (Color == Value)
        return false;
    Color = Value;
    return true;
}

bool TZQFlatBorder::SetWidth(int Value, int MaxWidth)
{
    // MaxWidth must not be negative, since std::clamp needs ordered bounds.
    Value = std::clamp(Value, 0, MaxWidth);
    if (Width == Value)
        return false;
    Width = Value;
    return true;
}

bool TZQFlatBorder::SetStyle(TZQBorderStyle Value)
{
    if (Style == Value)
        return false;
    Style = Value;
    return true;
}

void TZQFlatBorder::Draw(TCanvas* Canvas, const TRect& Client, TColor ControlColor) const
{
    if (Style != bsSingle)
        return;
    if (Width >= 1)
        DrawBorder(Canvas, Client, Color, Width);
    else
        DrawBorder(Canvas, Client, ControlColor, 1);
}

TRect CheckSquare(const TRect& Client, TBiDiMode BiDi, TLeftRight Alignment)
{
    TRect r = Client;
    // Centres the square vertically: a client from 0 to 20 gives Top 4 and Bottom 17.
    r.Top = ((Client.Top + Client.Bottom - 14) >> 1) + 1;
    r.Bottom = r.Top + 13;
    bool rtl = BiDi != bdLeftToRight;
    if (!rtl)
        (Alignment == lrLeft ? r.Left = r.Right - 13 : r.Right = r.Left + 13);
    else if (BiDi == bdRightToLeft)
        (Alignment == lrRight ? r.Left = r.Right - 13 : r.Right = r.Left + 13);
    return r;
}

} // namespace ZQBrevan2
