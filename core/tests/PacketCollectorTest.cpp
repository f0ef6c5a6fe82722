/*
 * Feeds TZQPacketCollector byte streams cut in many ways and compares the packets its sink
 * receives with the frames that went in. The collector holds an unfinished frame between calls of
 * Feed and hands a frame on when its last byte has come. Streams with damaged frames in front
 * check that it finds its way back to the good ones. Count tells how many bytes are held, and
 * Dropped tells whether something was thrown away.
 */
#include "core/Zqcom.h"

#include "core/testing/Frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace testframes;

// Copies each packet while the sink runs, so the later comparison does not rest on the pointer it
// was given.
struct Collected {
    std::vector<Bytes> packets;
    // The sink holds a pointer to this object, which therefore has to outlive it and must not be
    // moved meanwhile.
    TZQPacketCollector::TSink Sink()
    {
        return [this](const uint8_t* p, int n) { packets.emplace_back(p, p + n); };
    }
};

// Feeds the stream in pieces of `chunk` bytes (0: all at once).
std::vector<Bytes> FeedInChunks(const Bytes& stream, size_t chunk, TZQPacketCollector& c)
{
    Collected got;
    auto sink = got.Sink();
    if (chunk == 0)
        chunk = stream.size();
    // The last piece is cut to what is left. An empty stream makes chunk 0, but then the loop does
    // not run at all.
    for (size_t at = 0; at < stream.size(); at += chunk)
        c.Feed(stream.data() + at, std::min(chunk, stream.size() - at), sink);
    return got.packets;
}

// 16 and 17 lie at and just past the 16-byte header; 95 is one byte short of the 96-byte frame
// used below.
const size_t kChunks[] = {0, 1, 2, 3, 5, 16, 17, 95, 4096};

TEST(PacketCollector, FramesArriveWholeAndOnceHoweverTheReadsCutThem)
{
    // The 19-byte frame is the smallest complete one: 16 bytes of header and 3 of trailer, with no
    // body.
    Bytes a = Frame(11100, 279, 10000001), b = Frame(10010, 96), c = Frame(11180, 19);
    Bytes stream = Join({a, b, c, a});
    for (size_t chunk : kChunks) {
        TZQPacketCollector collector;
        EXPECT_EQ(FeedInChunks(stream, chunk, collector), (std::vector<Bytes>{a, b, c, a})) << "chunk " << chunk;
        EXPECT_EQ(collector.Count(), 0);
        EXPECT_EQ(collector.Dropped(), 0u);
    }
    // Every split of a frame into two reads.
    for (size_t cut = 1; cut < a.size(); ++cut) {
        TZQPacketCollector collector;
        Collected got;
        collector.Feed(a.data(), cut, got.Sink());
        // Even with a single byte missing nothing may be delivered yet.
        EXPECT_TRUE(got.packets.empty());
        collector.Feed(a.data() + cut, a.size() - cut, got.Sink());
        ASSERT_EQ(got.packets.size(), 1u) << "cut " << cut;
        EXPECT_EQ(got.packets[0], a);
    }
}

TEST(PacketCollector, TrailerBytesInsideAFrameAreBody)
{
    // 0x000A0DFF in the body, and FF 0D 0A in the symbol code of the header.
    Bytes a = Frame(11100, 100, 0x0A0DFF01);
    // Stored in little-endian order this is FF 0D 0A 00, a full trailer in the middle of the body.
    // A collector that searched for the trailer would cut the frame here; it has to go by the
    // length.
    LE::PutI32(a.data() + 40, 0x000A0DFF);
    a[60] = 0xFF, a[61] = 0x0D, a[62] = 0x0A;
    Bytes b = Frame(11110, 71);
    for (size_t chunk : kChunks) {
        TZQPacketCollector collector;
        EXPECT_EQ(FeedInChunks(Join({a, b, a}), chunk, collector), (std::vector<Bytes>{a, b, a})) << "chunk " << chunk;
        EXPECT_EQ(collector.Dropped(), 0u);
    }
}

TEST(PacketCollector, BadFramesAreDroppedAndEveryGoodFrameBehindThemArrives)
{
    // The eight frames carry different numbers, so a lost, doubled or swapped one shows.
    std::vector<Bytes> good;
    for (int i = 0; i < 8; ++i)
        good.push_back(Frame(11100, 100, i + 1));
    // The frame has 100 bytes but claims 433. Waiting for the claimed length would swallow good
    // frames behind it, and the trailer bytes in its body are a false place to resume.
    Bytes withTrailerInBody = Frame(11100, 100, 0, 433);
    LE::PutI32(withTrailerInBody.data() + 20, 0x000A0DFF);
    // Twenty bytes, enough to be read as a header: bytes 5, 6, 7, 8 stand where the total length
    // is and give 0x08070605, far more than the buffer holds.
    Bytes garbageEndingInHalfATrailer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0xFF, 0x0D};
    garbageEndingInHalfATrailer.push_back(0x0A);

    struct Case {
        const char* name;
        Bytes bad;
    } cases[] = {
        {"length too long", Frame(11100, 100, 0, 450)},
        {"length too long, trailer bytes in the body", withTrailerInBody},
        {"length too short", Frame(11100, 100, 0, 50)},
        {"length shorter than a header", Frame(11100, 100, 0, 12)},
        {"TR code 0", Frame(0, 100)},
        {"oversized", Frame(11100, TZQPacketCollector::BufferSize + 1)},
        {"garbage ending in a trailer", garbageEndingInHalfATrailer},
        {"a short trailer-ended scrap", {0x11, 0x22, 0xFF, 0x0D, 0x0A}},
    };
    for (const Case& k : cases) {
        for (size_t chunk : kChunks) {
            Bytes stream = k.bad;
            for (const Bytes& g : good)
                stream.insert(stream.end(), g.begin(), g.end());
            TZQPacketCollector collector;
            EXPECT_EQ(FeedInChunks(stream, chunk, collector), good) << k.name << ", chunk " << chunk;
            // Only a lower bound, as one bad stretch may be dropped in several steps.
            EXPECT_GE(collector.Dropped(), 1u) << k.name;
        }
    }
}

TEST(PacketCollector, TheLargestFrameFitsAndAFrameLaterStillArrives)
{
    // Exactly BufferSize must pass; one byte more is the oversized case above.
    Bytes big = Frame(11100, TZQPacketCollector::BufferSize);
    Bytes small = Frame(11110, 71);
    TZQPacketCollector collector;
    EXPECT_EQ(FeedInChunks(Join({big, small}), 16384, collector), (std::vector<Bytes>{big, small}));
}

TEST(PacketCollector, ResetForgetsTheFrameUnderWay)
{
    Bytes a = Frame(11100, 200), b = Frame(10010, 96);
    TZQPacketCollector collector;
    Collected got;
    collector.Feed(a.data(), 150, got.Sink());
    // The count is the 150 bytes held of a 200-byte frame. Without the reset, the next frame would
    // be taken as the rest of it.
    EXPECT_EQ(collector.Count(), 150);
    collector.Reset();
    EXPECT_EQ(collector.Count(), 0);
    collector.Feed(b.data(), b.size(), got.Sink());
    EXPECT_EQ(got.packets, std::vector<Bytes>{b});

    // A reset from the receiver drops the rest of those bytes.
    Bytes two = Join({b, b});
    TZQPacketCollector closing;
    int calls = 0;
    // Both frames arrive in one Feed and the sink resets the collector while that call is still
    // running. Feed has to notice this on return from the sink, or it would go on to the second
    // frame.
    closing.Feed(two.data(), two.size(), [&](const uint8_t*, int) {
        ++calls;
        closing.Reset();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(closing.Count(), 0);
}

} // namespace
