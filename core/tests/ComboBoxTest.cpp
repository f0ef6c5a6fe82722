// The symbol combo box on a runtime with a few masters: typing a code or a name's
// beginning, the history and its bound, the search window, the layout, and a screenshot
// of a module screen with its box.
#include "SceneKit.h"

#include "core/Zqhtsctrls.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

using namespace scenekit;

namespace {

struct ComboBox : ::testing::Test {
    TSceneInstall Inst;
    TForm* Frame = new TForm(nullptr);
    TZQGlobal* G = new TZQGlobal(Frame);
    runtimekit::TTestScreen* Screen = nullptr;
    TZQJongmokComboBox* Box = nullptr;
    std::vector<int> Codes;    // OnCodeChange
    std::vector<int> Controls; // control code 50005's ids at an open scene
    int Changes = 0;

    void SetUp() override
    {
        Application->SetMainForm(Frame);
        Prepare(*G, Inst);
        RuntimeFixtures::Fill(G->MasterList->Option.get(), {RuntimeFixtures::Option(52012345, "201X", "콜 옵션")});
        G->LinkInfo.SetLoggedIn(true);
        Screen = new runtimekit::TTestScreen(Frame, 0);
        Box = new TZQJongmokComboBox(Screen);
        Box->SetParent(Screen);
        Box->SetUse(TZQJongmokComboBox::usStock, true);
        Box->SetUse(TZQJongmokComboBox::usOption, true);
        Box->OnCodeChange = [this](TObject*, int code, int a1, int a2, const char* t) {
            EXPECT_EQ(a1, -1);
            EXPECT_EQ(a2, -1);
            EXPECT_EQ(t, nullptr);
            Codes.push_back(code);
        };
        Box->OnChange = [this](TObject*) { ++Changes; };
        Screen->Manager->OnControlCode = [this](int c, int id, const char*) {
            if (c == TZQJongmokComboBox::CC_HISTORY)
                Controls.push_back(id);
        };
        TScenePack* d = G->ScenePackList->AddScenePack();
        d->Command = 200100;
        ASSERT_NE(G->OpenFormScene(d, Screen), nullptr);
        ASSERT_EQ(Box->Global(), G);
    }
    void TearDown() override
    {
        Application->SetMainForm(nullptr);
        delete Frame;
        PumpFor(2);
    }
    void Type(const std::string& text) { Box->JongmokEdit()->SetText(text); }
    std::string Label() const { return Box->LabelScript()->Caption(); }
};

} // namespace

TEST_F(ComboBox, ATypedCodePicksTheStockOnItsSixthDigit)
{
    EXPECT_EQ(Box->FindList()->GetCount(), 5);
    Type("00593");
    EXPECT_TRUE(Codes.empty());
    EXPECT_EQ(Changes, 1);
    Type("005930");
    EXPECT_EQ(Codes, std::vector<int>{10000001});
    EXPECT_EQ(Controls, std::vector<int>{-1});
    EXPECT_EQ(Box->GetBrevanCode(), 10000001);
    EXPECT_EQ(Box->GetText(), "005930");
    EXPECT_EQ(Label(), "가나전자");
    EXPECT_EQ(Changes, 2);
    // Six digits of no stock: the box goes back to its symbol.
    Type("999999");
    EXPECT_EQ(Box->GetText(), "005930");
    EXPECT_EQ(Codes.size(), 1u);
    EXPECT_EQ(Box->GetBrevanCode(), 10000001);
}

TEST_F(ComboBox, ANamesBeginningOpensTheListOnTheFirstMatchInNameOrder)
{
    Type("다라");
    EXPECT_TRUE(Box->FindListShown());
    ASSERT_EQ(Box->JongmokComboBox()->Items()->Count(), 5);
    const int at = Box->JongmokComboBox()->ItemIndex();
    // Names sorted: 가나전자, 다라반도체, 다라화학, 마바포털, 사아기호.
    EXPECT_EQ(at, 1);
    EXPECT_EQ(Box->JongmokComboBox()->Items()->Strings(at), "000660   다라반도체");
    // Down moves the box's own list; Enter takes the row.
    uint16_t down = VK_DOWN, enter = VK_RETURN;
    Box->JongmokEdit()->OnKeyUp(Box->JongmokEdit(), down, TShiftState());
    EXPECT_EQ(Box->JongmokComboBox()->ItemIndex(), 2);
    Box->JongmokEdit()->OnKeyUp(Box->JongmokEdit(), enter, TShiftState());
    EXPECT_EQ(Codes, std::vector<int>{10000005});
    EXPECT_FALSE(Box->FindListShown());
    EXPECT_EQ(Label(), "다라화학");
}

TEST_F(ComboBox, TheHistoryMovesChosenSymbolsToTheFrontAndKeepsItsBound)
{
    EXPECT_EQ(Box->ChangeJongmok(10000001, false), 1);
    EXPECT_EQ(Box->ChangeJongmok(10000002, false), 1);
    EXPECT_EQ(Controls, (std::vector<int>{-1, -1}));
    // The head chosen again: no control code, but the code change.
    EXPECT_EQ(Box->ChangeJongmok(10000002, false), 1);
    EXPECT_EQ(Controls.size(), 2u);
    EXPECT_EQ(Codes.size(), 3u);
    // An older one moves to the front; the id tells where it was.
    EXPECT_EQ(Box->ChangeJongmok(10000001, false), 1);
    EXPECT_EQ(Controls.back(), 1);
    EXPECT_EQ(G->History->GetNodes(0)->Value, 10000001);

    // Quiet: shown, but neither history nor event.
    Box->ChangeJongmok(10000003, true);
    EXPECT_EQ(Label(), "마바포털");
    EXPECT_EQ(G->History->GetCount(), 2);
    EXPECT_EQ(Codes.size(), 4u);
    // Unknown codes change nothing and the keys go on working.
    EXPECT_EQ(Box->ChangeJongmok(10009999, false), 0);
    EXPECT_EQ(Box->ChangeJongmok(0, false), 0);
    uint16_t up = VK_UP;
    Box->JongmokEdit()->OnKeyUp(Box->JongmokEdit(), up, TShiftState());
    Type("005930");
    EXPECT_EQ(Codes.back(), 10000001);

    // An options code missing from the options master never enters the history.
    TZQNode unknown;
    unknown.Value = 52099999;
    EXPECT_EQ(Box->AddHistory(&unknown), 2);
    unknown.Value = 52012345;
    EXPECT_EQ(Box->AddHistory(&unknown), 1);
    // The bound: the oldest go.
    for (int i = 0; i < 150; ++i) {
        TZQNode n;
        n.Value = 10100000 + i;
        Box->AddHistory(&n);
    }
    EXPECT_EQ(G->History->GetCount(), TZQJongmokComboBox::MaxHistory);
    EXPECT_EQ(G->History->GetNodes(0)->Value, 10100149);
}

TEST_F(ComboBox, TheHistoryListGivesBackAnEarlierSymbol)
{
    Box->ChangeJongmok(10000001, false);
    Box->ChangeJongmok(10000003, false);
    Box->DoComboClick(nullptr);
    EXPECT_TRUE(Box->HistoryListShown());
    ASSERT_EQ(Box->JongmokComboBox()->Items()->Count(), 2);
    Box->JongmokComboBox()->SetItemIndex(1);
    uint16_t enter = VK_RETURN;
    Box->JongmokEdit()->OnKeyUp(Box->JongmokEdit(), enter, TShiftState());
    EXPECT_FALSE(Box->HistoryListShown());
    EXPECT_EQ(Box->GetBrevanCode(), 10000001);
    EXPECT_EQ(Codes.back(), 10000001);
    EXPECT_EQ(G->History->GetNodes(0)->Value, 10000001);
}

TEST_F(ComboBox, TheSearchWindowSetsTheBoxsSymbol)
{
    Box->DoQueryClick(nullptr);
    TCustomForm* search = TZQGlobal::fmJongmok;
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->Visible());
    auto* filter = dynamic_cast<TEdit*>(search->FindComponent("Filter"));
    auto* list = dynamic_cast<TListBox*>(search->FindComponent("List"));
    ASSERT_TRUE(filter && list);
    EXPECT_EQ(list->Items()->Count(), 5);
    filter->SetText("마바");
    ASSERT_EQ(list->Items()->Count(), 1);
    dynamic_cast<TButton*>(search->FindComponent("OK"))->Click();
    EXPECT_EQ(Box->GetBrevanCode(), 10000003);
    EXPECT_EQ(Codes, std::vector<int>{10000003});
    EXPECT_FALSE(search->Visible());
    // A second request reuses the window.
    Box->DoQueryClick(nullptr);
    EXPECT_EQ(TZQGlobal::fmJongmok, search);
}

TEST_F(ComboBox, TheLayoutFollowsWhatIsShown)
{
    EXPECT_EQ(Box->Width(), 207);
    EXPECT_EQ(Box->Height(), 21);
    Box->SetShows(TZQJongmokComboBox::shQuery, false);
    EXPECT_EQ(Box->Width(), 189);
    EXPECT_EQ(Box->ButtonMemo()->Left(), 79);
    EXPECT_FALSE(Box->ButtonQuery()->Visible());
    Box->SetShows(TZQJongmokComboBox::shScript, false);
    EXPECT_EQ(Box->Width(), 98);
    // The code message of a window that has the box's handle.
    SendMessage(Box->Handle(), 0x9004, 10000002, 0);
    EXPECT_EQ(Box->GetBrevanCode(), 10000002);
}

TEST(ComboBoxScreen, AModuleScreenWithItsComboBox)
{
    TSceneInstall inst;
    auto* frame = new TForm(nullptr);
    auto* g = new TZQGlobal(frame);
    Application->SetMainForm(frame);
    Prepare(*g, inst);
    g->LinkInfo.SetLoggedIn(true);
    TScene* s = g->CreateScene(900005, "10000001");
    ASSERT_NE(s, nullptr);
    TCustomForm* form = s->ParentForm();
    form->Show();
    s->CodeChange(nullptr, 10000002, -1, -1, nullptr);
    auto* box = dynamic_cast<TZQJongmokComboBox*>(form->FindComponent("JongmokComboBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "000660");
    EXPECT_EQ(box->LabelScript()->Caption(), "다라반도체");
    PumpFor(30);
    const fs::path shot = Screenshots() / "screen_with_combobox.png";
    form->SaveScreenshot(shot.string());
    EXPECT_TRUE(fs::exists(shot));
    form->Close();
    PumpFor(5);
    Application->SetMainForm(nullptr);
    delete frame;
}

TEST_F(ComboBox, EscapeAndAltDownWorkTheLists)
{
    Box->ChangeJongmok(10000001, false);
    Type("마바");
    ASSERT_TRUE(Box->FindListShown());
    char32_t esc = 27;
    Box->JongmokEdit()->OnKeyPress(Box->JongmokEdit(), esc);
    EXPECT_EQ(esc, 0u); // swallowed
    EXPECT_FALSE(Box->FindListShown());
    EXPECT_EQ(Box->GetText(), "005930");
    EXPECT_EQ(Codes.size(), 1u);
    // Alt with Down opens the history list; the button closes it again.
    uint16_t down = VK_DOWN;
    Box->JongmokEdit()->OnKeyUp(Box->JongmokEdit(), down, TShiftState{ssAlt});
    EXPECT_TRUE(Box->HistoryListShown());
    Box->DoComboClick(nullptr);
    EXPECT_FALSE(Box->HistoryListShown());
    // A pick in the open list, as a click gives it.
    Type("다라");
    Box->JongmokComboBox()->SetItemIndex(2);
    Box->JongmokComboBox()->OnCloseUp(Box->JongmokComboBox());
    Box->JongmokComboBox()->OnSelect(Box->JongmokComboBox());
    EXPECT_EQ(Codes.back(), 10000005);
}
