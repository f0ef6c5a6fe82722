/*
 * Drives the flat edit, list box, check box and radio button through simulated input and checks
 * them by their properties and by pixels of the form. The controls are owned by the fixture's
 * form, which is released after each test. Pixel checks call Render() before At(), which reads the
 * saved bitmap, so a change made after Render() shows there only after another one.
 */
#include "Fixture.h"

#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqlistbox.h"
#include "controls/Zqradiobutton.h"

using FlatControls = FormFixture;

namespace {

// Edge colour an edit or list box shows when no border colour is set; the check box and radio
// button are expected to use clGray.
const TColor kBorder = RGB(116, 116, 116);

} // namespace

TEST_F(FlatControls, EditGuardDecidesTypedKeys)
{
    auto* e = Place(new TZQEdit(form.get()), 10, 10, 120, 21);
    // guard, text before, caret, key -> taken or not
    struct Case { TEditGuard guard; const char* text; int caret; char32_t key; bool taken; } cases[] = {
        {egNumber, "", 0, U'-', true},     {egNumber, "12", 1, U'-', false},
        {egNumber, "12", 2, U'.', true},   {egNumber, "1.2", 3, U'.', false},
        {egNumber, "12", 2, U'a', false},  {egNumber, "12", 2, U'7', true},
        {egNumber, "12", 2, 8, true},      {egNumber, "12", 2, 13, true},
        {egAlphabet, "ab", 2, U'Z', true}, {egAlphabet, "ab", 2, U'3', false},
        {egAlphabet, "ab", 2, U'한', false}, {egNone, "", 0, U'한', true},
    };
    for (const auto& c : cases) {
        // The start text goes in with no guard, because the guard of the case before could refuse
        // it: "ab" under egNumber would leave the old text.
        e->SetEditGuard(egNone);
        e->SetText(c.text);
        e->SetEditGuard(c.guard);
        e->SetSelStart(c.caret);
        // A refused key reaches the handler as 0, so any other value of seen, its start value
        // included, counts as taken.
        char32_t seen = 0xFFFF;
        e->OnKeyPress = [&](TObject*, char32_t& k) { seen = k; };
        uint16_t vk = c.key == 8 ? VK_BACK : c.key == 13 ? VK_RETURN : 0;
        // Hangul arrives as committed text, not as a key press, yet the guard judges it too.
        if (c.key == U'한')
            SimulateCommit(e, "한");
        else
            SimulateKey(e, vk, c.key);
        EXPECT_EQ(seen != 0, c.taken) << int(c.guard) << " '" << c.text << "' key " << uint32_t(c.key);
        // The handler refers to seen, which ends with this pass; the keys sent after the loop
        // would write to a dead variable.
        e->OnKeyPress = nullptr;
    }
    // A refused key is swallowed: the text stays.
    e->SetEditGuard(egNumber);
    e->SetText("12");
    e->SetSelStart(2);
    SimulateKey(e, 'A', U'a');
    EXPECT_EQ(e->Text(), "12");
    SimulateKey(e, '3', U'3');
    EXPECT_EQ(e->Text(), "123");
}

TEST_F(FlatControls, SwitchingTheGuardFiltersAndSetTextChecksTheWholeText)
{
    auto* e = Place(new TZQEdit(form.get()), 10, 10, 120, 21);
    e->SetText("a1b2");
    e->SetEditGuard(egNumber);
    EXPECT_EQ(e->Text(), "12");
    // The minus is kept only at the front and the point only once: the x, the second point and the
    // last minus are dropped.
    EXPECT_EQ(e->Filter("x-1.2.3-"), "-1.23");

    // Silent (the initial value): a refused text is dropped without a word.
    EXPECT_TRUE(e->Silent());
    e->SetText("12a");
    EXPECT_EQ(e->Text(), "12");
    e->SetSilent(false);
    try {
        e->SetText("12a");
        FAIL() << "no exception";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message, "TZQEdit: Mismatch text");
    }
    EXPECT_EQ(e->Text(), "12");
    // A whole text is judged on its own, whatever the caret and the old text are.
    e->SetText("3.5");
    // At caret 2 of "3.5" a typed minus or second point would be refused, but "-4.25" as a whole
    // is a valid number.
    e->SetSelStart(2);
    e->SetText("-4.25");
    EXPECT_EQ(e->Text(), "-4.25");

    auto* empty = Place(new TZQEdit(form.get()), 10, 40, 120, 21);
    int changes = 0;
    // Filtering an empty text changes nothing, so setting the guard must raise no OnChange.
    empty->OnChange = [&](TObject*) { ++changes; };
    empty->SetEditGuard(egAlphabet);
    EXPECT_EQ(changes, 0);
}

TEST_F(FlatControls, EditAndListBoxBorders)
{
    auto* plain = Place(new TZQEdit(form.get()), 10, 10, 60, 21);
    auto* thick = Place(new TZQEdit(form.get()), 80, 10, 60, 21);
    thick->SetBorderWidth(2);
    thick->SetBorderColor(clBlue);
    auto* zero = Place(new TZQEdit(form.get()), 150, 10, 60, 21);
    zero->SetColor(clYellow);
    zero->SetBorderWidth(-3);
    EXPECT_EQ(zero->BorderWidth(), 0);
    auto* none = Place(new TZQListBox(form.get()), 10, 50, 60, 60);
    none->SetBorderStyle(ZQBrevan2::bsNone);
    auto* list = Place(new TZQListBox(form.get()), 80, 50, 60, 60);
    Render();
    EXPECT_EQ(At(plain, 0, 10), kBorder);
    // Last pixel of a 60 by 21 control: the edge closes at the right and bottom, while width 1
    // leaves x 1 free.
    EXPECT_EQ(At(plain, 59, 20), kBorder);
    EXPECT_NE(At(plain, 1, 10), kBorder);
    EXPECT_EQ(At(thick, 1, 10), clBlue);
    EXPECT_NE(At(thick, 2, 10), clBlue);
    EXPECT_EQ(At(zero, 0, 10), clYellow); // width 0: the control's own colour hides the edge
    EXPECT_EQ(At(list, 0, 30), kBorder);
    EXPECT_EQ(At(list, 30, 59), kBorder);
    EXPECT_NE(At(none, 0, 30), kBorder);
}

TEST_F(FlatControls, ListBoxRaisesOnChangeOncePerSelection)
{
    auto* l = Place(new TZQListBox(form.get()), 10, 10, 100, 100);
    for (auto s : {"a", "b", "c", "d"})
        l->Items()->Add(s);
    EXPECT_EQ(l->SelText(), "");
    std::vector<int> before;
    l->OnChange = [&](TObject*) { before.push_back(l->BeforeIndex()); };
    l->SetItemIndex(1);
    // Painting twice must add no event. BeforeIndex() inside the handler is the selection being
    // left: -1 at first, then 1 when the click moves it to item 3.
    Render();
    Render();
    ASSERT_EQ(before, std::vector<int>{-1});
    TRect r = l->ItemRect(3);
    SimulateClick(l, {r.Left + 2, r.Top + 2});
    Render();
    ASSERT_EQ(before, (std::vector<int>{-1, 1}));
    EXPECT_EQ(l->SelText(), "d");
}

namespace {

// The mark's three strokes pass these pixels of a 13-pixel square standing at (0, 2).
const TPoint kMark[] = {{3, 9}, {4, 10}, {6, 10}, {9, 7}, {3, 7}};

} // namespace

TEST_F(FlatControls, CheckBoxDrawsItsSquareAndMark)
{
    struct Case { TCheckBoxState state; bool enabled; TColor box; TColor mark; } cases[] = {
        {cbChecked, true, clWindow, clBlack},
        {cbGrayed, true, clWindow, clGray},
        {cbUnchecked, true, clWindow, clNone},
        {cbChecked, false, clBtnFace, clGray},
    };
    int top = 4;
    std::vector<TZQCheckBox*> boxes;
    for (const auto& c : cases) {
        auto* b = Place(new TZQCheckBox(form.get()), 4, top, 90, 17);
        b->SetCaption("확인");
        b->SetAllowGrayed(true);
        b->SetState(c.state);
        b->SetEnabled(c.enabled);
        // Black shows only on an enabled, checked box; the grayed and disabled cases still expect
        // a gray mark.
        b->SetColorCheckChecked(clBlack);
        boxes.push_back(b);
        top += 20;
    }
    Render();
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* b = boxes[i];
        const auto& c = cases[i];
        // 13 pixels centred in a height of 17 start at 2 and end before 15.
        EXPECT_EQ(b->GetCheckRect(), Rect(0, 2, 13, 15));
        EXPECT_EQ(At(b, 0, 2), clGray) << i;   // border corners
        EXPECT_EQ(At(b, 12, 14), clGray) << i;
        EXPECT_EQ(At(b, 2, 12), ColorToRGB(c.box)) << i;
        for (TPoint p : kMark)
            EXPECT_EQ(At(b, p.X, p.Y), c.mark == clNone ? ColorToRGB(c.box) : ColorToRGB(c.mark)) << i;
    }
    // A colour set later shows at once (through a repaint).
    boxes[0]->SetBorderColor(clRed);
    Render();
    EXPECT_EQ(At(boxes[0], 0, 2), clRed);
}

TEST_F(FlatControls, Ctl3DKeepsTheNativeLook)
{
    auto* b = Place(new TZQCheckBox(form.get()), 4, 4, 90, 17);
    b->SetColor(clWhite);
    b->SetBorderColor(clRed);
    EXPECT_FALSE(b->Ctl3D());
    // The native look does not use BorderColor, so the red corner must not appear.
    b->SetCtl3D(true);
    Render();
    EXPECT_NE(At(b, 0, 2), clRed);
}

TEST_F(FlatControls, RadioButtonDrawsCircleAndDot)
{
    auto* on = Place(new TZQRadioButton(form.get()), 4, 4, 90, 17);
    auto* off = Place(new TZQRadioButton(form.get()), 4, 30, 90, 17);
    on->SetCaption("실서버");
    off->SetCaption("모의");
    on->SetColorCheckChecked(clBlue);
    int clicks = 0;
    on->OnClick = [&](TObject*) { ++clicks; };
    on->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(on->GetCheckRect(), Rect(1, 2, 12, 13));
    Render();
    // The rectangle's centre is pixel (6, 7), so the dot is 3 by 3 around it, plus one pixel on
    // each side.
    for (int x = 5; x < 8; ++x)
        for (int y = 6; y < 9; ++y)
            EXPECT_EQ(At(on, x, y), clBlue) << x << "," << y;
    for (TPoint p : {TPoint{4, 7}, TPoint{6, 5}, TPoint{8, 7}, TPoint{6, 9}})
        EXPECT_EQ(At(on, p.X, p.Y), clBlue) << p.X << "," << p.Y;
    EXPECT_EQ(At(on, 4, 5), clWhite); // no more than one pixel per side
    EXPECT_EQ(At(off, 6, 7), clWhite);
    EXPECT_EQ(At(off, 6, 2), clGray); // the circle's top
    // Both buttons share one parent, so checking one clears the other.
    SimulateClick(off, {6, 8});
    EXPECT_TRUE(off->Checked());
    EXPECT_FALSE(on->Checked());
}

TEST_F(FlatControls, EditKeepsTypedTextWhenItsWindowIsMadeAgainAndReportsDoubleClicks)
{
    auto* e = Place(new TZQEdit(form.get()), 10, 10, 120, 21);
    SimulateCommit(e, "입력");
    int doubles = 0;
    e->OnDblClick = [&](TObject*) { ++doubles; };
    e->SetAlignment(taRightJustify); // a new window
    EXPECT_EQ(e->Text(), "입력");
    // A double click comes as down, up, double, up; only smDouble counts.
    SimulateMouse(e, smDown, mbLeft, {5, 5});
    SimulateMouse(e, smUp, mbLeft, {5, 5});
    SimulateMouse(e, smDouble, mbLeft, {5, 5});
    SimulateMouse(e, smUp, mbLeft, {5, 5});
    EXPECT_EQ(doubles, 1);
}
