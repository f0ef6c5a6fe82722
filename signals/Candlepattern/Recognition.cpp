// Candlestick recognition: window analysis and the one-, two- and three-candle classifiers.
#include "signals/Candlepattern.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Truncation to int that stays defined for NaN and out-of-range values.
int ToInt(double x)
{
    // NaN is the only value not equal to itself. It must be caught first, because both range tests
    // are false for it and it would reach the cast.
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(x);
}

} // namespace

// Half is added and the rest cut off, so 2.5 gives 3 and 2.4 gives 2. Results beyond the range of
// int are capped by ToInt.
int TCandleDefine::Round(double x) { return ToInt(x + 0.5); }
int TCandleDefine::Trunc(double x) { return ToInt(x); }

// The body has no sign; its direction is kept in colour.
double TCandleDefine::Body(int k) const { return std::fabs(close[k] - open[k]); }
double TCandleDefine::Upper(int k) const { return high[k] - std::max(open[k], close[k]); }
double TCandleDefine::Lower(int k) const { return std::min(open[k], close[k]) - low[k]; }

void TCandleDefine::SetGrobalData(const double* o, const double* h, const double* l,
                                  const double* c, double count)
{
    // The limit of 11 keeps the copy inside the arrays, and a negative or NaN count becomes 0.
    int n = std::clamp(Trunc(count), 0, 11);
    for (int k = 0; k < 11; ++k) {
        // Slots past the count are set to zero, so no candle of an earlier window remains.
        bool have = k < n;
        open[k] = have ? o[k] : 0.0;
        high[k] = have ? h[k] : 0.0;
        low[k] = have ? l[k] : 0.0;
        close[k] = have ? c[k] : 0.0;
    }
    // colour, bodyClass and avgBody are derived from the arrays, so StartAnal has to run again
    // after any change to them.
    StartAnal();
}

void TCandleDefine::StartAnal()
{
    double sum = 0;
    for (int k = 0; k < 6; ++k) sum += Body(k);
    // The mean body of the six newest candles, as a whole number. A mean below 0.5 becomes 0,
    // which sends HowBodySize to its limits based on the open.
    avgBody = Round(sum / 6);
    for (int k = 0; k < 3; ++k) {
        colour[k] = PatternColor(k);
        // HowBodySize reads avgBody, so the average must be set before this loop. Three candles
        // are enough, as no classifier asks for the colour or class of an older one.
        bodyClass[k] = HowBodySize(k);
    }
}

// A close equal to the open counts as 0, so White is true for it.
int TCandleDefine::PatternColor(int k) const { return close[k] < open[k] ? 1 : 0; }

int TCandleDefine::HowBodySize(int k) const
{
    double t, s;
    if (avgBody > 0) {
        t = static_cast<double>(avgBody);
        // An average of 20 gives t = 20 and s = 20 - 8 = 12: bodies from 20 are class 3, up to 12
        // class 1, and those between are class 2.
        s = static_cast<double>(avgBody) - Trunc(static_cast<double>(avgBody) * 0.4);
    } else {
        // Without a usable average the limits are shares of the open: an open of 1000 gives 70 and
        // 40.
        t = Trunc(open[k] * 0.07);
        s = Trunc(open[k] * 0.04);
    }
    double b = Body(k);
    // This comes before the limits because t can be 0, and an empty body would then pass as class
    // 3. The value -1 fails every test for a class of at least 1.
    if (b == 0) return -1;
    // A body just short of the limit still counts: 19.9 against 20 compares as 0.995.
    if (b >= t || ValueSame(b, t, 0.99)) return 3;
    if (b <= s) return 1;
    return 2;
}

bool TCandleDefine::ValueSame(long double a, long double b, double t)
{
    // The ratio is a / (a + |a - b|), so 100 against 101 gives 0.9901. It depends on which value
    // comes first: 101 against 100 gives 0.9902.
    long double den = a + std::fabs(a - b);
    // Two zeros are the same value; the ratio is undefined only there.
    if (den == 0) return a == b && t <= 1.0;
    // Rounding to four decimals sets how fine a threshold can be. A t of 0.99999 is met only when
    // the ratio rounds to 1.0000, that is, when the values differ by roughly 0.005 percent or
    // less.
    double r = Round(static_cast<double>(a / den * 10000)) * 0.0001;
    return r >= t;
}

// Rounded means of close, high and low over candles k .. k+5.
void TCandleDefine::TrendMeans(int k, int& cm, int& hm, int& lm) const
{
    double c = 0, h = 0, l = 0;
    // Candle k is part of its own mean. The arrays have 11 slots, so k must not be above 5.
    for (int j = k; j < k + 6; ++j) {
        c += close[j];
        h += high[j];
        l += low[j];
    }
    cm = Round(c / 6), hm = Round(h / 6), lm = Round(l / 6);
}

bool TCandleDefine::UpTrend(int k) const
{
    int cm, hm, lm;
    TrendMeans(k, cm, hm, lm);
    // The close must be above its mean, and either the high or the low must agree. DownTrend
    // mirrors this, and a close equal to the rounded mean satisfies neither.
    return close[k] > cm && (high[k] >= hm || low[k] > lm);
}

bool TCandleDefine::DownTrend(int k) const
{
    int cm, hm, lm;
    TrendMeans(k, cm, hm, lm);
    return close[k] < cm && (high[k] < hm || low[k] <= lm);
}

bool TCandleDefine::BodyBigShadow(int k) const
{
    // The body is measured against each shadow separately, not against their sum.
    return Body(k) >= Upper(k) && Body(k) >= Lower(k);
}

bool TCandleDefine::StarOk(int k) const
{
    double o = open[k], c = close[k];
    // With both prices at zero or below there is no positive hi to divide by.
    if (o <= 0 && c <= 0) return false;
    double hi = std::max(o, c), lo = std::min(o, c);
    double ratio = Round(lo / hi * 1000) * 0.001;
    // The body must be more than about 0.5 percent of the higher price, which keeps near-dojis
    // out, and both shadows must be at least as long as the body.
    return ratio < 0.995 && Upper(k) > 0 && Lower(k) > 0 && Upper(k) >= Body(k) &&
           Lower(k) >= Body(k);
}

bool TCandleDefine::DojiOk(int k) const
{
    return Upper(k) > 0 && Lower(k) > 0 && ValueSame(close[k], open[k], 0.9975);
}

int TCandleDefine::DojiSort(int& code)
{
    code = 0;
    double o = open[0], h = high[0], l = low[0], c = close[0];
    // All prices equal is tested first, since such a candle would also match the two branches
    // below.
    if (c == l && c == h) {
        code = 9;
    } else if (c == l) {
        // The upper shadow is measured as a rounded percentage of the close. A close of 100 with a
        // high of 106 gives 6, with 105 it gives 1006.
        if (c > 0) code = Round(h / c * 100) >= 106 ? 6 : 1006;
    } else if (c == h) {
        if (l > 0) code = Round(c / l * 100) >= 106 ? 7 : 1007;
    } else if (c > l && c < h && c > 0 && l > 0) {
        int u = Round(h / c * 100), d = Round(c / l * 100);
        code = (u >= 106 && d >= 106) ? 8 : 5;
    }
    (void)o;
    return code;
}

int TCandleDefine::MarubozuSort(int& code)
{
    code = 0;
    // Anything but a class 3 body that is at least as long as both shadows leaves 0, and OneDLL
    // then passes the candle to NormalSort.
    if (B(0) != 3 || Upper(0) > Body(0) || Lower(0) > Body(0)) return code;
    double o = open[0], h = high[0], l = low[0], c = close[0];
    if (o == l) {
        // Opening at the low and closing at the high leaves no shadow at all. With an upper
        // shadow, 23 needs a low no higher than the last one and a downtrend; otherwise the code
        // is 12.
        if (c == h) code = 10;
        else if (l <= low[1] && DownTrend(0)) code = 23;
        else code = 12;
    } else if (o == h) {
        if (c == l) code = 11;
        else if (h >= high[1] && UpTrend(0)) code = 22;
        else code = 13;
    } else if (c == h) {
        code = 14;
    } else if (c == l) {
        code = 15;
    }
    return code;
}

int TCandleDefine::NormalSort(int& code)
{
    code = 0;
    double o = open[0], h = high[0], l = low[0], c = close[0];
    // This takes in candles whose open and close almost agree, which DojiSort does not see because
    // it is called only for exact equality.
    if (ValueSame(o, c, 0.997)) {
        if (c > 0 && l > 0 && c > o) {
            // Shadows are measured from the upper and lower end of the body. Here these are the
            // close and the open; the other branch swaps them.
            int u = Round(h / c * 100), d = Round(o / l * 100);
            bool closeAtHigh = ValueSame(c, h, 0.997), openAtLow = ValueSame(o, l, 0.997);
            if (d >= 106 && closeAtHigh) code = 7;
            else if (d > 100 && closeAtHigh) code = 1007;
            else if (u >= 106 && openAtLow) code = 6;
            else if (u > 100 && openAtLow) code = 1006;
            else if (u >= 106 && d >= 106) code = 8;
            else if (u > 0 && d > 0) code = 5;
        } else if (o > 0 && l > 0) {
            int u = Round(h / o * 100), d = Round(c / l * 100);
            if (d >= 106 && h == o) code = 7;
            else if (u >= 106 && c == l) code = 6;
            else if (u >= 106 && d >= 106) code = 8;
            else if (h > o && c > l) code = 5;
        }
        // If no shadow rule matched, the candle goes on to be judged by its body like any other.
        if (code) return code;
    }
    // An empty body stops here, so body is positive in the comparisons below.
    if (B(0) < 1) return code;
    double body = Body(0), up = std::fabs(Upper(0)), dn = std::fabs(Lower(0));
    int col = static_cast<int>(colour[0]);
    // The fallback by body size. Class 3 gives 1 for white and 2 for black; smaller bodies give 3
    // or 4 only when neither shadow stood out.
    auto bodyRule = [&](bool neither) {
        if (B(0) == 1 && up > 0 && dn > 0) code = 17;
        else if (B(0) == 3) code = col + 1;
        else if (neither && B(0) < 3) code = col + 3;
    };
    // A long upper shadow with a short lower one: body 10, upper 15 and lower 5 just qualify. The
    // trend chooses between 18 and 19; without one, colour chooses the incomplete code.
    if (up >= 1.5 * body && dn <= 0.5 * body) {
        if (UpTrend(0)) code = 18;
        else if (DownTrend(0)) code = 19;
        else if (dn == 0 || up >= 2 * body) code = White(0) ? 1018 : 1019;
        else bodyRule(false);
    } else if (dn >= 1.5 * body && up <= 0.5 * body) {
        if (UpTrend(0)) code = 21;
        else if (DownTrend(0)) code = 20;
        else if (up == 0 || dn >= 2 * body) code = White(0) ? 1020 : 1021;
        else bodyRule(false);
    } else if (up >= 2 * body && dn >= 2 * body) {
        code = 16;
    } else {
        bodyRule(true);
    }
    return code;
}

int TCandleDefine::OneDLL(int& code)
{
    code = 0;
    double o = open[0], h = high[0], l = low[0], c = close[0];
    // The exact shapes go first. NormalSort gets the candles they do not match and those whose
    // classifier left 0.
    if (o == c) DojiSort(code);
    else if (o == h || o == l || c == h || c == l) MarubozuSort(code);
    if (code == 0) NormalSort(code);
    return code;
}

int TCandleDefine::TWoDLL(int& code)
{
    code = 0;
    const double *O = open, *H = high, *L = low, *C = close;
    // An incomplete code becomes the complete pattern when the trend test holds.
    auto trend = [&](int found, bool holds) { code = holds ? found - 1000 : found; };
    if (B(0) >= 1 && B(1) >= 1) {
        if (White(0) && Black(1)) {
            // The tests run from specific to general and the first match wins, so a shared low
            // takes precedence over how the two bodies lie.
            if ((ValueSame(L[0], L[1], 0.99999) || ValueSame(L[0], L[2], 0.99999)) && L[0] < L[3])
                trend(1059, DownTrend(0));
            else if (O[1] < C[0] && C[1] > O[0])
                trend(1027, DownTrend(1));
            else if ((O[1] > C[0] && C[1] <= O[0]) || (O[1] >= C[0] && C[1] < O[0]))
                trend(1029, DownTrend(1));
            else if (BodyBigShadow(0) && BodyBigShadow(1)) {
                // With the older body from 110 down to 100, a newer one from 98 to 112 gives 1027,
                // from 102 to 108 gives 1029, and from 96 to 105 can reach 1035 here. The first
                // two judge the trend at candle 1, before the newest candle.
                if (B(0) > 1 && B(1) > 1 && L[1] > L[0] && ValueSame(C[1], C[0], 0.998))
                    trend(1033, DownTrend(0));
                else if (O[1] > C[0] && C[0] > C[1] && C[1] > O[0] && B(0) > 1 && B(1) > 1)
                    trend(1035, DownTrend(0));
            }
        } else if (Black(0) && White(1)) {
            // The mirror image of the branch above: highs replace lows and the trend needed is
            // upward.
            if (ValueSame(H[0], H[1], 0.99999))
                trend(1058, UpTrend(0));
            else if (C[1] < O[0] && O[1] > C[0])
                trend(1026, UpTrend(1));
            else if ((C[1] > O[0] && O[1] <= C[0]) || (C[1] >= O[0] && O[1] < C[0]))
                trend(1028, UpTrend(1));
            else if (BodyBigShadow(0) && BodyBigShadow(1)) {
                if (B(0) > 1 && B(1) > 1 && H[1] < H[0] && ValueSame(C[1], C[0], 0.998))
                    trend(1032, UpTrend(0));
                else if (O[1] < C[0] && C[0] < C[1] && C[1] < O[0] && B(0) > 1 && B(1) > 1)
                    trend(1034, UpTrend(0));
            }
        }
    }
    // Reached only when no pair was found. A doji inside the body of candle 1 gives 30 or 31; one
    // that opens at or beyond its close, with a lower low or higher high left behind, gives 24 or
    // 25.
    if (code == 0 && DojiOk(0) && B(1) >= 2) {
        if (White(1)) {
            if (C[1] > C[0] && O[1] < O[0]) code = UpTrend(1) ? 30 : 1030;
            else if (L[1] < L[0] && C[1] <= O[0]) code = UpTrend(0) ? 24 : 1024;
        } else {
            if (O[1] > O[0] && O[0] > C[1]) code = DownTrend(1) ? 31 : 1031;
            else if (H[1] > H[0] && O[0] <= C[1]) code = DownTrend(0) ? 25 : 1025;
        }
    }
    return code;
}

int TCandleDefine::THreeDLL(int& code)
{
    code = 0;
    const double *O = open, *H = high, *L = low, *C = close;
    // Codes without an incomplete variant, such as 47, are below 1000 and pass through unchanged.
    auto complete = [&](bool holds) {
        if (code > 1000 && holds) code -= 1000;
    };
    // The star family: 1037 morning star, 1039 with a doji, 1041 with gaps on both sides.
    auto starLow = [&]() {
        code = DojiOk(1) ? 1039 : 1037;
        if (code == 1039 && L[2] > H[1] && L[0] > H[1]) code = 1041;
    };
    auto starHigh = [&]() {
        code = DojiOk(1) ? 1038 : 1036;
        // The gap form needs the low of the middle candle above the highs of both neighbours.
        if (code == 1038 && H[2] < L[1] && L[1] > H[0]) code = 1040;
    };
    // The colours select one branch. White-black-white and black-white-black have none and can
    // only become 51 at the end.
    bool w0 = White(0), w1 = White(1), w2 = White(2);
    if (w0 && !w1 && !w2) {
        if (O[2] > O[1] && C[2] > C[1] && C[0] > O[1] && O[0] > C[1] && BodyBigShadow(2)) {
            if (L[2] > H[1] && C[2] > C[0] && O[1] > O[0])
                code = 1052;
            else if (BodyBigShadow(1) && L[2] > O[1] && O[2] > C[0] && C[0] > C[2] && O[1] > O[0])
                code = 1054;
            else if (L[1] < L[2] && L[1] < L[0] && BodyBigShadow(0) && O[1] - C[2] < O[2] - C[2] &&
                     O[1] - C[2] < C[0] - O[0])
                starLow();
            // One test of the trend at the middle candle serves all the codes set in this block.
            complete(DownTrend(1));
        } else if (B(0) >= 1 && B(1) >= 1 && O[2] > O[1] && C[1] > C[2] && O[1] < O[0]) {
            code = DownTrend(2) ? 57 : 1057;
        }
    } else if (w0 && w1 && w2) {
        if (C[0] > C[1] && C[1] > C[2] && O[0] > O[1] && O[1] > O[2] && B(0) >= 1 && B(2) >= 1) {
            // Shrinking bodies are tested before 47. Bodies of 30, 20 and 10 from oldest to newest
            // give 50 if the newest opens above the previous close, otherwise 49.
            if (Body(0) < Body(1)) {
                if (C[1] < O[0] && Body(0) < Body(2)) code = 50;
                else if (Body(1) < Body(2)) code = 49;
            }
            if (code == 0 && BodyBigShadow(0) && BodyBigShadow(1) && BodyBigShadow(2)) code = 47;
        }
    } else if (w0 && w1 && !w2) {
        if (C[1] < O[2] && C[1] < C[0] && C[2] > O[1] && O[0] > O[1] && L[2] > L[1] &&
            L[1] < L[0] && BodyBigShadow(2) && BodyBigShadow(0) && C[1] - O[1] < O[2] - C[2] &&
            C[1] - O[1] < C[0] - O[0]) {
            starLow();
        } else if (B(1) >= 1 && B(0) >= 1 && O[2] < C[0] && O[2] > C[2] && O[2] > C[1] &&
                   C[2] < O[1]) {
            // For 1043 the middle body lies inside the oldest and the newest closes above it; for
            // 1045 the middle body covers the oldest and the newest closes higher still.
            code = 1043;
        } else if (B(2) >= 1 && B(0) >= 1 && C[0] > C[1] && O[1] < O[0] && O[2] < C[1] &&
                   C[2] > O[1]) {
            code = 1045;
        }
        complete(DownTrend(1));
    } else if (!w0 && !w1 && w2) {
        // The codes set directly here judge the trend at the oldest candle, whereas the star below
        // judges it at the middle one.
        if (B(1) >= 1 && B(0) >= 1 && C[2] > O[1] && C[1] > O[2] && O[2] > C[0] && C[2] > O[0])
            code = UpTrend(2) ? 42 : 1042;
        else if (B(2) >= 1 && B(0) >= 1 && C[2] < O[1] && C[1] < O[2] && O[0] < O[1] && C[1] > C[0])
            code = UpTrend(2) ? 44 : 1044;
        else if (C[2] < C[1] && C[2] < C[0] && BodyBigShadow(2) && B(1) >= 1 && O[1] < O[0] &&
                 C[1] > C[0])
            code = UpTrend(2) ? 56 : 1056;
        else if (H[2] < H[1] && H[1] > H[0] && C[2] < O[1] && O[2] < C[1] && O[1] > O[0] &&
                 C[1] > C[0] && BodyBigShadow(2) && BodyBigShadow(0) && O[1] - C[1] < C[2] - O[2] &&
                 O[1] - C[1] < O[0] - C[0]) {
            starHigh();
            complete(UpTrend(1));
        }
    } else if (!w0 && !w1 && !w2) {
        if (O[2] > O[1] && O[1] > O[0] && C[2] > C[1] && C[1] > C[0]) {
            // 48 needs each candle to open within about 0.2 percent of the previous close. Without
            // that, three bodies above class 1 still give 46.
            if (BodyBigShadow(0) && BodyBigShadow(1) && BodyBigShadow(2) &&
                ValueSame(C[2], O[1], 0.998) && ValueSame(C[1], O[0], 0.998))
                code = 48;
            else if (B(0) > 1 && B(1) > 1 && B(2) > 1)
                code = 46;
        }
    } else if (!w0 && w1 && w2) {
        if (C[2] < C[1] && O[2] < O[1] && C[1] > O[0] && O[1] > C[0] && BodyBigShadow(2)) {
            if (L[1] > H[2] && C[0] > C[2] && O[0] < C[1] && O[1] < O[0])
                code = 1053;
            else if (BodyBigShadow(1) && H[2] < L[1] && C[0] > O[2] && C[0] < C[2] && O[1] < O[0] &&
                     O[0] < C[1])
                code = 1055;
            else if (H[2] < H[1] && H[1] > H[0] && BodyBigShadow(0) && C[1] - O[1] < C[2] - O[2] &&
                     C[1] - O[1] < O[0] - C[0])
                starHigh();
            complete(UpTrend(1));
        }
    }
    // The last resort, whatever the colours: each of the three candles must be a doji or a star by
    // itself.
    if (code == 0 && (DojiOk(2) || StarOk(2)) && (DojiOk(1) || StarOk(1)) &&
        (DojiOk(0) || StarOk(0)))
        code = 51;
    return code;
}

int TCandleDefine::CandleDLL(int& code)
{
    code = 0;
    // The longest pattern wins. Each classifier clears code on entry, so a later one runs only if
    // the earlier found nothing; an incomplete code above 1000 also ends the search.
    if (THreeDLL(code) == 0 && TWoDLL(code) == 0) OneDLL(code);
    return code;
}
