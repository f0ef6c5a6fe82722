// The runtime's favourites: its operations reach the files of its user folder with the
// login record's trade date, and every change reaches the main manager and then every
// open scene's manager once.
#include "core/Zqglobal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <stdlib.h>

#include "core/testing/RuntimeFixtures.h"
#include "core/tests/RuntimeKit.h"
#include "platform/Endian.h"
#include "platform/Registry.h"

using runtimekit::TTestScreen;

namespace {

// Change is compared as a pointer, so two entries are equal only if both managers were handed the
// very same change record, not merely an equal one.
struct TGot {
    std::string Who, Group;
    ZQCommon::_FAV_CHANGE* Change;
    int Kind, Set;
    bool operator==(const TGot&) const = default;
};

struct FavoritesRuntime : ::testing::Test {
    std::filesystem::path Dir = [] {
        char p[] = "/tmp/favrt-XXXXXX";
        return std::filesystem::path(::mkdtemp(p));
    }();
    TZQGlobal G;
    TForm Frame{nullptr};
    std::vector<TGot> Got;

    void SetUp() override
    {
        // The registry is pointed at a file in the temporary folder before the runtime opens
        // anything, so settings made here stay inside that folder.
        SetRegistryFile((Dir / "registry.reg").string());
        std::filesystem::create_directories(Dir / "Root/Bin");
        G.Folders.SetDefault((Dir / "Root/Bin").string(), "0001김철수");
        // The trade date goes straight into the bytes of the login record, as a little-endian
        // integer. The test expects the same 20240105 back as Data3 of a stored item.
        LE::PutI32(&G.ClientInfo.Bytes[ZQCommon::CLIENT_INFO_CLIENT::TradeDateAt], 20240105);
        G.LastCode.SetCode(1, 10000001); // screens opened without a code take it
        // Items count only for codes the runtime's masters know.
        std::filesystem::create_directories(Dir / "Root/Data/Master");
        std::ofstream(Dir / "Root/Data/Master/s.mst", std::ios::binary)
            << RuntimeFixtures::File({RuntimeFixtures::Stock(11000010, "000010", "한빛"),
                                      RuntimeFixtures::Stock(11000020, "000020", "두리")});
        EXPECT_EQ(G.MasterList->SetupStockMaster((Dir / "Root/Bin").string(), "s.mst"), 2);
        auto* main = new TZQManager(&Frame);
        G.SetMainManager(main);
        Listen(main, "main");
    }
    void TearDown() override
    {
        SetRegistryFile("");
        std::filesystem::remove_all(Dir);
    }

    // A null group is recorded as "-" to keep it apart from an empty name. The handler keeps the
    // pointer who, not a copy, so pass text that outlives the manager, such as a literal.
    void Listen(TZQManager* m, const char* who)
    {
        m->OnFavoriteChange = [this, who](TObject*, const char* g, ZQCommon::TZQFavChange c, int kind, int set) {
            Got.push_back({who, g ? g : "-", c, kind, set});
        };
    }
    // The screen stays with the test, which deletes it itself to close the scene.
    TTestScreen* Open(int command)
    {
        TScenePack* d = G.ScenePackList->AddScenePack();
        d->Command = command;
        auto* s = new TTestScreen(nullptr);
        EXPECT_NE(G.OpenFormScene(d, s), nullptr);
        return s;
    }
    // The managers that heard each broadcast since the last call, in order.
    void ExpectEveryoneOnce(int broadcasts)
    {
        // Three managers listen, so each broadcast adds three entries in a row. With two
        // broadcasts, entry 4 is the second broadcast (b = 1) arriving at "one" (i = 1).
        ASSERT_EQ(Got.size(), std::size_t(3 * broadcasts));
        for (int b = 0; b < broadcasts; ++b) {
            const char* order[] = {"main", "one", "two"};
            for (int i = 0; i < 3; ++i) {
                TGot g = Got[std::size_t(3 * b + i)];
                EXPECT_EQ(g.Who, order[i]);
                // The listener's name is the one part that must differ, so it is evened out before
                // the whole entries are compared.
                g.Who = Got[std::size_t(3 * b)].Who;
                EXPECT_EQ(g, Got[std::size_t(3 * b)]) << "broadcast " << b << " to " << order[i];
            }
        }
        Got.clear();
    }
};

TEST_F(FavoritesRuntime, EveryChangeReachesEveryOpenScenesManagerOnce)
{
    TTestScreen* one = Open(200100);
    TTestScreen* two = Open(200200);
    Listen(one->Manager, "one");
    Listen(two->Manager, "two");

    TZQFavoriteNode node;
    EXPECT_EQ(G.SetFavGroupNode(&node, 1), 0); // makes the set folder
    ExpectEveryoneOnce(1);
    ZQCommon::TZQFavData item{};
    item.Code = 11000010;
    WriteCp949Field(item.Text, sizeof item.Text, "삼성전자");
    // Entries 0 to 2 announce the new group and 3 to 5 the item, which is why entry 3 is the one
    // examined below.
    EXPECT_EQ(G.AppendFav("관심/A", &item, 1), 0); // the group, then the item
    ASSERT_EQ(Got.size(), 6u);
    EXPECT_EQ(Got[3].Change, &item);
    EXPECT_EQ(Got[3].Group, "관심／A");
    ExpectEveryoneOnce(2);

    // The runtime's folder and trade date are the store's.
    std::string dat = std::string(G.UserPath()) + "/관심/관심종목/관심／A.dat";
    ASSERT_TRUE(std::filesystem::exists(dat));
    EXPECT_EQ(G.GetFavNode(&node, "관심/A", 1, false), 1);
    ASSERT_EQ(node.GetCount(), 1);
    EXPECT_EQ(node.GetNodes(0)->Data3, 20240105);

    struct Step {
        const char* name;
        std::function<int()> run;
        int kind;
    };
    // A copy with the other code known to the masters, so that it is neither a duplicate nor an
    // unknown item.
    ZQCommon::TZQFavData second = item;
    second.Code = 11000020;
    // The steps build on each other, so their order matters. The items go from 10 to 20,10 by the
    // insert, to 10,20 by the move, and back to 10 by the delete (last two digits of the codes).
    // The group inserted as 둘 is renamed to 셋 before it is moved and deleted under that name.
    const Step steps[] = {
        {"insert item", [&] { return G.InsertFav("관심/A", &second, 1, 0); }, 1},
        {"modify item", [&] { return G.ModifyFav("관심/A", &second, 1); }, 2},
        {"move item", [&] { return G.MoveFav("관심/A", 0, 1, 1); }, 4},
        {"delete item", [&] { return G.DeleteFav("관심/A", &second, 1); }, 3},
        {"insert group", [&] { return G.InsertFavGroup("둘", 1, 0); }, 1},
        {"modify group", [&] { return G.ModifyFavGroup("둘", 1, 2, 1); }, 2},
        {"rename group", [&] { return G.RenameFavGroup("셋", "둘", 1); }, 2},
        {"move group", [&] { return G.MoveFavGroup("셋", 1, 1); }, 4},
        {"sort groups", [&] { G.SortFavGroup(0, 1, true); return 0; }, 5},
        {"rewrite items", [&] { return G.SetFavNode(&node, "관심/A", 1); }, 5},
        {"delete group", [&] { return G.DeleteFavGroup("셋", 1); }, 3},
        {"reload", [&] { G.Reload(0); return 0; }, 6},
    };
    for (const Step& s : steps) {
        EXPECT_GE(s.run(), 0) << s.name;
        // Stops here when nothing was heard, since the next line reads the first entry.
        ASSERT_FALSE(Got.empty()) << s.name;
        EXPECT_EQ(Got[0].Kind, s.kind) << s.name;
        ExpectEveryoneOnce(1);
    }
    // Refused changes say nothing.
    EXPECT_EQ(G.AppendFav("관심/A", &item, 1), -4);
    // The rewrite step put item 11000010 back as the only one, so adding it was refused with -4.
    // With the check off it is added at position 1.
    G.FavDuplicateCheck = false;
    EXPECT_EQ(G.AppendFav("관심/A", &item, 1), 1);
    ExpectEveryoneOnce(1);
    EXPECT_EQ(G.DeleteFav("관심/A", 7, 1), -1);
    EXPECT_TRUE(Got.empty());

    // A closed scene hears no more.
    delete two;
    // Two entries are left, main and one. ExpectEveryoneOnce cannot be used here because it counts
    // on three listeners.
    G.Reload(1);
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_EQ(Got[1].Who, "one");
    delete one;
}

} // namespace
