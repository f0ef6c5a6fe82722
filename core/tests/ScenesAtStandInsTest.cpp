// A module screen against the stand-in servers: opened from the menu file's command, it
// gets live packets of its code and its query reply, and closing it withdraws what it
// registered.
#include "core/testing/Peers.h"
#include "core/testing/StandIns.h"
#include "platform/testing/TempDir.h"
#include "SceneKit.h"

#include "core/Zqcom.h"
#include "core/Zqhtsctrls.h"
#include "platform/Registry.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

using namespace scenekit;

namespace {

std::string Settings(const std::string& record)
{
    testpeers::StandInOptions o;
    o.record = record;
    return testpeers::StandInSettings(o);
}

// Reads the file afresh on each call, so a PumpUntil condition sees lines added since its last
// try. The whole line must match, and a file that can't be opened yet counts as no match.
bool RecordHas(const std::string& file, const std::string& line)
{
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        if (l == line)
            return true;
    return false;
}

} // namespace

TEST(ScenesAtStandIns, AMenuCommandOpensTheModuleScreenWhichReceivesPacketsAndItsQuery)
{
    TempDir dir;
    const std::string record = dir.Path() + "/userd.rec";
    testpeers::StandInServer server(Settings(record));
    SetRegistryFile(dir.Path() + "/registry.reg");
    TZQLoginCom login;
    ASSERT_EQ(testpeers::LoginAtStandIns(login, server), LOGIN_OK) << server.Log();

    TSceneInstall inst;
    // The frame owns both links and the runtime, so deleting it at the end frees all three.
    auto* frame = new TForm(nullptr);
    auto* realCom = new TZQRealCom(frame);
    auto* queryCom = new TZQQueryCom(frame);
    auto* g = new TZQGlobal(frame);
    int done = 0;
    // Set before Start so that a completion during startup is counted; the wait below expects
    // exactly one.
    realCom->OnDone = [&](TObject*) { ++done; };
    g->SetRealCom(realCom);
    g->SetQueryCom(queryCom);
    Application->SetMainForm(frame);
    testpeers::TakeLogin(*g, login, *realCom, *queryCom);
    Prepare(*g, inst);
    EXPECT_EQ(g->Start(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done == 1 && g->LinkInfo.LoggedIn(); })) << server.Log();

    TScene* s = g->CreateScene(900001, "10000001");
    ASSERT_NE(s, nullptr);
    TCustomForm* form = s->ParentForm();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return ShowsPrefix(form, "실시간 1 ") && ShowsPrefix(form, "조회 "); }))
        << server.Log() << ::testing::PrintToString(Shown(form));
    // The wait above also accepts "조회 0 rows", since it checks only the prefix "조회 "; this rules
    // out an empty reply.
    EXPECT_FALSE(ShowsPrefix(form, "조회 0 rows"));
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "register n=1 10000001=0"); })) << server.Log();

    // The screen's own box changes its code: the registration follows.
    auto* box = dynamic_cast<TZQJongmokComboBox*>(form->FindComponent("JongmokComboBox"));
    ASSERT_NE(box, nullptr);
    // Stocks() pairs 000660 with 10000002. The scene's code must change at once, while the
    // registration is awaited because it shows up in the server's record.
    box->JongmokEdit()->SetText("000660");
    EXPECT_EQ(s->BCode, 10000002);
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "register n=1 10000002=0"); })) << server.Log();

    // Closing withdraws it and removes the scene.
    form->Close();
    EXPECT_EQ(g->SceneList->GetCount(), 0);
    // The withdrawal must name 10000002, the code held at closing, not the 10000001 the scene was
    // opened with.
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "withdraw n=1 10000002=0"); })) << server.Log();

    g->End();
    PumpFor(20);
    // Cleared before the delete so that Application doesn't keep a pointer to a destroyed form.
    Application->SetMainForm(nullptr);
    delete frame;
    SetRegistryFile("");
}
