#include "platform/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/FileOps.h"

extern char** environ;

namespace {

// Starts the program (looked up on PATH when Search) and reaps it when it ends, so that it
// leaves no zombie behind; nothing waits for it.
bool Spawn(std::vector<std::string> Argv, bool Search)
{
    std::vector<char*> argv;
    for (std::string& a : Argv)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int r = Search ? ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                   : ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (r != 0)
        return false;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace

bool StartProgram(const std::string& Program, const std::vector<std::string>& Args)
{
    std::string path = ResolvePath(Program).string();
    if (::access(path.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> all{path};
    all.insert(all.end(), Args.begin(), Args.end());
    return Spawn(std::move(all), false);
}

bool OpenWebPage(const std::string& Url)
{
    if (Url.rfind("http://", 0) != 0 && Url.rfind("https://", 0) != 0)
        return false;
    return Spawn({"xdg-open", Url}, true);
}
