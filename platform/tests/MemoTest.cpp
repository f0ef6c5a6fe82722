// The memo: lines and text both ways, typing, Enter, read-only, wrapping and scroll
// bars, and the memo in a form file.
#include <gtest/gtest.h>

#include <memory>

#include "platform/FormFile.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"
#include "platform/testing/InputSim.h"

namespace {

struct MemoTest : ::testing::Test {
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetName("F");
        form->SetBounds(0, 0, 300, 200);
        memo = new TMemo(form.get());
        memo->SetName("M");
        memo->SetParent(form.get());
        memo->SetBounds(10, 10, 200, 100);
        memo->OnChange = [this](TObject*) { ++changes; };
        form->Show();
    }
    std::unique_ptr<TForm> form;
    TMemo* memo = nullptr;
    int changes = 0;
};

} // namespace

TEST_F(MemoTest, LinesAndTextFollowEachOtherAndTypingChangesTheLines)
{
    memo->Lines()->Add("NAME;STRING;20;True;;");
    memo->Lines()->Add("가격;DOUBLE;8;True;;");
    EXPECT_EQ(memo->Text(), "NAME;STRING;20;True;;\r\n가격;DOUBLE;8;True;;");
    EXPECT_EQ(changes, 2);
    memo->SetText("a\r\nb\r\nc");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(2), "c");
    EXPECT_FALSE(memo->Modified());

    // Typed at the end: a letter, Enter (a new line, not the form's default button), a
    // committed Korean word.
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetTop(150);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    memo->SetFocus();
    memo->SetSelStart(int(memo->Text().size()) - 2);   // characters: the two CRs do not count
    SimulateKey(memo, 'X', U'x');
    SimulateKey(memo, VK_RETURN, U'\r');
    SimulateCommit(memo, "한글");
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ(memo->Lines()->Strings(2), "cx");
    EXPECT_EQ(memo->Lines()->Strings(3), "한글");
    EXPECT_TRUE(memo->Modified());

    // Without WantReturns Enter goes to the default button.
    memo->SetWantReturns(false);
    SimulateKey(memo, VK_RETURN, U'\r');
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(memo->Lines()->Count(), 4);

    // Read-only: typing changes nothing; the program still can.
    memo->SetReadOnly(true);
    const int before = changes;
    SimulateKey(memo, 'Y', U'y');
    EXPECT_EQ(memo->Lines()->Strings(3), "한글");
    EXPECT_EQ(changes, before);
    memo->Lines()->Clear();
    EXPECT_EQ(memo->Text(), "");
}

TEST_F(MemoTest, LinesSetBeforeTheWindowShowWhenItComesAndAFormFileKeepsThem)
{
    auto* late = new TMemo(form.get());
    late->SetName("Late");
    late->Lines()->Add("one");
    late->Lines()->Add("two");
    late->SetScrollBars(ssVertical);
    late->SetWordWrap(false);
    late->SetParent(form.get());
    EXPECT_EQ(late->Text(), "one\r\ntwo");

    const std::string text = WriteFormText(form.get());
    EXPECT_NE(text.find("ScrollBars = ssVertical"), std::string::npos) << text;
    EXPECT_NE(text.find("WordWrap = False"), std::string::npos) << text;
    TForm back(nullptr);
    ReadFormText(&back, text);
    auto* l = dynamic_cast<TMemo*>(back.FindComponent("Late"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Lines()->Count(), 2);
    EXPECT_EQ(l->Lines()->Strings(1), "two");
    EXPECT_EQ(l->ScrollBars(), ssVertical);
    EXPECT_FALSE(l->WordWrap());
    EXPECT_EQ(WriteFormText(&back), text);
}
