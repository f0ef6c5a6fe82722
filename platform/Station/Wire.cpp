#include "platform/Station/Wire.h"

#include <poll.h>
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

bool SendAll(int fd, const std::string& bytes, Steady::time_point deadline)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int left = RemainingMs(deadline);
            if (left == 0)
                return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, left);
            continue;
        }
        return false;
    }
    return true;
}

bool ReadSome(int fd, std::string& into)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof buf)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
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
    if (buf.size() - 4 < len)
        return std::nullopt;
    std::string body = buf.substr(4, len);
    buf.erase(0, 4 + static_cast<std::size_t>(len));
    return body;
}

} // namespace zqwire
