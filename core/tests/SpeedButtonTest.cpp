/*
 * Drives a speed button through simulated mouse input and checks its state, its events and the
 * pixels it draws. The fixture shows a form, the tests put buttons on it, and a press, move or
 * release then changes the draw state, which selects the picture or colour on the button's
 * surface. Down and Latched are checked apart, because the face can stay down after Down is
 * cleared.
 */
#include "core/Zqmainctrls.h"
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One flat colour lets a single pixel tell which picture a button has drawn.
void Solid(TBitmap* b, int w, int h, TColor c)
{
    b->SetSize(w, h);
    FillRect(b->Canvas(), Rect(0, 0, w, h), c);
}

// Gives each test a shown form and helpers that send presses and releases at button coordinates.
// The form owns the buttons made by Make, so the tests hold bare pointers without deleting them.
class SpeedButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 120);
        form->Show();
    }
    void TearDown() override
    {
        // The hook is static and may hold a lambda that refers to a finished test's locals, so it
        // is cleared before another test can open a menu.
        TPopupMenu::SetPopupHook(nullptr);
        form.reset();
    }
    // Tests rely on the 40 by 24 size: (10, 10) lies on the face and x = 80 lies outside.
    TZQSpeed* Make(int left, ESpeedMode mode = smButton)
    {
        auto* b = new TZQSpeed(form.get());
        b->SetParent(form.get());
        b->SetSpeedMode(mode);
        b->SetBounds(left, 10, 40, 24);
        return b;
    }
    static void Press(TZQSpeed* b, int x = 10, int y = 10) { SimulateMouse(b, smDown, mbLeft, {x, y}); }
    static void Release(TZQSpeed* b, int x = 10, int y = 10) { SimulateMouse(b, smUp, mbLeft, {x, y}); }
    static void ClickAt(TZQSpeed* b, int x = 10, int y = 10)
    {
        Press(b, x, y);
        Release(b, x, y);
    }
    std::unique_ptr<TForm> form;
};

} // namespace

TEST_F(SpeedButton, StartsAsAPictureButtonWithItsPaddingAndComboSize)
{
    TZQSpeed b(nullptr);
    EXPECT_EQ(b.Version(), "1.0.0.1.");
    b.SetVersion("9");
    EXPECT_EQ(b.Version(), "1.0.0.1.");
    EXPECT_EQ(b.SpeedMode(), smImage);
    EXPECT_EQ(b.Space(), 4);
    EXPECT_EQ(b.ComboSize(), 10);
    EXPECT_EQ(b.ColorBorder(), TColor(0x808080));
    EXPECT_EQ(b.Margin(), 2);
    EXPECT_EQ(b.ImageIndexNormal(), -1);
    EXPECT_FALSE(b.ControlStyle().Contains(csClickEvents));
}

TEST_F(SpeedButton, GroupedButtonsReleaseEachOther)
{
    TZQSpeed* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = Make(10 + 50 * i);
        b[i]->SetAllowDown(true);
        b[i]->SetGroup(1);
    }
    int clicks = 0;
    b[1]->OnClick = [&](TObject*) { ++clicks; };
    ClickAt(b[0]);
    EXPECT_TRUE(b[0]->Down());
    ClickAt(b[1]);
    EXPECT_TRUE(b[1]->Down());
    EXPECT_FALSE(b[0]->Down());
    EXPECT_EQ(b[0]->DrawState(), ssNormal);
    EXPECT_FALSE(b[2]->Down());
    // Pressing the pressed one again keeps it down, but still clicks.
    ClickAt(b[1]);
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(clicks, 2);
    b[1]->SetAllowAllUp(true);
    ClickAt(b[1]);
    EXPECT_FALSE(b[1]->Down());
    EXPECT_FALSE(b[1]->Latched());

    // Without AllowAllUp, SetDown(false) clears Down while the face stays down.
    b[2]->SetDown(true);
    b[2]->SetDown(false);
    EXPECT_FALSE(b[2]->Down());
    EXPECT_TRUE(b[2]->Latched());
    EXPECT_EQ(b[2]->DrawState(), ssDown);
}

TEST_F(SpeedButton, GroupNeedsAllowDown)
{
    TZQSpeed* b = Make(10);
    // SetGroup must throw and leave the group at 0. FAIL leaves the test when no exception comes,
    // and the message must match byte for byte, its trailing space included.
    try {
        b->SetGroup(2);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "AllowDown 이 true 일때 사용 가능. ");
    }
    EXPECT_EQ(b->Group(), 0);
    b->SetAllowDown(true);
    b->SetGroup(2);
    b->SetGroup(-1); // ignored
    EXPECT_EQ(b->Group(), 2);
    b->SetDown(true);
    // Withdrawing AllowDown has to undo what depends on it: group 2 falls back to 0 and the held
    // button comes up.
    b->SetAllowDown(false);
    EXPECT_EQ(b->Group(), 0);
    EXPECT_FALSE(b->Down());
    b->SetDown(true); // ignored without AllowDown
    EXPECT_FALSE(b->Down());
}

TEST_F(SpeedButton, ClickComesOnlyFromAReleaseInsideAndOffTheComboPart)
{
    TZQSpeed* b = Make(10);
    b->SetShowCombo(true);
    int clicks = 0, combos = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    ClickAt(b);
    EXPECT_EQ(clicks, 1);
    // The pointer is still on the button after the release, so the button rests in its hover look
    // and not in the normal one.
    EXPECT_EQ(b->DrawState(), ssOver);

    Press(b);
    EXPECT_EQ(b->DrawState(), ssDown);
    SimulateMouse(b, smMove, mbLeft, {80, 10}); // dragged out while held
    Release(b, 80, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->DrawState(), ssNormal);

    // Pressed on the face and released on the combo part: nothing, and not left down.
    const TRect combo = b->ComboRect();
    // Two pixels in from the right and bottom edges keeps the point inside the combo rectangle.
    const TPoint onCombo{combo.Right - 2, combo.Bottom - 2};
    Press(b);
    SimulateMouse(b, smMove, mbLeft, onCombo);
    Release(b, onCombo.X, onCombo.Y);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Latched());

    // Pressed and released on the combo part: the combo event, no click.
    b->OnComboClick = [&](TObject*) { ++combos; };
    ClickAt(b, onCombo.X, onCombo.Y);
    EXPECT_EQ(combos, 1);
    EXPECT_EQ(clicks, 1);
    // A combo press released outside does not leave the button deaf to moves.
    Press(b, onCombo.X, onCombo.Y);
    Release(b, 200, 100);
    SimulateMouse(b, smMove, mbLeft, {10, 10});
    ClickAt(b);
    EXPECT_EQ(clicks, 2);
}

TEST_F(SpeedButton, ComboPartWithoutHandlerOpensThePopupMenuBeside)
{
    TZQSpeed* b = Make(10);
    b->SetShowCombo(true);
    auto* menu = new TPopupMenu(form.get());
    b->SetPopupMenu(menu);
    TPoint opened{-1, -1};
    int opens = 0;
    TPopupMenu::SetPopupHook([&](TPopupMenu* m, int x, int y) {
        EXPECT_EQ(m, menu);
        opened = {x, y};
        ++opens;
    });
    const TRect combo = b->ComboRect();
    ClickAt(b, combo.Left + 5, combo.Top + 5);
    EXPECT_EQ(opens, 1);
    // The default alignment opens the menu 2 pixels to the right of the button, level with its
    // top: client point (42, 0) at a width of 40.
    TPoint want = b->ClientToScreen({b->Width() + 2, 0});
    EXPECT_EQ(opened.X, want.X);
    EXPECT_EQ(opened.Y, want.Y);
    menu->SetAlignment(paRight);
    b->PopUp(0); // below the button
    // With paRight the point lies 2 pixels left of the button and 2 below it, which is (-2, 26) at
    // a height of 24.
    want = b->ClientToScreen({-2, b->Height() + 2});
    EXPECT_EQ(opened.X, want.X);
    EXPECT_EQ(opened.Y, want.Y);
}

TEST_F(SpeedButton, PictureModeShowsTheStatesPictureOrTheNormalOne)
{
    TZQSpeed* b = Make(10, smImage);
    TBitmap normal, down;
    Solid(&normal, 30, 20, clRed);
    Solid(&down, 30, 20, clBlue);
    b->SetPicNormal(&normal);
    b->SetPicDown(&down);
    EXPECT_EQ(b->Width(), 30); // sized to the picture
    EXPECT_EQ(b->Height(), 20);
    EXPECT_EQ(b->Surface()->Canvas()->Pixel(1, 1), clRed);
    // Entering without a hover picture changes the state but falls back to the normal picture, so
    // the pixel stays red.
    b->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(b->DrawState(), ssOver);
    EXPECT_EQ(b->Surface()->Canvas()->Pixel(1, 1), clRed); // no hover picture
    Press(b);
    EXPECT_EQ(b->Surface()->Canvas()->Pixel(1, 1), clBlue);
    Release(b);

    // Tool-button mode pads the picture by Space on every side.
    TZQSpeed* tool = Make(100, smToolButton);
    tool->SetPicNormal(&normal);
    // The picture's 30 plus 4 on both sides makes 38. With Space at 2 it is 30 + 4 = 34, and pixel
    // (2, 2) is then the first one of the picture.
    EXPECT_EQ(tool->Width(), 38);
    tool->SetSpace(2);
    EXPECT_EQ(tool->Width(), 34);
    EXPECT_EQ(tool->Surface()->Canvas()->Pixel(2, 2), clRed);
    // Without a picture, a new padding leaves the size alone.
    TZQSpeed* plain = Make(200, smLabel);
    plain->SetSpace(1);
    EXPECT_EQ(plain->Width(), 40);
}

TEST_F(SpeedButton, LooksOfLabelAndTab)
{
    TZQSpeed* label = Make(10, smLabel);
    label->SetColor(clWhite);
    label->SetColorBorder(clRed);
    EXPECT_EQ(label->Surface()->Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(label->Surface()->Canvas()->Pixel(5, 5), clWhite);
    // The label mode ignores the mouse.
    ClickAt(label);
    EXPECT_EQ(label->DrawState(), ssNormal);

    TZQSpeed* tab = Make(60, smTab);
    tab->SetAllowDown(true);
    tab->SetDown(true);
    EXPECT_EQ(tab->Surface()->Canvas()->Pixel(20, 20), TColor(0xF09C36));
    // AllowAllUp lets SetDown(false) lift the face as well; without it the tab would still be
    // drawn as down.
    tab->SetAllowAllUp(true);
    tab->SetDown(false);
    EXPECT_EQ(tab->Surface()->Canvas()->Pixel(20, 20), TColor(0xDDDBDB));
}

TEST_F(SpeedButton, CaptionPlacement)
{
    TZQSpeed* b = Make(10, smLabel);
    EXPECT_EQ(b->GetTextPoint(b->CaptionRect()), Point(0, 0)); // empty caption
    b->SetCaption("매수");
    const TRect r = b->CaptionRect();
    const TPoint left = b->GetTextPoint(r);
    // Left-aligned text starts at the default margin of 2.
    EXPECT_EQ(left.X, r.Left + 2);
    EXPECT_GT(left.Y, r.Top);
    b->SetAlignment(taRightJustify);
    const TPoint right = b->GetTextPoint(r);
    EXPECT_GT(right.X, left.X);
    EXPECT_EQ(right.Y, left.Y);
    int drawn = 0;
    b->OnUserDrawText = [&](TObject*) { ++drawn; };
    b->Repaint();
    EXPECT_GE(drawn, 1);
}

TEST_F(SpeedButton, PicturesFromTheImageList)
{
    TImageList list(form.get());
    list.SetWidth(12);
    list.SetHeight(12);
    TBitmap green;
    Solid(&green, 12, 12, clGreen);
    list.Add(&green);
    TZQSpeed* b = Make(10, smImage);
    b->SetImageList(&list);
    // Index -2 lies below -1, the value for no picture, and must leave both the index and the
    // picture untouched.
    b->SetImageIndexNormal(-2); // out of range: nothing changes
    EXPECT_EQ(b->ImageIndexNormal(), -1);
    EXPECT_TRUE(b->PicNormal()->Empty());
    b->SetImageIndexNormal(0);
    EXPECT_EQ(b->ImageIndexNormal(), 0);
    EXPECT_EQ(b->PicNormal()->Canvas()->Pixel(3, 3), clGreen);
    EXPECT_EQ(b->Width(), 12);
    b->SetImageIndexDown(0);
    EXPECT_EQ(b->PicDown()->Canvas()->Pixel(3, 3), clGreen);
}
