/*
 * Exercises TZQReal from schema text to event delivery. Packets built by standin::MarketFeed go
 * through DoParser, and the values are read back from BodySet() and DataSet() and compared with
 * what the feed reports it put in. The registration tests share a fixture that records the
 * OnRegist callbacks, so both the text handed out and the list kept inside the component can be
 * checked. The last tests push framed packets through SetData, or through the queue and WndProc,
 * and check the order of listeners, the state during a call and what remains after an exception.
 */
#include "core/Zqdataset.h"
#include "core/Zqcom/LinkEvents.h"

#include "outside/servers/MarketFeed.h"
#include "platform/Endian.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace ZQCommon;
using Bytes = std::vector<uint8_t>;

namespace {

// The field of a record set by record and name; null when either is missing.
TZQField* FieldOf(TZQRecordSet* set, int record, const std::string& name)
{
    // The field index comes from the schema and is reused on the record, so both must belong to
    // the same set. Only the upper bound of record is checked; callers must not pass a negative
    // one.
    int i = set->FindField(name);
    TZQRecord* r = set->RecordCount() > record ? set->GetRecords(record) : nullptr;
    return i >= 0 && r ? r->GetFields(i) : nullptr;
}

// Collects the names of the fields the parser reads, leaving out those marked None. The result is
// a set, so comparing it with the feed's names ignores order and repeats.
std::set<std::string> ReadNames(const std::vector<ZQLayouts::TField>& fields)
{
    std::set<std::string> names;
    for (const ZQLayouts::TField& f : fields)
        if (f.Read != ZQLayouts::TRead::None) {
            // The name is the text before the first semicolon: "tick_no;INT;4;..." gives
            // "tick_no", which the loop turns into "TICK_NO". A line without a semicolon is taken
            // whole.
            std::string name = f.Line.substr(0, f.Line.find(';'));
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            // Upper case is needed for a match, because the keys are compared as exact strings.
            names.insert(name);
        }
    return names;
}

// "row3.SELL_VOL" -> (3, "SELL_VOL"); a plain name is record 0.
std::pair<int, std::string> Split(const std::string& key)
{
    size_t dot = key.find('.');
    if (dot == std::string::npos)
        return {0, key};
    // Skips a prefix of exactly three letters. For "row12.X" the dot is at 5, so substr(3, 2)
    // gives "12" and the rest after the dot is "X". std::stoi throws when no number follows the
    // prefix.
    return {std::stoi(key.substr(3, dot - 3)), key.substr(dot + 1)};
}

// One OnRegist call, copied so it can be checked after the callback has returned. A null text is
// stored as "" with the null flag set, which keeps it apart from a real empty text.
struct Registered {
    std::string text;
    bool null, regist, force;
};

} // namespace

TEST(RealLayouts, LineCountsAndExactTexts)
{
    struct Row {
        ERealTR kind;
        int body, data;
    };
    // Expected number of schema lines per kind, body first and then rows. Adding or removing a
    // layout line means changing the count here as well.
    const Row rows[] = {{REAL_NO, 0, 0},   {REAL_J1, 15, 0},  {REAL_S1, 34, 4},  {REAL_S3, 14, 4},
                        {REAL_F1, 52, 6},  {REAL_F3, 7, 6},   {REAL_O1, 48, 6},  {REAL_O3, 7, 6},
                        {REAL_T1, 10, 6},  {REAL_PC1, 14, 0}, {REAL_P1, 5, 4},   {REAL_U1, 13, 0},
                        {REAL_N1, 9, 0},   {REAL_R1, 3, 4},   {REAL_C1, 6, 0},   {REAL_C2, 5, 0},
                        {REAL_ST2, 10, 0}, {REAL_UP1, 11, 0}};
    for (const Row& r : rows) {
        TStringList body, data;
        body.SetText(TZQReal::GetBodySchemaText(r.kind));
        data.SetText(TZQReal::GetDataSchemaText(r.kind));
        EXPECT_EQ(body.Count(), r.body) << GetLocalRealTRStr(r.kind);
        EXPECT_EQ(data.Count(), r.data) << GetLocalRealTRStr(r.kind);
    }
    std::string p1 = TZQReal::GetBodySchemaText(REAL_P1);
    // The line breaks on both sides pin the whole line, including that nothing follows the last
    // word, not even a semicolon.
    EXPECT_NE(p1.find("\r\ntick_no;INT;4;true;틱번호\r\n"), std::string::npos);
    // rfind with position 0 can only match at the start, so this is a "starts with" test.
    EXPECT_EQ(TZQReal::GetBodySchemaText(REAL_S1).rfind("BCODE;INT;4;true;브레반코드;\r\nDATE;", 0), 0u);
}

// Every kind as the stand-in feed sends it comes back from the parser with the values the
// feed put in, and the feed fills every field the layout reads.
TEST(RealData, EveryKindFromTheFeedParsesBackToItsValues)
{
    standin::MarketFeed feed(7);
    for (uint16_t tr : standin::MarketFeed::Kinds()) {
        ERealTR kind = GetLocalRealTR(tr);
        SCOPED_TRACE(GetLocalRealTRStr(kind));
        ASSERT_NE(kind, REAL_NO);
        standin::FeedValues put;
        Bytes p = feed.Packet(tr, 10000020, 3, &put);
        ASSERT_GT(p.size(), 19u);
        // The frame holds its total length at offset 4 and the code at offset 8; the body starts
        // at 16. The parser gets the code and the body separately and never sees the header.
        EXPECT_EQ(LE::GetI32(p.data() + 4), int(p.size()));

        TZQReal real;
        int calcs = 0;
        real.OnCalcTR = [&](TObject*) { ++calcs; };
        ASSERT_EQ(real.DoParser(tr, LE::GetI32(p.data() + 8), p.data() + 16, int(p.size()) - 16), 1);
        EXPECT_EQ(real.TR(), kind);
        EXPECT_EQ(calcs, 1);

        const ZQLayouts::TRealLayout& layout = ZQLayouts::RealLayout(kind);
        bool records = layout.RecordSize > 0;
        EXPECT_EQ(real.DataSet()->RecordCount(), layout.RowCount);
        std::set<std::string> bodyNames, rowNames;
        for (const auto& [key, value] : put.ints) {
            if (records && key == "BCODE")
                continue; // the list kinds carry their codes in the records
            // "row3.SELL_VOL" is looked up in record 3 of DataSet(). A key with another
            // three-letter prefix goes to that record of BodySet(), and a plain name to its record
            // 0.
            auto [index, name] = Split(key);
            bool row = key.rfind("row", 0) == 0;
            (row ? rowNames : bodyNames).insert(index == 0 ? name : "");
            TZQField* f = FieldOf(row ? real.DataSet() : real.BodySet(), index, name);
            ASSERT_NE(f, nullptr) << key;
            EXPECT_EQ(f->GetAsInt(), value) << key;
        }
        for (const auto& [key, text] : put.texts) {
            auto [index, name] = Split(key);
            bodyNames.insert(index == 0 ? name : "");
            TZQField* f = FieldOf(real.BodySet(), index, name);
            ASSERT_NE(f, nullptr) << key;
            EXPECT_EQ(f->GetAsString(), text) << key;
        }
        // Keys of records after the first were entered as "", so only record 0 counts towards the
        // names. The placeholder must go before the comparison.
        bodyNames.erase("");
        rowNames.erase("");
        // Equality works both ways: it fails for a field the layout reads but the feed left out,
        // and for one the feed filled but the layout does not read.
        EXPECT_EQ(bodyNames, ReadNames(layout.Body));
        EXPECT_EQ(rowNames, ReadNames(layout.Rows));
        if (records) {
            // In the list kinds the body opens with the number of records, as a 32-bit
            // little-endian value.
            EXPECT_EQ(real.BodySet()->RecordCount(), LE::GetI32(p.data() + 16));
        }
    }
}

TEST(RealData, ShortOrLyingBodiesAreReadOnlyAsFarAsTheyGo)
{
    standin::MarketFeed feed;
    TZQReal real;

    // A stock body cut after six order-book rows: six rows, the body fields stay empty.
    Bytes stock = feed.Packet(standin::MarketFeed::kStockTR, 10000020, 0);
    Bytes cut(stock.begin() + 16, stock.begin() + 16 + 100);
    real.DoParser(11100, 10000020, cut.data(), int(cut.size()));
    EXPECT_EQ(real.DataSet()->RecordCount(), 6);
    // BCODE is filled although the body was cut, because its value is the code passed as the
    // second argument.
    EXPECT_EQ(real.BodySet()->FieldByName("BCODE")->GetAsInt(), 10000020);
    EXPECT_FALSE(FieldOf(real.BodySet(), 0, "DATE")->GetAsInt());

    // A theme list claiming far more records than arrived: only the whole ones are read.
    Bytes themes = feed.Packet(standin::MarketFeed::kThemeTR, 0, 0);
    Bytes body(themes.begin() + 16, themes.end() - 3 - 50); // the last record cut short
    // Overwrites the record count at the start of the copied body. The three values tried are far
    // too large, negative and zero.
    LE::PutI32(body.data(), 1000000000);
    real.DoParser(11191, 0, body.data(), int(body.size()));
    EXPECT_EQ(real.BodySet()->RecordCount(), 2);
    LE::PutI32(body.data(), -5);
    real.DoParser(11191, 0, body.data(), int(body.size()));
    EXPECT_EQ(real.BodySet()->RecordCount(), 1); // the single empty record
    LE::PutI32(body.data(), 0);
    real.DoParser(11191, 0, body.data(), int(body.size()));
    // The same component has just parsed real themes, so the empty name also shows that no earlier
    // record is left over. One record remains so that field access still works.
    ASSERT_EQ(real.BodySet()->RecordCount(), 1);
    EXPECT_EQ(FieldOf(real.BodySet(), 0, "THEME_NAME")->GetAsString(), "");

    // A news title that fills its 136 bytes is cut there, not run into the next field.
    Bytes news = feed.Packet(standin::MarketFeed::kNewsTR, 0, 0);
    // The first 16 is the frame header; the title covers body bytes 32 to 167, which is 136 bytes.
    // The four B bytes behind it would show up in the text if the read ran on.
    std::fill(news.begin() + 16 + 32, news.begin() + 16 + 168, 'A');
    std::fill(news.begin() + 16 + 168, news.begin() + 16 + 172, 'B');
    real.DoParser(11180, 0, news.data() + 16, int(news.size()) - 16);
    EXPECT_EQ(real.BodySet()->FieldByName("TITLE")->GetAsString(), std::string(136, 'A'));

    // An unknown code: one empty body record, no rows, still 1.
    EXPECT_EQ(real.DoParser(12345, 1, body.data(), int(body.size())), 1);
    // The kind is still the one from the news body parsed just before, so this check depends on
    // the order of the blocks.
    EXPECT_EQ(real.TR(), REAL_N1);
    EXPECT_EQ(real.BodySet()->RecordCount(), 1);
    EXPECT_EQ(real.DataSet()->RecordCount(), 0);
}

TEST(RealData, SettingTheKindBuildsBothLayoutsOnce)
{
    TZQReal real;
    real.SetTR(REAL_S1);
    EXPECT_EQ(real.BodySet()->FieldInfos()->GetCount(), 34);
    EXPECT_EQ(real.DataSet()->FieldInfos()->GetCount(), 4);
    ASSERT_EQ(real.BodySet()->RecordCount(), 1);
    // The extra record serves as a marker: a rebuild would bring the count back to 1.
    real.BodySet()->Append();
    real.SetTR(REAL_S1); // the same kind: untouched
    EXPECT_EQ(real.BodySet()->RecordCount(), 2);
    real.SetTR(REAL_NO);
    EXPECT_EQ(real.BodySet()->FieldInfos()->GetCount(), 0);
    // Even an empty schema leaves the body with one record.
    EXPECT_EQ(real.BodySet()->RecordCount(), 1);

    // Type names are case-sensitive, so "char" becomes UNKNOWN, and the size "x" becomes 0. The
    // field is still added.
    real.SetBodySchema("A;INT;4;true;;\r\nB;char;x;true;;\r\n");
    ASSERT_EQ(real.BodySet()->FieldInfos()->GetCount(), 2);
    EXPECT_EQ(real.BodySet()->FieldInfos()->GetFieldInfos(1)->FieldType, EFieldType::UNKNOWN);
    EXPECT_EQ(real.BodySet()->FieldInfos()->GetFieldInfos(1)->Size, 0);
    EXPECT_EQ(real.BodySet()->RecordCount(), 1);
    real.SetDataSchema("R;SHORT;2;true;;\r\n");
    // Unlike the body, the row set starts without a record after its schema is set.
    EXPECT_EQ(real.DataSet()->RecordCount(), 0);
}

class RealRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Also called from inside a test to put the recording callback back after it was replaced.
        real.OnRegist = [this](TObject* s, const char* text, bool regist, bool force) {
            EXPECT_EQ(s, &real);
            calls.push_back({text ? text : "", text == nullptr, regist, force});
        };
    }
    int Regs() { return real.Registrations()->GetCount(); }
    std::vector<Registered> calls; // before the component, whose end still reports
    TZQReal real;
};

TEST_F(RealRegistration, PairsListsAndTheirTexts)
{
    real.AppendJongmok(30000001, 5); // an index registers with detail 0
    real.AppendJongmok(30000001, 5);
    EXPECT_EQ(Regs(), 1);
    // The repeated pair is listed once, but the callback runs for each call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "30000001=0");
    EXPECT_TRUE(calls[0].regist);
    EXPECT_FALSE(calls[0].force);

    real.AppendJongmokList("100,200", 1);
    // List calls put a comma after every pair, the last one included; single calls add none.
    EXPECT_EQ(calls.back().text, "100=1,200=1,");
    EXPECT_EQ(Regs(), 3);
    real.DeleteJongmok(200, 1);
    EXPECT_EQ(calls.back().text, "200=1");
    EXPECT_FALSE(calls.back().regist);
    size_t before = calls.size();
    real.DeleteJongmok(200, 1); // no longer registered: nothing
    EXPECT_EQ(calls.size(), before);

    real.DeleteJongmokList("100,300,100", 1);
    // 300 was never registered and the second 100 is a repeat, so one pair is left in the text.
    EXPECT_EQ(calls.back().text, "100=1,");
    EXPECT_EQ(Regs(), 2); // the runtime drops them; the list keeps them for a refresh
    real.RefreshJongmokList();
    // A refresh passes all listed pairs in one text with force set, including 100, which the list
    // deletion withdrew but did not remove.
    EXPECT_EQ(calls.back().text, "30000001=0,100=1,");
    EXPECT_TRUE(calls.back().force);

    real.DeleteJongmokAll();
    EXPECT_TRUE(calls.back().null);
    EXPECT_EQ(Regs(), 0);
    before = calls.size();
    real.DeleteJongmokAll();
    real.RefreshJongmokList();
    // With the list already empty, neither deleting all nor refreshing reaches the callback.
    EXPECT_EQ(calls.size(), before);
}

TEST_F(RealRegistration, BadCodesAndListsAreRefusedBeforeAnythingChanges)
{
    // Runs a call and returns the message of its exception. The fallback text makes a missing
    // exception show up as a plain mismatch instead of ending the test.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message;
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { real.AppendJongmok(0, 1); }), "Brevan Code is failure");
    EXPECT_EQ(message([&] { real.DeleteJongmok(-3, 1); }), "Brevan Code is failure");
    EXPECT_EQ(message([&] { real.AppendJongmokList("", 1); }), "BrevanList is failure");
    EXPECT_EQ(message([&] { real.DeleteJongmokList("", 1); }), "BrevanList is failure");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Regs(), 0);

    // Without a callback nothing happens at all, not even the checks.
    real.OnRegist = nullptr;
    // The same arguments raised an exception above; here the call returns silently and lists
    // nothing.
    real.AppendJongmok(0, 1);
    EXPECT_EQ(Regs(), 0);
}

TEST_F(RealRegistration, RegistrationRefusedBeforeLoginIsPassedAgainByARefresh)
{
    real.OnRegist = [](TObject*, const char*, bool, bool) { throw Exception("System is not logined."); };
    EXPECT_THROW(real.AppendJongmok(10000001, 0), Exception);
    // The pair is listed although the callback threw, and that entry is what the later refresh
    // sends.
    EXPECT_EQ(Regs(), 1);
    SetUp();
    real.RefreshJongmokList();
    // The refused attempt is not in calls, because the throwing callback had taken the recorder's
    // place.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "10000001=0,");
}

TEST_F(RealRegistration, DestructionWithdrawsEverything)
{
    // Declared outside the inner block, since the destructor of the component still calls back and
    // writes here.
    std::vector<Registered> seen;
    {
        TZQReal other;
        other.OnRegist = [&](TObject*, const char* text, bool regist, bool) {
            seen.push_back({text ? text : "", text == nullptr, regist, false});
        };
        other.AppendJongmok(10000001, 0);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].null);
    EXPECT_FALSE(seen[1].regist);
}

TEST(RealData, PacketsReachTheLinksAndTheEventOnce)
{
    TZQReal real;
    Bytes p(40, 0);
    PutTRFrame(p.data(), p.size(), 11110, 30000001);
    std::vector<std::string> order;
    int bodyLength = -1;
    TZQDataLink* first = real.AddDataLink();
    first->OnData = [&](TObject*) { order.push_back("first"); };
    real.AddDataLink()->OnData = [&](TObject* s) {
        order.push_back("second");
        bodyLength = static_cast<TZQReal*>(s)->CurrentPacket()->BodyLength;
    };
    real.OnReceivePacket = [&](TObject*, const uint8_t* b, int n) {
        EXPECT_EQ(b, p.data()); // the caller's bytes
        EXPECT_EQ(n, 40);
        order.push_back("event");
    };
    real.SetData(p.data(), int(p.size()));
    // Links are called from the newest to the oldest, and the event comes after them.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "event"}));
    // 40 bytes minus the 16-byte header.
    EXPECT_EQ(bodyLength, 24);
    // The current packet exists only while SetData runs; the check after the exception below
    // expects it cleared there too.
    EXPECT_EQ(real.CurrentPacket(), nullptr);

    // A listener that raises leaves the list; the others before it and the event wait.
    order.clear();
    first->OnData = [&](TObject*) { throw std::runtime_error("grid failed"); };
    real.AddDataLink()->OnData = [&](TObject*) { order.push_back("third"); };
    EXPECT_THROW(real.SetData(p.data(), int(p.size())), std::runtime_error);
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second"}));
    EXPECT_EQ(real.CurrentPacket(), nullptr);
    order.clear();
    real.SetData(p.data(), int(p.size()));
    EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "event"}));

    // Fewer bytes than a header: delivered as they are, nothing read past them.
    int sizes = 0;
    real.OnReceivePacket = [&](TObject*, const uint8_t*, int n) { sizes += n; };
    // The block holds exactly two bytes, so reading a header from it would leave the allocation.
    // The link named second is still attached and reads CurrentPacket(), which must therefore be
    // set even for so short a packet.
    std::unique_ptr<uint8_t[]> tiny(new uint8_t[2]{1, 2});
    real.SetData(tiny.get(), 2);
    EXPECT_EQ(sizes, 2);
}

TEST(RealData, QueuedPacketsAreHandedOutByTheWindowAndTheMarkClears)
{
    TZQReal real;
    std::vector<int> seen;
    bool busyInside = false;
    real.OnReceivePacket = [&](TObject*, const uint8_t* b, int) {
        busyInside = real.IsBusy();
        seen.push_back(LE::GetI32(b + 8));
        if (seen.size() == 2)
            throw Exception("form failed");
    };
    for (int code : {1, 2, 3}) {
        auto* d = new TSockQueueData();
        Bytes p(20, 0);
        PutTRFrame(p.data(), p.size(), 11110, code);
        d->SetBytes(p.data(), int(p.size()));
        ASSERT_TRUE(real.Queue()->Put(d));
    }
    TMessage m{UM_PACKET, 0, 0, 0};
    // Packets 1 and 2 are taken in this call, and the second raises. Packet 3 stays queued until
    // the next WndProc call, and the busy mark must be cleared on the way out.
    EXPECT_THROW(real.WndProc(m), Exception);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(real.IsBusy());
    real.WndProc(m);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(real.Queue()->GetCount(), 0);
}
