// The real-time link's two byte streams: framing, the hello reply, the heartbeat and the
// packets handed on, through the function the read events call.
#include "fuzz/FuzzTarget.h"

#include "core/Zqcom/RealCom.h"
#include "platform/Classes.h"

using namespace ZQCommon;

FUZZ_TARGET(real_com)
{
    fuzzing::Input in(Data, Size);
    std::uint8_t mode = in.Byte();
    std::size_t piece = std::size_t(in.Byte()) * 16 + 1;
    // One link for every input (each one's windows would take handles for good), emptied
    // after it.
    static CLIENT_LINKINFO link;
    static TZQRealCom& com = *new TZQRealCom;
    link = CLIENT_LINKINFO{};
    // A hello reply points the user daemon's socket at the address it holds: allowed
    // only where the process has no network to reach.
    if (fuzzing::NetworkIsolated())
        com.LinkInfo = &link;
    int packets = 0;
    com.OnPacket = [&](TSockQueueData* d) {
        packets += d->Length() > 0;
    };
    in.Pieces(piece, [&](const std::uint8_t* at, std::size_t n) {
        int source = (mode & 1) ? TZQRealCom::SourceUser : TZQRealCom::SourceBrevan;
        mode = std::uint8_t(mode >> 1 | mode << 7);
        try {
            com.Receive(source, at, int(n));
        } catch (const Exception&) {
        }
    });
    link.UserKey();
    link.UserDHost();
    com.Disconnect();
    com.OnPacket = nullptr;
    fuzzing::Settle();
}
