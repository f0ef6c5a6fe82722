// The frame's command dispatcher against the stand-ins: web pages through the browser
// hook, control codes to the charts, screens by command number.
#include "MainFrameFixture.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include "app/Menupan.h"
#include "app/Rotationunit.h"
#include "app/Savescenefrm.h"
#include "app/Userscreen.h"
#include "platform/FileOps.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "platform/ToolPack.h"
#include "platform/testing/Script.h"

namespace {

using namespace mainframetest;

fs::path Screenshots()
{
    return ScreenshotFolder();
}

// The main-menu list file of the installation, one row a line.
void PutMenuList(Started& run, std::initializer_list<const char*> rows)
{
    std::string list;
    for (const char* l : rows)
        list += ToCp949(l) + "\r\n";
    Put(run.inst.inst / "Data/Menu/DovanMenu.mnu", list);
}

} // namespace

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
    // Every command but 102 closes the menu panel.
    auto pan = std::make_unique<TfmMenuPan>(nullptr);
    fmMenuPan = pan.get();
    pan->Show();
    f.DispatchCommand(102);
    EXPECT_TRUE(pan->Visible());
    f.DispatchCommand(304);
    EXPECT_FALSE(pan->Visible());
    pan.reset();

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
    PutMenuList(run, {"//,주석", "0,,종합,,0,1", "0,,고급,,10,1", "0,,설정,,2,1", "0,,꺼짐,,0,0",
                      "1,0,샘플 화면,900001,0,1,0", "1,0,,,0,1,2", "1,0,공지,508,0,1,0", "1,0,잘못된 명령,abc,0,1,0",
                      "1,0,짧은", "9,0,이상한 종류,1,0,1,0", "1,0,\"쉼표, 들어간\",507,x,1,0", "1,1,초기화,18001,0,1,0",
                      "1,0,레벨,900001,5,1,0"});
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
    // The buttons open their pop-ups while the program is in the foreground.
    f.BringToFront();
    ASSERT_TRUE(PumpUntil([&] { return !f.TopMenuButtons.empty() && f.TopMenuButtons[0]->OnClick; }, 3000));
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
    // The frame's own button face: its picture and one column each side.
    EXPECT_EQ(f.SceneButtons[0]->Width(), 60);
    EXPECT_EQ(f.SceneButtons[0]->Height(), 22);
    // A picture index past every list still gives a button of the frame's face.
    TZQImgButton probe(nullptr);
    for (int index : {-7, 3}) {
        f.PaintToolButton(&probe, index);
        EXPECT_EQ(probe.Width(), 60) << index;
    }
    f.SceneButtons[0]->OnClick(f.SceneButtons[0]);
    EXPECT_NE(f.Global->SceneList->SceneOfCommand(101001), nullptr);

    f.SetBounds(0, 0, 1024, 120);
    PumpFor(800);
    fs::path dir = Screenshots();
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
    // Each button wears its two pictures (60 pixels, one more column each side) and its font.
    TZQImgButton* chart = f.SceneButtons[0];
    EXPECT_EQ(chart->Width(), 62);
    EXPECT_EQ(chart->Height(), 22);
    EXPECT_EQ(ColorToRGB(chart->ButtonImage()->Canvas()->Pixel(4, 10)), ColorToRGB(RGB(40, 90, 170)));
    EXPECT_NE(ColorToRGB(chart->MouseDownImage()->Canvas()->Pixel(3, 2)),
              ColorToRGB(chart->ButtonImage()->Canvas()->Pixel(3, 2)));
    EXPECT_TRUE(f.SceneButtons[2]->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(f.SceneButtons[0]->Font()->Style().Contains(fsBold));
    TBitmap bar;
    f.tlScenes->PaintTo(&bar);
    bar.SaveToFile((Screenshots() / "screen_toolbar.png").string());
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

// A chart window of the frame, as a chart module makes it; null when none opened.
TScene* OpenChartWindow(TfrmAMain& f)
{
    f.SetFormStyle(fsMDIForm);
    TScene* chart = f.OpenScreen(101001);
    if (!chart || !chart->Chart || !chart->ParentForm())
        return nullptr;
    TCustomForm* form = chart->ParentForm();
    if (form->Owner())
        form->Owner()->RemoveComponent(form);
    f.InsertComponent(form);
    form->SetFormStyle(fsMDIChild);
    return f.Global->SceneList->TopChart() == chart ? chart : nullptr;
}

TEST(MenuDispatch, ControlCodesReachTheCharts)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    TScene* chart = OpenChartWindow(f);
    ASSERT_NE(chart, nullptr);
    TCustomForm* form = chart->ParentForm();
    f.DispatchCommand(10002); // to the top chart
    f.DispatchCommand(14002); // to all charts as 14001
    f.DispatchCommand(12003); // a short chart: 15000 with its number
    EXPECT_EQ(Received(form), (std::vector<std::string>{"제어 10002 0", "제어 14001 0", "제어 15000 3"}));
}

} // namespace

namespace {

using namespace mainframetest;

// Captions of a menu's entries, "-" for separators.
std::vector<std::string> Captions(TMenuItem* menu)
{
    std::vector<std::string> c;
    for (int i = 0; menu && i < menu->Count(); ++i)
        c.push_back(menu->Items(i)->ClassName() == "TToolSeparatorItem" ? "-" : menu->Items(i)->Caption());
    return c;
}

std::string Int32s(std::initializer_list<int32_t> values, const std::string& tail = "")
{
    std::string bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes += char(uint32_t(v) >> (8 * i) & 0xFF);
    return bytes + tail;
}

TEST(MenuDispatch, TheManagementMenuTakesTheCommandListsAndTheDeveloperBoxOpensModules)
{
    Started run;
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "modules/F990100.dll",
                  run.inst.inst / "DLL/F990100.dll");
    // A line that is no number is a separator, as 0 is; a list of one value adds nothing.
    Put(run.inst.bin / "Dovantrix.admin", "900001\r\n0\r\nabc\r\n990100\r\n");
    Put(run.inst.bin / "Dovantrix.badmin", Int32s({101001}));
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;

    // Debug mode (the fixture's settings) shows the developer's controls.
    EXPECT_TRUE(f.ManageMenu->Visible());
    EXPECT_TRUE(f.btnManageMenu->Visible());
    EXPECT_TRUE(f.cbTR->Visible());
    const std::string built = f.ManageMenu->Items(0)->Caption();
    EXPECT_EQ(built.size(), std::string("Dec 26 2026 21:56:01").size()) << built;
    EXPECT_EQ(f.pmManageMenu->Items(0)->Caption(), built);
    // Titles come whole from the menu-pack file; a command it lacks has none.
    EXPECT_EQ(Captions(f.ManageMenu), (std::vector<std::string>{built, "-", "접속 아이피", "시스템 메세지 창",
                                                                 "샘플 화면", "-", "-", ""}));
    EXPECT_EQ(f.ManageMenu->Items(7)->Tag(), 990100);

    // Nine bytes: two values, the last byte left out; built again, nothing doubles.
    Put(run.inst.bin / "Dovantrix.badmin", Int32s({101001, -5}, "\x7f"));
    f.LoadManageMenu("Dovantrix.mnu");
    std::vector<std::string> captions = Captions(f.ManageMenu);
    ASSERT_EQ(captions.size(), 10u);
    EXPECT_EQ(captions[8], "새차트");
    EXPECT_EQ(f.ManageMenu->Items(8)->Tag(), 101001);
    EXPECT_EQ(captions[9], "-");

    // A management entry opens its developer module.
    TSceneList* scenes = f.Global->SceneList.get();
    f.ManageMenu->Items(7)->Click();
    EXPECT_NE(scenes->SceneOfCommand(990100), nullptr);

    // The developer box takes digits only; Enter opens the module and keeps the number
    // last in its list; a number without a module is not kept.
    for (char32_t key : {U'a', U'-', U'.', U'한'}) {
        char32_t k = key;
        f.cbTRKeyPress(f.cbTR, k);
        EXPECT_EQ(k, 0u);
    }
    for (char32_t key : {U'7', U'\b'}) {
        char32_t k = key;
        f.cbTRKeyPress(f.cbTR, k);
        EXPECT_EQ(k, key);
    }
    for (const char* typed : {"990100", " 990101 ", "123", "990100"}) {
        f.cbTR->SetText(typed);
        char32_t enter = U'\r';
        f.cbTRKeyPress(f.cbTR, enter);
        EXPECT_EQ(enter, 0u);
    }
    EXPECT_NE(scenes->SceneOfCommand(990101), nullptr);
    EXPECT_EQ(f.cbTR->Items()->Count(), 2);
    EXPECT_EQ(f.cbTR->Items()->Strings(0), "990101");
    EXPECT_EQ(f.cbTR->Items()->Strings(1), "990100");

    // The link addresses; the system message window in debug mode.
    f.TBManageItem1Click(nullptr);
    EXPECT_EQ(run.dialogs.Texts().back().rfind("DOVANTRIX IP : 127.0.0.1\r\n\rDOVANTRIX PORT : ", 0), 0u)
        << run.dialogs.Texts().back();
    EXPECT_NE(run.dialogs.Texts().back().find(
                  Format("시세 PORT : %d ", f.RealCom->GetBrevanPort())),
              std::string::npos);
    f.TBManageItem2Click(nullptr);
    EXPECT_TRUE(f.tbToolDebug->Visible());
    f.TBManageItem2Click(nullptr);
    EXPECT_FALSE(f.tbToolDebug->Visible());

    // The management button opens its pop-up below itself.
    TMenuItem* shown = nullptr;
    SetToolPopupHook([&](TMenuItem* root, int, int) { shown = root; });
    f.btnManageMenu->OnClick(f.btnManageMenu);
    SetToolPopupHook(nullptr);
    EXPECT_EQ(shown, f.pmManageMenu.get());
    EXPECT_EQ(f.pmManageMenu->Items(7)->Tag(), 350);
    EXPECT_TRUE(SaveToolMenuPicture(f.pmManageMenu.get(), (Screenshots() / "manage_menu.png").string()));
}

TEST(MenuDispatch, TopMenuPopupsHoldShortChartsTroubleShootingAndSavedSets)
{
    Started run;
    PutMenuList(run, {"0,,종합,,0,1", "1,0,단축차트,,0,1,1", "1,0,문제해결,,0,1,1", "1,0,사용자화면 불러오기,,0,1,1",
                      "1,0,,,0,1,2", "1,0,티커바 보기,9001,0,1,0", "1,0,화면툴바+차트툴바,9002,0,1,0",
                      "1,0,분석툴,9003,0,1,0", "1,0,샘플 화면,900001,0,1,0", "1,0,기타,,0,1,1"});
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    // Short chart 3 has its own title; 4 has a file without the key; the rest none.
    const fs::path charts = fs::path(f.Global->UserPath()) / "차트설정";
    Put(charts / "Chart3.dat", ToCp949("[단축차트]\r\nTitle=내 차트\r\n"));
    Put(charts / "Chart4.dat", ToCp949("[다른곳]\r\nTitle=아님\r\n"));
    // Only "LastScene" saved: the saved-set submenu is empty.
    f.Manager->InterData(nullptr, 15011, 0, 0, nullptr, const_cast<char*>("LastScene"));
    ASSERT_TRUE(FileExists(UserScreen::UserScreenFolder(f.Global) + "LastScene.dat"));

    TMenuItem popup(nullptr);
    f.BuildTopMenuPopup(0, &popup);
    ASSERT_EQ(Captions(&popup), (std::vector<std::string>{"단축차트", "문제해결", "사용자화면 불러오기", "-", "티커바 보기",
                                                          "화면툴바+차트툴바", "분석툴", "샘플 화면", "기타"}));
    TMenuItem* shortCharts = popup.Items(0);
    std::vector<std::string> titles;
    for (int n = 1; n <= 10; ++n)
        titles.push_back(n == 3 ? "내 차트" : "단축차트" + std::to_string(n));
    EXPECT_EQ(Captions(shortCharts), titles);
    EXPECT_EQ(shortCharts->Items(9)->Tag(), 12010);
    EXPECT_EQ(Captions(popup.Items(1)), (std::vector<std::string>{"화면위치 초기화"}));
    ASSERT_EQ(Captions(popup.Items(2)), (std::vector<std::string>{"(비어 있음)"}));
    EXPECT_FALSE(popup.Items(2)->Items(0)->Enabled());
    EXPECT_TRUE(popup.Items(4)->Checked()); // the tickers are shown
    EXPECT_TRUE(popup.Items(4)->Enabled());
    for (int i : {5, 6}) {
        EXPECT_TRUE(popup.Items(i)->Checked()) << i; // both flags are on by default
        EXPECT_FALSE(popup.Items(i)->Enabled()) << i;
    }
    EXPECT_EQ(popup.Items(8)->Count(), 0);
    EXPECT_TRUE(SaveToolMenuPicture(&popup, (Screenshots() / "topmenu_popup.png").string()));
    EXPECT_TRUE(SaveToolMenuPicture(shortCharts, (Screenshots() / "topmenu_popup_shortcharts.png").string()));

    // A "단축차트" submenu of the menu bar takes the same titles when it opens.
    TMenuItem barShortCharts(nullptr);
    for (int k = 0; k < 4; ++k)
        barShortCharts.Add(new TMenuItem(nullptr));
    f.ShortChartMenuPopup(&barShortCharts);
    EXPECT_EQ(Captions(&barShortCharts), (std::vector<std::string>{"단축차트1", "단축차트2", "내 차트", "단축차트4"}));

    // The partner site's help pages.
    std::vector<std::string> opened;
    f.OpenAddress = [&](const std::string& url) { opened.push_back(url); return true; };
    for (TMenuItem* help : {f.tiHome, f.tiMovHelp, f.tiQNA})
        help->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.dovantrix.co.kr/brevan/?Gcode=000_004_016",
                                                "https://www.dovantrix.co.kr/brevan/chartvod.jsp",
                                                "https://www.dovantrix.co.kr/brevan/bbs/pdsView.jsp?name=brevan_002"}));

    // A short-chart entry sends the charts 15000 with its number.
    TScene* chart = OpenChartWindow(f);
    ASSERT_NE(chart, nullptr);
    shortCharts->Items(2)->Click();
    EXPECT_EQ(Received(chart->ParentForm()), (std::vector<std::string>{"제어 15000 3"}));

    // A saved set is listed (never "LastScene") and its entry reopens it.
    TSceneList* scenes = f.Global->SceneList.get();
    popup.Items(7)->Click();
    ASSERT_NE(scenes->SceneOfCommand(900001), nullptr);
    f.Manager->InterData(nullptr, 15011, 0, 0, nullptr, const_cast<char*>("아침"));
    scenes->SceneOfCommand(900001)->ParentForm()->Close();
    PumpFor(100);
    ASSERT_EQ(scenes->SceneOfCommand(900001), nullptr);
    f.BuildTopMenuPopup(0, &popup);
    ASSERT_EQ(Captions(popup.Items(2)), (std::vector<std::string>{"아침"}));
    popup.Items(2)->Items(0)->Click();
    EXPECT_NE(scenes->SceneOfCommand(900001), nullptr);
    EXPECT_NE(scenes->SceneOfCommand(101001), nullptr);

    // Command 101 saves through the dialog; the menu of "설정" lists the new set after it.
    f.BuildUserScreenMenu();
    EXPECT_EQ(Captions(f.miUserScene), (std::vector<std::string>{"아침"}));
    Script user;
    user.At(100, [&] {
        ASSERT_NE(frmSaveScene, nullptr);
        frmSaveScene->cbList->SetText("저녁");
        frmSaveScene->btnOkClick(frmSaveScene->btnOk);
    });
    f.DispatchCommand(101);
    EXPECT_EQ(Captions(f.miUserScene), (std::vector<std::string>{"아침", "저녁"}));
}

TEST(MenuDispatch, WindowsOffTheScreenComeBackAndTheRotationWindowOpensOnTheTopChart)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;

    const TSize screen = ScreenSize();
    auto shown = [](int left, int top, bool show = true) {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(left, top, 200, 100);
        if (show)
            form->Show();
        return form;
    };
    auto left = shown(-250, 40), on = shown(100, 100), below = shown(10, screen.cy + 5), right = shown(screen.cx + 1, 0);
    auto hidden = shown(-250, 0, false);
    auto* child = new TForm(&f);
    child->SetFormStyle(fsMDIChild);
    child->SetBounds(-400, -400, 200, 100);
    child->Show();
    f.DispatchCommand(18001);
    // The last made first, one below the other; sizes kept.
    EXPECT_EQ(right->BoundsRect(), (TRect{0, 0, 200, 100}));
    EXPECT_EQ(below->BoundsRect(), (TRect{50, 50, 250, 150}));
    EXPECT_EQ(left->BoundsRect(), (TRect{100, 100, 300, 200}));
    EXPECT_EQ(on->BoundsRect(), (TRect{100, 100, 300, 200}));
    EXPECT_EQ(hidden->Left(), -250);
    EXPECT_EQ(child->Left(), -400);
    // Everything on the screen now: nothing moves again.
    f.btnInitScreenClick(nullptr);
    EXPECT_EQ(left->BoundsRect(), (TRect{100, 100, 300, 200}));
    delete child;

    // No chart: a message and no window.
    TDialogService::ClearRequests();
    EXPECT_FALSE(f.ShowRotationForm());
    EXPECT_EQ(run.dialogs.Texts(), (std::vector<std::string>{"열려진 차트가 없습니다."}));
    EXPECT_EQ(RotationForm, nullptr);
    // With a chart the window opens from "보기" on the chart's code list.
    TScene* chart = OpenChartWindow(f);
    ASSERT_NE(chart, nullptr);
    chart->CodeList->Clear();
    for (const char* code : {"10000002", "10000001", "77"})
        chart->CodeList->AddNode()->SetCall(code);
    f.tiRotation->Click();
    ASSERT_NE(RotationForm, nullptr);
    EXPECT_TRUE(RotationForm->Visible());
    EXPECT_EQ(RotationForm->Codes(), (std::vector<int>{10000002, 10000001}));
    // "보기" checks its switches by what they show; "(없음)" shows only without chart
    // windows.
    auto* screens = new TMenuItem(nullptr);
    screens->SetCaption("화면툴바");
    screens->SetChecked(true);
    f.ViewMenu->Add(screens);
    f.tlScenes->SetVisible(false);
    f.ViewMenuPopup(f.ViewMenu);
    EXPECT_FALSE(screens->Checked());
    EXPECT_FALSE(f.tiNoWindow->Visible());
    f.tlScenes->SetVisible(true);
    delete screens;
    // "투자정보" offers the company page for stock charts only.
    TMenuItem invest(nullptr);
    invest.SetCaption("투자정보");
    auto* company = new TMenuItem(nullptr);
    company->SetCaption("기업정보");
    invest.Add(company);
    for (int code : {10000001, 30001001, 29999999}) {
        chart->BCode = code;
        f.MenuItemPopup(&invest);
        EXPECT_EQ(company->Enabled(), code < 30000000) << code;
    }
    EXPECT_EQ(f.ViewMenu->Items(f.ViewMenu->IndexOf(f.tiRotation))->Caption(), "돌려보기");
}

} // namespace

namespace {

using namespace mainframetest;

TEST(MenuDispatch, TheCompanionAndTheSearchCommandsPressTheQueryButtonsOfTheirCodeBoxes)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    std::vector<int> pressed;
    TZQJongmokComboBox* boxes[] = {f.Jongmok_Jonghab, f.Jongmok_Jongmok, f.Jongmok_chart1, f.Jongmok_mini,
                                   f.Jongmok_chart2, f.jcbJongmok};
    for (TZQJongmokComboBox* box : boxes)
        box->ButtonQuery()->OnClick = [&pressed, box](TObject*) { pressed.push_back(int(box->Tag())); };
    f.jcbJongmok->SetTag(1);
    for (int tag : {312, 309, 315, 310, 314})
        f.PressCompanionCodeBoxQuery(tag);
    f.DispatchCommand(10001);
    EXPECT_EQ(pressed, (std::vector<int>{312, 310, 314, 1}));
    // A box hands the chosen stock on to the companion; the boxes stay out of the toolbar's row.
    EXPECT_FALSE(f.Jongmok_mini->Visible());
    f.Jongmok_mini->ChangeJongmok(10000002, false);
    EXPECT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "got __BREVANCHART2_SETBCODE__ 313 10000002"); }, 10000));
    // The tool buttons 306 and 307 ask the companion for its screens.
    f.TBItem62Click(nullptr);
    f.btnM_SiwhangClick(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return HasLine(run.transcript, "got __BREVANCHART2_SETBCODE__ 307 0"); }, 10000));
    EXPECT_TRUE(HasLine(run.transcript, "got __BREVANCHART2_SETBCODE__ 306 0"));
}

} // namespace
