#pragma once
// Received packets inside the program: TSockQueueData holds one whole packet with its header
// values, TSockQueue is a bounded first-in first-out list of them for the user-interface
// thread, and TZQQueue is a locked pointer queue for a reader thread's hand-over.
#include "core/Zqclasses/Pack.h"
#include "platform/Contnrs.h"
#include "platform/Messages.h"
#include "platform/SyncObjs.h"

#include <cstdint>
#include <memory>

// The private window message that a link, a data component or the capture monitor sends
// to its own hidden window to have its received packets handed out.
inline constexpr UINT UM_PACKET = 0x0800;

class TSockQueueData : public TZQPack {
public:
    TSockQueueData() = default;
    ~TSockQueueData() override;
    std::string ClassName() const override { return "TSockQueueData"; }

    TZQPack* CreateItem() override { return new TSockQueueData(); }
    TZQPack* Create() override { return new TSockQueueData(); }
    void Clear() override;
    void Assign(TPersistent* Source) override;

    // Nothing when n equals Length; otherwise a new block of n bytes (contents undefined),
    // or none for n <= 0.
    void SetLength(int n);
    // A new block holding a copy of `count` bytes.
    void SetBytes(const uint8_t* bytes, int count);

    uint8_t* Buffer() { return FBuffer.get(); }
    const uint8_t* Buffer() const { return FBuffer.get(); }
    int Length() const { return FLength; }

    // 1 the real-time daemon's connection, 2 the user daemon's or the query connection.
    int Source = 0;
    int TR = 0;
    int Detail = 0;
    int BCode = 0;
    int HeaderLength = 0;
    int BodyLength = 0;

private:
    std::unique_ptr<uint8_t[]> FBuffer;
    int FLength = 0;
};

class TSockQueue : public TZQPack {
public:
    std::string ClassName() const override { return "TSockQueue"; }
    TZQPack* CreateItem() override { return new TSockQueueData(); }
    TZQPack* Create() override { return new TSockQueue(); }

    // Takes the packet (the queue owns it then) while at most Capacity are held; false when
    // full or when the packet stands in another list, and the packet stays with the caller.
    bool Put(TSockQueueData* data);
    TSockQueueData* Peek() const;
    // The first packet, cut out of the queue and handed to the caller, who frees it.
    TSockQueueData* Get();
    TSockQueueData* DataByBCode(int code) const;

    // Set by a consumer while it drains, so that a nested notice does not start a second drain.
    bool Busy = false;
    int Capacity = 1000;
};

// The reader thread pushes, the user-interface thread pops. The queue does not own its items.
class TZQQueue : public TQueue {
public:
    TZQQueue();
    ~TZQQueue() override;
    std::string ClassName() const override { return "TZQQueue"; }

    void Lock();
    void Unlock();
    void* Push(void* item);
    void* Pop();
    void* Peek();
    // Without the lock: a hint only.
    int Count() const;
    void PushItem(void* item) override;

private:
    std::unique_ptr<TCriticalSection> FLock;
};
