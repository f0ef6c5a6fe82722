// The query link's receive buffer: replies cut by their header, garbage dropped, every
// whole reply handed on, through the function the read events call.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>

#include "core/Zqcom/QueryCom.h"
#include "core/Zqcommon/Packet.h"
#include "platform/Classes.h"

using namespace ZQCommon;

FUZZ_TARGET(query_com)
{
    fuzzing::Input in(Data, Size);
    std::size_t piece = std::size_t(in.Byte()) * 8 + 1;
    // One link for every input (each one's windows would take handles for good), emptied
    // after it.
    static TZQQueryCom& com = *new TZQQueryCom;
    std::size_t handed = 0;
    com.OnPacket = [&](TSockQueueData* d) {
        if (d->Length() < int(TR_HEADER_SIZE + TR_TRAILER_SIZE) ||
            !HasTRTrailer(d->Buffer(), std::size_t(d->Length())))
            std::abort();
        handed += std::size_t(d->Length());
    };
    in.Pieces(piece, [&](const std::uint8_t* at, std::size_t n) {
        try {
            com.Receive(at, int(n));
        } catch (const Exception&) {
        }
        // What it holds is what arrived and was not handed out, never more.
        if (std::size_t(com.Buffered()) > Size || handed > Size)
            std::abort();
    });
    com.Disconnect(false);
    com.OnPacket = nullptr;
    fuzzing::Settle();
}
