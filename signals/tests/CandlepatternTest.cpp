/*
 * Checks the candle classifier by building ten-candle windows and comparing the returned pattern
 * codes with a table. A row gives the newest candles and a market direction; Window fills in the
 * older candles, loads them into a TCandleDefine, and Classify calls the method for one, two or
 * three candles. Index 0 is the newest candle throughout, so rows read backwards in time. The
 * later tests cover the order in which CandleDLL tries the classifiers, the numeric thresholds,
 * windows shorter or longer than the storage, and the texts kept for each code.
 */
#include "signals/Candlepattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Braced rows fill this by position as open, high, low, close, so the order of the fields must not
// change.
struct TBar {
    double o, h, l, c;
};

// Direction of the older candles that Window adds. It does not alter the candles a row lists
// itself, which is how one shape can be tested in opposite markets.
enum TTrend { tDown, tUp, tFlat };

// A ten-bar window: the given newest candles, then older candles that make a falling
// (older bars higher), rising or sideways market of ten-point bodies.
TCandleDefine Window(const std::vector<TBar>& newest, TTrend trend)
{
    // k counts back in time. A row of three candles takes slots 0 to 2 and leaves 3 to 9 to the
    // generated market.
    double o[10], h[10], l[10], c[10];
    for (int k = 0; k < 10; ++k) {
        TBar b;
        if (k < static_cast<int>(newest.size())) {
            b = newest[static_cast<size_t>(k)];
        } else {
            // Each step back moves the level by ten points. In a falling market slot 3 sits at 110
            // and slot 9 at 170; in a rising one they sit at 90 and 30.
            double level = trend == tDown ? 100 + 10 * (k - 2) : trend == tUp ? 100 - 10 * (k - 2) : 100;
            // Falling markets get black candles and rising ones white. Sideways windows alternate,
            // white at odd k, so neither colour prevails. The body is always level - 5 to level +
            // 5 with one-point shadows, which gives the rows a steady size to be judged long or
            // short against.
            bool white = trend == tUp || (trend == tFlat && k % 2);
            b = white ? TBar{level - 5, level + 6, level - 6, level + 5}
                      : TBar{level + 5, level + 6, level - 6, level - 5};
        }
        o[k] = b.o, h[k] = b.h, l[k] = b.l, c[k] = b.c;
    }
    TCandleDefine d;
    // The arrays are gone once this function returns, so the returned object must not depend on
    // them.
    d.SetGrobalData(o, h, l, c, 10);
    return d;
}

// Falling and rising lead-ins for the candle before the newest.
const TBar kD1{95, 96, 84, 85}, kD2{105, 106, 94, 95};
// These continue the generated market without a step: kU1 and kU2 are what Window would build for
// slots 1 and 2 of a rising market (levels 110 and 100), and kD1 and kD2 match levels 90 and 100
// of a falling one. They must stay above kCases, which copies them while it is being initialised.
const TBar kU1{105, 116, 104, 115}, kU2{95, 106, 94, 105};

enum TClassifier { kOne, kTwo, kThree };

// One row of the table: the candles, newest first, the market put behind them and the code
// expected. Rows share no window, so their order does not matter and a new one can go anywhere.
struct TCase {
    const char* what;
    TClassifier classifier;
    std::vector<TBar> bars;
    TTrend trend;
    // 0 means no pattern. A code above 1000 is the incomplete variant of the code 1000 lower: a
    // bullish engulfing is 27 in a falling market and 1027 without one.
    int code;
};

// The answer is taken from the return value; the reference argument is only there to satisfy the
// signature. That both carry the same code is checked in the CandleDLL test.
int Classify(TCandleDefine& d, TClassifier c)
{
    int code = -1;
    switch (c) {
    case kOne: return d.OneDLL(code);
    case kTwo: return d.TWoDLL(code);
    case kThree: return d.THreeDLL(code);
    }
    // Reached only for a value outside the enumeration, as each case returns. The -1 matches no
    // expected code, so such a row would fail.
    return code;
}

// Many rows differ from a neighbour in one respect, to pin a boundary. The engulfing body 83 to 97
// covers the 85 to 95 of kD1 and gives 27, while a body of exactly 85 to 95 gives 0. A long white
// candle that opens at its low is 12 in a sideways window and 23, a belt hold, in a falling one.
// When changing a price, keep high and low around open and close, and check the mean body and the
// gaps to the next candle, since a small shift can select another code.
const std::vector<TCase> kCases = {
    // One candle.
    {"four-price doji", kOne, {{80, 80, 80, 80}, kD1, kD2}, tDown, 9},
    {"gravestone doji", kOne, {{80, 90, 80, 80}, kD1, kD2}, tDown, 6},
    {"gravestone with a short shadow", kOne, {{80, 83, 80, 80}, kD1, kD2}, tDown, 1006},
    {"dragonfly doji", kOne, {{80, 80, 70, 80}, kD1, kD2}, tDown, 7},
    {"dragonfly with a short shadow", kOne, {{80, 80, 78, 80}, kD1, kD2}, tDown, 1007},
    {"rickshaw man", kOne, {{80, 90, 70, 80}, kD1, kD2}, tDown, 8},
    {"doji with short shadows", kOne, {{80, 82, 78, 80}, kD1, kD2}, tDown, 5},
    {"white marubozu", kOne, {{70, 90, 70, 90}, kD1, kD2}, tDown, 10},
    {"black marubozu", kOne, {{90, 90, 70, 70}, kD1, kD2}, tDown, 11},
    {"white opening marubozu", kOne, {{90, 112, 90, 110}, kD1, kD2}, tFlat, 12},
    {"bullish belt hold", kOne, {{60, 82, 60, 80}, kD1, kD2}, tDown, 23},
    {"black opening marubozu", kOne, {{90, 90, 68, 70}, kD1, kD2}, tFlat, 13},
    {"bearish belt hold", kOne, {{120, 120, 98, 100}, kU1, kU2}, tUp, 22},
    {"white closing marubozu", kOne, {{72, 90, 70, 90}, kD1, kD2}, tFlat, 14},
    {"black closing marubozu", kOne, {{88, 90, 70, 70}, kD1, kD2}, tFlat, 15},
    {"long white body", kOne, {{70, 92, 68, 90}, kD1, kD2}, tFlat, 1},
    {"long black body", kOne, {{90, 92, 68, 70}, kD1, kD2}, tFlat, 2},
    {"medium white body", kOne, {{80, 89, 79, 88}, kD1, kD2}, tFlat, 3},
    {"medium black body", kOne, {{88, 89, 79, 80}, kD1, kD2}, tFlat, 4},
    {"high wave", kOne, {{80, 95, 65, 82}, kD1, kD2}, tFlat, 16},
    {"small body with shadows", kOne, {{80, 82, 78, 81}, kD1, kD2}, tFlat, 17},
    {"hammer: shadow below, upper shadow too long", kOne, {{80, 81, 70, 79}, kD1, kD2}, tDown, 17},
    {"hammer", kOne, {{80, 80, 70, 79}, kD1, kD2}, tDown, 20},
    {"hanging man", kOne, {{120, 120, 110, 119}, kU1, kU2}, tUp, 21},
    {"shooting star", kOne, {{120, 130, 120, 121}, kU1, kU2}, tUp, 18},
    {"inverted hammer", kOne, {{80, 90, 80, 81}, kD1, kD2}, tDown, 19},
    // Two candles.
    {"bullish engulfing", kTwo, {{83, 98, 82, 97}, kD1, kD2}, tDown, 27},
    {"engulfing without the falling market", kTwo, {{83, 98, 82, 97}, kD1, {80, 81, 74, 75}}, tUp, 1027},
    {"equal body edge does not engulf", kTwo, {{85, 98, 82, 95}, kD1, kD2}, tDown, 0},
    {"bearish engulfing", kTwo, {{117, 118, 102, 103}, kU1, kU2}, tUp, 26},
    {"harami in a falling market", kTwo, {{88, 93, 87, 92}, kD1, kD2}, tDown, 29},
    {"harami in a rising market", kTwo, {{112, 113, 107, 108}, kU1, kU2}, tUp, 28},
    {"harami cross, falling", kTwo, {{90, 92, 88, 90}, kD1, kD2}, tDown, 31},
    {"harami cross, rising", kTwo, {{110, 112, 108, 110}, kU1, kU2}, tUp, 30},
    {"bearish doji star", kTwo, {{118, 120, 116, 118}, kU1, kU2}, tUp, 24},
    {"bullish doji star", kTwo, {{82, 84, 80, 82}, kD1, kD2}, tDown, 25},
    {"bullish counterattack", kTwo, {{70, 86, 69, 85}, kD1, kD2}, tDown, 33},
    {"bearish counterattack", kTwo, {{130, 131, 114, 115}, kU1, kU2}, tUp, 32},
    {"piercing line", kTwo, {{80, 93, 79, 92}, kD1, kD2}, tDown, 35},
    {"dark cloud cover", kTwo, {{120, 121, 107, 108}, kU1, kU2}, tUp, 34},
    {"tweezer bottom", kTwo, {{86, 90, 84, 89}, kD1, kD2}, tDown, 59},
    {"tweezer top", kTwo, {{114, 116, 110, 111}, kU1, kU2}, tUp, 58},
    // Three candles.
    {"morning star", kThree, {{88.5, 106, 86.5, 105}, {88, 89, 84, 86}, {110, 111, 94, 95}}, tDown, 37},
    {"morning star shape in a rising market", kThree, {{88.5, 106, 86.5, 105}, {88, 89, 84, 86}, {110, 111, 94, 95}}, tUp, 1037},
    {"morning doji star", kThree, {{88.5, 106, 86, 105}, {87, 89, 84, 86.9}, {110, 111, 94, 95}}, tDown, 39},
    {"abandoned baby, falling", kThree, {{90, 106, 89.5, 105}, {87, 89, 84, 86.9}, {110, 111, 94, 95}}, tDown, 41},
    {"evening star", kThree, {{111.5, 112.5, 94, 95}, {114, 116, 111, 112}, {90, 106, 89, 105}}, tUp, 36},
    {"evening doji star", kThree, {{111.5, 112.5, 94, 95}, {113.1, 116, 111, 113}, {90, 106, 89, 105}}, tUp, 38},
    {"abandoned baby, rising", kThree, {{105, 106, 94, 95}, {113.1, 116, 111, 113}, {90, 106, 89, 105}}, tUp, 40},
    {"three inside up", kThree, {{103, 113, 102, 112}, {96, 103, 95.5, 102}, {110, 111, 94, 95}}, tDown, 43},
    {"three outside up", kThree, {{104, 111, 103, 110}, {95, 104, 94, 103}, {100, 101, 96, 97}}, tDown, 45},
    {"three inside down", kThree, {{96, 97, 85, 86}, {104, 104.5, 96, 97}, {90, 106, 89, 105}}, tUp, 42},
    {"three outside down", kThree, {{96, 97, 89, 90}, {105, 106, 96, 97}, {100, 104, 99, 103}}, tUp, 44},
    {"upside gap two crows, rising", kThree, {{114, 115, 106, 107}, {112, 113, 108, 109}, {90, 106, 89, 105}}, tUp, 56},
    {"upside gap two crows, falling", kThree, {{99, 104, 98.5, 103}, {98, 99, 95.5, 96}, {100, 101, 94, 95}}, tDown, 57},
    {"three black crows", kThree, {{102, 103, 89, 90}, {112, 113, 99, 100}, {120, 121, 109, 110}}, tUp, 46},
    {"identical three crows", kThree, {{100, 101, 89, 90}, {110, 111, 99, 100}, {120, 121, 109, 110}}, tUp, 48},
    {"three white soldiers", kThree, {{100, 111, 99, 110}, {90, 101, 89, 100}, {80, 91, 79, 90}}, tDown, 47},
    {"advance block", kThree, {{100, 109, 99, 108}, {90, 103, 89, 102}, {80, 96, 79, 95}}, tUp, 49},
    {"stalled pattern", kThree, {{106, 109, 105.5, 108}, {90, 106, 89, 105}, {80, 96, 79, 95}}, tUp, 50},
    {"tri-star", kThree, {{100, 102, 98, 100}, {100, 102, 98, 100}, {100, 102, 98, 100}}, tFlat, 51},
    {"downward gap tasuki", kThree, {{101, 108, 100.5, 107}, {105, 106, 99, 100}, {120, 121, 109, 110}}, tDown, 52},
    {"downside gap three methods", kThree, {{101, 112, 100.5, 111}, {105, 106, 99, 100}, {120, 121, 109, 110}}, tDown, 54},
    {"upward gap tasuki", kThree, {{99, 99.5, 92, 93}, {95, 101, 94, 100}, {80, 91, 79, 90}}, tUp, 53},
    {"upside gap three methods", kThree, {{99, 99.5, 88, 89}, {95, 101, 94, 100}, {80, 91, 79, 90}}, tUp, 55},
    // The shape without the trend it needs: the incomplete variant.
    {"bearish engulfing after a fall", kTwo, {{117, 118, 102, 103}, kU1, kU2}, tDown, 1026},
    {"harami after a rise, older bars falling", kTwo, {{112, 113, 107, 108}, kU1, kU2}, tDown, 1028},
    {"harami after a fall, older bars rising", kTwo, {{88, 93, 87, 92}, kD1, kD2}, tUp, 1029},
    {"harami cross, rising shape", kTwo, {{110, 112, 108, 110}, kU1, kU2}, tDown, 1030},
    {"harami cross, falling shape", kTwo, {{90, 92, 88, 90}, kD1, kD2}, tUp, 1031},
    {"piercing line in a rising market", kTwo, {{80, 93, 79, 92}, kD1, kD2}, tUp, 1035},
    {"dark cloud cover in a falling market", kTwo, {{120, 121, 107, 108}, kU1, kU2}, tDown, 1034},
    {"tweezer top in a falling market", kTwo, {{114, 116, 110, 111}, kU1, kU2}, tDown, 1058},
    {"evening star shape", kThree, {{111.5, 112.5, 94, 95}, {114, 116, 111, 112}, {90, 106, 89, 105}}, tDown, 1036},
    {"evening doji star shape", kThree, {{111.5, 112.5, 94, 95}, {113.1, 116, 111, 113}, {90, 106, 89, 105}}, tDown, 1038},
    {"abandoned baby shape, rising", kThree, {{105, 106, 94, 95}, {113.1, 116, 111, 113}, {90, 106, 89, 105}}, tDown, 1040},
    {"morning doji star shape", kThree, {{88.5, 106, 86, 105}, {87, 89, 84, 86.9}, {110, 111, 94, 95}}, tUp, 1039},
    {"abandoned baby shape, falling", kThree, {{90, 106, 89.5, 105}, {87, 89, 84, 86.9}, {110, 111, 94, 95}}, tUp, 1041},
    {"three inside up shape", kThree, {{103, 113, 102, 112}, {96, 103, 95.5, 102}, {110, 111, 94, 95}}, tUp, 1043},
    {"three outside up shape", kThree, {{104, 111, 103, 110}, {95, 104, 94, 103}, {100, 101, 96, 97}}, tUp, 1045},
    {"three inside down shape", kThree, {{96, 97, 85, 86}, {104, 104.5, 96, 97}, {90, 106, 89, 105}}, tDown, 1042},
    {"three outside down shape", kThree, {{96, 97, 89, 90}, {105, 106, 96, 97}, {100, 104, 99, 103}}, tDown, 1044},
    {"two crows shape, rising", kThree, {{114, 115, 106, 107}, {112, 113, 108, 109}, {90, 106, 89, 105}}, tDown, 1056},
    {"two crows shape, falling", kThree, {{99, 104, 98.5, 103}, {98, 99, 95.5, 96}, {100, 101, 94, 95}}, tUp, 1057},
    {"downward gap tasuki shape", kThree, {{101, 108, 100.5, 107}, {105, 106, 99, 100}, {120, 121, 109, 110}}, tUp, 1052},
    {"downside gap three methods shape", kThree, {{101, 112, 100.5, 111}, {105, 106, 99, 100}, {120, 121, 109, 110}}, tUp, 1054},
    {"upward gap tasuki shape", kThree, {{99, 99.5, 92, 93}, {95, 101, 94, 100}, {80, 91, 79, 90}}, tDown, 1053},
    {"upside gap three methods shape", kThree, {{99, 99.5, 88, 89}, {95, 101, 94, 100}, {80, 91, 79, 90}}, tDown, 1055},
    {"shooting star shape, no trend", kOne, {{100, 110, 100, 101}, {99, 101, 98, 100}, {101, 102, 99, 100}}, tFlat, 1018},
    {"inverted hammer shape, no trend", kOne, {{101, 110, 100, 100}, {99, 101, 98, 100}, {101, 102, 99, 100}}, tFlat, 1019},
    {"paper umbrella", kOne, {{100, 101, 90, 101}, {99, 101, 98, 100}, {101, 102, 99, 100}}, tFlat, 1020},
};

// The near misses matter as much as the patterns. With the same star below it, a newest candle
// whose low of 89.5 clears the star's high of 89 is the abandoned baby, 41; with a low of 86 the
// two ranges overlap and it is the morning doji star, 39.
TEST(CandleDefine, ClassifiesEachPatternAndItsNearMisses)
{
    for (const TCase& c : kCases) {
        // A new object per row keeps values from an earlier window out of the result. EXPECT_EQ
        // lets the loop go on after a mismatch, and the row's text tells which one failed.
        TCandleDefine d = Window(c.bars, c.trend);
        EXPECT_EQ(Classify(d, c.classifier), c.code) << c.what;
    }
}

// The longer patterns must be tried first, because the newest candle of a three-candle pattern can
// also be classified alone and would otherwise hide the larger shape.
TEST(CandleDefine, CandleDllTriesThreeThenTwoThenOneCandle)
{
    int code = -1;
    // The three black crows of the table; the answer must come from the three-candle step.
    TCandleDefine three = Window({{102, 103, 89, 90}, {112, 113, 99, 100}, {120, 121, 109, 110}}, tUp);
    EXPECT_EQ(three.CandleDLL(code), 46);
    // No three-candle pattern fits here, so the search has to move on to the pair. Return value
    // and reference argument must then agree.
    TCandleDefine two = Window({{83, 98, 82, 97}, kD1, kD2}, tDown);
    EXPECT_EQ(two.CandleDLL(code), 27);
    EXPECT_EQ(code, 27);
    // Neither three nor two candles match, which leaves the gravestone doji of the newest candle.
    TCandleDefine one = Window({{80, 90, 80, 80}, kD1, kD2}, tDown);
    EXPECT_EQ(one.CandleDLL(code), 6);
}

TEST(CandleDefine, ValueSameAndBodyThresholds)
{
    // The limit is inclusive: 99 against 100 is a ratio of exactly 0.99 and counts as the same, 98
    // does not.
    EXPECT_TRUE(TCandleDefine::ValueSame(100, 99, 0.99));
    EXPECT_FALSE(TCandleDefine::ValueSame(100, 98, 0.99));
    EXPECT_TRUE(TCandleDefine::ValueSame(0, 0, 0.99));  // no division by zero
    // A half rounds up, and Trunc cuts toward zero, where a floor would turn -2.7 into -3.
    EXPECT_EQ(TCandleDefine::Round(2.5), 3);
    EXPECT_EQ(TCandleDefine::Trunc(-2.7), -2);

    // Six flat candles: no mean body, so 7 % and 4 % of the open decide.
    TCandleDefine d;
    double o[10] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    double h[10] = {1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100, 1100};
    double l[10] = {900, 900, 900, 900, 900, 900, 900, 900, 900, 900};
    double c[10] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    d.SetGrobalData(o, h, l, c, 10);
    EXPECT_EQ(d.avgBody, 0);
    // Only the close is changed, in place, so avgBody stays 0 and the percentages of the open
    // still apply. A body of 70 on an open of 1000 is exactly 7 % and already counts as the
    // largest size, 3.
    d.close[0] = 1070;
    EXPECT_EQ(d.HowBodySize(0), 3);
    // 40 is exactly 4 %, and this limit still belongs to the small size, 1.
    d.close[0] = 1040;
    EXPECT_EQ(d.HowBodySize(0), 1);
    // 50 lies strictly between the limits of 40 and 70, which gives the middle size, 2.
    d.close[0] = 1050;
    EXPECT_EQ(d.HowBodySize(0), 2);
    // Open equal to close is no small body but a result of its own, -1.
    d.close[0] = 1000;
    EXPECT_EQ(d.HowBodySize(0), -1);
}

TEST(CandleDefine, ShortWindowReadsZerosNotBeyondTheArrays)
{
    // These arrays hold two candles, so index 5 of the window can only be 0 if the unfilled slots
    // are zeroed and not read from the input.
    double o[2] = {100, 90}, h[2] = {110, 100}, l[2] = {95, 85}, c[2] = {108, 95};
    TCandleDefine d;
    d.SetGrobalData(o, h, l, c, 2);
    EXPECT_EQ(d.open[5], 0.0);
    int code = 0;
    d.CandleDLL(code);  // classifies against means that include the zeros
    EXPECT_NE(code, -1);
    // The array has 20 elements but the call below claims 50, so a copy that trusted the count
    // would run past its end. The 7 sits in the last slot of the window, index 10, and shows that
    // all eleven are filled.
    double big[20] = {};
    big[10] = 7;
    d.SetGrobalData(big, big, big, big, 50);  // a count above the window stops at 11
    EXPECT_EQ(d.open[10], 7);
}

// Names start with a space, which is part of the expected text. A code without a pattern, such as
// 60, gives an empty name, and so does 1046: the three black crows, 46, have no named incomplete
// variant.
TEST(CandleDefine, NamesAndExplanationsByCode)
{
    EXPECT_EQ(TCandleDefine::ReturnPatternName(0), " 노 패턴");
    EXPECT_EQ(TCandleDefine::ReturnPatternName(27), " 불리쉬 인걸핑");
    EXPECT_EQ(TCandleDefine::ReturnPatternName(1059), " 불완전한 트위저 바텀");
    EXPECT_EQ(TCandleDefine::ReturnPatternName(60), "");
    EXPECT_EQ(TCandleDefine::ReturnPatternName(1046), "");

    // Every named code but 0 and 1038 is explained; shared paragraphs are the same text.
    for (int code = 1; code <= 1059; ++code) {
        // The equality works in both directions: a named code without an explanation fails, and so
        // does an explanation for an unnamed code, including the wide gap between the plain codes
        // and those above 1000.
        bool named = !TCandleDefine::ReturnPatternName(code).empty();
        // The result is dereferenced for every code in the range, so ExplainPattern has to return
        // an empty string, not null, where it has no text.
        bool explained = *TCandleDefine::ExplainPattern(code) != '\0';
        EXPECT_EQ(explained, named && code != 1038) << code;
    }
    EXPECT_STREQ(TCandleDefine::ExplainPattern(0), "");
    // EXPECT_EQ on character pointers compares addresses, not text, so codes that share a
    // paragraph must return the same stored string. A second copy with equal wording could fail
    // here.
    EXPECT_EQ(TCandleDefine::ExplainPattern(1), TCandleDefine::ExplainPattern(2));
    EXPECT_EQ(TCandleDefine::ExplainPattern(6), TCandleDefine::ExplainPattern(1006));
    EXPECT_EQ(TCandleDefine::ExplainPattern(58), TCandleDefine::ExplainPattern(1058));
    EXPECT_EQ(TCandleDefine::ExplainPattern(1024), TCandleDefine::ExplainPattern(1025));
    // Here too addresses are compared: the rising and falling forms of a pattern have separate
    // paragraphs.
    EXPECT_NE(TCandleDefine::ExplainPattern(1034), TCandleDefine::ExplainPattern(1035));
    EXPECT_NE(TCandleDefine::ExplainPattern(26), TCandleDefine::ExplainPattern(27));
    // The 10 counts bytes. In UTF-8 that covers three syllables and the space between them, so
    // only the start of the paragraph is fixed and the rest may be reworded.
    EXPECT_EQ(std::strncmp(TCandleDefine::ExplainPattern(9), "포 프라이스 도지는", 10), 0);
}

}  // namespace
