#include "platform/Process.h"

#include <thread>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileOps.h"

extern char** environ;

bool StartProgram(const std::string& Program, const std::vector<std::string>& Args)
{
    std::string path = ResolvePath(Program).string();
    if (::access(path.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> all{path};
    all.insert(all.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Not waited for: reaped as soon as it ends so that it leaves no zombie behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}
