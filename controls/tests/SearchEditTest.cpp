/*
 * Drives an edit that builds a formula from letters, operators, brackets and negations. Its tests
 * start from "A and B and C", select a piece of the text, apply an operation and compare the text,
 * the selection and the postfix form. A refused operation is seen as a dialog request, which the
 * dialog service answers by itself so that no test waits for a user.
 */
#include "Fixture.h"

#include "controls/Zqsearchedit.h"
#include "platform/Dialogs.h"

#include <string>

namespace {

class SearchEdit : public FormFixture {
protected:
    void SetUp() override
    {
        // The base makes the form, so it has to run before the edit is created on it.
        FormFixture::SetUp();
        form->SetBounds(0, 0, 340, 60);
        edit = new TZQSearchEdit(form.get());
        edit->SetParent(form.get());
        edit->SetLeft(10);
        edit->SetTop(10);
        // The dialog service is shared by all tests; requests left by an earlier one would spoil
        // the counts.
        TDialogService::ClearRequests();
        TDialogService::SetAnswer([](const TDialogRequest&) { return IDOK; });
        // Indexes 0, 1 and 2 stand for A, B and C.
        for (int i = 0; i < 3; ++i)
            edit->Add(i);
    }
    void TearDown() override
    {
        // Removes the automatic answer, which would otherwise stay in force for later tests.
        TDialogService::ClearAnswer();
        FormFixture::TearDown();
    }
    // Selects the first occurrence of a piece of the text.
    void Select(const std::string& piece)
    {
        size_t at = edit->Text().find(piece);
        // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
        // on with its old selection.
        ASSERT_NE(at, std::string::npos) << piece << " in " << edit->Text();
        edit->SetSelStart(int(at));
        edit->SetSelLength(int(piece.size()));
    }
    TZQSearchEdit* edit = nullptr;
};

} // namespace

TEST_F(SearchEdit, LettersJoinInOrderAndAreColoured)
{
    EXPECT_EQ(edit->Width(), 300);
    EXPECT_EQ(edit->Height(), 25);
    EXPECT_TRUE(edit->ReadOnly());
    edit->Add(0); // already there
    edit->Add(15); // beyond O
    EXPECT_EQ(edit->Text(), "A and B and C");
    edit->Add(4);
    EXPECT_EQ(edit->Text(), "A and B and C and E");
    edit->Delete(4);
    EXPECT_EQ(edit->CharColor(0), clBlack);
    EXPECT_EQ(edit->CharColor(2), RGB(205, 0, 0));
    Select("B and C");
    edit->Set_Group();
    // The text is now "A and (B and C)", so position 6 is the opening bracket.
    EXPECT_EQ(edit->CharColor(6), clBlue);
    // The bracket joins B and C first; without it the result would be "AB&C&".
    EXPECT_EQ(edit->Get_PostFix(), "ABC&&");
}

TEST_F(SearchEdit, GroupNegateAndUndo)
{
    Select("B and C");
    edit->Set_Group();
    EXPECT_EQ(edit->Text(), "A and (B and C)");
    // The selection grows to take in the new brackets, so the next call works on the group without
    // selecting again.
    EXPECT_EQ(edit->SelText(), "(B and C)");
    edit->Set_Not();
    EXPECT_EQ(edit->Text(), "A and !(B and C)");
    EXPECT_EQ(edit->SelText(), "!(B and C)");
    edit->Set_Not(); // the selection begins with "!": the negation goes
    EXPECT_EQ(edit->Text(), "A and (B and C)");
    EXPECT_EQ(edit->SelText(), "(B and C)");
    edit->Delete_Group();
    EXPECT_EQ(edit->Text(), "A and B and C");
    EXPECT_EQ(edit->SelText(), "B and C");

    Select(" B "); // blanks around the selection are cut off
    edit->Set_Not();
    EXPECT_EQ(edit->Text(), "A and !B and C");
    EXPECT_EQ(edit->SelText(), "!B");
    edit->Set_Not();
    EXPECT_EQ(edit->Text(), "A and B and C");

    // A new group around a negated run negates the new bracket.
    Select("A and B");
    edit->Set_Not();
    EXPECT_EQ(edit->Text(), "!(A and B) and C");
    EXPECT_EQ(edit->SelText(), "!(A and B)");
    // With the whole formula selected, Delete_AllCheck takes out the brackets and the negation in
    // one go.
    edit->SelectAll();
    edit->Delete_AllCheck();
    EXPECT_EQ(edit->Text(), "A and B and C");
    EXPECT_TRUE(TDialogService::Requests().empty());
}

TEST_F(SearchEdit, MalformedSelectionsAreRefused)
{
    Select("B and C");
    edit->Set_Group();
    edit->SelectAll();
    edit->Set_Group();
    EXPECT_EQ(edit->Text(), "(A and (B and C))");
    Select("(A and (B");
    edit->Set_Group();
    ASSERT_EQ(TDialogService::Requests().size(), 1u);
    EXPECT_EQ(TDialogService::Requests()[0].Caption, "수식 오류");
    EXPECT_EQ(TDialogService::Requests()[0].Text, "여는괄호와 닫는괄호의 수가 같아야 합니다.\n\n선택영역을 확인해주세요.");
    Select("and (");
    edit->Set_Group();
    ASSERT_EQ(TDialogService::Requests().size(), 2u);
    // "and (" has unequal brackets too, but the misplaced operator is what gets reported.
    EXPECT_EQ(TDialogService::Requests()[1].Text, "수식이 잘못되었습니다.\n\n선택영역을 확인해주세요.");
    Select("A and");
    edit->Delete_Group(); // not a group
    EXPECT_EQ(TDialogService::Requests().size(), 3u);
    EXPECT_EQ(edit->Text(), "(A and (B and C))");

    // Taking a letter out keeps the brackets balanced.
    edit->Delete(2);
    // With C gone the inner brackets would hold B alone, so they go as well; the next deletion
    // does the same to the outer pair.
    EXPECT_EQ(edit->Text(), "(A and B)");
    edit->Delete(0);
    EXPECT_EQ(edit->Text(), "B");
}

TEST_F(SearchEdit, DoubleClickTogglesTheOperator)
{
    edit->OnDblClick = [this](TObject* s) { edit->Event_DblClick(s); };
    int x = edit->CharPos(3) + 1; // the "n" of the first " and "
    TPoint screen = edit->ClientToScreen({x, 12});
    // The double-click event passes no position, so the cursor is placed over the operator first.
    // The override points to a local variable and is cleared right after the click.
    SetCursorPosOverride(&screen);
    SimulateMouse(edit, smDouble, mbLeft, {x, 12});
    SetCursorPosOverride(nullptr);
    EXPECT_EQ(edit->Text(), "A or B and C");
    // Both operators rank the same and are taken from left to right, hence "AB|" before "C&".
    EXPECT_EQ(edit->Get_PostFix(), "AB|C&");

    // The result tells what lies under the mouse: 2 for "or", 1 for "and", 0 for a letter and -1
    // beyond the text.
    EXPECT_EQ(edit->Event_MouseMove(edit, {}, edit->CharPos(2) + 1, 12), 2);
    EXPECT_EQ(edit->Event_MouseMove(edit, {}, edit->CharPos(8) + 1, 12), 1);
    EXPECT_EQ(edit->Event_MouseMove(edit, {}, edit->CharPos(0) + 1, 12), 0);
    EXPECT_EQ(edit->Event_MouseMove(edit, {}, 299, 12), -1);
}

TEST_F(SearchEdit, PostFixOfFormulas)
{
    for (auto [formula, postfix] : {std::pair{"A and (B or !C)", "ABC!|&"}, std::pair{"!A and B", "A!B&"},
                                    std::pair{"A or B and C", "AB|C&"}, std::pair{"!(A and B) or C", "AB&!C|"},
                                    std::pair{"", ""}})
        EXPECT_EQ(edit->PostFix(formula), postfix) << formula;
}

TEST_F(SearchEdit, SavedFormulaComesBack)
{
    Select("B and C");
    edit->Set_Not();
    TZQSearchEditInfo info{};
    edit->Save_Info(&info);
    EXPECT_EQ(info.count, 3);
    EXPECT_EQ(info.item[1].letter, 'B');
    EXPECT_EQ(info.item[1].bitValue, 2);

    TZQSearchEdit other(nullptr);
    other.Load_Info(info);
    EXPECT_EQ(other.Text(), "A and !(B and C)");

    // A damaged record neither crashes nor runs away: unknown states leave the letter
    // out, bracket counts stop at 14, negation bits without a bracket show nothing.
    info.item[0].state = -5;
    info.item[1].bracket = 1;
    info.item[1].negation = 4;
    // A negative count means closing brackets and a positive one opening brackets; both are cut to
    // 14.
    info.item[2].bracket = -1000000;
    info.item[3] = {'x', {}, 1, 99, 2000000000, 0, 0};
    other.Load_Info(info);
    // The letter follows from the slot, index 3, and not from the 'x' in the record.
    EXPECT_EQ(other.Item(3).letter, 'D');
    EXPECT_EQ(other.Text(), "(B and C" + std::string(14, ')') + " or " + std::string(14, '(') + "D");
}
