#include "core/Zqcomthread.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/Zqcommon/Packet.h"
#include "platform/Application.h"

using namespace ZQCommon;

namespace {

constexpr int kHello = 10010;
constexpr int kHeartBeat = 10011;

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

} // namespace

bool ZQApplicationTerminated() { return Application && Application->Terminated(); }

TZQComThread::TZQComThread() { SetFreeOnTerminate(true); }

TZQComThread::~TZQComThread()
{
    FSocket = nullptr;
    FQueue = nullptr;
    if (!Suspended() && !Finished() && !FreeOnTerminate()) {
        Terminate();
        WaitFor();
    }
    ClearData();
}

void TZQComThread::ClearData()
{
    delete CurrentPacket;
    CurrentPacket = nullptr;
}

void TZQComThread::DoTerminate() { TThread::DoTerminate(); }

void TZQComThread::DoSystemEvent()
{
    // An error of the handler goes to the application, and the reader goes on.
    CallProtected(this, [this] {
        if (OnSystemEvent)
            OnSystemEvent(this, CurrentPacket);
    });
}

void TZQComThread::Execute()
{
    if (!Socket())
        return;
    while (!Terminated() && !ZQApplicationTerminated()) {
        TClientSocket* socket = Socket();
        if (!socket)
            break;
        // Bytes (or the peer's close) within 1 ms, so a blocking read never waits past
        // a terminate; an empty read costs that and no more.
        int fd = socket->Socket()->SocketHandle();
        pollfd p{fd, POLLIN, 0};
        if (fd < 0) {
            Nap();
            continue;
        }
        if (::poll(&p, 1, 1) <= 0)
            continue;
        int n = socket->Socket()->ReceiveBuf(FReadBuffer, BufferSize - 1);
        if (n <= 0) {
            Nap();
            continue;
        }
        Collect(FReadBuffer, n);
    }
}

void TZQComThread::Collect(const std::uint8_t* Bytes, int Count)
{
    while (Count > 0) {
        if (FSkipping) {
            std::uint8_t b = *Bytes++;
            --Count;
            FLast[0] = FLast[1];
            FLast[1] = FLast[2];
            FLast[2] = b;
            if (FLast[0] == TR_TRAILER[0] && FLast[1] == TR_TRAILER[1] && FLast[2] == TR_TRAILER[2]) {
                FSkipping = false;
                std::memset(FLast, 0, sizeof FLast);
            }
            continue;
        }
        std::int32_t want = (FTotal ? FTotal : static_cast<std::int32_t>(TR_HEADER_SIZE)) - FCount;
        std::int32_t take = std::min(want, Count);
        std::memcpy(FBuffer + FCount, Bytes, static_cast<size_t>(take));
        FCount += take;
        Bytes += take;
        Count -= take;
        if (FTotal == 0 && FCount == static_cast<std::int32_t>(TR_HEADER_SIZE)) {
            TR_HEADER h = TR_HEADER::Read(FBuffer);
            if (CheckTRHeader(h) && h.TotalLength >= static_cast<std::int32_t>(TR_HEADER_SIZE + TR_TRAILER_SIZE) &&
                h.TotalLength <= BufferSize) {
                FTotal = h.TotalLength;
            } else {
                // Not a frame start, or one too long for the buffer.
                FCount = 0;
                Resync(static_cast<std::int32_t>(TR_HEADER_SIZE));
                continue;
            }
        }
        if (FTotal && FCount == FTotal) {
            std::int32_t count = FCount;
            FCount = 0;
            FTotal = 0;
            if (HasTRTrailer(FBuffer, static_cast<size_t>(count))) {
                Deliver(count);
                continue;
            }
            Resync(count);   // a wrong total length
        }
    }
}

// A bad frame ends at its first trailer; the bytes after it are read again, so that a
// good frame behind it is not lost. Without a trailer in it, bytes are dropped up to
// the next one.
void TZQComThread::Resync(std::int32_t Count)
{
    const std::uint8_t* begin = FBuffer;
    const std::uint8_t* end = begin + Count;
    const std::uint8_t* t = std::search(begin, end, TR_TRAILER, TR_TRAILER + TR_TRAILER_SIZE);
    if (t == end) {
        FSkipping = true;
        std::memcpy(FLast, end - TR_TRAILER_SIZE, TR_TRAILER_SIZE);
        return;
    }
    std::vector<std::uint8_t> rest(t + TR_TRAILER_SIZE, end);
    Collect(rest.data(), static_cast<int>(rest.size()));
}

void TZQComThread::Deliver(std::int32_t Length)
{
    TR_HEADER h = TR_HEADER::Read(FBuffer);
    CurrentPacket = new TSockQueueData();
    CurrentPacket->SetBytes(FBuffer, Length);
    CurrentPacket->Source = 1;
    CurrentPacket->TR = h.TRCode;
    CurrentPacket->BCode = h.BCode;
    CurrentPacket->Detail = h.Detail;
    if (OnSystemEvent && (h.TRCode == kHello || h.TRCode == kHeartBeat)) {
        Synchronize([this] { DoSystemEvent(); });
        ClearData();
    } else if (TZQQueue* queue = Queue()) {
        queue->Push(CurrentPacket);   // the consumer owns it now
        CurrentPacket = nullptr;
    } else {
        ClearData();
    }
}
