// Real-time trades of one symbol from socket bytes to a repainted mini chart of 1,000
// bars: the stand-in feed's packets in socket-sized reads through the real-time link,
// each folded into the chart's series by the control, which asks the chart module to
// repaint; the chart module's form is repainted once per read, as the screen would show
// it. Reports packets per second, frames per second and the share of the whole path
// that the fold step takes (the same packets folded into an equal series on their own,
// timed inside the same iterations).
#include "chart/Zqminichartunit.h"
#include "core/Zqcom.h"
#include "outside/servers/MarketFeed.h"
#include "platform/Forms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kCode = 10000010;
constexpr size_t kReadSize = 16384;
constexpr int kBars = 1000;

struct TStream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;  // where each packet begins
};

const TStream& Feed()
{
    static const TStream s = [] {
        TStream st;
        standin::MarketFeed feed(9);
        while (st.bytes.size() < (4u << 20)) {
            std::vector<uint8_t> p = feed.Packet(standin::MarketFeed::kStockTR, kCode, 0);
            st.starts.push_back(st.bytes.size());
            st.bytes.insert(st.bytes.end(), p.begin(), p.end());
        }
        return st;
    }();
    return s;
}

// A thousand daily bars before the feed's day, newest first.
void History(TZQList& list, REALDATA& rec)
{
    list.Code = kCode;
    list.PeriodKind = PERIOD_DAY;
    list.PeriodSize = 1;
    list.RealData = &rec;
    double price = 11000;
    for (int i = 0; i < kBars; ++i) {
        DAYDATA d;
        d.date = 20100101 + i / 28 * 100 + i % 28;  // some earlier dates
        d.open = price;
        price += (i * 7919 % 41) - 20;
        d.close = price;
        d.high = std::max(d.open, d.close) + 15;
        d.low = std::min(d.open, d.close) - 15;
        d.volume = 1000 + i * 37 % 5000;
        list.Insert(0, d);
    }
}

struct TScreen {
    TScreen()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 800, 480);
        chart = new TZQMiniChart(form.get());
        chart->SetParent(form.get());
        chart->SetAlign(alClient);
        form->Show();
        chart->Init();
        TZQList bars;
        History(bars, rec);
        chart->AddTimeData(0, &bars);
        chart->SetCandleCount(kBars);
        chart->Draw();
        ProcessGuiEvents();
    }
    TWinControl* View() const
    {
        TForm* f = chart->ChartForm();
        return f && f->ControlCount() ? static_cast<TWinControl*>(f->Controls(0)) : nullptr;
    }
    std::unique_ptr<TForm> form;
    TZQMiniChart* chart = nullptr;
    REALDATA rec;
};

using Clock = std::chrono::steady_clock;

void PacketsToChart(benchmark::State& state, bool repaint)
{
    const TStream& s = Feed();
    TScreen screen;
    TWinControl* view = screen.View();
    if (!view) {
        state.SkipWithError("the chart module made no chart");
        return;
    }
    TZQRealCom link;
    int64_t folded = 0;
    link.OnPacket = [&](TSockQueueData* d) {
        screen.chart->UpdateCandleData(0, d->Buffer(), d->Length(), PACKET_MARKET_A);
        ++folded;
    };
    // The fold step alone, on a series of its own with the same bars.
    TZQList alone;
    REALDATA aloneRec;
    History(alone, aloneRec);
    FOLD_STATE fold;
    InitFoldState(fold);

    Clock::duration whole{}, foldOnly{};
    size_t at = 0, packet = 0;
    int64_t frames = 0, packets = 0;
    for (auto _ : state) {
        size_t n = std::min(kReadSize, s.bytes.size() - at);
        auto t0 = Clock::now();
        link.Receive(TZQRealCom::SourceBrevan, s.bytes.data() + at, int(n));
        if (repaint) {
            view->Repaint();
            ++frames;
        }
        whole += Clock::now() - t0;

        state.PauseTiming();
        size_t end = at + n;
        auto f0 = Clock::now();
        for (; packet < s.starts.size() && s.starts[packet] + 279 <= end; ++packet) {
            SetFoldSession(fold, 90000, 153000, 0, PACKET_MARKET_A);
            SetFoldPeriod(fold, PERIOD_DAY, 1);
            benchmark::DoNotOptimize(FoldPacket(fold, &alone, s.bytes.data() + s.starts[packet], 279));
            ++packets;
        }
        foldOnly += Clock::now() - f0;
        at = end;
        if (at >= s.bytes.size()) {
            at = 0;
            packet = 0;
        }
        state.ResumeTiming();
    }
    if (packets != folded)
        state.SkipWithError("packets were lost");
    state.SetItemsProcessed(folded);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kReadSize));
    state.counters["packets/s"] = benchmark::Counter(double(folded), benchmark::Counter::kIsRate);
    if (repaint)
        state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["fold_share"] = whole.count() ? double(foldOnly.count()) / double(whole.count()) : 0.0;
    state.counters["bars"] = double(screen.chart->ChartData()->GetDataList(0)->GetCount());
}

void BM_PacketsToRepaintedChart(benchmark::State& state) { PacketsToChart(state, true); }
void BM_PacketsToChartCommands(benchmark::State& state) { PacketsToChart(state, false); }

BENCHMARK(BM_PacketsToRepaintedChart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PacketsToChartCommands)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no window is shown
    TApplication app(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
