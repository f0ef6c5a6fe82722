/*
 * Checks field values, record copying, a chunked byte queue and listener lists through their
 * public calls, using Google Test. Each test builds its own objects, so tests don't depend on one
 * another. Within a test the steps do build on each other: many expectations rest on a value,
 * chunk or listener left by an earlier line, so moving a line can change later results.
 */
#include "core/Zqclasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/Codec.h"

TEST(FieldType, NamesSizesAndLookup)
{
    EXPECT_EQ(GetFieldType("INT"), EFieldType::INT);
    // Lookup is case-sensitive. A failed lookup and the name "UNKNOWN" give the same result, so
    // callers can't tell them apart.
    EXPECT_EQ(GetFieldType("int"), EFieldType::UNKNOWN);
    EXPECT_EQ(GetFieldType("UNKNOWN"), EFieldType::UNKNOWN);
    EXPECT_EQ(GetFieldType("BINARY"), EFieldType::BINARY);
    EXPECT_STREQ(GetFieldTypeStr(EFieldType::DATETIME), "DATETIME");
    EXPECT_EQ(GetFieldTypeSize(EFieldType::STRING), 2);
    EXPECT_EQ(GetFieldTypeSize(EFieldType::INT64), 8);
    EXPECT_STREQ(GetFieldTypeStr(EFieldType(200)), "UNKNOWN");
    std::string text = FieldTypeText();
    // The last line also ends in a break, so 14 breaks mean 14 lines; adding a type to the text
    // changes this number.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_TRUE(text.ends_with("\r\nBINARY\r\n"));
    EXPECT_TRUE(text.starts_with("CHAR\r\nUCHAR\r\n"));
}

TEST(Field, ValuesThroughEverySlot)
{
    TZQField f;
    // The same bits read differently by setter: 0xFF stored as a char is sign-extended to -1,
    // while the unsigned setter gives 255.
    f.SetAsChar(char(0xFF));
    EXPECT_EQ(f.GetAsInt(), -1);
    f.SetAsUChar(0xFF);
    EXPECT_EQ(f.GetAsInt(), 255);
    f.SetAsShort(-2);
    // -2 in 16 bits is 0x10000 - 2 = 0xFFFE.
    EXPECT_EQ(f.GetAsUShort(), 0xFFFE);
    f.SetAsUShort(0xFFFF);
    EXPECT_EQ(f.GetAsInt(), 65535);
    f.SetAsBool(true);
    EXPECT_EQ(f.GetAsInt(), 1);
    f.SetAsUInt(0xFFFFFFFFu);
    EXPECT_EQ(f.GetAsUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(f.GetAsInt(), -1);

    // The slots are independent.
    f.SetAsDouble(2.5);
    f.SetAsString("가격");
    // Still the -1 left by SetAsUInt(0xFFFFFFFF), as neither the double nor the text touches the
    // integer.
    EXPECT_EQ(f.GetAsInt(), -1);
    EXPECT_EQ(f.GetAsDouble(), 2.5);
    EXPECT_EQ(f.GetAsString(), "가격");
    EXPECT_EQ(f.GetAsRawString(), ToCp949("가격"));
    EXPECT_EQ(f.BufferSize(), 5); // four code page 949 bytes and the terminator
    // The emoji has no code page 949 form, so the conversion must fail before the stored bytes are
    // replaced.
    EXPECT_THROW(f.SetAsString("😀"), ECodecError);
    EXPECT_EQ(f.GetAsString(), "가격"); // a refused text changes nothing

    TZQField fresh;
    EXPECT_EQ(fresh.GetAsInt64(), 0);
    EXPECT_FALSE(fresh.HasBuffer());
    EXPECT_EQ(fresh.GetAsString(), "");
    for (std::int64_t v : {std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max(), std::int64_t(0x0102030405060708)}) {
        fresh.SetAsInt64(v);
        EXPECT_EQ(fresh.GetAsInt64(), v);
        // A 64-bit value lives in the buffer, not in the integer slot: eight bytes plus one more.
        EXPECT_EQ(fresh.BufferSize(), 9);
    }
    // Depends on the loop ending with 0x0102030405060708, whose lowest byte is 0x08.
    EXPECT_EQ(fresh.Buffer()[0], 0x08); // little-endian

    const unsigned char bin[] = {0, 1, 0, 2};
    fresh.SetAsBinary(bin, 4);
    // Binary data keeps its zeros and gets no extra byte; its length comes only from the size
    // passed in.
    EXPECT_EQ(fresh.BufferSize(), 4);
    EXPECT_EQ(std::memcmp(fresh.GetAsBinary(), bin, 4), 0);
    fresh.Clear();
    EXPECT_FALSE(fresh.HasBuffer());

    // Raw texts stop at their first zero and are stored with a terminator.
    fresh.SetAsRawString(std::string_view("AB\0CD", 5));
    EXPECT_EQ(fresh.GetAsRawString(), "AB");
    EXPECT_EQ(fresh.BufferSize(), 3);
}

TEST(Field, RecordCopyKeepsEveryValue)
{
    TZQRecord src, dst;
    TZQField* a = src.Add();
    a->SetAsInt(42);
    a->SetAsDouble(3.25);
    src.Add()->SetAsString("x"); // a one-byte text keeps its terminator
    src.Add();                   // no buffer
    // The target starts with one field holding text, so the copy must reuse that field, drop its
    // old buffer and add two more.
    dst.Add()->SetAsString("old");
    TZQField* kept = dst.GetFields(0);
    CopyRecordValues(&dst, &src);
    ASSERT_EQ(dst.GetCount(), 3);
    EXPECT_EQ(dst.GetFields(0), kept); // fields are reused
    EXPECT_EQ(dst.GetFields(0)->GetAsInt(), 42);
    EXPECT_EQ(dst.GetFields(0)->GetAsDouble(), 3.25);
    EXPECT_FALSE(dst.GetFields(0)->HasBuffer());
    EXPECT_EQ(dst.GetFields(1)->GetAsString(), "x");
    EXPECT_EQ(dst.GetFields(1)->BufferSize(), 2);
    EXPECT_FALSE(dst.GetFields(2)->HasBuffer());
    TZQRecord shorter;
    CopyRecordValues(&dst, &shorter);
    EXPECT_EQ(dst.GetCount(), 0);

    TZQRecordList list;
    TZQRecord* r = list.Add();
    EXPECT_EQ(r->GetCount(), 0);
    EXPECT_TRUE(r->Visible);
    EXPECT_EQ(list.GetRecords(0), r);
}

TEST(MemoryPack, TakesAndPeeksAcrossChunks)
{
    unsigned char in[10];
    for (int i = 0; i < 10; ++i)
        in[i] = (unsigned char)(i + 1);
    TMemoryPack p;
    p.PutMemory(in, 3);
    p.PutMemory(in + 3, 5);
    p.PutMemory(in + 8, 2);
    EXPECT_EQ(p.TotalSize(), 10);
    unsigned char out[16] = {};
    // Taking 4 bytes from chunks of 3, 5 and 2 uses up the first and one byte of the second. That
    // leaves two chunks, read position 1 and 6 bytes.
    EXPECT_EQ(p.GetMemory(out, 4), 4);
    EXPECT_EQ(std::memcmp(out, in, 4), 0);
    EXPECT_EQ(p.TotalSize(), 6);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.ReadPos(), 1);
    EXPECT_EQ(p.PeekMemory(out, 6), 6);
    EXPECT_EQ(std::memcmp(out, in + 4, 6), 0); // bytes 5 to 10
    EXPECT_EQ(p.TotalSize(), 6);

    // Asking for more than is queued returns what there is, so callers must check the returned
    // count.
    EXPECT_EQ(p.GetMemory(out, 100), 6);
    EXPECT_EQ(std::memcmp(out, in + 4, 6), 0);
    EXPECT_EQ(p.TotalSize(), 0);
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.ReadPos(), 0);
    EXPECT_EQ(p.GetMemory(out, 1), 0);

    p.PutMemory(in, 4);
    p.PutMemory(in, 3);
    p.DeleteItem(0); // a freed chunk takes its bytes out of the total
    EXPECT_EQ(p.TotalSize(), 3);
    p.Clear();
    EXPECT_EQ(p.TotalSize(), 0);

    // A first chunk freed part-way through: the next one is read from its own start.
    p.PutMemory(in, 4);
    p.PutMemory(in + 4, 2);
    // Leaves the read position at 3 in the first chunk. If deleting that chunk kept the position,
    // the next read would start past the end of the two-byte chunk.
    EXPECT_EQ(p.GetMemory(out, 3), 3);
    p.DeleteItem(0);
    EXPECT_EQ(p.ReadPos(), 0);
    EXPECT_EQ(p.PeekMemory(out, 2), 2);
    EXPECT_EQ(std::memcmp(out, in + 4, 2), 0);
    EXPECT_EQ(p.GetMemory(out, 2), 2);
    EXPECT_EQ(std::memcmp(out, in + 4, 2), 0);
}

TEST(RealReg, LookupsAndDataLinks)
{
    TZQRealReg regs;
    auto add = [&](int code, int detail) {
        TZQRealReg* r = regs.Append();
        r->BCode = code;
        r->Detail = detail;
    };
    add(5930, 1);
    add(5930, 0);
    EXPECT_EQ(regs.IndexOfExt(5930, 0), 1);
    EXPECT_EQ(regs.RealRegOfExt(5930, 2), nullptr);

    TZQComponent c1, c2;
    TZQRealReg level2;
    level2.Append()->Real = &c1;
    level2.Append()->Real = &c2;
    // Entries are found by the handle of the component they point to. Both components are declared
    // before the list and so outlive it.
    EXPECT_EQ(level2.IndexOf(c2.Handle()), 1);
    EXPECT_EQ(level2.Delete(999999), -1);
    EXPECT_EQ(level2.GetCount(), 2);
    EXPECT_EQ(level2.Delete(c1.Handle()), 1);
    EXPECT_EQ(level2.RealRegOf(c2.Handle()), level2.GetRealRegs(0));

    TZQDataLink links;
    std::vector<int> calls;
    links.AddLink(); // no event: skipped
    links.AddLink()->OnData = [&](TObject*) { calls.push_back(1); };
    links.AddLink()->OnData = [&](TObject*) { calls.push_back(2); };
    links.Broadcast(nullptr);
    EXPECT_EQ(calls, (std::vector<int>{2, 1})); // last first
    // Index 2 is called first, so its exception stops the broadcast before the listener at index 1
    // runs.
    links.GetDataLinks(2)->OnData = [](TObject*) { throw Exception("boom"); };
    calls.clear();
    EXPECT_THROW(links.Broadcast(nullptr), Exception);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(links.GetCount(), 2); // the failing listener left the list

    // A listener that drops another one before it fails: the failing one leaves, the
    // others stay.
    TZQDataLink four;
    std::vector<TZQDataLink*> l;
    for (int i = 0; i < 4; ++i)
        l.push_back(four.AddLink());
    l[0]->OnData = l[1]->OnData = l[3]->OnData = [](TObject*) {};
    l[2]->OnData = [&](TObject*) {
        // Listener 3 has already run. Deleting index 0 moves the failing listener from index 2 to
        // 1, so removing it by its old index would drop l[3] instead.
        four.DeleteItem(0);
        throw Exception("boom");
    };
    EXPECT_THROW(four.Broadcast(nullptr), Exception);
    ASSERT_EQ(four.GetCount(), 2);
    EXPECT_EQ(four.GetDataLinks(0), l[1]);
    EXPECT_EQ(four.GetDataLinks(1), l[3]);

    // A listener may unsubscribe from inside its handler.
    TZQDataLink once;
    std::string seen;
    const std::string note(64, 'n'); // on the heap, so a freed copy shows
    TZQDataLink* entry = once.AddLink();
    entry->OnData = [entry, &seen, note](TObject*) {
        // Clearing the event discards the stored handler while it is still running, yet the next
        // line reads its captured note. Broadcast must therefore keep the callable alive until it
        // returns.
        entry->OnData = nullptr;
        seen = note;
    };
    once.Broadcast(nullptr);
    // The event is now empty, so this second call skips the entry.
    once.Broadcast(nullptr);
    EXPECT_EQ(seen, note);
}
