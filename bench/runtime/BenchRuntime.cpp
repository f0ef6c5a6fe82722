// Real-time packets from socket bytes to the receive events of 100 components registered
// with the runtime for 1,000 codes (10 codes each, a news component besides), against the
// same stream handed by a plain code map straight to the same components: the ratio is
// what the runtime's routing costs over the single-component path.
#include "core/Zqcom.h"
#include "core/Zqdataset.h"
#include "core/Zqglobal.h"
#include "outside/servers/MarketFeed.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "bench/support/BenchMain.h"
#include "bench/support/FeedStream.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Times the same packet stream over two routes to the same kind of components. Both benchmarks
// build a link and a Screens, connect them by a code map or through TZQGlobal, and let Run push
// the bytes through and count the parsed packets. The map version leaves its time per packet in
// gSingleNs and the runtime version divides by it, so the map version has to run first.
constexpr size_t kReadSize = 16384;
constexpr int kComponents = 100;
constexpr int kCodesEach = 10;

// The 1,000 codes: 400 stocks, 300 indexes, 300 futures.
int CodeOf(int n)
{
    // Takes 0 to 999: 399 gives 10000400, 400 gives 30000001 and 999 gives 40000300. The leading
    // digit marks the kind, and Feed gets it back by dividing by 10,000,000.
    return n < 400 ? 10000001 + n : n < 700 ? 30000001 + (n - 400) : 40000001 + (n - 700);
}

using benchfeed::Stream;

const Stream& Feed()
{
    static const Stream s = benchfeed::Build([](standin::MarketFeed& feed, auto& next) {
        uint32_t pick = next() % 100;
        // Drawn for news too, although news is sent with code 0, so each packet uses up the same
        // count of random numbers here.
        int code = CodeOf(int(next() % 1000));
        int tr = code / 10000000 == 3   ? standin::MarketFeed::kIndexTR
                 : code / 10000000 == 4 ? standin::MarketFeed::kFuturesTR
                                        : standin::MarketFeed::kStockTR;
        return pick < 95 ? feed.Packet(uint16_t(tr), code, 0) : feed.Packet(standin::MarketFeed::kNewsTR, 0, 0);
    });
    return s;
}

// 100 components and a news component, each parsing what it gets, as screens do.
struct Screens {
    TForm form{nullptr};
    std::vector<TZQReal*> reals;
    TZQReal* news;
    int64_t delivered = 0, sum = 0;
    Screens()
    {
        // The handler captures this, so a Screens must stay where it was built. It passes on the
        // body without its 16-byte header, and the record counts feed a sum so that the parsing
        // has a visible result.
        auto parse = [this](TObject* sender, const uint8_t* b, int n) {
            auto* r = static_cast<TZQReal*>(sender);
            r->DoParser(LE::Get16(b), LE::GetI32(b + 8), b + 16, n - 16);
            ++delivered;
            sum += r->BodySet()->RecordCount() + r->DataSet()->RecordCount();
        };
        for (int i = 0; i < kComponents; ++i) {
            auto* r = new TZQReal(&form);
            r->OnReceivePacket = parse;
            reals.push_back(r);
        }
        news = new TZQReal(&form);
        news->OnReceivePacket = parse;
    }
};

void Run(benchmark::State& state, TZQRealCom& link, Screens& screens, double* nsPerPacket)
{
    // Fetched before the clock starts, so building the stream on first use is not timed.
    const Stream& s = Feed();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (size_t at = 0; at < s.bytes.size(); at += kReadSize)
            link.Receive(TZQRealCom::SourceBrevan, s.bytes.data() + at, int(std::min(kReadSize, s.bytes.size() - at)));
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    *nsPerPacket = ns / double(s.packets * int64_t(state.iterations()));
    // Each packet must arrive exactly once: a lost one makes the count too low, one sent to two
    // components too high.
    if (screens.delivered != s.packets * int64_t(state.iterations()))
        state.SkipWithError("packets were lost or doubled");
    benchmark::DoNotOptimize(screens.sum);
    state.SetBytesProcessed(state.iterations() * int64_t(s.bytes.size()));
    state.SetItemsProcessed(state.iterations() * s.packets);
}

double gSingleNs = 0;

void BM_SingleComponentPath(benchmark::State& state)
{
    TZQRealCom link;
    Screens screens;
    std::unordered_map<int, TZQReal*> routes;
    // Ten codes in a row share a component: n = 437 is code 30000038 and goes to component 43.
    for (int n = 0; n < 1000; ++n)
        routes[CodeOf(n)] = screens.reals[size_t(n / kCodesEach)];
    link.OnPacket = [&](TSockQueueData* d) {
        if (d->TR == standin::MarketFeed::kNewsTR) {
            screens.news->SetData(d->Buffer(), d->Length());
            return;
        }
        // A code without a route is dropped here, and the count check in Run then reports it.
        auto it = routes.find(d->BCode);
        if (it != routes.end())
            it->second->SetData(d->Buffer(), d->Length());
    };
    Run(state, link, screens, &gSingleNs);
}
BENCHMARK(BM_SingleComponentPath);

void BM_RuntimeRoutingTo100Components(benchmark::State& state)
{
    TZQRealCom link;
    // Declared before the screens, so it is destroyed after them: their OnRegist handlers hold a
    // reference to it.
    TZQGlobal global;
    global.SetRealCom(&link);
    global.LinkInfo.SetLoggedIn(true);
    Screens screens;
    // The handlers are set before any code is appended, since they are the only tie between these
    // components and the runtime. The link gets no OnPacket here; packets reach the components
    // through global.
    for (TZQReal* r : screens.reals)
        r->OnRegist = [&global](TObject* s, const char* t, bool reg, bool force) { global.DoRealRegist(s, t, reg, force); };
    screens.news->OnRegist = screens.reals[0]->OnRegist;
    for (int n = 0; n < 1000; ++n)
        screens.reals[size_t(n / kCodesEach)]->AppendJongmok(CodeOf(n), 0);
    screens.news->AppendJongmok(11180, 0);
    double ns = 0;
    Run(state, link, screens, &ns);
    // Stays zero when the single path was filtered out of the run; the ratio is then left out
    // rather than divided by zero.
    if (gSingleNs > 0)
        state.counters["x_single_path"] = ns / gSingleNs;
}
BENCHMARK(BM_RuntimeRoutingTo100Components);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
