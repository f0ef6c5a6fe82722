// The colour and font dialog components: they open on their value and keep it unless
// the user chose OK.
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Graphics.h"

// The answer is shared state that refers to this test's locals: changing result and reply steers
// the next Execute, and it has to be cleared before the test returns.
TEST(DialogComponents, OpenOnTheirValueAndTakeTheChoiceOnlyOnOk)
{
    int result = mrOk;
    std::string reply, opened;
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        opened = r.Value ? *r.Value : "";
        if (r.Value)
            *r.Value = reply;
        return result;
    });
    TColorDialog cd(nullptr);
    cd.SetColor(clNavy);
    reply = std::to_string(clMaroon);
    EXPECT_TRUE(cd.Execute());
    EXPECT_EQ(opened, std::to_string(clNavy));
    EXPECT_EQ(cd.Color(), clMaroon);
    result = mrCancel;
    // The answer writes its reply even on Cancel, so the unchanged clMaroon shows that the
    // component drops it.
    reply = std::to_string(clRed);
    EXPECT_FALSE(cd.Execute());
    EXPECT_EQ(cd.Color(), clMaroon);

    TFontDialog fd(nullptr);
    TFont start;
    start.SetName("굴림");
    start.SetSize(9);
    fd.SetFont(&start);
    TFont chosen;
    chosen.SetName("돋움");
    chosen.SetSize(12);
    chosen.SetStyle({fsBold});
    // FontText gives the form in which the font dialog exchanges its value, here for the reply and
    // below for the value it opened on.
    reply = FontText(&chosen);
    result = mrOk;
    EXPECT_TRUE(fd.Execute());
    EXPECT_EQ(opened, FontText(&start));
    EXPECT_EQ(fd.Font()->Name(), "돋움");
    EXPECT_EQ(fd.Font()->Size(), 12);
    EXPECT_TRUE(fd.Font()->Style().Contains(fsBold));
    TDialogService::ClearAnswer();
    TDialogService::ClearRequests();
}
