// Every input that ever found a fault, and every committed seed, goes through its
// target again in the ordinary test run: a parser that regresses fails here under the
// gcc presets too, without the fuzzer's runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot()
{
    const char* root = std::getenv("DOVANTRIX_TEST_SOURCE");
    return root ? fs::path(root) : fs::path(DOVANTRIX_SOURCE_DIR);
}

std::vector<fs::path> InputsOf(const std::string& target)
{
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = SourceRoot() / "fuzz" / kind / target;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file())
                files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(FuzzReplay, EveryKeptInputRunsCleanThroughItsTarget)
{
    ASSERT_FALSE(fuzzing::Targets().empty());
    int replayed = 0;
    for (const fuzzing::Target& t : fuzzing::Targets()) {
        for (const fs::path& file : InputsOf(t.Name)) {
            SCOPED_TRACE(file.string());
            std::vector<std::uint8_t> bytes = ReadFile(file);
            // A body never throws for any input: the parsers refuse with our exceptions,
            // which the body takes.
            EXPECT_NO_THROW(t.Body(bytes.data(), bytes.size()));
            ++replayed;
        }
        // The empty input, which every parser meets first (the fuzzer never passes null).
        static const std::uint8_t none = 0;
        EXPECT_NO_THROW(t.Body(&none, 0)) << t.Name;
    }
    EXPECT_GT(replayed, 0);
}

// Each kept folder belongs to a target that exists, so a renamed target does not
// silently stop replaying its cases.
TEST(FuzzReplay, EveryKeptFolderHasItsTarget)
{
    std::set<std::string> names;
    for (const fuzzing::Target& t : fuzzing::Targets())
        names.insert(t.Name);
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = SourceRoot() / "fuzz" / kind;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.is_directory()) {
                EXPECT_TRUE(names.count(e.path().filename().string())) << e.path();
            }
        }
    }
}
