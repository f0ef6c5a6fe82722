// The frame's command dispatcher against the stand-ins: web pages through the browser
// hook, control codes to the charts, screens by command number.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

#include "platform/Menus.h"
#include "platform/ToolPack.h"

namespace {

using namespace mainframetest;

TEST(MenuDispatch, WebPagesScreensAndControlCodes)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    std::vector<std::string> opened;
    f.OpenAddress = [&](const std::string& url) { opened.push_back(url); return true; };

    // Web entries: a menu item's Tag is the command; only the pages of 501-508 exist.
    TMenuItem item(nullptr);
    item.SetCaption("이용안내");
    item.SetTag(501);
    f.DoMenuClick(&item);
    f.DispatchCommand(508);
    f.DispatchCommand(509);
    f.DispatchCommand(304);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.dovantrix.co.kr/guide", "https://www.dovantrix.co.kr/notice"}));

    // A chart command with no chart open tells the user.
    TDialogService::ClearRequests();
    f.DispatchCommand(10002);
    EXPECT_EQ(run.dialogs.Texts(), (std::vector<std::string>{"열린 차트가 없습니다."}));
    // Commands without a handler of their own do nothing and tell nothing.
    TDialogService::ClearRequests();
    for (int c : {0, -5, 100000, 12105, 13012})
        f.DispatchCommand(c);
    EXPECT_TRUE(run.dialogs.Texts().empty());

    // A screen by its command number; an unknown one opens nothing.
    TSceneList* scenes = f.Global->SceneList.get();
    f.DispatchCommand(900001);
    TScene* scene = scenes->SceneOfCommand(900001);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->ParentForm(), nullptr);
    EXPECT_EQ(f.OpenScreen(999999), nullptr);
    // A module path leaving the installation opens nothing; the menu is still whole.
    Put("/tmp/ZQOutside.dll", "not a module");
    f.DispatchCommand(900009);
    EXPECT_EQ(scenes->SceneOfCommand(900009), nullptr);
    fs::remove("/tmp/ZQOutside.dll");
    EXPECT_EQ(f.tbMenu->Items()->Items(0)->Count(), 3);
    EXPECT_EQ(scenes->SceneOfCommand(999999), nullptr);
}

} // namespace

namespace {

using namespace mainframetest;

TEST(MenuDispatch, MenusAndToolbarAreBuiltAndBadListRowsAreLeftOut)
{
    Started run;
    std::string list;
    for (const char* l : {"//,주석", "0,,종합,,0,1", "0,,고급,,10,1", "0,,설정,,2,1", "0,,꺼짐,,0,0",
                          "1,0,샘플 화면,900001,0,1,0", "1,0,,,0,1,2", "1,0,공지,508,0,1,0",
                          "1,0,잘못된 명령,abc,0,1,0", "1,0,짧은", "9,0,이상한 종류,1,0,1,0",
                          "1,0,\"쉼표, 들어간\",507,x,1,0", "1,1,초기화,18001,0,1,0", "1,0,레벨,900001,5,1,0"})
        list += ToCp949(l) + "\r\n";
    Put(run.inst.inst / "Data/Menu/DovanMenu.mnu", list);
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    std::vector<std::string> opened;
    f.OpenAddress = [&](const std::string& url) { opened.push_back(url); return true; };

    // Top rows: a level of 10 is above the user's 3 (compared as numbers, not text).
    EXPECT_EQ(f.UserLevel, 3);
    EXPECT_EQ(f.TopMenuEntries, (std::vector<std::string>{"종합", "설정"}));
    // The bad rows are reported by line and left out; the others are kept.
    ASSERT_EQ(f.MenuErrors.size(), 4u);
    EXPECT_NE(f.MenuErrors[0].find("9행"), std::string::npos);
    EXPECT_NE(f.MenuErrors[1].find("10행"), std::string::npos);
    EXPECT_NE(f.MenuErrors[2].find("11행: 알 수 없는 종류 \"9\""), std::string::npos) << f.MenuErrors[2];
    EXPECT_NE(f.MenuErrors[3].find("12행"), std::string::npos);
    EXPECT_TRUE(HasLine(run.Log(), "DovanMenu.mnu 12행"));

    // The first button's pop-up: the screen, a separator and the web entry.
    TMenuItem popup(nullptr);
    f.BuildTopMenuPopup(0, &popup);
    ASSERT_EQ(popup.Count(), 3);
    EXPECT_EQ(popup.Items(0)->Caption(), "샘플 화면");
    EXPECT_TRUE(popup.Items(1)->IsLine() || popup.Items(1)->ClassName() == "TToolSeparatorItem");
    popup.Items(2)->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.dovantrix.co.kr/notice"}));
    popup.Items(0)->Click();
    EXPECT_NE(f.Global->SceneList->SceneOfCommand(900001), nullptr);

    // A top-menu button opens its row's pop-up below itself; its screen entry opens.
    f.Global->SceneList->SceneOfCommand(900001)->ParentForm()->Close();
    PumpFor(100);
    ASSERT_EQ(f.TopMenuButtons.size(), 2u);
    TMenuItem* shown = nullptr;
    SetToolPopupHook([&](TMenuItem* root, int, int) { shown = root; });
    f.TopMenuButtons[0]->OnClick(f.TopMenuButtons[0]);
    SetToolPopupHook(nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->Count(), 3);
    shown->Items(0)->Click();
    EXPECT_NE(f.Global->SceneList->SceneOfCommand(900001), nullptr);

    // The menu bar: "화면" from the tree in front, the fixed menus filled.
    TMenuItem* bar = f.tbMenu->Items();
    ASSERT_GE(bar->Count(), 4);
    EXPECT_EQ(bar->Items(0)->Caption(), "화면");
    EXPECT_EQ(bar->Items(0)->Items(0)->Caption(), "샘플 화면");
    EXPECT_EQ(bar->Items(1)->Caption(), "설정");
    EXPECT_EQ(bar->Items(1)->Items(0)->Caption(), "화면위치 초기화");
    TMenuItem* help = bar->Items(3);
    EXPECT_EQ(help->Caption(), "도움말");
    EXPECT_EQ(help->Items(help->IndexOf(f.tiSepaHelp) + 1)->Caption(), "질문답변");

    // Without the module-interface library the built-in tools: its chart button opens
    // the chart screen.
    ASSERT_FALSE(f.SceneButtons.empty());
    EXPECT_EQ(f.SceneButtons[0]->Caption(), "새차트");
    EXPECT_EQ(f.SceneButtons[0]->Tag(), 101001);
    f.SceneButtons[0]->OnClick(f.SceneButtons[0]);
    EXPECT_NE(f.Global->SceneList->SceneOfCommand(101001), nullptr);

    f.SetBounds(0, 0, 1024, 120);
    PumpFor(800);
    fs::path dir = fs::path(ParamStr0()).parent_path().parent_path() / "screenshots";
    fs::create_directories(dir);
    f.SaveScreenshot((dir / "mainframe_menus.png").string());
    EXPECT_TRUE(fs::exists(dir / "mainframe_menus.png"));
}

} // namespace

namespace {

using namespace mainframetest;

TEST(MenuDispatch, TheModuleInterfaceLibraryGivesTitleToolsAndHelpEntries)
{
    Started run;
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "Vantlet.bpl", run.inst.bin / "Vantlet.bpl");
    Put(run.inst.bin / "Dovantrix.module", "AppType=Dovantrix\n");
    std::string title = Application->Title();
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    EXPECT_EQ(f.Caption(), "도반트릭스 모듈");
    std::vector<std::string> captions;
    for (TZQImgButton* b : f.SceneButtons)
        captions.push_back(b->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"새차트", "복수차트", "주식현재", "관심종목", "조건검색"}));
    TMenuItem* help = f.tiSepaHelp->Parent();
    bool found = false;
    for (int i = 0; i < help->Count(); ++i)
        found = found || help->Items(i)->Caption() == "온라인 도움말";
    EXPECT_TRUE(found);
    Application->SetTitle(title);
}

} // namespace

namespace {

using namespace mainframetest;

TEST(MenuDispatch, AMenuTreeOfFewerThanThreeMenusEndsTheStart)
{
    Started run;
    Put(run.inst.inst / "Data/Menu/Dovantrix.mnu", ToCp949("AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0") + "\r\n");
    EXPECT_FALSE(run.Start());
    EXPECT_TRUE(HasLine(run.Log(), "Menu Pack is small"));
    EXPECT_EQ(run.dialogs.Texts().back(),
              "도반트릭스 실행과정에 오류가 발생했습니다. 정상동작하지 않을 수 있으니 재시작 해 주세요.");
}

} // namespace

namespace {

using namespace mainframetest;

std::vector<std::string> Received(TCustomForm* form)
{
    std::vector<std::string> lines;
    auto* list = dynamic_cast<TListBox*>(form ? form->FindComponent("Received") : nullptr);
    for (int i = 0; list && i < list->Items()->Count(); ++i)
        if (list->Items()->Strings(i).rfind("제어 ", 0) == 0)
            lines.push_back(list->Items()->Strings(i));
    return lines;
}

TEST(MenuDispatch, ControlCodesReachTheCharts)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetFormStyle(fsMDIForm);
    TScene* chart = f.OpenScreen(101001);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->Chart);
    TCustomForm* form = chart->ParentForm();
    // A chart module makes its window a chart window of the frame.
    if (form->Owner())
        form->Owner()->RemoveComponent(form);
    f.InsertComponent(form);
    form->SetFormStyle(fsMDIChild);
    ASSERT_EQ(f.Global->SceneList->TopChart(), chart);
    f.DispatchCommand(10002); // to the top chart
    f.DispatchCommand(14002); // to all charts as 14001
    f.DispatchCommand(12003); // a short chart: 15000 with its number
    EXPECT_EQ(Received(form), (std::vector<std::string>{"제어 10002 0", "제어 14001 0", "제어 15000 3"}));
}

} // namespace
