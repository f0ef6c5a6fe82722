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

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>

TChildProcess::~TChildProcess()
{
    CloseInput();
    if (FPid > 0 && !FEnded && !WaitFor(0)) {
        pid_t pid = FPid;
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
    if (FPidFd >= 0)
        ::close(FPidFd);
}

bool TChildProcess::Start(const std::string& Program, const std::vector<std::string>& Args,
                          const std::string& Input)
{
    if (FPid > 0)
        return false;
    std::string path = ResolvePath(Program).string();
    if (::access(path.c_str(), X_OK) != 0)
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> all{path};
    all.insert(all.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    pid_t pid = 0;
    int r = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (r != 0) {
        ::close(pipeFds[1]);
        return false;
    }
    FPid = pid;
    FInput = pipeFds[1];
    FPidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // A child that does not read its input must not stall this program.
    ::signal(SIGPIPE, SIG_IGN);
    int flags = ::fcntl(FInput, F_GETFL);
    ::fcntl(FInput, F_SETFL, flags | O_NONBLOCK);
    size_t done = 0;
    while (done < Input.size()) {
        ssize_t n = ::write(FInput, Input.data() + done, Input.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TChildProcess::WaitFor(int Ms)
{
    if (FPid <= 0 || FEnded)
        return FEnded;
    if (FPidFd >= 0) {
        pollfd p{FPidFd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, Ms);
        while (r < 0 && errno == EINTR);
        if (r <= 0)
            return false;
    }
    int status = 0;
    pid_t got = ::waitpid(FPid, &status, FPidFd >= 0 || Ms < 0 ? 0 : WNOHANG);
    if (got != FPid)
        return false;
    FEnded = true;
    FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

void TChildProcess::CloseInput()
{
    if (FInput >= 0)
        ::close(FInput);
    FInput = -1;
}
