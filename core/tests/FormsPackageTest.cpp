// The forms package's windows through the runtime: the search window made once, the memo
// windows and rows, the two option dialogs, the memo text, and the package's lifetime.
#include "SceneKit.h"

#include "core/Zqglobal/FormsPackage.h"
#include "platform/ExtCtrls.h"
#include "platform/Packages.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

using namespace scenekit;

namespace {

struct FormsPackage : ::testing::Test {
    TSceneInstall Inst;
    TForm* Frame = new TForm(nullptr);
    TZQGlobal* G = new TZQGlobal(Frame);

    void SetUp() override
    {
        Frame->SetBounds(100, 100, 800, 600);
        Application->SetMainForm(Frame);
        Prepare(*G, Inst);
    }
    void TearDown() override
    {
        Application->SetMainForm(nullptr);
        delete Frame;
        PumpFor(2);
    }

    // The package's form of a class that the application owns now, or null.
    static TCustomForm* Open(const std::string& cls)
    {
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (Application->Components(i)->ClassName() == cls)
                return dynamic_cast<TCustomForm*>(Application->Components(i));
        return nullptr;
    }
    // Answers the next modal dialog of the class: fills its edits, then OK or cancel.
    void Answer(const std::string& cls, std::vector<std::pair<std::string, std::string>> edits, bool ok,
                const std::string& shot = "")
    {
        auto* t = new TTimer(Frame);
        t->SetInterval(1);
        t->OnTimer = [t, cls, edits, ok, shot](TObject*) {
            TCustomForm* f = Open(cls);
            if (!f || !f->Modal())
                return;
            t->SetEnabled(false);
            for (auto& [name, text] : edits)
                dynamic_cast<TEdit*>(f->FindComponent(name))->SetText(text);
            if (!shot.empty())
                f->SaveScreenshot((Screenshots() / shot).string());
            f->SetModalResult(ok ? mrOk : mrCancel);
        };
    }
};

} // namespace

TEST_F(FormsPackage, TheSearchWindowIsMadeOnceAndForgottenWhenFreed)
{
    EXPECT_EQ(G->JongmokQuery(Frame->Handle(), ZQFormsPackage::kkMain, false), 1);
    TCustomForm* search = TZQGlobal::fmJongmok;
    ASSERT_NE(search, nullptr);
    auto* list = dynamic_cast<TListBox*>(search->FindComponent("List"));
    EXPECT_EQ(list->Items()->Count(), 6); // stocks and the index
    search->SaveScreenshot((Screenshots() / "symbol_search.png").string());
    EXPECT_EQ(G->JongmokQuery(Frame->Handle(), ZQFormsPackage::kkStock, true), 1);
    EXPECT_EQ(TZQGlobal::fmJongmok, search);
    EXPECT_EQ(list->Items()->Count(), 5);
    delete search;
    EXPECT_EQ(TZQGlobal::fmJongmok, nullptr);
    EXPECT_EQ(G->JongmokQuery(Frame->Handle(), ZQFormsPackage::kkStock, true), 1);
    EXPECT_NE(TZQGlobal::fmJongmok, nullptr);
}

TEST_F(FormsPackage, AStocksMemoWindowIsMadeOnceEditedAndSaved)
{
    G->MemoQuery({-1, 100}, 30000001); // an index: nothing
    EXPECT_EQ(G->MemoList->RecordCount(), 0);
    EXPECT_EQ(Open("TfmMemo"), nullptr);

    G->MemoQuery({-1, 100}, 10000002);
    ASSERT_EQ(G->MemoList->RecordCount(), 1);
    TCustomForm* memo = Open("TfmMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Caption(), "종목메모 - 다라반도체");
    // Centred on the main form.
    EXPECT_EQ(memo->Left(), 100 + (800 - memo->Width()) / 2);
    EXPECT_EQ(memo->Top(), 100 + (600 - memo->Height()) / 2);
    EXPECT_EQ(G->MemoList->GetTextValue(0, G->MemoList->FindField("JCODE")), "000660");
    EXPECT_EQ(G->MemoList->GetTextValue(0, G->MemoList->FindField("GROUP1")), "거래소");

    // Typed, added and saved: the memo file holds the lines in code page 949.
    dynamic_cast<TEdit*>(memo->FindComponent("Line"))->SetText("실적 발표 3월");
    dynamic_cast<TButton*>(memo->FindComponent("Add"))->Click();
    memo->SaveScreenshot((Screenshots() / "stock_memo.png").string());
    dynamic_cast<TButton*>(memo->FindComponent("Save"))->Click();
    const fs::path file = fs::path(G->Folders.MemoFolder()) / "000660.txt";
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, ToCp949("실적 발표 3월") + "\r\n");

    // Asked again: the same window and the same row.
    G->MemoQuery({10, 20}, 10000002);
    EXPECT_EQ(G->MemoList->RecordCount(), 1);
    EXPECT_EQ(Open("TfmMemo"), memo);
    // Closed by its user: the row forgets it, and the next request makes a new one that
    // reads the saved memo.
    memo->Close();
    PumpFor(5);
    EXPECT_EQ(Open("TfmMemo"), nullptr);
    EXPECT_EQ(G->MemoList->GetRecords(0)->Data, nullptr);
    G->MemoQuery({10, 20}, 10000002);
    TCustomForm* again = Open("TfmMemo");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Left(), 10);
    EXPECT_EQ(again->Top(), 20);
    EXPECT_EQ(dynamic_cast<TListBox*>(again->FindComponent("Lines"))->Items()->Strings(0), "실적 발표 3월");

    // A stock no master holds.
    try {
        G->MemoQuery({0, 0}, 10009999);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "10009999 를 찾을 수 없습니다.");
    }
}

TEST_F(FormsPackage, TheOptionDialogsChangeTheSettingsOnlyWhenConfirmed)
{
    Answer("TfmEqualDayOption", {{"First", "9"}, {"Second", "26"}}, false);
    EXPECT_EQ(G->EqualDayQuery({10, 10}), 0);
    EXPECT_EQ(LE::GetI32(G->AnalTools + 20), 25);
    EXPECT_EQ(LE::GetI32(G->AnalTools + 24), 25);
    Answer("TfmEqualDayOption", {{"First", "9"}, {"Second", "26"}}, true, "equal_day_option.png");
    EXPECT_EQ(G->EqualDayQuery({10, 10}), 1);
    EXPECT_EQ(LE::GetI32(G->AnalTools + 20), 9);
    EXPECT_EQ(LE::GetI32(G->AnalTools + 24), 26);
    EXPECT_EQ(Open("TfmEqualDayOption"), nullptr); // freed

    G->ChartPeriods[0] = 1;
    G->ChartPeriods[16] = 77;
    Answer("TfmChartPriodOption", {{"Period0", "3"}, {"Period14", "120"}}, true, "chart_period_option.png");
    EXPECT_EQ(G->ChartPriodQuery({0, 0}), 1);
    EXPECT_EQ(G->ChartPeriods[0], 3);
    EXPECT_EQ(G->ChartPeriods[14], 120);
    EXPECT_EQ(G->ChartPeriods[16], 77); // carried
    EXPECT_EQ(Open("TfmChartPriodOption"), nullptr);
}

TEST_F(FormsPackage, TheMemoTextComesFromTheFramesHandler)
{
    EXPECT_EQ(G->MemoText(10000001), "");
    G->OnGetMemo = [](TObject*, std::string& out, int code) { out = "memo " + std::to_string(code); };
    EXPECT_EQ(G->MemoText(10000001), "memo 10000001");
}

TEST_F(FormsPackage, ThePackageLoadsFromTheProgramFolderOnlyAndLeavesWithItsRuntime)
{
    G->LoadFormsPackage();
    EXPECT_TRUE(Mapped("ZQDdeForms.bpl"));
    EXPECT_NE(GetClass("TfmMemo"), nullptr);
    G->JongmokQuery(Frame->Handle(), 1, false);
    delete G;
    G = nullptr;
    // Its windows went first, then its code and its classes.
    EXPECT_EQ(TZQGlobal::fmJongmok, nullptr);
    EXPECT_FALSE(Mapped("ZQDdeForms.bpl"));
    EXPECT_EQ(GetClass("TfmMemo"), nullptr);

    // A program folder without the package: the package error reaches the caller.
    fs::remove(Inst.Root / "Bin" / "ZQDdeForms.bpl");
    TZQGlobal other(Frame);
    other.SetDefault(Inst.Exec());
    EXPECT_THROW(other.JongmokQuery(0, 1, false), EPackageError);
}
