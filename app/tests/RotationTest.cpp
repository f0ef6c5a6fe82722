// The rotation window: the four modes stepping the charts through the checked codes by
// hand and on the timer, the code list, the two messages, the grid's double-click and
// the settings kept when the window hides.
#include "ScreenKit.h"

#include "app/Rotationunit.h"
#include "core/Zqglobal.h"
#include "controls/Zqimgbutton.h"
#include "platform/CheckGrid.h"
#include "platform/Clock.h"
#include "platform/IniFiles.h"
#include "platform/Messages.h"
#include "platform/StdCtrls.h"

#include <gtest/gtest.h>

using namespace screenkit;

namespace {

struct Rotation : ::testing::Test {
    TScreenBench B;
    TScene* Charts[3] = {};
    TRotationForm* F = nullptr;
    std::vector<std::pair<int, int>> ToFrame; // inter-data the frame got: code, A

    void SetUp() override
    {
        B.MainManager->OnInterData = [this](TObject*, int c, int a, int, void*, void*) { ToFrame.push_back({c, a}); };
        for (TScene*& c : Charts)
            c = B.Open(UserScreen::ChartCommand, 10000001);
        F = GetRotationForm(B.MainManager);
        F->SetCodeList(0, Charts[2]->CodeList.get());
    }
    void TearDown() override { delete RotationForm; }
    std::vector<int> Shown() const
    {
        return {Charts[0]->BCode, Charts[1]->BCode, Charts[2]->BCode};
    }
    int Code(int i) const { return F->Codes()[size_t(i)]; }
    void CheckOnly(int pos)
    {
        F->GrdView->SetColumnChecks(0, false);
        F->GrdView->SetCheckBoxState(0, 1 + pos, true);
    }
};

TEST_F(Rotation, TheCodeListIsTheTopChartsKnownCodesWithTheirTextsAndNames)
{
    ASSERT_EQ(B.G->SceneList->TopChart(), Charts[2]);
    ASSERT_EQ(F->Codes().size(), Stocks().size());
    EXPECT_EQ(F->GrdView->RowCount(), 1 + int(Stocks().size()));
    EXPECT_EQ(F->GrdView->Cells(1, 1), "000001");
    EXPECT_EQ(F->GrdView->Cells(2, 2), "다라반도체");
    EXPECT_EQ(F->GrdView->CheckedCount(0), int(Stocks().size()));
    EXPECT_TRUE(F->GrdView->GetCheckBoxState(0, 0));
    EXPECT_EQ(TRotationForm::CodeText(10059300), "005930");
    EXPECT_EQ(TRotationForm::CodeText(10012310), "00123A");
    EXPECT_EQ(TRotationForm::CodeText(9999999), "");

    // An equal list leaves the grid, its checks and the position alone.
    F->GrdView->SetCheckBoxState(0, 3, false);
    F->btnNextClick(F->btnNext);
    const int index = F->Index();
    F->SetCodeList(0, Charts[2]->CodeList.get());
    EXPECT_FALSE(F->GrdView->GetCheckBoxState(0, 3));
    EXPECT_EQ(F->Index(), index);

    // A new list: unknown codes and texts that are no codes are left out, and the first
    // step lands on the current code.
    TZQNode list;
    list.SetLimiter(",");
    list.SetCallText("10000003,abc,10009999,10000002,10059300");
    F->SetCodeList(10000002, &list);
    EXPECT_EQ(F->Codes(), (std::vector<int>{10000003, 10000002, 10059300}));
    EXPECT_TRUE(F->GrdView->GetCheckBoxState(0, 3));
    F->rbModeClick(0);
    F->SetCodeList(10000002, &list); // same list: kept
    TZQNode other;
    other.SetCallText("10000003,10000002");
    F->SetCodeList(10000002, &other);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Charts[2]->BCode, 10000002);
}

TEST_F(Rotation, EachModeStepsTheChartsAsItsTableSays)
{
    // Mode 1 (the default): every rotating chart to the same next code.
    ASSERT_EQ(F->Mode(), 1);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(1), Code(1), Code(1)}));
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(2), Code(2), Code(2)}));

    // Mode 2: the charts take successive codes, from the chart after the top one.
    F->rbModeClick(2);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(0), Code(1), Code(2)}));
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(3), Code(4), Code(5)}));

    // Mode 3: one chart per step.
    F->rbModeClick(3);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(0), Code(4), Code(5)}));
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{Code(0), Code(1), Code(5)}));
    F->btnPrevClick(F->btnPrev);
    EXPECT_EQ(Shown()[0], Code(0));

    // Mode 0: only the top chart, code by code, both ways.
    F->rbModeClick(0);
    const std::vector<int> others = Shown();
    F->btnNextClick(F->btnNext);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown(), (std::vector<int>{others[0], others[1], Code(1)}));
    F->btnPrevClick(F->btnPrev);
    EXPECT_EQ(Shown()[2], Code(0));
    F->btnPrevClick(F->btnPrev); // wraps to the last code
    EXPECT_EQ(Shown()[2], Code(5));

    // A fixed chart keeps its code.
    Charts[0]->Fixed = true;
    F->rbModeClick(1);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Shown()[0], Code(0));
    EXPECT_EQ(Shown()[1], Shown()[2]);

    // Every step is framed by 30053 with 1 and 0 to the frame.
    ASSERT_GE(ToFrame.size(), 2u);
    EXPECT_EQ(ToFrame.front(), std::make_pair(30053, 1));
    EXPECT_EQ(ToFrame.back(), std::make_pair(30053, 0));
    EXPECT_EQ(F->Busy(), 0);
}

TEST_F(Rotation, CheckedRowsDecideWhereAStepGoes)
{
    F->rbModeClick(0);
    CheckOnly(3);
    for (int i = 0; i < 3; ++i) {
        F->btnNextClick(F->btnNext);
        EXPECT_EQ(Charts[2]->BCode, Code(3));
        F->btnPrevClick(F->btnPrev);
        EXPECT_EQ(Charts[2]->BCode, Code(3));
    }
    F->GrdView->SetCheckBoxState(0, 1 + 5, true);
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Charts[2]->BCode, Code(5));
    F->btnNextClick(F->btnNext);
    EXPECT_EQ(Charts[2]->BCode, Code(3));
    // Nothing checked: the steps change nothing.
    F->GrdView->SetColumnChecks(0, false);
    const size_t seen = B.Screen(Charts[2])->Codes.size();
    F->btnNextClick(F->btnNext);
    F->btnPrevClick(F->btnPrev);
    EXPECT_EQ(B.Screen(Charts[2])->Codes.size(), seen);
    EXPECT_EQ(F->NextChecked(-1), -1);
}

TEST_F(Rotation, TheTimerStepsOnItsIntervalUntilSwitchedOffOrTheListEnds)
{
    SetClock(std::make_shared<TScaledClock>(1000)); // a 2 s interval in 2 ms
    F->rbModeClick(0);
    F->cbInterval->SetItemIndex(0);
    F->cbIntervalChange(F->cbInterval);
    EXPECT_EQ(F->TmRotator->Interval(), 2000u);
    TTestScreen* top = B.Screen(Charts[2]);
    const size_t before = top->Codes.size();
    F->btnAutoClick(F->btnAuto);
    EXPECT_EQ(top->Codes.size(), before + 1); // once at once
    EXPECT_TRUE(F->Busy() & TRotationForm::bsAuto);
    EXPECT_EQ(F->AutoImage(), 2);
    EXPECT_FALSE(F->btnNext->Enabled());
    EXPECT_TRUE(PumpUntil([&] { return top->Codes.size() >= before + 8; }, 3000));
    F->btnAutoClick(F->btnAuto);
    EXPECT_FALSE(F->TmRotator->Enabled());
    EXPECT_TRUE(F->btnNext->Enabled());
    const size_t stopped = top->Codes.size();
    PumpFor(30);
    EXPECT_EQ(top->Codes.size(), stopped);
    // The codes went round the list in order.
    for (size_t i = before + 1; i < stopped; ++i)
        EXPECT_EQ(top->Codes[i], Code(int((F->PositionOf(top->Codes[i - 1]) + 1) % 6))) << i;

    // With the no-loop box the timer stops at the end of the list.
    F->cbNoLoop->SetChecked(true);
    F->btnAutoClick(F->btnAuto);
    EXPECT_TRUE(PumpUntil([&] { return !F->TmRotator->Enabled(); }, 3000));
    EXPECT_EQ(Charts[2]->BCode, Code(5));
    F->btnAutoClick(F->btnAuto);

    // Without a chart on top the rotation switches itself off.
    F->cbNoLoop->SetChecked(false);
    F->btnAutoClick(F->btnAuto);
    B.CloseAll();
    EXPECT_TRUE(PumpUntil([&] { return !(F->Busy() & TRotationForm::bsAuto); }, 3000));
    SetClock(nullptr);
}

TEST_F(Rotation, TheFramesMessagesStepOrJumpOntoACode)
{
    F->rbModeClick(0);
    // 36865: the step starts at the given code.
    SendMessage(F->Handle(), WM_ROTATION_STEP, 1, Code(3));
    EXPECT_EQ(Charts[2]->BCode, Code(3));
    SendMessage(F->Handle(), WM_ROTATION_STEP, WPARAM(-1), 0);
    EXPECT_EQ(Charts[2]->BCode, Code(2));
    SendMessage(F->Handle(), WM_ROTATION_STEP, 0, 0);
    EXPECT_TRUE(F->Busy() & TRotationForm::bsAuto);
    SendMessage(F->Handle(), WM_ROTATION_STEP, 0, 0);
    EXPECT_FALSE(F->Busy() & TRotationForm::bsAuto);
    // 36866: onto the code at once; the chart that shows it already is not told again.
    const size_t seen = B.Screen(Charts[2])->Codes.size();
    SendMessage(F->Handle(), WM_ROTATION_CODE, Code(4), 1);
    EXPECT_EQ(Charts[2]->BCode, Code(4));
    EXPECT_EQ(B.Screen(Charts[2])->Codes.size(), seen + 1);
    SendMessage(F->Handle(), WM_ROTATION_CODE, Code(4), 1);
    EXPECT_EQ(B.Screen(Charts[2])->Codes.size(), seen + 1);
    SendMessage(F->Handle(), WM_ROTATION_CODE, Code(1), 0);
    EXPECT_EQ(F->Index(), 1);
    EXPECT_EQ(Charts[2]->BCode, Code(4));

    // A double-click on a row hands the list to the top chart and asks the frame for it.
    ToFrame.clear();
    F->GrdView->SetRow(1 + 2);
    F->GrdViewDblClick(F->GrdView);
    ASSERT_EQ(ToFrame.size(), 1u);
    EXPECT_EQ(ToFrame[0], std::make_pair(15018, Code(2)));
    EXPECT_EQ(Charts[2]->CodeList->GetCount(), 6);
}

TEST_F(Rotation, HidingKeepsTheSettingsAndChecksEveryRowAgain)
{
    F->Show();
    F->rbModeClick(2);
    EXPECT_EQ(F->Index(), F->PositionOf(Charts[2]->BCode)); // visible: from the top chart
    F->cbInterval->SetItemIndex(3);
    F->SetLeft(120);
    F->btnSizeClick(F->btnSize);
    EXPECT_TRUE(F->Folded());
    F->GrdView->SetCheckBoxState(0, 2, false);
    Screenshot(F, "TRotationForm_folded.png");
    F->btnSizeClick(F->btnSize);
    Screenshot(F, "TRotationForm.png");
    F->btnSizeClick(F->btnSize);
    F->Hide();
    EXPECT_TRUE(F->GrdView->GetCheckBoxState(0, 2));
    TIniFile ini(F->SettingsFile());
    EXPECT_EQ(ini.ReadInteger("Rotator", "Mode", -1), 2);
    EXPECT_EQ(ini.ReadInteger("Rotator", "Interval", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Rotator", "Left", -1), 120);
    EXPECT_FALSE(ini.ReadBool("Rotator", "Height", true));
    delete RotationForm;
    F = GetRotationForm(B.MainManager);
    EXPECT_EQ(F->Mode(), 2);
    EXPECT_EQ(F->TmRotator->Interval(), 7000u);
    EXPECT_TRUE(F->Folded());
    EXPECT_EQ(F->Left(), 120);
}

TEST_F(Rotation, WithoutAChartTheWindowIsNotShown)
{
    TDialogs dialogs;
    EXPECT_TRUE(ShowRotationForm(B.MainManager));
    F->Hide();
    B.CloseAll();
    EXPECT_FALSE(ShowRotationForm(B.MainManager));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"열려진 차트가 없습니다."});
}

} // namespace
