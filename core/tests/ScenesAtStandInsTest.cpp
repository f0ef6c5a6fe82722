// A module screen against the stand-in servers: opened from the menu file's command, it
// gets live packets of its code and its query reply, and closing it withdraws what it
// registered.
#include "core/testing/Peers.h"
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
    return R"(
[login]
site = 100
trade_date = 20261221
level = 9
real_host = 127.0.0.1
real_port = brevand
query_host1 = 127.0.0.1
query_host2 = 127.0.0.1
query_port = query
service_host1 = 127.0.0.1
service_host2 = 127.0.0.1
service_port = login
[brevand]
userd_host = 127.0.0.1
userd_port = userd
heartbeat_ms = 200
feed_ms = 30
index_code = 30000001
[userd]
record = )" + record + R"(
[query]
max_rows = 20
[account dev]
password = dev-2026
level = 9
)";
}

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
    login.SetHost("127.0.0.1");
    login.SetPort(server.Port("login"));
    login.SetSite(100);
    ASSERT_EQ(login.Login("dev", "dev-2026", false, 0), LOGIN_OK) << server.Log();

    TSceneInstall inst;
    auto* frame = new TForm(nullptr);
    auto* realCom = new TZQRealCom(frame);
    auto* queryCom = new TZQQueryCom(frame);
    auto* g = new TZQGlobal(frame);
    int done = 0;
    realCom->OnDone = [&](TObject*) { ++done; };
    g->SetRealCom(realCom);
    g->SetQueryCom(queryCom);
    Application->SetMainForm(frame);
    g->ClientInfo = *login.ClientInfo;
    g->ClientInfo.SetSiteNumber(100);
    g->LinkInfo.AssignLogin(g->ClientInfo);
    realCom->SetSite(100);
    queryCom->SetSite(100);
    Prepare(*g, inst);
    EXPECT_EQ(g->Start(), 0);
    ASSERT_TRUE(PumpUntil([&] { return done == 1 && g->LinkInfo.LoggedIn(); })) << server.Log();

    TScene* s = g->CreateScene(900001, "10000001");
    ASSERT_NE(s, nullptr);
    TCustomForm* form = s->ParentForm();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return ShowsPrefix(form, "실시간 1 ") && ShowsPrefix(form, "조회 "); }))
        << server.Log() << ::testing::PrintToString(Shown(form));
    EXPECT_FALSE(ShowsPrefix(form, "조회 0 rows"));
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "register n=1 10000001=0"); })) << server.Log();

    // The screen's own box changes its code: the registration follows.
    auto* box = dynamic_cast<TZQJongmokComboBox*>(form->FindComponent("JongmokComboBox"));
    ASSERT_NE(box, nullptr);
    box->JongmokEdit()->SetText("000660");
    EXPECT_EQ(s->BCode, 10000002);
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "register n=1 10000002=0"); })) << server.Log();

    // Closing withdraws it and removes the scene.
    form->Close();
    EXPECT_EQ(g->SceneList->GetCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return RecordHas(record, "withdraw n=1 10000002=0"); })) << server.Log();

    g->End();
    PumpFor(20);
    Application->SetMainForm(nullptr);
    delete frame;
    SetRegistryFile("");
}
