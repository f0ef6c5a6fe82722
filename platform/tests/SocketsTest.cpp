#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Sockets.h"
#include "platform/testing/Pump.h"

namespace {

// A plain loopback listener standing in for a server.
class Listener {
public:
    Listener()
    {
        FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FFd, 4);
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (FPeer >= 0)
            ::close(FPeer);
        ::close(FFd);
    }
    int Port() const { return FPort; }
    int Peer() const { return FPeer; }
    // The accepted connection's receive buffer, so that a peer that does not read
    // fills up soon.
    void SetReceiveBuffer(int bytes) { ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }
    // Takes the waiting connection (pumping the loop meanwhile, so a non-blocking
    // client can finish connecting).
    bool Accept()
    {
        for (int i = 0; i < 2000 && FPeer < 0; ++i) {
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, 1) > 0)
                FPeer = ::accept(FFd, nullptr, nullptr);
            else if (Application)
                Application->ProcessMessages();
        }
        return FPeer >= 0;
    }
    void Send(const std::string& bytes) { ::send(FPeer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    std::string Receive(std::size_t want)
    {
        std::string got;
        char buf[4096];
        for (int i = 0; i < 2000 && got.size() < want; ++i) {
            pollfd p{FPeer, POLLIN, 0};
            if (::poll(&p, 1, 1) > 0) {
                ssize_t n = ::recv(FPeer, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                got.append(buf, static_cast<std::size_t>(n));
            } else {
                Application->ProcessMessages();
            }
        }
        return got;
    }
    void ClosePeer(bool reset = false)
    {
        if (reset) {
            linger l{1, 0};   // close with a reset instead of an orderly end
            ::setsockopt(FPeer, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(FPeer);
        FPeer = -1;
    }
    // Reads and drops whatever has arrived.
    std::size_t Drain()
    {
        std::size_t total = 0;
        char buf[65536];
        for (;;) {
            ssize_t n = ::recv(FPeer, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                return total;
            total += static_cast<std::size_t>(n);
        }
    }

private:
    int FFd = -1;
    int FPeer = -1;
    int FPort = 0;
};

// A port with nobody listening on it.
int ClosedPort()
{
    Listener l;
    return l.Port();
}


struct EventLog {
    std::vector<std::string> Events;
    void Wire(TClientSocket& s)
    {
        s.OnConnecting = [this](TObject*, TCustomWinSocket*) { Events.push_back("connecting"); };
        s.OnConnect = [this](TObject*, TCustomWinSocket*) { Events.push_back("connect"); };
        s.OnWrite = [this](TObject*, TCustomWinSocket*) { Events.push_back("write"); };
        s.OnDisconnect = [this](TObject*, TCustomWinSocket*) { Events.push_back("disconnect"); };
    }
};

} // namespace

TEST(Sockets, NonBlockingConnectReadWriteAndPeerClose)
{
    Listener server;
    TClientSocket client;
    EventLog log;
    log.Wire(client);
    std::string received;
    int reads = 0;
    client.OnRead = [&](TObject* sender, TCustomWinSocket* socket) {
        EXPECT_EQ(sender, &client);
        ++reads;
        char buf[3];  // small on purpose: the rest waits for the next read event
        int n = socket->ReceiveBuf(buf, sizeof buf);
        if (n > 0)
            received.append(buf, static_cast<std::size_t>(n));
    };
    client.SetHost("localhost");
    client.SetPort(server.Port());
    client.Open();
    EXPECT_FALSE(client.Active());      // the connect completes later, on the loop
    EXPECT_TRUE(client.Connecting());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return client.Active(); }));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"connecting", "connect", "write"}));
    EXPECT_EQ(client.Socket()->RemoteAddress(), "127.0.0.1");
    EXPECT_THROW(client.SetPort(server.Port() + 1), ESocketError);
    client.SetHost("LOCALHOST");   // the same host: no change, no error
    EXPECT_TRUE(client.Socket()->Connected());

    EXPECT_EQ(client.Socket()->SendBuf("hello", 5), 5);
    EXPECT_EQ(server.Receive(5), "hello");

    // One packet split over two sends arrives whole, over several read events.
    server.Send("abcd");
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 4; }));
    server.Send("efgh");
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 8; }));
    EXPECT_EQ(received, "abcdefgh");
    EXPECT_GE(reads, 4);

    server.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return !client.Active(); }));
    EXPECT_EQ(log.Events.back(), "disconnect");
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "disconnect"), 1);
    EXPECT_EQ(client.Socket()->SocketHandle(), -1);
    EXPECT_EQ(client.Socket()->SendBuf("x", 1), 0);   // nothing to send on
}

TEST(Sockets, ResetByThePeerRaisesTheErrorThenTheDisconnect)
{
    Listener server;
    TClientSocket client;
    EventLog log;
    log.Wire(client);
    client.OnError = [&](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
        log.Events.push_back(e == eeDisconnect && code == ECONNRESET ? "reset" : "other error");
        code = 0;
    };
    client.SetAddress("127.0.0.1");
    client.SetPort(server.Port());
    client.Open();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return client.Active(); }));
    log.Events.clear();
    server.ClosePeer(true);
    ASSERT_TRUE(PumpUntil([&] { return !client.Active(); }));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"reset", "disconnect"}));
}

namespace {

// A connected non-blocking client whose peer does not read until told, with small
// system buffers on both ends, so that the client's send queue fills up soon.
struct StalledPeer {
    Listener Server;
    TClientSocket Client;
    int Writes = 0;
    std::vector<std::pair<TErrorEvent, int>> Errors;
    bool ClearCode = true;

    StalledPeer()
    {
        Client.OnWrite = [this](TObject*, TCustomWinSocket*) { ++Writes; };
        Client.OnError = [this](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
            Errors.emplace_back(e, code);
            if (ClearCode)
                code = 0;
        };
        Server.SetReceiveBuffer(4096);
        Client.SetAddress("127.0.0.1");
        Client.SetPort(Server.Port());
        Client.Open();
        EXPECT_TRUE(Server.Accept());
        EXPECT_TRUE(PumpUntil([&] { return Client.Active() && Writes == 1; }));
        int small = 4096;
        ::setsockopt(Client.Socket()->SocketHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    }
    TCustomWinSocket* Socket() { return Client.Socket(); }
    // Sends buffers until the queue holds at least `bytes`.
    std::string FillQueue(std::size_t bytes)
    {
        std::string sent;
        std::string chunk(65536, 'q');
        while (Socket()->SendQueued() < bytes && sent.size() < 64u << 20) {
            EXPECT_EQ(Socket()->SendBuf(chunk.data(), int(chunk.size())), int(chunk.size()));
            sent += chunk;
        }
        return sent;
    }
    // Takes what the peer has received so far.
    void ReadNow()
    {
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(Server.Peer(), buf, sizeof buf, MSG_DONTWAIT)) > 0)
            Got.append(buf, std::size_t(n));
    }
    // Reads until `want` bytes came in all (pumping the loop, which feeds the queue
    // out) and takes them.
    std::string ReadAll(std::size_t want)
    {
        int large = 1 << 20;   // reading now: no need to hold the sender back
        ::setsockopt(Server.Peer(), SOL_SOCKET, SO_RCVBUF, &large, sizeof large);
        PumpUntil([&] {
            ReadNow();
            return Got.size() >= want;
        }, 10000);
        return std::exchange(Got, {});
    }
    std::string Got;
};

// Packet i: its number (4 bytes), its body length (2 bytes), then the body, all bytes i.
std::string Packet(std::uint32_t i)
{
    std::size_t len = 1 + (i * 7919u) % 3000u;
    std::string p(6 + len, static_cast<char>(i & 0xFF));
    for (int b = 0; b < 4; ++b)
        p[std::size_t(b)] = static_cast<char>((i >> (8 * b)) & 0xFF);
    p[4] = static_cast<char>(len & 0xFF);
    p[5] = static_cast<char>(len >> 8);
    return p;
}

} // namespace

TEST(SocketSendQueue, PacketsBehindAFullSystemBufferArriveWholeAndInOrder)
{
    // The same from the application's thread and from a worker thread, which has the
    // application's thread watch for room.
    for (bool fromThread : {false, true}) {
        SCOPED_TRACE(fromThread ? "from a thread" : "from the application's thread");
        StalledPeer link;
        constexpr std::uint32_t kPackets = 600;
        std::string expected;
        for (std::uint32_t i = 0; i < kPackets; ++i)
            expected += Packet(i);
        std::size_t mostQueued = 0;
        std::atomic<bool> sending = true;
        auto sendAll = [&] {
            for (std::uint32_t i = 0; i < kPackets; ++i) {
                std::string p = Packet(i);
                EXPECT_EQ(link.Socket()->SendBuf(p.data(), int(p.size())), int(p.size()));
                mostQueued = std::max(mostQueued, link.Socket()->SendQueued());
                // Now and then the peer reads a little, so the system has room while
                // bytes still wait in the queue.
                if (!fromThread && i % 50 == 49) {
                    link.ReadNow();
                    Application->ProcessMessages();
                }
            }
            sending = false;
        };
        if (fromThread) {
            std::thread sender(sendAll);
            while (sending) {
                link.ReadNow();
                Application->ProcessMessages();
            }
            sender.join();
        } else {
            sendAll();
        }
        ASSERT_GT(mostQueued, 0u) << "the system took everything: nothing was queued";

        std::string got = link.ReadAll(expected.size());
        ASSERT_EQ(got.size(), expected.size());
        // Walk the frames: a split or reordered packet shows as a wrong number or body.
        std::size_t at = 0;
        for (std::uint32_t i = 0; i < kPackets; ++i) {
            std::string p = Packet(i);
            ASSERT_EQ(got.compare(at, p.size(), p), 0) << "packet " << i;
            at += p.size();
        }
        EXPECT_TRUE(link.Errors.empty());
        EXPECT_EQ(link.Socket()->SendQueued(), 0u);
        EXPECT_TRUE(PumpUntil([&] { return link.Writes >= 2; }));   // room again once the queue went
    }
}

TEST(SocketSendQueue, BeyondTheBoundABufferIsRefusedWhole)
{
    StalledPeer link;
    std::string accepted = link.FillQueue(1u << 20);
    std::size_t room = TCustomWinSocket::SendQueueLimit - link.Socket()->SendQueued();
    // Exactly up to the bound is taken.
    std::string last(room, 'L');
    ASSERT_EQ(link.Socket()->SendBuf(last.data(), int(last.size())), int(last.size()));
    accepted += last;
    EXPECT_EQ(link.Socket()->SendQueued(), TCustomWinSocket::SendQueueLimit);
    Application->ProcessMessages();
    EXPECT_EQ(link.Writes, 1) << "no write event while bytes wait in the queue";

    // One byte more is refused and reported; nothing of it is taken and the link stays.
    EXPECT_EQ(link.Socket()->SendBuf("R", 1), -1);
    ASSERT_EQ(link.Errors.size(), 1u);
    EXPECT_EQ(link.Errors[0], std::make_pair(eeSend, ENOBUFS));
    EXPECT_TRUE(link.Client.Active());
    EXPECT_EQ(link.Socket()->SendQueued(), TCustomWinSocket::SendQueueLimit);
    link.ClearCode = false;   // a code the handler leaves raises
    EXPECT_THROW(link.Socket()->SendBuf("R", 1), ESocketError);
    EXPECT_TRUE(link.Client.Active());

    // The peer gets every accepted byte and none of the refused ones.
    std::string got = link.ReadAll(accepted.size());
    EXPECT_TRUE(got == accepted) << got.size() << " bytes of " << accepted.size();
    EXPECT_TRUE(PumpUntil([&] { return link.Writes == 2; }));
    EXPECT_EQ(link.Socket()->SendBuf("after", 5), 5);   // room again
    EXPECT_EQ(link.ReadAll(5), "after");
}

TEST(SocketSendQueue, CloseDropsTheQueue)
{
    StalledPeer link;
    link.FillQueue(256u << 10);
    link.Client.Close();
    EXPECT_EQ(link.Socket()->SendQueued(), 0u);
    EXPECT_EQ(link.Socket()->SendBuf("x", 1), 0);

    // A new connection starts with nothing of the old one's queue.
    link.Server.ClosePeer();
    link.Client.Open();
    ASSERT_TRUE(link.Server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return link.Client.Active(); }));
    EXPECT_EQ(link.Socket()->SendBuf("fresh", 5), 5);
    EXPECT_EQ(link.ReadAll(5), "fresh");
    Application->ProcessMessages();
    char more;
    EXPECT_EQ(::recv(link.Server.Peer(), &more, 1, MSG_DONTWAIT | MSG_PEEK), -1);   // nothing more
    EXPECT_TRUE(link.Errors.empty());
}

TEST(SocketSendQueue, AFailureWhileTheQueueGoesOutRaisesTheErrorEventAndCloses)
{
    StalledPeer link;
    std::vector<std::string> events;
    link.Client.OnDisconnect = [&](TObject*, TCustomWinSocket*) { events.push_back("disconnect"); };
    link.Client.OnError = [&](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
        events.push_back(e == eeSend && (code == ECONNRESET || code == EPIPE) ? "send error" : "other error");
        code = 0;
    };
    // A read event whose handler reads nothing stops read events until a read, so the
    // peer's reset reaches the socket through the queue's flush alone.
    int reads = 0;
    link.Client.OnRead = [&](TObject*, TCustomWinSocket*) { ++reads; };
    link.Server.Send("x");
    ASSERT_TRUE(PumpUntil([&] { return reads == 1; }));
    link.FillQueue(256u << 10);
    link.Server.ClosePeer(true);
    ASSERT_TRUE(PumpUntil([&] { return !link.Client.Active(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"send error", "disconnect"}));
    EXPECT_EQ(link.Socket()->SendQueued(), 0u);
    EXPECT_EQ(link.Writes, 1);   // never room again
}

TEST(Sockets, CloseRaisesDisconnectAtOnceAndMayBeCalledFromAnEvent)
{
    Listener server;
    TClientSocket client;
    EventLog log;
    log.Wire(client);
    client.OnRead = [&](TObject*, TCustomWinSocket*) { client.Close(); };
    client.SetAddress("127.0.0.1");
    client.SetPort(server.Port());
    client.Open();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return client.Active(); }));
    server.Send("bye");
    ASSERT_TRUE(PumpUntil([&] { return !client.Active(); }));
    EXPECT_EQ(log.Events.back(), "disconnect");

    // Again, closed directly: the event has run when Close returns. (The listener's
    // backlog takes the connection; nobody needs to accept it.)
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Active(); }));
    log.Events.clear();
    client.Close();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"disconnect"}));
    client.Close();   // closing a closed socket does nothing
    EXPECT_EQ(log.Events.size(), 1u);
}

TEST(Sockets, RefusedConnectRaisesTheErrorEventAndTheLoopReportsIt)
{
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception& e) { reported.push_back(e.ClassName()); };
    TClientSocket client;
    EventLog log;
    log.Wire(client);
    std::vector<int> codes;
    TErrorEvent kind = eeGeneral;
    bool suppress = true;
    client.OnError = [&](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
        kind = e;
        codes.push_back(code);
        if (suppress)
            code = 0;
    };
    client.SetAddress("127.0.0.1");
    client.SetPort(ClosedPort());
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(kind, eeConnect);
    EXPECT_EQ(codes[0], ECONNREFUSED);
    EXPECT_FALSE(client.Active());
    EXPECT_FALSE(client.Connecting());
    EXPECT_TRUE(reported.empty());       // the handler cleared the code
    EXPECT_EQ(log.Events, (std::vector<std::string>{"connecting"}));   // never connected: no disconnect

    suppress = false;                    // now the socket raises, and the loop reports it
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return codes.size() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported[0], "ESocketError");
    Application->OnException = nullptr;
}

TEST(Sockets, BlockingClientWaitsWithATimeLimit)
{
    Listener server;
    TClientSocket client;
    EventLog log;
    log.Wire(client);
    client.SetClientType(ctBlocking);
    client.SetHost("127.0.0.1");
    client.SetPort(server.Port());
    client.Open();                        // connected when it returns
    EXPECT_TRUE(client.Active());
    EXPECT_EQ(log.Events, (std::vector<std::string>{"connecting", "connect"}));
    ASSERT_TRUE(server.Accept());

    // A 5 s limit on a clock running a thousand times faster passes in about 5 ms.
    SetClock(std::make_shared<TScaledClock>(1000));
    TWinSocketStream stream(client.Socket(), 5000);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream.WaitForData(5000));
    char buf[16];
    EXPECT_EQ(stream.Read(buf, sizeof buf), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    SetClock(nullptr);

    server.Send("reply");
    EXPECT_TRUE(stream.WaitForData(2000));
    EXPECT_EQ(client.Socket()->ReceiveLength(), 5);
    EXPECT_EQ(stream.Read(buf, sizeof buf), 5);
    EXPECT_EQ(stream.Write("req", 3), 3);
    EXPECT_EQ(server.Receive(3), "req");

    // A thread can read the descriptor with a blocking call.
    std::string fromThread;
    std::thread reader([&] {
        TWinSocketStream s(client.Socket(), 2000);
        char b[8];
        int n = s.Read(b, sizeof b);
        fromThread.assign(b, static_cast<std::size_t>(n > 0 ? n : 0));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server.Send("thread");
    reader.join();
    EXPECT_EQ(fromThread, "thread");

    // Close on the application's thread wakes a thread blocked in a read.
    int readResult = 99;
    std::thread blocked([&] {
        char b[8];
        readResult = client.Socket()->ReceiveBuf(b, sizeof b);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.Close();
    blocked.join();
    EXPECT_LE(readResult, 0);
    EXPECT_EQ(log.Events.back(), "disconnect");
}

TEST(Sockets, BlockingConnectFailureRaisesUnlessTheHandlerClearsTheCode)
{
    TClientSocket client;
    client.SetClientType(ctBlocking);
    client.SetAddress("127.0.0.1");
    client.SetPort(ClosedPort());
    try {
        client.Open();
        FAIL();
    } catch (const ESocketError& e) {
        EXPECT_NE(e.Message.find("connect"), std::string::npos);
    }
    EXPECT_FALSE(client.Active());
    int stored = 0;
    client.OnError = [&](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
        EXPECT_EQ(e, eeConnect);
        stored = code;
        code = 0;
    };
    EXPECT_NO_THROW(client.Open());
    EXPECT_EQ(stored, ECONNREFUSED);
    EXPECT_FALSE(client.Active());

    client.SetHost("no-such-host.invalid");
    stored = 0;
    client.OnError = [&](TObject*, TCustomWinSocket*, TErrorEvent e, int& code) {
        EXPECT_EQ(e, eeLookup);
        stored = code;
        code = 0;
    };
    client.Open();
    EXPECT_NE(stored, 0);
}

TEST(Sockets, FreeingTheComponentInsideItsEventIsSafe)
{
    Listener server;
    auto* client = new TClientSocket;
    bool disconnected = false;
    client->OnDisconnect = [&](TObject*, TCustomWinSocket*) { disconnected = true; };
    client->OnRead = [&](TObject*, TCustomWinSocket*) {
        delete client;
        client = nullptr;
    };
    client->SetAddress("127.0.0.1");
    client->SetPort(server.Port());
    client->Open();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return client && client->Active(); }));
    server.Send("x");
    ASSERT_TRUE(PumpUntil([&] { return client == nullptr; }));
    Application->ProcessMessages();
    EXPECT_FALSE(disconnected);   // the destructor closes without events
}
