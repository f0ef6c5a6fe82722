/*
 * Runs the reader and consumer threads against a loopback TCP server and checks which packets
 * arrive, in what order and on which thread. Frame builds the bytes, StreamServer sends them in
 * pieces, and the reader cuts them into packets for OnSystemEvent or the queue, from which a
 * consumer may feed OnRead. ReadStream wires this up, pumps the message loop so that the handlers
 * can run on the main thread, and gathers an Outcome for the tests to compare.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/Zqcommon/Packet.h"
#include "core/Zqdatathread.h"
#include "platform/Application.h"
#include "platform/Endian.h"

namespace {

// A packet with the given body; Total overrides the header's total length.
std::string Frame(uint16_t TR, int32_t BCode, const std::string& Body, int32_t Total = -1)
{
    std::string p(ZQCommon::TR_HEADER_SIZE + Body.size() + ZQCommon::TR_TRAILER_SIZE, '\0');
    auto* b = reinterpret_cast<uint8_t*>(p.data());
    ZQCommon::PutTRFrame(b, p.size(), TR, BCode, 0);
    std::memcpy(b + ZQCommon::TR_HEADER_SIZE, Body.data(), Body.size());
    // Overwrites only the little-endian length at offset 4; the bytes sent keep their real size,
    // which is how a frame with a false length is made.
    if (Total >= 0)
        LE::PutI32(b + 4, Total);
    return p;
}

// Writes a byte stream in uneven pieces to the first connection on a loopback port and
// keeps it open until the object goes.
class StreamServer {
public:
    explicit StreamServer(std::string Bytes) : FBytes(std::move(Bytes))
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address asks for port 0, so the system picks a free one and getsockname reads
        // it back. No fixed port can then clash with another program.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FListen, 1);
        socklen_t len = sizeof a;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] {
            int fd = ::accept(FListen, nullptr, nullptr);
            size_t at = 0, step = 1;
            while (fd >= 0 && at < FBytes.size()) {
                // A fixed pseudo-random walk gives sizes from 1 to 3000, the same on each run; the
                // first is (7919 + 13) % 3000 + 1 = 1933. Frames thus get split and joined at odd
                // places.
                step = (step * 7919 + 13) % 3000 + 1;
                size_t n = std::min(step, FBytes.size() - at);
                // send may take fewer bytes than offered, so the position moves on by what went
                // out. MSG_NOSIGNAL turns a gone peer into an error instead of a SIGPIPE that
                // would end the test program.
                ssize_t w = ::send(fd, FBytes.data() + at, n, MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                at += static_cast<size_t>(w);
            }
            while (!FStop)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~StreamServer()
    {
        // The order matters: the flag ends the wait loop, shutdown wakes a thread still in accept,
        // and the descriptor is closed only after the join, when the thread no longer uses it.
        FStop = true;
        ::shutdown(FListen, SHUT_RDWR);
        FThread.join();
        ::close(FListen);
    }
    int Port() const { return FPort; }

private:
    std::string FBytes;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Gives up quietly after Ms, so a caller must check the condition itself afterwards. Waiting has
// to pump messages, as a bare sleep would hold up the handlers meant for this thread.
void PumpUntil(const std::function<bool()>& Done, int Ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Done() && std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct Outcome {
    std::vector<int> Consumed;    // BCodes through the consumer, in order
    std::vector<int> System;      // TR codes handed to OnSystemEvent
    std::vector<int> LeftQueued;  // BCodes still in the queue (no consumer)
    bool OnMainThread = true;
};

// Runs a reader (and a consumer) over the stream until the expected packets are there,
// then a little longer to catch doubles, and terminates both.
Outcome ReadStream(const std::string& Stream, size_t Expected, bool WithSystemEvent, bool WithQueue,
                   bool WithConsumer)
{
    Outcome out;
    const auto mainId = std::this_thread::get_id();
    StreamServer server(Stream);
    TClientSocket socket;
    socket.SetClientType(ctBlocking);
    socket.SetAddress("127.0.0.1");
    socket.SetPort(server.Port());
    socket.Open();
    EXPECT_TRUE(socket.Socket()->Connected());
    TZQQueue queue;

    bool readerEnded = false, consumerEnded = !WithConsumer;
    auto* reader = new TZQBrevanComThread();
    reader->SetSocket(&socket);
    reader->SetQueue(WithQueue ? &queue : nullptr);
    if (WithSystemEvent)
        reader->OnSystemEvent = [&](TObject* Sender, TSockQueueData* p) {
            out.OnMainThread = out.OnMainThread && std::this_thread::get_id() == mainId && Sender == reader;
            out.System.push_back(p->TR);
        };
    reader->OnTerminate = [&](TObject*) { readerEnded = true; };
    TZQBrevanDataThread* consumer = nullptr;
    if (WithConsumer) {
        consumer = new TZQBrevanDataThread();
        consumer->SetQueue(&queue);
        consumer->OnRead = [&](TObject*, TSockQueueData* p) {
            out.OnMainThread = out.OnMainThread && std::this_thread::get_id() == mainId;
            out.Consumed.push_back(p->BCode);
        };
        consumer->OnTerminate = [&](TObject*) { consumerEnded = true; };
        consumer->Resume();
    }
    reader->Resume();

    // Counts packets wherever they end up; without a consumer the queue is their last stop.
    auto seen = [&] {
        return out.Consumed.size() + out.System.size() + (WithConsumer ? 0 : static_cast<size_t>(queue.Count()));
    };
    PumpUntil([&] { return seen() >= Expected; });
    PumpUntil([] { return false; }, 50);
    reader->Terminate();
    if (consumer)
        consumer->Terminate();
    // The handlers refer to locals of this function, so both threads must have ended before it
    // returns. The queue is drained after that, with nobody else pushing or popping.
    PumpUntil([&] { return readerEnded && consumerEnded; });
    EXPECT_TRUE(readerEnded && consumerEnded) << "both threads end when told";
    while (auto* p = static_cast<TSockQueueData*>(queue.Pop())) {
        out.LeftQueued.push_back(p->BCode);
        delete p;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));   // they free themselves
    return out;
}

std::vector<int> Range(int From, int To)
{
    std::vector<int> v;
    for (int i = From; i < To; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(ReaderThreads, HandPacketsToTheMainThreadWithNothingLostOrDoubled)
{
    const int count = 3000;
    std::string stream;
    int system = 0;
    for (int i = 0; i < count; ++i) {
        // Bodies of every size up to 2 KB, some holding the trailer's bytes.
        std::string body(static_cast<size_t>((i * 37) % 2048), static_cast<char>(i));
        // Three bytes replace three, so the size stays the same, and the length check keeps offset
        // 4 in range. A reader that cut at the first trailer bytes would split these bodies.
        if (i % 3 == 0 && body.size() > 8)
            body.replace(4, 3, "\xFF\r\n");
        stream += Frame(11000, i, body);
        // Hits i = 50, 150 and so on up to 2950, so 30 system packets alternate between 10010 and
        // 10011.
        if (i % 100 == 50) {
            stream += Frame(static_cast<uint16_t>(10010 + system % 2), -1, "hb");
            ++system;
        }
    }
    Outcome out = ReadStream(stream, static_cast<size_t>(count + system), true, true, true);
    EXPECT_EQ(out.Consumed.size(), static_cast<size_t>(count));
    EXPECT_EQ(out.Consumed, Range(0, count));
    ASSERT_EQ(out.System.size(), static_cast<size_t>(system));
    EXPECT_EQ(out.System[0], 10010);
    EXPECT_EQ(out.System[1], 10011);
    EXPECT_TRUE(out.OnMainThread);
}

TEST(ReaderThreads, BadFramesAreDroppedWithoutLosingTheGoodOnesAround)
{
    // Good frames carry BCodes 1 to 5 and bad ones -1, so a bad one that got through would show in
    // Consumed. Header and trailer add 19 bytes, hence 24 + 19 = 43 below.
    std::string stream = Frame(11000, 1, "one");
    stream += Frame(11000, -1, std::string(24, 'a'), 30);   // says 30, ends at 43
    stream += Frame(11000, 2, "two");
    // The claimed 80 bytes reach beyond the good frames "three" and "four" (24 + 24 + 6 + 23 =
    // 77), which must still come out.
    stream += Frame(11000, -1, "short", 80);                // says 80, ends at 24
    stream += Frame(11000, 3, "three");
    stream += std::string("xyz\xFF\r\n", 6);                 // noise between frames
    stream += Frame(11000, 4, "four");
    stream += Frame(11000, -1, std::string(200000, 'b'));   // longer than the buffer
    stream += Frame(0, -1, "no TR code");
    stream += Frame(11000, 5, "five");
    Outcome out = ReadStream(stream, 5, true, true, true);
    EXPECT_EQ(out.Consumed, Range(1, 6));
}

TEST(ReaderThreads, HelloAndHeartbeatGoWhereTheWiringSays)
{
    std::string stream = Frame(10010, 100, "hello") + Frame(11000, 1, "x") + Frame(10011, 101, "hb");
    const struct {
        bool SystemEvent, Queue;
        std::vector<int> System, Queued;
    } cases[] = {
        {false, true, {}, {100, 1, 101}},     // no callback: like any other packet
        {true, false, {10010, 10011}, {}},    // no queue: the rest is freed
        {true, true, {10010, 10011}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.SystemEvent) + std::to_string(c.Queue));
        // The expected number covers only packets that get recorded; in the second case the
        // ordinary packet is freed, and waiting for it would run into the timeout.
        Outcome out = ReadStream(stream, c.System.size() + c.Queued.size(), c.SystemEvent, c.Queue, false);
        EXPECT_EQ(out.System, c.System);
        EXPECT_EQ(out.LeftQueued, c.Queued);
    }
}

TEST(ReaderThreads, ConsumerGoesOnAfterAHandlerRaises)
{
    TZQQueue queue;
    for (int i = 0; i < 5; ++i) {
        auto* p = new TSockQueueData();
        p->BCode = i;
        queue.Push(p);
    }
    std::vector<int> got;
    std::string reported;
    Application->OnException = [&](TObject*, Exception& E) { reported = E.Message; };
    bool ended = false;
    auto* consumer = new TZQDataThread();
    consumer->SetQueue(&queue);
    consumer->OnRead = [&](TObject*, TSockQueueData* p) {
        got.push_back(p->BCode);
        // BCode 2 is recorded before the throw, so got reaches five only if the thread carries on
        // with 3 and 4.
        if (p->BCode == 2)
            throw Exception("bad packet");
    };
    consumer->OnTerminate = [&](TObject*) { ended = true; };
    consumer->Resume();
    PumpUntil([&] { return got.size() == 5; });
    consumer->Terminate();
    PumpUntil([&] { return ended; });
    // Application outlives this test, while the handler refers to its local string.
    Application->OnException = nullptr;
    EXPECT_EQ(got, Range(0, 5));
    EXPECT_EQ(reported, "bad packet");
    EXPECT_TRUE(ended);
}
