#include "signals/Signal_manager.h"

#include <gtest/gtest.h>

#include "signals/Signal_manager/tests/SignalFixture.h"

namespace {

// close op level, as a parameter record.
_SearchStructer CloseTerm(int op, double level, int lookback = 0, int barsAgo = 0)
{
    _SearchStructer s{};
    s.JipyoCode = 0;
    s.CalcCode = 1;
    s.CalcParam[0] = op;
    s.CalcParam[1] = level;
    s.Lookback = lookback;
    s.BarsAgo = barsAgo;
    return s;
}

class EvaluationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Oldest first: the newest three bars close above 10, the newest above 20.
        fixture::Days(days_, {1, 2, 3, 4, 5, 6, 7, 15, 16, 25});
    }
    // Registers the letters and evaluates expression over all bars (mode 1).
    std::vector<bool> Run(const char* expression, std::vector<_SearchStructer> letters, int n = 10)
    {
        m_.RegistExpression(expression);
        for (size_t i = 0; i < letters.size(); ++i) {
            m_.RegistSignal(letters[i], &values_, static_cast<int>(i));
            m_.RegistData(&days_, static_cast<int>(i));
        }
        std::unique_ptr<bool[]> out(new bool[static_cast<size_t>(n)]());
        if (m_.CreateData(sfAll)) m_.CalcData(out.get(), n);
        return std::vector<bool>(out.get(), out.get() + n);
    }
    static std::vector<bool> Newest(int k, int n = 10)
    {
        std::vector<bool> v(static_cast<size_t>(n), false);
        for (int i = 0; i < k; ++i) v[static_cast<size_t>(i)] = true;
        return v;
    }

    TSignalManager m_{"/nonexistent"};
    TZQList days_, values_;
};

TEST_F(EvaluationTest, OperatorsOverLetters)
{
    _SearchStructer a = CloseTerm(0, 10), b = CloseTerm(0, 20);
    EXPECT_EQ(Run("A", {a}), Newest(3));
    EXPECT_EQ(Run("AB&", {a, b}), Newest(1));
    EXPECT_EQ(Run("AB|", {a, b}), Newest(3));
    std::vector<bool> notA = Newest(3);
    notA.flip();
    EXPECT_EQ(Run("A!", {a}), notA);
    EXPECT_EQ(Run("A B & ", {a, b}), Newest(1));  // other characters are skipped

    // Operands of different lengths: a bar only one covers is false for "and" and takes
    // that operand for "or", in either order.
    _SearchStructer older = CloseTerm(4, 3);  // the oldest two bars, closes 1 and 2
    _SearchStructer rising{};
    rising.JipyoCode = 0;
    rising.CalcCode = 8;  // one rise: needs the bar before
    rising.CalcParam[1] = 1;
    EXPECT_EQ(Run("AB&", {older, rising}), (std::vector<bool>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Run("BA&", {older, rising}), (std::vector<bool>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Run("AB|", {older, rising}), std::vector<bool>(10, true));
    EXPECT_EQ(Run("BA|", {older, rising}), std::vector<bool>(10, true));
    // The newest value of the last letter's series is handed out.
    Run("AB&", {a, b});
    ASSERT_EQ(values_.GetCount(), 1);
    EXPECT_EQ(values_.DoubleAt(0), 25);
}

TEST_F(EvaluationTest, LetterUsedTwiceKeepsItsResult)
{
    _SearchStructer a = CloseTerm(0, 10);
    EXPECT_EQ(Run("AA&", {a}), Newest(3));
    EXPECT_EQ(Run("AA|A&", {a}), Newest(3));
}

TEST_F(EvaluationTest, MalformedExpressionsAreFalse)
{
    _SearchStructer a = CloseTerm(0, 10);
    std::vector<bool> none(10, false);
    EXPECT_EQ(Run("A&", {a}), none);                // operator without two operands
    EXPECT_EQ(Run("!", {a}), none);
    EXPECT_EQ(Run("AB&", {a}), none);               // B has no term
    EXPECT_EQ(Run("O", {a}), none);
    EXPECT_EQ(Run("AA", {a}), none);                // two operands left
    EXPECT_EQ(Run("AAAAAAAAAAAAAAAA", {a}), none);  // sixteen pending operands
    EXPECT_EQ(Run("", {a}), none);
}

TEST_F(EvaluationTest, WideningAndBarsAgo)
{
    bool a[10] = {false, false, false, false, false, true, false, false, false, false};
    TSignalManager::ResultOperator2(a, 10, 2);
    std::vector<bool> widened(a, a + 10);
    EXPECT_EQ(widened, (std::vector<bool>{0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
    bool edge[4] = {false, false, false, true};
    TSignalManager::ResultOperator2(edge, 4, 2);  // the oldest two stay as they were
    EXPECT_EQ(std::vector<bool>(edge, edge + 4), (std::vector<bool>{false, true, false, true}));
    TSignalManager::ResultOperator2(edge, 4, -3);  // a negative window changes nothing
    TSignalManager::ResultOperator2(edge, 4, 9);

    // Through the manager, a negative lookback or bars-ago reads and writes nothing outside.
    EXPECT_EQ(Run("A", {CloseTerm(0, 20, -5, -7)}), Newest(1));
    EXPECT_EQ(Run("A", {CloseTerm(4, 5, 1)}), (std::vector<bool>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    // Three bars skipped: bar 0 of the result is the bar three before the newest.
    std::vector<bool> skipped = Run("A", {CloseTerm(4, 10, 0, 3)});
    EXPECT_TRUE(skipped[0]);   // close 7
    EXPECT_TRUE(skipped[6]);   // the oldest bar, close 1
    EXPECT_FALSE(skipped[7]);  // beyond the bars the shortened evaluation covers
}

TEST_F(EvaluationTest, ShortDataAndErrorTerms)
{
    _SearchStructer trend{};
    trend.JipyoCode = 0;
    trend.CalcCode = 8;  // rising for 20 bars: more than there are
    trend.CalcParam[1] = 20;
    EXPECT_EQ(Run("A", {trend}), std::vector<bool>(10, false));

    _SearchStructer bad = CloseTerm(0, 0);
    bad.JipyoCode = -4;
    EXPECT_EQ(Run("A", {bad}), std::vector<bool>(10, false));
    bad.JipyoCode = 0;
    bad.CalcCode = 47;
    EXPECT_EQ(Run("A", {bad}), std::vector<bool>(10, false));
    EXPECT_EQ(m_.RegistSignal(bad, nullptr, 15), 0);  // no such letter
}

TEST_F(EvaluationTest, DirectModeAndReportedTwice)
{
    // Direct mode over the whole list, n = Lookback + 1 bars.
    m_.RegistExpression("A");
    m_.RegistSignal(CloseTerm(0, 10, 1), &values_, 0);
    m_.RegistData(&days_, 0);
    ASSERT_TRUE(m_.CreateData(sfDirect));
    EXPECT_EQ(m_.Lengths()[0], 2);
    bool out[2] = {};
    m_.CalcData(out, 2);
    EXPECT_TRUE(out[0] && out[1]);

    // A term that reports one list twice: the manager keeps and frees it once.
    _SearchStructer twice{};
    twice.JipyoCode = 49;  // a signal-line term whose selector names the signal line
    twice.JipyoParam[0] = 3;
    twice.JipyoParam[1] = 2;
    twice.JipyoParam[2] = 1;
    Run("A", {twice});
}

}  // namespace
