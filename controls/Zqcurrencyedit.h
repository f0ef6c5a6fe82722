// The currency edit: a right-aligned amount field that keeps its value clamped to a
// range, shows it with thousands commas, decimal places and a currency sign, keeps the
// caret in place while reformatting under typing, and can spell the amount in Korean
// number words into another control.
#pragma once

#include "controls/Zqedit.h"

#include <string>

// How a currency edit writes its number.
class TNumberFormat : public TPersistent {
public:
    TNumberFormat();
    std::string ClassName() const override { return "TNumberFormat"; }
    void Assign(TPersistent* Source) override;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // The FormatFloat pattern and the currency text, both derived from the settings.
    const std::string& Format() const { return FFormat; }
    const std::string& CurrencyStr() const { return FCurrencyStr; }
    int DecPrec() const { return FDecPrec; }
    void SetDecPrec(int Value);
    ZQBrevan2::TCurrencySign CurrencySign() const { return FCurrencySign; }
    void SetCurrencySign(ZQBrevan2::TCurrencySign Value);
    // Follows the currency sign's own position at the next effective FormatChanged.
    bool SignPos() const { return FSignPos; }
    void SetSignPos(bool Value);
    bool ThousandComma() const { return FThousandComma; }
    void SetThousandComma(bool Value);
    bool FixedComma() const { return FFixedComma; }
    void SetFixedComma(bool Value);

    std::string FloatToString(long double Value) const;
    // Commas (when grouping), blanks and the currency text removed, then read; an empty
    // rest is 0, a malformed one raises EConvertError.
    long double StringToFloat(const std::string& Text) const;
    bool TryStringToFloat(const std::string& Text, double& Value) const;
    bool TryStringToFloat(const std::string& Text, long double& Value) const;
    bool TryStringToFloat(const std::string& Text, float& Value) const;

    TNotifyEvent OnChange;

protected:
    void FormatChanged();

private:
    std::string Strip(const std::string& Text) const;

    int FUpdateCount = 0;
    std::string FFormat;
    std::string FCurrencyStr;
    int FDecPrec = 0;
    ZQBrevan2::TCurrencySign FCurrencySign = ZQBrevan2::csNone;
    bool FSignPos = true;
    bool FThousandComma = true;
    bool FFixedComma = false;
};

using TValueKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

class TZQCurrencyEdit : public TZQCustomEdit {
public:
    explicit TZQCurrencyEdit(TComponent* AOwner);
    ~TZQCurrencyEdit() override;
    std::string ClassName() const override { return "TZQCurrencyEdit"; }

    bool AcceptMinus() const { return FAcceptMinus; }
    void SetAcceptMinus(bool Value);
    TNumberFormat* NumberFormat() const { return FNumberFormat.get(); }
    void SetNumberFormat(TNumberFormat* Value);
    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double Value);
    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double Value);
    long double Value() const { return FValue; }
    void SetValue(long double Value);
    int32_t AsInteger() const;
    void SetAsInteger(int32_t Value) { SetValue(Value); }
    TControl* StringControl() const { return FStringControl; }
    void SetStringControl(TControl* Value);
    // The Korean words of a value ("일만이천삼백사십오"), without the currency text.
    static std::string KoreanNumber(long double Value);

    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent OnChangeValue;
    TValueKeyPressEvent OnValueKeyPress;

protected:
    void Change() override;
    void KeyPress(char32_t& Key) override;
    bool IsValidChar(char32_t Key) const;
    void DrawValue();
    void SyncStrControl();

private:
    int IntegerEnd(const std::u32string& Text) const;

    bool FAcceptMinus = false;
    std::string FLastText;
    std::unique_ptr<TNumberFormat> FNumberFormat;
    long double FMinValue = 0;
    long double FMaxValue = 1.7E308L;
    long double FValue = 0;
    TControl* FStringControl = nullptr;
};
