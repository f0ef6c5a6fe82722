// A module screen opened and closed 200 times through CreateScene and its form's close,
// against the same kind of screen built in the program and wrapped by OpenFormScene: the
// ratio is what loading the form from the module costs. The counters show that memory,
// open files, scenes and forms come back to where they stood after the first round.
#include "core/tests/SceneKit.h"
#include "core/Zqhtsctrls.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200;

long ResidentKiB()
{
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int OpenFiles()
{
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

void Pump()
{
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}

// The screen of the sample module, built in the program.
struct TLocalScreen : TForm {
    explicit TLocalScreen(TComponent* o) : TForm(o)
    {
        (new TZQManager(this))->SetName("Manager");
        auto* real = new TZQReal(this);
        real->SetTR(ZQCommon::REAL_S1);
        auto* query = new TZQQuery(this);
        query->SetTR(ZQCommon::QUERY_B1);
        auto* box = new TZQJongmokComboBox(this);
        box->SetParent(this);
        box->SetUse(TZQJongmokComboBox::usStock, true);
        auto* list = new TListBox(this);
        list->SetParent(this);
    }
};

double gLocalOpenNs = 0;

template <class Open>
void Run(benchmark::State& state, TZQGlobal& g, Open open, double* openNsOut)
{
    for (auto _ : state) {
        // One round first: the module loads, the first allocations settle.
        open()->ParentForm()->Close();
        Pump();
        const long rss0 = ResidentKiB();
        const int fds0 = OpenFiles();
        const int components0 = Application->ComponentCount();
        double openNs = 0, closeNs = 0;
        for (int i = 0; i < kRounds; ++i) {
            auto t0 = Clock::now();
            TScene* s = open();
            auto t1 = Clock::now();
            s->ParentForm()->Close();
            Pump(); // the form is freed once the close message is done
            auto t2 = Clock::now();
            openNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            closeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        }
        state.counters["open_us"] = openNs / kRounds / 1000;
        state.counters["close_us"] = closeNs / kRounds / 1000;
        state.counters["rss_delta_KiB"] = double(ResidentKiB() - rss0);
        state.counters["open_files_delta"] = double(OpenFiles() - fds0);
        state.counters["forms_left"] = double(Application->ComponentCount() - components0);
        state.counters["scenes_left"] = double(g.SceneList->GetCount());
        *openNsOut = openNs / kRounds;
    }
}

struct Installed {
    scenekit::TSceneInstall Inst;
    TForm* Frame = new TForm(nullptr);
    TZQGlobal* G = new TZQGlobal(Frame);
    Installed()
    {
        Application->SetMainForm(Frame);
        scenekit::Prepare(*G, Inst);
        G->LinkInfo.SetLoggedIn(true);
    }
    ~Installed()
    {
        Application->SetMainForm(nullptr);
        delete Frame;
        Pump();
    }
};

void BM_ProgramFormScene(benchmark::State& state)
{
    Installed in;
    TScenePack* d = in.G->ScenePackList->ScenePackOf(900005);
    Run(
        state, *in.G,
        [&] { return in.G->OpenFormScene(d, new TLocalScreen(Application), "10000001"); }, &gLocalOpenNs);
}
BENCHMARK(BM_ProgramFormScene)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ModuleScreenOpenClose(benchmark::State& state)
{
    const int fdsBefore = OpenFiles();
    double openNs = 0;
    {
        Installed in;
        Run(state, *in.G, [&] { return in.G->CreateScene(900005, "10000001"); }, &openNs);
        state.counters["module_loaded"] = scenekit::Mapped("ZQSampleScreen.dll");
    }
    // The runtime gone: nothing of the module stays.
    state.counters["module_left"] = scenekit::Mapped("ZQSampleScreen.dll");
    state.counters["open_files_after_runtime"] = double(OpenFiles() - fdsBefore);
    if (gLocalOpenNs > 0)
        state.counters["x_program_form_open"] = openNs / gLocalOpenNs;
}
BENCHMARK(BM_ModuleScreenOpenClose)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
