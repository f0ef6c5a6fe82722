/*
 * Drives the memory and file streams through writes, seeks, resizes and copies, then compares
 * sizes, positions, bytes and exceptions. A read or write moves the position, so each check
 * depends on the steps before it. In the file tests, a stream that writes gets its own block,
 * which closes it before the file is opened again or read back with ReadBytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Streams.h"
#include "platform/testing/TempDir.h"

TEST(Streams, MemoryStreamReadsWritesSeeksAndGrows)
{
    TMemoryStream m;
    m.WriteBuffer("hello", 5);
    EXPECT_EQ(m.Position(), 5);
    EXPECT_EQ(m.Size(), 5);
    // From 5 back 2 gives 3, so the seven bytes overwrite "lo" and run on to 3 + 7 = 10.
    m.Seek(-2, soCurrent);
    m.WriteBuffer("LOWORLD", 7);
    EXPECT_EQ(m.Size(), 10);
    EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 10), "helLOWORLD");

    char buf[16] = {};
    m.SetPosition(8);
    EXPECT_EQ(m.Read(buf, 16), 2);
    EXPECT_EQ(m.Read(buf, 16), 0);
    m.SetPosition(8);
    EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);

    // The position lay past byte 3, so the cut pulls it back to the new end.
    m.SetSize(3);
    EXPECT_EQ(m.Position(), 3);
    // 3 + 5 puts the position at 8; the one byte makes the size 9 and leaves bytes 3 to 7 as the
    // gap.
    m.Seek(5, soEnd);  // past the end: a write fills the gap with zeros
    m.WriteBuffer("!", 1);
    EXPECT_EQ(m.Size(), 9);
    EXPECT_EQ(static_cast<char*>(m.Memory())[4], '\0');
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Position(), 0);
}

TEST(Streams, FileStreamsOpenCreateAndReportLikeTheLibrary)
{
    TempDir dir;
    std::string file = dir.File("data.bin");
    {
        TFileStream f(file, fmCreate | fmShareExclusive);
        f.WriteBuffer("0123456789", 10);
    }
    {
        TFileStream f(file, fmOpenReadWrite | fmShareDenyWrite);
        EXPECT_EQ(f.Size(), 10);
        f.Seek(4, soBeginning);
        char buf[3];
        f.ReadBuffer(buf, 3);
        EXPECT_EQ(std::string(buf, 3), "456");
        f.SetSize(6);
    }
    EXPECT_EQ(ReadBytes(file), "012345");
    {
        TFileStream f(file, fmCreate);  // truncates
    }
    EXPECT_EQ(ReadBytes(file), "");

    try {
        TFileStream f(dir.File("missing.bin"), fmOpenRead | fmShareDenyNone);
        FAIL();
    } catch (const EFOpenError& e) {
        // A result of 0 from rfind means the message starts with this text; whatever follows is
        // left open.
        EXPECT_EQ(e.Message.rfind("Cannot open file \"" + dir.File("missing.bin") + "\". ", 0), 0u) << e.Message;
    }
    EXPECT_THROW(TFileStream(dir.File("no/such/dir.bin"), fmCreate), EFCreateError);
    TFileStream reader(file, fmOpenRead);
    EXPECT_THROW(reader.WriteBuffer("x", 1), EWriteError);
}

TEST(Streams, MemoryStreamFilesAndCopy)
{
    TempDir dir;
    TMemoryStream m;
    m.WriteBuffer("abc\0def", 7);
    m.SaveToFile(dir.File("m.bin"));
    TMemoryStream back;
    back.LoadFromFile(dir.File("m.bin"));
    EXPECT_EQ(back.Size(), 7);
    EXPECT_EQ(std::memcmp(back.Memory(), "abc\0def", 7), 0);

    TMemoryStream copy;
    copy.CopyFrom(back, 0);  // 0: the whole source from its start
    EXPECT_EQ(copy.Size(), 7);
    // Position 4 is just after the zero byte; a count other than 0 copies from the current
    // position.
    back.SetPosition(4);
    copy.Clear();
    copy.CopyFrom(back, 3);
    EXPECT_EQ(std::string(static_cast<char*>(copy.Memory()), 3), "def");
}
