#include "app/Favoritesetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "LoginFixture.h"
#include "app/Loginfrm.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqglobal/Favorites.h"
#include "platform/Codec.h"
#include "platform/testing/InputSim.h"

namespace fs = std::filesystem;

namespace {

const std::string S(1, ZQFavorites::SEP);

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes UTF-8 lines as the older program did: code page 949, CR LF.
void WriteOld(const fs::path& p, const std::vector<std::string>& lines)
{
    fs::create_directories(p.parent_path());
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    std::ofstream(p, std::ios::binary) << ToCp949(text);
}

std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().string()] = Read(e.path());
    return files;
}

class FavoriteSetupTest : public ::testing::Test {
protected:
    fs::path Root;
    std::string User;
    void SetUp() override
    {
        char p[] = "/tmp/favsetup-XXXXXX";
        Root = ::mkdtemp(p);
        User = (Root / "User" / "0001김철수").string();
        fs::create_directories(User);
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path SetPath(int set) const { return ZQFavorites::SetFolder(User, set); }
};

TEST_F(FavoriteSetupTest, GroupAndItemLinesBecomeSeparatedFields)
{
    WriteOld(fs::path(User) / "Favorite.dat", {"99;dropped before the first group;", ">>Tech;1;2;3;",
                                               "12;ab;1;0;0;0;0;0;0;0;0;0;0;0;"});
    SetupFavorites(User, 1, "Dovantrix");
    EXPECT_EQ(Read(SetPath(1) / "Favorite.lst"), "Tech" + S + "1" + S + "2" + S + "3" + S + "\r\n");
    std::string item = "12" + S + "ab" + S + "1" + S;
    for (int i = 0; i < 11; ++i)
        item += "0" + S;
    EXPECT_EQ(Read(SetPath(1) / "Tech.dat"), item + "\r\n");
}

TEST_F(FavoriteSetupTest, SeveralGroupsFromTheFallbackSourceLoadInTheRuntime)
{
    // No Favorite.dat in the user folder: the program's file in the data folder.
    WriteOld(Root / "Data" / "관심종목" / "Favorite_Dovantrix.dat",
             {">>기술주;20230101;255;65280;",
              "11000010;삼성전자;20230101;1;2;3;4;5;6;7;8;9;10;11;",
              "11000020;현대차;20230102;0;0;0;0;0;0;0;0;0;0;0", // no final ";"
              ">>빈 그룹;20230101;0;16777215;",
              ">>A/B:C*D?E\"F>G<H|I\\J;20230105;0;16777215;",
              "11000030;a/b;20230105;0;0;0;0;0;0;0;0;0;0;0;",
              ">>짧음;",
              "5;x"});
    SetupFavorites(User, 1, "Dovantrix");

    TZQFavoriteStore store(User, nullptr);
    TZQFavoriteNode node;
    ASSERT_EQ(store.GetFavGroupNode(&node, 1, false), 4);
    const std::string odd = ZQFavorites::ConvertFavGroupName("A/B:C*D?E\"F>G<H|I\\J");
    const char* names[] = {"기술주", "빈 그룹", odd.c_str(), "짧음"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(node.GetNodes(i)->GetCall(), names[i]);
    EXPECT_EQ(node.GetNodes(0)->Data3, 20230101);
    EXPECT_EQ(node.GetNodes(0)->Data1, 255);
    EXPECT_EQ(node.GetNodes(0)->Data2, 65280);
    // The short group line keeps its name whole (its first letter is not doubled).
    const std::string list = Read(SetPath(1) / "Favorite.lst");
    EXPECT_EQ(list.substr(list.rfind("\r\n", list.size() - 3) + 2), ToCp949("짧음") + S + "\r\n");

    ASSERT_EQ(store.GetFavNode(&node, "기술주", 1, false), 2);
    EXPECT_STREQ(node.GetNodes(0)->GetCall(), "삼성전자");
    EXPECT_EQ(node.GetNodes(0)->Data3, 20230101);
    EXPECT_EQ(node.GetNodes(0)->Data1, 1);
    EXPECT_EQ(node.GetNodes(0)->GetReserved(4), 11);
    EXPECT_EQ(node.GetNodes(1)->Value, 11000020);
    EXPECT_EQ(store.GetFavNode(&node, "빈 그룹", 1, false), 0);
    // The name with every replaced character (">" too, which the group mark also holds)
    // finds its file by its typed form.
    EXPECT_TRUE(fs::exists(SetPath(1) / (odd + ".dat")));
    ASSERT_EQ(store.GetFavNode(&node, "A/B:C*D?E\"F>G<H|I\\J", 1, false), 1);
    EXPECT_STREQ(node.GetNodes(0)->GetCall(), "a/b");
    // An item line of fewer fields stays one line, skipped as no item.
    EXPECT_EQ(Read(SetPath(1) / "짧음.dat"), "5" + S + "x" + S + "\r\n");
    EXPECT_EQ(store.GetFavNode(&node, "짧음", 1, false), 1);
    EXPECT_EQ(node.GetCount(), 0);
}

TEST_F(FavoriteSetupTest, TemporarySetDropsItsMarkAndHasNoFallback)
{
    WriteOld(Root / "Data" / "관심종목" / "Favorite_Dovantrix.dat", {">>not this;1;2;3;"});
    WriteOld(fs::path(User) / "TempFavorite.dat",
             {">>임시=112;20240101;0;16777215;", "11000010;한빛;20240101;0;0;0;0;0;0;0;0;0;0;0;", ">>a=b;1;2;3;"});
    SetupFavorites(User, 0, "Dovantrix");
    TZQFavoriteStore store(User, nullptr);
    TStringList list;
    EXPECT_EQ(store.GetFavGroupText(&list, 0), 2);
    EXPECT_EQ(list.Get(0), "임시");
    EXPECT_EQ(list.Get(1), "a＝b");
    EXPECT_EQ(store.IndexOfFavGroup("a=b", 0), 1);
    EXPECT_EQ(store.CountFav("임시", 0), 1);
}

TEST_F(FavoriteSetupTest, AConversionCutShortRunsAgainWhole)
{
    // A conversion killed after an item file but before the list: the list is written
    // last, so the next login converts again and replaces what the cut one left.
    WriteOld(fs::path(User) / "Favorite.dat", {">>Tech;1;2;3;", "12;ab;1;0;0;0;0;0;0;0;0;0;0;0;"});
    WriteOld(SetPath(1) / "Tech.dat", {"half"});
    SetupFavorites(User, 1, "Dovantrix");
    EXPECT_EQ(Read(SetPath(1) / "Tech.dat").substr(0, 6), "12" + S + "ab" + S);
    EXPECT_EQ(Read(SetPath(1) / "Favorite.lst"), "Tech" + S + "1" + S + "2" + S + "3" + S + "\r\n");
}

TEST_F(FavoriteSetupTest, ASetWithItsGroupListIsLeftAlone)
{
    // No source: an empty list, and later logins leave it even when a source appears.
    SetupFavorites(User, 1, "Dovantrix");
    SetupFavorites(User, 0, "Dovantrix");
    EXPECT_EQ(Read(SetPath(1) / "Favorite.lst"), "");
    EXPECT_EQ(Read(SetPath(0) / "Favorite.lst"), "");
    WriteOld(fs::path(User) / "Favorite.dat", {">>late;1;2;3;", "1;x;1;0;0;0;0;0;0;0;0;0;0;0;"});
    auto before = Snapshot(Root);
    SetupFavorites(User, 1, "Dovantrix");
    EXPECT_EQ(Snapshot(Root), before);

    // A converted set too.
    fs::remove(SetPath(1) / "Favorite.lst");
    SetupFavorites(User, 1, "Dovantrix");
    TZQFavoriteStore store(User, nullptr);
    ASSERT_EQ(store.IndexOfFavGroup("late", 1), 0);
    ASSERT_TRUE(store.AppendFavGroup("mine", 1) == 1);
    before = Snapshot(Root);
    SetupFavorites(User, 1, "Dovantrix");
    EXPECT_EQ(Snapshot(Root), before);
}

} // namespace

// ---- at login ----

namespace {

TEST(FavoriteSetupAtLogin, ALoginConvertsBothSetsOfTheUserFolder)
{
    using namespace logintest;
    Install inst;
    inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\nPatch_skip = 1\n");
    // The stand-in's account abc logs in with the user key 0100ZQabc; the favourites set
    // comes from the program's own file in the data folder.
    fs::path user = inst.inst / "User" / UserFolderName("0100ZQabc");
    WriteOld(inst.inst / "Data" / "관심종목" / "Favorite_Dovantrix.dat", {">>관심;20240101;0;16777215;"});
    WriteOld(user / "TempFavorite.dat", {">>임시;20240101;0;16777215;"});
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;
    auto w = std::make_unique<TfrmLogin>(nullptr, inst.program, std::vector<std::string>{});
    w->LoginCom->SetPort(server.Port("login"));
    Script script;
    script.At(50, [&] {
        SimulateCommit(w->edtID, "abc");
        SimulateCommit(w->edtPW, "pw1");
        SimulateClick(w->btnLoginNew, TPoint{10, 10});
    });
    ASSERT_EQ(w->ShowModal(), mrOk) << server.Log();
    TZQFavoriteStore store(user.string(), nullptr);
    EXPECT_EQ(store.IndexOfFavGroup("관심", 1), 0);
    EXPECT_EQ(store.IndexOfFavGroup("임시", 0), 0);
}

} // namespace
