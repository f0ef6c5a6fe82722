/*
 * Pushes bytes into a socket until all are taken, an error occurs or the caller's wait ends,
 * keeping the count sent so far in each result.
 */
#include "platform/SocketsSend.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace zqsocket {

TSendResult SendSome(int fd, const void* Bytes, std::size_t Count, const std::function<int()>& Wait)
{
    TSendResult r;
    const char* p = static_cast<const char*>(Bytes);
    while (r.Sent < Count) {
        ssize_t n = ::send(fd, p + r.Sent, Count - r.Sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            r.Sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int ms = Wait();
            // poll waits without limit on any negative timeout, so values below -1 must stop here
            // and not reach it.
            if (ms == 0 || ms < -1) {
                r.Error = EAGAIN;
                return r;
            }
            pollfd w{fd, POLLOUT, 0};
            int ready = ::poll(&w, 1, ms);
            if (ready == 0 || (ready < 0 && errno != EINTR)) {
                r.Error = EAGAIN;
                return r;
            }
            continue;   // room, a failure that the next send reports, or a signal
        }
        // A send that returns 0 sets no errno, hence the fixed code.
        r.Error = n < 0 ? errno : EPIPE;
        return r;
    }
    return r;
}

} // namespace zqsocket
