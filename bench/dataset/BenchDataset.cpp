// The data components' receiving paths: a stream of real-time packets as the stand-in feed
// builds them (stock and futures quotes with their order books, indexes, news) fed in
// socket-sized reads through the real-time link, routed by symbol to a registered TZQReal
// whose receive event parses each packet into its record sets; and 1000-row chart replies
// handed to a TZQQuery.
#include "core/Zqcom.h"
#include "core/Zqdataset.h"
#include "outside/servers/MarketFeed.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "bench/support/BenchMain.h"
#include "bench/support/FeedStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kReadSize = 16384; // what one read event typically brings
constexpr int kSymbols = 200;

using benchfeed::Stream;

const Stream& Feed()
{
    static const Stream s = benchfeed::Build([](standin::MarketFeed& feed, auto& next) {
        uint32_t pick = next() % 100;
        int32_t n = int32_t(next() % kSymbols);
        return pick < 60   ? feed.Packet(standin::MarketFeed::kStockTR, 10000001 + n, 0)
               : pick < 85 ? feed.Packet(standin::MarketFeed::kIndexTR, 30000001 + n, 0)
               : pick < 95 ? feed.Packet(standin::MarketFeed::kFuturesTR, 40000001 + n, 0)
                           : feed.Packet(standin::MarketFeed::kNewsTR, 10000001 + n, 0);
    });
    return s;
}

// One component per kind, as the screens place them: stock quotes, indexes, futures
// and news, each registered for its symbols.
void BM_RealPacketsToRegisteredComponent(benchmark::State& state)
{
    const Stream& s = Feed();
    TZQRealCom link;
    TZQReal stock, index, futures, news;
    std::unordered_map<int, TZQReal*> routes; // the registrations a router keeps by code
    int64_t delivered = 0, sum = 0;
    auto parse = [&](TObject* sender, const uint8_t* b, int n) {
        auto* r = static_cast<TZQReal*>(sender);
        r->DoParser(LE::Get16(b), LE::GetI32(b + 8), b + 16, n - 16);
        ++delivered;
        sum += r->BodySet()->RecordCount() + r->DataSet()->RecordCount();
    };
    for (TZQReal* r : {&stock, &index, &futures, &news}) {
        r->OnRegist = [](TObject*, const char*, bool, bool) {};
        r->OnReceivePacket = parse;
    }
    for (auto [base, r] : {std::pair{10000001, &stock}, {30000001, &index}, {40000001, &futures}})
        for (int32_t n = 0; n < kSymbols; ++n) {
            r->AppendJongmok(base + n, 0);
            routes[base + n] = r;
        }
    link.OnPacket = [&](TSockQueueData* d) {
        if (d->TR == standin::MarketFeed::kNewsTR) {
            news.SetData(d->Buffer(), d->Length());
            return;
        }
        auto it = routes.find(d->BCode);
        if (it != routes.end())
            it->second->SetData(d->Buffer(), d->Length());
    };
    for (auto _ : state)
        for (size_t at = 0; at < s.bytes.size(); at += kReadSize)
            link.Receive(TZQRealCom::SourceBrevan, s.bytes.data() + at,
                         int(std::min(kReadSize, s.bytes.size() - at)));
    if (delivered != s.packets * int64_t(state.iterations()))
        state.SkipWithError("packets were lost");
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t(s.bytes.size()));
    state.SetItemsProcessed(state.iterations() * s.packets);
}
BENCHMARK(BM_RealPacketsToRegisteredComponent);

// A chart reply as the query server lays it out: 1000 bars 52 bytes apart from offset 44.
std::vector<uint8_t> BarReply(int32_t key, int rows)
{
    constexpr size_t stride = 52;
    std::vector<uint8_t> p(36 + stride * size_t(rows), 0);
    ZQCommon::PutTRFrame(p.data(), p.size(), 12001, key);
    LE::PutI32(p.data() + 16, 10000010);
    LE::PutI32(p.data() + 36, rows);
    for (int i = 0; i < rows; ++i) {
        uint8_t* r = p.data() + 44 + stride * size_t(i);
        LE::PutI32(r, 10000010);
        for (int f = 1; f < 10; ++f)
            LE::PutI32(r + 4 * f, 1000 * f + i);
    }
    return p;
}

void BM_QueryRepliesOf1000Rows(benchmark::State& state)
{
    TZQQuery query;
    query.SetTR(ZQCommon::QUERY_B1);
    query.ParamSet()->FieldByName("BCODE")->SetAsInt(10000010);
    std::vector<uint8_t> reply = BarReply(int32_t(query.Handle()), 1000);
    int64_t rows = 0;
    query.OnReceivePacket = [&](TObject*, const uint8_t*, int) { rows += query.BodySet()->RecordCount(); };
    for (auto _ : state)
        query.SetData(reply.data(), int(reply.size()));
    if (rows != 1000 * int64_t(state.iterations()))
        state.SkipWithError("rows were lost");
    state.SetBytesProcessed(state.iterations() * int64_t(reply.size()));
    state.SetItemsProcessed(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueryRepliesOf1000Rows);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
