// The window station's requests from other processes: frames cut from the bytes of a
// connection and answered as the station thread answers them.
#include "fuzz/FuzzTarget.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Station/Station.h"

FUZZ_TARGET(station)
{
    static int ends[2] = {-1, -1};
    if (ends[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            std::abort();
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    }
    std::string bytes(reinterpret_cast<const char*>(Data), Size);
    zqstation::HandlePeerBytes(ends[0], bytes);
    char sink[4096];
    while (::read(ends[1], sink, sizeof sink) > 0) {
    }
}
