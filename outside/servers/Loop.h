#pragma once
// One poll loop for every stand-in service. Each service listens on its own loopback port;
// the loop accepts, reads into the connection's input, hands new bytes to the service and
// writes what the service queued.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace standin {

class Service;

// Per-connection state a service keeps between reads.
struct Session {
    virtual ~Session() = default;
};

class Connection {
public:
    explicit Connection(int fd) : fd_(fd) {}
    std::vector<uint8_t>& Input() { return in_; }
    void Send(const uint8_t* bytes, size_t count);
    void Send(const std::vector<uint8_t>& bytes) { Send(bytes.data(), bytes.size()); }
    // Closes once everything queued has been written.
    void CloseAfterSend() { closing_ = true; }
    std::unique_ptr<Session> session;
    int Id() const { return fd_; }

private:
    friend class Loop;
    int fd_;
    std::vector<uint8_t> in_;
    std::vector<uint8_t> out_;
    bool closing_ = false;
    Service* service_ = nullptr;
};

class Service {
public:
    virtual ~Service() = default;
    virtual const char* Name() const = 0;
    virtual void OnOpen(Connection&) {}
    // New bytes were appended to the connection's input; consume what forms a message.
    virtual void OnData(Connection&) = 0;
    virtual void OnClose(Connection&) {}
};

class Loop {
public:
    Loop();
    ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Binds a listener for the service; port 0 takes any free port. Returns the bound
    // port; throws std::runtime_error when the address cannot be bound.
    int Listen(Service& service, const std::string& host, int port);
    // The port a named service listens on, or -1.
    int PortOf(const std::string& serviceName) const;
    // Lets `guest` serve on the port of the named service: a connection whose input the
    // guest claims (judged on its first bytes) goes to the guest, every other one to the
    // host. Returns the port; throws std::runtime_error when no such service listens.
    using Claim = bool (*)(const std::vector<uint8_t>& input);
    int Share(const std::string& hostService, Service& guest, Claim claims);

    // Calls fn every `ms` milliseconds while the loop runs (ms of 0 or less: never).
    void Every(int ms, std::function<void()> fn);

    // Stop when this descriptor reaches end of file (the parent's pipe on our stdin).
    void WatchForEof(int fd) { watchFd_ = fd; }
    // Runs until Stop(), SIGINT/SIGTERM or the watched descriptor closes.
    void Run();
    void Stop();

private:
    struct Listener {
        int fd;
        int port;
        Service* service;
    };
    void Accept(const Listener& l);
    bool ReadFrom(Connection& c);
    bool Flush(Connection& c);
    void Drop(size_t index);

    struct Timer {
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
        std::function<void()> fn;
    };
    // Milliseconds until the next timer is due, -1 for none.
    int NextTimeout() const;
    void RunDueTimers();

    std::vector<Listener> listeners_;
    std::vector<Timer> timers_;
    std::vector<std::unique_ptr<Service>> sharers_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int watchFd_ = -1;
    bool stop_ = false;
};

} // namespace standin
