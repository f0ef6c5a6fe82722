#include "signals/Newsignaltype/Conditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using TValues = std::vector<double>;
using TBools = std::vector<bool>;

struct TBar {
    double o, h, l, c, v = 0;
    int date = 20240102, code = 0;
};

// A series list of value series, each given oldest first; owns its series.
class TSeriesList {
public:
    explicit TSeriesList(std::initializer_list<TValues> series)
    {
        for (const TValues& s : series) {
            auto* l = Own();
            for (double v : s) l->Add(v);
        }
    }
    TSeriesList& Records(const std::vector<TBar>& bars)
    {
        auto* l = Own();
        for (const TBar& b : bars) {
            DAYDATA d;
            d.open = b.o, d.high = b.h, d.low = b.l, d.close = b.c, d.volume = b.v;
            d.date = b.date, d.code = b.code;
            l->Add(d);
        }
        return *this;
    }
    TZQList* List() { return &list_; }
    int Length(int k) const { return owned_[static_cast<size_t>(k)]->GetCount(); }

private:
    TZQList* Own()
    {
        owned_.push_back(std::make_unique<TZQList>());
        list_.Add(owned_.back().get());
        return owned_.back().get();
    }
    TZQList list_;
    std::vector<std::unique_ptr<TZQList>> owned_;
};

// Runs the condition of a code over count bars; out[0] is the newest bar.
TBools Eval(TCalcExpression& term, int code, std::map<int, double> cp, TSeriesList& series,
            int count, int jipyoCode = 0, std::map<int, double> jp = {})
{
    term.Search = _SearchStructer{};
    term.Search.CalcCode = code;
    term.Search.JipyoCode = jipyoCode;
    for (auto [k, v] : cp) term.Search.CalcParam[k] = v;
    for (auto [k, v] : jp) term.Search.JipyoParam[k] = v;
    term.SeriesCount = -1;
    term.CalcTerm();
    std::unique_ptr<bool[]> out(new bool[static_cast<size_t>(count)]);
    for (int i = 0; i < count; ++i) out[i] = true;  // every bar must be written
    term.CalcData(series.List(), count, out.get(), true);
    return TBools(out.get(), out.get() + count);
}

template <class T, class S>
TBools Eval(int code, std::map<int, double> cp, S&& series, int count, int jipyoCode = 0,
            std::map<int, double> jp = {})
{
    T term;
    return Eval(term, code, cp, series, count, jipyoCode, jp);
}

TEST(Conditions, CompareVariants)
{
    // 10 < x < 20 over 5, 10, 15, 20, 25 (oldest first).
    EXPECT_EQ(Eval<TCalc_Compare>(2, {{0, 4}, {1, 10}, {2, 4}, {3, 20}}, TSeriesList{{5, 10, 15, 20, 25}}, 5),
              (TBools{0, 0, 1, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Compare>(1, {{0, 1}, {1, 15}}, TSeriesList{{5, 10, 15, 20, 25}}, 5),
              (TBools{1, 1, 1, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Compare>(0, {{0, 0}}, TSeriesList{{1, 5, 3}, {2, 2, 2}}, 3), (TBools{1, 1, 0}));
    EXPECT_EQ(Eval<TCalc_Compare>(0, {{0, 0}}, TSeriesList{{1, 5, 3}}, 3), (TBools{0, 0, 0}));  // one series
    EXPECT_EQ(Eval<TCalc_Compare>(3, {{0, 0}, {1, 0}}, TSeriesList{{3, 3}, {2, 2}, {1, 3}}, 2),
              (TBools{0, 1}));
    // Code 36: the value n bars earlier against now.
    EXPECT_EQ(Eval<TCalc_Compare>(36, {{0, 4}, {1, 2}}, TSeriesList{{1, 5, 3, 4}}, 4), (TBools{0, 1, 0, 0}));
    // The cloud-line variant takes the operator from cp[1].
    EXPECT_EQ(Eval<TCalc_Compare>(0, {{0, 0}, {1, 4}, {2, 1}}, TSeriesList{{1, 3}, {2, 2}}, 2, 30),
              (TBools{0, 1}));
    // More bars asked for than the series holds: the missing bars are false.
    EXPECT_EQ(Eval<TCalc_Compare>(1, {{0, 0}, {1, 0}}, TSeriesList{{1}}, 3), (TBools{1, 0, 0}));
}

TEST(Conditions, CrossingsTurnsAndTrends)
{
    EXPECT_EQ(Eval<TCalc_Cross>(6, {{0, 0}}, TSeriesList{{1, 3}, {2, 2}}, 2), (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_Cross>(6, {{0, 0}}, TSeriesList{{2, 3}, {2, 2}}, 1), (TBools{1}));  // touching counts
    EXPECT_EQ(Eval<TCalc_Cross>(6, {{0, 1}}, TSeriesList{{3, 1}, {2, 2}}, 1), (TBools{1}));
    // Series 1 passes series 0; touching does not count for a passage.
    EXPECT_EQ(Eval<TCalc_Through>(4, {{0, 0}}, TSeriesList{{2, 2}, {1, 3}}, 1), (TBools{1}));
    EXPECT_EQ(Eval<TCalc_Through>(4, {{0, 0}}, TSeriesList{{2, 2}, {2, 3}}, 1), (TBools{0}));
    EXPECT_EQ(Eval<TCalc_Through>(5, {{0, 1}, {1, 10}}, TSeriesList{{12, 8}}, 2), (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_Invert>(7, {{0, 0}}, TSeriesList{{3, 1, 2}}, 3), (TBools{1, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Invert>(7, {{0, 1}}, TSeriesList{{1, 3, 2}}, 1), (TBools{1}));
    EXPECT_EQ(Eval<TCalc_Trend>(8, {{0, 0}, {1, 3}}, TSeriesList{{1, 2, 3, 4}}, 4), (TBools{1, 0, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Trend>(8, {{0, 1}, {1, 2}}, TSeriesList{{4, 3, 3, 2}}, 2), (TBools{0, 0}));
    EXPECT_EQ(Eval<TCalc_MaxMin>(9, {{0, 0}, {1, 2}}, TSeriesList{{5, 3, 4, 6}}, 2), (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_MaxMin>(9, {{0, 1}, {1, 2}}, TSeriesList{{5, 3, 4, 2}}, 2), (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_ParabolicTrend>(40, {{0, 0}, {1, 2}}, TSeriesList{{1, 1, 1}, {0, 2, 2}}, 3),
              (TBools{1, 0, 0}));
    EXPECT_EQ(Eval<TCalc_ParabolicInvert>(41, {{0, 0}}, TSeriesList{{2, 2}, {1, 3}}, 2), (TBools{1, 0}));
}

TEST(Conditions, LevelsRanksAndSteps)
{
    EXPECT_EQ(Eval<TCalc_Variation>(34, {{0, 1}, {1, 0.5}}, TSeriesList{{1.0, 1.5, 1.99999}}, 2),
              (TBools{0, 1}));
    EXPECT_EQ(Eval<TCalc_Convergence>(23, {{0, 1}}, TSeriesList{{-2, -1, 0.5}}, 3), (TBools{1, 1, 0}));
    // Ranking: fewer than cp[2] of the last 3 bars above the bar cp[3] back.
    EXPECT_EQ(Eval<TCalc_Ranking>(21, {{0, 3}, {1, 0}, {2, 2}, {3, 3}}, TSeriesList{{5, 6, 7, 8}}, 1),
              (TBools{0}));
    EXPECT_EQ(Eval<TCalc_Ranking>(21, {{0, 3}, {1, 0}, {2, 2}, {3, 3}}, TSeriesList{{5, 6, 4, 3}}, 1),
              (TBools{1}));
    // Gap series: two gaps up in a row, and the size test of mode 1.
    EXPECT_EQ(Eval<TCalc_Gap>(10, {{0, 2}, {3, 0}, {6, 1}}, TSeriesList{{0, 1, 2}}, 3), (TBools{1, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Gap>(10, {{0, 1}, {2, 0}, {4, 1.5}, {5, 0}}, TSeriesList{{2, 1}}, 2),
              (TBools{0, 1}));
    EXPECT_EQ(Eval<TCalc_Gap>(10, {{0, 11}}, TSeriesList{{2, 1}}, 2), (TBools{0, 0}));  // no such selector
}

TEST(Conditions, CandleRecordConditions)
{
    std::vector<TBar> bars = {{10, 12, 9, 11, 100}, {11, 13, 10, 12, 300}, {12, 12, 8, 9, 200},
                              {9, 11, 8, 10, 400}, {10, 11, 9, 10.5, 500}};
    // Two white candles in a row.
    EXPECT_EQ(Eval<TCalc_Continue>(11, {{0, 0}, {1, 2}, {2, 0}}, TSeriesList{}.Records(bars), 5),
              (TBools{1, 0, 0, 1, 0}));
    // Two rising closes in a row.
    EXPECT_EQ(Eval<TCalc_Continue>(11, {{0, 1}, {3, 0}, {4, 2}, {5, 0}}, TSeriesList{}.Records(bars), 5),
              (TBools{1, 0, 0, 0, 0}));
    // Volume above 150 exactly three times in the last four bars; four qualifying is not three.
    EXPECT_EQ(Eval<TCalc_Count>(12, {{0, 0}, {1, 4}, {2, 3}, {3, 150}, {4, 0}}, TSeriesList{}.Records(bars), 2),
              (TBools{0, 1}));
    // Code 13 with a range on the count of white candles: 1 <= c <= 2 over three bars.
    EXPECT_EQ(Eval<TCalc_Count>(13, {{0, 1}, {4, 3}, {5, 1}, {6, 3}, {7, 3}, {8, 2}, {9, 0}},
                                TSeriesList{}.Records(bars), 1),
              (TBools{1}));
    // Code 37: a white candle; then the close against the low two bars earlier.
    EXPECT_EQ(Eval<TCalc_CandleDefine>(37, {{0, 0}, {1, 0}}, TSeriesList{}.Records(bars), 3),
              (TBools{1, 1, 0}));
    EXPECT_EQ(Eval<TCalc_CandleDefine>(37, {{0, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}},
                                       TSeriesList{}.Records(bars), 3),
              (TBools{1, 0, 0}));
    // Code 38: the lower shadow as a percentage of the range, between 30 and 40.
    EXPECT_EQ(Eval<TCalc_CandleDefine>(38, {{0, 1}, {5, 30}, {6, 3}, {7, 1}, {8, 3}, {9, 40}},
                                       TSeriesList{}.Records(bars), 3),
              (TBools{0, 1, 0}));
}

TEST(Conditions, LimitPricesAndVolumeCandles)
{
    // Limit prices beside the records: the newest two bars close at their limits.
    std::vector<TBar> bars = {{100, 110, 95, 108}, {108, 120, 100, 130}, {130, 169, 125, 169}};
    TSeriesList limits{{130, 130, 169}};
    limits.Records(bars);
    TCalc_HighLowest term;
    EXPECT_EQ(Eval(term, 14, {{0, 0}, {1, 2}}, limits, 2), (TBools{1, 0}));
    TSeriesList again{{130, 169, 169}};
    again.Records(bars);
    EXPECT_EQ(Eval(term, 14, {{0, 0}, {1, 1}}, again, 3), (TBools{1, 0, 0}));
    TSeriesList touched{{110, 120, 170}};
    touched.Records(bars);
    EXPECT_EQ(Eval(term, 16, {{0, 1}}, touched, 3), (TBools{0, 0, 1}));  // high at the limit, close below
    // Codes 18 and 19: distance from the limit in percent, false when it is zero.
    TSeriesList far{{200, 130, 169}};
    far.Records(bars);
    EXPECT_EQ(Eval(term, 18, {{0, 0}, {1, 1}}, far, 3), (TBools{0, 0, 1}));

    // The largest volume of the last three bars closed white.
    std::vector<TBar> vols = {{10, 11, 9, 10, 50}, {10, 12, 9, 11, 900}, {11, 12, 9, 10, 100},
                              {10, 11, 9, 10, 200}};
    EXPECT_EQ(Eval<TCalc_MaxVolumeCandle>(22, {{0, 0}, {1, 3}, {2, 0}}, TSeriesList{}.Records(vols), 2),
              (TBools{1, 1}));
    EXPECT_EQ(Eval<TCalc_MaxVolumeCandle>(35, {{0, 0}, {1, 3}, {2, 3}, {3, 5}, {4, 3}, {5, 20}},
                                          TSeriesList{}.Records(vols), 1),
              (TBools{1}));  // 11 against 10: +10 %
}

TEST(Conditions, NewHighsCloudsAndZigzag)
{
    // The price against the highest of the previous two averages: 12 vs 10, +20 %. The
    // relation is "at least" only for the indicator code 1, "at most" otherwise.
    TCalc_NewMaxMin newHigh;
    TSeriesList s{{9, 10, 8}, {9, 10, 12}};
    EXPECT_EQ(Eval(newHigh, 20, {{0, 2}, {1, 15}}, s, 1, 1), (TBools{1}));
    EXPECT_EQ(newHigh.SeriesCount, 0);
    TSeriesList t{{9, 10, 8}, {9, 10, 11}};
    EXPECT_EQ(Eval(newHigh, 20, {{0, 2}, {1, 15}}, t, 1, 1), (TBools{0}));
    TSeriesList u{{9, 10, 8}, {9, 10, 11}};
    EXPECT_EQ(Eval(newHigh, 20, {{0, 2}, {1, 15}}, u, 1), (TBools{1}));

    // Price, cloud line 1, cloud line 2.
    EXPECT_EQ(Eval<TCalc_ilmokCroud>(24, {{0, 0}}, TSeriesList{{9, 12}, {10, 10}, {11, 11}}, 2),
              (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_ilmokCroud>(25, {{0, 0}}, TSeriesList{{9, 10.5}, {10, 10}, {11, 11}}, 2),
              (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_ilmokCroud>(26, {{0, 0}}, TSeriesList{{9, 10.5}, {10, 10}, {11, 11}}, 1),
              (TBools{1}));
    EXPECT_EQ(Eval<TCalc_ilmokCroud>(27, {{0, 0}}, TSeriesList{{10.5, 12}, {10, 10}, {11, 11}}, 1),
              (TBools{1}));
    EXPECT_EQ(Eval<TCalc_ilmokCroud>(24, {{0, 2}}, TSeriesList{{9, 12}, {10, 10}, {11, 11}}, 1),
              (TBools{0}));

    // Zigzag: values, direction states, turning-point positions, turning-point values.
    TValues line{10, 12, 14, 11, 9, 13, 16}, state{1, 1, 1, 2, 2, 1, 1}, turns{0, 2, 4}, at{10, 14, 9};
    EXPECT_EQ(Eval<TCalc_Zigzag>(28, {{0, 2}}, TSeriesList{line, state, turns, at}, 7),
              (TBools{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Eval<TCalc_Zigzag>(28, {{0, 1}}, TSeriesList{line, state, turns, at}, 7),
              (TBools{0, 0, 0, 1, 0, 0, 0}));
    // Rising above the turning point before the last one by more than 10 %, two rises in a row.
    TValues up{10, 12, 14, 11, 9, 13, 16}, upState{2, 2, 2, 1, 1, 2, 2};
    EXPECT_EQ(Eval<TCalc_Zigzag>(30, {{0, 0}, {1, 0}, {2, 2}}, TSeriesList{up, upState, turns, at}, 2, 0,
                                 {{0, 10}}),
              (TBools{1, 0}));
    EXPECT_EQ(Eval<TCalc_Zigzag>(31, {{0, 0}, {1, 0}}, TSeriesList{line, state, turns, at}, 3),
              (TBools{0, 1, 0}));
    EXPECT_EQ(Eval<TCalc_Zigzag>(29, {{0, 0}, {1, 0}}, TSeriesList{up, upState, turns, at}, 2),
              (TBools{1, 0}));  // passes 14, the turning point before the last
    EXPECT_EQ(Eval<TCalc_Zigzag>(30, {}, TSeriesList{line, state}, 2), (TBools{0, 0}));
}

TEST(Conditions, CandlePatternRequests)
{
    // Bullish engulfing after a fall (27), newest first, then older bars falling.
    std::vector<TBar> newestFirst = {{83, 98, 82, 97}, {95, 96, 84, 85}, {105, 106, 94, 95}};
    for (int k = 3; k < 10; ++k) {
        double level = 100 + 10 * (k - 2);
        newestFirst.push_back({level + 5, level + 6, level - 6, level - 5});
    }
    std::vector<TBar> oldestFirst(newestFirst.rbegin(), newestFirst.rend());
    auto ask = [&](double code) -> bool {
        return Eval<TCalc_CandlePattern>(33, {{0, code}}, TSeriesList{}.Records(oldestFirst), 1)[0];
    };
    EXPECT_TRUE(ask(27));
    EXPECT_TRUE(ask(1027));
    EXPECT_FALSE(ask(26));
    EXPECT_TRUE(ask(0));  // no three-candle pattern
    TCalc_CandlePattern p;
    EXPECT_EQ(p.CalcTerm(), 11);
}

TEST(Conditions, SeriesAreClearedAfterUse)
{
    TSeriesList s{{1, 3}, {2, 2}};
    TCalc_Cross cross;
    EXPECT_EQ(Eval(cross, 6, {{0, 0}}, s, 2), (TBools{1, 0}));
    EXPECT_EQ(s.Length(0), 0);
    EXPECT_EQ(s.Length(1), 0);
    EXPECT_EQ(Eval(cross, 6, {{0, 0}}, s, 2), (TBools{0, 0}));  // a second use sees nothing

    TSeriesList e{{1, 2, 3}};
    TCalc_Error error;
    EXPECT_EQ(Eval(error, 32, {}, e, 3), (TBools{0, 0, 0}));
    EXPECT_EQ(e.Length(0), 0);
    EXPECT_EQ(error.Search.CalcCode, 32);  // codes stay for the variant tests

    // Huge parameters neither overflow nor scan forever.
    EXPECT_EQ(Eval<TCalc_Trend>(8, {{1, 3e9}}, TSeriesList{{1, 2}}, 2), (TBools{0, 0}));
    EXPECT_EQ(Eval<TCalc_Compare>(36, {{1, -5}}, TSeriesList{{1, 2}}, 2), (TBools{0, 0}));
}

// Direction and variant selectors are whole numbers: 0.6 selects as 0 does, -0.6 too.
TEST(Conditions, SelectorsAreTruncated)
{
    const TValues zigzag{1, 3, 1, 3, 1, 3, 1, 3}, level(8, 2.0);
    auto pair = [&] { return TSeriesList{zigzag, level}; };
    struct TCase {
        const char* name;
        std::function<TBools(std::map<int, double>)> eval;
        int selector;
        std::map<int, double> cp;
    };
    auto with = [&]<class T>(int code) {
        return [&, code](std::map<int, double> cp) { return Eval<T>(code, cp, pair(), 8); };
    };
    const TCase cases[] = {
        {"through a level", with.operator()<TCalc_Through>(5), 0, {{1, 2}}},
        {"cross", with.operator()<TCalc_Cross>(6), 0, {}},
        {"turn", with.operator()<TCalc_Invert>(7), 0, {}},
        {"trend", with.operator()<TCalc_Trend>(8), 0, {{1, 1}}},
        {"new extreme", with.operator()<TCalc_MaxMin>(9), 0, {{1, 1}}},
        {"ranking", with.operator()<TCalc_Ranking>(21), 1, {{0, 2}, {2, 1}, {3, 1}}},
        {"parabolic trend", with.operator()<TCalc_ParabolicTrend>(40), 0, {{1, 1}}},
        {"parabolic turn", with.operator()<TCalc_ParabolicInvert>(41), 0, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](double v) {
            std::map<int, double> cp = c.cp;
            cp[c.selector] = v;
            return c.eval(cp);
        };
        TBools zero = at(0);
        ASSERT_NE(zero, at(1));  // the case tells the two selections apart
        EXPECT_EQ(at(0.6), zero);
        EXPECT_EQ(at(-0.6), zero);
    }
}

}  // namespace
