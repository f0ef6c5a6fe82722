/*
 * Launches a helper program from the running test's own folder and learns a handle and a number
 * from the start of its standard output. The constructor builds the argument and environment
 * lists, makes a pipe, spawns the child and blocks in ReadReady until the line comes or time runs
 * out. A pipe or spawn that fails throws nothing, so check Ready before using Handle or Number.
 * FPid is above zero just while a child is still to be reaped; Wait, ReadReady and the destructor
 * go by it.
 */
#pragma once
// Starts zq-station-peer (built beside the test programs) as a second process and reads
// its "ready <handle> <number>" line. The process is waited for, and killed when it
// does not end in time, when the object goes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Messages.h"

extern char** environ;

class PeerProcess {
public:
    // Extra environment entries are "NAME=value".
    explicit PeerProcess(std::vector<std::string> Args, std::vector<std::string> Env = {})
    {
        std::string program =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zq-station-peer").string();
        Args.insert(Args.begin(), program);
        std::vector<char*> argv;
        // argv only points into the strings of Args, so Args must not change between here and the
        // spawn.
        for (std::string& a : Args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The given settings replace inherited ones of the same name.
        auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string inherited = *e;
            bool replaced = false;
            // Whole names are compared: a given "A=2" drops an inherited "A=1" but keeps "AB=1".
            for (const std::string& g : Env)
                replaced = replaced || nameOf(g) == nameOf(inherited);
            if (!replaced)
                env.push_back(inherited);
        }
        env.insert(env.end(), Env.begin(), Env.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child; the copy that dup2 makes as its
        // standard output lacks the flag and survives the exec.
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        FOut = out[0];
        // The parent's own write end is closed by now, so a child that dies early gives end of
        // file here instead of a wait for the deadline.
        ReadReady();
    }

    ~PeerProcess()
    {
        if (FPid > 0 && !Wait(5000)) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        if (FOut >= 0)
            ::close(FOut);
    }

    bool Ready() const { return FHandle > 0; }
    HWND Handle() const { return FHandle; }
    unsigned Number() const { return FNumber; }

    // True when the process ended within Ms (real time).
    bool Wait(int Ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
        while (FPid > 0) {
            int status = 0;
            if (::waitpid(FPid, &status, WNOHANG) == FPid) {
                // The child is reaped and its id may be reused: clearing FPid keeps the destructor
                // from killing another process and makes later calls answer true at once.
                FPid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void ReadReady()
    {
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FPid > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            // Short polls let the loop recheck its 10 second deadline; the line may come in
            // pieces, so chunks are gathered until a newline.
            pollfd p{FOut, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char c[256];
            ssize_t n = ::read(FOut, c, sizeof c);
            if (n <= 0)
                break;
            line.append(c, static_cast<size_t>(n));
        }
        int handle = 0;
        unsigned number = 0;
        // "ready 42 7" gives handle 42 and number 7; a line that does not parse leaves both at 0.
        if (std::sscanf(line.c_str(), "ready %d %u", &handle, &number) == 2) {
            FHandle = handle;
            FNumber = number;
        }
    }

    pid_t FPid = -1;
    int FOut = -1;
    HWND FHandle = 0;
    unsigned FNumber = 0;
};
