/*
 * Runs the indicator functions over awkward inputs and periods and requires every value they leave
 * in their lists to be finite. Calls() holds the table of functions, grouped in rows that normally
 * run a whole-series form and then its update form on the same lists, and Inputs() holds the price
 * series. The main test combines each series with each period, row and flag, and calls the row
 * twice on one set of lists so that the second pass meets filled lists. A separate test passes
 * null lists and only has to get through the calls.
 */
#include "signals/Brevanmath/Elliott.h"
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

using Call = std::function<void(Lists&, TZQList*, int n, int flag)>;

// A null day list counts as empty, so a loop bounded by this does not run.
int Count(TZQList* d) { return d ? d->GetCount() : 0; }

// The macro picks up whatever is named l where it is used, so each function in the table must give
// its list parameter that name.
#define L(i) l[i]

// Every function with a period n and, for the update forms, a flag.
const std::vector<std::pair<const char*, Call>>& Calls()
{
    // The table is built on the first call and kept, so the returned reference stays valid and
    // later calls cost nothing. Within a row the order matters: the update continues the lists
    // that the whole-series call has just filled.
    static const std::vector<std::pair<const char*, Call>> calls = {
        {"SMA", [](Lists& l, TZQList* d, int n, int f) { SMAFromData(L(0), d, 0, n); SMAUpdateData(L(0), d, 0, n, f); SMAFromList(L(1), L(0), 0, n); SMAUpdateList(L(1), L(0), n, f); }},
        {"EMA", [](Lists& l, TZQList* d, int n, int f) { EMAFromData(L(0), d, 0, n); EMAUpdateData(L(0), d, 0, n, f); EMAFromList(L(1), L(0), n, n); EMAUpdateList(L(1), L(0), n, f); }},
        {"WMA", [](Lists& l, TZQList* d, int n, int f) { WMAFromData(L(0), d, 0, n); WMAUpdateData(L(0), d, 0, n, f); WMAFromList(L(1), L(0), 0, n); WMAUpdateList(L(1), L(0), n, f); }},
        {"Welles", [](Lists& l, TZQList* d, int n, int f) { WMAFromData(L(0), d, 0, 1); WellesMA(L(1), L(0), n); WellesMAUpdate(L(1), L(0), n, f); }},
        {"DEMA TEMA Hull", [](Lists& l, TZQList* d, int n, int f) {
             // Each average has its own output and work lists, 0 to 2, 3 to 6 and 7 to 10. Sharing
             // them would let one function overwrite the values another's update continues from.
             DEMAFromList(L(0), d, L(1), L(2), n, 0); DEMAUpdate(L(0), d, L(1), L(2), n, 0, f);
             TEMAFromList(L(3), d, L(4), L(5), L(6), n, 0); TEMAUpdate(L(3), d, L(4), L(5), L(6), n, 0, f);
             HullMAFromData(L(7), d, L(8), L(9), L(10), n, 0); HullMAUpdate(L(7), d, L(8), L(9), L(10), n, 0, f); }},
        {"extremes", [](Lists& l, TZQList* d, int n, int f) { HighestHigh(L(0), d, n); HighestHighUpdate(L(0), d, n, f); LowestLow(L(1), d, n); LowestLowUpdate(L(1), d, n, f); }},
        {"bands", [](Lists& l, TZQList* d, int n, int f) {
             BollingerFromData(L(0), L(1), L(2), d, L(3), n, 2, 0); BollingerUpdate(L(0), L(1), L(2), d, L(3), n, 2, 0, f);
             BandWidthFromData(L(4), L(5), L(6), L(7), d, L(8), n, 2, 4); BandWidthUpdate(L(4), L(5), L(6), L(7), d, L(8), n, 2, 4, f);
             BandBFromData(L(9), L(10), L(11), L(12), d, L(13), n, 2, 0); BandBUpdate(L(9), L(10), L(11), L(12), d, L(13), n, 2, 0, f); }},
        {"sigma envelope channel", [](Lists& l, TZQList* d, int n, int f) {
             SigmaFromData(L(0), L(1), L(2), d, n, 0); SigmaUpdate(L(0), L(1), L(2), d, n, 0, f);
             EnvelopeFromData(L(3), L(4), L(5), d, n, 0, 5, 1); EnvelopeUpdate(L(3), L(4), L(5), d, n, 0, 5, f, 1);
             // The channel update takes a bool, so flags 1 and 2 both arrive as true and only 0 as
             // false.
             MAChannelFromData(L(6), L(7), L(8), L(9), d, n, 5, 2); MAChannelUpdate(L(6), L(7), L(8), L(9), d, n, 5, 2, f != 0);
             // The second period is twice the first, so one n drives both: n = 14 gives 28, which
             // still fits in 40 bars, while 0 and -1 give 0 and -2 and make both periods invalid
             // together.
             MADifferFromData(L(10), L(11), L(12), d, n, 2 * n, 0, 0); MADifferUpdate(L(10), L(11), L(12), d, n, 2 * n, 0, 0, f);
             WBollingerFromData(L(13), L(14), L(15), L(16), d, L(17), n, 2, 0); WBollingerUpdate(L(13), L(14), L(15), L(16), d, L(17), n, 2, 0, f); }},
        {"regression", [](Lists& l, TZQList* d, int n, int f) {
             LinearFromData(L(0), d, n, 0); LinearUpdate(L(0), d, n, 0, f);
             // The second list is null here, and the output must be filled with finite values
             // without it.
             LRSFromData(L(1), nullptr, d, n, 0); LRSUpdate(L(1), nullptr, d, n, 0, f);
             LRLFromData(L(2), d, 0, n); LRLUpdateData(L(2), d, 0, n, f);
             RSquaredFromData(L(3), d, 0, n); RSquaredUpdateData(L(3), d, 0, n, f);
             SDErrorFromData(L(4), d, 0, n); SDErrorUpdateData(L(4), d, 0, n, f);
             BREVANLRSFromData(L(5), L(6), d, n, 0); BREVANLRSUpdate(L(5), L(6), d, n, 0, f); }},
        {"stochastics", [](Lists& l, TZQList* d, int n, int f) {
             // Window, %D length and smoothing all take n, so an n of 0 or -1 makes every length
             // invalid at once. The oscillator forms below keep their other lengths at 3 and vary
             // only the window.
             FastStochcast(L(0), L(1), L(2), L(3), d, n, n); FastStochcastUpdate(L(0), L(1), L(2), L(3), d, n, n, f);
             SlowStochcast(L(4), L(5), L(6), L(7), d, n, n, n); SlowStochcastUpdate(L(4), L(5), L(6), L(7), d, n, n, n, f);
             ModifiedStochcast(L(8), L(9), L(10), L(11), L(12), d, n, n, n); ModifiedStochcastUpdate(L(8), L(9), L(10), L(11), L(12), d, n, n, n, f);
             FastStochasticOSCFromData(L(13), L(14), L(15), L(16), L(17), d, n, 3); FastStochasticOSCUpdateData(L(13), L(14), L(15), L(16), L(17), d, n, 3, f);
             SlowStochasticOSCFromData(L(18), L(19), L(20), L(21), L(22), d, n, 3, 3, 0); SlowStochasticOSCUpdateData(L(18), L(19), L(20), L(21), L(22), d, n, 3, 3, 0, f);
             ModifiedStochasticOSCFromData(L(23), L(24), L(25), L(26), L(27), L(28), d, n, 3, 3); ModifiedStochasticOSCUpdateData(L(23), L(24), L(25), L(26), L(27), L(28), d, n, 3, 3, f);
             WilliamRFromData(L(29), L(30), L(31), d, n); WilliamRUpdate(L(29), L(30), L(31), d, n, f);
             StochRSIFromData(L(32), d, L(33), L(34), n, n, 0); StochRSIUpdate(L(32), d, L(33), L(34), n, n, 0, f);
             // This call uses the highest list index in the table, 43, and so sets how many lists
             // the test has to create.
             SMIFromData(L(35), d, n, n, n, L(36), L(37), L(38), L(39), L(40), L(41), L(42), L(43));
             SMIUpdate(L(35), d, n, n, n, L(36), L(37), L(38), L(39), L(40), L(41), L(42), L(43), f); }},
        {"momentum", [](Lists& l, TZQList* d, int n, int f) {
             MOFromData(L(0), d, n, 0, 3); MOUpdateData(L(0), d, n, 0, 3, f);
             MomentumFromData(L(1), d, 0, n); MomentumUpdateData(L(1), d, 0, n, f);
             RSIFromData(L(2), d, L(3), n, 0); RSIUpdate(L(2), d, L(3), n, 0, f);
             RMIFromData(L(4), d, L(5), n, 0, n); RMIUpdate(L(4), d, L(5), n, 0, n, f);
             ChandeMomentumOSCFromData(L(6), d, n); ChandeMomentumOSCUpdate(L(6), d, n, f);
             DynamicMomentumFromData(L(7), d, L(8), L(9), L(10), L(11)); DynamicMomentumUpdate(L(7), d, L(8), L(9), L(10), L(11), f);
             TRIXFromList(L(12), d, L(13), L(14), L(15), n, 0); TRIXUpdate(L(12), d, L(13), L(14), L(15), n, 0, f);
             // TSI also gets null for its second list, in both forms, while its other work lists
             // are real.
             TSIFromData(L(16), nullptr, d, L(17), L(18), L(19), L(20), L(21), L(22), n, n, 0, 0);
             TSIUpdate(L(16), nullptr, d, L(17), L(18), L(19), L(20), L(21), L(22), n, n, 0, 0, f);
             IMIFromData(L(23), d, n); IMIUpdate(L(23), d, n, f); }},
        {"MACD", [](Lists& l, TZQList* d, int n, int f) {
             // The long period is 2 * n, so it is above the short one for each positive n. With n
             // = 100 it is 200, far more bars than any input has.
             MACDFromData(L(0), d, L(1), L(2), n, 2 * n, 0, 1); MACDUpdate(L(0), d, L(1), L(2), n, 2 * n, 0, 1, f);
             MACDOSCFromData(L(3), d, L(4), L(5), L(6), L(7), n, 2 * n, 0, 0, n); MACDOSCUpdate(L(3), d, L(4), L(5), L(6), L(7), n, 2 * n, 0, 0, n, f);
             FastMACDOSCFromData(L(8), L(9), L(10), d, L(11), L(12), L(13), L(14), n, 2 * n, 0, 2, n);
             FastMACDOSCUpdate(L(8), L(9), L(10), d, L(11), L(12), L(13), L(14), n, 2 * n, 0, 2, n, f);
             SONARFromList(L(15), d, L(16), n, n, 0, 1); SONARUpdate(L(15), d, L(16), n, n, 0, 1, f);
             PriceOSCFromData(L(17), d, L(18), L(19), n, 2 * n, 0, 0); PriceOSCUpdateData(L(17), d, L(18), L(19), n, 2 * n, 0, 0, f);
             McClellanOSCFromData(L(20), d, L(21), L(22), L(23), n, 2 * n, 0, 1); McClellanOSCUpdate(L(20), d, L(21), L(22), L(23), n, 2 * n, 0, 1, f); }},
        {"further", [](Lists& l, TZQList* d, int n, int f) {
             CCIFromData(L(0), d, L(1), n); CCIUpdate(L(0), d, L(1), n, f);
             RAVIFromData(L(2), d, L(3), L(4), 0, n, 0, 2 * n); RAVIUpdateData(L(2), d, L(3), L(4), 0, n, 0, 2 * n, f);
             RCIFromData(L(5), d, 0, n); RCIUpdateData(L(5), d, 0, n, f);
             DPOFromData(L(6), d, 0, n); DPOUpdateData(L(6), d, 0, n, f);
             SwingIndexFromData(L(7), d, n); SwingIndexUpdateData(L(7), d, n, f);
             ASIFromData(L(8), d, n); ASIUpdateData(L(8), d, n, f);
             MassIndexFromData(L(9), d, L(10), L(11), L(12), 2, n, n); MassIndexUpdateData(L(9), d, L(10), L(11), L(12), 2, n, n, f);
             UltimateOSCFromData(L(13), d, n); UltimateOSCUpdateData(L(13), d, n, f);
             CoppockFromData(L(14), d, L(15), n, n, n); CoppockUpdateData(L(14), d, L(15), n, n, n, f);
             RVIFromData(L(16), d, L(17), L(18), n, 0, n); RVIUpdate(L(16), d, L(17), L(18), n, 0, n, f);
             QstickIndicatorFromData(L(19), d, L(20), n, 1); QstickIndicatorUpdate(L(19), d, L(20), n, 1, f);
             RangeIndicatorFromData(L(21), d, L(22), n, n); RangeIndicatorUpdate(L(21), d, L(22), n, n, f);
             // Here the update runs before the whole-series form, so on the first pass its lists
             // are still empty. The whole-series call writes its result to list 34 but shares
             // lists 24 to 28 with the update, so the second pass starts from whatever both have
             // left there.
             BinaryWaveUpdate(L(23), d, L(24), L(25), L(26), L(27), L(28), L(29), L(30), L(31), L(32), L(33), f);
             BinaryWaveFromData(L(34), d, L(24), L(25), L(26), L(27), L(28)); }},
        {"finders", [](Lists& l, TZQList* d, int, int f) {
             // These functions take no period, so the different values of n only repeat the same
             // calls. The flag matters just for the one update at the end of the row.
             YR_UmChinAFromData(L(0), d); YR_OneAliveFromData(L(1), d); YR_JiMotMiFromData(L(2), d);
             YR_BBFind1(L(3), d); YR_BBFind2(L(4), d, 0); YR_BBFind3(L(5), d, 5); YR_BBFind4(L(6), d); PZ_Noollim(L(7), d);
             YR_BBShiftLineFromData(L(8), L(9), L(10), d); YR_BBShiftLineUpdate(L(8), L(9), L(10), d, f); }},
        {"directional", [](Lists& l, TZQList* d, int n, int f) {
             DMIFromData(L(0), L(1), L(2), L(3), L(4), d, n, L(5), L(6), L(7));
             DMIUpdate(L(0), L(1), L(2), L(3), L(4), d, n, f, L(5), L(6), L(7));
             ADXFromData(L(8), L(9), L(10), L(11), L(12), L(13), L(14), d, n);
             ADXUpdate(L(8), L(9), L(10), L(11), L(12), L(13), L(14), d, n, f);
             // ADXR takes the first ADX list as its input, so it has to come after both ADX calls.
             ADXRFromData(L(15), L(8), n); ADXRUpdate(L(15), L(8), n, f);
             VHFFromData(L(16), d, 0, n); VHFUpdate(L(16), d, 0, n, f);
             ATRFromData(L(17), d, n, false); ATRUpdateData(L(17), d, n, f, false);
             ChaikinVolFromData(L(18), d, L(19), n, n); ChaikinVolUpdateData(L(18), d, L(19), n, n, f);
             VolatilityFromData(L(20), d, L(21), n, 0, 2); VolatilityUpdateData(L(20), d, L(21), n, 0, 2, f); }},
        {"overlays", [](Lists& l, TZQList* d, int n, int f) {
             WCloseFromData(L(0), d); WCloseUpdate(L(0), d, f);
             // The pivot and Ilmok functions take an array of list pointers. The arrays are local,
             // but they point at lists of the test, which keep their contents for the second pass.
             TZQList* p[11] = {L(1), L(2), L(3), L(4), L(5), L(6), L(7), L(8), L(9), L(10), L(11)};
             PivotExFromData(p, d); PivotExUpdate(p, d, f);
             TZQList* c[5] = {L(12), L(13), L(14), L(15), L(16)};
             IlmokFromData(c, d, n, n, n, 0, n); IlmokUpdate(c, d, 0, n, n, 0, n, f);
             // The first five values are handed to the whole-series SAR and then to its update, so
             // the two calls must stay together and in this order. The second set goes only to the
             // whole-series call. All of them start from zero on each pass, even when list 17 is
             // already filled.
             double s = 0, e = 0, a = 0, x = 0, s2 = 0, e2 = 0, a2 = 0, x2 = 0;
             bool r = false, r2 = false;
             SARFromData(L(17), L(18), s, e, a, x, r, 0.02, 0.2, d, s2, e2, a2, x2, r2);
             SARUpdate(L(17), s, e, a, x, r, 0.02, 0.2, d, f);
             ZigZagFromData(L(19), L(20), d, L(21), L(22), n, 0);
             ZigZagUpdateData(L(19), L(20), d, L(21), L(22), n, 0, f); }},
        {"volume", [](Lists& l, TZQList* d, int n, int f) {
             // The first seven functions of this row, down to EOM, take no period. For them only
             // the input and the flag make a difference.
             OBVFromList(L(0), d, 0); OBVUpdate(L(0), d, 0, f);
             WilliamADFromData(L(1), d); WilliamADUpdate(L(1), d, f);
             ChaikinADFromData(L(2), d); ChaikinADUpdate(L(2), d, f);
             PVTFromData(L(3), d); PVTUpdate(L(3), d, f);
             NVIFromData(L(4), d); NVIUpdateData(L(4), d, f);
             AcDiLineFromData(L(5), d); AcDiLineUpdateData(L(5), d, f);
             EOMFromData(L(6), d); EOMUpdate(L(6), d, f);
             MFIFromData(L(7), d, n); MFIUpdate(L(7), d, n, f);
             VRFromData(L(8), d, n); VRUpdateData(L(8), d, n, f);
             VROCFromData(L(9), d, n); VROCUpdateData(L(9), d, n, f);
             CMFFromData(L(10), d, n); CMFUpdate(L(10), d, n, f);
             RPIFromData(L(11), d, n); RPIUpdateData(L(11), d, n, f);
             InvesmentFromData(L(12), d, n, 0); InvesmentUpdate(L(12), d, n, 0, f);
             NewInvesmentFromData(L(13), d, n, 0); NewInvesmentUpdate(L(13), d, n, 0, f);
             ABRatioFromData(L(14), L(15), d, n); ABRatioUpdateData(L(14), L(15), d, n, f);
             ChaikinOSCFromData(L(16), d, L(17), L(18), L(19), n, 2 * n); ChaikinOSCUpdate(L(16), d, L(17), L(18), L(19), n, 2 * n, f);
             VolumeOSCFromData(L(20), d, L(21), L(22), n, 2 * n, 0); VolumeOSCUpdateData(L(20), d, L(21), L(22), n, 2 * n, 0, f);
             ForceIndexFromData(L(23), d, n); ForceIndexUpdate(L(23), d, n, f); }},
        {"Elliott", [](Lists& l, TZQList* d, int n, int) {
             // The Elliott function works on a second day list, which gets one zeroed row for each
             // bar beforehand. A null or empty series gives no rows.
             TZQList rows;
             for (int i = 0; i < Count(d); ++i) rows.Add(DAYDATA{});
             DAYDATA r;
             // n & 3 turns any period into a value from 0 to 3: -1 becomes 3, 14 becomes 2 and 100
             // becomes 0. There is no update form, so the flag is unused.
             ElliottFromData(d, &rows, n, 0, n & 3, r);
             // The test looks only at the lists in l, so the open of each row is copied there.
             // Without this a NaN in the rows would go unseen.
             for (int i = 0; i < rows.GetCount(); ++i) L(0)->Add(rows.DayAt(i).open);
             (void)r; }},
    };
    return calls;
}

// Inputs the formulas divide by or read before: nothing, one bar, flat prices, zero
// prices and volumes, highs equal to lows, and an ordinary walk.
std::vector<std::pair<const char*, std::vector<Ohlcv>>> Inputs()
{
    std::vector<std::pair<const char*, std::vector<Ohlcv>>> in;
    in.push_back({"empty", {}});
    in.push_back({"one bar", {{10, 11, 9, 10, 100}}});
    in.push_back({"two bars", {{10, 11, 9, 10, 100}, {10, 12, 8, 11, 0}}});
    // Every change and every high-low range is 0 here, while price and volume are not. A ratio of
    // gains to losses or a position within the range becomes 0 / 0.
    in.push_back({"flat", std::vector<Ohlcv>(40, Ohlcv{5, 5, 5, 5, 100})});
    // Now prices and volumes are 0 as well, so percentages of a price and averages weighted by
    // volume also lose their divisor.
    in.push_back({"zero prices", std::vector<Ohlcv>(40, Ohlcv{0, 0, 0, 0, 0})});
    std::vector<Ohlcv> steps;
    // The price runs 0, 1, 2, 0 and so on while each bar has no range, so a nonzero change can
    // meet a zero range, which gives infinity instead of NaN. Volume alternates between 0 and 1,
    // so single bars lack volume but longer sums do not.
    for (int i = 0; i < 40; ++i) steps.push_back({double(i % 3), double(i % 3), double(i % 3), double(i % 3), double(i % 2)});
    in.push_back({"zero ranges with moves", steps});
    in.push_back({"walk", RandomWalk(60, 3)});
    return in;
}

TEST(BrevanMathRobustness, NoNonFiniteValueAndNoOutOfBoundsReadOnAnyInput)
{
    for (const auto& [inputName, bars] : Inputs()) {
        // One day list serves all periods, rows and flags of an input. A function that altered a
        // bar would change what every later call sees.
        auto d = Days(bars);
        // -1 and 0 are no valid periods, 1 is the smallest window, and 100 is longer than the
        // longest input of 60 bars. With 7 inputs, 7 periods, 18 rows and 3 flags this makes 2646
        // combinations.
        for (int n : {-1, 0, 1, 2, 3, 14, 100}) {
            for (const auto& [name, call] : Calls()) {
                // 1 stands for a new bar and 0 for a trade on the newest one. 2 is neither, and
                // must not produce a bad value either.
                for (int flag : {1, 0, 2}) {
                    SCOPED_TRACE(std::string(inputName) + " / " + name + " / n " + std::to_string(n) + " / flag " + std::to_string(flag));
                    // The lists are new for each combination, so a bad value belongs to the
                    // combination named in the trace. A row that needs an index above 43 requires
                    // a larger number here and in the loop below.
                    Lists l(44);
                    call(l, d.get(), n, flag);
                    call(l, d.get(), n, flag);  // again on filled work lists
                    // Work lists are checked along with the outputs. Lists the row does not use
                    // are empty and pass.
                    for (int i = 0; i < 44; ++i) ExpectFinite(Vec(l[i]));
                }
            }
        }
    }
}

TEST(BrevanMathRobustness, NullListsAreIgnored)
{
    // Thirty bars are more than the periods below need, so the calls do not end early for lack of
    // data and the null lists are what gets tested.
    auto d = Days(RandomWalk(30));
    SMAFromData(nullptr, d.get(), 0, 5);
    SMAUpdateData(nullptr, d.get(), 0, 5, 1);
    // Here the source list is null as well as the output.
    EMAUpdateList(nullptr, nullptr, 3, 1);
    TZQList out;
    // Only one of the lists is real in this call and the next, first the leading one and then the
    // second, so a check of the first pointer alone would not be enough.
    BollingerFromData(&out, nullptr, nullptr, d.get(), nullptr, 5, 2, 0);
    SigmaFromData(nullptr, &out, nullptr, d.get(), 5, 0);
    PivotFromData(nullptr, d.get());
    // The temporary DAYDATA lives until the end of the full expression, so the reference stays
    // valid for the whole call, but not after it.
    ElliottFromData(d.get(), nullptr, 10, 0, 0, *std::make_unique<DAYDATA>());
    // No result is compared. The test passes if none of the calls above crashes.
    SUCCEED();
}

}  // namespace
