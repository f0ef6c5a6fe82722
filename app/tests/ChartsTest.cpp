// The frame's chart windows and its answers to the screens, against the stand-ins: the
// four arrangements, charts from a list up to the limit, the adjustment list and the
// history read at start-up, screens by command and a table of inter-data codes.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

#include "app/Rotationunit.h"
#include "platform/ToolPack.h"
#include "platform/testing/Script.h"

namespace {

using namespace mainframetest;

// The lines a sample screen noted that begin with the prefix.
std::vector<std::string> Noted(TScene* scene, const std::string& prefix)
{
    std::vector<std::string> lines;
    TCustomForm* form = scene ? scene->ParentForm() : nullptr;
    auto* list = dynamic_cast<TListBox*>(form ? form->FindComponent("Received") : nullptr);
    for (int i = 0; list && i < list->Items()->Count(); ++i)
        if (list->Items()->Strings(i).rfind(prefix, 0) == 0)
            lines.push_back(list->Items()->Strings(i));
    return lines;
}

// More screens of the sample module in the menu file, before the frame starts.
void AddScreens(Started& run, const std::vector<int>& commands)
{
    std::ofstream menu(run.inst.inst / "Data/Menu/Dovantrix.mnu", std::ios::app | std::ios::binary);
    int id = 40;
    for (int c : commands)
        menu << ToCp949("AC;" + std::to_string(id++) + ";1;0;" + std::to_string(c) + ";0;화면 " + std::to_string(c) +
                        ";화면;0;0;DLL;ZQSampleScreen.dll;1;0;0;0")
             << "\r\n";
}

std::vector<TCustomForm*> ChartForms(TfrmAMain& f)
{
    std::vector<TCustomForm*> forms;
    for (int i = 0; i < f.Global->SceneList->GetCount(); ++i)
        if (TScene* s = f.Global->SceneList->GetScenes(i); s && s->Chart)
            forms.push_back(s->ParentForm());
    return forms;
}

TRect BoundsOf(TCustomForm* f) { return Bounds(f->Left(), f->Top(), f->Width(), f->Height()); }

TEST(Charts, FiveChartsInRowsColumnsAndOneRowAndAListOpensUpToTheLimit)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetBounds(0, 0, 1024, 600);

    // A list opens one chart per code (text that is no code is left out), then arranges
    // in rows (mode 2: the "수직정렬" button).
    TStringList codes;
    for (const char* c : {"10000001", "다라", "10000002", " 10000001 ", "30001001", "10000002"})
        codes.Add(c);
    f.Manager->InterData(nullptr, 15041, 2, 0, &codes, nullptr);
    std::vector<TCustomForm*> forms = ChartForms(f);
    ASSERT_EQ(forms.size(), 5u);
    const TRect r = f.ChartClientRect();
    const int W = r.Width(), H = r.Height();
    ASSERT_GT(W, 0);
    ASSERT_GT(H, 0);
    // Rows: two of half the width, then three of a third.
    const std::vector<TRect> rows = {Bounds(0, 0, W / 2, H / 2), Bounds(W / 2, 0, W / 2, H / 2),
                                     Bounds(0, H / 2, W / 3, H / 2), Bounds(W / 3, H / 2, W / 3, H / 2),
                                     Bounds(2 * (W / 3), H / 2, W / 3, H / 2)};
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(BoundsOf(forms[i]), rows[i]) << "row chart " << i;

    // Columns: two of half the height, then three of a third; a maximized chart comes
    // back to the normal state first.
    forms[3]->SetWindowState(wsMaximized);
    f.Manager->InterData(nullptr, 30072, 2, 0, nullptr, nullptr);
    const std::vector<TRect> columns = {Bounds(0, 0, W / 2, H / 2), Bounds(0, H / 2, W / 2, H / 2),
                                        Bounds(W / 2, 0, W / 2, H / 3), Bounds(W / 2, H / 3, W / 2, H / 3),
                                        Bounds(W / 2, 2 * (H / 3), W / 2, H / 3)};
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(BoundsOf(forms[i]), columns[i]) << "column chart " << i;
    EXPECT_EQ(forms[3]->WindowState(), wsNormal);

    // One row of five.
    f.ArrangeCharts(3);
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(BoundsOf(forms[i]), Bounds(int(i) * (W / 5), 0, W / 5, H)) << "one-row chart " << i;

    // The cascade: one size, each one step lower and to the right.
    f.ArrangeCharts(0);
    for (size_t i = 1; i < forms.size(); ++i) {
        EXPECT_EQ(forms[i]->Width(), forms[0]->Width());
        EXPECT_GT(forms[i]->Left(), forms[i - 1]->Left());
        EXPECT_GT(forms[i]->Top(), forms[i - 1]->Top());
        EXPECT_LE(forms[i]->Left() + forms[i]->Width(), W);
        EXPECT_LE(forms[i]->Top() + forms[i]->Height(), H);
    }

    // A longer list stops at the limit with one message.
    TDialogService::ClearRequests();
    TStringList more;
    for (int i = 0; i < 6; ++i)
        more.Add("10000001");
    f.OpenChartList(0, &more);
    EXPECT_EQ(f.CountCharts(), 9);
    EXPECT_EQ(run.dialogs.Texts(), (std::vector<std::string>{"복수차트는 9개까지 사용하실 수 있습니다."}));

    // Nine in one row would be narrower than a minimized window: refused, nothing moves.
    forms = ChartForms(f);
    std::vector<TRect> before;
    for (TCustomForm* form : forms)
        before.push_back(BoundsOf(form));
    TDialogService::ClearRequests();
    f.ArrangeCharts(3);
    EXPECT_EQ(run.dialogs.Texts(), (std::vector<std::string>{
                                       "열려진 차트의 갯수가 많아서 세로 정렬을 할 수 없습니다. 수직정렬을 이용해주십시오"}));
    for (size_t i = 0; i < forms.size(); ++i)
        EXPECT_EQ(BoundsOf(forms[i]), before[i]);

    // Closing every chart window, the last first.
    f.CloseAllChildren();
    PumpUntil([&] { return f.CountCharts() == 0; }, 3000);
    EXPECT_EQ(f.CountCharts(), 0);
}

TEST(Charts, TheAdjustmentListAndTheHistoryAreReadAtStartUp)
{
    Started run;
    // Good lines, lines of too few fields, blanks and quotes as the delimited-text rule
    // reads them, fields that are no 32-bit number.
    Put(run.inst.inst / "Data/Master/Modify.dat", "1|2|3|4|5\r\n"
                                                  "1|2|3|4\r\n"
                                                  "\r\n"
                                                  "garbage line\r\n"
                                                  " 6 | 7|8 |9|10|11\r\n"
                                                  "\"1 2\"|x|99999999999|-4|5\n"
                                                  "1 2 3 4 5\r\n" +
                                                      std::string("7|7|7|7|7\0|8|8|8|8", 18) + "\r\n");
    using namespace RuntimeFixtures;
    Put(run.inst.inst / "Data/Master/j-master.mst",
        File({Jisu(30001001, "001", "종합"), Jisu(30101001, "180", "코스피200 선물지수")}));
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;

    using Row = std::array<int32_t, 5>;
    std::vector<Row> read;
    for (int i = 0; i < f.ModifyList.Count(); ++i) {
        auto* rec = static_cast<TfrmAMain::TModifyRecord*>(f.ModifyList.Items(i));
        read.push_back({rec->Values[0], rec->Values[1], rec->Values[2], rec->Values[3], rec->Values[4]});
    }
    // In reverse file order.
    EXPECT_EQ(read, (std::vector<Row>{{7, 7, 7, 7, 7}, {1, 2, 3, 4, 5}, {0, 0, 0, -4, 5}, {6, 7, 8, 9, 10},
                                      {1, 2, 3, 4, 5}}));
    // Every new chart gets the list.
    TScene* chart = f.OpenChartByCode(10000001, true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Noted(chart, "조정 "), (std::vector<std::string>{"조정 5"}));

    // The history: codes no master holds go, names lose "코스피200 ", kinds follow codes.
    const fs::path history = fs::path(f.Global->UserPath()) / "History.dat";
    Put(history, "005930=10000001\r\n777777=10000077\r\n180=30101001\r\n000660=10000002\r\n");
    f.LoadHistory();
    TZQNode* h = f.Global->History.get();
    ASSERT_EQ(h->GetCount(), 3);
    EXPECT_EQ(h->GetNodes(0)->Nick(), "가나전자");
    EXPECT_EQ(h->GetNodes(0)->Data1, 1);
    EXPECT_EQ(h->GetNodes(1)->Nick(), "선물지수");
    EXPECT_EQ(h->GetNodes(1)->Data1, 2);
    EXPECT_EQ(h->GetNodes(2)->Call(), "000660");
    // Saved back as it stands; a missing file leaves what is loaded.
    f.SaveHistory();
    EXPECT_EQ(Lines(history), (std::vector<std::string>{"005930=10000001", "180=30101001", "000660=10000002"}));
    fs::remove(history);
    f.LoadHistory();
    EXPECT_EQ(h->GetCount(), 3);
    // No adjustment file: an empty list.
    fs::remove(run.inst.inst / "Data/Master/Modify.dat");
    f.LoadModifyList();
    EXPECT_EQ(f.ModifyList.Count(), 0);
}

} // namespace

namespace {

using namespace mainframetest;

TEST(Charts, ScreensByCommandWebPagesTheImportAndInsert)
{
    Started run;
    AddScreens(run, {400101, 701001, 902001, 900101, 901005, 901001});
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    TSceneList* scenes = f.Global->SceneList.get();

    // Without a chart the chart's screens tell the user and open nothing.
    TDialogService::ClearRequests();
    EXPECT_EQ(f.OpenScreen(701001, 0, true), nullptr);
    EXPECT_EQ(f.OpenScreen(602001, 0, true), nullptr);
    f.Manager->InterData(nullptr, 15013, 0, 0, nullptr, nullptr);
    EXPECT_EQ(run.dialogs.Texts(),
              (std::vector<std::string>{"열려진 차트가 없습니다.", "현재 열려진 차트가 없습니다.", "열린 차트가 없습니다."}));
    EXPECT_EQ(scenes->SceneOfCommand(701001), nullptr);

    TScene* top = f.OpenChartByCode(10000001, true);
    ASSERT_EQ(f.TopChart(), top);
    // The web screen takes its page's size; asked again beside the chart (15005) the open
    // one is sized with its frame and scroll bar.
    TScene* web = f.OpenScreen(701001, 10000001, true);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->ParentForm()->ClientWidth(), 1030);
    EXPECT_EQ(web->ParentForm()->ClientHeight(), 686);
    char code[] = "10000001";
    f.Manager->InterData(nullptr, 15005, -1, 0, code, nullptr);
    EXPECT_EQ(web->ParentForm()->Width(), 16 + 2 * 4 + 2 * 2 + 1030);
    EXPECT_EQ(web->ParentForm()->Height(), (16 + 2 * 4 + 2 * 2 + 1030) * 2 / 3);
    // 602001 goes to the top chart.
    EXPECT_EQ(f.OpenScreen(602001, 0, true), nullptr);
    EXPECT_EQ(Noted(top, "자료 30034"), (std::vector<std::string>{"자료 30034 0 0"}));

    // 15003: a screen with a code, the scene stored where P points.
    TScene* interest = nullptr;
    f.Manager->InterData(nullptr, 15003, 400101, 10000002, &interest, nullptr);
    ASSERT_NE(interest, nullptr);
    EXPECT_EQ(interest->Command, 400101);
    EXPECT_EQ(interest->BCode, 10000002);

    // Insert: the chart's symbol record to the open interest screen; with Ctrl nothing.
    uint16_t key = VK_INSERT;
    f.FormKeyUp(&f, key, TShiftState() << ssCtrl);
    EXPECT_TRUE(Noted(interest, "관심 ").empty());
    key = VK_INSERT;
    f.FormKeyUp(&f, key, TShiftState());
    EXPECT_EQ(Noted(interest, "관심 "), (std::vector<std::string>{"관심 10000001 10000001"}));
    // Without an interest screen, to the chart's temporary group.
    interest->ParentForm()->Close();
    PumpUntil([&] { return !scenes->SceneOfCommand(400101); }, 3000);
    key = VK_INSERT;
    f.FormKeyUp(&f, key, TShiftState());
    EXPECT_EQ(Noted(top, "자료 30022"), (std::vector<std::string>{"자료 30022 임시관심종목"}));

    // The settings dialogs run modally and do not stay open: the chart settings tell
    // every screen on OK, storing the settings on the server saves the open screens
    // first, fetching them and cancelling reads the history again.
    auto runModal = [&](int command, TModalResult result, std::function<void(TCustomForm*)> change = nullptr) {
        Script user;
        user.At(50, [&] {
            if (TScene* s = scenes->SceneOfCommand(command); s && s->ParentForm()) {
                if (change)
                    change(s->ParentForm());
                s->ParentForm()->SetModalResult(result);
            }
        });
        return f.OpenScreen(command, 0, true);
    };
    EXPECT_EQ(runModal(900101, mrCancel), nullptr);
    EXPECT_TRUE(Noted(top, "자료 15016").empty());
    // The dialog learns the price bar's place (1: docked at the bottom) through its Tag;
    // unchanged options only repaint the charts (30044).
    f.tbPrices->SetVisible(true);
    int placeSeen = -1;
    EXPECT_EQ(runModal(900101, mrOk, [&](TCustomForm* d) { placeSeen = *reinterpret_cast<uint8_t*>(d->Tag()); }),
              nullptr);
    EXPECT_EQ(placeSeen, 1);
    EXPECT_EQ(Noted(top, "자료 15016"), (std::vector<std::string>{"자료 15016 0 0"}));
    EXPECT_EQ(Noted(top, "자료 30044").size(), 1u);
    EXPECT_TRUE(Noted(top, "자료 30047").empty());
    // Hiding the price bar and changing the candle count: the bar goes, the charts rebuild
    // their state (30047) and the news-indicator check follows its option.
    EXPECT_EQ(runModal(900101, mrOk,
                       [&](TCustomForm* d) {
                           *reinterpret_cast<uint8_t*>(d->Tag()) = 2;
                           f.Global->ChartOptions[156] ^= 1;
                           f.Global->ChartOptions[95] = 0;
                       }),
              nullptr);
    EXPECT_FALSE(f.tbPrices->Visible());
    EXPECT_FALSE(f.tiSignal->Checked());
    EXPECT_FALSE(f.tiSign->Checked());
    EXPECT_EQ(Noted(top, "자료 30047").size(), 1u);
    EXPECT_EQ(Noted(top, "자료 30044").size(), 1u);
    // Back at the bottom dock.
    EXPECT_EQ(runModal(900101, mrOk, [&](TCustomForm* d) { *reinterpret_cast<uint8_t*>(d->Tag()) = 1; }), nullptr);
    EXPECT_TRUE(f.tbPrices->Visible());
    EXPECT_EQ(f.tbPrices->CurrentDock(), f.TBDockBottom);
    const fs::path lastScene = fs::path(f.Global->UserPath()) / "화면설정/LastScene.dat";
    fs::remove(lastScene);
    EXPECT_EQ(runModal(901005, mrOk), nullptr);
    EXPECT_TRUE(fs::exists(lastScene));
    Put(fs::path(f.Global->UserPath()) / "History.dat", "000660=10000002\r\n");
    EXPECT_EQ(runModal(901001, mrCancel), nullptr);
    ASSERT_EQ(f.Global->History->GetCount(), 1);
    EXPECT_EQ(f.Global->History->GetNodes(0)->Call(), "000660");
    PumpUntil([&] { return !scenes->SceneOfCommand(901001); }, 3000);
    for (int c : {900101, 901005, 901001})
        EXPECT_EQ(scenes->SceneOfCommand(c), nullptr) << c;

    // The import from the older product: the folder from its registry key or, asked, the
    // user's choice; only an existing absolute folder reaches the screen, which then runs
    // modally. The screen never stays open behind.
    const fs::path old = run.inst.root / "old product";
    fs::create_directories(old);
    struct Case {
        const char* what;
        std::string registry; // "" no value
        int answer;           // to "수동으로 설정하시겠습니까?"
        std::string chosen;   // "" the choice is cancelled
        std::string reached;  // "" nothing reaches the screen
    } cases[] = {
        {"registry", old.string(), mrYes, "", old.string()},
        {"registry folder missing, chosen", (run.inst.root / "gone").string(), mrYes, old.string(), old.string()},
        {"no registry, No", "", mrNo, old.string(), ""},
        {"no registry, Cancel", "", mrCancel, old.string(), ""},
        {"no registry, choice cancelled", "", mrYes, "", ""},
        {"relative choice", "", mrYes, "old product", ""},
    };
    for (const Case& c : cases) {
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKey("BrevanStock\\브레반차트1.5\\path", true));
            if (c.registry.empty())
                reg.DeleteValue("MainPath");
            else
                reg.WriteString("MainPath", c.registry);
        }
        TDialogService::ClearRequests();
        run.dialogs.answer = [&](const TDialogRequest& r) {
            if (r.Kind == "SelectDirectory") {
                *r.Value = c.chosen;
                return c.chosen.empty() ? int(mrCancel) : int(mrOk);
            }
            return r.Kind == "MessageDlg" ? c.answer : int(IDOK);
        };
        std::vector<std::string> reached;
        Script user;
        user.At(50, [&] {
            TScene* s = scenes->SceneOfCommand(902001);
            reached = Noted(s, "자료 15014");
            if (s && s->ParentForm())
                s->ParentForm()->SetModalResult(mrOk);
        });
        EXPECT_EQ(f.OpenScreen(902001, 0, true), nullptr) << c.what;
        if (c.reached.empty())
            PumpFor(100);
        EXPECT_EQ(reached, c.reached.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{"자료 15014 " + c.reached})
            << c.what;
        PumpUntil([&] { return !scenes->SceneOfCommand(902001); }, 3000);
        EXPECT_EQ(scenes->SceneOfCommand(902001), nullptr) << c.what;
    }
}

TEST(Charts, InterDataCodesAndTheirEffect)
{
    Started run;
    AddScreens(run, {200101, 201001, 300101, 400101, 999999});
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    ASSERT_TRUE(PumpUntil([&] { return f.Ready; }, 5000));
    TSceneList* scenes = f.Global->SceneList.get();

    TScene* other = f.OpenChartByCode(10000002, true);
    TScene* top = f.OpenChartByCode(10000001, true);
    ASSERT_EQ(f.TopChart(), top);
    TScene* order = f.OpenScreen(200101, 10000002, false);
    TScene* fixedOrder = f.OpenScreen(201001, 10000002, false);
    TScene* futures = f.OpenScreen(300101, 41603000, false);
    TScene* interest = f.OpenScreen(400101, 10000002, false);
    TScene* side = f.OpenScreen(999999, 10000002, false);
    for (TScene* s : {other, top, order, fixedOrder, futures, interest, side})
        ASSERT_NE(s, nullptr);
    fixedOrder->Fixed = true;

    // 30073: only from the top chart's window, only once the frame is ready; the stock
    // screens that are not fixed follow a stock code, the futures screens a futures code.
    auto codes = [&] { return std::vector<int>{order->BCode, fixedOrder->BCode, futures->BCode}; };
    f.Manager->InterData(other->ParentForm(), 30073, 0, 10000001, nullptr, nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{10000002, 10000002, 41603000})) << "not the top chart";
    f.Ready = false;
    f.Manager->InterData(top->ParentForm(), 30073, 0, 0, nullptr, nullptr);
    f.Ready = true;
    EXPECT_EQ(codes(), (std::vector<int>{10000002, 10000002, 41603000})) << "not ready";
    f.Manager->InterData(top->ParentForm(), 30073, 0, 0, nullptr, nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{10000001, 10000002, 41603000})) << "the top chart's code";
    f.Manager->InterData(top->ParentForm(), 30073, 0, 41606000, nullptr, nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{10000001, 10000002, 41606000})) << "a futures code";
    f.Manager->InterData(top->ParentForm(), 30073, 0, -5, nullptr, nullptr);
    EXPECT_EQ(codes(), (std::vector<int>{10000001, 10000002, 41606000})) << "no code";

    // The codes that reach screens, each with what it must do.
    auto count = [](TScene* s, const std::string& line) { return int(Noted(s, line).size()); };
    int outstanding = -1, room = -1;
    struct Case {
        const char* what;
        int code, a, b;
        void* p;
        std::function<bool()> effect;
    } cases[] = {
        {"15016 to every screen", 15016, 0, 7, nullptr,
         [&] {
             for (TScene* s : {other, top, order, fixedOrder, futures, interest, side})
                 if (count(s, "자료 15016 0 7") != 1)
                     return false;
             return true;
         }},
        {"15016 to the top chart", 15016, 1, 0, nullptr,
         [&] { return count(top, "자료 15016 1 0") == 1 && count(other, "자료 15016 1 0") == 0; }},
        {"15021 to the side bar's screen", 15021, 0, 0, nullptr,
         [&] { return !f.SideBarFlag && count(side, "자료 15021 0 0") == 1 && count(order, "자료 15021") == 0; }},
        {"15022 to the interest screens", 15022, 3, 4, nullptr,
         [&] { return count(interest, "자료 15022 3 4") == 1 && count(order, "자료 15022") == 0; }},
        {"30056 outstanding queries", 30056, 0, 0, &outstanding,
         [&] { return outstanding == f.QueryCom->QueryCount(); }},
        {"30057 room for queries", 30057, 0, 0, &room, [&] { return room == (f.QueryCom->QueryCount() < 20); }},
        {"30072 arranges", 30072, 1, 0, nullptr,
         [&] {
             const TRect r = f.ChartClientRect();
             return other->ParentForm()->Width() == r.Width() / 2 && top->ParentForm()->Left() == r.Width() / 2;
         }},
        {"15017 the rotation window follows the top chart", 15017, 10000001, 0, nullptr,
         [&] { return RotationForm && int(RotationForm->Codes().size()) == top->CodeList->GetCount(); }},
        {"30056 without a place to write", 30056, 0, 0, nullptr, [] { return true; }},
        {"an unknown code", 15999, 1, 2, nullptr, [&] { return count(top, "자료 15999") == 0; }},
    };
    for (const Case& c : cases) {
        f.Manager->InterData(top, c.code, c.a, c.b, c.p, nullptr);
        EXPECT_TRUE(c.effect()) << c.what;
    }

    // 15018 with the codes linked: the top chart's code list to the other charts, one
    // code a line whatever the top chart's own separator.
    top->CodeList->SetLimiter(",");
    top->CodeList->SetCallText("10000002,10000001,");
    f.CodeLink = true;
    f.Manager->InterData(top, 15018, 10000001, 0, nullptr, nullptr);
    EXPECT_EQ(other->CodeList->GetCount(), 2);
    EXPECT_EQ(other->CodeList->GetCallText(), "10000002\r\n10000001\r\n");
    EXPECT_EQ(RotationForm->Codes(), (std::vector<int>{10000002, 10000001}));
    // A fixed chart keeps its own.
    other->Fixed = true;
    top->CodeList->SetCallText("10000001,");
    f.Manager->InterData(top, 15018, 10000001, 0, nullptr, nullptr);
    EXPECT_EQ(other->CodeList->GetCount(), 2);

    // 15006: the rotation window with a list; a position past the end is the last entry.
    TZQNode list;
    list.SetCallText("10000001\r\n10000002\r\n");
    f.Manager->InterData(top, 15006, 5, 0, &list, nullptr);
    EXPECT_EQ(RotationForm->Codes(), (std::vector<int>{10000001, 10000002}));
    EXPECT_TRUE(RotationForm->Visible());

    // 30050: a chart's code notice moves the top chart when the codes are not linked and
    // remembers it until its window goes.
    f.CodeLink = false;
    other->Fixed = false;
    f.Manager->InterData(top, 30050, 0, 10000002, nullptr, nullptr);
    EXPECT_EQ(top->BCode, 10000002);
    EXPECT_EQ(f.RememberedScene, top);
    EXPECT_EQ(f.RememberedForm, top->ParentForm());

    // The manager's code change opens a chart window of the frame like any other.
    f.ManagerCodeChange(nullptr, 0);
    EXPECT_EQ(f.CountCharts(), 3);
    EXPECT_EQ(f.MDIChildCount(), 3);
    // So does a ticker's click, with the period's control code.
    f.OpenTickerChart(30001001, 15020);
    EXPECT_EQ(f.MDIChildCount(), 4);
    ASSERT_NE(f.TopChart(), nullptr);
    EXPECT_EQ(f.TopChart()->BCode, 30001001);
    EXPECT_EQ(Noted(f.TopChart(), "제어 15020"), (std::vector<std::string>{"제어 15020 1"}));

    // 15001: the screens a saved screen set can hold close; the side bar's screen stays.
    f.Manager->InterData(top, 15001, 0, 0, nullptr, nullptr);
    PumpUntil([&] { return scenes->GetCount() == 1; }, 3000);
    ASSERT_EQ(scenes->GetCount(), 1);
    EXPECT_EQ(scenes->GetScenes(0)->Command, 999999);
    EXPECT_EQ(f.RememberedScene, nullptr);
    EXPECT_EQ(f.RememberedForm, nullptr);
}

} // namespace
