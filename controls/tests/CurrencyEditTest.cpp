/*
 * A number format and the edit box built on it are tested from patterns and parsing up to typed
 * keys, limits and amounts spelled in Korean. Typed text is parsed into a value, the value is held
 * to the range, and the text is then formatted again with the caret put back in place. Text that
 * is not yet a finished number, such as a lone minus or a trailing point, is left as typed.
 * Changing the format rewrites the text at once, and a linked label follows the value.
 */
#include "Fixture.h"

#include "controls/Zqcurrencyedit.h"
#include "controls/Zqlabel.h"

using namespace ZQBrevan2;

namespace {

class CurrencyEdit : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        e = Place(new TZQCurrencyEdit(form.get()), 10, 10, 150, 21);
    }
    void Type(const std::string& keys)
    {
        // Each key needs a key code and a character. For digits the two are the same number; the
        // point and the minus have key codes of their own.
        for (char c : keys)
            SimulateKey(e, c == '.' ? 0xBE : c == '-' ? 0xBD : uint16_t(c), char32_t(c));
    }
    TZQCurrencyEdit* e = nullptr;
};

} // namespace

TEST(NumberFormat, PatternCurrencyAndParsing)
{
    TNumberFormat f;
    EXPECT_EQ(f.Format(), "#,##0");
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    // In a pattern # shows a digit only if there is one and 0 always shows one, so 1.5 gives "1.5"
    // with .## but "1.50" with .#0.
    struct Case { int dec; bool comma, fixed; const char* pattern; double value; const char* text; } cases[] = {
        {0, true, false, "#,##0", 1234567, "1,234,567"},
        {2, true, false, "#,##0.##", 1.5, "1.5"},
        {2, true, true, "#,##0.#0", 1.5, "1.50"},
        {3, false, false, "0.###", 1234.25, "1234.25"},
    };
    for (const auto& c : cases) {
        f.BeginUpdate();
        f.SetDecPrec(c.dec);
        f.SetThousandComma(c.comma);
        f.SetFixedComma(c.fixed);
        // Reset inside the batch, so only the event raised by EndUpdate is counted. It comes even
        // in the first case, whose pattern is the same as the default.
        changes = 0;
        f.EndUpdate();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(f.Format(), c.pattern);
        EXPECT_EQ(f.FloatToString(c.value), c.text) << c.pattern;
    }
    // The loop left three decimals and no grouping, so both are set back before the currency
    // checks.
    f.SetDecPrec(0);
    f.SetThousandComma(true);
    f.SetCurrencySign(csWon);
    EXPECT_EQ(f.FloatToString(1000), "1,000 원");
    EXPECT_FALSE(f.SignPos());
    f.SetSignPos(true); // the sign decides the position
    EXPECT_FALSE(f.SignPos());
    EXPECT_EQ(double(f.StringToFloat("1,000 원")), 1000.0);
    f.SetCurrencySign(csDollar);
    EXPECT_EQ(f.FloatToString(1000), "＄ 1,000");
    // Spaces, the sign and the grouping commas are all removed before the number is read.
    EXPECT_EQ(double(f.StringToFloat(" ＄ 12,345 ")), 12345.0);
    EXPECT_EQ(double(f.StringToFloat("")), 0.0);
    EXPECT_THROW(f.StringToFloat("1x"), EConvertError);
    // Starts at 7 so that the zero written for an empty text can be seen.
    long double ld = 7;
    EXPECT_TRUE(f.TryStringToFloat("", ld));
    EXPECT_EQ(double(ld), 0.0);
    EXPECT_FALSE(f.TryStringToFloat("-", ld));
    // Without grouping a comma is no longer removed.
    f.SetThousandComma(false);
    EXPECT_FALSE(f.TryStringToFloat("1,000", ld));

    TNumberFormat g;
    // Makes the format differ from the default one that is copied over it.
    f.SetDecPrec(2);
    changes = 0;
    f.Assign(&g); // one change for the whole copy
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.DecPrec(), 0);
    EXPECT_EQ(f.CurrencySign(), csNone);
}

TEST_F(CurrencyEdit, TypingDigitsGroupsThemAndKeepsTheCaretAtTheEnd)
{
    EXPECT_EQ(e->Text(), "0");
    EXPECT_EQ(e->Alignment(), taRightJustify);
    EXPECT_EQ(e->B2evanVersion(), ZQVersion);
    e->SetSelStart(1);
    Type("1234");
    // The leading 0 goes as soon as other digits follow it.
    EXPECT_EQ(e->Text(), "1,234");
    EXPECT_EQ(double(e->Value()), 1234.0);
    EXPECT_EQ(e->SelStart(), 5);
    // Typed in the middle, the caret keeps its distance from the end of the integer.
    e->SetSelStart(1); // 1|,234
    Type("9");
    EXPECT_EQ(e->Text(), "19,234");
    // Before the key the caret was 4 characters from the end of "1,234"; in "19,234" that distance
    // gives position 2.
    EXPECT_EQ(e->SelStart(), 2);
    Type("x");
    EXPECT_EQ(e->Text(), "19,234");
}

TEST_F(CurrencyEdit, DecimalsPointKeyAndRounding)
{
    Type(".");
    EXPECT_EQ(e->Text(), "0"); // no decimal places: the point is refused
    e->NumberFormat()->SetDecPrec(2);
    e->SetValue(1.5);
    EXPECT_EQ(e->Text(), "1.5");
    e->NumberFormat()->SetFixedComma(true);
    EXPECT_EQ(e->Text(), "1.50");
    // A point typed before the point steps over it.
    e->SetSelStart(1);
    Type(".");
    EXPECT_EQ(e->Text(), "1.50");
    EXPECT_EQ(e->SelStart(), 2);
    // A third decimal rounds the value to two places and the text follows.
    e->SetText("1.23");
    e->SetSelStart(4);
    Type("7");
    // 1.237 rounds to 1.24, which has no exact binary form, hence the tolerance.
    EXPECT_NEAR(double(e->Value()), 1.24, 1e-12);
    EXPECT_EQ(e->Text(), "1.24");
    // A trailing point or zero being typed is left alone.
    e->NumberFormat()->SetFixedComma(false);
    e->SetText("3.");
    EXPECT_EQ(e->Text(), "3.");
    EXPECT_EQ(double(e->Value()), 3.0);
}

TEST_F(CurrencyEdit, MinusKeyFlipsOrStartsANegativeNumber)
{
    e->SetValue(500);
    Type("-");
    EXPECT_EQ(double(e->Value()), 500.0); // not accepted
    e->SetAcceptMinus(true);
    e->SetSelStart(1);
    Type("-");
    EXPECT_EQ(double(e->Value()), 0.0); // clamped to the default minimum
    // Makes room below zero, so that the same key can now turn 500 into -500.
    e->SetMinValue(-1000);
    e->SetValue(500);
    e->SetSelStart(1);
    Type("-");
    EXPECT_EQ(double(e->Value()), -500.0);
    EXPECT_EQ(e->Text(), "-500");
    e->SelectAll();
    // The minus replaces the selected text instead of flipping the value. A lone minus is no
    // number, so the value stays -500 until a digit follows.
    Type("-");
    EXPECT_EQ(e->Text(), "-");
    EXPECT_EQ(double(e->Value()), -500.0);
    Type("7");
    EXPECT_EQ(double(e->Value()), -7.0);
    EXPECT_EQ(e->Text(), "-7");
    // Switching minus off takes the absolute value, not the clamp.
    e->SetAcceptMinus(false);
    // The minimum is still -1000, so -7 was within the range; it becomes 7 because its sign is
    // dropped.
    EXPECT_EQ(double(e->Value()), 7.0);
}

TEST_F(CurrencyEdit, RangeClearingAndEvents)
{
    int changes = 0, values = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->OnChangeValue = [&](TObject*) { ++values; };
    e->SetMaxValue(100);
    e->SetValue(250);
    EXPECT_EQ(double(e->Value()), 100.0);
    EXPECT_EQ(e->Text(), "100");
    EXPECT_GT(values, 0);
    e->SetMinValue(150); // above the value: the value follows
    EXPECT_EQ(double(e->Value()), 150.0);
    changes = 0;
    // An empty text counts as 0 even though the minimum is 150, and it raises no OnChange.
    e->SetText("");
    EXPECT_EQ(double(e->Value()), 0.0);
    EXPECT_EQ(changes, 0);
    e->SetValue(3e9L);
    EXPECT_EQ(e->AsInteger(), 150); // max stayed 100 < min 150: the minimum wins
    e->SetMaxValue(1e12L);
    e->SetValue(3e9L);
    // The value itself holds 3,000,000,000; only the integer reading stops at the largest 32-bit
    // number.
    EXPECT_EQ(e->AsInteger(), INT32_MAX);
    e->NumberFormat()->SetCurrencySign(csWon);
    EXPECT_EQ(e->Text(), "3,000,000,000 원");
}

TEST_F(CurrencyEdit, SpellsTheAmountIntoItsStringControl)
{
    // Digits are read in groups of four, and an empty group is left out: 100010000 is one 억 and
    // one 만. A leading one is spoken, as in 일십. Decimals are read digit by digit, and a zero
    // before the point is dropped, so 0.5 starts with 점.
    struct Case { long double v; const char* words; } cases[] = {
        {0, "영"},           {10, "일십"},           {10000, "일만"},      {100000000, "일억"},
        {12345, "일만이천삼백사십오"}, {1.05L, "일점영오"}, {0.5L, "점오"},
        {1000000000000.0L, "일조"}, {100010000, "일억일만"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZQCurrencyEdit::KoreanNumber(c.v), c.words) << double(c.v);
    // Negative and very large amounts only have to return without throwing; their words are not
    // checked.
    EXPECT_NO_THROW(TZQCurrencyEdit::KoreanNumber(-5));
    EXPECT_NO_THROW(TZQCurrencyEdit::KoreanNumber(1e20L));

    auto* words = Place(new TZQLabel(form.get()), 10, 40, 150, 21);
    e->SetStringControl(e); // itself: ignored
    EXPECT_EQ(e->StringControl(), nullptr);
    e->NumberFormat()->SetCurrencySign(csWon);
    e->SetValue(1230000);
    // Linking the label fills it at once from the current value: 1230000 is 123 times 만, followed
    // by the currency sign.
    e->SetStringControl(words);
    EXPECT_EQ(words->Caption(), "일백이십삼만 원");
    e->SetValue(5);
    EXPECT_EQ(words->Caption(), "오 원");
    // The edit does not own the label, so it has to forget it when the label is deleted; the next
    // SetValue would otherwise write to freed memory.
    delete words;
    EXPECT_EQ(e->StringControl(), nullptr);
    e->SetValue(6); // no dangling control is written to
}
