/*
 * Checks how the runtime turns a program folder and a user key into its paths, and what it builds
 * from the files it finds there. The fixture points a TZQFolders at an installation tree of its
 * own; the tests then expand macros and replacement names, extend PATH, and let memo files named
 * after stock codes become table records. MemoTest adds the master lists that those records are
 * filled from. One test needs no folders and lists the codes of a master in a node, and the last
 * one bounds the expansion when replacement names refer to each other.
 */
#include "core/Zqglobal.h"

#include <chrono>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Zqclasses.h"
#include "core/Zqcommon.h"
#include "core/testing/RuntimeFixtures.h"

using namespace RuntimeFixtures;

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The replacement names are read from this test's own tree, from the same file that
        // WritePathFile fills.
        f.PathFile = (inst.Root / "Bin/Dovantrix.path").string();
        // The folder is given with a trailing slash here, while ExecPath is expected without one.
        f.SetDefault(inst.Exec() + "/", "0001zqtest");
    }
    void WritePathFile(const std::string& text) { inst.Write("Bin/Dovantrix.path", text); }

    TInstall inst;
    TZQFolders f;
};

TEST_F(FoldersTest, FoldersComeFromTheProgramFolderAndTheUser)
{
    const std::string exec = inst.Exec();
    EXPECT_EQ(std::string(f.ExecPath()), exec);
    EXPECT_EQ(std::string(f.WorkPath()), inst.Root.string());
    EXPECT_EQ(std::string(f.DataPath()), exec + "/../Data");
    EXPECT_EQ(std::string(f.UserPath()), exec + "/../User/0001zqtest");
    EXPECT_TRUE(fs::is_directory(inst.Root / "User/0001zqtest"));

    // A user name from the server stays one folder below User.
    f.SetDefault(exec, "../../0001evil");
    // Each slash becomes an underscore, so the whole key is a single folder name. The dots can
    // stay beside other text, but the bare key ".." would still mean the parent of User, which is
    // why its dots are replaced as well and give "__".
    EXPECT_EQ(std::string(f.UserPath()), exec + "/../User/.._.._0001evil");
    EXPECT_TRUE(fs::is_directory(inst.Root / "User/.._.._0001evil"));
    f.SetDefault(exec, "..");
    EXPECT_EQ(std::string(f.UserPath()), exec + "/../User/__");
    // No key: a folder of its own, not the folder of every user.
    f.SetDefault(exec, "");
    EXPECT_EQ(std::string(f.UserPath()), exec + "/../User/_");

    ZQCommon::CLIENT_INFO_CLIENT info;
    // The key is stored as code page 949 bytes and the path is expected in UTF-8, so the overload
    // that takes the record has to convert the text before it names the folder.
    WriteCp949Field(info.Bytes + info.UserKeyAt, info.UserKeySize, "0002zq사용자");
    f.SetDefault(exec, info);
    EXPECT_EQ(std::string(f.UserPath()), exec + "/../User/0002zq사용자");
    EXPECT_TRUE(fs::is_directory(inst.Root / "User/0002zq사용자"));

    TZQFolders unset;
    unset.PathFile.clear();
    // ExecPath returns null until SetDefault has run, so no string may be built from it unchecked
    // at that stage.
    EXPECT_EQ(unset.ExecPath(), nullptr);
    EXPECT_EQ(unset.ConvertFullPath("$(EXEC)/a"), "/a");   // an unset folder is empty
}

TEST_F(FoldersTest, MacrosAndReplacementNames)
{
    // Names match without regard to case, unlike macros, and a value may hold macros itself:
    // CHARTS becomes $(DATA)/Chart, which then becomes exec + "/../Data/Chart". Lines with an
    // empty name or without an equals sign are passed over.
    WritePathFile("CHARTS=$(DATA)/Chart\r\nshare=/srv/zq share\r\nSHARE=/not/this\r\n"
                  "LOOP=$(WORK)/LOOP/x\r\n=empty names replace nothing\r\nno equals sign\r\n");
    const std::string root = inst.Root.string(), exec = inst.Exec();
    struct Case { std::string in, out; };
    const Case cases[] = {
        {"$(WORK)/Temp", root + "/Temp"},
        {"$(EXEC)|$(USER)", exec + "|" + exec + "/../User/0001zqtest"},
        {"$(exec)/x", "$(exec)/x"},                          // macros keep their case
        {"$(HOME)/x", "$(HOME)/x"},                           // unknown macros stay
        {"/plain/CHARTS", "/plain/CHARTS"},                   // no "$(": the file is not read
        {"$(WORK)/CHARTS", root + "/" + exec + "/../Data/Chart"},
        {"$(WORK)share|share", root + "/srv/zq share|/srv/zq share"},   // both occurrences
        {"$(WORK)SHARE", root + "/srv/zq share"},            // the first line of the name wins
        {"$(WORK)LOOP", root + root + "/LOOP/x"},             // a value naming itself expands once
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.ConvertFullPath(c.in), c.out) << c.in;
}

TEST_F(FoldersTest, SearchPathGetsTheInstallationsAIFolder)
{
    const char* old = std::getenv("PATH");
    const bool had = old != nullptr;
    // Copied because setenv may invalidate the pointer that getenv returned. PATH belongs to the
    // whole process, so the copy, and the flag that tells unset from empty, are needed to restore
    // it for later tests.
    const std::string saved = old ? old : "";
    ::setenv("PATH", "/usr/bin", 1);
    f.SetEnvironment();
    EXPECT_EQ(std::string(std::getenv("PATH")), "/usr/bin:" + inst.Root.string() + "/AI");
    // Unset or empty: the folder alone, never an empty entry (the current folder).
    for (bool unset : {true, false}) {
        if (unset)
            ::unsetenv("PATH");
        else
            ::setenv("PATH", "", 1);
        f.SetEnvironment();
        EXPECT_EQ(std::string(std::getenv("PATH")), inst.Root.string() + "/AI") << unset;
    }
    if (had)
        ::setenv("PATH", saved.c_str(), 1);
    else
        ::unsetenv("PATH");
}

class MemoTest : public FoldersTest {
protected:
    void SetUp() override
    {
        FoldersTest::SetUp();
        TRecord exchange = Stock(11005930, "005930", "한빛전자", '1');
        // The exchange stock also carries KOSDAQ sector 9, and no index 30001009 is in the list,
        // so reading the wrong sector field would lose the name expected in GROUP3.
        exchange.Int(TStockMaster::RegVolumeAt, 500).Int(TStockMaster::FaceValueAt, 5000)
            .Int(TStockMaster::CapitalAt, 7780).Int(TStockMaster::OpenValueAt, 120)
            .Byte(TStockMaster::IndustryAt, 13).Short(TStockMaster::ExchangeSectorAt, 2)
            .Short(TStockMaster::KosdaqSectorAt, 9);
        TRecord kosdaq = Stock(12035720, "035720", "새솔소프트", '2');
        // Read as an unsigned 255, the byte would select index 30002207, which is not in the list;
        // as -1 it selects 30001951. Sector 4 leads to 30001004.
        kosdaq.Byte(TStockMaster::IndustryAt, 0xFF).Short(TStockMaster::KosdaqSectorAt, 4);
        Fill(m.Stock.get(), {exchange, kosdaq});
        Fill(m.Jisu.get(), {Jisu(30000965, "013", "전기전자"), Jisu(30001002, "K2", "대형주"),
                            Jisu(30001951, "K51", "코스닥기타"), Jisu(30001004, "K4", "코스닥중형"),
                            Jisu(30000101, "100101", "지수코드")});
        memo.AddField("Memo", "string");   // the runtime's first table has a further column
    }
    void WriteMemo(const std::string& name) { inst.Write("User/0001zqtest/종목메모/" + name, "메모"); }
    std::string Value(int record, const char* field)
    {
        return memo.GetTextValue(record, memo.FindField(field));
    }

    TMasterList m;
    TZQDataList memo;
};

TEST_F(MemoTest, OneRecordPerMemoFileOfAKnownStockCode)
{
    // Two of the five names qualify: memo1234 and 999999 match no stock of the master, and the
    // .log file has a known code but the wrong extension.
    for (const char* name : {"005930.txt", "memo1234.txt", "035720.txt", "999999.txt", "005930.log"})
        WriteMemo(name);
    ZQGlobalMemo::LoadMemo(&memo, f, &m);
    ASSERT_EQ(memo.RecordCount(), 2);
    EXPECT_EQ(memo.FindField("MEMO"), -1);   // the table is redefined with ten columns
    EXPECT_EQ(memo.GetFieldNameList(";"),
              "BCODE;JCODE;JNAME;FACE_VALUE;CAPITAL;REG_VOLUME;OPEN_VALUE;GROUP1;GROUP2;GROUP3;");

    // The test accepts the two records in either order, so it looks for the exchange stock first
    // and takes the other record as the KOSDAQ one.
    int ex = Value(0, "JCODE") == "005930" ? 0 : 1;
    EXPECT_EQ(Value(ex, "BCODE"), "11005930");
    EXPECT_EQ(Value(ex, "JNAME"), "한빛전자");
    EXPECT_EQ(Value(ex, "FACE_VALUE"), "5000");
    EXPECT_EQ(Value(ex, "CAPITAL"), "7780");
    EXPECT_EQ(Value(ex, "REG_VOLUME"), "500");
    EXPECT_EQ(Value(ex, "OPEN_VALUE"), "120");
    EXPECT_EQ(Value(ex, "GROUP1"), "거래소");
    EXPECT_EQ(Value(ex, "GROUP2"), "전기전자");   // 30000952 + 13
    EXPECT_EQ(Value(ex, "GROUP3"), "대형주");     // 30001000 + 2

    int kq = 1 - ex;
    EXPECT_EQ(Value(kq, "GROUP1"), "코스닥");
    EXPECT_EQ(Value(kq, "GROUP2"), "코스닥기타");  // 30001952 - 1: the industry byte is signed
    EXPECT_EQ(Value(kq, "GROUP3"), "코스닥중형");  // the KOSDAQ sector field
}

TEST_F(MemoTest, EmptyFolderKeepsTheTableAndOtherKindsGiveEmptyRecords)
{
    // The memo folder exists after the call even though no memo was written. The column added as
    // "Memo" is found as "MEMO", so field lookup ignores case.
    ZQGlobalMemo::LoadMemo(&memo, f, &m);
    EXPECT_TRUE(fs::is_directory(inst.Root / "User/0001zqtest/종목메모"));
    EXPECT_EQ(memo.FindField("MEMO"), 0);   // nothing found: left as it was

    // SetMemo is called directly from here on, so the test has to define the columns that LoadMemo
    // set up in the test above.
    memo.ClearAll();
    ZQGlobalMemo::DefineMemoFields(&memo);
    ZQGlobalMemo::SetMemo(&memo, "100101.txt", &m);   // an index's short code
    ASSERT_EQ(memo.RecordCount(), 1);
    EXPECT_EQ(Value(0, "BCODE"), "0");
    EXPECT_EQ(Value(0, "JCODE"), "");
    EXPECT_EQ(Value(0, "CAPITAL"), "0");
    EXPECT_EQ(Value(0, "GROUP2"), "");

    ZQGlobalMemo::SetMemo(&memo, "005930.txt", &m);
    ZQGlobalMemo::SetMemo(&memo, "005930.txt", &m);   // already there
    ZQGlobalMemo::SetMemo(&memo, "00593.txt", &m);
    // One record for the index and one for 005930: the repeated name adds nothing, and 00593
    // matches no code.
    EXPECT_EQ(memo.RecordCount(), 2);
}

TEST(JongmokMasterTest, CodeListOfAMaster)
{
    TMasterList m;
    Fill(m.Pcr.get(), {Named(116, 120000001, "비율1"), Named(116, 120000002, "비율2")});
    TZQNode node;
    SetJongmokMaster(&m, 6, &node);
    ASSERT_EQ(node.GetCount(), 2);
    EXPECT_EQ(node.GetNodes(1)->Call(), "120000002");
    EXPECT_EQ(node.GetLimiter(), ",");

    // The node is reused, so this call has to drop the two codes of the previous one and still set
    // the limiter, although it has no code to add.
    SetJongmokMaster(&m, 8, &node);
    EXPECT_EQ(node.GetCount(), 0);
    EXPECT_EQ(node.GetLimiter(), ",");
}

} // namespace

// Names that appear in each other's values would grow a path without end: the expansion
// stops at the longest path that can be opened, and soon.
TEST_F(FoldersTest, ReplacementNamesInEachOthersValuesStopGrowing)
{
    // Each value holds the next name four times, so 24 levels without a limit would mean 4^24
    // copies, about 2.8e14. The angle brackets keep <1> from matching inside <10>.
    std::string file;
    auto name = [](int i) { return "<" + std::to_string(i) + ">"; };
    for (int i = 0; i < 24; ++i)
        file += name(i) + "=$(WORK)" + name(i + 1) + name(i + 1) + name(i + 1) + name(i + 1) + "\r\n";
    auto start = std::chrono::steady_clock::now();
    std::string path = f.ConvertFullPathWith("$(WORK)/" + name(0), file);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_LE(path.size(), 2 * 4096u);
    // With position 0, rfind matches at the start only: a path whose growth was stopped still
    // begins with the expanded $(WORK).
    EXPECT_EQ(path.rfind(inst.Root.string(), 0), 0u);
}
