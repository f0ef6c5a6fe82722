// The code box's road at the stand-in servers: a name typed into the main code box and
// Enter, until the top chart holds the new code and its query reply has come in (the
// chart asks for its data on every code change). 100 entries alternate between two
// stocks; the median and the worst are reported in ms and as a ratio to the reference,
// the chart's own query round trip for its current code measured in the same run (how
// many such round trips one entry lasts). typed_ms is the box's own search while the
// name is typed, sync_ms everything before the reply is awaited.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "MainFrameFixture.h"
#include "bench/support/BenchMain.h"

namespace {

using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the loop until done holds; false after 5 s.
template <class Done> bool Spin(Done done)
{
    const Steady::time_point end = Steady::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Steady::now() > end)
            return false;
        Application->ProcessMessages();
    }
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_EnterToTopChart(benchmark::State& state)
{
    constexpr int Rounds = 100;
    for (auto _ : state) {
        state.PauseTiming();
        mainframetest::Started run;
        if (!run.Start()) {
            state.SkipWithError("the frame did not start");
            break;
        }
        TfrmAMain& f = *run.frame;
        TZQJongmokComboBox* box = f.jcbJongmok;
        box->JongmokEdit()->SetText("005930");
        TScene* top = f.TopChart();
        auto* query = top ? dynamic_cast<TZQQuery*>(top->ParentForm()->FindComponent("Query")) : nullptr;
        if (!query) {
            state.SkipWithError("no chart");
            break;
        }
        int replies = 0;
        TZQPacketEvent previous = query->OnReceivePacket;
        query->OnReceivePacket = [&, previous](TObject* s, const uint8_t* p, int n) {
            if (previous)
                previous(s, p, n);
            ++replies;
        };
        Spin([&] { return replies > 0; });

        std::vector<double> entry, reference, typed, sync;
        bool ok = true;
        for (int i = 0; i < Rounds && ok; ++i) {
            // The reference: the chart asks again for the code it holds.
            int before = replies;
            Steady::time_point r0 = Steady::now();
            query->Request();
            ok = Spin([&] { return replies > before; });
            reference.push_back(Ms(Steady::now() - r0));
            // A name's beginning and Enter.
            const bool second = i % 2 == 0;
            const int target = second ? 10000002 : 10000001;
            before = replies;
            Steady::time_point t0 = Steady::now();
            box->JongmokEdit()->SetText(second ? "다라" : "가나");
            typed.push_back(Ms(Steady::now() - t0));
            uint16_t enter = VK_RETURN;
            box->JongmokEdit()->OnKeyUp(box->JongmokEdit(), enter, TShiftState());
            sync.push_back(Ms(Steady::now() - t0));
            ok = ok && Spin([&] { return top->BCode == target && replies > before; });
            entry.push_back(Ms(Steady::now() - t0));
        }
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("an entry did not reach the chart");
            break;
        }
        const double median = Median(entry), worst = *std::max_element(entry.begin(), entry.end());
        const double ref = Median(reference);
        state.counters["median_ms"] = median;
        // The parts before the reply: the box's search as the name is typed, and everything
        // up to the chart's request once Enter is taken.
        state.counters["typed_ms"] = Median(typed);
        state.counters["sync_ms"] = Median(sync);
        state.counters["worst_ms"] = worst;
        state.counters["ref_query_ms"] = ref;
        state.counters["ref_worst_ms"] = *std::max_element(reference.begin(), reference.end());
        state.counters["x_query_median"] = ref > 0 ? median / ref : 0;
        state.counters["x_query_worst"] = ref > 0 ? worst / ref : 0;
    }
}
BENCHMARK(BM_EnterToTopChart)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarksOffscreen(argc, argv, true); }
