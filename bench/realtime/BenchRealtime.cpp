// A recorded-like stream of real-time packets (stock and futures quotes with their
// order books, indexes, news) fed in socket-sized reads through the collector alone and
// through the link to a receiver callback, beside a memcpy of the same bytes.
#include "core/Zqcom.h"
#include "core/Zqcommon/Packet.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Compares three ways of consuming one generated packet stream: a memcpy, the packet collector
// alone, and the whole link with a callback. Recorded builds the stream once and all three share
// it, so their byte and packet rates compare directly. InReads cuts it at fixed sizes without
// regard to packet borders, so the collector and the link must join packets split between two
// reads.
constexpr size_t kReadSize = 16384; // what one read event typically brings

struct Stream {
    std::vector<uint8_t> bytes;
    int64_t packets = 0;
};

const Stream& Recorded()
{
    static const Stream s = [] {
        Stream st;
        // A fixed seed gives the same packets on every run; the shift drops the generator's low
        // bits, which repeat with short periods.
        uint32_t seed = 7;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        while (st.bytes.size() < (4u << 20)) {
            uint32_t pick = next() % 100;
            // Out of 100 picks, 60 give 279 bytes, 25 give 71, 10 give 279 and 5 give 195, about
            // 223 bytes on average. The same limits choose the TR below, so both lines must change
            // together.
            size_t total = pick < 60 ? 279 : pick < 85 ? 71 : pick < 95 ? 279 : 195;
            uint16_t tr = pick < 60 ? 11100 : pick < 85 ? 11110 : pick < 95 ? 11120 : 11180;
            size_t at = st.bytes.size();
            st.bytes.resize(at + total);
            uint8_t* p = st.bytes.data() + at;
            // Filling starts after the first 16 bytes and stops short of the last 3: in a 71-byte
            // packet the last value covers bytes 64 to 67.
            for (size_t i = 16; i + 3 < total; i += 4)
                LE::PutI32(p + i, static_cast<int32_t>(next()));
            // Prices such as 0x000A0DFF put the trailer's bytes inside bodies now and then.
            if (pick % 7 == 0)
                LE::PutI32(p + 40, 0x000A0DFF);
            ZQCommon::PutTRFrame(p, total, tr, 10000000 + static_cast<int32_t>(next() % 2000));
            ++st.packets;
        }
        return st;
    }();
    return s;
}

template <class F>
void InReads(const Stream& s, F&& f)
{
    for (size_t at = 0; at < s.bytes.size(); at += kReadSize)
        f(s.bytes.data() + at, std::min(kReadSize, s.bytes.size() - at));
}

void Report(benchmark::State& state, const Stream& s)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.bytes.size()));
    state.SetItemsProcessed(state.iterations() * s.packets);
}

void BM_MemcpyLimit(benchmark::State& state)
{
    const Stream& s = Recorded();
    std::vector<uint8_t> to(kReadSize);
    for (auto _ : state) {
        InReads(s, [&](const uint8_t* p, size_t n) {
            std::memcpy(to.data(), p, n);
            benchmark::ClobberMemory();
        });
    }
    Report(state, s);
}
BENCHMARK(BM_MemcpyLimit);

void BM_Framing(benchmark::State& state)
{
    const Stream& s = Recorded();
    TZQPacketCollector collector;
    int64_t got = 0;
    // Reading one byte of each packet gives the sink a result that the compiler has to keep.
    TZQPacketCollector::TSink sink = [&](const uint8_t* p, int) { got += p[0]; };
    for (auto _ : state)
        InReads(s, [&](const uint8_t* p, size_t n) { collector.Feed(p, n, sink); });
    benchmark::DoNotOptimize(got);
    Report(state, s);
}
BENCHMARK(BM_Framing);

void BM_LinkToReceiver(benchmark::State& state)
{
    const Stream& s = Recorded();
    TZQRealCom link;
    int64_t got = 0, sum = 0;
    link.OnPacket = [&](TSockQueueData* d) {
        ++got;
        sum += d->BCode + d->TR;
    };
    for (auto _ : state)
        InReads(s, [&](const uint8_t* p, size_t n) { link.Receive(TZQRealCom::SourceBrevan, p, static_cast<int>(n)); });
    // No messages are pumped before this check, so it passes only if Receive has made all its
    // callbacks by the time it returns.
    if (got != s.packets * static_cast<int64_t>(state.iterations()))
        state.SkipWithError("packets were lost");
    benchmark::DoNotOptimize(sum);
    Report(state, s);
}
BENCHMARK(BM_LinkToReceiver);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
