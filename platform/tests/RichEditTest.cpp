/*
 * Tests the rich edit's selection, colours, painting, mouse and keyboard input on a shown form.
 * Positions count characters, and SelStart with SelLength decide which characters a colour or a
 * typed key affects. The steps inside a test build on each other, since each key press acts on the
 * caret and selection left by the one before.
 */
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"
#include "platform/RichEdit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(new TForm(nullptr));
        form->SetBounds(0, 0, 300, 80);
        form->Show();
        // The form owns the edit and frees it, so the fixture keeps only a plain pointer.
        edit = new TRichEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 260, 25);
        edit->SetText("A and 가B");
    }
    std::unique_ptr<TForm> form;
    TRichEdit* edit = nullptr;
};

} // namespace

TEST_F(RichEdit, SelectionColoursCharactersAndPaintsThem)
{
    EXPECT_EQ(edit->TextLength(), 8); // characters, not bytes
    // The text is "A", space, "and", space, "가", "B", so characters 6 and 7 are selected, although
    // "가" alone takes three bytes.
    edit->SetSelStart(6);
    edit->SetSelLength(2);
    EXPECT_EQ(edit->SelText(), "가B");
    edit->SelAttributes()->SetColor(clRed);
    EXPECT_EQ(edit->CharColor(5), edit->Font()->Color());
    EXPECT_EQ(edit->CharColor(7), clRed);
    EXPECT_EQ(edit->SelAttributes()->Color(), clRed);
    edit->SetSelLength(0);
    // A new text starts again in the font colour, with the caret at its start.
    edit->SetText("xyz");
    EXPECT_EQ(edit->Text(), "xyz");
    EXPECT_EQ(edit->CharColor(0), edit->Font()->Color());
    EXPECT_EQ(edit->SelStart(), 0);

    edit->SetText("WWWW");
    edit->SetSelStart(0);
    edit->SetSelLength(4);
    edit->SelAttributes()->SetColor(clRed);
    // The selection is cleared before painting so that its highlight does not cover the red
    // letters.
    edit->SetSelLength(0);
    TBitmap shot;
    form->PaintTo(&shot);
    int reds = 0;
    // CharPos is relative to the edit, so its Left and Top are added to find the pixel in the
    // form's picture.
    for (int x = edit->CharPos(0); x < edit->CharPos(4); ++x)
        for (int y = 0; y < 25; ++y)
            reds += shot.Canvas()->Pixel(edit->Left() + x, edit->Top() + y) == clRed;
    EXPECT_GT(reds, 10);
}

TEST_F(RichEdit, MouseAndKeysSelectAndTypeUnlessReadOnly)
{
    // Positions map to characters in order, and back.
    for (int i = 0; i < edit->TextLength(); ++i)
        EXPECT_EQ(edit->CharFromPos({edit->CharPos(i) + 1, 12}), i);
    EXPECT_EQ(edit->CharFromPos({259, 12}), edit->TextLength());
    EXPECT_EQ(edit->LineFromChar(3), 0);

    SimulateMouse(edit, smDown, mbLeft, {edit->CharPos(2) + 1, 12});
    // Dragging from character 2 to the start of character 5 selects 2, 3 and 4; the end is not
    // included.
    SimulateMouse(edit, smMove, mbLeft, {edit->CharPos(5) + 1, 12}, TShiftState{ssLeft});
    SimulateMouse(edit, smUp, mbLeft, {edit->CharPos(5) + 1, 12});
    EXPECT_EQ(edit->SelText(), "and");

    SimulateKey(edit, 'X', U'X');
    EXPECT_EQ(edit->Text(), "A X 가B");
    // Backspace removes the X and leaves two spaces with the caret at 2. Left moves it to 1, and
    // Shift with Right then selects the second character, a space.
    SimulateKey(edit, VK_BACK, U'\b');
    SimulateKey(edit, VK_LEFT);
    SimulateKey(edit, VK_RIGHT, 0, TShiftState{ssShift});
    EXPECT_EQ(edit->SelText(), " ");

    edit->SetReadOnly(true);
    // That space is still selected, so either key would change the text if the edit were writable.
    SimulateKey(edit, 'Q', U'Q');
    SimulateKey(edit, VK_DELETE);
    EXPECT_EQ(edit->Text(), "A  가B");
}

// A widget's own double-click handling must not hand the control a second message.
TEST_F(RichEdit, DoubleClickArrivesOnce)
{
    int dbl = 0, down = 0;
    edit->OnDblClick = [&](TObject*) { ++dbl; };
    edit->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++down; };
    // The double click also counts as one press, so both counters must end at exactly 1.
    SimulateMouse(edit, smDouble, mbLeft, {20, 12});
    SimulateMouse(edit, smUp, mbLeft, {20, 12});
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(down, 1);
}
