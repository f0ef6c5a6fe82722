/*
 * Formats an amount, reads it back from typed text and keeps the text, the value and an optional
 * second control in step. Typing passes KeyPress, which filters keys, and then Change, which
 * parses, clamps and rounds the text into FValue. SetValue comes from the other side with a
 * number. Both end in DrawValue, which rewrites the text if needed, restores the caret, updates
 * the string control and raises OnChangeValue. TNumberFormat supplies the pattern and the currency
 * text, and a change in it redraws the edit through its OnChange.
 */
#include "controls/Zqcurrencyedit.h"

#include "platform/NumberText.h"
#include "platform/SysUtils.h"

#include <cmath>
#include <limits>

using namespace ZQBrevan2;

// ---------------------------------------------------------------- TNumberFormat

TNumberFormat::TNumberFormat() : FFormat("#,##0") {}

// The setters run inside an update block, so listeners get a single OnChange after the last one,
// even when nothing differed. Null or a source of another type is ignored.
void TNumberFormat::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TNumberFormat*>(Source);
    if (!s)
        return;
    BeginUpdate();
    SetDecPrec(s->FDecPrec);
    SetSignPos(s->FSignPos);
    SetCurrencySign(s->FCurrencySign);
    SetThousandComma(s->FThousandComma);
    SetFixedComma(s->FFixedComma);
    EndUpdate();
}

void TNumberFormat::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, which keeps the count from going negative
    // and blocking later updates.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        FormatChanged();
}

void TNumberFormat::SetDecPrec(int Value)
{
    if (FDecPrec == Value)
        return;
    FDecPrec = Value;
    FormatChanged();
}

void TNumberFormat::SetCurrencySign(TCurrencySign Value)
{
    if (FCurrencySign == Value)
        return;
    FCurrencySign = Value;
    FormatChanged();
}

void TNumberFormat::SetSignPos(bool Value)
{
    if (FSignPos == Value)
        return;
    FSignPos = Value;
    FormatChanged();
}

void TNumberFormat::SetThousandComma(bool Value)
{
    if (FThousandComma == Value)
        return;
    FThousandComma = Value;
    FormatChanged();
}

void TNumberFormat::SetFixedComma(bool Value)
{
    if (FFixedComma == Value)
        return;
    FFixedComma = Value;
    FormatChanged();
}

void TNumberFormat::FormatChanged()
{
    if (FUpdateCount > 0)
        return;
    // Builds the pattern from the settings: three decimals with grouping give "#,##0.###", and
    // with FixedComma the last place turns into a zero, "#,##0.##0".
    std::string f = FThousandComma ? "#,##0" : "0";
    if (FDecPrec > 0) {
        f += '.';
        f.append(size_t(FDecPrec - 1), '#');
        f += FFixedComma ? '0' : '#';
    }
    FFormat = f;
    // The sign is used as an index into two tables, so it is held to 0..3 first.
    int sign = std::clamp(int(FCurrencySign), 0, 3);
    FCurrencyStr = CurrencyType[sign];
    // The position always follows the sign.
    FSignPos = CurrencyPos[sign];
    if (OnChange)
        OnChange(this);
}

std::string TNumberFormat::FloatToString(long double Value) const
{
    std::string number = FormatFloat(FFormat, double(Value));
    if (FCurrencySign == csNone)
        return number;
    return FSignPos ? FCurrencyStr + " " + number : number + " " + FCurrencyStr;
}

std::string TNumberFormat::Strip(const std::string& Text) const
{
    std::string s;
    for (char c : Text)
        if (c != ' ' && !(c == ',' && FThousandComma))
            s += c;
    // The empty check matters: find with an empty string succeeds at once and erase would remove
    // nothing, so the loop would never end.
    if (!FCurrencyStr.empty())
        for (size_t at; (at = s.find(FCurrencyStr)) != std::string::npos;)
            s.erase(at, FCurrencyStr.size());
    return s;
}

long double TNumberFormat::StringToFloat(const std::string& Text) const
{
    std::string s = Strip(Text);
    if (s.empty())
        return 0;
    double v = 0;
    if (!TryStrToFloat(s, v))
        throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

bool TNumberFormat::TryStringToFloat(const std::string& Text, double& Value) const
{
    std::string s = Strip(Text);
    return TryStrToFloat(s.empty() ? "0" : s, Value);
}

// Reads through the double overload, so the precision is that of a double; on failure Value keeps
// what it had.
bool TNumberFormat::TryStringToFloat(const std::string& Text, long double& Value) const
{
    double v = 0;
    if (!TryStringToFloat(Text, v))
        return false;
    Value = v;
    return true;
}

bool TNumberFormat::TryStringToFloat(const std::string& Text, float& Value) const
{
    double v = 0;
    if (!TryStringToFloat(Text, v))
        return false;
    Value = float(v);
    return true;
}

// ---------------------------------------------------------------- TZQCurrencyEdit

TZQCurrencyEdit::TZQCurrencyEdit(TComponent* AOwner)
    : TZQCustomEdit(AOwner), FNumberFormat(std::make_unique<TNumberFormat>())
{
    FNumberFormat->OnChange = [this](TObject*) { DrawValue(); };
    SetAlignment(taRightJustify);
    SetText("0");
}

TZQCurrencyEdit::~TZQCurrencyEdit()
{
    // The handler captures this edit, so it is detached before the edit's members go.
    FNumberFormat->OnChange = nullptr;
    if (FStringControl)
        FStringControl->RemoveFreeNotification(this);
}

void TZQCurrencyEdit::SetValue(long double Value)
{
    // The upper bound is never below the lower one, as std::clamp requires; with a minimum of 10
    // and a maximum of 5 the result is 10.
    Value = std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
    // An equal value is still drawn when the text is empty, so setting 0 on an emptied field shows
    // the zero again.
    if (Value == FValue && !Text().empty())
        return;
    FValue = Value;
    DrawValue();
}

void TZQCurrencyEdit::SetMinValue(long double Value)
{
    if (FMinValue == Value)
        return;
    FMinValue = Value;
    // Only a minimum above the current value moves it: 5 becomes 10 when the minimum goes to 10.
    // SetMaxValue mirrors this.
    if (Value > FValue)
        SetValue(Value);
}

void TZQCurrencyEdit::SetMaxValue(long double Value)
{
    if (FMaxValue == Value)
        return;
    FMaxValue = Value;
    if (Value < FValue)
        SetValue(Value);
}

// This governs the minus key and existing negative values; a negative amount also needs a MinValue
// below its default of 0. Switching it off turns -5 into 5.
void TZQCurrencyEdit::SetAcceptMinus(bool Value)
{
    if (FAcceptMinus == Value)
        return;
    FAcceptMinus = Value;
    if (!Value && FValue < 0)
        FValue = -FValue; // the one change that does not clamp
    DrawValue();
}

void TZQCurrencyEdit::SetNumberFormat(TNumberFormat* Value) { FNumberFormat->Assign(Value); }

// Rounds down, not toward zero: 2.9 gives 2 and -1.5 gives -2.
int32_t TZQCurrencyEdit::AsInteger() const
{
    // Values past the 32-bit range saturate rather than overflow.
    long double f = std::floor(FValue);
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(f >= std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (f > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(f);
}

void TZQCurrencyEdit::SetStringControl(TControl* Value)
{
    // The edit itself is refused, since SyncStrControl would overwrite the amount with its own
    // words.
    if (Value == this || Value == FStringControl)
        return;
    if (FStringControl)
        FStringControl->RemoveFreeNotification(this);
    FStringControl = Value;
    // FreeNotification makes the other control report its destruction to Notification, which then
    // clears the pointer.
    if (Value)
        Value->FreeNotification(this);
    SyncStrControl();
}

void TZQCurrencyEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomEdit::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FStringControl)
        FStringControl = nullptr;
}

bool TZQCurrencyEdit::IsValidChar(char32_t Key) const
{
    if (Key == 8 || Key == 13 || (Key >= U'0' && Key <= U'9'))
        return true;
    if (Key == U'.')
        return Text().find('.') == std::string::npos;
    if (Key == U'-')
        return FAcceptMinus;
    return false;
}

// Setting Key to 0 swallows the keystroke. A second point is dropped, and so is a first one when
// no decimals are shown.
void TZQCurrencyEdit::KeyPress(char32_t& Key)
{
    std::u32string text = Utf8ToUtf32(Text());
    if (Key == U'.') {
        size_t point = text.find(U'.');
        if (point != std::u32string::npos) {
            Key = 0;
            // Typed just before the point, the caret steps over it.
            if (SelStart() == int(point))
                SetSelStart(int(point) + 1);
        } else if (FNumberFormat->DecPrec() == 0) {
            Key = 0;
        }
    } else if (Key == U'-') {
        if (!FAcceptMinus) {
            Key = 0;
            return;
        }
        // Minus flips the sign of the value; typed over the whole text it starts a new one.
        if (SelLength() != int(text.size())) {
            // The negated value is clamped like any other. This path returns early, so neither
            // OnValueKeyPress nor the base class sees the key.
            SetValue(-FValue);
            Key = 0;
            return;
        }
    }
    if (!IsValidChar(Key))
        Key = 0;
    // The handler runs for a refused key too, which arrives as 0, and whatever it leaves in Key
    // goes on to the base class.
    if (OnValueKeyPress)
        OnValueKeyPress(this, Key);
    TZQCustomEdit::KeyPress(Key);
}

void TZQCurrencyEdit::Change()
{
    std::string text = Text();
    if (text == FLastText)
        return;
    // An emptied field counts as 0 but is not redrawn, so the user can clear it and type afresh.
    if (text.empty()) {
        FValue = 0;
        return;
    }
    long double v = 0;
    if (!FNumberFormat->TryStringToFloat(text, v))
        return; // a lone minus, for instance, waits for its digits
    v = std::clamp(v, FMinValue, std::max(FMinValue, FMaxValue));
    double factor = std::pow(10.0, FNumberFormat->DecPrec());
    double d = double(v);
    // Rounds to the shown decimals: 1234.567 with two places becomes 123456.7, then 123457, then
    // 1234.57.
    double rounded = std::round(d * factor) / factor;
    // For huge amounts the multiplication overflows to infinity; the unrounded value is kept then.
    FValue = std::isfinite(rounded) ? rounded : d;
    DrawValue();
    FLastText = text;
    TZQCustomEdit::Change();
}

// Finds where the integer part ends, in characters, as the fixed point for the caret. "1,234.50"
// with two decimals gives 5; without decimals a trailing currency text and its blank are left out.
int TZQCurrencyEdit::IntegerEnd(const std::u32string& Text) const
{
    size_t point = Text.find(U'.');
    if (FNumberFormat->DecPrec() > 0 && point != std::u32string::npos)
        return int(point);
    int end = int(Text.size());
    if (FNumberFormat->CurrencySign() != csNone && !FNumberFormat->SignPos())
        end -= int(Utf8ToUtf32(FNumberFormat->CurrencyStr()).size()) + 1;
    return end;
}

void TZQCurrencyEdit::DrawValue()
{
    std::string newText = FNumberFormat->FloatToString(FValue);
    std::string current = Text();
    if (current.empty())
        current = FNumberFormat->FloatToString(0);
    // A lone minus must survive until its first digit, so nothing is rewritten or reported.
    if (current == "-")
        return;
    bool replace;
    if (current.find('.') == std::string::npos) {
        replace = current != newText;
    } else {
        // Texts such as "1." or "1.50" are left alone while being typed.
        std::string padded = newText;
        if (padded.find('.') == std::string::npos)
            padded += '.';
        // "1.5" is padded to "1.50" and matches what was typed, while a typed "1.57" rounded to
        // "1.6" becomes "1.60", differs and is replaced.
        if (padded.size() < current.size())
            padded.append(current.size() - padded.size(), '0');
        replace = padded != current;
    }
    if (replace) {
        if (IsDesigning(this)) {
            SetText(newText);
        } else {
            std::u32string cur = Utf8ToUtf32(current), next = Utf8ToUtf32(newText);
            int end = IntegerEnd(cur), caret = SelStart();
            // The caret keeps its distance from the end of the integer part, because commas shift
            // everything before it. Typing 9 into "1,234" after the 2 gives "1,2934" with the
            // caret at 4, two before the end 6; in "12,934" it lands at 4 again, still behind the
            // 9.
            int d = caret < end ? end - caret : 0;
            SetText(newText);
            int at = IntegerEnd(next) - d;
            if (at >= 0 && at <= int(next.size()))
                SetSelStart(at);
        }
    }
    // This part also runs when the text was left alone, so OnChangeValue follows each redraw and
    // not only a changed amount.
    SyncStrControl();
    if (OnChangeValue)
        OnChangeValue(this);
}

std::string TZQCurrencyEdit::KoreanNumber(long double Value)
{
    static const char* const kDigit[10] = {"영", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    static const char* const kPlace[4] = {"", "십", "백", "천"};
    static const char* const kGroup[4] = {"", "만", "억", "조"};
    std::string s = FloatToStr(double(Value));
    // Outside what the words cover (an exponent), the number stays in digits.
    if (s.find_first_of("EeIN") != std::string::npos)
        return s;
    std::string prefix;
    if (!s.empty() && s[0] == '-') {
        prefix = "마이너스 ";
        s.erase(0, 1);
    }
    size_t point = s.find('.');
    std::string integer = s.substr(0, point);
    std::string words;
    int n = int(integer.size());
    for (int i = 0; i < n; ++i) {
        int digit = integer[size_t(i)] - '0';
        // k is the digit's power of ten: k % 4 picks the place inside a group of four and k / 4
        // the group name.
        int k = n - 1 - i;
        if (digit != 0) {
            words += kDigit[digit];
            words += kPlace[k % 4];
        }
        if (k > 0 && k % 4 == 0 && k / 4 < 4) {
            // A group is named only if one of its digits is not zero: 100000000 reads "일억", with
            // no "만" for the empty group.
            bool any = false;
            for (int j = std::max(0, i - 3); j <= i; ++j)
                any |= integer[size_t(j)] != '0';
            if (any)
                words += kGroup[k / 4];
        }
    }
    if (point != std::string::npos) {
        words += "점";
        // Decimals are read digit by digit with zeros spoken, so 12.05 gives "일십이점영오".
        for (size_t i = point + 1; i < s.size(); ++i)
            words += kDigit[s[i] - '0'];
    }
    if (words.empty())
        words = kDigit[0];
    return prefix + words;
}

void TZQCurrencyEdit::SyncStrControl()
{
    if (!FStringControl)
        return;
    std::string words = KoreanNumber(FValue);
    if (FNumberFormat->CurrencySign() != csNone)
        words = FNumberFormat->SignPos() ? FNumberFormat->CurrencyStr() + " " + words
                                         : words + " " + FNumberFormat->CurrencyStr();
    FStringControl->SetText(words);
}
