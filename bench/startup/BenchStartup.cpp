// The main frame's start-up at the stand-in servers, from the frame's construction (the
// program's first step after the application object) to the frame shown with its
// companion up, split into its parts: the login (window, user typing after 1 ms, the
// login round trip), the masters, the menus and settings, the wait for the first clock
// tick (the clock starts when the real-time link is up and ticks once a second) and the
// show with the companion's start. The reference is a bare login round trip at the same
// server (x_login: how many such logins the whole start-up lasts).
#include <benchmark/benchmark.h>

#include <chrono>

#include "MainFrameFixture.h"

namespace {

using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_StartUp(benchmark::State& state)
{
    double total = 0, login = 0, masters = 0, menus = 0, tick = 0, shown = 0, reference = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<mainframetest::Started>();
        // The reference: one login round trip of the login component alone.
        {
            TZQLoginCom com;
            com.SetHost("127.0.0.1");
            com.SetPort(run->server->Port("login"));
            com.SetSite(100);
            Steady::time_point r0 = Steady::now();
            com.Login("abc", "pw1", false, 0);
            reference += Ms(Steady::now() - r0);
        }
        state.ResumeTiming();
        Steady::time_point t0 = Steady::now();
        if (!run->Start(1)) {
            state.SkipWithError("the frame did not start");
            break;
        }
        total += Ms(Steady::now() - t0);
        const TfrmAMain::TStartTimes& t = run->frame->Times;
        login += double(t.LoggedIn - t.Created);
        masters += double(t.Masters - t.LoggedIn);
        menus += double(t.Menus - t.Masters);
        tick += double(t.FirstTick - t.Menus);
        shown += double(t.Shown - t.FirstTick);
        ++runs;
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    if (runs == 0)
        return;
    state.counters["total_ms"] = total / runs;
    state.counters["login_ms"] = login / runs;
    state.counters["masters_ms"] = masters / runs;
    state.counters["menus_ms"] = menus / runs;
    state.counters["first_tick_ms"] = tick / runs;
    state.counters["show_ms"] = shown / runs;
    state.counters["ref_login_ms"] = reference / runs;
    state.counters["x_login"] = total / reference;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
