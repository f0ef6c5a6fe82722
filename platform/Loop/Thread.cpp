/*
 * Runs Execute on a std::thread and lets that thread hand calls back to the application thread.
 * Synchronize queues a request, posts a wake-up to the event loop and blocks until
 * CheckSynchronize has run it there. WaitFor, when called on the application thread, drains the
 * same queue, since the thread it waits for may be blocked in Synchronize.
 */
#include "platform/Classes/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>

#include "platform/qt/Loop.h"

namespace {

// Lives on the stack of the thread blocked in Synchronize, so the queue holds plain pointers and
// frees nothing.
struct SyncRequest {
    std::function<void()> Method;
    std::exception_ptr Error;
    bool Done = false;
};

std::mutex gSyncMutex;
std::condition_variable gSyncDone;
std::deque<SyncRequest*> gSyncQueue;

} // namespace

TThread::TThread() = default;

TThread::~TThread()
{
    if (FThread.joinable()) {
        if (std::this_thread::get_id() == FThread.get_id()) {
            FThread.detach();   // freeing itself at the end of its run
        } else {
            Terminate();
            WaitFor();
            FThread.join();
        }
    }
}

void TThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    // A thread terminated before it ran skips Execute but still finishes, so WaitFor returns.
    if (!FTerminated) {
        try {
            Execute();
        } catch (...) {
            FFatal = std::current_exception();
        }
    }
    // Read before DoTerminate, so a change made in OnTerminate comes too late.
    bool freeSelf = FFreeOnTerminate;
    try {
        DoTerminate();
    } catch (...) {
    }
    {
        // Without the lock, a waiter between its test and its sleep could miss the notify.
        std::lock_guard lock(FMutex);
        FFinished = true;
    }
    FDone.notify_all();
    if (freeSelf)
        delete this;
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
}

int TThread::WaitFor()
{
    if (!FStarted)
        throw EThread("Cannot wait for a thread that was not started");
    if (std::this_thread::get_id() == FThread.get_id())
        throw EThread("A thread cannot wait for itself");
    bool appThread = zqloop::OnApplicationThread();
    std::unique_lock lock(FMutex);
    while (!FFinished) {
        if (appThread) {
            lock.unlock();
            CheckSynchronize();
            lock.lock();
            // A newly queued request does not signal FDone, so the sleep is kept short to look at
            // the queue again.
            FDone.wait_for(lock, std::chrono::milliseconds(1));
        } else {
            FDone.wait(lock);
        }
    }
    return ReturnValue;
}

void TThread::Synchronize(const std::function<void()>& Method)
{
    if (zqloop::OnApplicationThread()) {
        Method();
        return;
    }
    SyncRequest request{Method, nullptr, false};
    {
        std::lock_guard lock(gSyncMutex);
        gSyncQueue.push_back(&request);
    }
    QMetaObject::invokeMethod(zqloop::Dispatcher(), [] { CheckSynchronize(); }, Qt::QueuedConnection);
    std::unique_lock lock(gSyncMutex);
    gSyncDone.wait(lock, [&] { return request.Done; });
    if (request.Error)
        std::rethrow_exception(request.Error);
}

void TThread::CheckSynchronize()
{
    for (;;) {
        SyncRequest* request;
        {
            std::lock_guard lock(gSyncMutex);
            if (gSyncQueue.empty())
                return;
            request = gSyncQueue.front();
            gSyncQueue.pop_front();
        }
        try {
            request->Method();
        } catch (...) {
            request->Error = std::current_exception();
        }
        {
            std::lock_guard lock(gSyncMutex);
            // Once this is set and the lock released, the caller may return and its request is
            // gone, so nothing below touches it.
            request->Done = true;
        }
        gSyncDone.notify_all();
    }
}
