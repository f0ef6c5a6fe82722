// Bars per second of the indicator families over a 1,000,000-bar random walk and a
// strictly falling series (the worst case of a window rescan), at periods 14 and 200,
// each as a ratio (xR) to the reference R measured in the same run just before it: one
// running sum over the close field of the same day-data list. Ticks per second of the
// newest-value forms, the new-bar flag overwriting (a tick on the newest bar) and
// appending (a new bar put first), and their own rate (own_per_second) with the bare
// tick's time taken away. The cost of putting the newest bar first on a million-bar
// list. At the end, a table of the rows that miss their target.
//
// The benchmark library may say it was built without optimisation: that concerns its
// own bookkeeping between runs, not the code measured here, which is ours and built in
// the release preset (the timing loop itself is inline code of the library's header,
// compiled with our flags).

#include "signals/Brevanmath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace BrevanMath;

namespace {

constexpr int kBars = 1000000;

std::unique_ptr<TZQList> MakeSeries(bool falling)
{
    auto list = std::make_unique<TZQList>();
    std::mt19937 rng(42);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> wick(0.0, 1.0);
    std::vector<DAYDATA> bars(kBars);
    double c = falling ? 2.0e6 : 1000.0;
    for (int i = 0; i < kBars; ++i) {
        const double o = c;
        c = falling ? c - 1.0 - wick(rng) : std::max(1.0, c + step(rng));
        DAYDATA& d = bars[static_cast<size_t>(i)];
        d.date = 20000101 + i;
        d.open = o;
        d.close = c;
        d.high = std::max(o, c) + wick(rng);
        d.low = std::min(o, c) - wick(rng);
        d.volume = 100 + static_cast<int>(wick(rng) * 5000);
    }
    // Newest first, as every day-data list keeps it.
    for (int i = kBars - 1; i >= 0; --i) list->Add(bars[static_cast<size_t>(i)]);
    return list;
}

TZQList* Walk()
{
    static auto s = MakeSeries(false);
    return s.get();
}

TZQList* Falling()
{
    static auto s = MakeSeries(true);
    return s.get();
}

// The series of the second benchmark argument: 0 the walk, 1 the falling series.
TZQList* SeriesOf(const benchmark::State& state) { return state.range(1) ? Falling() : Walk(); }

// Closes as a series list (oldest first), for the forms that read one.
TZQList* ClosesOf(TZQList* d)
{
    static std::map<TZQList*, std::unique_ptr<TZQList>> lists;
    auto& l = lists[d];
    if (!l) {
        l = std::make_unique<TZQList>();
        EMAFromData(l.get(), d, 0, 1);
    }
    return l.get();
}

// The reference: one running sum over the closes, as plain as it gets.
void ReferenceLoop(const TZQList* d, int n, std::vector<double>& out)
{
    const DAYDATA* newest = d->Days() + (kBars - 1);
    out.clear();
    out.resize(static_cast<size_t>(kBars - n + 1));
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += newest[-i].close;
    out[0] = s / n;
    for (int i = n; i < kBars; ++i) {
        s += newest[-i].close - newest[-(i - n)].close;
        out[static_cast<size_t>(i - n + 1)] = s / n;
    }
    benchmark::DoNotOptimize(out.data());
}

// R in milliseconds, measured in runs of five right before and right after the function
// it is compared with, so both see the same load on the machine: the median of the ten.
class Reference {
public:
    Reference(const TZQList* d, int n) : d_(d), n_(n) { Measure(); }
    double Ms()
    {
        Measure();
        std::sort(ms_.begin(), ms_.end());
        return ms_[ms_.size() / 2];
    }

private:
    void Measure()
    {
        for (int r = 0; r < 5; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            ReferenceLoop(d_, n_, out_);
            ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    const TZQList* d_;
    int n_;
    std::vector<double> out_, ms_;
};

void BM_ReferenceRunningSum(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const TZQList* d = SeriesOf(state);
    Reference ref(d, n);
    std::vector<double> out;
    for (auto _ : state) ReferenceLoop(d, n, out);
    state.counters["R_ms"] = ref.Ms();
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ReferenceRunningSum)->ArgsProduct({{14, 200}, {0, 1}})->Unit(benchmark::kMillisecond);

using Lists = std::vector<std::unique_ptr<TZQList>>;
using Body = std::function<void(Lists&, TZQList*, int)>;

Lists MakeLists(int count)
{
    Lists l;
    for (int i = 0; i < count; ++i) l.push_back(std::make_unique<TZQList>());
    return l;
}

// Runs a whole-series form with fresh (cleared) lists each iteration.
void RunWhole(benchmark::State& state, int lists, const Body& f)
{
    const int n = static_cast<int>(state.range(0));
    TZQList* data = SeriesOf(state);
    Lists l = MakeLists(lists);
    Reference ref(data, n);
    for (auto _ : state) {
        for (auto& x : l) x->Clear();
        f(l, data, n);
        benchmark::DoNotOptimize(l[0]->Doubles());
    }
    state.counters["R_ms"] = ref.Ms();
    state.SetItemsProcessed(state.iterations() * kBars);
}

#define WHOLE(name, lists, body)                                                         \
    void BM_##name(benchmark::State& state)                                              \
    {                                                                                    \
        RunWhole(state, lists, [](Lists& l, TZQList* d, int n) { (void)d; (void)n; body; }); \
    }                                                                                    \
    BENCHMARK(BM_##name)->ArgsProduct({{14, 200}, {0, 1}})->Unit(benchmark::kMillisecond)

#define L(i) l[i].get()

// Moving averages.
WHOLE(SMA, 1, SMAFromData(L(0), d, 0, n));
WHOLE(EMA, 1, EMAFromData(L(0), d, 0, n));
WHOLE(WMA, 1, WMAFromData(L(0), d, 0, n));
WHOLE(WellesMA, 1, WellesMA(L(0), ClosesOf(d), n));
WHOLE(DEMA, 3, DEMAFromList(L(0), d, L(1), L(2), n, 0));
WHOLE(TEMA, 4, TEMAFromList(L(0), d, L(1), L(2), L(3), n, 0));
WHOLE(HullMA, 4, HullMAFromData(L(0), d, L(1), L(2), L(3), n, 0));
// Bands and regression lines.
WHOLE(Deviation, 2, DeviationFromData(L(0), d, L(1), n, 0));
WHOLE(Bollinger, 4, BollingerFromData(L(0), L(1), L(2), d, L(3), n, 2, 0));
WHOLE(BandB, 5, BandBFromData(L(0), L(1), L(2), L(3), d, L(4), n, 2, 0));
WHOLE(Envelope, 3, EnvelopeFromData(L(0), L(1), L(2), d, n, 0, 5, 0));
WHOLE(Linear, 1, LinearFromData(L(0), d, n, 0));
WHOLE(RSquared, 1, RSquaredFromData(L(0), d, 0, n));
WHOLE(SDError, 1, SDErrorFromData(L(0), d, 0, n));
// Extremes and stochastics.
WHOLE(HighestHigh, 1, HighestHigh(L(0), d, n));
WHOLE(LowestLow, 1, LowestLow(L(0), d, n));
WHOLE(FastStochastic, 4, FastStochcast(L(0), L(1), L(2), L(3), d, n, 3));
WHOLE(SlowStochastic, 4, SlowStochcast(L(0), L(1), L(2), L(3), d, n, 3, 3));
WHOLE(WilliamsR, 3, WilliamRFromData(L(0), L(1), L(2), d, n));
// Ranges, directional movement and window ratios.
WHOLE(ATR, 1, ATRFromData(L(0), d, n, true));
WHOLE(DMI, 5, DMIFromData(L(0), L(1), L(2), L(3), L(4), d, n));
WHOLE(ADX, 7, ADXFromData(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n));
WHOLE(RSI, 2, RSIFromData(L(0), d, L(1), n, 0));
WHOLE(MFI, 1, MFIFromData(L(0), d, n));
WHOLE(OBV, 1, OBVFromList(L(0), d, 0));
WHOLE(WilliamAD, 1, WilliamADFromData(L(0), d));
WHOLE(ChaikinAD, 1, ChaikinADFromData(L(0), d));
WHOLE(AcDiLine, 1, AcDiLineFromData(L(0), d));
WHOLE(CMF, 1, CMFFromData(L(0), d, n));
WHOLE(VR, 1, VRFromData(L(0), d, n));
WHOLE(VROC, 1, VROCFromData(L(0), d, n));
// Oscillators on averages.
WHOLE(MACD, 3, MACDFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1));
WHOLE(MACDOSC, 5, MACDOSCFromData(L(0), d, L(1), L(2), L(3), L(4), n / 2 + 1, n, 0, 1, 9));
WHOLE(PriceOSC, 3, PriceOSCFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1));
WHOLE(VolumeOSC, 3, VolumeOSCFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 1));
WHOLE(TRIX, 4, TRIXFromList(L(0), d, L(1), L(2), L(3), n, 0));
// Commodity channel index (exact mean deviation).
WHOLE(CCI, 2, CCIFromData(L(0), d, L(1), n));
// Others, without a target.
WHOLE(StochRSI, 3, StochRSIFromData(L(0), d, L(1), L(2), n, n, 0));
WHOLE(Chande, 1, ChandeMomentumOSCFromData(L(0), d, n));
WHOLE(Ultimate, 1, UltimateOSCFromData(L(0), d, n));
WHOLE(MassIndex, 4, MassIndexFromData(L(0), d, L(1), L(2), L(3), 1, n, 25));
WHOLE(VHF, 1, VHFFromData(L(0), d, 0, n));
WHOLE(Volatility, 2, VolatilityFromData(L(0), d, L(1), n, 0, 0));
void Cloud(Lists& l, TZQList* d, int n)
{
    TZQList* a[5] = {L(0), L(1), L(2), L(3), L(4)};
    IlmokFromData(a, d, n, n, n / 2, 0, 2 * n);
}
WHOLE(Cloud, 5, Cloud(l, d, n));
WHOLE(ABRatio, 2, ABRatioFromData(L(0), L(1), d, n));
WHOLE(ChaikinOSC, 4, ChaikinOSCFromData(L(0), d, L(1), L(2), L(3), n / 4 + 1, n));
WHOLE(ForceIndex, 1, ForceIndexFromData(L(0), d, n));

// ---- update forms -------------------------------------------------------------------

// A copy of the walk that the update forms tick on, so that the whole-series runs keep
// reading the same bars.
TZQList* TickWalk()
{
    static auto s = [] {
        auto l = MakeSeries(false);
        // The first bar put first makes the room before item 0; the runs measure the
        // steady state after it.
        l->Insert(0, l->DayAt(0));
        l->Delete(0);
        return l;
    }();
    return s.get();
}

// One trade on the newest bar: the close moves a little, the high and low widen to it.
void TradeOnNewest(TZQList* d, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    DAYDATA& b = d->DayAt(0);
    b.close = b.open + (static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 2.0;
    b.high = std::max(b.high, b.close);
    b.low = std::min(b.low, b.close);
}

// A new bar put first, opening at the last close.
void NewBar(TZQList* d, uint32_t& seed)
{
    DAYDATA b = d->DayAt(0);
    b.date += 1;
    b.open = b.high = b.low = b.close;
    d->Insert(0, b);
    TradeOnNewest(d, seed);
}

// Update forms: one call per tick on a warm list. Overwriting (flag 0): a trade on the
// newest bar, then the update. Appending (flag 1): a new bar put first, then the
// update; every few thousand ticks the bars and values added are taken away again
// (outside the timing), so the lists keep about their size.
constexpr int kTrim = 4096;

void RunUpdate(benchmark::State& state, int lists, const Body& prime, const Body& tick)
{
    const int n = static_cast<int>(state.range(0));
    const bool append = state.range(1) != 0;
    TZQList* d = TickWalk();
    Lists l = MakeLists(lists);
    prime(l, d, n);
    std::vector<int> primed;
    for (auto& x : l) {
        primed.push_back(x->GetCount());
        // Room for the values a run appends, so no run starts with moving a full list.
        x->Reserve(x->GetCount() + kTrim + 16);
    }
    const int bars = d->GetCount();
    uint32_t seed = 7;
    int added = 0;
    for (auto _ : state) {
        if (append) {
            if (added == kTrim) {
                state.PauseTiming();
                for (; added > 0; --added) d->Delete(0);
                for (size_t i = 0; i < l.size(); ++i)
                    while (l[i]->GetCount() > primed[i]) l[i]->PopLast();
                state.ResumeTiming();
            }
            NewBar(d, seed);
            ++added;
        } else {
            TradeOnNewest(d, seed);
        }
        tick(l, d, append ? 1 : 0);
        benchmark::DoNotOptimize(l[0]->Doubles());
    }
    while (d->GetCount() > bars) d->Delete(0);
    state.SetItemsProcessed(state.iterations());
}

// The tick body sees the flag as f and the period as n.
#define UPDATE(name, lists, primeBody, tickBody)                                         \
    void BM_Update##name(benchmark::State& state)                                        \
    {                                                                                    \
        const int n = static_cast<int>(state.range(0));                                  \
        RunUpdate(state, lists,                                                          \
            [](Lists& l, TZQList* d, int n) { primeBody; },                              \
            [n](Lists& l, TZQList* d, int f) { (void)n; tickBody; });                    \
    }                                                                                    \
    BENCHMARK(BM_Update##name)->ArgsProduct({{14, 200}, {0, 1}})

// The tick itself (the trade, or the new bar put first) with no update: the floor of
// the rows below.
UPDATE(Nothing, 1, (void)l; (void)d; (void)n, (void)l; (void)d; (void)f);
UPDATE(SMA, 1, SMAFromData(L(0), d, 0, n), SMAUpdateData(L(0), d, 0, n, f == 0 ? 0 : 1));
UPDATE(EMA, 1, EMAFromData(L(0), d, 0, n), EMAUpdateData(L(0), d, 0, n, f));
UPDATE(RSI, 2, RSIFromData(L(0), d, L(1), n, 0), RSIUpdate(L(0), d, L(1), n, 0, f));
UPDATE(FastStochastic, 4, FastStochcast(L(0), L(1), L(2), L(3), d, n, 3),
       FastStochcastUpdate(L(0), L(1), L(2), L(3), d, n, 3, f));
UPDATE(CCI, 2, CCIFromData(L(0), d, L(1), n), CCIUpdate(L(0), d, L(1), n, f));
UPDATE(DMI, 5, DMIFromData(L(0), L(1), L(2), L(3), L(4), d, n),
       DMIUpdate(L(0), L(1), L(2), L(3), L(4), d, n, f));
UPDATE(ADX, 7, ADXFromData(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n),
       ADXUpdate(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n, f));
UPDATE(ATR, 1, ATRFromData(L(0), d, n, true), ATRUpdateData(L(0), d, n, f, true));
// Others, without a target.
UPDATE(HighestHigh, 1, HighestHigh(L(0), d, n), HighestHighUpdate(L(0), d, n, f));
UPDATE(WMA, 1, WMAFromData(L(0), d, 0, n), WMAUpdateData(L(0), d, 0, n, f));
UPDATE(Bollinger, 4, BollingerFromData(L(0), L(1), L(2), d, L(3), n, 2, 0),
       BollingerUpdate(L(0), L(1), L(2), d, L(3), n, 2, 0, f));
UPDATE(MACD, 3, MACDFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1),
       MACDUpdate(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1, f));
UPDATE(DMISmoothed, 8, DMIFromData(L(0), L(1), L(2), L(3), L(4), d, n, L(5), L(6), L(7)),
       DMIUpdate(L(0), L(1), L(2), L(3), L(4), d, n, f, L(5), L(6), L(7)));
UPDATE(ChaikinVol, 2, ChaikinVolFromData(L(0), d, L(1), n, 10),
       ChaikinVolUpdateData(L(0), d, L(1), n, 10, f));

// Putting the newest bar first on a list of a million bars; the bars added are taken
// away again every few thousand inserts, outside the timing.
void BM_InsertNewestBar(benchmark::State& state)
{
    TZQList* d = TickWalk();
    uint32_t seed = 3;
    int added = 0;
    for (auto _ : state) {
        if (added == 4096) {
            state.PauseTiming();
            for (; added > 0; --added) d->Delete(0);
            state.ResumeTiming();
        }
        NewBar(d, seed);
        ++added;
        benchmark::DoNotOptimize(d->Days());
    }
    for (; added > 0; --added) d->Delete(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertNewestBar);

// ---- targets and the closing table ----------------------------------------------------

struct Target {
    const char* row;
    double ratio14, ratio200;  // most xR allowed; 0 for a tick-rate target
};

const std::map<std::string, Target>& Targets()
{
    static const char* kAverages = "simple, exponential, weighted, Welles averages <= 1.2 R";
    static const char* kBands = "deviation, Bollinger, %B, envelope, regression <= 2 R";
    static const char* kStoch = "highest/lowest, stochastics, Williams %R <= 2 R";
    static const char* kRanges = "true range, ATR, DMI/ADX, RSI, MFI, OBV, A/D, CMF, volume ratios <= 2.5 R";
    static const char* kOsc = "MACD and signal, price/volume oscillators, TRIX <= 3 R";
    static const char* kCci = "CCI <= 4 R (14), <= 8 R (200)";
    static const char* kTicks = "update forms >= 20M ticks/s (own time)";
    static const std::map<std::string, Target> t = {
        {"SMA", {kAverages, 1.2, 1.2}}, {"EMA", {kAverages, 1.2, 1.2}},
        {"WMA", {kAverages, 1.2, 1.2}}, {"WellesMA", {kAverages, 1.2, 1.2}},
        {"Deviation", {kBands, 2, 2}}, {"Bollinger", {kBands, 2, 2}}, {"BandB", {kBands, 2, 2}},
        {"Envelope", {kBands, 2, 2}}, {"Linear", {kBands, 2, 2}}, {"RSquared", {kBands, 2, 2}},
        {"SDError", {kBands, 2, 2}},
        {"HighestHigh", {kStoch, 2, 2}}, {"LowestLow", {kStoch, 2, 2}},
        {"FastStochastic", {kStoch, 2, 2}}, {"SlowStochastic", {kStoch, 2, 2}},
        {"WilliamsR", {kStoch, 2, 2}},
        {"ATR", {kRanges, 2.5, 2.5}}, {"DMI", {kRanges, 2.5, 2.5}}, {"ADX", {kRanges, 2.5, 2.5}},
        {"RSI", {kRanges, 2.5, 2.5}}, {"MFI", {kRanges, 2.5, 2.5}}, {"OBV", {kRanges, 2.5, 2.5}},
        {"WilliamAD", {kRanges, 2.5, 2.5}}, {"ChaikinAD", {kRanges, 2.5, 2.5}},
        {"AcDiLine", {kRanges, 2.5, 2.5}}, {"CMF", {kRanges, 2.5, 2.5}},
        {"VR", {kRanges, 2.5, 2.5}}, {"VROC", {kRanges, 2.5, 2.5}},
        {"MACD", {kOsc, 3, 3}}, {"MACDOSC", {kOsc, 3, 3}}, {"PriceOSC", {kOsc, 3, 3}},
        {"VolumeOSC", {kOsc, 3, 3}}, {"TRIX", {kOsc, 3, 3}},
        {"CCI", {kCci, 4, 8}},
        {"UpdateSMA", {kTicks, 0, 0}}, {"UpdateEMA", {kTicks, 0, 0}}, {"UpdateRSI", {kTicks, 0, 0}},
        {"UpdateFastStochastic", {kTicks, 0, 0}}, {"UpdateCCI", {kTicks, 0, 0}},
        {"UpdateDMI", {kTicks, 0, 0}}, {"UpdateADX", {kTicks, 0, 0}}, {"UpdateATR", {kTicks, 0, 0}},
    };
    return t;
}

// The console table with xR beside each run that has a reference; the runs that stand
// for a row (the median when there are repetitions) are kept for the closing table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the table is often kept in a file.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        std::vector<Run> shown = reports;
        for (Run& r : shown) {
            const auto ref = r.counters.find("R_ms");
            if (ref != r.counters.end() && ref->second.value > 0 && r.iterations > 0) {
                // Seconds per iteration, for a single run and for an aggregate alike.
                const double ms = r.real_accumulated_time * 1e3 / static_cast<double>(r.iterations);
                r.counters["xR"] = benchmark::Counter(ms / ref->second.value);
            }
            const bool stands = r.run_type == Run::RT_Aggregate ? r.aggregate_name == "median"
                                                                : r.repetitions <= 1;
            // An update row's own rate: its time less that of the bare tick of the same
            // arguments (a trade, or a bar put first), measured just before.
            const std::string name = r.run_name.str();
            if (name.rfind("BM_Update", 0) == 0 && r.iterations > 0) {
                const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
                const std::string args = name.substr(name.find('/'));
                if (name.rfind("BM_UpdateNothing", 0) == 0) {
                    if (stands) floorNs_[args] = ns;
                    r.counters["own_per_second"] = benchmark::Counter(1e9 / ns);
                } else if (floorNs_.count(args) && ns > floorNs_[args]) {
                    r.counters["own_per_second"] = benchmark::Counter(1e9 / (ns - floorNs_[args]));
                }
            }
            if (stands && !r.error_occurred) Keep(r);
        }
        ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRows that miss their target (%s):\n", kept_ ? "medians where repeated" : "none run");
        int misses = 0;
        for (const auto& m : misses_) {
            std::printf("  %-36s %-12s %s\n", m.name.c_str(), m.value.c_str(), m.row.c_str());
            ++misses;
        }
        if (misses == 0) std::printf("  none\n");
    }

private:
    struct Miss {
        std::string name, value, row;
    };

    void Keep(const Run& r)
    {
        ++kept_;
        std::string name = r.run_name.str();  // e.g. BM_CCI/200/1
        const std::string base = name.substr(3, name.find('/') - 3);
        const auto t = Targets().find(base);
        if (t == Targets().end()) return;
        const bool p200 = name.find("/200") != std::string::npos;
        char value[32];
        if (t->second.ratio14 == 0) {
            const auto rate = r.counters.find("own_per_second");
            if (rate == r.counters.end()) return;
            if (rate->second.value >= 20e6) return;
            std::snprintf(value, sizeof value, "%.1fM/s", rate->second.value / 1e6);
        } else {
            const auto x = r.counters.find("xR");
            if (x == r.counters.end()) return;
            if (x->second.value <= (p200 ? t->second.ratio200 : t->second.ratio14)) return;
            std::snprintf(value, sizeof value, "%.2f R", x->second.value);
        }
        const bool fallingOrAppend = name.size() > 2 && name.substr(name.size() - 2) == "/1";
        const bool update = t->second.ratio14 == 0;
        name = name.substr(3) + (update ? (fallingOrAppend ? " append" : " overwrite")
                                        : (fallingOrAppend ? " falling" : " walk"));
        misses_.push_back({name, value, t->second.row});
    }

    int kept_ = 0;
    std::vector<Miss> misses_;
    std::map<std::string, double> floorNs_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
