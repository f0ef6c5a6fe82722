// Bars per second of the indicator families over a 1,000,000-bar random walk (and a
// strictly falling series, the worst case of a window rescan), at periods 14 and 200,
// beside a plain running-sum moving average as the reference; updates per second of
// the newest-value forms.

#include "signals/Brevanmath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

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
    list->Reserve(kBars);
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

TZQList* WalkCloses()
{
    static std::unique_ptr<TZQList> s = [] {
        auto l = std::make_unique<TZQList>();
        EMAFromData(l.get(), Walk(), 0, 1);
        return l;
    }();
    return s.get();
}

// The reference: one running sum over the closes, as plain as it gets.
void BM_ReferenceRunningSum(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const TZQList* d = Walk();
    const DAYDATA* newest = d->Days() + (kBars - 1);
    std::vector<double> out;
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_ReferenceRunningSum)->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond);

using Whole = std::function<void(std::vector<std::unique_ptr<TZQList>>&, TZQList*, int)>;

// Runs a whole-series form with fresh (cleared) lists each iteration.
void RunWhole(benchmark::State& state, TZQList* data, int lists, const Whole& f)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TZQList>> l;
    for (int i = 0; i < lists; ++i) l.push_back(std::make_unique<TZQList>());
    for (auto _ : state) {
        for (auto& x : l) x->Clear();
        f(l, data, n);
        benchmark::DoNotOptimize(l[0]->Doubles());
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

#define WHOLE(name, data, lists, body)                                                   \
    void BM_##name(benchmark::State& state)                                              \
    {                                                                                    \
        RunWhole(state, data, lists, [](std::vector<std::unique_ptr<TZQList>>& l, TZQList* d, int n) { \
            (void)d; (void)n; body;                                                      \
        });                                                                              \
    }                                                                                    \
    BENCHMARK(BM_##name)->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond)

#define L(i) l[i].get()

// Moving averages.
WHOLE(SMA, Walk(), 1, SMAFromData(L(0), d, 0, n));
WHOLE(EMA, Walk(), 1, EMAFromData(L(0), d, 0, n));
WHOLE(WMA, Walk(), 1, WMAFromData(L(0), d, 0, n));
WHOLE(WellesMA, Walk(), 1, WellesMA(L(0), WalkCloses(), n));
WHOLE(DEMA, Walk(), 3, DEMAFromList(L(0), d, L(1), L(2), n, 0));
WHOLE(TEMA, Walk(), 4, TEMAFromList(L(0), d, L(1), L(2), L(3), n, 0));
WHOLE(HullMA, Walk(), 4, HullMAFromData(L(0), d, L(1), L(2), L(3), n, 0));
WHOLE(HighestHigh, Walk(), 1, HighestHigh(L(0), d, n));
WHOLE(HighestHighFalling, Falling(), 1, HighestHigh(L(0), d, n));
WHOLE(LowestLowFalling, Falling(), 1, LowestLow(L(0), d, n));
// Bands and regression lines.
WHOLE(Deviation, Walk(), 2, DeviationFromData(L(0), d, L(1), n, 0));
WHOLE(Bollinger, Walk(), 4, BollingerFromData(L(0), L(1), L(2), d, L(3), n, 2, 0));
WHOLE(BandB, Walk(), 5, BandBFromData(L(0), L(1), L(2), L(3), d, L(4), n, 2, 0));
WHOLE(Envelope, Walk(), 3, EnvelopeFromData(L(0), L(1), L(2), d, n, 0, 5, 0));
WHOLE(Linear, Walk(), 1, LinearFromData(L(0), d, n, 0));
WHOLE(RSquared, Walk(), 1, RSquaredFromData(L(0), d, 0, n));
// Oscillators.
WHOLE(FastStochastic, Walk(), 4, FastStochcast(L(0), L(1), L(2), L(3), d, n, 3));
WHOLE(FastStochasticFalling, Falling(), 4, FastStochcast(L(0), L(1), L(2), L(3), d, n, 3));
WHOLE(WilliamsR, Walk(), 3, WilliamRFromData(L(0), L(1), L(2), d, n));
WHOLE(RSI, Walk(), 2, RSIFromData(L(0), d, L(1), n, 0));
WHOLE(StochRSI, Walk(), 3, StochRSIFromData(L(0), d, L(1), L(2), n, n, 0));
WHOLE(Chande, Walk(), 1, ChandeMomentumOSCFromData(L(0), d, n));
WHOLE(TRIX, Walk(), 4, TRIXFromList(L(0), d, L(1), L(2), L(3), n, 0));
WHOLE(MACD, Walk(), 3, MACDFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1));
WHOLE(CCI, Walk(), 2, CCIFromData(L(0), d, L(1), n));
WHOLE(Ultimate, Walk(), 1, UltimateOSCFromData(L(0), d, n));
WHOLE(MassIndex, Walk(), 4, MassIndexFromData(L(0), d, L(1), L(2), L(3), 1, n, 25));
WHOLE(ADX, Walk(), 7, ADXFromData(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n));
WHOLE(ATR, Walk(), 1, ATRFromData(L(0), d, n, true));
WHOLE(VHFFalling, Falling(), 1, VHFFromData(L(0), d, 0, n));
WHOLE(Volatility, Walk(), 2, VolatilityFromData(L(0), d, L(1), n, 0, 0));
namespace {
void Cloud(std::vector<std::unique_ptr<TZQList>>& l, TZQList* d, int n)
{
    TZQList* a[5] = {L(0), L(1), L(2), L(3), L(4)};
    IlmokFromData(a, d, n, n, n / 2, 0, 2 * n);
}
}  // namespace
WHOLE(Cloud, Walk(), 5, Cloud(l, d, n));
// Volume indicators.
WHOLE(OBV, Walk(), 1, OBVFromList(L(0), d, 0));
WHOLE(MFI, Walk(), 1, MFIFromData(L(0), d, n));
WHOLE(VR, Walk(), 1, VRFromData(L(0), d, n));
WHOLE(CMF, Walk(), 1, CMFFromData(L(0), d, n));
WHOLE(ABRatio, Walk(), 2, ABRatioFromData(L(0), L(1), d, n));
WHOLE(ChaikinOSC, Walk(), 4, ChaikinOSCFromData(L(0), d, L(1), L(2), L(3), n / 4 + 1, n));
WHOLE(ForceIndex, Walk(), 1, ForceIndexFromData(L(0), d, n));

// Update forms: the same bar again (flag 0) on a full-length series, so the lists keep
// their size; one call per tick.
using Upd = std::function<void(std::vector<std::unique_ptr<TZQList>>&, TZQList*, int)>;

void RunUpdate(benchmark::State& state, int lists, const Whole& prime, const Upd& tick)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TZQList>> l;
    for (int i = 0; i < lists; ++i) l.push_back(std::make_unique<TZQList>());
    prime(l, Walk(), n);
    for (auto _ : state) {
        tick(l, Walk(), n);
        benchmark::DoNotOptimize(l[0]->Doubles());
    }
    state.SetItemsProcessed(state.iterations());
}

#define UPDATE(name, lists, primeBody, tickBody)                                         \
    void BM_Update##name(benchmark::State& state)                                        \
    {                                                                                    \
        RunUpdate(state, lists,                                                          \
            [](std::vector<std::unique_ptr<TZQList>>& l, TZQList* d, int n) { primeBody; }, \
            [](std::vector<std::unique_ptr<TZQList>>& l, TZQList* d, int n) { tickBody; }); \
    }                                                                                    \
    BENCHMARK(BM_Update##name)->Arg(14)->Arg(200)

UPDATE(SMA, 1, SMAFromData(L(0), d, 0, n), SMAUpdateData(L(0), d, 0, n, 0));
UPDATE(SMAList, 1, (void)d; SMAFromList(L(0), WalkCloses(), 0, n), (void)d; SMAUpdateList(L(0), WalkCloses(), n, 0));
UPDATE(HighestHigh, 1, HighestHigh(L(0), d, n), HighestHighUpdate(L(0), d, n, 0));
UPDATE(EMA, 1, EMAFromData(L(0), d, 0, n), EMAUpdateData(L(0), d, 0, n, 0));
UPDATE(WMA, 1, WMAFromData(L(0), d, 0, n), WMAUpdateData(L(0), d, 0, n, 0));
UPDATE(RSI, 2, RSIFromData(L(0), d, L(1), n, 0), RSIUpdate(L(0), d, L(1), n, 0, 0));
UPDATE(Bollinger, 4, BollingerFromData(L(0), L(1), L(2), d, L(3), n, 2, 0),
       BollingerUpdate(L(0), L(1), L(2), d, L(3), n, 2, 0, 0));
UPDATE(MACD, 3, MACDFromData(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1),
       MACDUpdate(L(0), d, L(1), L(2), n / 2 + 1, n, 0, 1, 0));
UPDATE(ADX, 7, ADXFromData(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n),
       ADXUpdate(L(0), L(1), L(2), L(3), L(4), L(5), L(6), d, n, 0));
UPDATE(DMISmoothed, 8, DMIFromData(L(0), L(1), L(2), L(3), L(4), d, n, L(5), L(6), L(7)),
       DMIUpdate(L(0), L(1), L(2), L(3), L(4), d, n, 0, L(5), L(6), L(7)));
UPDATE(CCI, 2, CCIFromData(L(0), d, L(1), n), CCIUpdate(L(0), d, L(1), n, 0));
UPDATE(ChaikinVol, 2, ChaikinVolFromData(L(0), d, L(1), n, 10), ChaikinVolUpdateData(L(0), d, L(1), n, 10, 0));

}  // namespace

BENCHMARK_MAIN();
