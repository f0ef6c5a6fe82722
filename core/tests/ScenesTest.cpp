// Scenes from screen modules, the developer module, web pages, outside addresses and modal
// scenes, with the stand-in modules installed in a temporary installation.
#include "SceneKit.h"

#include "core/Zqhtsctrls.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

using namespace scenekit;
using runtimekit::CaptureSink;

namespace {

struct Scenes : ::testing::Test {
    TSceneInstall Inst;
    TForm* Frame = new TForm(nullptr);
    TZQGlobal* G = new TZQGlobal(Frame);
    CaptureSink Sink;
    std::vector<std::string> Opened;

    void SetUp() override
    {
        Application->SetMainForm(Frame);
        Prepare(*G, Inst);
        G->LinkInfo.SetLoggedIn(true); // registrations are kept; no link sends them
        Sink.Handshake(*G);
        G->OpenAddress = [this](const std::string& a) {
            Opened.push_back(a);
            return true;
        };
    }
    void TearDown() override
    {
        // Screens go before the runtime and its modules, as the frame closes them.
        while (G->SceneList->GetCount() > 0)
            G->SceneList->GetScenes(0)->ParentForm()->Close();
        PumpFor(5);
        Application->SetMainForm(nullptr);
        delete Frame;
    }
    TCustomForm* Form(TScene* s) const { return s ? s->ParentForm() : nullptr; }
};

} // namespace

TEST_F(Scenes, AModuleScreenOpensAsASceneLinkedToTheRuntime)
{
    TScene* s = G->CreateScene(900001, "10000002");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(Sink.Traces());
    TCustomForm* form = Form(s);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClassName(), "TfmSampleScreen");
    EXPECT_EQ(form->Caption(), "샘플 화면");
    EXPECT_EQ(s->Command, 900001);
    EXPECT_EQ(s->BCode, 10000002);
    ASSERT_NE(s->Manager(), nullptr);
    EXPECT_EQ(s->Manager()->Global(), G);
    EXPECT_EQ(s->Manager()->GetRealCount(), 1);
    EXPECT_EQ(s->Manager()->GetQueryCount(), 1);
    auto* combo = dynamic_cast<TZQJongmokComboBox*>(form->FindComponent("JongmokComboBox"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Global(), G);
    EXPECT_TRUE(ShowsPrefix(form, "설정 900001"));
    EXPECT_TRUE(ShowsPrefix(form, "종목 10000002"));
    EXPECT_TRUE(Sink.Traced("[Global Link] Command: 900001"));

    // The module's entry: loaded once, its instance value kept.
    TDLLPack* entry = G->DLLPack->DLLPackOf("ZQSampleScreen.dll");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Loaded);
    EXPECT_EQ(entry->GetAddress(), "0x5A17E000");
    EXPECT_EQ(entry->ExeName(), (Inst.Root / "DLL/ZQSampleScreen.dll").string());

    // Without a code the screen gets the last used kind's codes but no code change.
    TScene* plain = G->CreateScene(900005);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->BCode, 0);
    EXPECT_EQ(plain->CodeList->GetCount(), 5);
    EXPECT_FALSE(ShowsPrefix(Form(plain), "종목"));
    // A code list with an index: the indexed code, or the first for an index off the list.
    TScene* listed = G->CreateScene(900005, "10000001,10000002,10000003", 1);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->BCode, 10000002);
    EXPECT_EQ(listed->CodeList->GetCount(), 3);
    TScene* off = G->CreateScene(900005, "10000001,10000002,10000003", 7);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->BCode, 10000001);
}

TEST_F(Scenes, TheInstanceLimitBringsBackTheOpenSceneAndClosingRemovesIt)
{
    TScene* first = G->CreateScene(900001, "10000001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(G->CreateScene(900001, "10000002"), first);
    EXPECT_EQ(first->BCode, 10000001);
    EXPECT_EQ(G->SceneList->GetCount(), 1);
    // Without a limit every command opens a scene of its own.
    TScene* a = G->CreateScene(900005, "10000002");
    TScene* b = G->CreateScene(900005, "10000002");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(G->SceneList->GetCount(), 3);

    TScenePack* d = G->ScenePackList->ScenePackOf(900001);
    Form(first)->Close();
    PumpFor(10);
    EXPECT_EQ(d->GetCount(), 0);
    EXPECT_EQ(G->SceneList->GetCount(), 2);
    // The limit counts the scenes that are open now: the command opens again.
    TScene* again = G->CreateScene(900001, "10000003");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->BCode, 10000003);
    // The module stayed loaded while none of its screens was open.
    EXPECT_TRUE(G->DLLPack->DLLPackOf("ZQSampleScreen.dll")->Loaded);
}

TEST_F(Scenes, MisbehavingScreensGiveTheirMessageAndLeaveTheProgramWorking)
{
    EXPECT_EQ(G->CreateScene(900002, "10000001"), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 900002] 폼을 생성 할 수 없습니다."));

    for (auto [command, message] : {std::pair{900003, "설정 실패 on 900003"}, {900004, "종목 변경 실패 on 900004"}}) {
        try {
            G->CreateScene(command, "10000001");
            ADD_FAILURE() << command;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, message);
        }
        EXPECT_EQ(G->ScenePackList->ScenePackOf(command)->GetCount(), 0) << command;
    }
    EXPECT_EQ(G->SceneList->GetCount(), 0);
    // A code of no market: the form closes, the scene goes.
    G->LastCode.SetCode(1, 0);
    G->LastCode.SetCode(0, 0);
    EXPECT_EQ(G->CreateScene(900005, "0"), nullptr);
    EXPECT_EQ(G->SceneList->GetCount(), 0);

    // The program goes on: the next screen opens.
    TScene* ok = G->CreateScene(900005, "10000001");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ShowsPrefix(Form(ok), "종목 10000001"));
}

TEST_F(Scenes, ModulesThatAreMissingOutsideOrWithoutTheFactoryAreRefusedAndNothingIsLoaded)
{
    struct Case {
        int Command;
        const char* Trace;
        const char* File;
    } cases[] = {
        {900006, "[Command: 900006] 폼을 생성 할 수 없습니다.", "ZQSampleRaising.dll"},
        {900007, "[Command: 900007] 폼을 생성 할 수 없습니다.", "ZQNoEntry.dll"},
        {900008, "[Command: 900008] 폼을 생성 할 수 없습니다.", "ZQMissing.dll"},
        {900009, "[Command: 900009] DLL 정보를 찾을 수 없습니다.", "ZQOutside.dll"},
        {900010, "[Command: 900010] DLL 정보를 찾을 수 없습니다.", "ZQAbsolute.dll"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G->CreateScene(c.Command, "10000001"), nullptr) << c.Command;
        EXPECT_TRUE(Sink.Traced(c.Trace)) << c.Trace << ::testing::PrintToString(Sink.Traces());
        EXPECT_FALSE(Mapped(c.File)) << c.File;
    }
    // The reason comes with the refusal.
    auto traced = [&](const std::string& part) {
        for (const std::string& t : Sink.Traces())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(traced("ZQNoEntry.dll: CreateFrame 이 없습니다"));
    EXPECT_TRUE(traced("ZQSampleRaising.dll: GetInstance 에서 오류가 발생했습니다"));
    EXPECT_TRUE(traced("ZQMissing.dll: 파일이 없습니다"));
    EXPECT_EQ(G->DLLPack->DLLPackOf("ZQOutside.dll"), nullptr);
    // A command without a definition.
    EXPECT_EQ(G->CreateScene(123456), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 123456] 서비스 준비 중 입니다."));
    EXPECT_EQ(G->CreateScene(1004), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 1004] DLL 정보를 찾을 수 없습니다."));
}

TEST_F(Scenes, TheDeveloperEntryOpensTheModuleOfItsCommandFromTheDllFolder)
{
    TScene* s = G->DevCreateScene(990123);
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(Sink.Traces());
    EXPECT_EQ(Form(s)->Caption(), "990123");
    EXPECT_TRUE(ShowsPrefix(Form(s), "개발 모듈"));
    TScenePack* d = G->ScenePackList->ScenePackOf(990123);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->File()), "F990100.dll");
    EXPECT_EQ(d->NeedLevel, 2);
    EXPECT_TRUE(d->NotActive);
    // A second screen of the command reuses its definition and module entry.
    ASSERT_NE(G->DevCreateScene(990123), nullptr);
    EXPECT_EQ(G->DLLPack->GetCount(), 4 + 1);

    const std::string missing = (Inst.Root / "DLL/F990200.dll").string();
    EXPECT_EQ(G->DevCreateScene(990201), nullptr);
    EXPECT_TRUE(Sink.Traced("[Command: 990201] " + missing + " 를 찾을 수 없습니다."));
    EXPECT_EQ(G->ScenePackList->ScenePackOf(990201), nullptr);
}

TEST_F(Scenes, WebScenesShowTheirAddressWithTheStockCodeEncoded)
{
    // No code and no chart: nothing to show.
    EXPECT_EQ(G->CreateScene(701001, ""), nullptr);
    TScene* s = G->CreateScene(701001, "10000001");
    ASSERT_NE(s, nullptr);
    auto address = [](TScene* scene) {
        auto* e = dynamic_cast<TEdit*>(scene->ParentForm()->FindComponent("Address"));
        return e ? e->Text() : std::string("?");
    };
    EXPECT_EQ(Form(s)->ClassName(), "TfmBaseWeb");
    EXPECT_EQ(Form(s)->Caption(), "종목 정보");
    EXPECT_EQ(s->Manager(), nullptr);
    EXPECT_EQ(address(s), "https://example.test/stock?code=005930");
    Form(s)->Show();
    Form(s)->SaveScreenshot((Screenshots() / "web_page.png").string());
    TScene* odd = G->CreateScene(701001, "10000004");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(address(odd), "https://example.test/stock?code=A1%26B%3D2");
    TScene* plain = G->CreateScene(720000);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(address(plain), "https://example.test/notice");
    EXPECT_EQ(G->SceneList->GetCount(), 3);
    Form(s)->Close();
    EXPECT_EQ(G->SceneList->GetCount(), 2);
}

TEST_F(Scenes, OutsideAddressesOpenOnlyForTheWeb)
{
    EXPECT_EQ(G->CreateScene(703000), nullptr);
    EXPECT_EQ(G->CreateScene(703001), nullptr);
    EXPECT_EQ(Opened, std::vector<std::string>{"https://example.test/help"});
    EXPECT_TRUE(Sink.Traced("[Command: 703001] file:///etc/passwd 는 열 수 없는 주소입니다."));
}

TEST_F(Scenes, AModalSceneLeavesWithItsFormAndNoLongerCountsTowardsTheLimit)
{
    TScenePack* d = G->ScenePackList->ScenePackOf(900001);
    TScene* s = G->DoCreateModalScene(d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(G->SceneList->GetCount(), 0);
    EXPECT_EQ(d->GetCount(), 1);
    EXPECT_TRUE(ShowsPrefix(Form(s), "설정 900001"));
    TCustomForm* form = Form(s);
    form->Close();
    EXPECT_EQ(d->GetCount(), 0);
    delete form;
    // The limit of one is free again for an ordinary scene.
    TScene* normal = G->CreateScene(900001, "10000001");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(d->GetCount(), 1);
}
