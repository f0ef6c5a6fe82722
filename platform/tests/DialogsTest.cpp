// The input query and the colour and font dialogs through the scriptable dialog service.
#include <gtest/gtest.h>

#include "platform/Dialogs.h"

namespace {
struct DialogsTest : ::testing::Test {
    void SetUp() override { TDialogService::ClearRequests(); }
    void TearDown() override { TDialogService::ClearAnswer(); }
};
} // namespace

TEST_F(DialogsTest, ValueDialogsOpenOnTheirValueAndTakeTheAnswerOnlyOnOk)
{
    int result = IDOK;
    std::string reply;
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        r.Value = reply;
        return result;
    });
    std::string text = "3,0";
    reply = "5";
    EXPECT_TRUE(InputQuery("Title", "기준 열을 입력하세요.", text));
    EXPECT_EQ(text, "5");
    result = IDCANCEL;
    reply = "9";
    EXPECT_FALSE(InputQuery("Title", "Prompt", text));
    EXPECT_EQ(text, "5");
    const auto& asked = TDialogService::Requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Kind, "InputQuery");
    EXPECT_EQ(asked[0].Caption, "Title");
    EXPECT_EQ(asked[0].Text, "기준 열을 입력하세요.");
    EXPECT_EQ(asked[0].Value, "3,0");

    TColorDialog cd(nullptr);
    cd.SetColor(clNavy);
    result = mrOk;
    reply = "clMaroon";
    EXPECT_TRUE(cd.Execute());
    EXPECT_EQ(cd.Color(), clMaroon);
    EXPECT_EQ(TDialogService::Requests().back().Value, "clNavy");
    result = IDCANCEL;
    reply = "clRed";
    EXPECT_FALSE(cd.Execute());
    EXPECT_EQ(cd.Color(), clMaroon);

    TFontDialog fd(nullptr);
    fd.Font()->SetName("굴림");
    fd.Font()->SetSize(9);
    EXPECT_EQ(FontDialogText(*fd.Font()), "굴림;9;;clWindowText");
    result = IDOK;
    reply = "돋움;12;BI;clBlue";
    EXPECT_TRUE(fd.Execute());
    EXPECT_EQ(fd.Font()->Name(), "돋움");
    EXPECT_EQ(fd.Font()->Size(), 12);
    EXPECT_EQ(fd.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(fd.Font()->Color(), clBlue);
    // A malformed answer raises and leaves the font as it was.
    for (const char* bad : {"x;12", ";12;;clBlack", "x;big;;clBlack", "x;12;Q;clBlack", "x;12;;noColour"}) {
        reply = bad;
        EXPECT_THROW(fd.Execute(), EConvertError) << bad;
        EXPECT_EQ(fd.Font()->Name(), "돋움");
    }
}
