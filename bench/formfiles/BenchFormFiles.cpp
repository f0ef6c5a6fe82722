// A form of 1,000 components (100 label panels holding nine controls each): writing
// it to a form file, reading it back into a fresh form, and, as the reference measured
// in the same run, building the same form in code. The ratios are printed at the end.
// Freeing the forms is left out of the times (it is the same work for both ways).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"
#include "platform/Application.h"
#include "platform/FormFile.h"
#include "platform/Forms.h"

namespace {

constexpr int kPanels = 100;
constexpr int kComponents = kPanels * 10;

template <class T>
T* Make(TForm* f, TWinControl* parent, const std::string& name, int i)
{
    T* c = new T(f);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(4 + (i % 3) * 60, 4 + (i / 3) * 24, 56, 20);
    return c;
}

// The form as code would build it.
std::unique_ptr<TForm> BuildInCode()
{
    auto f = std::make_unique<TForm>(nullptr);
    f->SetName("BenchForm");
    f->SetBounds(0, 0, 1000, 800);
    for (int p = 0; p < kPanels; ++p) {
        const std::string n = std::to_string(p);
        auto* panel = Make<TZQLabelPanel>(f.get(), f.get(), "Panel" + n, p);
        panel->SetCaption("패널 " + n);
        panel->SetShowCaption(true);
        for (int k = 0; k < 3; ++k) {
            const std::string m = n + "_" + std::to_string(k);
            Make<TZQLabel>(f.get(), panel, "Label" + m, k * 3)->SetCaption("현재가 " + m);
            auto* edit = Make<TZQEdit>(f.get(), panel, "Edit" + m, k * 3 + 1);
            edit->SetText("1,234");
            edit->SetBorderColor(clRed);
            auto* check = Make<TZQCheckBox>(f.get(), panel, "Check" + m, k * 3 + 2);
            check->SetCaption("선택");
            check->SetChecked(k == 1);
        }
    }
    return f;
}

void BM_CreateInCode(benchmark::State& state)
{
    for (auto _ : state) {
        auto f = BuildInCode();
        benchmark::DoNotOptimize(f.get());
        state.PauseTiming();   // freeing the form is the same work either way
        f.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_CreateInCode)->Unit(benchmark::kMillisecond);

void BM_WriteForm(benchmark::State& state)
{
    auto f = BuildInCode();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteFormText(f.get());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}
BENCHMARK(BM_WriteForm)->Unit(benchmark::kMillisecond);

void BM_ReadForm(benchmark::State& state)
{
    const std::string text = WriteFormText(BuildInCode().get());
    for (auto _ : state) {
        auto f = std::make_unique<TForm>(nullptr);
        ReadFormText(f.get(), text);
        if (f->ComponentCount() != kComponents)
            state.SkipWithError("the form did not come back whole");
        benchmark::DoNotOptimize(f.get());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ReadForm)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the times of writing and reading against building the
// same form in code.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // One time per benchmark: its run, or the mean of its repetitions.
        for (const Run& r : runs)
            if ((r.run_type == Run::RT_Iteration && r.iterations > 0) ||
                (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean"))
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double code = times["BM_CreateInCode"];
        if (code <= 0)
            return;
        for (const char* name : {"BM_WriteForm", "BM_ReadForm"})
            if (times.count(name))
                std::printf("%s / BM_CreateInCode = %.2f\n", name, times[name] / code);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no window is shown
    TApplication app(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
