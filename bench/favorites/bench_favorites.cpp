// Favourites set of 100 groups of 100 items: loading every group and rewriting every
// group (with its backup), each with its ratio to copying the same files with the
// platform's file copy in the same iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Zqclasses/Node.h"
#include "core/Zqglobal/Favorites.h"
#include "platform/FileOps.h"

namespace fs = std::filesystem;

namespace {

constexpr int Groups = 100, Items = 100;

// A favourites set on disk in its own temporary directory, with the store that reads and writes it
// and the list of files used for the copy reference.
struct TSet {
    fs::path Root;
    std::string User;
    // Only a placeholder: the user's path is not known until the constructor has made the
    // directory.
    TZQFavoriteStore Store{"", nullptr};
    std::vector<std::string> Names;
    std::vector<std::string> Files; // the list and every item file
    std::int64_t Bytes = 0;

    TSet()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char p[] = "/tmp/favbench-XXXXXX";
        Root = ::mkdtemp(p);
        User = (Root / "User" / "0001사용자").string();
        Store = TZQFavoriteStore(User, nullptr);
        Store.TradeDate = 20240105;
        TZQFavoriteNode node;
        for (int i = 0; i < Items; ++i) {
            TZQFavoriteNode* c = node.AddNode();
            c->Value = 11000000 + i;
            c->SetCall("종목 " + std::to_string(i));
            c->Data3 = 20240105;
            c->Data1 = c->Data2 = c->BuyAim = c->SellAim = c->BuyAimTag = c->SellAimTag = i;
        }
        // Every group gets the same 100 items, so the item files differ by group name and not by
        // content.
        for (int g = 0; g < Groups; ++g) {
            Names.push_back("관심 그룹 " + std::to_string(g));
            Store.SetFavNode(&node, Names.back().c_str(), 1);
        }
        Files.push_back(Store.GroupListFile(1));
        for (const std::string& n : Names)
            Files.push_back(Store.ItemFile(ZQFavorites::ConvertFavGroupName(n), 1));
        // file_size throws when a file is absent, so all groups must have been stored before this.
        for (const std::string& f : Files)
            Bytes += std::int64_t(fs::file_size(f));
        fs::create_directories(Root / "copy");
    }
    ~TSet() { fs::remove_all(Root); }

    // The platform's copy of every file of the set: the reference.
    double CopySeconds()
    {
        auto t0 = std::chrono::steady_clock::now();
        // Targets are named by index, which keeps them apart in one flat directory. Later calls
        // copy onto the same names, so the directory does not grow.
        for (std::size_t i = 0; i < Files.size(); ++i)
            CopyFile(Files[i], (Root / "copy" / std::to_string(i)).string(), false);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// Made on first use and kept until the process ends, when the destructor removes the directory.
// Both benchmarks work on this one set.
TSet& Set()
{
    static TSet set;
    return set;
}

// Times op alone and reports that as the iteration's time; the copy follows in the same iteration,
// so both meet similar disk conditions. With totals of 30 ms for op and 10 ms for copying, x_copy
// is 3.
template <class F>
void Run(benchmark::State& state, F&& op)
{
    TSet& s = Set();
    double opTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        op(s);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        opTotal += t;
        copyTotal += s.CopySeconds();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * s.Bytes);
    state.counters["x_copy"] = opTotal / copyTotal;
}

void BM_LoadSet(benchmark::State& state)
{
    // Summed only to keep the loaded nodes in use, so the work is not optimised away.
    int items = 0;
    Run(state, [&](TSet& s) {
        TZQFavoriteNode groups, node;
        s.Store.GetFavGroupNode(&groups, 1, false);
        for (int g = 0; g < groups.GetCount(); ++g) {
            s.Store.GetFavNode(&node, groups.GetNodes(g)->GetCall(), 1, false);
            items += node.GetCount();
        }
    });
    benchmark::DoNotOptimize(items);
}

void BM_RewriteSet(benchmark::State& state)
{
    TSet& s = Set();
    // All groups are loaded before Run starts, so only writing is timed. The same content goes
    // back each time, which leaves the set usable for the other benchmark.
    std::vector<TZQFavoriteNode> nodes(s.Names.size());
    for (std::size_t g = 0; g < s.Names.size(); ++g)
        s.Store.GetFavNode(&nodes[g], s.Names[g].c_str(), 1, false);
    TZQFavoriteNode groups;
    s.Store.GetFavGroupNode(&groups, 1, false);
    Run(state, [&](TSet& set) {
        set.Store.SetFavGroupNode(&groups, 1);
        for (std::size_t g = 0; g < set.Names.size(); ++g)
            set.Store.SetFavNode(&nodes[g], set.Names[g].c_str(), 1);
    });
}

} // namespace

// Without manual time the library would ignore SetIterationTime and count the reference copies as
// well.
BENCHMARK(BM_LoadSet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteSet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
