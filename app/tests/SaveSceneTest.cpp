// The save dialog of user screens: what it lists, saving the checked screens under a
// name through the frame's manager, refused names, deleting a set.
#include "ScreenKit.h"

#include "app/Savescenefrm.h"
#include "controls/Zqimgbutton.h"
#include "platform/CheckGrid.h"
#include "platform/StdCtrls.h"

#include <gtest/gtest.h>

using namespace screenkit;
using namespace UserScreen;

namespace {

// Fixture with two zero-length sets on disk before the dialog opens, so a size of 0 later shows
// that a set was not written to.
struct SaveScene : ::testing::Test {
    TScreenBench B;
    TDialogs Dialogs;
    void SetUp() override
    {
        // The bench leaves OnInterData unset; without this, nothing the dialog sends through
        // MainManager would reach UserScreenInterData and the host.
        B.MainManager->OnInterData = [this](TObject*, int c, int, int, void* p, void* q) {
            UserScreenInterData(B.Host, c, p, q);
        };
        fs::create_directories(B.Folder());
        for (const char* n : {"기존", "LastScene"})
            std::ofstream(B.Folder() + n + ".dat") << "";
    }
    static std::vector<std::string> Items(TComboBox* c)
    {
        std::vector<std::string> r;
        for (int i = 0; i < c->Items()->Count(); ++i)
            r.push_back(c->Items()->Strings(i));
        return r;
    }
    // A missing set gives size_t(-1), which keeps it apart from an empty one at 0; the error_code
    // overload stops file_size from throwing.
    size_t SetSize(const std::string& name) const
    {
        std::error_code e;
        auto n = fs::file_size(B.Folder() + name + ".dat", e);
        return e ? size_t(-1) : size_t(n);
    }
};

TEST_F(SaveScene, TheDialogListsTheSavableScreensAndSavesTheCheckedOnesUnderTheName)
{
    B.Open(ChartCommand, 10000002);
    B.Open(999999); // never part of a set: not listed
    B.Open(900001);
    B.Open(900011);
    std::vector<std::string> names, captions;
    int rows = 0;
    TScript user;
    // ShowSaveSceneDialog blocks until the dialog closes, so the user's part is queued first and
    // runs from the loop meanwhile.
    user.At(30, [&] {
        ASSERT_NE(frmSaveScene, nullptr);
        names = Items(frmSaveScene->cbList);
        rows = frmSaveScene->GrdView->RowCount();
        for (int r = 1; r <= frmSaveScene->ListedCount(); ++r)
            captions.push_back(frmSaveScene->GrdView->Cells(1, r));
        // Row 0 is the header, so row 2 is the second listed screen, 900001. Unchecking it leaves
        // the chart and 900011: two records in the file, and 900011 as Scene(1) after loading.
        frmSaveScene->GrdView->ClickCell(0, 2); // not this one
        frmSaveScene->cbList->SetText("아침 \"장\"");
        Screenshot(frmSaveScene, "TfrmSaveScene.png");
        char32_t enter = U'\r';
        frmSaveScene->FormKeyPress(frmSaveScene, enter);
    });
    EXPECT_EQ(ShowSaveSceneDialog(B.Host, B.Frame, B.MainManager), mrOk);
    EXPECT_EQ(frmSaveScene, nullptr);
    EXPECT_EQ(names, std::vector<std::string>{"기존"});
    EXPECT_EQ(rows, 11);
    // These are the menu file's names, not the form captions: the form of 900001 is titled "화면
    // 900001" but its row reads "현재가".
    EXPECT_EQ(captions, (std::vector<std::string>{"차트", "현재가", "관심종목"}));
    ASSERT_EQ(SetSize("아침 \"장\""), 2 * BREVAN_CONFIG_VER0::Size);
    B.CloseAll();
    LoadUserScreen(B.Host, "아침 \"장\"");
    ASSERT_EQ(B.Count(), 2);
    EXPECT_EQ(B.Scene(1)->Command, 900011);
}

TEST_F(SaveScene, TheReservedNameAndForbiddenCharactersKeepTheDialogOpen)
{
    B.Open(900001);
    TfrmSaveScene d(B.Frame);
    d.ZQManager = B.MainManager;
    // Built without ShowSaveSceneDialog, the dialog needs its list filled by hand: a node carries
    // the scene pointer as an integer in Data4, in place before FormShow runs.
    d.UserFormList()->AddNode()->Data4 = reinterpret_cast<std::intptr_t>(B.Scene(0));
    d.FormShow(&d);
    for (const char* name : {"LastScene", "a|b", "x/../y", ""}) {
        SCOPED_TRACE(name);
        d.cbList->SetText(name);
        d.SetModalResult(mrNone);
        d.btnOkClick(d.btnOk);
        EXPECT_FALSE(d.Accepted());
        EXPECT_EQ(d.ModalResult(), mrNone);
    }
    const std::vector<std::string> texts = Dialogs.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "LastScene 는 예약어입니다. 다른 이름으로 저장 해 주세요.");
    EXPECT_EQ(texts[1], "파일 이름에 다음 문자를 사용할 수 없습니다: \\ / : * ?  < > |. a|b");
    EXPECT_EQ(SetSize("LastScene"), 0u); // untouched
    EXPECT_EQ(SetSize("a|b"), size_t(-1));

    // The header box clears and checks every row; nothing checked saves an empty set.
    d.GrdView->ClickCell(0, 0);
    // Rows start checked, so the first header click clears them and the save writes 0 bytes; the
    // second click checks the single row again and gives one record.
    EXPECT_EQ(d.GrdView->CheckedCount(0), 0);
    d.cbList->SetText("빈");
    d.btnSaveClick(d.btnSave);
    EXPECT_EQ(SetSize("빈"), 0u);
    d.GrdView->ClickCell(0, 0);
    d.btnSaveClick(d.btnSave);
    EXPECT_EQ(SetSize("빈"), BREVAN_CONFIG_VER0::Size);

    // Delete takes the set out of the box at once.
    d.cbList->SetText("기존");
    d.btnDeleteClick(d.btnDelete);
    // Saving had put "빈" into the box, and LastScene stays out of it although its file is still
    // there.
    EXPECT_EQ(Items(d.cbList), std::vector<std::string>{"빈"});
    EXPECT_EQ(SetSize("기존"), size_t(-1));
}

} // namespace
