#pragma once
// Threads of the class library. A thread is always created suspended (C++ builds the
// derived object after the base, so the base cannot start Execute by itself): set
// it up, then Start (or Resume).
//
// Synchronize runs a method on the application's thread and waits for it; an
// exception the method raises is raised again in the thread. WaitFor on the
// application's thread keeps running synchronized methods, so a thread that waits
// in Synchronize while the application waits for it does not deadlock.

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/SysUtils.h"

ZQ_EXCEPTION_CLASS(EThread, Exception);

class TThread : public TObject {
public:
    TThread();
    // Without FreeOnTerminate, the owner frees the thread; a running thread is told
    // to terminate and waited for first. The derived part is gone by then, so a class
    // whose Execute uses its own members calls Terminate and WaitFor in its own
    // destructor.
    ~TThread() override;
    std::string ClassName() const override { return "TThread"; }

    void Start();
    void Resume() { Start(); }
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits until Execute has returned; answers ReturnValue.
    int WaitFor();
    bool Finished() const { return FFinished; }
    bool Suspended() const { return !FStarted; }
    // The thread frees itself after Execute and DoTerminate; set before Start.
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
    // What Execute raised, if anything.
    std::exception_ptr FatalException() const { return FFatal; }

    // Raised on the application's thread when the thread ends.
    TNotifyEvent OnTerminate;

    // Runs Method on the application's thread (at once when called there).
    static void Synchronize(const std::function<void()>& Method);
    // Runs what threads asked for; called by the loop and by WaitFor.
    static void CheckSynchronize();

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate on the application's thread.
    virtual void DoTerminate();
    int ReturnValue = 0;

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    bool FStarted = false;
    bool FFreeOnTerminate = false;
    std::exception_ptr FFatal;
    std::mutex FMutex;
    std::condition_variable FDone;
};
