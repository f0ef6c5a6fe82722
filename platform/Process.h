#pragma once
// Starting another program: an argument vector, never a shell.

#include <atomic>
#include <string>
#include <vector>

// Starts Program with Args (argv[0] is the program's path) without waiting for it; the
// child is not kept waiting for this program either. False when it could not start.
bool StartProgram(const std::string& Program, const std::vector<std::string>& Args = {});

// Opens an http or https address in the user's browser (xdg-open); false for any other
// scheme or when it could not start.
bool OpenWebPage(const std::string& Url);

// A child program that this program watches. Start gives it an argument vector (never a
// shell) and a pipe on its standard input that carries Input and then stays open: only the
// child holds the other end, so it is a channel no other local user can read (a command
// line can be read by anyone), and the child sees the end of the pipe when this program
// ends, however it ends.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess(); // closes the pipe; a child still running is reaped when it ends
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    bool Start(const std::string& Program, const std::vector<std::string>& Args, const std::string& Input);
    int Pid() const { return FPid; }
    bool Started() const { return FPid > 0; }
    // Waits at most Ms (real milliseconds; -1 without limit) for the child to end; true once
    // it has ended (it is then reaped). Safe to call from one other thread.
    bool WaitFor(int Ms);
    bool Ended() const { return FEnded; }
    int ExitCode() const { return FExitCode; }
    // Closes this side of the pipe (the child reads its end).
    void CloseInput();

private:
    int FPid = -1;
    int FPidFd = -1;
    int FInput = -1;
    std::atomic<bool> FEnded{false};
    int FExitCode = -1;
};
