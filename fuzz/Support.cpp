#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <unistd.h>

#include "core/Zqcommon/Host.h"
#include "platform/Application.h"

// The font library keeps what it read of the machine's fonts to the end of the process,
// out of reach of the leak check: a form's first font loads it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig"; }

namespace fuzzing {

namespace fs = std::filesystem;

std::vector<Target>& Targets()
{
    static std::vector<Target> targets;
    return targets;
}

void StartApplication()
{
    if (Application)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the fuzzer ends the process from inside its loop, after which the
    // singletons the application's destructor would use may be gone already.
    static TApplication* app = new TApplication(argc, argv);
    (void)app;
    Application->Initialize();
}

void Settle()
{
    ZQCommon::FlushDebugMessages();
    if (Application)
        Application->ProcessMessages();
}

TempFolder::TempFolder(bool inMemory)
{
    fs::path base = fs::temp_directory_path();
    if (inMemory && ::access("/dev/shm", W_OK | X_OK) == 0)
        base = "/dev/shm";
    std::string pattern = (base / "dovantrix-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    FPath = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

std::string TempFolder::Write(const std::string& Name, const std::uint8_t* Data, std::size_t Size) const
{
    fs::path p = fs::path(FPath) / Name;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    return p.string();
}

void TempFolder::Clear() const
{
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FPath, ec))
        fs::remove_all(e.path(), ec);
}

bool NetworkIsolated()
{
    static const bool isolated = [] {
        std::ifstream dev("/proc/net/dev");
        std::string line;
        int interfaces = 0;
        bool other = false;
        while (std::getline(dev, line)) {
            std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            ++interfaces;
            std::string name = line.substr(0, colon);
            name.erase(0, name.find_first_not_of(' '));
            other = other || name != "lo";
        }
        return interfaces > 0 && !other;
    }();
    return isolated;
}

std::string Input::Bytes(std::size_t n)
{
    n = std::min(n, FSize - FPos);
    std::string r(reinterpret_cast<const char*>(FData + FPos), n);
    FPos += n;
    return r;
}

} // namespace fuzzing
