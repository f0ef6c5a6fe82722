#include "Fixture.h"

#include "controls/Zqtimepicker.h"
#include "platform/StdCtrls.h"

namespace {

class TimePicker : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        picker = Place(new TZQTimePicker(form.get()), 20, 20, 60, 20);
        other = Place(new TEdit(form.get()), 20, 80, 60, 20);
        picker->OnDropDown = [this](TObject*) { log += "drop;"; };
        picker->OnCloseUp = [this](TObject*) { log += "close;"; };
        picker->OnChange = [this](TObject* s) {
            EXPECT_EQ(s, picker);
            ++changes;
        };
        ProcessGuiEvents();
    }
    void TearDown() override
    {
        SetCursorPosOverride(nullptr);
        FormFixture::TearDown();
    }
    // Chooses an entry of a list as the user does: selection, then the selection event.
    void Choose(TZQSubComboBox* box, const std::string& text)
    {
        box->SetItemIndex(box->Items()->IndexOf(text));
        box->OnSelect(box);
    }
    void CursorAt(TControl* c, int x, int y)
    {
        cursor = c->ClientToScreen({x, y});
        SetCursorPosOverride(&cursor);
    }
    TZQTimePanel* Panel() const { return picker->TimePanel(); }
    // The pixels of the time text in the picker's face, as dark pixels counted.
    int InkIn(TBitmap& b, const TControl* c)
    {
        int ink = 0;
        for (int y = 2; y < c->Height() - 2; ++y)
            for (int x = 3; x < c->Width() - 18; ++x)
                if (GetRValue(ColorToRGB(b.Canvas()->Pixel(c->Left() + x, c->Top() + y))) < 128)
                    ++ink;
        return ink;
    }

    TZQTimePicker* picker = nullptr;
    TEdit* other = nullptr;
    std::string log;
    int changes = 0;
    TPoint cursor;
};

} // namespace

TEST_F(TimePicker, NewPickerShowsNineOClockAndItsLists)
{
    EXPECT_EQ(picker->Hour(), 9);
    EXPECT_EQ(picker->Min(), 0);
    EXPECT_EQ(FormatDateTime("hh:nn", picker->Time()), "09:00");
    EXPECT_EQ(picker->B2evanVersion(), "Version 0.0.0.1");
    auto* hours = Panel()->ComboHour();
    auto* mins = Panel()->ComboMin();
    EXPECT_EQ(hours->Name(), "ComboHour");
    EXPECT_EQ(mins->Name(), "ComboMin");
    ASSERT_EQ(hours->Items()->Count(), 6);
    EXPECT_EQ(hours->Items()->Strings(0), "9");
    EXPECT_EQ(hours->Items()->Strings(5), "14");
    ASSERT_EQ(mins->Items()->Count(), 60);
    EXPECT_EQ(mins->Items()->Strings(5), "05");
    EXPECT_EQ(mins->Items()->Strings(59), "59");
    EXPECT_FALSE(Panel()->Visible());
    // No button picture: the drop button shows an arrow caption; with one, none.
    EXPECT_EQ(picker->DropButton()->Caption(), "▼");
    TBitmap b(16, 16);
    picker->SetImage(0, &b);
    EXPECT_EQ(picker->DropButton()->Caption(), "");
    // The face: white inside, a grey outline, the time in dark ink.
    Render();
    EXPECT_EQ(At(picker, 0, 0), RGB(116, 116, 116));
    EXPECT_EQ(At(picker, 1, 1), clWhite);
    EXPECT_GT(InkIn(shot, picker), 10);
}

TEST_F(TimePicker, ChoosingInTheListsChangesTheTime)
{
    Choose(Panel()->ComboHour(), "13");
    Choose(Panel()->ComboMin(), "05");
    EXPECT_EQ(FormatDateTime("hh:nn", picker->Time()), "13:05");
    EXPECT_EQ(changes, 2);
    // An hour the list lacks leaves its selection; the time is read again from both lists.
    picker->SetHour(15);
    EXPECT_EQ(picker->Hour(), 13);
    EXPECT_EQ(picker->Min(), 5);
    EXPECT_EQ(changes, 3);
    picker->SetMin(59);
    picker->SetHour(9);
    EXPECT_EQ(FormatDateTime("hh:nn", picker->Time()), "09:59");
    // A choice by key in the list itself.
    SimulateKey(Panel()->ComboHour(), VK_DOWN);
    EXPECT_EQ(FormatDateTime("hh:nn", picker->Time()), "10:59");
    EXPECT_EQ(changes, 6);
}

TEST_F(TimePicker, ClickOpensAndClosesThePanelBelowThePicker)
{
    int clicks = 0;
    picker->OnClick = [&](TObject*) { ++clicks; };
    CursorAt(picker, 52, 10); // over the drop button
    SimulateClick(picker->DropButton(), {8, 10});
    ProcessGuiEvents();
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_TRUE(Panel()->Visible());
    EXPECT_EQ(log, "drop;");
    TPoint below = picker->ClientToScreen({0, picker->Height()});
    EXPECT_EQ(Panel()->Left(), below.X);
    EXPECT_EQ(Panel()->Top(), below.Y);
    // The panel fits its lists and labels.
    EXPECT_EQ(Panel()->Height(), 4 + 4 + 20);
    EXPECT_GT(Panel()->Width(), Panel()->ComboMin()->Left() + Panel()->ComboMin()->Width());

    // A second click on the button closes it once, even though the focus moves.
    SimulateClick(picker->DropButton(), {8, 10});
    ProcessGuiEvents();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(Panel()->Visible());
    EXPECT_EQ(log, "drop;close;");
    EXPECT_EQ(clicks, 2);
}

TEST_F(TimePicker, EscapeOrBackgroundClickClosesAndReturnsTheFocus)
{
    CursorAt(picker, 20, 40); // below the picker, over the panel
    picker->Click();
    ProcessGuiEvents();
    ASSERT_TRUE(Panel()->Visible());
    SimulateKey(Panel(), VK_ESCAPE);
    ProcessGuiEvents();
    EXPECT_FALSE(Panel()->Visible());
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(log, "drop;close;");
    EXPECT_TRUE(picker->Focused());

    picker->Click();
    static_cast<TZQSubTimePanel*>(Panel())->Click(); // the panel's background
    EXPECT_FALSE(Panel()->Visible());
    EXPECT_EQ(log, "drop;close;drop;close;");
}

TEST_F(TimePicker, FocusLeavingForAnotherControlCloses)
{
    CursorAt(picker, 20, 40);
    picker->Click();
    ProcessGuiEvents();
    ASSERT_TRUE(Panel()->Visible());
    // Focus inside the panel keeps it open.
    Panel()->ComboHour()->SetFocus();
    ProcessGuiEvents();
    EXPECT_TRUE(Panel()->Visible());
    other->SetFocus();
    ProcessGuiEvents();
    EXPECT_FALSE(Panel()->Visible());
    EXPECT_EQ(log, "drop;close;");
    // A cancel-mode notice that comes from the panel itself does not close it.
    picker->Click();
    picker->Perform(CM_CANCELMODE, 0, LPARAM(Panel()->ComboMin()));
    EXPECT_TRUE(Panel()->Visible());
    picker->Perform(CM_CANCELMODE, 0, LPARAM(other));
    EXPECT_FALSE(Panel()->Visible());
}

TEST_F(TimePicker, BorderColourReachesPickerAndPanel)
{
    picker->SetBorderColor(clRed);
    EXPECT_EQ(Panel()->BorderColor(), clRed);
    Render();
    EXPECT_EQ(At(picker, 0, 0), clRed);
    EXPECT_EQ(At(picker, 30, picker->Height() - 1), clRed);
    Panel()->SetVisible(true);
    TBitmap panelShot;
    Panel()->PaintTo(&panelShot);
    EXPECT_EQ(panelShot.Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(panelShot.Canvas()->Pixel(2, 2), clWhite);
}

TEST_F(TimePicker, LoadedGivesTheListsThePickersButtonPictures)
{
    TBitmap up(16, 16), down(16, 16);
    up.Canvas()->Brush()->SetColor(clBlue);
    up.Canvas()->FillRect(Rect(0, 0, 16, 16));
    down.Canvas()->Brush()->SetColor(clGreen);
    down.Canvas()->FillRect(Rect(0, 0, 16, 16));
    picker->SetImage(0, &up);
    picker->SetImage(2, &down);
    picker->Loaded();
    for (auto* box : {Panel()->ComboHour(), Panel()->ComboMin()}) {
        EXPECT_EQ(box->ImageUp()->Bitmap()->Canvas()->Pixel(3, 3), clBlue);
        EXPECT_EQ(box->ImageDown()->Bitmap()->Canvas()->Pixel(3, 3), clGreen);
    }
}

TEST_F(TimePicker, OpeningAListKeepsThePanelOpen)
{
    CursorAt(picker, 20, 40);
    picker->Click();
    ProcessGuiEvents();
    auto* hours = Panel()->ComboHour();
    hours->SetFocus();
    ProcessGuiEvents();
    hours->SetDroppedDown(true);
    ProcessGuiEvents();
    EXPECT_TRUE(Panel()->Visible());
    hours->SetDroppedDown(false);
    ProcessGuiEvents();
    EXPECT_TRUE(Panel()->Visible());
    EXPECT_TRUE(picker->DroppedDown());
}
