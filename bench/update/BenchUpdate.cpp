// The updater dialog fetching and unpacking 200 changed files (32 KiB each) from the
// stand-in patch service on loopback, with the dialog's progress printed as it moves, and
// its time beside copying the same bytes between two local folders (x_copy: how many
// times slower than the plain copy). A screenshot of the dialog half-way is saved as
// build/<preset>/screenshots/updater-bench.png.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Downloaderunit.h"
#include "controls/Zqlabel.h"
#include "controls/Zqprogressbar.h"
#include "core/testing/Peers.h"
#include "platform/Dialogs.h"
#include "platform/FileDate.h"
#include "platform/Forms.h"
#include "platform/testing/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 32 * 1024;

// Two trees under one temporary folder: srv is what the server hands out, inst the installation
// being updated. Members are initialised in declaration order and the paths are built from dir, so
// dir must stay first.
struct Setup {
    TempDir dir;
    fs::path srv = fs::path(dir.Path()) / "srv";
    fs::path inst = fs::path(dir.Path()) / "inst";
    std::string program = (inst / "Bin" / "Dovantrix").string();
    std::vector<std::string> contents;

    Setup()
    {
        fs::create_directories(srv);
        fs::create_directories(inst / "Bin");
        std::ofstream(program) << "program";
        zipfixture::Make((srv / "master.zip").string(), {{.Name = "s-master.mst", .Data = "master"}});
        std::string list;
        // One time goes into both the zip entry and the list line, so the two agree for each file.
        std::time_t when = 1700000000;
        for (int i = 0; i < kFiles; ++i) {
            std::string name = "file" + std::to_string(i) + ".dat";
            std::string data;
            data.reserve(kFileBytes);
            // The numbers vary from line to line (k = 1 gives 427799), so the data is not one
            // repeated line. The last line overshoots, and the resize below cuts the file to
            // exactly 32768 bytes.
            for (std::size_t k = 0; data.size() < kFileBytes; ++k)
                data += "line " + std::to_string(k * 2654435761u % 1000003) + " of " + name + "\n";
            data.resize(kFileBytes);
            zipfixture::Make((srv / (name + ".zip")).string(), {{.Name = name, .Data = data, .Time = when}});
            // A list line reads name,size,date,folder and ends in CRLF. It is built before data is
            // moved into contents, while the size can still be read.
            list += name + "," + std::to_string(data.size()) + "," + std::to_string(UnixToFileDate(when)) +
                    ",Data/Files\r\n";
            contents.push_back(std::move(data));
        }
        std::ofstream(srv / "BrevanFile.lst", std::ios::binary) << list;
    }
};

// The sources are written before the clock starts, so only the copying is timed. Both folders are
// emptied first, so no run meets the files of the one before.
double CopySeconds(const Setup& s)
{
    fs::path from = fs::path(s.dir.Path()) / "copy-from", to = fs::path(s.dir.Path()) / "copy-to";
    fs::remove_all(from);
    fs::remove_all(to);
    fs::create_directories(from);
    fs::create_directories(to);
    for (int i = 0; i < kFiles; ++i)
        std::ofstream(from / ("file" + std::to_string(i) + ".dat"), std::ios::binary) << s.contents[std::size_t(i)];
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "file" + std::to_string(i) + ".dat";
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Update200Files(benchmark::State& state)
{
    Setup s;
    testpeers::StandInServer server("[login]\nhost = 127.0.0.1\n[patch]\nport = login\nroot = " + s.srv.string() +
                                    "\n");
    TDialogService::SetAnswer([](const TDialogRequest&) { return int(IDOK); });
    // Starts above any real time; the best of three runs is kept, so one slow copy does not
    // flatter x_copy.
    double copy = 1e9;
    for (int i = 0; i < 3; ++i)
        copy = std::min(copy, CopySeconds(s));
    double total = 0;
    bool shot = false;
    for (auto _ : state) {
        // Removed before start is taken, so total leaves this out, while the benchmark's own time
        // covers the whole loop body.
        fs::remove_all(s.inst / "Data" / "Files");
        auto start = std::chrono::steady_clock::now();
        TDownLoaderForm form(nullptr, s.program);
        form.Host = "127.0.0.1";
        form.Port1 = server.Port("login");
        form.Timer1->SetInterval(1);
        // The dialog's own progress, printed while it moves.
        TTimer show(nullptr);
        show.SetInterval(50);
        show.OnTimer = [&](TObject*) {
            // Max may still be 0, and the bar's length is divided by it. At 100 of 200 the bar
            // gets 30 * 100 / 200 = 15 marks, then dots up to 30.
            int at = form.ProgressBar2->Position(), of = std::max(1, form.ProgressBar2->Max());
            std::string bar(static_cast<std::size_t>(30 * at / of), '#');
            bar.resize(30, '.');
            std::fprintf(stderr, "\r  update [%s] %s     ", bar.c_str(), form.Label7->Caption().c_str());
            // The timer polls every 50 ms, so the picture shows the first position seen at or past
            // 100, once for all iterations.
            if (!shot && at >= kFiles / 2) {
                shot = true;
                fs::path shots = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
                fs::create_directories(shots);
                TBitmap image;
                form.PaintTo(&image);
                image.SaveToFile((shots / "updater-bench.png").string());
            }
        };
        show.SetEnabled(true);
        // ShowModal runs the event loop in which the show timer fires.
        if (form.ShowModal() != mrOk) {
            state.SkipWithError("the update did not finish");
            break;
        }
        show.SetEnabled(false);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "\r  update [%s] %d/%d done\n", std::string(30, '#').c_str(), kFiles, kFiles);
    }
    TDialogService::ClearAnswer();
    double bytes = double(kFiles) * double(kFileBytes);
    double each = total / double(std::max<std::int64_t>(1, state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["files_per_s"] = double(kFiles) / each;
    // The bytes are 200 * 32768 = 6553600, so a copy of 0.01 s reports 655.36 MB/s.
    state.counters["copy_MB_per_s"] = bytes / copy / 1e6;
    state.counters["x_copy"] = each / copy;
}
BENCHMARK(BM_Update200Files)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The zero passed to setenv keeps a platform the caller has already chosen. The application must
// exist before the benchmark creates its form and timers.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
