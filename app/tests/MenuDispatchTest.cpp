// The frame's command dispatcher against the stand-ins: web pages through the browser
// hook, control codes to the charts, screens by command number.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

#include "platform/Menus.h"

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
    EXPECT_EQ(scenes->SceneOfCommand(999999), nullptr);
}

} // namespace
