#pragma once
// Unit Zqcomthread: a socket reader on a thread of its own. It cuts the bytes of a
// connection into packets (16-byte header, body, trailer FF 0D 0A), hands hello and
// heartbeat packets to OnSystemEvent on the user-interface thread and pushes every
// other packet into a TZQQueue for a consumer (Zqdatathread).
//
// Nothing in the system starts one. The creator sets Socket, Queue and the callback,
// then Resume; the thread frees itself when it ends (terminated, the application
// terminating, or Socket cleared). The socket should be a blocking one (ctBlocking):
// the thread reads it with blocking calls, never more than 1 ms past a terminate.
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/Zqcommon/SockQueue.h"
#include "platform/Classes.h"
#include "platform/Sockets.h"

// A packet handed over by a reader or consumer thread; it stays the thread's.
using TZQThreadPacketEvent = std::function<void(TObject* Sender, TSockQueueData* Packet)>;

class TZQComThread : public TThread {
public:
    static constexpr int BufferSize = 102400;

    TZQComThread();
    ~TZQComThread() override;
    std::string ClassName() const override { return "TZQComThread"; }

    void ClearData();

    TClientSocket* Socket() const { return FSocket.load(); }
    void SetSocket(TClientSocket* Value) { FSocket = Value; }
    TZQQueue* Queue() const { return FQueue.load(); }
    void SetQueue(TZQQueue* Value) { FQueue = Value; }
    // The packet being handed over; owned by the thread while set.
    TSockQueueData* CurrentPacket = nullptr;

    // Hello (TR 10010) and heartbeat (TR 10011) packets, on the user-interface thread;
    // unassigned, they go into the queue like any other.
    TZQThreadPacketEvent OnSystemEvent;

protected:
    void Execute() override;
    void DoTerminate() override;
    void DoSystemEvent();

private:
    void Collect(const std::uint8_t* Bytes, int Count);
    void Deliver(std::int32_t Length);
    void Resync(std::int32_t Count);

    std::atomic<TClientSocket*> FSocket{nullptr};
    std::atomic<TZQQueue*> FQueue{nullptr};
    std::uint8_t FReadBuffer[BufferSize];
    // The packet collector: a frame is whole when its trailer ends at the total length
    // of its header, so trailer bytes inside a body are body bytes.
    std::uint8_t FBuffer[BufferSize];
    std::int32_t FCount = 0;
    std::int32_t FTotal = 0;
    bool FSkipping = false;   // after a bad frame: up to the next trailer
    std::uint8_t FLast[3] = {};
};

// The reader of the real-time daemon's connection.
class TZQBrevanComThread : public TZQComThread {
public:
    std::string ClassName() const override { return "TZQBrevanComThread"; }
};

// Whether the application object is ending its loop (false without one).
bool ZQApplicationTerminated();
