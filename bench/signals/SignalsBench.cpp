// Four signal slots of two or three terms each, evaluated over every bar.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "signals/Signal_manager.h"

namespace {

struct TTerm {
    int ind, cond;
    std::initializer_list<std::pair<int, double>> jp, cp;
};

void Fill(TSearch_DataInfo& slot, const char* expression, std::initializer_list<TTerm> terms)
{
    std::strncpy(slot.Expression, expression, sizeof slot.Expression - 1);
    int k = 1;
    for (const TTerm& t : terms) {
        _SearchStructer& s = slot.Slots[k].Search;
        s.JipyoCode = t.ind;
        s.CalcCode = t.cond;
        for (auto [i, v] : t.jp) s.JipyoParam[i] = v;
        for (auto [i, v] : t.cp) s.CalcParam[i] = v;
        slot.Flags[k++] = 1;
    }
}

void Days(TZQList& days, int n)
{
    std::mt19937 rng(42);
    std::normal_distribution<double> step(0, 1);
    double c = 10000;
    days.Reserve(n);
    std::vector<DAYDATA> bars(static_cast<size_t>(n));
    for (DAYDATA& d : bars) {
        d.date = 20240102;
        d.open = c;
        c = std::max(100.0, c + 20 * step(rng));
        d.close = c;
        d.high = std::max(d.open, d.close) + 10;
        d.low = std::min(d.open, d.close) - 10;
        d.volume = 1000 + std::abs(step(rng)) * 500;
    }
    for (size_t i = bars.size(); i-- > 0;) days.Add(bars[i]);  // newest first
}

// mode: true evaluates every bar, false only the newest (a real-time tick).
void Run(benchmark::State& state, bool all)
{
    int n = static_cast<int>(state.range(0));
    std::unique_ptr<TSearch_DataInfo[]> slots(new TSearch_DataInfo[4]());
    // Moving averages crossing while the RSI is above 50.
    Fill(slots[0], "AB&", {{21, 6, {{0, 0}, {1, 5}, {3, 0}, {4, 20}, {8, 0}}, {{0, 0}}},
                          {55, 1, {{0, 14}, {1, 9}, {2, 0}}, {{0, 0}, {1, 50}}}});
    // MACD crossing its signal line or a slow stochastic below 20, with a white candle.
    Fill(slots[1], "AB|C&", {{45, 6, {{0, 12}, {1, 26}, {2, 9}, {5, 0}}, {{0, 0}}},
                             {60, 1, {{0, 5}, {1, 3}, {2, 3}, {3, 0}}, {{0, 4}, {1, 20}}},
                             {67, 37, {}, {{0, 0}, {1, 0}}}});
    // The close crossing the lower band on rising volume.
    Fill(slots[2], "AB&", {{37, 6, {{0, 20}, {1, 2}, {2, 2}, {3, 0}}, {{0, 0}}},
                          {14, 1, {{0, 0}, {1, 20}}, {{0, 0}, {1, 0}}}});
    // Three rising closes, a strong trend and a CCI above 100.
    Fill(slots[3], "ABC&&", {{0, 8, {}, {{0, 0}, {1, 3}}},
                             {33, 1, {{0, 14}, {1, 9}, {2, 0}}, {{0, 0}, {1, 25}}},
                             {38, 1, {{0, 20}}, {{0, 0}, {1, 100}}}});
    TSignalManager manager("/nonexistent");
    manager.Set_SignalData(slots.get());
    TZQList days, result;
    Days(days, n);
    for (int i = 0; i < n; ++i) result.Add(tagSignal{});
    manager.Set_Data(&days, &result);
    for (auto _ : state) {
        manager.Calculate(all);
        benchmark::DoNotOptimize(result.Items(0));
    }
    if (all) {
        state.SetItemsProcessed(state.iterations() * n);
        state.counters["bars/s"] =
            benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    } else {
        state.counters["ticks/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    }
}

void BM_FourSlotsAllBars(benchmark::State& state) { Run(state, true); }
void BM_FourSlotsNewestBar(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_FourSlotsAllBars)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourSlotsNewestBar)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
