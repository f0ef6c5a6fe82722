/*
 * These tests run the favourites store on a temporary user folder and check each operation in
 * three places: its result, the files it leaves, and the broadcasts it sends. A set folder holds
 * one list file naming the groups and one item file per group, with backups in a folder below it.
 * Results are read back through the store or compared as raw bytes, and the recorded broadcasts
 * are cleared between steps. The later tests make writes fail, limit the file size or kill the
 * writing process, and then check that the old or the new content is there whole.
 */
#include "core/Zqglobal/Favorites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Zqclasses/Node.h"
#include "core/testing/RuntimeFixtures.h"
#include "platform/Classes.h"
#include "platform/Codec.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;
using ZQCommon::_FAV_CHANGE;
using ZQCommon::TZQFavData;
using namespace ZQFavorites;

namespace {

// The field separator as a string, so that expected lines can be put together with +.
const std::string S(1, SEP);

// One recorded broadcast. The change is copied because the store hands over only a pointer, and
// the optionals keep a null argument apart from an empty one.
struct TCall {
    std::optional<std::string> Group;
    std::optional<_FAV_CHANGE> Change;
    int Kind;
    int Set;
};

// A file that cannot be opened gives an empty string, so a missing file shows up as a difference
// in content.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the folders above the file, so a test can plant a file before the store has made
// anything.
void WriteBytes(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every file below a folder with its bytes: what a failed operation must leave alone.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    // Keys are paths relative to the root and only regular files are listed, so an added empty
    // folder would not show as a difference.
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = ReadBytes(e.path());
    return files;
}

// An item line of `fields` fields, each followed by SEP.
std::string Line(const std::string& code, const std::string& text, int fields = 14)
{
    // The default of 14 fields is the code, the text and twelve zeros. With 13 there are eleven
    // zeros, one field too few for the store to accept the item.
    std::string l = code + S + text + S;
    for (int i = 2; i < fields; ++i)
        l += "0" + S;
    return l + "\r\n";
}

// The fields get different values, so two columns swapped while writing or reading would be
// noticed. Index is left at zero; the store fills it in.
TZQFavData Item(int code, const std::string& text, int data1 = 0)
{
    TZQFavData d{};
    d.Code = code;
    WriteCp949Field(d.Text, sizeof d.Text, text);
    d.Data1 = data1;
    d.Data2 = 7;
    d.BuyAim = 100;
    d.SellAim = 200;
    d.BuyAimTag = 1;
    d.SellAimTag = 2;
    d.Reserved1 = 11;
    d.Reserved5 = 55;
    return d;
}

// Gives each test its own folder tree with both set folders already made, since appending to a set
// does not create its folder.
class FavoritesTest : public ::testing::Test {
protected:
    fs::path Root;
    std::string User;
    std::vector<TCall> Calls;
    // Only a placeholder until SetUp knows the temporary folder and assigns the real store.
    TZQFavoriteStore Store{"", nullptr};

    void SetUp() override
    {
        char p[] = "/tmp/fav-XXXXXX";
        Root = ::mkdtemp(p);
        User = (Root / "User" / "0001홍길동").string();
        fs::create_directories(SetFolder(User, 1));
        fs::create_directories(SetFolder(User, 0));
        // The callback adds to Calls of this fixture, so Calls shows the broadcasts in the order
        // they were sent.
        Store = TZQFavoriteStore(User, [this](const char* g, _FAV_CHANGE* c, int kind, int set) {
            TCall call{g ? std::optional<std::string>(g) : std::nullopt,
                       c ? std::optional<_FAV_CHANGE>(*c) : std::nullopt, kind, set};
            Calls.push_back(call);
        });
        // A fixed trade date makes the written lines predictable. No master list is set, so item
        // codes are accepted without a lookup unless a test assigns one.
        Store.TradeDate = 20240105;
    }
    void TearDown() override { fs::remove_all(Root); }

    fs::path SetPath(int set = 1) const { return SetFolder(User, set); }
    fs::path ListPath(int set = 1) const { return SetPath(set) / "Favorite.lst"; }
    fs::path ItemPath(const std::string& utf8Name, int set = 1) const { return SetPath(set) / (utf8Name + ".dat"); }

    // Reads into a fresh node through the store, so the names are the ones on disk in list order,
    // already in their converted form.
    std::vector<std::string> Groups(int set = 1)
    {
        TZQFavoriteNode node;
        Store.GetFavGroupNode(&node, set, false);
        std::vector<std::string> names;
        for (int i = 0; i < node.GetCount(); ++i)
            names.emplace_back(node.GetNodes(i)->Call());
        return names;
    }
    // Gives the items that loading accepts, in file order. Lines the store rejects are missing
    // here although they still take up a line in the file.
    std::vector<int> Codes(const char* group, int set = 1)
    {
        TZQFavoriteNode node;
        Store.GetFavNode(&node, group, set, false);
        std::vector<int> codes;
        for (int i = 0; i < node.GetCount(); ++i)
            codes.push_back(node.GetNodes(i)->Value);
        return codes;
    }
    // The one broadcast since the last call.
    TCall One()
    {
        // Checks that exactly one broadcast came and then clears the record, so any operation
        // whose broadcast is not of interest must be followed by Calls.clear() before the next
        // call.
        EXPECT_EQ(Calls.size(), 1u);
        TCall c = Calls.empty() ? TCall{std::nullopt, std::nullopt, -1, -1} : Calls.back();
        Calls.clear();
        return c;
    }
};

TEST(FavoriteNamesTest, NineCharactersAndTheEqualsSignBecomeFullWidth)
{
    struct Case { const char* in; const char* cp949; };
    // The expected strings are split before the last letter because a hex escape takes in every
    // hex digit that follows: "\xACb" would be read as one escape.
    const Case cases[] = {
        {"a\\b", "a\xA1\xAC" "b"}, {"a/b", "a\xA3\xAF" "b"}, {"a:b", "a\xA3\xBA" "b"},
        {"a*b", "a\xA3\xAA" "b"},  {"a?b", "a\xA3\xBF" "b"}, {"a\"b", "a\xA2\xA9" "b"},
        {"a>b", "a\xA3\xBE" "b"},  {"a<b", "a\xA3\xBC" "b"}, {"a|b", "a\xA3\xFC" "b"},
        {"a=b", "a\xA3\xBD" "b"},
        // SEP, CR and LF would break the line; they go.
        {"a\x01\r\nb", "ab"},
        {"관심/A", "\xB0\xFC\xBD\xC9\xA3\xAF" "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToCp949(ConvertFavGroupName(c.in)), c.cp949) << c.in;
    // The table holds each replacement in UTF-8 and in code page 949, and the two must name the
    // same character.
    for (const TFavNameReplacement& r : FavNameReplacements())
        EXPECT_EQ(ToCp949(r.Utf8), r.Cp949) << r.From;
    // Converting twice changes nothing.
    EXPECT_EQ(ConvertFavGroupName(ConvertFavGroupName("x/y:z=")), ConvertFavGroupName("x/y:z="));

    // Collects the filtered characters in byte order. The equals sign is missing from the result:
    // names have it replaced, but it is not one of the nine that count as filtered.
    std::string filtered;
    for (int c = 1; c < 256; ++c)
        if (FavGroupIsFiltered(char(c)))
            filtered += char(c);
    EXPECT_EQ(filtered, "\"*/:<>?\\|");
}

TEST_F(FavoritesTest, GroupOperationsRoundTripThroughTheFiles)
{
    // The same steps run for both sets. Each set has its own folder, so positions start again at 0
    // in the second round.
    for (int set : {1, 0}) {
        Calls.clear();
        // Each of the nine awkward names must end up as a different group; if two signs were
        // replaced by the same character the later name would be taken for the earlier one.
        const std::vector<std::string> names = {"기술주", "a\\b", "a/b", "a:b", "a*b", "a?b",
                                                "a\"b", "a>b", "a<b", "a|b"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(Store.AppendFavGroup(names[i].c_str(), set), int(i));
            TCall c = One();
            EXPECT_EQ(c.Kind, fkAppended);
            EXPECT_EQ(c.Set, set);
            EXPECT_EQ(c.Group, ConvertFavGroupName(names[i]));
            EXPECT_FALSE(c.Change);
        }
        // The list line is the code page 949 name, the trade date and both colours.
        const std::string first = ToCp949("기술주") + S + "20240105" + S + "0" + S + "16777215\r\n";
        // Only the start is compared, since further lines follow. A new group gets colours 0 and
        // 16777215.
        EXPECT_EQ(ReadBytes(ListPath(set)).substr(0, first.size()), first);
        std::vector<std::string> expect;
        for (const std::string& n : names)
            expect.push_back(ConvertFavGroupName(n));
        EXPECT_EQ(Groups(set), expect);
        TZQFavoriteNode node;
        Store.GetFavGroupNode(&node, set, false);
        // For a group node, Value holds the number of the set and not an item code.
        EXPECT_EQ(node.GetNodes(0)->Value, set);
        EXPECT_EQ(node.GetNodes(0)->Data3, 20240105);

        // Each name finds its own item file by its typed form.
        for (std::size_t i = 1; i < names.size(); ++i) {
            // The code carries the group's number, so an item landing in another group's file
            // would be seen in the check below.
            TZQFavData d = Item(11000000 + int(i), names[i]);
            ASSERT_EQ(Store.AppendFav(names[i].c_str(), &d, set), 0) << names[i];
            EXPECT_TRUE(fs::exists(ItemPath(ConvertFavGroupName(names[i]), set))) << names[i];
        }
        for (std::size_t i = 1; i < names.size(); ++i)
            EXPECT_EQ(Codes(names[i].c_str(), set), std::vector<int>{11000000 + int(i)}) << names[i];
        Calls.clear();

        // Existing names, letter case ignored: their position, nothing written.
        EXPECT_EQ(Store.AppendFavGroup("A/B", set), 2);
        // Both calls find "a/b" at position 2 of the names. Insert does not move the existing
        // group to the position asked for.
        EXPECT_EQ(Store.InsertFavGroup("a/b", set, 0), 2);
        EXPECT_TRUE(Calls.empty());

        // An insert position out of range is pulled in: 100 becomes 10, after the ten groups, and
        // -5 becomes 0.
        EXPECT_EQ(Store.InsertFavGroup("끝", set, 100), 10);
        EXPECT_EQ(One().Change->Index, 10);
        EXPECT_EQ(Store.InsertFavGroup("처음", set, -5), 0);
        TCall ins = One();
        EXPECT_EQ(ins.Kind, fkInserted);
        EXPECT_EQ(ins.Change->Index, 0);
        EXPECT_EQ(ins.Change->Code, -1);
        // Ten names and two inserts. The group added at 10 was pushed to 11 by the one put in
        // front.
        EXPECT_EQ(Store.CountFavGroup(set), 12);
        EXPECT_EQ(Store.IndexOfFavGroup("끝", set), 11);

        // Rename keeps date and colours and takes the items along.
        ASSERT_EQ(Store.ModifyFavGroup("기술주", 255, 65280, set), 1);
        EXPECT_EQ(One().Kind, fkModified);
        TZQFavData item = Item(11000010, "삼성");
        ASSERT_EQ(Store.AppendFav("기술주", &item, set), 0);
        Calls.clear();
        // The group sits at 1 because of the insert in front of it. The broadcast names the group
        // by its new name and carries the old name in the change's text.
        EXPECT_EQ(Store.RenameFavGroup("성장주", "기술주", set), 1);
        TCall ren = One();
        EXPECT_EQ(ren.Group, "성장주");
        EXPECT_EQ(ren.Kind, fkModified);
        EXPECT_EQ(ren.Change->Code, -1);
        EXPECT_EQ(RawField(ren.Change->Text, sizeof ren.Change->Text), ToCp949("기술주"));
        Store.GetFavGroupNode(&node, set, false);
        EXPECT_STREQ(node.GetNodes(1)->GetCall(), "성장주");
        EXPECT_EQ(node.GetNodes(1)->Data1, 255);
        EXPECT_EQ(node.GetNodes(1)->Data2, 65280);
        EXPECT_EQ(node.GetNodes(1)->Data3, 20240105);
        EXPECT_EQ(Codes("성장주", set), std::vector<int>{11000010});
        EXPECT_FALSE(fs::exists(ItemPath("기술주", set)));
        // -4 means the new name belongs to another group, -3 that the group to rename does not
        // exist.
        EXPECT_EQ(Store.RenameFavGroup("A/B", "성장주", set), -4);
        EXPECT_EQ(Store.RenameFavGroup("새이름", "없음", set), -3);
        EXPECT_TRUE(Calls.empty());

        // Moves by position and before another group.
        EXPECT_EQ(Store.MoveFavGroup("처음", 99, set), 11);
        // Position 99 was pulled in to 11, the last of the twelve. Index is where the group stood
        // and NewIndex is the place it really got, not the one asked for.
        TCall mv = One();
        EXPECT_EQ(mv.Kind, fkMoved);
        EXPECT_EQ(mv.Change->Index, 0);
        EXPECT_EQ(mv.Change->NewIndex, 11);
        // With the moved group at the end, the target stands at 0, so going before it gives 0.
        EXPECT_EQ(Store.MoveFavGroup("처음", "성장주", set), 0);
        EXPECT_EQ(One().Change->NewIndex, 0);
        EXPECT_EQ(Groups(set)[0], "처음");
        EXPECT_EQ(Groups(set)[1], "성장주");
        // Unlike an insert, a move to a negative position is not pulled in to 0 but throws.
        EXPECT_THROW(Store.MoveFavGroup("처음", -1, set), EListError);
        EXPECT_EQ(Store.MoveFavGroup("처음", "없음", set), -1);
        EXPECT_TRUE(Calls.empty());

        // Delete: the backup copy is the item file headed by the group's line.
        std::string line = ToCp949("성장주") + S + "20240105" + S + "255" + S + "65280";
        EXPECT_EQ(Store.DeleteFavGroup("성장주", set), 1);
        TCall del = One();
        EXPECT_EQ(del.Kind, fkDeleted);
        EXPECT_EQ(del.Group, "성장주");
        EXPECT_FALSE(fs::exists(ItemPath("성장주", set)));
        std::string backup = ReadBytes(SetPath(set) / "과거자료보관" / "성장주.dat");
        // Four bytes more than the line: two for the leading ">>" and two for CR LF. The group's
        // date and colours are kept in this heading, since its line leaves the list.
        EXPECT_EQ(backup.substr(0, line.size() + 4), ">>" + line + "\r\n");
        EXPECT_EQ(Store.IndexOfFavGroup("성장주", set), -1);
        EXPECT_EQ(Store.DeleteFavGroup("성장주", set), -1);
        EXPECT_EQ(Store.CountFavGroup(set), 11);
        EXPECT_TRUE(Calls.empty());
    }
}

TEST_F(FavoritesTest, SortComparesTheDecodedNames)
{
    // In code page 949 bytes the extended syllable 똠 sorts before 가, Han after Hangul
    // and full-width signs before both; users see the order of the texts.
    for (const char* n : {"힣", "／x", "b", "똠", "A", "漢", "가"})
        Store.AppendFavGroup(n, 1);
    Calls.clear();
    // The expected order follows the Unicode code points: A is U+0041, b U+0062, 漢 U+6F22, 가
    // U+AC00, 똠 U+B620, 힣 U+D7A3 and the full-width slash U+FF0F.
    Store.SortFavGroup(0, 1, true);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"A", "b", "漢", "가", "똠", "힣", "／x"}));
    EXPECT_EQ(One().Kind, fkRewritten);
    Store.SortFavGroup(0, 1, false);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"／x", "힣", "똠", "가", "漢", "b", "A"}));
    Calls.clear();
    // The folder of set 0 exists, but sorting neither creates a list in it nor announces a change.
    Store.SortFavGroup(0, 0, true); // no list in this set: nothing
    EXPECT_TRUE(Calls.empty());
    EXPECT_FALSE(fs::exists(ListPath(0)));
}

TEST_F(FavoritesTest, ItemOperationsRoundTripThroughTheFiles)
{
    TZQFavData a = Item(11000010, "삼성전자", 5), b = Item(11000020, "현대차"), c = Item(11000030, "a/b:c");
    // The group is made first, with its own broadcast.
    EXPECT_EQ(Store.AppendFav("관심/1", &a, 1), 0);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Kind, fkAppended);
    // An appended group comes with a null change, whereas an inserted one brings a record with its
    // position. Listeners have to allow for both.
    EXPECT_FALSE(Calls[0].Change);
    EXPECT_EQ(Calls[1].Kind, fkAppended);
    EXPECT_EQ(Calls[1].Change->Code, 11000010);
    EXPECT_EQ(Calls[1].Change->Index, 0);
    EXPECT_EQ(*Calls[1].Group, ConvertFavGroupName("관심/1"));
    Calls.clear();
    EXPECT_TRUE(fs::exists(ItemPath(ConvertFavGroupName("관심/1"))));

    EXPECT_EQ(Store.AppendFav("관심/1", &b, 1), 1);
    // Position -3 is taken as 0, and the position used is written back into the caller's record.
    EXPECT_EQ(Store.InsertFav("관심/1", &c, 1, -3), 0);
    EXPECT_EQ(c.Index, 0);
    EXPECT_EQ(Calls.back().Kind, fkInserted);
    Calls.clear();
    EXPECT_EQ(Codes("관심/1"), (std::vector<int>{11000030, 11000010, 11000020}));

    // Every field of the line comes back; the date is the trade date.
    TZQFavoriteNode node;
    EXPECT_EQ(Store.GetFavNode(&node, "관심/1", 1, false), 3);
    // Node 1, because the insert at the front moved the first item back by one.
    TZQFavoriteNode* n = node.GetNodes(1);
    EXPECT_STREQ(n->GetCall(), "삼성전자");
    EXPECT_EQ(n->Data3, 20240105);
    EXPECT_EQ(n->Data1, 5);
    EXPECT_EQ(n->Data2, 7);
    EXPECT_EQ(n->BuyAim, 100);
    EXPECT_EQ(n->SellAim, 200);
    EXPECT_EQ(n->BuyAimTag, 1);
    EXPECT_EQ(n->SellAimTag, 2);
    EXPECT_EQ(n->GetReserved(0), 11);
    EXPECT_EQ(n->GetReserved(4), 55);
    EXPECT_STREQ(node.GetNodes(0)->GetCall(), "a/b:c"); // item texts are not names

    // Duplicates: refused while the check is on.
    EXPECT_EQ(Store.AppendFav("관심/1", &b, 1), -4);
    EXPECT_TRUE(Calls.empty());
    // With the check off, code 11000020 stands at both 2 and 3, so the extra one is removed by
    // position.
    Store.FavDuplicateCheck = false;
    EXPECT_EQ(Store.AppendFav("관심/1", &b, 1), 3);
    EXPECT_EQ(Store.DeleteFav("관심/1", 3, 1), 3);
    Calls.clear();
    Store.FavDuplicateCheck = true;

    TList codes;
    EXPECT_EQ(Store.GetFavCode(&codes, "관심/1", 1, false), 3);
    // The list holds the codes themselves in its pointer slots. They point to nothing and must be
    // cast back, not followed.
    EXPECT_EQ(intptr_t(codes[2]), 11000020);
    EXPECT_EQ(Store.CountFav("관심/1", 1), 3);
    EXPECT_EQ(Store.IndexOfFav("관심/1", 11000010, 1), 1);
    EXPECT_TRUE(Store.CheckFavDuplicated("관심/1", 11000010, 1));

    TZQFavData changed = Item(11000010, "삼성전자우", 9);
    EXPECT_EQ(Store.ModifyFav("관심/1", &changed, 1), 1);
    TCall mod = One();
    EXPECT_EQ(mod.Kind, fkModified);
    // A modified item is announced without group or change record, so a listener learns the kind
    // and the set but not which item it was.
    EXPECT_FALSE(mod.Group);
    EXPECT_FALSE(mod.Change);
    Store.GetFavNode(&node, "관심/1", 1, false);
    EXPECT_STREQ(node.GetNodes(1)->GetCall(), "삼성전자우");
    EXPECT_EQ(node.GetNodes(1)->Data1, 9);

    // The target 99 is pulled in to 2, the last place, which turns 30,10,20 into 10,20,30 (last
    // two digits of the codes).
    EXPECT_EQ(Store.MoveFav("관심/1", 0, 99, 1), 2);
    TCall mv = One();
    EXPECT_EQ(mv.Change->Index, 0);
    EXPECT_EQ(mv.Change->NewIndex, 2);
    EXPECT_EQ(mv.Change->Code, 11000030);
    EXPECT_EQ(Codes("관심/1"), (std::vector<int>{11000010, 11000020, 11000030}));
    // The source position is not pulled in: 3 is past the last item, so nothing moves.
    EXPECT_EQ(Store.MoveFav("관심/1", 3, 0, 1), -1);

    TZQFavData gone = Item(11000020, "");
    // The record is matched by its code, the empty text plays no part, and the position found is
    // written back to Index.
    EXPECT_EQ(Store.DeleteFav("관심/1", &gone, 1), 1);
    EXPECT_EQ(gone.Index, 1);
    TCall del = One();
    EXPECT_EQ(del.Kind, fkDeleted);
    EXPECT_EQ(del.Change->Code, 11000020);
    EXPECT_EQ(del.Change->Index, 1);
    // The literal 0 selects the overload that takes a position, because int is an exact match and
    // a null pointer would need a conversion.
    EXPECT_EQ(Store.DeleteFav("관심/1", 0, 1), 0);
    EXPECT_EQ(One().Change->Index, 0);
    EXPECT_EQ(Codes("관심/1"), std::vector<int>{11000030});
}

TEST_F(FavoritesTest, NothingDoneMeansNoBroadcastAndNoSuccessResult)
{
    // The item file is there before its group. Adding the group keeps the file, so the group
    // starts with one item.
    WriteBytes(ItemPath("g"), Line("1", "x"));
    Store.AppendFavGroup("g", 1);
    Calls.clear();
    ASSERT_EQ(Store.CountFav("g", 1), 1);
    // Past the last line: nothing deleted, so no position comes back and nothing is said.
    EXPECT_EQ(Store.DeleteFav("g", 5, 1), -1);
    // Past the end gives -1 and a negative position -2, so a caller should test for any negative
    // result.
    EXPECT_EQ(Store.DeleteFav("g", -2, 1), -2);
    TZQFavData absent = Item(99, "");
    EXPECT_EQ(Store.DeleteFav("g", &absent, 1), -1);
    EXPECT_EQ(Store.ModifyFav("g", &absent, 1), -1);
    EXPECT_EQ(Store.DeleteFav("없는그룹", 0, 1), -1);
    EXPECT_TRUE(Calls.empty());

    // Null arguments.
    TZQFavoriteNode node;
    TStringList list;
    TList codes;
    EXPECT_EQ(Store.AppendFavGroup(nullptr, 1), -1);
    EXPECT_EQ(Store.InsertFavGroup(nullptr, 1, 0), -1);
    EXPECT_EQ(Store.RenameFavGroup(nullptr, "g", 1), -1);
    EXPECT_EQ(Store.RenameFavGroup("h", nullptr, 1), -1);
    EXPECT_EQ(Store.ModifyFavGroup(nullptr, 0, 0, 1), -1);
    EXPECT_EQ(Store.DeleteFavGroup(nullptr, 1), -1);
    EXPECT_EQ(Store.MoveFavGroup(nullptr, 0, 1), -1);
    EXPECT_EQ(Store.MoveFavGroup("g", nullptr, 1), -1);
    EXPECT_EQ(Store.AppendFav(nullptr, &absent, 1), -1);
    EXPECT_EQ(Store.AppendFav("g", nullptr, 1), -1);
    EXPECT_EQ(Store.InsertFav("g", nullptr, 1, 0), -1);
    EXPECT_EQ(Store.ModifyFav("g", nullptr, 1), -1);
    EXPECT_EQ(Store.DeleteFav("g", static_cast<TZQFavData*>(nullptr), 1), -1);
    EXPECT_EQ(Store.DeleteFav(nullptr, 0, 1), -1);
    EXPECT_EQ(Store.MoveFav(nullptr, 0, 0, 1), -1);
    EXPECT_EQ(Store.IndexOfFavGroup(nullptr, 1), -1);
    EXPECT_EQ(Store.GetFavGroupText(nullptr, 1), -1);
    EXPECT_EQ(Store.GetFavGroupNode(nullptr, 1, false), -1);
    EXPECT_EQ(Store.SetFavGroupNode(nullptr, 1), -1);
    EXPECT_EQ(Store.GetFavCode(nullptr, "g", 1, false), -1);
    EXPECT_EQ(Store.GetFavCode(&codes, nullptr, 1, false), -1);
    EXPECT_EQ(Store.GetFavNode(&node, nullptr, 1, false), -1);
    EXPECT_EQ(Store.SetFavNode(nullptr, "g", 1), -1);
    EXPECT_EQ(Store.SetFavNode(&node, nullptr, 1), -1);
    // The one item has code 1. Code 0 is not found, and so it is no duplicate either.
    EXPECT_EQ(Store.IndexOfFav("g", 0, 1), -1);
    EXPECT_FALSE(Store.CheckFavDuplicated("g", 0, 1));
    EXPECT_TRUE(Calls.empty());

    // Without a user folder nothing is read or written.
    TZQFavoriteStore unset("", nullptr);
    EXPECT_EQ(unset.SetFavGroupNode(&node, 1), -1);
    EXPECT_EQ(unset.SetFavNode(&node, "g", 1), -1);
    EXPECT_EQ(unset.AppendFavGroup("g", 1), -1);
    EXPECT_EQ(unset.GetFavGroupText(&list, 1), -1);
    // Counting has no error result: it answers 0 where the other calls give -1.
    EXPECT_EQ(unset.CountFavGroup(1), 0);
}

TEST_F(FavoritesTest, StoredLinesLoadAsTheirFieldsSay)
{
    // Today's date stands in for a stored date that is missing or not usable, such as 123.
    const int today = Today();
    WriteBytes(ListPath(),
               "A=B" + S + "20200101" + S + "1" + S + "2\r\n"      // an older name=value line
               "이름만\r\n"                                              // no fields
               "\r\n"                                                    // blank: counted, no group
               "둘" + S + "20210203" + S + "-1" + S + "-1" + S + "\r\n" // both colours -1
               "셋" + S + "123" + S + "4" + S + "5" + S + "extra" + S + "\r\n");
    // The file is code page 949: write it that way.
    std::string utf8 = ReadBytes(ListPath());
    WriteBytes(ListPath(), ToCp949(utf8));
    TZQFavoriteNode node;
    // The result counts the lines of the file, the blank one included, while the node gets only
    // the four that name a group.
    ASSERT_EQ(Store.GetFavGroupNode(&node, 1, false), 5);
    ASSERT_EQ(node.GetCount(), 4);
    struct Want { const char* name; int date, c1, c2; };
    // The first line is cut at its equals sign, so the date and colours after it are lost and the
    // defaults apply. The two colours of -1 also turn into the defaults, while 4 and 5 are kept
    // beside a replaced date.
    const Want want[] = {{"A", today, 0, 16777215}, {"이름만", today, 0, 16777215},
                         {"둘", 20210203, 0, 16777215}, {"셋", today, 4, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(node.GetNodes(i)->GetCall(), want[i].name);
        EXPECT_EQ(node.GetNodes(i)->Data3, want[i].date) << i;
        EXPECT_EQ(node.GetNodes(i)->Data1, want[i].c1) << i;
        EXPECT_EQ(node.GetNodes(i)->Data2, want[i].c2) << i;
    }
    TStringList list;
    // The text form keeps the blank line, so positions in it agree with IndexOfFavGroup: the last
    // group is at 4, not 3.
    EXPECT_EQ(Store.GetFavGroupText(&list, 1), 5);
    EXPECT_EQ(list.Text(), "A\r\n이름만\r\n\r\n둘\r\n셋\r\n");
    EXPECT_EQ(Store.IndexOfFavGroup("a", 1), 0);
    EXPECT_EQ(Store.IndexOfFavGroup("셋", 1), 4);
    // A line without SEP can be found but not renamed or modified.
    EXPECT_EQ(Store.RenameFavGroup("새", "이름만", 1), -2);
    EXPECT_EQ(Store.ModifyFavGroup("이름만", 1, 2, 1), -2);

    // Item lines: 13 fields, a negative code, code 0, a code the master lacks, and a
    // text long enough to push the fields past 260 characters.
    RuntimeFixtures::TInstall inst;
    inst.Write("Data/Master/s.mst", RuntimeFixtures::File({RuntimeFixtures::Stock(11000010, "000010", "한빛"),
                                                           RuntimeFixtures::Stock(11000020, "000020", "두리")}));
    TMasterList masters;
    ASSERT_EQ(masters.SetupStockMaster(inst.Exec(), "s.mst"), 2);
    // The store keeps the address of this local list, so it must stay alive for the rest of the
    // calls in this test.
    Store.MasterList = &masters;
    WriteBytes(ItemPath("셋"), ToCp949(Line("11000010", "열셋", 13) + Line("-5", "음수") + Line("0", "영") +
                                       Line("99999999", "모름") + Line("11000020", std::string(300, 'x')) +
                                       Line("11000010", "한빛")));
    // Six lines, three items. The short line, the negative code and the code unknown to the
    // masters are dropped; code 0 is kept, and so are the last two.
    EXPECT_EQ(Store.GetFavNode(&node, "셋", 1, false), 6);
    EXPECT_EQ(Codes("셋"), (std::vector<int>{0, 11000020, 11000010}));
    // Counting and searching also leave out code 0, so 11000020 comes first at 0 and 11000010
    // second at 1.
    EXPECT_EQ(Store.CountFav("셋", 1), 2);
    EXPECT_EQ(Store.IndexOfFav("셋", 11000020, 1), 0);
    EXPECT_EQ(Store.IndexOfFav("셋", 11000010, 1), 1);
    EXPECT_EQ(Store.IndexOfFav("셋", 99999999, 1), -1);

    // Modify and delete find the item's own line, not its place among the valid items.
    TZQFavData rec = Item(11000010, "한빛개명", 3);
    // The result is the line number in the file, 5, although IndexOfFav gave 1 for the same code.
    // The first line has this code too but is passed over for its missing field.
    EXPECT_EQ(Store.ModifyFav("셋", &rec, 1), 5);
    EXPECT_EQ(Store.DeleteFav("셋", &rec, 1), 5);
    EXPECT_EQ(rec.Index, 5);
    EXPECT_EQ(Store.GetFavNode(&node, "셋", 1, false), 5);
    // The long text comes back whole, and after the deletion the item is still second behind code
    // 0.
    EXPECT_STREQ(node.GetNodes(1)->GetCall(), std::string(300, 'x').c_str());

    // A group the list names without an item file has no items, and gets its file
    // when an item is added.
    EXPECT_EQ(Store.GetFavNode(&node, "둘", 1, false), -1);
    EXPECT_EQ(Store.CountFav("둘", 1), 0);
    TZQFavData first = Item(11000010, "한빛");
    EXPECT_EQ(Store.AppendFav("둘", &first, 1), 0);
    EXPECT_EQ(Codes("둘"), std::vector<int>{11000010});
}

TEST_F(FavoritesTest, ModifiedGroupKeepsADateOfAnyLength)
{
    // One date is four digits long and the other is empty. Loading would replace both with today's
    // date, but a change of colours must write them back as they were.
    WriteBytes(ListPath(), "g" + S + "1999" + S + "1" + S + "2\r\nh" + S + "\r\n");
    EXPECT_EQ(Store.ModifyFavGroup("g", 10, 20, 1), 0);
    EXPECT_EQ(Store.ModifyFavGroup("h", 30, 40, 1), 1);
    // The empty date stays as an empty field, hence the two separators in a row after h, and the
    // colours still land in the third and fourth fields.
    EXPECT_EQ(ReadBytes(ListPath()), "g" + S + "1999" + S + "10" + S + "20\r\nh" + S + S + "30" + S + "40\r\n");
}

TEST_F(FavoritesTest, MovedItemBroadcastsItsWholeCode)
{
    // Both lines have too few fields to load as items. Moving works on the lines as they stand, so
    // it still finds two of them.
    WriteBytes(ItemPath("us"), "110000123" + S + "x" + S + "\r\nabc" + S + "\r\n");
    Store.AppendFavGroup("us", 1);
    Calls.clear();
    EXPECT_EQ(Store.MoveFav("us", 0, 1, 1), 1);
    EXPECT_EQ(One().Change->Code, 110000123);
    // The first move put the abc line in front, so this one moves it. Its code is not a number,
    // and the broadcast carries 10000000 in its place.
    EXPECT_EQ(Store.MoveFav("us", 0, 1, 1), 1);
    EXPECT_EQ(One().Change->Code, 10000000); // not a number
}

TEST_F(FavoritesTest, BadNamesAndTextsAreRefusedOrMadeOneField)
{
    // A name cannot leave the set folder: separators are full-width, dots stay in the name.
    for (const char* name : {"../../escape", "..", "/etc/passwd", "a\\..\\b", "C:x"}) {
        TZQFavData d = Item(11000010, "x");
        EXPECT_EQ(Store.AppendFav(name, &d, 1), 0) << name;
    }
    // Looks through the whole temporary tree and not just the set folder, so a file written
    // further up would be found.
    for (auto& e : fs::recursive_directory_iterator(Root)) {
        if (e.is_regular_file()) {
            EXPECT_EQ(e.path().parent_path(), SetPath().parent_path()) << e.path();
        }
    }
    EXPECT_EQ(Groups().size(), 5u);
    // Blank names make no group, nor names too long for a file name.
    EXPECT_EQ(Store.AppendFavGroup("", 1), -1);
    EXPECT_EQ(Store.AppendFavGroup("\r\n", 1), -1);
    std::string longName;
    for (int i = 0; i < 80; ++i)
        longName += "긴";
    TZQFavData one = Item(11000010, "x");
    // Eighty syllables of three bytes make 240 bytes, which is too long. The item is refused along
    // with the group, so no item file is left without a group.
    EXPECT_EQ(Store.AppendFav(longName.c_str(), &one, 1), -1);
    // Cut to 75 syllables, 225 bytes, the name is accepted. The cut is counted in bytes, a
    // multiple of three, so it does not split a character. Five groups exist already, hence
    // position 5.
    EXPECT_EQ(Store.AppendFavGroup(longName.substr(0, 75 * 3).c_str(), 1), 5);
    EXPECT_EQ(Store.DeleteFavGroup(longName.substr(0, 75 * 3).c_str(), 1), 5);

    // CR, LF and SEP cannot split a line or a field.
    Calls.clear();
    // The text holds a line break and a separator. Both are taken out, so the item stays on one
    // line and its later fields keep their places.
    TZQFavData d = Item(11000020, "둘\r\n째" + S + "줄");
    EXPECT_EQ(Store.AppendFav("줄\r\n바꿈", &d, 1), 0);
    EXPECT_EQ(Calls[0].Group, "줄바꿈");
    TZQFavoriteNode node;
    EXPECT_EQ(Store.GetFavNode(&node, "줄바꿈", 1, false), 1);
    EXPECT_STREQ(node.GetNodes(0)->GetCall(), "둘째줄");
    EXPECT_EQ(Store.IndexOfFavGroup("줄바꿈", 1), 5);
    // A name with "=" is found again (it would end the name in the list otherwise).
    EXPECT_EQ(Store.AppendFavGroup("A=B", 1), 6);
    EXPECT_EQ(Store.IndexOfFavGroup("A=B", 1), 6);
    EXPECT_EQ(Groups()[6], "A＝B");

    // What code page 949 cannot hold raises before anything is written.
    auto before = Snapshot(Root);
    Calls.clear();
    // The emoji has no code in page 949. The nodes take it without complaint, and the error comes
    // when the store encodes them.
    TZQFavoriteNode items;
    items.AddNode()->SetCall("😀");
    TZQFavoriteNode groups;
    groups.AddNode()->SetCall("a😀");
    EXPECT_THROW(Store.AppendFavGroup("😀", 1), ECodecError);
    EXPECT_THROW(Store.InsertFavGroup("😀", 1, 0), ECodecError);
    EXPECT_THROW(Store.RenameFavGroup("😀", "A=B", 1), ECodecError);
    EXPECT_THROW(Store.AppendFav("그룹😀", &d, 1), ECodecError);
    EXPECT_THROW(Store.SetFavNode(&items, "줄바꿈", 1), ECodecError);
    EXPECT_THROW(Store.SetFavGroupNode(&groups, 1), ECodecError);
    EXPECT_EQ(Snapshot(Root), before);
    EXPECT_TRUE(Calls.empty());
    // Looking up such a name does not throw: no stored name can match it, so the answer is -1.
    EXPECT_EQ(Store.IndexOfFavGroup("😀", 1), -1);
}

TEST_F(FavoritesTest, WholeRewritesKeepTenNumberedBackups)
{
    TZQFavoriteNode node;
    // An empty node writes an empty list and returns 0, the number of groups written.
    EXPECT_EQ(Store.SetFavGroupNode(&node, 1), 0);
    EXPECT_EQ(One().Kind, fkRewritten);
    EXPECT_EQ(ReadBytes(ListPath()), "");
    // Each round replaces the list with one group whose name gives the round, so every backup
    // shows by its name which rewrite it came from.
    for (int i = 0; i < 15; ++i) {
        node.Clear();
        TZQFavoriteNode* g = node.AddNode();
        g->SetCall("판" + std::to_string(i));
        g->Data3 = 20240000 + i;
        g->Data1 = i;
        g->Data2 = 16777215;
        EXPECT_EQ(Store.SetFavGroupNode(&node, 1), 1);
    }
    EXPECT_EQ(ReadBytes(ListPath()),
              ToCp949("판14") + S + "20240014" + S + "14" + S + "16777215" + S + "\r\n");
    // The newest copy and ten older generations, the newest first; never more.
    fs::path b = SetPath() / "과거자료보관";
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(b))
        names.push_back(e.path().filename().string());
    // The unnumbered copy and the numbers 0 to 9. Fifteen rewrites each set aside one old list,
    // the empty one first and then 0 to 13, and those up to 2 have dropped out.
    EXPECT_EQ(names.size(), 11u);
    // The first field of the file's first line, which is the group's name.
    auto head = [](const fs::path& p) { std::string l = ReadBytes(p); return l.substr(0, l.find(SEP)); };
    EXPECT_EQ(head(b / "Favorite.lst"), ToCp949("판13"));
    // The current list is 14 and the plain copy 13, so number 0 holds 12 and number 9 holds 3.
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(head(b / ("Favorite.lst_" + std::to_string(d))), ToCp949("판" + std::to_string(12 - d))) << d;

    // Item rewrite: the children's own dates stay; an empty node broadcasts code 1.
    Calls.clear();
    TZQFavoriteNode items;
    TZQFavoriteNode* it = items.AddNode();
    it->Value = 11000010;
    it->SetCall("한빛");
    // Differs from the store's trade date, which an append would have written in its place.
    it->Data3 = 19991231;
    EXPECT_EQ(Store.SetFavNode(&items, "새그룹", 1), 1);
    ASSERT_EQ(Calls.size(), 2u); // the group is added first
    EXPECT_EQ(Calls[0].Kind, fkAppended);
    EXPECT_EQ(Calls[1].Kind, fkRewritten);
    EXPECT_EQ(Calls[1].Change->Code, 11000010);
    Calls.clear();
    Store.GetFavNode(&node, "새그룹", 1, false);
    EXPECT_EQ(node.GetNodes(0)->Data3, 19991231);
    items.Clear();
    EXPECT_EQ(Store.SetFavNode(&items, "새그룹", 1), 0);
    EXPECT_EQ(One().Change->Code, 1);
    // Writing an empty group still sets the old item file aside, so the code that was removed can
    // be read in the backup.
    EXPECT_EQ(ReadBytes(b / "새그룹.dat").substr(0, 8), "11000010");
}

TEST_F(FavoritesTest, FirstRewriteMakesTheSetFolderOthersNeedIt)
{
    fs::remove_all(SetPath(0));
    TZQFavData d = Item(11000010, "x");
    // With the folder gone, appending a group or an item throws at the write, and no broadcast
    // goes out.
    EXPECT_THROW(Store.AppendFavGroup("g", 0), EFCreateError);
    EXPECT_THROW(Store.AppendFav("g", &d, 0), EFCreateError);
    EXPECT_TRUE(Calls.empty());
    TZQFavoriteNode items;
    items.AddNode()->Value = 11000010;
    // The whole rewrite creates the folder first, and then both the group's line and its item
    // file.
    EXPECT_EQ(Store.SetFavNode(&items, "g", 0), 1);
    EXPECT_EQ(Store.IndexOfFavGroup("g", 0), 0);
    EXPECT_EQ(Codes("g", 0), std::vector<int>{11000010});
}

TEST_F(FavoritesTest, FailedBackupLeavesTheGroupAndItsItems)
{
    TZQFavData d = Item(11000010, "x");
    Store.AppendFav("g", &d, 1);
    // A file where the backup folder should be: the backup copy cannot be made.
    WriteBytes(SetPath() / "과거자료보관", "not a folder");
    // Taken after the blocking file is planted, so that file is part of what must stay the same.
    auto before = Snapshot(Root);
    Calls.clear();
    try {
        Store.DeleteFavGroup("g", 1);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // A search with rfind from position 0 is a test for the start of the text. The rest of the
        // message holds a code that is not checked.
        EXPECT_EQ(std::string(e.what()).rfind("관심역사 기록 실패 (Code: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(Snapshot(Root), before);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Codes("g"), std::vector<int>{11000010});
}

TEST_F(FavoritesTest, RenameOntoAStaleItemFileKeepsTheGroupsOwnItems)
{
    TZQFavData mine = Item(11000010, "mine");
    Store.AppendFav("old", &mine, 1);
    std::string stale = "11000020" + S + "stale" + S + "\r\n";
    WriteBytes(ItemPath("new"), stale);
    // The list does not name "new", so the rename is allowed although a file of that name lies in
    // the folder.
    EXPECT_EQ(Store.RenameFavGroup("new", "old", 1), 0);
    // The group keeps its own item, and the stale 11000020 must not turn up under the new name.
    EXPECT_EQ(Codes("new"), std::vector<int>{11000010});
    EXPECT_FALSE(fs::exists(ItemPath("old")));
    // The stale file is not thrown away: it is moved aside byte for byte.
    EXPECT_EQ(ReadBytes(SetPath() / "과거자료보관" / "new.dat"), stale);
}

// ---- crash safety ----

// The groups of a set with their item codes: what a user sees.
using TView = std::map<std::string, std::vector<int>>;

// Adds a fixed starting state and a way to compare what a user would see before and after an
// interrupted operation.
class FavoritesCrashTest : public FavoritesTest {
protected:
    // Built from the list file and the item files together, so a group without its items, or items
    // under the wrong group, both change the view.
    TView View()
    {
        TView v;
        for (const std::string& g : Groups())
            v[g] = Codes(g.c_str());
        return v;
    }
    void Seed()
    {
        for (const char* g : {"가", "나", "다"})
            for (int code : {11000010, 11000020}) {
                TZQFavData d = Item(code, g);
                Store.AppendFav(g, &d, 1);
            }
        // No group in the list has this name. The rename below uses it as its target, so the steps
        // that set a stale file aside are covered as well.
        WriteBytes(ItemPath("라"), "11000030" + S + "stale" + S + "\r\n"); // a stale file
    }
};

// Each operation first runs once undisturbed to count its writes. Then it is repeated from the
// same starting state, with the first write failing, then the second, up to the last.
TEST_F(FavoritesCrashTest, AWriteFailingAtAnyStepLosesNoGroup)
{
    struct Op {
        const char* name;
        std::function<void(TZQFavoriteStore&)> run;
    };
    // The operations take the store as an argument and name the groups made by Seed, so each run
    // needs that state set up afresh.
    const Op ops[] = {
        {"rename", [](TZQFavoriteStore& s) { s.RenameFavGroup("라", "가", 1); }},
        {"delete", [](TZQFavoriteStore& s) { s.DeleteFavGroup("나", 1); }},
        {"append to a new group", [](TZQFavoriteStore& s) { TZQFavData d = Item(11000040, "x"); s.AppendFav("마", &d, 1); }},
        {"rewrite items", [](TZQFavoriteStore& s) {
             TZQFavoriteNode n;
             n.AddNode()->Value = 11000050;
             s.SetFavNode(&n, "다", 1);
         }},
        {"rewrite groups", [](TZQFavoriteStore& s) {
             TZQFavoriteNode n;
             s.GetFavGroupNode(&n, 1, false);
             n.MoveItem(0, 2);
             s.SetFavGroupNode(&n, 1);
         }},
        {"move item", [](TZQFavoriteStore& s) { s.MoveFav("다", 0, 1, 1); }},
    };
    for (const Op& op : ops) {
        // The views before and after, and the writes the operation makes.
        fs::remove_all(SetPath());
        fs::create_directories(SetPath());
        Seed();
        TView before = View();
        int writes = 0;
        // A copy of the store's own writer. The wrappers call this copy, as calling
        // Store.WriteFile from inside them would come back to the wrapper.
        auto real = Store.WriteFile;
        Store.WriteFile = [&](const std::string& f, const std::string& b) { ++writes; real(f, b); };
        Calls.clear();
        op.run(Store);
        std::size_t fullCalls = Calls.size();
        TView after = View();
        Store.WriteFile = real;
        // Without a counted write the loop below would not run, and the operation would pass
        // untested.
        ASSERT_GT(writes, 0) << op.name;

        for (int k = 1; k <= writes; ++k) {
            fs::remove_all(SetPath());
            fs::create_directories(SetPath());
            Seed();
            int n = 0;
            Store.WriteFile = [&](const std::string& f, const std::string& b) {
                // Fails before anything of the k-th file is written. Later writes would go
                // through, so an operation that carried on after the error would show up in the
                // view.
                if (++n == k)
                    throw EFCreateError("Cannot create file \"" + f + "\". No space left on device");
                real(f, b);
            };
            Calls.clear();
            EXPECT_THROW(op.run(Store), EFCreateError) << op.name << " write " << k;
            // The wrapper refers to n, which ends with this round, so the real writer goes back
            // before anything else uses the store.
            Store.WriteFile = real;
            TView now = View();
            // Every group either view has is there with the items of one of them (or,
            // made but not yet filled, none); nothing else appears.
            for (const auto& [g, codes] : before)
                if (after.count(g)) {
                    ASSERT_TRUE(now.count(g)) << op.name << " write " << k << " lost " << g;
                    EXPECT_TRUE(now.at(g) == codes || now.at(g) == after.at(g)) << op.name << " write " << k << " " << g;
                }
            for (const auto& [g, codes] : now) {
                // The last case is an append to a new group whose second write fails: 마 is then in
                // the list but has no items yet, and was not there before.
                bool known = (before.count(g) && before.at(g) == codes) || (after.count(g) && after.at(g) == codes) ||
                             (!before.count(g) && codes.empty());
                EXPECT_TRUE(known) << op.name << " write " << k << " " << g;
            }
            // Deleting goes from three groups to two, so two are enough there. The other
            // operations must still show at least three.
            EXPECT_GE(now.size(), std::min(before.size(), after.size())) << op.name << " write " << k;
            // The change that failed is not announced.
            EXPECT_LT(Calls.size(), fullCalls) << op.name << " write " << k;
        }
    }
}

// A child process that runs `body` and exits with its result; -1 when it died.
int InChild(const std::function<int()>& body)
{
    // The child ends with _exit, which skips the exit handlers and buffered output it copied from
    // the parent, so the test program does not finish twice.
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FavoritesCrashTest, AFullDiskLeavesTheOldFilesWhole)
{
    Seed();
    auto before = Snapshot(Root);
    // Each line has at least 8 bytes of code and 19 of text, so 400 lines come to more than 10,000
    // bytes, well over the limit set below.
    TZQFavoriteNode big;
    for (int i = 0; i < 400; ++i) {
        TZQFavoriteNode* c = big.AddNode();
        c->Value = 11000010;
        c->SetCall("큰 그룹의 종목 이름");
    }
    TZQFavoriteNode manyGroups;
    for (int i = 0; i < 400; ++i)
        manyGroups.AddNode()->SetCall("그룹 " + std::to_string(i));
    // No file may grow past 4 KiB: the new files cannot be written whole.
    int rc = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error where it would
        // otherwise end the process. The limit is set in the child, so the parent can still write
        // files of any size.
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // One bit for each rewrite, 1 for the items and 2 for the groups. The expected 3 says that
        // both were refused with EFCreateError.
        int failed = 0;
        try { Store.SetFavNode(&big, "가", 1); } catch (const EFCreateError&) { failed |= 1; }
        try { Store.SetFavGroupNode(&manyGroups, 1); } catch (const EFCreateError&) { failed |= 2; }
        return failed;
    });
    EXPECT_EQ(rc, 3);
    // The old files stand as they were, no temporary file is left; only the backups of
    // the old files (which fit) are new.
    auto after = Snapshot(Root);
    // A file that has disappeared is read as empty by the subscript, and so fails the comparison
    // with its old bytes.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after[name], bytes) << name;
    for (const auto& [name, bytes] : after) {
        if (!before.count(name)) {
            EXPECT_NE(name.find("과거자료보관"), std::string::npos) << name;
        }
    }
}

TEST_F(FavoritesCrashTest, AKilledWriterLeavesTheOldFileOrTheNew)
{
    Seed();
    // The small first version. It stays valid for backups, since the first rewrite sets it aside.
    const std::string seeded = ReadBytes(ItemPath("가"));
    std::string versions[2];
    // Writes both versions once without disturbance to learn their exact bytes. The codes and
    // texts differ, so a mixture would match neither of them.
    for (int v = 0; v < 2; ++v) {
        TZQFavoriteNode n;
        for (int i = 0; i < 3000; ++i) {
            TZQFavoriteNode* c = n.AddNode();
            c->Value = 11000010 + v;
            c->SetCall(v ? "둘째 판" : "첫째 판");
        }
        Store.SetFavNode(&n, "가", 1);
        versions[v] = ReadBytes(ItemPath("가"));
    }
    // Moving a group only reorders lines, so the list must keep this length through every round.
    const std::string list = ReadBytes(ListPath());
    // A fixed seed gives the same delays on each run, from 2 to about 32 milliseconds, so the kill
    // falls at different points of the child's work.
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        pid_t pid = ::fork();
        // The child does not leave this block: its second loop has no end and runs until the
        // parent kills it, so it does not reach the checks below.
        if (pid == 0) {
            TZQFavoriteNode n[2];
            for (int v = 0; v < 2; ++v)
                for (int i = 0; i < 3000; ++i) {
                    TZQFavoriteNode* c = n[v].AddNode();
                    c->Value = 11000010 + v;
                    c->SetCall(v ? "둘째 판" : "첫째 판");
                }
            for (int i = 0;; ++i) {
                // Switches between the two versions, so each rewrite changes the whole file and
                // also sets the previous version aside.
                Store.SetFavNode(&n[i % 2], "가", 1);
                // Rewrites the list file as well, with targets 0, 1 and 2 in turn, the three
                // places that exist.
                Store.MoveFavGroup("가", i % 3, 1);
            }
        }
        ::usleep(2000 + rng() % 30000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::string items = ReadBytes(ItemPath("가"));
        EXPECT_TRUE(items == versions[0] || items == versions[1]) << "round " << round << ": " << items.size();
        // The backups must be whole too. The prefix test picks the plain copy of this group's file
        // along with its numbered ones.
        for (auto& e : fs::directory_iterator(SetPath() / "과거자료보관")) {
            if (e.path().filename().string().rfind("가.dat", 0) != 0)
                continue;
            std::string b = ReadBytes(e.path());
            EXPECT_TRUE(b == versions[0] || b == versions[1] || b == seeded) << e.path();
        }
        // The list holds the same three groups in some order.
        std::string now = ReadBytes(ListPath());
        // The kill may fall between two moves, so the order is open. The unchanged length and the
        // sorted names together show that no line was lost, doubled or cut.
        EXPECT_EQ(now.size(), list.size()) << "round " << round;
        auto names = Groups();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"가", "나", "다"}));
    }
}

} // namespace
