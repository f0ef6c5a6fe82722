/*
 * Combo boxes with custom borders, buttons and wheel handling are tested through simulated input,
 * window messages and rendered pixels. The Combo fixture starts each of its tests with three items
 * and the first one selected, and the expected indexes count from there. The line pickers fill
 * their own items and are checked by counting the black pixels of the sample line they draw. Pixel
 * checks read the last render, so each change of look is followed by a new one.
 */
#include "Fixture.h"

#include "controls/Zqbitcombobox.h"
#include "controls/Zqlinetypecombobox.h"
#include "controls/Zqlinewidthcombobox.h"

namespace {

class Combo : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        box = Place(new TZQBitComboBox(form.get()), 10, 10, 120, 21);
        box->SetStyle(csDropDownList);
        // The items have to exist before the first one can be selected.
        for (auto s : {"주식", "선물", "옵션"})
            box->Items()->Add(s);
        box->SetItemIndex(0);
    }
    TZQBitComboBox* box = nullptr;
};

// Rows of one column that hold the colour.
int RowsOf(FormFixture& f, TBitmap& shot, const TControl* c, int x, TColor color)
{
    (void)f;
    // The column is given relative to the control, while the picture is of the whole form, so the
    // control's position is added. The caller renders first.
    int n = 0;
    for (int y = 0; y < c->Height(); ++y)
        if (shot.Canvas()->Pixel(c->Left() + x, c->Top() + y) == color)
            ++n;
    return n;
}

} // namespace

TEST_F(Combo, WheelIsLockedUnlessScrollLockIsOff)
{
    std::vector<std::pair<int, TShiftState>> wheel;
    int downs = 0, ups = 0;
    box->OnMouseWheel = [&](TObject*, TShiftState s, int d, TPoint, bool&) { wheel.push_back({d, s}); };
    box->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { ++downs; };
    box->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { ++ups; };
    // The scroll lock is on by default: the turn reaches the events but does not move the
    // selection.
    SimulateWheel(box, -120, {5, 5});
    EXPECT_EQ(box->ItemIndex(), 0);
    SimulateWheel(box, 120, {5, 5}, TShiftState{ssCtrl});
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].first, -120);
    EXPECT_EQ(wheel[1].second, TShiftState{ssCtrl});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    box->SetScrollLock(false);
    // Unlocked, a turn of -120 moves one item down, from 0 to 1, and raises the second wheel-down
    // event.
    SimulateWheel(box, -120, {5, 5});
    EXPECT_EQ(box->ItemIndex(), 1);
    // A handler that handles the turn keeps the selection and the up/down events quiet.
    box->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& h) { h = true; };
    SimulateWheel(box, -120, {5, 5});
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(downs, 2);
}

TEST_F(Combo, DropDownWidthAndFitToWidth)
{
    EXPECT_TRUE(box->FitToWidth());
    box->SetWidth(60);
    // Giving the list its own width switches FitToWidth off; switching it on again below brings
    // the list back to the box's 60.
    box->SetDropDownWidth(100);
    EXPECT_FALSE(box->FitToWidth());
    int dropped = 0;
    box->OnDropDown = [&](TObject*) { ++dropped; };
    box->SetDroppedDown(true);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(box->Perform(CB_GETDROPPEDWIDTH), 100);
    EXPECT_EQ(box->DroppedListWidth(), 100);
    box->SetDroppedDown(false);
    box->SetFitToWidth(true);
    EXPECT_EQ(box->Perform(CB_GETDROPPEDWIDTH), 60);
}

TEST_F(Combo, BorderWidthIsClampedAndZeroPaintsTheOwnColour)
{
    box->SetBorderWidth(5);
    // The border is kept within 0 to 3, so 5 becomes 3 and -1 becomes 0.
    EXPECT_EQ(box->BorderWidth(), 3);
    box->SetBorderWidth(-1);
    EXPECT_EQ(box->BorderWidth(), 0);
    box->SetColor(clYellow);
    Render();
    EXPECT_EQ(At(box, 0, 10), clYellow);
    box->SetBorderWidth(2);
    box->SetBorderColor(clBlue);
    Render();
    // The frame inside the border, in Color, covers all but the outermost pixel.
    EXPECT_EQ(At(box, 0, 10), clBlue);
    // The bottom right pixel of the 120 by 21 box.
    EXPECT_EQ(At(box, 119, 20), clBlue);
    EXPECT_EQ(At(box, 60, 0), clBlue);
}

TEST_F(Combo, ButtonIsThePlatformArrowWithoutImages)
{
    TRect b = box->GetBtnRect();
    // The button is 16 wide and 17 high and ends 2 pixels short of the box's right and bottom
    // edges: 120 - 2 = 118 and 21 - 2 = 19.
    EXPECT_EQ(b, Rect(102, 2, 118, 19));
    // The centre is (110, 10), a point the arrow covers, so its colour tells whether the arrow is
    // drawn and whether it is greyed.
    int cx = b.Left + b.Width() / 2, cy = b.Top + b.Height() / 2;
    Render();
    EXPECT_EQ(At(box, cx, cy), ColorToRGB(clBtnText));
    box->SetEnabled(false);
    Render();
    EXPECT_EQ(At(box, cx, cy), ColorToRGB(clBtnShadow)); // greyed when disabled
    box->SetEnabled(true);

    // With a closed-box image it is drawn at the button's corner, framed in Color.
    box->ImageUp()->Bitmap()->SetSize(16, 16);
    box->ImageUp()->Bitmap()->Canvas()->Brush()->SetColor(clGreen);
    box->ImageUp()->Bitmap()->Canvas()->FillRect(Rect(0, 0, 16, 16));
    Render();
    EXPECT_EQ(At(box, b.Left, b.Top), clGreen);
    EXPECT_EQ(At(box, b.Left - 1, b.Top + 3), ColorToRGB(box->Color()));
    // The image is still loaded, but with ImgUse off the arrow is drawn in its place.
    box->SetImgUse(false);
    Render();
    EXPECT_EQ(At(box, cx, cy), ColorToRGB(clBtnText));
}

TEST_F(Combo, ObjectsOfTheItems)
{
    TObject tag;
    // The object belongs to the selected item, here item 0, so it can also be read by that index.
    box->SetSelObject(&tag);
    EXPECT_EQ(box->GetSelObject(), &tag);
    EXPECT_EQ(box->GetObjects(0), &tag);
    // Reading past the end or without a selection gives null, while writing there throws, so an
    // object is never lost unnoticed.
    EXPECT_EQ(box->GetObjects(9), nullptr);
    box->SetItemIndex(-1);
    EXPECT_EQ(box->GetSelObject(), nullptr);
    EXPECT_THROW(box->SetSelObject(&tag), EStringListError);
    EXPECT_THROW(box->SetObjects(7, &tag), EStringListError);
}

using LinePicker = FormFixture;

TEST_F(LinePicker, PickersFillTheirItemsAndDrawSampleLines)
{
    auto* types = Place(new TZQLineTypeComboBox(form.get()), 10, 10, 100, 21);
    auto* widths = Place(new TZQLineWidthComboBox(form.get()), 10, 40, 100, 21);
    EXPECT_EQ(types->Style(), csOwnerDrawFixed);
    EXPECT_EQ(types->ItemIndex(), 0); // the first item even without a selection
    EXPECT_EQ(types->Items()->Count(), 4);
    ASSERT_EQ(widths->Items()->Count(), 7);
    EXPECT_EQ(widths->Items()->Strings(6), "7");
    widths->SetIndex(6);
    types->SetIndex(2);
    Render();
    // Index 6 is the item "7", so the line covers seven rows of the column.
    EXPECT_EQ(RowsOf(*this, shot, widths, 50, clBlack), 7);
    // The pattern repeats every three pixels, so any three neighbouring columns hold two black
    // ones, wherever the line starts.
    EXPECT_EQ(RowsOf(*this, shot, types, 50, clBlack) + RowsOf(*this, shot, types, 51, clBlack) +
                  RowsOf(*this, shot, types, 52, clBlack),
              2); // a dotted line: two of three pixels
    EXPECT_EQ(At(widths, 5, 10), ColorToRGB(widths->Color())); // unfocused face
    widths->SetFocus();
    ASSERT_TRUE(widths->Focused());
    Render();
    EXPECT_EQ(At(widths, 5, 10), TZQCustomBitComboBox::SelectedFace); // focused face
    // A window made again keeps the selection.
    widths->SetVisible(false);
    widths->SetVisible(true);
    // Hiding and showing the picker must not put it back to its first item.
    EXPECT_EQ(widths->GetIndex(), 6);
}
