#pragma once
// Unit Zqdatathread: the consumer of a reader thread's queue. It pops packets on its own
// thread and hands each to OnRead on the user-interface thread, then frees it.
//
// Created suspended and freeing itself when it ends; the creator sets Queue and OnRead,
// then Resume. An empty queue costs a sleep of 1 ms.
#include <atomic>

#include "core/Zqcomthread.h"

class TZQDataThread : public TThread {
public:
    TZQDataThread();
    ~TZQDataThread() override;
    std::string ClassName() const override { return "TZQDataThread"; }

    TZQQueue* Queue() const { return FQueue.load(); }
    void SetQueue(TZQQueue* Value) { FQueue = Value; }
    // On the user-interface thread; the packet is freed when it returns. An error it
    // raises goes to the application's exception handler and the thread goes on.
    TZQThreadPacketEvent OnRead;
    TSockQueueData* CurrentPacket = nullptr;

protected:
    void Execute() override;
    void DoTerminate() override;
    void DoRead();

private:
    std::atomic<TZQQueue*> FQueue{nullptr};
};

class TZQBrevanDataThread : public TZQDataThread {
public:
    std::string ClassName() const override { return "TZQBrevanDataThread"; }
};
