// The input query and the colour and font dialogs, answered by the dialog service.
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Graphics.h"

TEST(ChoiceDialogs, AnswersEditTheValueAndCancelKeepsIt)
{
    std::string next;
    int result = mrOk;
    TDialogService::ClearRequests();
    // next and result are captured by reference, so each step sets them before its call; an empty
    // next would leave the value untouched.
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        if (r.Value && !next.empty())
            *r.Value = next;
        return result;
    });
    std::string text = "1, 2";
    next = "3, 4";
    EXPECT_TRUE(InputQuery("제목", "입력하세요", text));
    EXPECT_EQ(text, "3, 4");
    // ClearRequests above makes this count exact, and the checks on entry 0 need it to exist.
    ASSERT_EQ(TDialogService::Requests().size(), 1u);
    EXPECT_EQ(TDialogService::Requests()[0].Kind, "InputQuery");
    EXPECT_EQ(TDialogService::Requests()[0].Text, "입력하세요");
    EXPECT_EQ(TDialogService::Requests()[0].Caption, "제목");

    int32_t color = clRed;
    next = std::to_string(RGB(1, 2, 3));
    EXPECT_TRUE(SelectColor(color));
    EXPECT_EQ(color, RGB(1, 2, 3));
    // The result is still mrOk here; the text is refused because it is no number.
    next = "no colour";
    EXPECT_FALSE(SelectColor(color)) << "a bad answer is no choice";
    EXPECT_EQ(color, RGB(1, 2, 3));

    TFont font;
    font.SetName("굴림");
    font.SetHeight(-12);
    // Name, height, colour and style bits. 5 is 4 + 1, two bits set, which the checks find as
    // fsBold and fsUnderline, with fsItalic clear.
    next = "돋움;-16;255;5";
    EXPECT_TRUE(SelectFont(&font));
    EXPECT_EQ(font.Name(), "돋움");
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Color(), 255);
    EXPECT_TRUE(font.Style().Contains(fsBold) && font.Style().Contains(fsUnderline));
    EXPECT_FALSE(font.Style().Contains(fsItalic));
    EXPECT_EQ(FontText(&font), "돋움;-16;255;5");

    // Cancel changes nothing, whatever the answer wrote.
    result = mrCancel;
    next = "x";
    EXPECT_FALSE(InputQuery("", "", text));
    EXPECT_EQ(text, "3, 4");
    EXPECT_FALSE(SelectFont(&font));
    EXPECT_EQ(font.Name(), "돋움");
    TDialogService::ClearAnswer();
}
