/*
 * Drains a queue on a worker thread, holding one packet at a time in CurrentPacket while its
 * handler runs through Synchronize.
 */
#include "core/Zqdatathread.h"

#include <chrono>
#include <thread>

#include "platform/Application.h"

TZQDataThread::TZQDataThread() { SetFreeOnTerminate(true); }

TZQDataThread::~TZQDataThread()
{
    FQueue = nullptr;
    // The constructor turns FreeOnTerminate on, so this wait applies only when that flag was
    // cleared later.
    if (!Suspended() && !Finished() && !FreeOnTerminate()) {
        Terminate();
        WaitFor();
    }
    delete CurrentPacket;
    CurrentPacket = nullptr;
}

void TZQDataThread::DoRead()
{
    CallProtected(this, [this] {
        if (OnRead)
            OnRead(this, CurrentPacket);
    });
}

void TZQDataThread::Execute()
{
    while (!Terminated() && !ZQApplicationTerminated()) {
        TZQQueue* queue = Queue();
        CurrentPacket = queue ? static_cast<TSockQueueData*>(queue->Pop()) : nullptr;
        if (!CurrentPacket) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Synchronize waits for DoRead to return, so the handler has finished with CurrentPacket
        // before the delete below.
        Synchronize([this] { DoRead(); });
        delete CurrentPacket;
        CurrentPacket = nullptr;
    }
}

void TZQDataThread::DoTerminate()
{
    TThread::DoTerminate();
    delete CurrentPacket;
    CurrentPacket = nullptr;
}
