#pragma once
// Peers on real loopback sockets for the link tests: the stand-in server program started as
// a child process, and a scripted peer that answers one connection byte for byte.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempDir.h"

namespace testpeers {

// Runs dovantrix-servers (built beside the test program) with the given settings text on
// free loopback ports. The server ends when this object goes: its stdin pipe closes.
class StandInServer {
public:
    explicit StandInServer(const std::string& settingsText);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // The port of a service ("login"), or -1.
    int Port(const std::string& service) const;
    // What the server wrote to its standard error so far.
    std::string Log() const;

private:
    TempDir FDir;
    int FPid = -1;
    int FStdinWrite = -1;
    std::vector<std::pair<std::string, int>> FPorts;
};

// Listens on a free loopback port, accepts one connection, reads `expect` bytes (or until
// the time runs out), then plays its steps.
class ScriptedPeer {
public:
    struct Step {
        enum Kind { Send, Pause, Close, ReadMore } kind;
        std::vector<uint8_t> bytes;
        int ms = 0;      // Pause; ReadMore's time limit
        size_t count = 0; // ReadMore
    };
    ScriptedPeer(size_t expect, std::vector<Step> steps);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int Port() const { return FPort; }
    // Everything the peer received; call after the client is done.
    std::vector<uint8_t> Received();

    static Step Send(std::vector<uint8_t> b) { return {Step::Send, std::move(b), 0, 0}; }
    static Step Pause(int ms) { return {Step::Pause, {}, ms, 0}; }
    static Step Close() { return {Step::Close, {}, 0, 0}; }
    static Step ReadMore(size_t n, int ms = 3000) { return {Step::ReadMore, {}, ms, n}; }

private:
    void Run(size_t expect, std::vector<Step> steps);
    int FListen = -1;
    int FPort = 0;
    int FStopRead = -1, FStopWrite = -1; // ends a pause early when the test is done
    std::thread FThread;
    std::vector<uint8_t> FReceived;
};

// A loopback port that nobody listens on.
int ClosedPort();

// A login reply of 1308 bytes: header, Result, Message, UserKey; the rest zero.
std::vector<uint8_t> LoginReply(int32_t result, const std::string& userKey,
                                const std::string& message = "");

} // namespace testpeers
