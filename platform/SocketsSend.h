#pragma once
// Inside the platform only: the one send loop of the socket component, its stream and
// the window station's wire.

#include <cstddef>
#include <functional>

namespace zqsocket {

struct TSendResult {
    std::size_t Sent = 0;
    // 0 when everything went, EAGAIN when the system had no room within the wait,
    // else the system's error (EPIPE for a send that took nothing).
    int Error = 0;
};

// Sends Bytes on fd, never blocking inside send. When the system has no room, Wait
// answers how long to wait for it in real ms: 0 (or less than -1) stops, -1 waits
// without a limit.
TSendResult SendSome(int fd, const void* Bytes, std::size_t Count, const std::function<int()>& Wait);

// A Wait that never waits: sends what the system takes now.
inline int NoWait() { return 0; }

} // namespace zqsocket
