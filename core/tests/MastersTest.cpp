/*
 * Checks how the master lists are filled from record files under Data/Master and how symbols are
 * then found by numeric code, short code or name. The loading tests write record bytes into an
 * installation folder and hand its Exec() path to a Setup call, while the lookup tests put records
 * straight into the lists with Fill and need no file. TMasterList holds one list per kind and its
 * conversions search across them. The last tests use one list type alone, for comparison order,
 * record copying, nearest expiry, prices and strikes.
 */
#include "core/Zqglobal.h"

#include <gtest/gtest.h>

#include "core/testing/RuntimeFixtures.h"
#include "platform/SysUtils.h"

using namespace RuntimeFixtures;

namespace {

// Turns a null name into visible text, because comparing a null char pointer with a std::string is
// undefined and would crash the test instead of failing it.
const char* Text(const char* s) { return s ? s : "(null)"; }

TEST(MasterLoadTest, RecordCountFollowsFileSizeAndPartialRecordIsIgnored)
{
    TInstall inst;
    // Two stock records take 1048 bytes, 524 each. With the extra byte the file holds 1049 / 524 =
    // 2 whole records, and the byte left over is dropped.
    std::string two = File({Stock(11000010, "000010", "한빛전자"), Stock(11000020, "000020", "두리상사")});
    inst.Write("Data/Master/s-master.mst", two + std::string(1, 'x'));   // 1049 bytes
    inst.Write("Data/Master/empty.mst", "");

    TMasterList m;
    EXPECT_EQ(m.SetupStockMaster(inst.Exec(), "s-master.mst"), 2);
    EXPECT_STREQ(m.Stock->GetMasters(1)->GetJName(), "두리상사");
    EXPECT_EQ(m.Stock->GetMasters(1)->GetBCode(), 11000020);

    // A missing file leaves the list as it was; an empty one empties it.
    EXPECT_EQ(m.SetupStockMaster(inst.Exec(), "missing.mst"), -1);
    // The results -1 and 0 differ in effect as well as in value, so the old entries may be
    // released only once the file is known to be readable.
    EXPECT_EQ(m.Stock->GetCount(), 2);
    EXPECT_EQ(m.SetupStockMaster(inst.Exec(), "empty.mst"), 0);
    EXPECT_EQ(m.Stock->GetCount(), 0);
}

TEST(MasterLoadTest, FileNameNeverLeavesTheMasterFolder)
{
    TInstall inst;
    // The file really exists one folder above Data/Master. A result of -1 for "../s-master.mst"
    // therefore comes from refusing the name and not from a failed open.
    inst.Write("Data/s-master.mst", File({Stock(11000010, "000010", "한빛전자")}));
    TMasterList m;
    for (const char* name : {"../s-master.mst", "..\\s-master.mst", "/etc/passwd", "Sub/x.mst", ""})
        EXPECT_EQ(m.SetupStockMaster(inst.Exec(), name), -1) << name;
}

TEST(MasterLoadTest, StockNamesLoseTrailingBlanks)
{
    TInstall inst;
    // Only the four blanks at the end go; the one inside the name must stay.
    inst.Write("Data/Master/s.mst", File({Stock(11000010, "000010", "한빛 전자    ")}));
    TMasterList m;
    ASSERT_EQ(m.SetupStockMaster(inst.Exec(), "s.mst"), 1);
    EXPECT_STREQ(m.Stock->GetMasters(0)->GetJName(), "한빛 전자");
    // The record bytes that screens read by position hold the trimmed name too.
    EXPECT_EQ(RawField(m.Stock->GetMasters(0)->Record() + 44, 32), ToCp949("한빛 전자"));
}

TEST(MasterLoadTest, FuturesAndOptionNamesLoseTheIndexPrefix)
{
    struct Case { std::string stored, loaded; };
    // The Korean prefix is cut together with its blank. The bare "코스피200" has no blank after it
    // and stays whole, so a name is never cut down to nothing here.
    const Case cases[] = {
        {"코스피200 F 200612", "F 200612"},
        {"KOSPI200 F 200612", " F 200612"},   // the blank after this prefix stays
        {"미니 F 200612", "미니 F 200612"},
        {"코스피200", "코스피200"},
    };
    TInstall inst;
    std::vector<TRecord> futures, options;
    for (const Case& c : cases) {
        futures.push_back(Future(41612000, "101R6", c.stored));
        options.push_back(Option(42612215, "201R6", c.stored));
    }
    // Both files hold the same four names, which shows that futures and options follow the same
    // prefix rule.
    inst.Write("Data/Master/f.mst", File(futures));
    inst.Write("Data/Master/o.mst", File(options));
    TMasterList m;
    ASSERT_EQ(m.SetupFutureMaster(inst.Exec(), "f.mst"), 4);
    ASSERT_EQ(m.SetupOldOptionMaster(inst.Exec(), "o.mst"), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Text(m.Future->GetMasters(i)->GetJName()), cases[i].loaded);
        EXPECT_EQ(Text(m.OldOption->GetMasters(i)->GetJName()), cases[i].loaded);
    }
    // Loading the old option file fills OldOption alone; the current options are a separate list.
    EXPECT_EQ(m.Option->GetCount(), 0);
}

// Fills seven lists directly. No numeric code occurs in two of them, so a hit tells which list
// answered. Option holds only a 200612 contract and OldOption only 200603 ones, which the tests of
// kind 4 rely on.
class MasterListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fill(m.Stock.get(), {Stock(11000010, "000010", "한빛전자"), Stock(11000020, "000020", "두리상사"),
                             Stock(11000030, "000030", "새솔화학")});
        Fill(m.Jisu.get(), {Jisu(30000001, "001", "종합지수")});
        Fill(m.Future.get(), {Future(41612000, "101R6", "F 200612")});
        Fill(m.Option.get(), {Option(42612215, "201R6215", "C 200612 215.0")});
        Fill(m.OldOption.get(), {Option(42603200, "201R3200", "C 200603 200.0"),
                                 Option(42603205, "201R3205", "C 200603 205.0")});
        Fill(m.Invest.get(), {Named(356, 70000001, "개인"), Named(356, 70000002, "외국인")});
        Fill(m.Pcr.get(), {Named(116, 120000001, "풋콜비율")});
    }
    TMasterList m;
};

TEST_F(MasterListTest, ConversionsGoThroughTheTradableLists)
{
    EXPECT_STREQ(m.BCodeToJCode(11000020), "000020");
    EXPECT_STREQ(m.BCodeToJName(30000001), "종합지수");
    EXPECT_EQ(m.JCodeToBCode("201R3205"), 42603205);   // found in the old options
    EXPECT_EQ(m.JNameToBCode("새솔화학"), 11000030);
    EXPECT_STREQ(m.JCodeToJName("101R6"), "F 200612");
    EXPECT_STREQ(m.JNameToJCode("두리상사"), "000020");

    // Investor and ratio records are not found this way, nor unknown symbols.
    EXPECT_EQ(m.FindBCode(70000001), nullptr);
    EXPECT_EQ(m.FindJName("개인"), nullptr);
    // A failed search gives null where a text is returned and 0 where a code is returned, so
    // callers must check before using either.
    EXPECT_EQ(m.BCodeToJCode(99), nullptr);
    EXPECT_EQ(m.JCodeToBCode("999999"), 0);
}

TEST_F(MasterListTest, KindedLookupsSearchOnlyTheirKind)
{
    // Kind 1 is the stock list. The same short code under kind 2 gives 0, because a lookup with a
    // kind does not fall back to the other lists.
    EXPECT_EQ(m.JCodeToBCode(1, "000010"), 11000010);
    EXPECT_EQ(m.JCodeToBCode(2, "000010"), 0);
    EXPECT_EQ(m.JCodeToBCode(4, "201R3200"), 42603200);   // Option, then OldOption
    // These codes are present in Invest and Pcr, yet kinds 5 and 6 answer null, just as the
    // lookups without a kind do. Kind 0 names no list.
    EXPECT_EQ(m.FindBCode(5, 70000001), nullptr);
    EXPECT_EQ(m.BCodeToJName(6, 120000001), nullptr);
    EXPECT_EQ(m.BCodeToJName(0, 11000010), nullptr);
}

TEST_F(MasterListTest, PriorAndNextWrapWithinTheKindsList)
{
    // The next flag picks GetNextBCode or GetPriorBCode. An expected 0 means there is no
    // neighbour: the code is not in the list, the list is empty or the kind is unknown.
    struct Case { int kind, code; bool next; int expected; };
    const Case cases[] = {
        {1, 11000020, true, 11000030},
        {1, 11000030, true, 11000010},   // the last wraps to the first
        {1, 11000010, false, 11000030},  // the first wraps to the last
        {1, 99, true, 0},
        {4, 42603200, true, 42603205},   // an old option steps through OldOption
        {4, 42612215, true, 42612215},   // a list of one
        {5, 70000002, true, 70000001},   // investors step although they are not found
        {6, 120000001, false, 120000001},
        {7, 1, true, 0},                 // empty list
        {8, 11000010, true, 0},
    };
    for (const Case& c : cases) {
        int got = c.next ? m.GetNextBCode(c.kind, c.code, false) : m.GetPriorBCode(c.kind, c.code, false);
        EXPECT_EQ(got, c.expected) << c.kind << " " << c.code;
    }
    m.Option->Clear();
    EXPECT_EQ(m.GetNextBCode(4, 42603200, false), 42603205);   // also with no current options
    EXPECT_EQ(m.GetNextBCode(4, 42699999, false), 0);          // in neither series
}

TEST(MasterTest, TextLookupsTakeTheFirstMatchAndSkipMissingTexts)
{
    TStockMaster s;
    // The two records share code and name and differ only in the short code, so index 0 proves
    // that the first match wins and index 1 that the second record is there.
    Fill(&s, {Stock(11000010, "000010", "같은이름"), Stock(11000010, "000011", "같은이름")});
    EXPECT_EQ(s.IndexOfBCode(11000010), 0);
    EXPECT_EQ(s.IndexOfJName("같은이름"), 0);
    EXPECT_EQ(s.IndexOfJCode("000011"), 1);
    EXPECT_EQ(s.IndexOfJCode(""), -1);

    // Investor records have no short code: it is null and never matches, not even "".
    TInvestMaster inv;
    Fill(&inv, {Named(356, 70000001, "개인")});
    EXPECT_EQ(inv.GetMasters(0)->GetJCode(), nullptr);
    EXPECT_EQ(inv.IndexOfJCode(""), -1);
    TUsMaster us;
    TRecord r(184);
    // Text places a string at a byte offset: the short code at 8, the English name at 20 and the
    // Korean name at 68.
    r.Code(110000001).Text(8, "ZQX").Text(20, "Zeqora Tools").Text(68, "제코라 툴즈");
    Fill(&us, {r});
    // This kind has no plain name. Its two names are reached only through the English and Korean
    // lookups below.
    EXPECT_EQ(us.GetMasters(0)->GetJName(), nullptr);
    EXPECT_EQ(us.IndexOfJEngName("Zeqora Tools"), 0);
    EXPECT_EQ(us.FindJHanName("제코라 툴즈"), us.GetMasters(0));
    EXPECT_EQ(us.IndexOfJHanName("없음"), -1);
}

TEST(MasterTest, CompareKindsAndNameOrder)
{
    TStockMaster s;
    // Byte order of code page 949 would put the extension syllable first and the Han
    // character last; users see the order of the decoded texts.
    Fill(&s, {Stock(3, "C", "가람"), Stock(1, "A", "漢陽"), Stock(2, "B", "똠얌")});
    TZQMaster* a = s.GetMasters(0);
    TZQMaster* b = s.GetMasters(1);
    EXPECT_EQ(s.CompareItem(TZQMaster::ckBCode, a, b), 1);
    EXPECT_GT(s.CompareItem(TZQMaster::ckJCode, a, b), 0);
    // The result -2 marks a kind the list cannot compare by, so it must not be read as "smaller".
    EXPECT_EQ(s.CompareItem(1, a, b), -2);   // the tree's own kinds are not offered
    // The kind decides how the key is read: as a pointer to an int for ckBCode, as text for
    // ckJName. A key of the wrong type would be misread.
    int key = 3;
    EXPECT_EQ(s.CompareData(TZQMaster::ckBCode, &key, a), 0);
    EXPECT_EQ(s.CompareData(TZQMaster::ckJName, "가람", a), 0);
    EXPECT_EQ(s.CompareData(2, &key, a), -2);

    s.SortBy(TZQMaster::ckJName, true);
    // The decoded order is U+6F22, U+AC00, U+B620, so the Han name leads and the extension
    // syllable comes last.
    EXPECT_STREQ(s.GetMasters(0)->GetJName(), "漢陽");
    EXPECT_STREQ(s.GetMasters(1)->GetJName(), "가람");
    EXPECT_STREQ(s.GetMasters(2)->GetJName(), "똠얌");
}

TEST(MasterTest, SetMastersCopiesTheRecord)
{
    TStockMaster s;
    Fill(&s, {Stock(1, "000001", "하나"), Stock(2, "000002", "둘")});
    s.SetMasters(0, s.GetMasters(1));
    EXPECT_EQ(s.GetMasters(0)->GetBCode(), 2);
    EXPECT_STREQ(s.GetMasters(0)->GetJName(), "둘");
    // The slots must stay two objects. Storing the given pointer would put one record into both.
    EXPECT_NE(s.GetMasters(0), s.GetMasters(1));
}

TEST(FutureMasterTest, NearestExpiryAndItsRoundedPrice)
{
    TFutureMaster f;
    // The expiry is read from the name. "스프레드" has none and is passed over, although its code
    // 41603000 is the lowest.
    Fill(&f, {Future(41609000, "101R9", "F 200609", 17100), Future(41612000, "101RC", "F 200612", 0),
              Future(41603000, "101R3", "스프레드", 0)});
    EXPECT_EQ(f.FindNearExpire(), 200609);
    // 200609 mod 1000 = 609: the contract 41,609,000, whose price rounds to 250s.
    struct Case { int price, rounded; };
    // 21374 / 250 is 85.496 and rounds to 85 * 250 = 21250; 21375 / 250 is exactly 85.5 and rounds
    // up to 86 * 250 = 21500.
    for (Case c : {Case{21374, 21250}, Case{21375, 21500}, Case{0, 0}}) {
        TFutureMaster one;
        Fill(&one, {Future(41609000, "101R9", "F 200609", c.price)});
        EXPECT_EQ(one.Price(), c.rounded) << c.price;
    }
    TFutureMaster none;
    // 200612 mod 1000 = 612 leads to code 41,612,000, but the list holds 41,612,001.
    Fill(&none, {Future(41612001, "101RC", "F 200612", 21000)});
    EXPECT_EQ(none.Price(), 0);   // the nearest contract's code is not in the list
    EXPECT_EQ(TFutureMaster().FindNearExpire(), 0);
}

TEST(OptionMasterTest, StrikesOfOneExpiry)
{
    TOptionMaster o;
    // The highest strike for 200612 is 222.5: 230.0 belongs to a put and 240.0 to another expiry,
    // and neither counts.
    Fill(&o, {Option(1, "a", "C 200612 215.0"), Option(2, "b", "C 200612 222.5"),
              Option(3, "c", "P 200612 230.0"), Option(4, "d", "C 200609 240.0")});
    EXPECT_EQ(o.FindNearExpire(), 200609);
    EXPECT_DOUBLE_EQ(o.FindMaxStrike(200612), 222.5);
    EXPECT_DOUBLE_EQ(o.FindMinStrike(200612), 215.0);
    EXPECT_DOUBLE_EQ(o.FindMaxStrike(200703), 0);

    Fill(&o, {Option(5, "e", "C 200612 abc")});
    // A strike that is not a number raises an error instead of being skipped.
    EXPECT_THROW(o.FindMaxStrike(200612), EConvertError);
}

} // namespace
