/*
 * Checks the query component TZQQuery from the bytes of a request to the records parsed out of a
 * reply. SetTR comes first in each use, because the fields of the parameter, head and body sets
 * belong to the chosen kind. The simpler tests catch the request in OnRequest and pass hand-built
 * replies straight to SetData. The round-trip tests send through a TZQQueryCom to a local peer,
 * and OnPacket gives each reply to the query whose window handle equals the packet's BCode. They
 * wait by pumping messages until counters raised in the handlers reach the expected value.
 */
#include "core/Zqdataset.h"
#include "core/Zqcom.h"
#include "core/Zqlogmanager.h"

#include "core/testing/Peers.h"
#include "outside/servers/MarketFeed.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace ZQCommon;
using Bytes = std::vector<uint8_t>;

namespace {

// Call SetTR before this, since the parameter fields are those of the chosen kind.
TZQField* Param(TZQQuery& q, const char* name) { return q.ParamSet()->FieldByName(name); }

// The field of a record set by record and name; null when either is missing.
TZQField* FieldOf(TZQRecordSet* set, int record, const std::string& name)
{
    // FindField gives a negative index for an unknown name. With 2 records, indexes 0 and 1 are
    // found and 2 already gives null. Callers dereference the result at once, so assert the record
    // count first when a row may be missing.
    int i = set->FindField(name);
    TZQRecord* r = set->RecordCount() > record ? set->GetRecords(record) : nullptr;
    return i >= 0 && r ? r->GetFields(i) : nullptr;
}

// Relies on Request raising OnRequest before it returns, so the copy is complete when it is handed
// back. It replaces a handler set earlier on the query.
Bytes Captured(TZQQuery& q)
{
    Bytes out;
    q.OnRequest = [&out](TObject*, const uint8_t* b, int n) { out.assign(b, b + n); };
    q.Request();
    return out;
}

// A reply of `total` bytes with its frame (header length 16) and a count at `countAt`.
Bytes Reply(uint16_t tr, size_t total, size_t countAt, int32_t count, int32_t key = 0)
{
    // The total and the count are not compared here, so a test can build a reply that contradicts
    // itself. The key holds the asking query's handle when the reply has to be routed through a
    // link; tests that call SetData directly leave it 0.
    Bytes p(total, 0);
    PutTRFrame(p.data(), total, tr, key);
    LE::PutI32(p.data() + countAt, count);
    return p;
}

// Turns the outcome of SetData into a text that one EXPECT_EQ can compare. An exception of a type
// other than Exception passes through and fails the test.
std::string MessageOf(TZQQuery& q, const Bytes& reply)
{
    try {
        q.SetData(reply.data(), int(reply.size()));
    } catch (const Exception& e) {
        return e.Message;
    }
    return "no exception";
}

} // namespace

TEST(QueryLayouts, GeneratedGroupsAndOddLines)
{
    TStringList b3;
    b3.SetText(TZQQuery::GetBodySchemaText(QUERY_B3));
    // The count and both ends are pinned: the numbered fields begin at index 5, and index 76 is
    // the last of 77 lines. A group lost or added would therefore show in at least one of the
    // three checks.
    ASSERT_EQ(b3.Count(), 77);
    EXPECT_EQ(b3.Get(5), "SELL_PRICE1;INT;4;true;매도호가;");
    EXPECT_EQ(b3.Get(76), "NET_BUY_VOL12;INT;4;true;매도호가 건수;");

    TZQQuery q;
    q.SetTR(QUERY_B6);
    int tag = q.BodySet()->FindField("DAEBI_TAG");
    ASSERT_GE(tag, 0);
    // A field of unknown type keeps its place in the list instead of being left out.
    EXPECT_EQ(q.BodySet()->FieldInfos()->GetFieldInfos(tag)->FieldType, EFieldType::UNKNOWN);
    // After SetTR alone there is one parameter record to fill in and one head record, while body
    // records come with a reply.
    EXPECT_EQ(q.ParamSet()->RecordCount(), 1);
    EXPECT_EQ(q.HeadSet()->RecordCount(), 1);
    EXPECT_EQ(q.BodySet()->RecordCount(), 0);
    EXPECT_EQ(TZQQuery::GetParamSchemaText(QUERY_B15), "");
    EXPECT_EQ(TZQQuery::GetHeadSchemaText(QUERY_B13), "");
    EXPECT_EQ(TZQQuery::GetHeadSchemaText(QUERY_B16), "COUNT;INT;4;true;데이터 갯수;\r\n");
}

TEST(QueryRequest, ChartRequestCarriesTheParametersWhereTheServerReadsThem)
{
    TZQQuery q;
    q.SetTR(QUERY_B1);
    Param(q, "BCODE")->SetAsInt(100);
    Param(q, "COUNT")->SetAsInt(20);
    Param(q, "TIME_UNIT")->SetAsShort(1);
    Param(q, "TERM")->SetAsShort(0);
    Param(q, "SUJUNG")->SetAsChar('1');
    Bytes r = Captured(q);
    // The frame takes the first 16 bytes: code at 0, header length at 2, total length at 4, the
    // query's handle at 8. The parameters follow at fixed offsets from 16, and the trailer closes
    // the message.
    ASSERT_EQ(r.size(), 44u);
    EXPECT_EQ(LE::Get16(r.data()), 12000);
    EXPECT_EQ(LE::Get16(r.data() + 2), 16);
    EXPECT_EQ(LE::GetI32(r.data() + 4), 44);
    // The handle is cast to 32 bits in the same way where the tests route replies, so both sides
    // compare the same value.
    EXPECT_EQ(LE::GetI32(r.data() + 8), int32_t(q.Handle()));
    EXPECT_EQ(LE::GetI32(r.data() + 12), 0);
    EXPECT_EQ(LE::GetI32(r.data() + 16), 100);
    EXPECT_EQ(LE::GetI32(r.data() + 20), 20);
    EXPECT_EQ(LE::Get16(r.data() + 32), 1);
    EXPECT_EQ(LE::Get16(r.data() + 34), 0);
    EXPECT_EQ(r[36], '1');
    EXPECT_TRUE(HasTRTrailer(r.data(), r.size()));
}

TEST(QueryRequest, EveryKindHasItsSizeAndCode)
{
    struct Row {
        EQueryTR kind;
        size_t size;
    };
    // Sizes are of the whole message. QUERY_B15 has no parameters, so its 20 bytes are the 16-byte
    // header and 4 more that hold the trailer. QUERY_B1 has the test above to itself.
    const Row rows[] = {{QUERY_B2, 28},  {QUERY_B3, 40},  {QUERY_B4, 40},  {QUERY_B5, 40},
                        {QUERY_B6, 36},  {QUERY_B7, 40},  {QUERY_B8, 40},  {QUERY_B9, 40},
                        {QUERY_B10, 40}, {QUERY_B11, 40}, {QUERY_B12, 84}, {QUERY_B13, 40},
                        {QUERY_B14, 24}, {QUERY_B15, 20}, {QUERY_B16, 40}, {QUERY_B17, 20},
                        {QUERY_B18, 24}, {QUERY_B19, 24}};
    for (const Row& row : rows) {
        TZQQuery q;
        q.SetTR(row.kind);
        // Kinds without parameters have an empty field list, so the count is looked at before the
        // name.
        if (q.ParamSet()->FieldInfos()->GetCount() > 0 && q.ParamSet()->FindField("BCODE") >= 0)
            Param(q, "BCODE")->SetAsInt(10000010);
        Bytes r = Captured(q);
        SCOPED_TRACE(GetLocalQueryTRStr(row.kind));
        ASSERT_EQ(r.size(), row.size);
        EXPECT_EQ(LE::Get16(r.data()), GetQueryRequestTR(row.kind));
        EXPECT_EQ(LE::GetI32(r.data() + 4), int(row.size));
        EXPECT_TRUE(HasTRTrailer(r.data(), r.size()));
        // The symbol is compared only where BCODE is the first parameter, because only then is its
        // place known to be offset 16, straight after the header.
        if (row.kind != QUERY_B13 && q.ParamSet()->FindField("BCODE") == 0) {
            EXPECT_EQ(LE::GetI32(r.data() + 16), 10000010);
        }
    }
    // A query that was given no kind still raises OnRequest, with a length of 0, so a handler must
    // be ready for an empty request.
    TZQQuery none;
    bool called = false;
    none.OnRequest = [&](TObject*, const uint8_t*, int n) {
        called = true;
        EXPECT_EQ(n, 0);
    };
    none.Request();
    EXPECT_TRUE(called);
}

TEST(QueryRequest, NewsSearchTextsAreCutAndTheSiteTravels)
{
    TZQQuery q;
    q.SetTR(QUERY_B12);
    q.Site = 2;
    Param(q, "BCODE")->SetAsInt(10000010);
    Param(q, "DB_NUM")->SetAsString("가나다라마바사아자차카"); // 22 bytes: cut to 20
    Param(q, "DATE")->SetAsInt(20261221);
    Param(q, "COUNT")->SetAsInt(30);
    Param(q, "BY_CHART")->SetAsUChar('D');
    Param(q, "SITE")->SetAsShort(7); // not sent: the component's own site is
    Bytes r = Captured(q);
    ASSERT_EQ(r.size(), 84u);
    // Ten two-byte characters fill the field from 20 to 39 to its last byte, so there is no
    // terminator and the string is built with an explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 20), 20),
              ToCp949("가나다라마바사아자차"));
    EXPECT_EQ(LE::GetI32(r.data() + 40), 20261221);
    EXPECT_EQ(Bytes(r.begin() + 52, r.begin() + 72), Bytes(20, 0)); // empty search word
    EXPECT_EQ(LE::GetI32(r.data() + 72), 30);
    // BY_CHART takes the single byte 76 and the site the two bytes from 78, so byte 77 belongs to
    // neither.
    EXPECT_EQ(r[76], 'D');
    EXPECT_EQ(LE::Get16(r.data() + 78), 2);
}

// Follows the checks of SetData in turn: first the kind, then the symbol, then whether the rows
// fit. OnReceivePacket and OnNewTR have separate counters because a reply for another symbol
// raises the first and not the second.
TEST(QueryReply, KindAndSymbolChecks)
{
    TZQQuery q;
    q.SetTR(QUERY_B1);
    Param(q, "BCODE")->SetAsInt(100);
    int events = 0, news = 0;
    q.OnReceivePacket = [&](TObject*, const uint8_t*, int) { ++events; };
    q.OnNewTR = [&](TObject*) { ++news; };

    // QUERY_B1 is answered by 12001, so a 12011 reply counts as another kind while TRCheck is on.
    Bytes tick = Reply(12011, 40, 32, 0);
    q.SetData(tick.data(), int(tick.size())); // another kind: dropped
    EXPECT_EQ(events, 0);

    // Another symbol's bars: nothing parsed, but the bytes are still raised.
    Bytes bars = Reply(12001, 36 + 52 * 2, 36, 2);
    // Offset 16 holds the symbol of the reply: 200 here, while the query asked for 100.
    LE::PutI32(bars.data() + 16, 200);
    q.SetData(bars.data(), int(bars.size()));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(news, 0);
    EXPECT_EQ(q.BodySet()->RecordCount(), 0);

    // The asked symbol's: two rows 52 bytes apart from offset 44.
    LE::PutI32(bars.data() + 16, 100);
    LE::PutI32(bars.data() + 44 + 4, 20261218);
    // The reply has 36 + 2 * 52 = 140 bytes. The second row starts at 44 + 52 = 96 and its
    // TIME_VOL lies at 96 + 36 = 132, so a 40-byte row ends at 136, still within the reply.
    LE::PutI32(bars.data() + 44 + 52 + 36, 77);
    q.SetData(bars.data(), int(bars.size()));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(news, 1);
    ASSERT_EQ(q.BodySet()->RecordCount(), 2);
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "DATE")->GetAsInt(), 20261218);
    EXPECT_EQ(FieldOf(q.BodySet(), 1, "TIME_VOL")->GetAsInt(), 77);
    EXPECT_EQ(q.HeadSet()->FieldByName("COUNT")->GetAsInt(), 2);

    // Without the check a reply of another kind is read by its own places.
    q.TRCheck = false;
    // The symbol 999 differs from the 100 asked for and is read into the head all the same.
    LE::PutI32(tick.data() + 16, 999);
    q.SetData(tick.data(), int(tick.size()));
    EXPECT_EQ(events, 3);
    EXPECT_EQ(q.HeadSet()->FieldByName("BCODE")->GetAsInt(), 999);

    // Bars start at 44: a reply whose one 40-byte row would end past its bytes is refused.
    Bytes overrun = Reply(12001, 36 + 40, 36, 1);
    // The reply has 76 bytes, while a row that starts at 44 would end at 84.
    EXPECT_EQ(MessageOf(q, overrun), "Can't devide Data size");
}

// Counts and lengths from the server are checked against the bytes before any row is read.
TEST(QueryReply, RowsThatDoNotFitTheReplyAreRefused)
{
    TZQQuery q;
    q.SetTR(QUERY_B4);
    int events = 0;
    // Both events raise one counter: it must stay 0 through the refused replies and reach 2 for
    // the one that is accepted.
    q.OnReceivePacket = [&](TObject*, const uint8_t*, int) { ++events; };
    q.OnCalcTR = [&](TObject*) { ++events; };
    struct Case {
        const char* what;
        int32_t count;
        size_t total;
        int headerLength;
    };
    // Rows share the bytes left after 36. In the first case that is 100 bytes for 3 rows, which
    // leaves a remainder of 1. In the third it is 80 bytes for 2 rows, 40 each, where this layout
    // needs 84. The last case would fit with its 84 bytes, so only the header length can be the
    // cause of the refusal.
    const Case bad[] = {
        {"3 rows in 100 bytes", 3, 136, 16},
        {"a count far past the bytes", 0x7FFFFFFF, 36 + 84, 16},
        {"rows smaller than the layout's", 2, 36 + 2 * 40, 16},
        {"a header length past the total", 1, 36 + 84, 60000},
    };
    for (const Case& c : bad) {
        Bytes r = Reply(12031, c.total, 24, c.count);
        // Written after Reply has put 16 there; 60000 still fits the unsigned 16-bit field.
        LE::Put16(r.data() + 2, uint16_t(c.headerLength));
        EXPECT_EQ(MessageOf(q, r), "Can't devide Data size") << c.what;
        EXPECT_EQ(q.BodySet()->RecordCount(), 0) << c.what;
    }
    EXPECT_EQ(events, 0);

    // No rows: the head and the events still come.
    Bytes empty = Reply(12031, 36, 24, 0);
    LE::PutI32(empty.data() + 16, 4321);
    EXPECT_EQ(MessageOf(q, empty), "no exception");
    // One event is OnReceivePacket and the other OnCalcTR. The 36 bytes are what a reply of this
    // kind has before a row is added.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(q.HeadSet()->FieldByName("BCODE")->GetAsInt(), 4321);
    EXPECT_EQ(q.BodySet()->RecordCount(), 0);

    // A queued reply that raises leaves the queue's mark clear for the next one.
    auto* d = new TSockQueueData();
    Bytes three = Reply(12031, 136, 24, 3);
    d->SetBytes(three.data(), int(three.size()));
    // No link has read this packet, so the test fills in the code and the body length itself: 136
    // - 36 = 100. After Put the item is left to the queue and not deleted here.
    d->TR = 12031;
    d->BodyLength = 100;
    ASSERT_TRUE(q.Queue()->Put(d));
    TMessage m{UM_PACKET, 0, 0, 0};
    // WndProc is called directly, so the exception comes out here and not in a message loop. The
    // busy mark has to be cleared on this path too, or the query would stay busy after one bad
    // reply.
    EXPECT_THROW(q.WndProc(m), Exception);
    EXPECT_FALSE(q.IsBusy());
}

TEST(QueryReply, ArticleLengthIsHeldToTheReply)
{
    TZQQuery q;
    q.SetTR(QUERY_B13);
    std::string text = ToCp949("본문 내용입니다   ");
    // The length stands at 40 and the text starts at 44, with three bytes left behind it for the
    // trailer. The text ends in three spaces, which are expected to be gone from CONTENT.
    Bytes r = Reply(12121, 44 + text.size() + 3, 40, int32_t(text.size()));
    std::memcpy(r.data() + 20, "N0001", 5);
    std::memcpy(r.data() + 44, text.data(), text.size());
    q.SetData(r.data(), int(r.size()));
    ASSERT_EQ(q.BodySet()->RecordCount(), 1);
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "DB_NUM")->GetAsString(), "N0001");
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "CONTENT")->GetAsString(), "본문 내용입니다");

    // A length beyond the reply gives the text that is there, without the trailer, and a negative
    // one gives an empty text. LENGTH keeps the number as it was sent.
    for (int32_t claimed : {1 << 30, -7}) {
        LE::PutI32(r.data() + 40, claimed);
        q.SetData(r.data(), int(r.size()));
        EXPECT_EQ(FieldOf(q.BodySet(), 0, "CONTENT")->GetAsString(), claimed > 0 ? "본문 내용입니다" : "");
        EXPECT_EQ(FieldOf(q.BodySet(), 0, "LENGTH")->GetAsInt(), claimed);
    }
}

TEST(QueryReply, PositionRowsTakeTheirTickAfterTheGroups)
{
    TZQQuery q;
    q.SetTR(QUERY_B5);
    Bytes r = Reply(12041, 36 + 212, 24, 1);
    // The row starts at 32 with 16 bytes of its own, then twelve groups of 16, so the tick lies at
    // 16 + 12 * 16 = 208 and the row ends at 212. SELL_VOL12 is 12 bytes into the last group: 16 +
    // 11 * 16 + 12 = 204.
    LE::PutI32(r.data() + 32 + 208, 42);
    LE::PutI32(r.data() + 32 + 16 + 16 * 11 + 12, 9);
    q.SetData(r.data(), int(r.size()));
    ASSERT_EQ(q.BodySet()->RecordCount(), 1);
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "TICK_NO")->GetAsInt(), 42);
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "SELL_VOL12")->GetAsInt(), 9);
}

// Every kind from request to parsed head and rows through the query link and the stand-in
// server; the replies come back to the component that asked by its window handle.
TEST(QueryRoundTrip, EveryKindAtTheStandIn)
{
    testpeers::StandInServer server("[query]\nhost = 127.0.0.1\ntrade_date = 20261221\nmax_rows = 30\n");
    TZQQueryCom link;
    link.SetHost(0, "127.0.0.1");
    link.SetPort(server.Port("query"));
    link.SetKeepConnection(true);
    std::vector<std::unique_ptr<TZQQuery>> queries;
    link.OnPacket = [&](TSockQueueData* d) { // the router by handle, as the runtime routes
        for (auto& q : queries)
            if (int32_t(q->Handle()) == d->BCode)
                q->SetData(d->Buffer(), d->Length());
    };
    // Indexed by kind, with slot 0 left unused. The value -1 means no reply yet, because 0 would
    // be a possible row count.
    std::vector<int> received(QUERY_TR_COUNT, -1);
    for (int n = 1; n < QUERY_TR_COUNT; ++n) {
        auto q = std::make_unique<TZQQuery>();
        EQueryTR kind = EQueryTR(n);
        q->SetTR(kind);
        TZQRecordSet* p = q->ParamSet();
        // Skips names that the kind does not have, so one list of values serves all of them.
        auto set = [&](const char* name, int v) {
            if (p->FindField(name) >= 0)
                p->FieldByName(name)->SetAsInt(v);
        };
        set("BCODE", 10000010);
        set("COUNT", 12);
        set("REQ_COUNT", 5);
        set("E_DATE", 20261218);
        if (kind == QUERY_B13)
            p->FieldByName("DB_NUM")->SetAsString("N2026122100001");
        q->OnRequest = [&link](TObject*, const uint8_t* b, int len) { link.SendData(b, len); };
        // The handler takes the query from its sender argument, because q is moved into the vector
        // below. The kind is captured by value since n goes on changing.
        q->OnReceivePacket = [&received, n](TObject* s, const uint8_t*, int) {
            received[size_t(n)] = static_cast<TZQQuery*>(s)->BodySet()->RecordCount();
        };
        queries.push_back(std::move(q));
    }
    // All requests go out before the first wait, so replies have to be matched by handle.
    for (auto& q : queries)
        q->Request();
    ASSERT_TRUE(PumpUntil([&] {
        return std::count(received.begin() + 1, received.end(), -1) == 0;
    })) << server.Log();
    EXPECT_EQ(link.QueryCount(), 0);

    for (int n = 1; n < QUERY_TR_COUNT; ++n) {
        TZQQuery& q = *queries[size_t(n - 1)];
        SCOPED_TRACE(GetLocalQueryTRStr(q.TR()));
        int rows = received[size_t(n)];
        // QUERY_B13 has no head layout, so it is checked apart and leaves the loop before COUNT is
        // looked up in the head.
        if (q.TR() == QUERY_B13) {
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(FieldOf(q.BodySet(), 0, "DB_NUM")->GetAsString(), "N2026122100001");
            EXPECT_NE(FieldOf(q.BodySet(), 0, "CONTENT")->GetAsString().find("N2026122100001"),
                      std::string::npos);
            continue;
        }
        ASSERT_GT(rows, 0);
        EXPECT_EQ(q.HeadSet()->FieldByName("COUNT")->GetAsInt(), rows);
        // The 12 rows asked for are below the server's limit of 30, so a kind that takes a COUNT
        // returns exactly 12, QUERY_B12 excepted.
        if (q.ParamSet()->FindField("COUNT") >= 0 && q.TR() != QUERY_B12) {
            EXPECT_EQ(rows, 12);
        }
        if (q.BodySet()->FindField("BCODE") == 0 && q.TR() != QUERY_B14) {
            EXPECT_EQ(FieldOf(q.BodySet(), rows - 1, "BCODE")->GetAsInt(), 10000010);
        }
        if (q.BodySet()->FindField("DATE") >= 0 && q.TR() != QUERY_B19) {
            int last = FieldOf(q.BodySet(), rows - 1, "DATE")->GetAsInt();
            EXPECT_GE(last, 20200101);
            EXPECT_LE(last, 20261221);
        }
    }
    // The query for kind n was pushed at index n - 1.
    TZQQuery& bars = *queries[0];
    EXPECT_EQ(bars.HeadSet()->FieldByName("BCODE")->GetAsInt(), 10000010);
    EXPECT_EQ(FieldOf(bars.BodySet(), 11, "DATE")->GetAsInt(), 20261218); // the asked end day
    EXPECT_EQ(FieldOf(bars.BodySet(), 11, "CUR_PRICE")->GetAsInt(),
              bars.HeadSet()->FieldByName("CUR_PRICE")->GetAsInt());
    // The history ends at the real-time feed's price of the symbol (not yet moved: nobody
    // registered it).
    standin::MarketFeed feed;
    // This feed is created in the test and shares nothing with the server, so the prices agree
    // only if they follow from the symbol.
    EXPECT_EQ(bars.HeadSet()->FieldByName("CUR_PRICE")->GetAsInt(),
              feed.QuoteOf(10000010, standin::MarketFeed::TickFor(10000010)).last);
    TZQQuery& themes = *queries[QUERY_B15 - 1];
    EXPECT_EQ(FieldOf(themes.BodySet(), 0, "THEME_CODE")->GetAsString(), "T001");
    EXPECT_EQ(FieldOf(themes.BodySet(), 0, "THEME_NAME")->GetAsString(), "반도체");
}

// Replies that come late, in small pieces and two to a write are parsed all the same.
TEST(QueryRoundTrip, DelayedSplitAndPairedRepliesAtTheStandIn)
{
    // Pieces of 100 bytes make sure that the 20 chart rows arrive over several reads, and pairing
    // puts the end of one reply and the start of the next into one stream.
    testpeers::StandInServer server("[query]\nhost = 127.0.0.1\nmax_rows = 20\ndelay_ms = 20\n"
                                    "split_bytes = 100\nsplit_gap_ms = 1\npair = yes\n");
    TZQQueryCom link;
    link.SetHost(0, "127.0.0.1");
    link.SetPort(server.Port("query"));
    int reads = 0;
    TZQLogManager diary;
    // Counts reads by the diary line that reports received bytes; the comparison adds 1 for a
    // match and 0 otherwise.
    diary.OnAddLog = [&](TObject*, TObject*, const std::string& line) {
        reads += line.find(" 바이트 수신.") != std::string::npos;
    };
    link.SetLogManager(&diary);
    TZQQuery bars, themes, lone;
    link.OnPacket = [&](TSockQueueData* d) {
        for (TZQQuery* q : {&bars, &themes, &lone})
            if (int32_t(q->Handle()) == d->BCode)
                q->SetData(d->Buffer(), d->Length());
    };
    int parsed = 0;
    for (TZQQuery* q : {&bars, &themes, &lone}) {
        q->OnRequest = [&link](TObject*, const uint8_t* b, int n) { link.SendData(b, n); };
        q->OnReceivePacket = [&parsed](TObject*, const uint8_t*, int) { ++parsed; };
    }
    bars.SetTR(QUERY_B1);
    bars.ParamSet()->FieldByName("BCODE")->SetAsInt(10000010);
    bars.ParamSet()->FieldByName("COUNT")->SetAsInt(20);
    themes.SetTR(QUERY_B15);
    lone.SetTR(QUERY_B17);
    bars.Request();
    themes.Request();
    ASSERT_TRUE(PumpUntil([&] { return parsed == 2; })) << server.Log();
    lone.Request(); // no partner comes: it goes out alone after the wait
    ASSERT_TRUE(PumpUntil([&] { return parsed == 3; })) << server.Log();
    EXPECT_EQ(bars.BodySet()->RecordCount(), 20);
    EXPECT_EQ(themes.BodySet()->RecordCount(), 6);
    EXPECT_EQ(lone.BodySet()->RecordCount(), 5);
    // There are three replies, so more than three reads means that at least one was put together
    // from several.
    EXPECT_GT(reads, 3); // the pieces came in reads of their own
    EXPECT_EQ(link.QueryCount(), 0);
}

// A reply that the component refuses reaches the application's handler; the link is not
// wedged and hands out the next reply.
TEST(QueryRoundTrip, RefusedReplyLeavesTheLinkWorking)
{
    TZQQuery q;
    q.SetTR(QUERY_B4);
    // Both replies carry the query's handle, so both are routed to it. The first claims 3 rows in
    // 100 bytes and is refused; the second has one row of 84.
    Bytes bad = Reply(12031, 136, 24, 3, int32_t(q.Handle()));
    Bytes good = Reply(12031, 36 + 84, 24, 1, int32_t(q.Handle()));
    LE::PutI32(good.data() + 32, 10000010);
    Bytes both = bad;
    both.insert(both.end(), good.begin(), good.end());
    // The peer reads 40 bytes, the size of one QUERY_B4 request, and then sends both replies in
    // one write, so the good one is already waiting behind the refused one.
    testpeers::ScriptedPeer peer(40, {testpeers::ScriptedPeer::Send(both)});
    TZQQueryCom link;
    link.SetHost(0, "127.0.0.1");
    link.SetPort(peer.Port());
    link.SetKeepConnection(true);
    link.OnPacket = [&](TSockQueueData* d) {
        if (d->BCode == int32_t(q.Handle()))
            q.SetData(d->Buffer(), d->Length());
    };
    q.OnRequest = [&](TObject*, const uint8_t* b, int n) { link.SendData(b, n); };
    int parsed = 0;
    q.OnReceivePacket = [&](TObject*, const uint8_t*, int) { ++parsed; };
    std::vector<std::string> reported;
    TExceptionEvent saved = Application->OnException;
    Application->OnException = [&](TObject*, Exception& e) { reported.push_back(e.Message); };
    q.Request();
    q.Request();
    // The result is kept in a variable so that the old exception handler is back before an
    // assertion can leave the test; the temporary one refers to locals.
    bool done = PumpUntil([&] { return parsed == 1 && !reported.empty(); });
    Application->OnException = saved;
    ASSERT_TRUE(done);
    EXPECT_EQ(reported, std::vector<std::string>{"Can't devide Data size"});
    EXPECT_EQ(FieldOf(q.BodySet(), 0, "BCODE")->GetAsInt(), 10000010);
    EXPECT_EQ(link.QueryCount(), 0);
    EXPECT_FALSE(link.Busy());
}
