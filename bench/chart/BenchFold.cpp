// A trading day of stock trades (one every 0.3 s on average) folded into a series, as
// the mini chart does for every packet of its symbol; reports packets per second.
#include "chart/Packetconvertunit.h"
#include "platform/Endian.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Serves both as the distance between packets in the buffer and as the length handed to
// FoldPacket.
constexpr size_t kPacket = 68;

std::vector<uint8_t> TradingDay(int count)
{
    std::vector<uint8_t> bytes(size_t(count) * kPacket, 0);
    uint32_t seed = 11;
    // The seed is fixed, so each run folds the same trades. The shift drops the generator's low
    // bits, which repeat after short cycles.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    int price = 1000000, cum = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t* p = bytes.data() + size_t(i) * kPacket;
        // Spreads the trades evenly over six hours from 9:00: i = 36000 of 72000 gives second
        // 43200, written below as 120000. The product fits an int only up to i = 99420, which
        // limits count.
        int second = 9 * 3600 + i * 6 * 3600 / count;
        int time = (second / 3600) * 10000 + (second % 3600 / 60) * 100 + second % 60;
        // Moves the price by -1000 to +1000 in steps of 100.
        price += int(next() % 21) * 100 - 1000;
        int volume = 1 + int(next() % 50);
        cum += volume;
        LE::Put16(p, 11110);
        LE::PutI32(p + 16, 20240105);
        LE::PutI32(p + 20, time);
        LE::PutI16(p + 24, 30);
        LE::PutI32(p + 28, price);
        LE::PutI32(p + 32, 1000000);
        LE::PutI32(p + 36, price + 5000);
        LE::PutI32(p + 40, price - 5000);
        LE::PutI32(p + 44, cum);
        LE::PutI32(p + 60, volume);
        LE::PutI32(p + 64, i + 1);
    }
    return bytes;
}

void Fold(benchmark::State& state, int period, int size)
{
    const int count = 72000;
    // Built on the first call and shared by all three benchmarks, before any timing starts.
    static const std::vector<uint8_t> day = TradingDay(count);
    for (auto _ : state) {
        // Each iteration needs an empty series and a fresh fold state; making them is kept out of
        // the time.
        state.PauseTiming();
        TZQList list;
        REALDATA rec;
        list.RealData = &rec;
        FOLD_STATE fold;
        InitFoldState(fold);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            // Session and period are set again before every packet, so their cost is part of the
            // result.
            SetFoldSession(fold, 90000, 153000, 20240105, PACKET_STOCK);
            SetFoldPeriod(fold, period, size);
            benchmark::DoNotOptimize(FoldPacket(fold, &list, day.data() + size_t(i) * kPacket, kPacket));
        }
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FoldMinuteBars(benchmark::State& state) { Fold(state, PERIOD_MINUTE, 1); }
void BM_FoldTenTickBars(benchmark::State& state) { Fold(state, PERIOD_TICK, 10); }
void BM_FoldDayBar(benchmark::State& state) { Fold(state, PERIOD_DAY, 1); }

BENCHMARK(BM_FoldMinuteBars);
BENCHMARK(BM_FoldTenTickBars);
BENCHMARK(BM_FoldDayBar);

} // namespace

BENCHMARK_MAIN();
