/*
 * Moves length-prefixed frames over a socket and asks the kernel which user and process hold the
 * other end. ReadSome adds waiting bytes to a caller's buffer and TakeFrame cuts finished frames
 * off its front, so one read may yield several frames or none. Sending runs against a steady-clock
 * deadline.
 */
#include "platform/Station/Wire.h"

#include "platform/SocketsSend.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zqwire {

int RemainingMs(Steady::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

bool PeerIsUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

int PeerProcess(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? static_cast<int>(cred.pid) : 0;
}

bool SendAll(int fd, const std::string& bytes, Steady::time_point deadline)
{
    auto r = zqsocket::SendSome(fd, bytes.data(), bytes.size(), [deadline] { return RemainingMs(deadline); });
    return r.Error == 0;
}

bool ReadSome(int fd, std::string& into)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            // A short read means the queue is drained for now; a full buffer may leave more
            // behind.
            if (static_cast<std::size_t>(n) < sizeof buf)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes is the peer's close and gives false, though bytes appended earlier stay in
        // into.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

std::optional<std::string> TakeFrame(std::string& buf, bool& bad)
{
    if (buf.size() < 4)
        return std::nullopt;
    std::uint32_t len = LE::Get32(reinterpret_cast<const std::uint8_t*>(buf.data()));
    if (len > kMaxFrame + 64) {
        bad = true;
        return std::nullopt;
    }
    // At least 4 bytes are known to be there, so the subtraction cannot wrap.
    if (buf.size() - 4 < len)
        return std::nullopt;
    std::string body = buf.substr(4, len);
    buf.erase(0, 4 + static_cast<std::size_t>(len));
    return body;
}

} // namespace zqwire
