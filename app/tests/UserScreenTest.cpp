// Saved user screens: a set of screens saved, freed and restored with positions, states
// and settings; which screens a set holds; bad set files and bad names.
#include "ScreenKit.h"

#include "platform/FileOps.h"
#include "platform/Menus.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace screenkit;
using namespace UserScreen;

namespace {

// Each test gets its own bench. The helpers handle set files as raw bytes, so the disk format is
// checked independently of the save and load functions.
struct UserScreens : ::testing::Test {
    TScreenBench B;

    // Gives "" for a missing file as well as for an empty one, so a test that must tell them apart
    // needs a second check, such as the list of set names.
    std::string FileBytes(const std::string& name) const
    {
        std::ifstream in(UserScreenFile(B.G, name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Builds the path itself and so skips the name check of UserScreenFile. The folder is created
    // first because a stream does not create one, and the temporary stream closes the file at the
    // end of the statement.
    void WriteSet(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories(B.Folder());
        std::ofstream(B.Folder() + name + ".dat", std::ios::binary) << bytes;
    }
    // Matches part of any line logged so far. Lines pile up during a test, so B.Log has to be
    // cleared where an older line could satisfy the check.
    bool Logged(const std::string& part) const
    {
        for (const std::string& l : B.Log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(UserScreens, ASetOfThreeScreensIsSavedFreedAndRestoredWithPositionsStatesAndSettings)
{
    TScene* big = B.Open(ChartCommand, 10000002);
    TScene* small = B.Open(ChartCommand, 10000003);
    TScene* other = B.Open(900001, 10000004);
    B.Screen(big)->SetBounds(40, 50, 500, 400);
    // Maximised after its bounds are set, so the record has to hold the normal 40, 50, 500, 400
    // and not the enlarged size.
    B.Screen(big)->SetWindowState(wsMaximized);
    B.Screen(big)->Setting = "큰 차트";
    B.Screen(small)->SetBounds(60, 70, 350, 260);
    B.Screen(small)->Setting = "작은 차트";
    B.Screen(other)->SetBounds(600, 80, 310, 220);
    B.Screen(other)->SetTag(77);
    B.Screen(other)->Setting = "현재가";

    TUserScreenResult saved = SaveUserScreen(B.Host, "세트A");
    ASSERT_TRUE(saved.Done);
    EXPECT_EQ(saved.Records, 3);
    const std::string bytes = FileBytes("세트A");
    // A set file is nothing but fixed-size records, without header or trailer, so the size alone
    // gives the number of screens.
    ASSERT_EQ(bytes.size(), 3 * BREVAN_CONFIG_VER0::Size);
    // The maximised chart is saved with its state and its normal bounds, and stays normal.
    BREVAN_CONFIG_VER0 first;
    std::memcpy(first.Bytes, bytes.data(), BREVAN_CONFIG_VER0::Size);
    // The state is stored as its ordinal: wsNormal 0, wsMinimized 1, wsMaximized 2.
    EXPECT_EQ(first.Int(BREVAN_CONFIG_VER0::WindowStateAt), 2);
    EXPECT_EQ(first.Int(BREVAN_CONFIG_VER0::LeftAt), 40);
    EXPECT_EQ(first.Int(BREVAN_CONFIG_VER0::WidthAt), 500);
    EXPECT_EQ(B.Screen(big)->WindowState(), wsNormal);
    // Each chart names its own chart file after the set and its position; the third
    // screen is no chart and names none.
    EXPECT_EQ(B.Screen(big)->ChartFile, B.Folder() + "세트A00.chart");
    EXPECT_EQ(B.Screen(small)->ChartFile, B.Folder() + "세트A01.chart");
    EXPECT_EQ(B.Screen(other)->ChartFile, "");
    // The whole record was zeroed before it was filled.
    EXPECT_TRUE(std::all_of(bytes.begin() + 2 * 396 + 393, bytes.end(), [](char c) { return c == 0; }));

    // Saving put the chart back to normal, so it is maximised once more before closing. After the
    // load its state can come only from the file.
    B.Screen(big)->SetWindowState(wsMaximized);
    B.CloseAll();
    ASSERT_EQ(B.Count(), 0);

    TUserScreenResult loaded = LoadUserScreen(B.Host, "세트A");
    EXPECT_TRUE(loaded.Done);
    EXPECT_EQ(loaded.Records, 3);
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element, so front() is valid.
    EXPECT_TRUE(loaded.Messages.empty()) << loaded.Messages.front();
    ASSERT_EQ(B.Count(), 3);
    TTestScreen* a = B.Screen(B.Scene(0));
    TTestScreen* b = B.Screen(B.Scene(1));
    TTestScreen* c = B.Screen(B.Scene(2));
    EXPECT_EQ(B.Scene(0)->Command, ChartCommand);
    EXPECT_EQ(a->WindowState(), wsMaximized);
    EXPECT_EQ(a->Code, 10000002);
    EXPECT_EQ(a->Setting, "큰 차트");
    EXPECT_EQ(b->WindowState(), wsNormal);
    // The record keeps width and height while TRect takes right and bottom: 60 + 350 = 410 and 70
    // + 260 = 330.
    EXPECT_EQ(b->BoundsRect(), (TRect{60, 70, 60 + 350, 70 + 260}));
    EXPECT_EQ(b->Setting, "작은 차트");
    EXPECT_EQ(b->ChartFile, B.Folder() + "세트A01.chart");
    EXPECT_EQ(B.Scene(2)->Command, 900001);
    EXPECT_EQ(c->BoundsRect(), (TRect{600, 80, 600 + 310, 80 + 220}));
    EXPECT_EQ(c->Tag(), 77);
    EXPECT_EQ(c->Setting, "현재가");
    // The charts are the frame's chart windows again.
    EXPECT_EQ(B.Frame->MDIChildCount(), 2);
}

// Opens charts at 0 to 11, the excluded screen at 12, the docked one at 13 and 900001 at 14. With
// a limit of 9 the set holds nine charts and 900001, ten records in all.
TEST_F(UserScreens, ASetHoldsOnlyStandAloneModuleScreensAndNoMoreChartsThanTheLimit)
{
    B.G->MaxChartCount = 9;
    for (int i = 0; i < 12; ++i)
        B.Open(ChartCommand);
    B.Open(999999); // never part of a set
    TScene* docked = B.Open(900011);
    B.Screen(docked)->SetParent(B.Frame);
    B.Open(900001);
    EXPECT_FALSE(IsSavableScene(B.G, docked));

    TUserScreenResult r = SaveUserScreen(B.Host, "많은차트");
    EXPECT_EQ(r.Records, 10);
    const std::string bytes = FileBytes("많은차트");
    ASSERT_EQ(bytes.size(), 10 * BREVAN_CONFIG_VER0::Size);
    // The command lies 4 bytes into a record of 396, so the tenth is read at 9 * 396 + 4 = 3568.
    // Finding 900001 there shows that the surplus charts were skipped without ending the save.
    EXPECT_EQ(LE::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()) + 9 * 396 + 4), 900001);

    // A given list keeps its order and its positions name the chart files.
    std::vector<TScene*> three = {B.Scene(14), B.Scene(0), B.Scene(1)};
    // Scene 14 is no chart but still takes position 0. The charts follow at 1 and 2, which is why
    // scene 1 gets "A02.chart".
    SaveUserScreen(B.Host, "A", &three);
    EXPECT_EQ(B.Screen(B.Scene(1))->ChartFile, B.Folder() + "A02.chart");
    EXPECT_EQ(FileBytes("A").size(), 3 * BREVAN_CONFIG_VER0::Size);

    // Loading stops opening charts at the limit of chart windows.
    B.CloseAll();
    TUserScreenResult l = LoadUserScreen(B.Host, "많은차트");
    EXPECT_EQ(B.Frame->MDIChildCount(), 9);
    EXPECT_EQ(l.Records, 10);
    // The limit is applied again on loading: of the ten saved records eight charts and 900001
    // open, giving nine. The surplus chart is skipped and the record after it still restored.
    B.G->MaxChartCount = 8;
    B.CloseAll();
    l = LoadUserScreen(B.Host, "많은차트");
    EXPECT_EQ(l.Records, 9);
    EXPECT_TRUE(Logged("차트 창 수 제한"));
}

TEST_F(UserScreens, WhileARestartIsPendingSavingLeavesTheSetsOnDiskAlone)
{
    B.Open(900001);
    // A known record stands in the file beforehand, so a save that wrote anything else despite the
    // pending restart would show up in the bytes.
    WriteSet("LastScene", Record(900001, 10000001));
    B.Restart = true;
    TUserScreenResult r = SaveUserScreen(B.Host, LastSceneName);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(FileBytes("LastScene"), Record(900001, 10000001));
    // The same call now succeeds, which ties the refusal above to the restart flag alone.
    B.Restart = false;
    EXPECT_TRUE(SaveUserScreen(B.Host, LastSceneName).Done);
}

TEST_F(UserScreens, ASaveReplacesTheWholeFileAndLeavesNothingBesideIt)
{
    // Three records are replaced by one. A save that wrote over the start of the old file without
    // shortening it would leave 3 * 396 bytes instead of 396.
    WriteSet("세트", Record(900001, 10000001) + Record(900001, 10000002) + Record(900001, 10000003));
    B.Open(900001);
    ASSERT_TRUE(SaveUserScreen(B.Host, "세트").Done);
    EXPECT_EQ(FileBytes("세트").size(), BREVAN_CONFIG_VER0::Size);
    int files = 0;
    // Counting every regular file also catches a temporary file left behind by the save.
    for (auto& e : fs::directory_iterator(B.Folder()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // An empty set is an empty file, listed like any other.
    B.CloseAll();
    ASSERT_TRUE(SaveUserScreen(B.Host, "빈세트").Done);
    EXPECT_EQ(FileBytes("빈세트"), "");
    // Expected in name order, although the second one was saved first. The listing also proves
    // that the empty file exists, which FileBytes cannot.
    EXPECT_EQ(UserScreenNames(B.G), (std::vector<std::string>{"빈세트", "세트"}));
    // A folder where the file should be: the save fails and says so.
    fs::create_directories(B.Folder() + "막힘.dat");
    B.Open(900001);
    TUserScreenResult r = SaveUserScreen(B.Host, "막힘");
    EXPECT_FALSE(r.Done);
    EXPECT_TRUE(Logged("사용자화면 파일을 쓸 수 없습니다"));
}

// Each case gives the file's bytes, the number of screens that must still open and a part of the
// expected log line. A wrong state, size or chart name costs only that value, while an unusable
// command or a missing definition costs the whole record.
TEST_F(UserScreens, BadSetFilesRestoreWhatIsSoundAndSaySkippedTheRest)
{
    struct Case {
        const char* what;
        std::string bytes;
        int restored;
        const char* message; // a part of the message, or null for none
    };
    std::string noTerminator = Record(ChartCommand, 10000001);
    // Fills the whole name field and leaves no zero byte in it, so the loader has to stop at the
    // field's size and not at a terminator.
    std::memset(&noTerminator[BREVAN_CONFIG_VER0::ChartFileAt], 'x', BREVAN_CONFIG_VER0::ChartFileSize);
    // 100 bytes are less than one record of 396, so nothing opens; 400 bytes are one record and 4
    // left over. In the longer Record calls the last values are width, height, window state and
    // chart name.
    const Case cases[] = {
        {"short file", std::string(100, '\1'), 0, "온전한 기록이 아니어서"},
        {"400 bytes", Record(900001, 10000001) + "abcd", 1, "끝의 4 바이트"},
        {"never-saved command", Record(999999, 10000001) + Record(900001, 10000002), 1, "저장할 수 없는 화면"},
        {"no definition", Record(777777, 10000001) + Record(900001, 10000002), 1, "화면을 열 수 없습니다"},
        {"delisted stock", Record(900001, 10009999) + Record(900001, 10000002), 1, "없는 종목 10009999"},
        {"lying window state", Record(900001, 10000001, 1, 2, 300, 200, 7), 1, "창 상태 7"},
        {"lying size", Record(900001, 10000001, 1, 2, -5, 1 << 30), 1, "크기 -5 x"},
        {"chart name without end", noTerminator, 1, "차트 파일 이름이 잘못되어"},
        {"chart name outside", Record(ChartCommand, 10000001, 1, 2, 300, 200, 0, "/etc/../../x/evil.chart"), 1,
         "폴더 안으로 옮깁니다"},
        {"empty file", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one bench, so the log is cleared here and the screens are closed at the
        // end of each pass; otherwise an earlier case would disturb the counts and messages.
        B.Log.clear();
        WriteSet("나쁜", c.bytes);
        TUserScreenResult r = LoadUserScreen(B.Host, "나쁜");
        // Done says that the file was read, not that something opened: it holds even for the empty
        // file, where Records is 0.
        EXPECT_TRUE(r.Done);
        EXPECT_EQ(r.Records, c.restored);
        EXPECT_EQ(B.Count(), c.restored);
        if (c.message)
            EXPECT_TRUE(Logged(c.message)) << (B.Log.empty() ? "" : B.Log.front());
        else
            EXPECT_TRUE(B.Log.empty());
        for (int i = 0; i < B.Count(); ++i) {
            const std::string chart = B.Screen(B.Scene(i))->ChartFile;
            EXPECT_TRUE(chart.empty() || chart.rfind(B.Folder(), 0) == 0) << chart;
        }
        B.CloseAll();
    }
    // The outside chart name is kept as its last part inside the folder.
    WriteSet("나쁜", Record(ChartCommand, 10000001, 1, 2, 300, 200, 0, "C:\\old\\User\\x\\화면설정\\나쁜00.chart"));
    // The stored path uses backslashes, so they must count as separators here too. Otherwise the
    // whole old path would be taken for the file name.
    LoadUserScreen(B.Host, "나쁜");
    EXPECT_EQ(B.Screen(B.Scene(0))->ChartFile, B.Folder() + "나쁜00.chart");
    // A missing set restores nothing, quietly.
    B.Log.clear();
    // Unlike an empty set file, a missing one gives Done as false, and the log stays empty.
    EXPECT_FALSE(LoadUserScreen(B.Host, "없는세트").Done);
    EXPECT_TRUE(B.Log.empty());
}

TEST_F(UserScreens, AFailingScreenIsReportedAndTheOthersStillOpen)
{
    WriteSet("세트", Record(900001, 10000001) + Record(900011, 10000002));
    // Replaces the way the loader creates screens, so that the first record fails with an
    // exception while the second opens normally. Calls to B.Open made directly by the test do not
    // pass through it.
    B.Host.CreateScene = [this](int command) -> TScene* {
        if (command == 900001)
            throw Exception("모듈 오류");
        return B.Open(command);
    };
    TUserScreenResult r = LoadUserScreen(B.Host, "세트");
    EXPECT_EQ(r.Records, 1);
    ASSERT_EQ(B.Reports.size(), 1u);
    EXPECT_EQ(B.Reports[0], "exception: 모듈 오류");

    // Saving: the screen whose settings fail is left out and logged, the others saved.
    TScene* bad = B.Open(900001);
    // The load left one 900011 open, so three screens are now offered for saving. Without the
    // failing one, two records remain.
    B.Open(900011);
    B.Screen(bad)->Manager->OnGetConfig = [](TObject*, BREVAN_CONFIG) { throw Exception("설정 읽기 실패"); };
    TUserScreenResult s = SaveUserScreen(B.Host, "세트");
    EXPECT_TRUE(s.Done);
    EXPECT_EQ(s.Records, 2);
    EXPECT_TRUE(Logged("화면저장예외: 설정 읽기 실패"));
}

TEST_F(UserScreens, SetNamesAreOneFileNameOfTheUserFolder)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // Path separators, a colon, wildcards, angle brackets, the bar, dots alone and the empty name
    // are refused, while blanks and double quotes pass. "LastScene" has to be valid because the
    // program's own set is saved under it.
    const Case cases[] = {{"세트 \"1\"", true}, {"a|b", false}, {"../x", false}, {"x/y", false}, {"a\\b", false},
                          {"..", false}, {".", false}, {"", false}, {"c:x", false}, {"LastScene", true},
                          {"a*b", false}, {"a?b", false}, {"<a>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidSetName(c.name), c.valid);
        // UserScreenFile answers an invalid name with an empty path, so callers can test the path
        // without calling IsValidSetName first.
        EXPECT_EQ(UserScreenFile(B.G, c.name).empty(), !c.valid);
    }
    B.Open(900001);
    TUserScreenResult r = SaveUserScreen(B.Host, "../../바깥");
    EXPECT_FALSE(r.Done);
    EXPECT_FALSE(fs::exists(B.Inst.Root / "바깥.dat"));
    EXPECT_FALSE(fs::exists(fs::path(B.G->UserPath()) / "바깥.dat"));
    EXPECT_FALSE(LoadUserScreen(B.Host, "../x").Done);
    // A set name whose chart files could not be named in full is refused.
    const std::string longName(250, 'n');
    r = SaveUserScreen(B.Host, longName);
    EXPECT_FALSE(r.Done);
    EXPECT_TRUE(Logged("이름이 너무 깁니다"));
    // Deleting takes the ".dat" file only, and nothing outside the folder.
    B.Open(ChartCommand);
    ASSERT_TRUE(SaveUserScreen(B.Host, "지울세트").Done);
    // Placed by hand so that there is a chart file beside the set, which has to survive the
    // deletion.
    std::ofstream(B.Folder() + "지울세트01.chart") << "chart";
    std::ofstream(B.Inst.Root / "User" / "x.dat") << "x";
    EXPECT_FALSE(DeleteUserScreen(B.G, "../x"));
    EXPECT_TRUE(DeleteUserScreen(B.G, "지울세트"));
    // The file is already gone, so a second deletion reports false.
    EXPECT_FALSE(DeleteUserScreen(B.G, "지울세트"));
    EXPECT_TRUE(fs::exists(B.Folder() + "지울세트01.chart"));
}

TEST(UserScreenRestart, TheScreensOfAClosedProgramComeBackAtTheNextStart)
{
    // Lives outside the inner block because both benches work on the same installation; the saved
    // file is all that carries over from the first to the second.
    RuntimeFixtures::TInstall inst;
    {
        TScreenBench first(&inst);
        TScene* chart = first.Open(ChartCommand, 10000003);
        first.Screen(chart)->SetBounds(15, 25, 410, 330);
        first.Screen(chart)->Setting = "일봉 20";
        TScene* other = first.Open(900011, 10000002);
        first.Screen(other)->SetWindowState(wsMinimized);
        first.Open(900001);
        ASSERT_TRUE(SaveUserScreen(first.Host, LastSceneName).Done);
    } // the frame, its runtime and every screen are gone
    TScreenBench second(&inst);
    TUserScreenResult r = LoadUserScreen(second.Host, LastSceneName);
    ASSERT_EQ(r.Records, 3);
    // Saved as 410 by 330 at 15, 25, which gives 15 + 410 = 425 and 25 + 330 = 355.
    EXPECT_EQ(second.Screen(second.Scene(0))->BoundsRect(), (TRect{15, 25, 425, 355}));
    EXPECT_EQ(second.Screen(second.Scene(0))->Setting, "일봉 20");
    EXPECT_EQ(second.Screen(second.Scene(0))->Code, 10000003);
    EXPECT_EQ(second.Screen(second.Scene(1))->WindowState(), wsMinimized);
    EXPECT_EQ(second.Scene(2)->Command, 900001);
    // "LastScene" is not offered as a set of the user's.
    EXPECT_TRUE(UserScreenNames(second.G).empty());
}

TEST_F(UserScreens, TheLoadMenuListsTheSetsAndAPickReplacesTheOpenScreens)
{
    // The menu builder gets only the manager, not the host. This handler passes the manager's
    // requests on to UserScreenInterData, which answers them for the bench's host.
    B.MainManager->OnInterData = [this](TObject*, int c, int, int, void* p, void* q) {
        UserScreenInterData(B.Host, c, p, q);
    };
    TMenuItem menu(nullptr);
    // The result counts sets, not menu items: it is 0 although the menu holds one disabled
    // placeholder.
    EXPECT_EQ(BuildUserScreenMenu(&menu, B.MainManager, nullptr), 0);
    ASSERT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.Items(0)->Caption(), "(비어 있음)");
    EXPECT_FALSE(menu.Items(0)->Enabled());

    WriteSet("둘", Record(900001, 10000001) + Record(ChartCommand, 10000002));
    WriteSet("LastScene", Record(900001, 10000001));
    std::vector<std::string> picked;
    // Builds into the same menu again, so the placeholder must go first. "LastScene" is on disk
    // too but is neither counted nor shown, which leaves one item.
    EXPECT_EQ(BuildUserScreenMenu(&menu, B.MainManager, [&](const std::string& n) {
                  picked.push_back(n);
                  UserSceneClick(B.Host, n);
              }),
              1);
    ASSERT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.Items(0)->Caption(), "둘");
    B.Open(900011);
    B.Open(999999); // not a set's screen: stays open
    // The pick closes 900011, which could belong to a set, and keeps 999999, which therefore moves
    // to index 0. The two screens of the set follow in file order.
    menu.Items(0)->Click();
    EXPECT_EQ(picked, std::vector<std::string>{"둘"});
    ASSERT_EQ(B.Count(), 3);
    EXPECT_EQ(B.Scene(0)->Command, 999999);
    EXPECT_EQ(B.Scene(1)->Command, 900001);
    EXPECT_EQ(B.Scene(2)->Command, ChartCommand);
}

} // namespace
