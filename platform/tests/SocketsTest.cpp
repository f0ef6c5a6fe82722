#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Sockets.h"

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

template <class Pred>
bool PumpUntil(Pred done, int ms = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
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

TEST(Sockets, AFullSendBufferRefusesAndOnWriteSaysWhenThereIsRoom)
{
    Listener server;
    TClientSocket client;
    int writes = 0;
    client.OnWrite = [&](TObject*, TCustomWinSocket*) { ++writes; };
    client.SetAddress("127.0.0.1");
    client.SetPort(server.Port());
    client.Open();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(PumpUntil([&] { return client.Active(); }));
    ASSERT_TRUE(PumpUntil([&] { return writes == 1; }));   // room right after the connect
    std::string chunk(65536, 'x');
    std::size_t sent = 0;
    int result = 0;
    for (int i = 0; i < 10000 && (result = client.Socket()->SendBuf(chunk.data(), 65536)) > 0; ++i)
        sent += static_cast<std::size_t>(result);
    EXPECT_EQ(result, -1);     // nothing taken now, and no error
    EXPECT_TRUE(client.Active());
    Application->ProcessMessages();
    EXPECT_EQ(writes, 1);
    std::size_t drained = 0;
    ASSERT_TRUE(PumpUntil([&] {
        drained += server.Drain();
        return writes == 2;
    }));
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
