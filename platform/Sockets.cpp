#include "platform/Sockets.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/qt/Loop.h"
#include "platform/SocketsSend.h"

namespace {

// Real milliseconds to wait for `ms` of clock time; a driven clock gives `fallback`.
int RealWait(int ms, int fallback)
{
    std::int64_t d = Clock().RealDelay(ms < 0 ? 0 : ms);
    if (d < 0)
        return fallback;
    return static_cast<int>(std::min<std::int64_t>(d, 0x7FFFFFFF));
}

int PollFd(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    return r > 0 ? p.revents : (r < 0 ? -1 : 0);
}

void SetNonBlocking(int fd, bool on)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

int PendingError(int fd)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        return errno;
    return err;
}

} // namespace

namespace {

// Notifiers of closed sockets wait here while a notifier's signal is still running
// (the one being deleted may be it); the last signal to return frees them.
int gNotifierDepth = 0;
std::vector<QSocketNotifier*> gRetired;

void FreeRetired()
{
    std::vector<QSocketNotifier*> old;
    old.swap(gRetired);
    for (QSocketNotifier* n : old)
        delete n;
}

template <class F>
void InNotifier(F&& f)
{
    ++gNotifierDepth;
    f();
    if (--gNotifierDepth == 0)
        FreeRetired();
}

} // namespace

struct TClientSocket::Watch {
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;

    ~Watch()
    {
        for (QSocketNotifier* n : {Read, Write})
            if (n) {
                n->setEnabled(false);
                QObject::disconnect(n, nullptr, nullptr, nullptr);
                gRetired.push_back(n);
            }
        if (gNotifierDepth == 0)
            FreeRetired();
    }
};

// ---- TCustomWinSocket ----

TCustomWinSocket::TCustomWinSocket(TClientSocket* Owner) : FOwner(Owner) {}
TCustomWinSocket::~TCustomWinSocket() = default;

int TCustomWinSocket::SendBuf(const void* Buf, int Count)
{
    // The lock guards the descriptor, not a blocking send: a thread blocked in a read
    // or a send must not hold up a close.
    std::unique_lock lock(FLock);
    if (!FConnected || FFd < 0 || Count <= 0)
        return 0;
    int fd = FFd;
    auto count = static_cast<std::size_t>(Count);
    zqsocket::TSendResult r;
    if (FOwner->FClientType == ctBlocking) {
        lock.unlock();
        r = zqsocket::SendSome(fd, Buf, count, [] { return -1; });
    } else {
        // A non-blocking send never waits, so it holds the lock: sends from several
        // threads keep their order against the queue.
        std::size_t queued = FOut.size() - FOutPos;
        if (count > SendQueueLimit - queued) {
            lock.unlock();
            FOwner->Error(eeSend, ENOBUFS, "send", false);
            return -1;
        }
        if (queued == 0)
            r = zqsocket::SendSome(fd, Buf, count, zqsocket::NoWait);
        else
            r.Error = EAGAIN;   // behind the queue
        if (r.Error == EAGAIN) {
            const char* rest = static_cast<const char*>(Buf) + r.Sent;
            FOut.insert(FOut.end(), rest, static_cast<const char*>(Buf) + count);
            lock.unlock();
            FOwner->WantWrite(true);   // the queue goes out when there is room
            return Count;
        }
        lock.unlock();
    }
    if (r.Error == 0)
        return Count;
    if (SocketHandle() != fd)
        return 0;   // closed meanwhile by another thread: nothing to report
    FOwner->Error(eeSend, r.Error, "send", true);
    return -1;
}

bool TCustomWinSocket::Flush()
{
    zqsocket::TSendResult r;
    {
        std::lock_guard lock(FLock);
        if (FOutPos == FOut.size())
            return true;
        if (FFd < 0)
            return false;
        r = zqsocket::SendSome(FFd, FOut.data() + FOutPos, FOut.size() - FOutPos, zqsocket::NoWait);
        FOutPos += r.Sent;
        if (FOutPos == FOut.size()) {
            DropQueue();
            return true;
        }
        // Moves the rest to the front only when it is the smaller part, so each byte
        // is moved a bounded number of times.
        if (FOutPos > FOut.size() - FOutPos) {
            FOut.erase(FOut.begin(), FOut.begin() + static_cast<std::ptrdiff_t>(FOutPos));
            FOutPos = 0;
        }
    }
    if (r.Error == EAGAIN)
        FOwner->WantWrite(true);
    else
        FOwner->Error(eeSend, r.Error, "send", true);
    return false;
}

void TCustomWinSocket::DropQueue()
{
    std::lock_guard lock(FLock);
    FOutPos = 0;
    // A large burst gives its memory back; a small queue keeps it for the next one.
    if (FOut.capacity() > (1u << 20))
        std::vector<char>().swap(FOut);
    else
        FOut.clear();
}

std::size_t TCustomWinSocket::SendQueued()
{
    std::lock_guard lock(FLock);
    return FOut.size() - FOutPos;
}

int TCustomWinSocket::SendText(const std::string& Text)
{
    return SendBuf(Text.data(), static_cast<int>(Text.size()));
}

int TCustomWinSocket::ReceiveBuf(void* Buf, int Count)
{
    if (Count < 0)
        return ReceiveLength();
    int fd;
    {
        std::lock_guard lock(FLock);
        if (!FConnected || FFd < 0)
            return 0;
        fd = FFd;
    }
    FOwner->FReadTaken = true;
    FOwner->WantRead(true);
    ssize_t n;
    do
        n = ::recv(fd, Buf, static_cast<std::size_t>(Count), 0);
    while (n < 0 && errno == EINTR);
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return -1;
    int err = errno;
    if (SocketHandle() != fd)
        return 0;   // closed meanwhile by another thread: nothing to report
    FOwner->Error(eeReceive, err, "recv", true);
    return -1;
}

std::string TCustomWinSocket::ReceiveText()
{
    int n = ReceiveLength();
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    int got = n > 0 ? ReceiveBuf(s.data(), n) : 0;
    s.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return s;
}

int TCustomWinSocket::ReceiveLength()
{
    std::lock_guard lock(FLock);
    int n = 0;
    if (!FConnected || FFd < 0 || ::ioctl(FFd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

std::string TCustomWinSocket::LocalAddress() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (FFd < 0 || ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return {};
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return buf;
}

int TCustomWinSocket::LocalPort() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (FFd < 0 || ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return 0;
    return ntohs(a.sin_port);
}

// ---- TClientSocket ----

TClientSocket::TClientSocket(TComponent* AOwner)
    : TComponent(AOwner), FSocket(new TCustomWinSocket(this))
{
}

TClientSocket::~TClientSocket()
{
    Release();
}

namespace {
[[noreturn]] void WhileActive() { throw ESocketError("Can't change value while socket is active"); }
} // namespace

void TClientSocket::SetHost(const std::string& Value)
{
    if (CompareText(FHost, Value) == 0)
        return;
    if (FActive)
        WhileActive();
    FHost = Value;
}

void TClientSocket::SetAddress(const std::string& Value)
{
    if (FAddress == Value)
        return;
    if (FActive)
        WhileActive();
    FAddress = Value;
}

void TClientSocket::SetPort(int Value)
{
    if (FPort == Value)
        return;
    if (FActive)
        WhileActive();
    FPort = Value;
}

void TClientSocket::SetClientType(TClientType Value)
{
    if (FClientType == Value)
        return;
    if (Active() || Connecting())
        WhileActive();
    FClientType = Value;
}

void TClientSocket::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TClientSocket::Event(TSocketEvent SocketEvent)
{
    TSocketNotifyEvent handler;
    switch (SocketEvent) {
    case seLookup: handler = OnLookup; break;
    case seConnecting: handler = OnConnecting; break;
    case seConnect: handler = OnConnect; break;
    case seDisconnect: handler = OnDisconnect; break;
    case seRead: handler = OnRead; break;
    case seWrite: handler = OnWrite; break;
    default: break;
    }
    if (handler)
        handler(this, FSocket.get());
}

void TClientSocket::Error(TErrorEvent ErrorEvent, int ErrorCode, const char* Api, bool CloseAfter)
{
    int code = ErrorCode;
    auto alive = LifeToken();
    int fd = FSocket->FFd;
    TSocketErrorEvent handler = OnError;
    if (handler)
        handler(this, FSocket.get(), ErrorEvent, code);
    // Unless the handler closed or opened again itself.
    if (!alive.expired() && FSocket->FFd == fd && fd >= 0) {
        if (CloseAfter)
            Disconnect();
        else if (!FActive)
            Release();   // a failed connect: nothing is left to close
    }
    if (code != 0)
        throw ESocketError(Format("Socket error: %s (%d), on API '%s'", SysErrorMessage(code).c_str(), code, Api));
}

void TClientSocket::Release()
{
    FWatch.reset();
    // Wakes a thread blocked in a read on this socket before the descriptor goes.
    if (FSocket->FFd >= 0)
        ::shutdown(FSocket->FFd, SHUT_RDWR);
    std::lock_guard lock(FSocket->FLock);
    if (FSocket->FFd >= 0)
        ::close(FSocket->FFd);
    FSocket->FFd = -1;
    FSocket->FConnected = false;
    FSocket->DropQueue();
    FActive = false;
}

void TClientSocket::Disconnect()
{
    if (FClosing)
        return;
    if (!FActive) {
        Release();   // a connect under way is dropped quietly
        return;
    }
    FClosing = true;
    FActive = false;
    // The descriptor goes before the event, so the handler may open again at once.
    Release();
    auto alive = LifeToken();
    try {
        Event(seDisconnect);
    } catch (...) {
        if (!alive.expired())
            FClosing = false;
        throw;
    }
    if (!alive.expired())
        FClosing = false;
}

void TClientSocket::Close() { Disconnect(); }

void TClientSocket::Open()
{
    if (FActive)
        return;
    Release();   // a connect under way gives way to the new one
    auto alive = LifeToken();
    Event(seLookup);
    if (alive.expired())
        return;

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = FHost.empty() ? AI_NUMERICHOST : 0;
    addrinfo* found = nullptr;
    const std::string& name = FHost.empty() ? FAddress : FHost;
    std::string service = std::to_string(FPort);
    int gai = ::getaddrinfo(name.empty() ? "127.0.0.1" : name.c_str(), service.c_str(), &hints, &found);
    if (gai != 0 || !found) {
        int code = gai == EAI_SYSTEM ? errno : EHOSTUNREACH;
        Error(eeLookup, code, "getaddrinfo", false);
        return;
    }
    sockaddr_in addr{};
    std::memcpy(&addr, found->ai_addr, std::min<std::size_t>(sizeof addr, found->ai_addrlen));
    ::freeaddrinfo(found);

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        Error(eeGeneral, errno, "socket", false);
        return;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
        std::lock_guard lock(FSocket->FLock);
        FSocket->FFd = fd;
        char buf[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, buf, sizeof buf);
        FSocket->FRemoteAddress = buf;
        FSocket->FRemoteHost = FHost;
        FSocket->FRemotePort = FPort;
    }
    Event(seConnecting);
    if (alive.expired() || FSocket->FFd != fd)
        return;

    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc < 0 && errno == EINTR);
    int err = rc == 0 ? 0 : errno;

    if (FClientType == ctBlocking) {
        if (err == EINPROGRESS) {
            int ready = PollFd(fd, POLLOUT, RealWait(FConnectTimeout, FConnectTimeout));
            err = ready > 0 ? PendingError(fd) : (ready == 0 ? ETIMEDOUT : errno);
        }
        if (err != 0) {
            Error(eeConnect, err, "connect", false);
            return;
        }
        SetNonBlocking(fd, false);
        ConnectDone();
        return;
    }

    if (err != 0 && err != EINPROGRESS) {
        // Reported from the loop, as a connect that fails later would be.
        QTimer::singleShot(0, zqloop::Dispatcher(), [this, alive, fd, err] {
            if (!alive.expired() && FSocket->FFd == fd && !FActive)
                CallProtected(this, [&] { Error(eeConnect, err, "connect", false); });
        });
        return;
    }
    FWatch = std::make_unique<Watch>();
    FWatch->Write = new QSocketNotifier(fd, QSocketNotifier::Write);
    FWatch->Read = new QSocketNotifier(fd, QSocketNotifier::Read);
    FWatch->Read->setEnabled(false);
    QObject::connect(FWatch->Write, &QSocketNotifier::activated, [this, alive] {
        InNotifier([&] {
            if (!alive.expired())
                CallProtected(this, [this] { OnWritable(); });
        });
    });
    QObject::connect(FWatch->Read, &QSocketNotifier::activated, [this, alive] {
        InNotifier([&] {
            if (!alive.expired())
                CallProtected(this, [this] { OnReadable(); });
        });
    });
}

void TClientSocket::ConnectDone()
{
    {
        std::lock_guard lock(FSocket->FLock);
        FSocket->FConnected = true;
    }
    FActive = true;
    Event(seConnect);
}

void TClientSocket::WantWrite(bool Value)
{
    // Notifiers belong to the application's thread.
    if (zqloop::OnApplicationThread()) {
        if (FWatch && FWatch->Write)
            FWatch->Write->setEnabled(Value);
        return;
    }
    if (!Value)
        return;
    // A thread queued bytes: the application's thread watches for room.
    auto alive = LifeToken();
    int fd = FSocket->SocketHandle();
    QMetaObject::invokeMethod(
        zqloop::Dispatcher(),
        [this, alive, fd] {
            if (!alive.expired() && FSocket->FFd == fd && FSocket->SendQueued() > 0)
                WantWrite(true);
        },
        Qt::QueuedConnection);
}

void TClientSocket::WantRead(bool Value)
{
    if (FWatch && FWatch->Read && zqloop::OnApplicationThread())
        FWatch->Read->setEnabled(Value);
}

void TClientSocket::OnWritable()
{
    WantWrite(false);
    auto alive = LifeToken();
    if (!FActive) {
        int fd = FSocket->FFd;
        int err = PendingError(fd);
        if (err != 0) {
            Error(eeConnect, err, "connect", false);
            return;
        }
        WantRead(true);
        ConnectDone();
        // The system signals room to write right after a connect, too.
        if (!alive.expired() && FActive && FSocket->FFd == fd)
            Event(seWrite);
        return;
    }
    // Room again: what waits in the queue goes first, and OnWrite only once it is gone.
    if (FSocket->Flush())
        Event(seWrite);
}

void TClientSocket::OnReadable()
{
    if (!FActive)
        return;
    int fd = FSocket->FFd;
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0) {
        auto alive = LifeToken();
        FReadTaken = false;
        Event(seRead);
        // A handler that read nothing is not asked again until it reads (the system
        // too signals new bytes only after a read), so an idle socket costs nothing.
        if (!alive.expired() && FSocket->FFd == fd && !FReadTaken)
            WantRead(false);
        return;
    }
    char probe;
    ssize_t n = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0) {
        Disconnect();   // the peer closed
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Error(eeDisconnect, errno, "recv", true);
    }
}

// ---- TWinSocketStream ----

TWinSocketStream::TWinSocketStream(TCustomWinSocket* ASocket, int TimeOut) : FSocket(ASocket), FTimeOut(TimeOut)
{
    if (!FSocket)
        throw ESocketError("Socket stream needs a socket");
}

bool TWinSocketStream::WaitForData(int Timeout)
{
    int fd = FSocket->SocketHandle();
    if (fd < 0)
        return false;
    int wait = RealWait(Timeout, 0);
    int r = PollFd(fd, POLLIN, wait);
    if (r == 0 && Clock().RealDelay(Timeout) < 0)
        Clock().Sleep(Timeout);   // a driven clock: the time limit passes at once
    return r > 0;
}

int TWinSocketStream::Read(void* Buffer, int Count)
{
    if (Count <= 0 || !WaitForData(FTimeOut))
        return 0;
    ssize_t n;
    do
        n = ::recv(FSocket->SocketHandle(), Buffer, static_cast<std::size_t>(Count), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n > 0 ? static_cast<int>(n) : 0;
}

int TWinSocketStream::Write(const void* Buffer, int Count)
{
    int fd = FSocket->SocketHandle();
    if (fd < 0 || Count <= 0)
        return 0;
    std::int64_t end = Clock().Milliseconds() + FTimeOut;
    auto r = zqsocket::SendSome(fd, Buffer, static_cast<std::size_t>(Count), [end] {
        std::int64_t left = end - Clock().Milliseconds();
        return left <= 0 ? 0 : RealWait(static_cast<int>(left), 0);
    });
    return static_cast<int>(r.Sent);
}
