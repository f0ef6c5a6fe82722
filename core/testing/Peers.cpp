/*
 * Gives the link tests something real to talk to over loopback TCP. StandInServer spawns a server
 * program, learns its ports from a file the child writes, and ends it by closing the pipe on its
 * stdin. ScriptedPeer listens in its constructor and hands one connection to a thread that reads,
 * plays the steps and gathers what arrives in FReceived. That vector has no lock, so it may be
 * read only after the join, which Received and the destructor force by closing the stop pipe.
 */
#include "core/testing/Peers.h"

#include "platform/Endian.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testpeers {

namespace fs = std::filesystem;

namespace {

std::string ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace

StandInServer::StandInServer(const std::string& settingsText)
{
    std::string settings = FDir.File("servers.ini");
    std::ofstream(settings) << settingsText;
    std::string portsFile = FDir.File("ports");
    std::string logFile = FDir.File("log");

    // Both ends are close-on-exec so that the child does not inherit the write end. If it held a
    // copy, its stdin would not reach end of file when the parent closes FStdinWrite.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    FStdinWrite = pipeFds[1];

    std::string program = ProgramFolder() + "/dovantrix-servers";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on stdin does not carry the close-on-exec flag, so this end survives into the
    // child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {program, "--settings", settings, "--ephemeral",
                                     "--ports-file", portsFile, "--watch-stdin"};
    // posix_spawn takes mutable char pointers. They point into the strings of args, which must
    // stay alive and unchanged until the spawn returns.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    FPid = pid;

    // Wait (at most 10 s) for the ports file, which the server writes whole once it listens.
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(portsFile))
            break;
        int status = 0;
        // WNOHANG makes this a poll: it returns the pid once the child has ended. A failed start
        // is thus reported at once with its log instead of after the full wait.
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            throw std::runtime_error("the stand-in server ended: " + ReadBytes(logFile));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The file holds triples of name, host and port parted by white space. The host is read just
    // to get past it.
    std::istringstream in(ReadBytes(portsFile));
    std::string name, host;
    int port = 0;
    while (in >> name >> host >> port)
        FPorts.emplace_back(name, port);
    if (FPorts.empty())
        throw std::runtime_error("the stand-in server did not start: " + ReadBytes(logFile));
}

StandInServer::~StandInServer()
{
    // Closing the pipe is the request to end, so it has to come before the wait.
    if (FStdinWrite >= 0)
        close(FStdinWrite);
    if (FPid > 0) {
        int status = 0;
        // Waits up to 300 x 10 ms = 3 s while waitpid returns 0, meaning still running. If the
        // loop reaped the child, the next waitpid returns -1 and the kill is skipped; otherwise
        // the child is killed and reaped with a blocking wait.
        for (int i = 0; i < 300 && waitpid(FPid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(FPid, &status, WNOHANG) == 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, &status, 0);
        }
    }
}

int StandInServer::Port(const std::string& service) const
{
    for (const auto& [name, port] : FPorts)
        if (name == service)
            return port;
    return -1;
}

std::string StandInServer::Log() const { return ReadBytes(FDir.File("log")); }

ScriptedPeer::ScriptedPeer(size_t expect, std::vector<Step> steps)
{
    // The port in the zeroed address is 0, so the kernel picks a free one and getsockname reads it
    // back. Because listen is done before the constructor returns, a client can connect at once,
    // even before the thread accepts.
    FListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(FListen, 1) != 0)
        throw std::runtime_error("scripted peer cannot listen");
    socklen_t len = sizeof addr;
    getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    // Nothing is written to this pipe. Closing its write end hangs up the read end, which wakes
    // each poll that watches it.
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    FStopRead = p[0];
    FStopWrite = p[1];
    // Started last, since Run uses the descriptors set above.
    FThread = std::thread([this, expect, steps = std::move(steps)]() mutable { Run(expect, std::move(steps)); });
}

ScriptedPeer::~ScriptedPeer()
{
    if (FStopWrite >= 0)
        close(FStopWrite); // wakes the peer out of any wait
    // The join comes before the two closes below because Run may still be polling those
    // descriptors.
    if (FThread.joinable())
        FThread.join();
    close(FStopRead);
    close(FListen);
}

std::vector<uint8_t> ScriptedPeer::Received()
{
    if (FStopWrite >= 0) {
        close(FStopWrite);
        // Marks the end as closed, so that neither a second call nor the destructor closes the
        // same number again.
        FStopWrite = -1;
    }
    if (FThread.joinable())
        FThread.join();
    return FReceived;
}

void ScriptedPeer::Run(size_t expect, std::vector<Step> steps)
{
    // Waits for the descriptor or the stop pipe; false when stopped or timed out. Bytes
    // that are there win over the stop, so nothing the client sent is missed.
    auto wait = [this](int fd, int ms) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {FStopRead, POLLIN, 0}};
        int n = poll(fds, 2, ms);
        // A hang-up on the stop pipe ends the poll but is not counted here, so the result depends
        // on fd alone.
        return n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    };
    if (!wait(FListen, 10000))
        return;
    int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto readUpTo = [&](size_t count, int ms) {
        // Counts on from what is already there: with 16 bytes received and a count of 8 it reads
        // until 24. The time limit applies to each wait, so a client that keeps sending in pieces
        // can take longer in total.
        size_t want = FReceived.size() + count;
        while (FReceived.size() < want && wait(fd, ms)) {
            uint8_t buf[4096];
            // The cap leaves bytes beyond the wanted count in the socket for a later step.
            ssize_t n = recv(fd, buf, std::min(sizeof buf, want - FReceived.size()), 0);
            if (n <= 0)
                break;
            FReceived.insert(FReceived.end(), buf, buf + n);
        }
    };
    readUpTo(expect, 5000);
    bool open = true;
    for (const Step& s : steps) {
        if (s.kind == Step::Send && open) {
            // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE and
            // could end the whole test program.
            send(fd, s.bytes.data(), s.bytes.size(), MSG_NOSIGNAL);
        } else if (s.kind == Step::Pause) {
            pollfd stop{FStopRead, POLLIN, 0};
            // Drops the remaining steps; the code after the loop still collects bytes already
            // waiting and closes the connection.
            if (poll(&stop, 1, s.ms) > 0)
                break; // the test is over
        } else if (s.kind == Step::ReadMore && open) {
            readUpTo(s.count, s.ms);
        } else if (s.kind == Step::Close && open) {
            close(fd);
            open = false;
        }
    }
    if (open) {
        // Keep the connection until the client closes it or the test ends.
        while (wait(fd, 10000)) {
            uint8_t buf[256];
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            FReceived.insert(FReceived.end(), buf, buf + n);
        }
        close(fd);
    }
}

int ClosedPort()
{
    // Binding to port 0 yields a number from the kernel, which must be read back before the close.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd); // bound, never listened: connecting is refused
    return ntohs(addr.sin_port);
}

std::vector<uint8_t> LoginReply(int32_t result, const std::string& userKey, const std::string& message)
{
    // The body starts at 16 with the result. The message has 1024 bytes from 20 and the key starts
    // at 16 + 1028 = 1044; copying at most 1023 and 31 bytes leaves a zero after each text. The
    // last three bytes are the trailer.
    std::vector<uint8_t> p(1308, 0);
    LE::Put16(p.data(), 10001);
    LE::Put16(p.data() + 2, 16);
    LE::PutI32(p.data() + 4, 1308);
    LE::PutI32(p.data() + 16, result);
    std::memcpy(p.data() + 20, message.data(), std::min<size_t>(message.size(), 1023));
    std::memcpy(p.data() + 16 + 1028, userKey.data(), std::min<size_t>(userKey.size(), 31));
    p[1305] = 0xFF;
    p[1306] = 0x0D;
    p[1307] = 0x0A;
    return p;
}

} // namespace testpeers
