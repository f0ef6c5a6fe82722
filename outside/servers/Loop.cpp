/*
 * Runs services on one thread around poll, with listening sockets, connections and periodic
 * timers. Listen and Share set up which service gets a port's connections, and Every adds timers;
 * Run then repeats one pass until Stop, a signal or the end of the watched descriptor. Each pass
 * runs due timers, accepts, reads and flushes. Services are called directly from that pass, so a
 * slow callback delays everything else. Send only queues bytes, and Flush writes them out.
 */
#include "Loop.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

volatile std::sig_atomic_t g_signalled = 0;
int g_wakeWrite = -1;

// Does only what a signal handler may: sets a flag and writes to a pipe. The byte makes poll
// return even if the signal lands between Run's test of the flag and the call to poll.
void OnSignal(int)
{
    g_signalled = 1;
    if (g_wakeWrite >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = write(g_wakeWrite, &b, 1);
    }
}

int g_wakeRead = -1;

void SetNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

void Connection::Send(const uint8_t* bytes, size_t count)
{
    // Nothing is written to the socket here, so a service may call this several times and the
    // bytes keep their order.
    out_.insert(out_.end(), bytes, bytes + count);
}

Loop::Loop()
{
    // The pipe belongs to the process, not to one Loop: a second Loop reuses it and the destructor
    // leaves it open. Both ends are non-blocking so that a full pipe cannot hang the signal
    // handler.
    if (g_wakeRead < 0) {
        int p[2];
        if (pipe(p) == 0) {
            g_wakeRead = p[0];
            g_wakeWrite = p[1];
            SetNonBlocking(p[0]);
            SetNonBlocking(p[1]);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a pipe or socket whose peer is gone then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

Loop::~Loop()
{
    // Only closes the descriptors; services get no OnClose for connections still open here.
    for (auto& c : connections_)
        close(c->fd_);
    for (auto& l : listeners_)
        close(l.fd);
}

int Loop::Listen(Service& service, const std::string& host, int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + host);
    // The stand-ins serve this machine only.
    if ((ntohl(addr.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("stand-in servers listen on loopback only, not " + host);

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    int one = 1;
    // Lets a restarted program bind its port while old connections are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        // Saved first, since close may overwrite errno.
        std::string why = std::strerror(errno);
        close(fd);
        throw std::runtime_error(std::string(service.Name()) + ": cannot listen on " + host + ":" +
                                 std::to_string(port) + ": " + why);
    }
    // With port 0 the system picks a free port, so the real number is read back for the caller and
    // PortOf.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    SetNonBlocking(fd);
    int bound = ntohs(addr.sin_port);
    listeners_.push_back({fd, bound, &service});
    return bound;
}

int Loop::PortOf(const std::string& serviceName) const
{
    for (const Listener& l : listeners_)
        if (serviceName == l.service->Name())
            return l.port;
    return -1;
}

namespace {

// Two services on one port, told apart by the bytes a connection sends first.
class SharedPort : public Service {
public:
    SharedPort(Service& host, Service& guest, Loop::Claim claims) : host_(host), guest_(guest), claims_(claims) {}
    // Answers with the host's name, so PortOf and a further Share still find the listener.
    const char* Name() const override { return host_.Name(); }
    void OnData(Connection& c) override
    {
        // With a single byte it waits; the byte stays in the input and the next read calls again.
        // The choice is not stored: claims_ is asked anew on each call about whatever input is
        // then waiting.
        if (c.Input().size() >= 2)
            (claims_(c.Input()) ? guest_ : host_).OnData(c);
    }
    void OnClose(Connection& c) override
    {
        // As the choice is not recorded, both are told, so each must accept the close of a
        // connection it did not serve.
        host_.OnClose(c);
        guest_.OnClose(c);
    }

private:
    Service& host_;
    Service& guest_;
    Loop::Claim claims_;
};

} // namespace

// The host must already be listening, or this throws. Accept copies the listener's service into
// each connection, so connections accepted before this call stay with the host alone.
int Loop::Share(const std::string& hostService, Service& guest, Claim claims)
{
    for (Listener& l : listeners_) {
        if (hostService != l.service->Name())
            continue;
        sharers_.push_back(std::make_unique<SharedPort>(*l.service, guest, claims));
        l.service = sharers_.back().get();
        return l.port;
    }
    throw std::runtime_error(std::string(guest.Name()) + ": no service " + hostService + " to share a port with");
}

void Loop::Stop() { stop_ = true; }

void Loop::Every(int ms, std::function<void()> fn)
{
    if (ms <= 0)
        return;
    auto period = std::chrono::milliseconds(ms);
    // The first call comes one full period from now. Do not call this from a timer callback:
    // growing timers_ would invalidate the reference RunDueTimers is using.
    timers_.push_back({period, std::chrono::steady_clock::now() + period, std::move(fn)});
}

int Loop::NextTimeout() const
{
    // A timeout of -1 lets poll wait until a descriptor is ready.
    if (timers_.empty())
        return -1;
    auto now = std::chrono::steady_clock::now();
    auto next = timers_.front().due;
    for (const Timer& t : timers_)
        next = std::min(next, t.due);
    if (next <= now)
        return 0;
    // Rounded up: 0.4 ms left becomes 1. Rounding down to 0 would make Run spin until the timer is
    // due.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

void Loop::RunDueTimers()
{
    auto now = std::chrono::steady_clock::now();
    for (Timer& t : timers_) {
        if (t.due > now)
            continue;
        // A late loop skips the missed periods instead of bursting to catch up.
        while (t.due <= now)
            t.due += t.period;
        t.fn();
    }
}

void Loop::Accept(const Listener& l)
{
    // The listener is non-blocking, so this takes all waiting connections and stops when accept4
    // fails.
    for (;;) {
        int fd = accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        int one = 1;
        // Small packets leave at once instead of being held back to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>(fd);
        c->service_ = l.service;
        connections_.push_back(std::move(c));
        // Called once the connection is in the list. It lives on the heap, so a pointer the
        // service keeps stays valid when the vector grows.
        l.service->OnOpen(*connections_.back());
    }
}

// False when the peer closed or failed; bytes that came before the close are still handed on.
bool Loop::ReadFrom(Connection& c)
{
    uint8_t buf[16384];
    bool any = false;
    bool open = true;
    for (;;) {
        ssize_t n = recv(c.fd_, buf, sizeof buf, 0);
        if (n > 0) {
            c.in_.insert(c.in_.end(), buf, buf + n);
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 is an orderly close and is tested first, because errno has no meaning
        // then.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            open = false;
        break;
    }
    // One call covers all that was read, so a service must handle several packets, or part of one,
    // at a time.
    if (any)
        c.service_->OnData(c);
    return open;
}

// False when the connection is to go.
bool Loop::Flush(Connection& c)
{
    while (!c.out_.empty()) {
        ssize_t n = send(c.fd_, c.out_.data(), c.out_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out_.erase(c.out_.begin(), c.out_.begin() + n);
            continue;
        }
        // The socket buffer is full. The rest stays in out_, and Run asks for POLLOUT on the next
        // pass, even for a closing connection.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    // Reached only when out_ is empty, so CloseAfterSend takes effect after the last byte is
    // handed to the system.
    return !c.closing_;
}

void Loop::Drop(size_t index)
{
    Connection& c = *connections_[index];
    // Must come before the erase, which frees the object: services may hold pointers to it and its
    // session.
    c.service_->OnClose(c);
    close(c.fd_);
    connections_.erase(connections_.begin() + static_cast<long>(index));
}

void Loop::Run()
{
    while (!stop_ && !g_signalled) {
        // Rebuilt on each pass in a fixed order: wake pipe, watched descriptor if set, listeners,
        // connections. The index arithmetic below depends on it.
        std::vector<pollfd> fds;
        fds.push_back({g_wakeRead, POLLIN, 0});
        if (watchFd_ >= 0)
            fds.push_back({watchFd_, POLLIN, 0});
        size_t firstListener = fds.size();
        for (const Listener& l : listeners_)
            fds.push_back({l.fd, POLLIN, 0});
        size_t firstConn = fds.size();
        // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always writable
        // and would wake poll at once.
        for (const auto& c : connections_)
            fds.push_back({c->fd_, static_cast<short>(POLLIN | (c->out_.empty() ? 0 : POLLOUT)), 0});

        if (poll(fds.data(), fds.size(), NextTimeout()) < 0) {
            // Going back to the loop head tests g_signalled, so an interrupting signal ends the
            // run.
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // Runs before the connections are walked, so what timers queue is flushed in the same
        // pass.
        RunDueTimers();
        if (watchFd_ >= 0 && fds[1].revents) {
            char b[256];
            // The bytes themselves are ignored; only end of file or an error matters.
            ssize_t n = read(watchFd_, b, sizeof b);
            if (n <= 0)
                break; // the parent went away
        }
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (fds[firstListener + i].revents & POLLIN)
                Accept(listeners_[i]);
        // Connections accepted just now were not polled; only walk the polled ones, from the
        // back so that dropping keeps the earlier indexes valid.
        size_t polled = fds.size() - firstConn;
        for (size_t i = polled; i-- > 0;) {
            Connection& c = *connections_[i];
            short ev = fds[firstConn + i].revents;
            bool keep = true;
            if (ev & (POLLIN | POLLHUP | POLLERR))
                keep = ReadFrom(c);
            // A last answer to a peer that closed its sending side may still get through.
            keep = Flush(c) && keep;
            if (!keep)
                Drop(i);
        }
        // Give freshly accepted connections a chance to flush a greeting.
        for (size_t i = connections_.size(); i-- > polled;)
            if (!Flush(*connections_[i]))
                Drop(i);
    }
}

} // namespace standin
