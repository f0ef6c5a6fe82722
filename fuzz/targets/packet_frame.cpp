// The packet frame shared by every server link: the header check and the collector that
// cuts a byte stream into frames, fed in pieces the input chooses.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>

#include "core/Zqcom/RealCom.h"
#include "core/Zqcommon/Packet.h"

using namespace ZQCommon;

FUZZ_TARGET(packet_frame)
{
    if (Size >= TR_HEADER_SIZE) {
        TR_HEADER h = TR_HEADER::Read(Data);
        CheckTRHeader(h);
    }
    fuzzing::Input in(Data, Size);
    std::size_t piece = in.Byte() % 64 + 1;
    TZQPacketCollector collector;
    std::size_t handed = 0;
    in.Pieces(piece, [&](const std::uint8_t* at, std::size_t n) {
        collector.Feed(at, n, [&](const std::uint8_t* p, int length) {
            // A frame handed out is whole: its header's length and its trailer.
            if (length < int(TR_HEADER_SIZE + TR_TRAILER_SIZE) || !HasTRTrailer(p, std::size_t(length)) ||
                TR_HEADER::Read(p).TotalLength != length)
                std::abort();
            handed += std::size_t(length);
        });
    });
    if (handed > Size)
        std::abort();
}
