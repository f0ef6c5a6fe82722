// The main frame with nine live charts at the stand-in servers: what a real-time packet
// costs the user-interface thread from the real-time link through the runtime's routing,
// the chart screens' real-time components and their mini charts (fold and repaint) to the
// painted windows, with the frame's tickers and news line beside them.
//
// Recorded: one stream of the stand-in feed's packets (trades of the nine chart symbols,
// the tickers' index packets, news) handed to the frame's real-time link as socket reads,
// the loop run after each read so that the repaints happen. The reference is the same
// stream through the same frame with no chart open (the bare routing path: the symbols
// find no screen). x_no_charts is the cost per packet as a multiple of that reference.
//
// Live: the stand-in feed at one round every 20 ms, then every 5 ms (a price packet per
// registered symbol and an index packet each round, news every 20th) for three seconds;
// the frame's loop waits for its events as the program's does. ui_share is the share of
// that time the user-interface thread spent working (its CPU time), ui_us_per_packet that
// time per packet; the reference is the same feed with no chart open.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "MainFrameFixture.h"
#include "bench/support/BenchMain.h"
#include "app/Framemarket.h"
#include "chart/Zqminichartunit.h"
#include "outside/servers/MarketFeed.h"

namespace {

using namespace mainframetest;
using Steady = std::chrono::steady_clock;

constexpr int kCharts = 9;
constexpr size_t kReadSize = 16384;

int ChartCode(int i) { return 10000001 + i; }

double ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

TZQMiniChart* ChartOf(TScene* s)
{
    TCustomForm* form = s ? s->ParentForm() : nullptr;
    return form ? dynamic_cast<TZQMiniChart*>(form->FindComponent("Chart")) : nullptr;
}

// The frame started with nine stocks in its master, its chart command on the chart screen
// module, and `charts` chart windows of nine symbols open with their bars in.
struct Frame {
    std::unique_ptr<Started> run;
    TfrmAMain* f = nullptr;
    int64_t packets = 0; // what the real-time link handed to the runtime

    Frame(int charts, const std::string& feed)
    {
        run = std::make_unique<Started>(feed);
        using namespace RuntimeFixtures;
        std::vector<TRecord> stocks;
        for (int i = 0; i < kCharts; ++i)
            stocks.push_back(Stock(ChartCode(i), Format("%06d", 10 * (i + 1)), Format("종목%d", i + 1)));
        Put(run->inst.inst / "Data/Master/s-master.mst", File(stocks));
        Put(run->inst.inst / "Data/Menu/Dovantrix.mnu",
            ToCp949("AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0") + "\r\n" +
                ToCp949("AC;10;1;0;101001;0;차트;차트;0;0;DLL;ZQChartScreen.dll;9;0;0;0") + "\r\n" +
                ToCp949("AC;2;0;0;0;0;설정;설정;0;0;;;0;0;0;0") + "\r\n" +
                ToCp949("AC;3;0;0;0;0;도움말;도움말;0;0;;;0;0;0;0") + "\r\n");
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "modules/ZQChartScreen.dll",
                      run->inst.inst / "DLL/ZQChartScreen.dll");
        if (!run->Start(1) || !PumpUntil([&] { return run->frame->Ready; }, 5000))
            return;
        f = run->frame;
        f->SetBounds(0, 0, 1280, 900);
        for (int i = 0; i < charts; ++i) {
            TScene* s = f->OpenChartByCode(ChartCode(i), true);
            if (!s) {
                f = nullptr;
                return;
            }
            // Three rows of three.
            s->ParentForm()->SetBounds(i % 3 * 420, i / 3 * 260, 420, 260);
        }
        bool in = PumpUntil([&] {
            int ready = 0;
            for (int i = 0; i < f->Global->SceneList->GetCount(); ++i)
                if (TZQMiniChart* c = ChartOf(f->Global->SceneList->GetScenes(i));
                    c && c->ChartData()->GetDataNum() > 0 && c->ChartData()->GetDataList(0)->GetCount() > 0)
                    ++ready;
            return ready == charts;
        }, 10000);
        if (!in) {
            f = nullptr;
            return;
        }
        TPacketEvent route = f->RealCom->OnPacket;
        f->RealCom->OnPacket = [this, route](TSockQueueData* d) {
            ++packets;
            route(d);
        };
    }
};

// The recorded stream: 80 % trades of the chart symbols, 15 % index packets of the
// tickers' codes, 5 % news; the same bytes in every run.
struct Stream {
    std::vector<uint8_t> bytes;
    int64_t packets = 0;
};

const Stream& Recorded(const std::vector<int>& tickerCodes)
{
    static const Stream s = [&] {
        Stream st;
        standin::MarketFeed feed(7);
        uint32_t seed = 3;
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        while (st.bytes.size() < (2u << 20)) {
            uint32_t pick = next() % 100;
            std::vector<uint8_t> p =
                pick < 80 ? feed.Packet(standin::MarketFeed::kStockTR, ChartCode(int(next() % kCharts)), 0)
                : pick < 95
                    ? feed.Packet(standin::MarketFeed::kIndexTR, tickerCodes[next() % tickerCodes.size()], 0)
                    : feed.Packet(standin::MarketFeed::kNewsTR, 0, 0);
            st.bytes.insert(st.bytes.end(), p.begin(), p.end());
            ++st.packets;
        }
        return st;
    }();
    return s;
}

double gRecordedRefNs = 0;
std::map<int, double> gLiveRefNs; // by feed period

void BM_FrameRecordedStream(benchmark::State& state)
{
    const int charts = int(state.range(0));
    // The stand-in's own feed and heartbeat stay quiet: the recorded stream is all that
    // reaches the link (socket bytes between its reads would split its packets).
    Frame frame(charts, "feed_ms = 3600000\nheartbeat_ms = 3600000\nnews_every = 0\n");
    if (!frame.f) {
        state.SkipWithError("the frame or its charts did not come up");
        return;
    }
    std::vector<int> tickers;
    for (int i = 0; i < 3; ++i)
        tickers.push_back(frame.f->Market->TickerCode(i));
    const Stream& s = Recorded(tickers);
    TZQRealCom& link = *frame.f->RealCom;
    frame.packets = 0;
    double ns = 0;
    for (auto _ : state) {
        Steady::time_point t0 = Steady::now();
        for (size_t at = 0; at < s.bytes.size(); at += kReadSize) {
            link.Receive(TZQRealCom::SourceBrevan, s.bytes.data() + at, int(std::min(kReadSize, s.bytes.size() - at)));
            Application->ProcessMessages();
        }
        ns += std::chrono::duration<double, std::nano>(Steady::now() - t0).count();
    }
    const int64_t sent = s.packets * int64_t(state.iterations());
    if (frame.packets < sent)
        state.SkipWithError(Format("packets were lost on the way: %lld of %lld", (long long)frame.packets, (long long)sent).c_str());
    const double perPacket = ns / double(sent);
    state.SetItemsProcessed(sent);
    state.counters["packets_per_s"] = 1e9 / perPacket;
    state.counters["ui_us_per_packet"] = perPacket / 1000;
    // At 2,000 packets a second (a busy market for nine symbols), the share of the
    // user-interface thread the packets take.
    state.counters["ui_share_at_2000_per_s"] = perPacket * 2000 / 1e9;
    if (charts == 0)
        gRecordedRefNs = perPacket;
    else if (gRecordedRefNs > 0)
        state.counters["x_no_charts"] = perPacket / gRecordedRefNs;
}
BENCHMARK(BM_FrameRecordedStream)->Arg(0)->Arg(kCharts)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameLiveFeed(benchmark::State& state)
{
    const int charts = int(state.range(0)), periodMs = int(state.range(1));
    Frame frame(charts, Format("feed_ms = %d\nnews_every = 20\n", periodMs));
    if (!frame.f) {
        state.SkipWithError("the frame or its charts did not come up");
        return;
    }
    PumpFor(300);
    double cpu = 0, wall = 0;
    int64_t packets = 0;
    for (auto _ : state) {
        frame.packets = 0;
        Steady::time_point t0 = Steady::now();
        double c0 = ThreadCpuNs();
        // The program's loop: wait for an event, handle it.
        while (Steady::now() - t0 < std::chrono::seconds(3))
            Application->HandleMessage();
        cpu += ThreadCpuNs() - c0;
        wall += std::chrono::duration<double, std::nano>(Steady::now() - t0).count();
        packets += frame.packets;
    }
    if (packets == 0) {
        state.SkipWithError("no packet arrived");
        return;
    }
    const double perPacket = cpu / double(packets);
    state.SetItemsProcessed(packets);
    state.counters["packets_per_s"] = double(packets) / (wall / 1e9);
    state.counters["ui_share"] = cpu / wall;
    state.counters["ui_us_per_packet"] = perPacket / 1000;
    if (charts == 0)
        gLiveRefNs[periodMs] = perPacket;
    else if (gLiveRefNs.count(periodMs))
        state.counters["x_no_charts"] = perPacket / gLiveRefNs[periodMs];
}
BENCHMARK(BM_FrameLiveFeed)
    ->ArgNames({"charts", "feed_ms"})
    ->Args({0, 20})
    ->Args({kCharts, 20})
    ->Args({0, 5})
    ->Args({kCharts, 5})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv, true);
}
