/*
 * Tests the shared helpers: field description checks, market kinds, addresses, last codes, file
 * searches, backups, the account list and the log manager. The tests are independent of one
 * another, and those that touch the disk work in a temporary folder of their own. Within a test
 * the order matters, since many steps check what the previous ones left behind, such as a list's
 * contents or the generations of a backup.
 */
#include "core/Zq_account.h"
#include "core/Zqcommon.h"
#include "core/Zqlogmanager.h"
#include "core/Zqutils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/FormState.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;
using namespace ZQCommon;

namespace {

// Copies the list into a vector so that a single comparison checks both content and order.
std::vector<std::string> Lines(const TStrings& s)
{
    std::vector<std::string> r;
    for (int i = 0; i < s.Count(); ++i)
        r.push_back(s.Get(i));
    return r;
}

} // namespace

TEST(Common, CheckMetaCodes)
{
    struct Case { const char* line; int code; };
    // A field counts once its semicolon is there: "PRICE;INT" still lacks a type and "PRICE;INT;4"
    // a size. Type names are case-sensitive, an empty name passes, and a STRING needs a size of at
    // least 2.
    const Case cases[] = {
        {"PRICE;INT;4;true;가격;", cmValid}, {"PRICE", cmNoName}, {"PRICE;", cmNoType},
        {"PRICE;int;4;", cmBadType}, {"PRICE;INT", cmNoType}, {"PRICE;INT;4", cmNoSize},
        {"NAME;STRING;1;", cmStringSize}, {"NAME;STRING;x;", cmStringSize},
        {"NAME;STRING;2;", cmValid}, {";INT;4;", cmValid}, {"A;INT;4;yes;", cmValid},
        {"A;UNKNOWN;1;", cmBadType}, {"", cmNoName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMeta(c.line), c.code) << c.line;
}

TEST(Common, MarketKindsAndSmallHelpers)
{
    struct Case { int code, kind; };
    // The cases sit on the edges of the blocks: 29999999 is the last stock code, 9999999 lies
    // below the first block, and 60000000 and 130000000 fall in blocks without a kind.
    const Case cases[] = {{10000000, 1}, {29999999, 1}, {35000000, 2}, {41000000, 3}, {50000001, 4},
                          {60000000, 0}, {70000000, 5}, {110000000, 6}, {120000000, 7},
                          {-5, 0}, {9999999, 0}, {130000000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZQUtils::ZQGetMarketKind(c.code), c.kind) << c.code;
    std::string text = GetMarketTypeText();
    EXPECT_TRUE(text.starts_with("UNKNOWN\r\nSTOCK\r\nJISU\r\n"));
    EXPECT_TRUE(text.ends_with("PCR\r\nPOSITION\r\n"));
    EXPECT_TRUE(ZQUtils::Range(5, 10, 1));
    EXPECT_FALSE(ZQUtils::Range(0, 1, 10));
    EXPECT_EQ(ZQUtils::Max(3, -4), 3);
    EXPECT_EQ(ZQUtils::Min(3, -4), -4);

    EXPECT_EQ(TrimAddress("0.0.12.34.0.0"), "12.34");
    EXPECT_EQ(TrimAddress("0.0.0.0"), "");
    EXPECT_EQ(TrimAddress("192.168.0.10"), "192.168.0.10");
    const unsigned char addr[4] = {192, 168, 7, 21};
    EXPECT_EQ(MaskAddress(addr, 0x00FFFFFF), "192.168.7.0"); // lowest byte: first number
    // The complement mask clears the first three numbers and keeps the last.
    EXPECT_EQ(MaskAddress(addr, ~0x00FFFFFFu), "0.0.0.21");
    // The result depends on the machine, so the test accepts either an empty text or a dotted
    // address with three dots.
    std::string net = GetNetworkAddress(0xFFFFFFFF);
    EXPECT_TRUE(net.empty() || std::count(net.begin(), net.end(), '.') == 3);
}

TEST(Common, LastCodeAndForms)
{
    TZQLastCode c;
    int changes = 0;
    c.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, nullptr);
        ++changes;
    };
    c.SetCode(2, 30001);
    // Setting the same code again raises no second event.
    c.SetCode(2, 30001);
    EXPECT_EQ(changes, 1);
    // Indexes 0 and 9 are refused: no event comes and the count stays at 1.
    c.SetCode(0, 5);
    c.SetCode(9, 5);
    EXPECT_EQ(changes, 1);
    c.SetCode(4, 50000001);
    // Index 0 reads back the code set last. Index 3 gives the code set at 4, while 2 keeps its own
    // and the unset 7 gives 0.
    EXPECT_EQ(c.GetCode(0), 50000001);
    EXPECT_EQ(c.GetCode(3), 50000001);
    EXPECT_EQ(c.GetCode(2), 30001);
    EXPECT_EQ(c.GetCode(7), 0);

    struct Form : IFormState {
        bool Showing = false, Destroying = false;
        bool FormShowing() const override { return Showing; }
        bool FormDestroyingHandle() const override { return Destroying; }
    } form;
    EXPECT_FALSE(CanFormShow(nullptr));
    // A form can be shown only when it exists, is not showing and is not destroying its handle;
    // the steps below switch one condition at a time.
    EXPECT_TRUE(CanFormShow(&form));
    form.Showing = true;
    EXPECT_FALSE(CanFormShow(&form));
    form.Showing = false;
    form.Destroying = true;
    EXPECT_FALSE(CanFormShow(&form));
    SendDebugMessage(1, "3", 3); // no debug window runs: nothing happens
}

TEST(Common, FindFilesAndTrees)
{
    TempDir t;
    t.Write("a.dat", "1");
    t.Write("b.txt", "1");
    t.Write("sub1/c.dat", "1");
    t.Write("sub1/deep/d.dat", "1");
    t.Write("sub2/e.dat", "1");
    std::string root = t.Path() + "\\"; // callers pass folders with '\'
    TStringList list;
    // A leftover entry, to prove that a search with the first flag false empties the list.
    list.Add("old");
    ZQFindFiles(&list, root, "*.dat", false, false, faArchive);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a.dat"}));
    // With the first flag true the list is kept: a.dat remains from the search before, and just
    // the two folders are added. The plain file b.txt does not appear.
    ZQFindFiles(&list, root, "*.*", true, false, faDirectory);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a.dat", "sub1", "sub2"}));
    ZQFindFiles(&list, root, "*.*", false, false, faAnyFile);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{".", "..", "a.dat", "b.txt", "sub1", "sub2"}));
    // A missing folder gives an empty list and no error.
    ZQFindFiles(&list, root + "missing\\", "*.*", false, false, faAnyFile);
    EXPECT_EQ(list.Count(), 0);

    ZQFindFileTrees(&list, root, "*.dat", false, true, faArchive);
    std::string p = t.Path() + "/";
    // Sub-folders are walked from the last listed to the first.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{p + "a.dat", p + "sub2/e.dat", p + "sub1/c.dat",
                                                     p + "sub1/deep/d.dat"}));
    // The link points from sub2 back to the root, so following it would find the same files again
    // and raise the count above 4.
    fs::create_directory_symlink(t.Root(), t.Root() / "sub2" / "loop");
    ZQFindFileTrees(&list, root, "*.dat", false, false, faArchive);
    EXPECT_EQ(list.Count(), 4); // a link back up the tree is not walked again

    EXPECT_EQ(FileSizeByName(p + "a.dat"), 1);
    EXPECT_THROW(FileSizeByName(p + "none"), EStreamError);
}

TEST(Common, BackupGenerations)
{
    TempDir t;
    const std::string folder = "과거자료보관";
    std::string file = (t.Root() / "Favorite.lst").string();
    BackupFile(file, folder, 10); // no file: nothing
    EXPECT_FALSE(fs::exists(t.Root() / folder));
    t.Write("Favorite.lst", "");
    BackupFile(file, folder, 10); // empty: nothing
    EXPECT_FALSE(fs::exists(t.Root() / folder));

    fs::path b = t.Root() / folder / "Favorite.lst";
    // The path of generation d: the backup's name with "_d" appended, 0 being the newest of the
    // older copies.
    auto gen = [&](int d) { return fs::path(b.string() + "_" + std::to_string(d)); };
    // The first round stores v1. The second moves it to _0 and stores v2; the third moves v1 to _1
    // and v2 to _0 and stores v3.
    for (int v = 1; v <= 3; ++v) {
        t.Write("Favorite.lst", "v" + std::to_string(v));
        BackupFile(file, folder, 10);
    }
    EXPECT_EQ(t.Read(b.lexically_relative(t.Root())), "v3");
    EXPECT_EQ(t.Read(gen(0).lexically_relative(t.Root())), "v2");
    EXPECT_EQ(t.Read(gen(1).lexically_relative(t.Root())), "v1");
    EXPECT_FALSE(fs::exists(gen(2)));

    // With all ten generations there, the oldest goes and the rest move up.
    for (int d = 0; d < 10; ++d)
        t.Write(gen(d).lexically_relative(t.Root()), "g" + std::to_string(d));
    fs::permissions(gen(9), fs::perms::owner_read); // a read-only oldest copy still goes
    t.Write("Favorite.lst", "new");
    BackupFile(file, folder, 10);
    // The current copy v3 becomes _0 and g0 moves to _1, and so on up to g8 at _9. The former g9
    // is gone, and no _10 appears.
    EXPECT_EQ(t.Read(b.lexically_relative(t.Root())), "new");
    EXPECT_EQ(t.Read(gen(0).lexically_relative(t.Root())), "v3");
    EXPECT_EQ(t.Read(gen(1).lexically_relative(t.Root())), "g0");
    EXPECT_EQ(t.Read(gen(9).lexically_relative(t.Root())), "g8");
    EXPECT_FALSE(fs::exists(gen(10)));

    // Without write permission on the folder, files in it can be neither renamed nor created, so
    // the backup has to fail. Root is not bound by such permissions, hence the check of the user
    // id.
    fs::permissions(t.Root() / folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
        try {
            BackupFile(file, folder, 10);
            // Reached only if no exception came, which is a failure here.
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message.starts_with("관심역사 기록 실패 (Code: ")) << e.Message;
        }
    }
    // Gives the permissions back, since deleting the files in the folder needs them.
    fs::permissions(t.Root() / folder, fs::perms::owner_all);
}

TEST(Common, AccountListOwnsItsRecords)
{
    TZQAccountList list;
    list.Add("id", "pw-hint", "site");
    list.Add();
    // Goes in ahead of the others, so the order is now "first", the "id" record and the empty one.
    TZQAccountData* x = list.Insert(0);
    x->Text1 = "first";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.First()->Text1, "first");
    EXPECT_EQ(list.Last()->Text1, "");
    // Extract takes the record out without freeing it, so the caller owns it and must delete it.
    TZQAccountData* kept = list.Extract(list.Get(1));
    EXPECT_EQ(kept->Text3, "site");
    delete kept;
    // Remove returns the index the record had. The empty record is the one left.
    EXPECT_EQ(list.Remove(list.First()), 0);
    EXPECT_EQ(list.Count(), 1);

    TZQAccountList copy;
    list.Add("a", "b", "c");
    copy.Assign(&list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Get(1), list.Get(1)); // each list frees its own records
    EXPECT_EQ(copy.Get(1)->Text2, "b");
    // Frees the source's records; the copy must still be readable afterwards, which shared
    // pointers would not allow.
    list.Clear();
    EXPECT_EQ(copy.Get(1)->Text1, "a");
}

TEST(LogManager, IndentsAndLocks)
{
    TZQLogManager log;
    std::vector<std::string> lines;
    TObject* who = &log;
    log.OnAddLog = [&](TObject* s, TObject* sender, const std::string& text) {
        EXPECT_EQ(s, &log);
        EXPECT_EQ(sender, who);
        lines.push_back(text);
    };
    log.IncIndent();
    log.IncIndent();
    log.Add(who, "x");
    log.Add(who, "");
    // Two levels give eight spaces, four for each; an empty text stays empty and gets no indent.
    EXPECT_EQ(lines, (std::vector<std::string>{"        x", ""}));
    log.DecIndent();
    log.DecIndent();
    // One more than the increments: the depth stops at 0, and a negative depth set directly also
    // ends as 0.
    log.DecIndent();
    EXPECT_EQ(log.IndentDepth(), 0);
    log.SetIndentDepth(-3);
    EXPECT_EQ(log.IndentDepth(), 0);

    // The synchronised handler never runs twice at once.
    log.OnAddLog = nullptr;
    // Plain integers without a lock of their own: they rely on the log manager to run the handler
    // for one thread at a time. An overlap would show as a value of 2 or more in most.
    int inside = 0, most = 0, calls = 0;
    log.OnSyncAddLog = [&](TObject*, TObject*, const std::string&) {
        most = std::max(most, ++inside);
        ++calls;
        // Gives the other threads a chance to enter while this one is still inside.
        std::this_thread::yield();
        --inside;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 200; ++k)
                log.Add(nullptr, "line");
        });
    // The joins must come before the counters are read; 4 threads x 200 lines make the 800 calls.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(calls, 800);
    EXPECT_EQ(most, 1);
}
