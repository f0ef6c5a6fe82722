/*
 * Checks a track bar through its setters, simulated mouse input and the colours of single pixels.
 * SetUp places a horizontal bar of 100 by 28 with range 0 to 10, counts its change events and
 * paints it once. With a thumb 10 wide the travel is 90 pixels, so one step is 9 pixels, and most
 * of the expected coordinates follow from that. Pixel tests call Render after a change, since At
 * reads the last picture taken.
 */
#include "Fixture.h"

#include "controls/Zqtrackbar.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Zqtrackbar;

namespace {

class TrackBar : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        bar = Place(new TZQTrackBar(form.get()), 10, 10, 100, 28);
        bar->OnChange = [this](TObject*) { ++changes; };
        Render();
    }
    void Mouse(TSimMouse what, int x, int y) { SimulateMouse(bar, what, mbLeft, {x, y}); }
    // The x of tick i along the bottom edge of the default bar (track 90, thumb 10).
    static int TickX(int i, int count) { return int(std::lrint(90.0 * i / count)) + 5; }
    TZQTrackBar* bar = nullptr;
    int changes = 0;
};

} // namespace

TEST_F(TrackBar, NewBarAndItsSchemeAsSource)
{
    // Has no owner, so it can live on the stack and be destroyed at the end of the test.
    TZQTrackBar fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 100);
    EXPECT_EQ(fresh.Height(), 28);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 10);
    EXPECT_EQ(fresh.Frequency(), 1);
    EXPECT_EQ(fresh.ThumbWidth(), 10);
    EXPECT_EQ(fresh.ThumbLength(), 20);
    EXPECT_EQ(fresh.TickStyle(), tsNone);
    EXPECT_EQ(fresh.ColorScheme(), csDesert);
    EXPECT_TRUE(fresh.SmoothCorners());
    EXPECT_EQ(fresh.ThumbState(), bsOut);
    EXPECT_EQ(fresh.BackColor(), clBtnFace);
    // The caller owns the returned list, hence the unique_ptr.
    std::unique_ptr<TStringList> lines(fresh.GetColorScheme());
    ASSERT_EQ(lines->Count(), 21);
    EXPECT_EQ(lines->Strings(0), "                FBackColor:=clBtnFace;");
    EXPECT_EQ(lines->Strings(1), "                FTickColor:=" + ColorToString(RGB(157, 106, 0)) + ";");
    EXPECT_EQ(lines->Strings(20), "                FDisabledThumbGradColor:=" + ColorToString(RGB(207, 207, 207)) + ";");
}

TEST_F(TrackBar, RangeSettersClampAndMoveThePosition)
{
    bar->SetPosition(15);
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_EQ(changes, 1);
    bar->SetPosition(10); // unchanged still tells
    EXPECT_EQ(changes, 2);
    bar->SetPosition(-3);
    EXPECT_EQ(bar->Position(), 0);

    bar->SetPosition(4);
    bar->SetMin(20); // above Max: becomes Max and takes the position along
    EXPECT_EQ(bar->Min(), 10);
    EXPECT_EQ(bar->Position(), 10);
    // Min and Max are both 10 here, yet the count is 1 and not the difference of 0.
    EXPECT_EQ(bar->GetTrackCount(), 1);
    bar->SetMax(5); // below Min: Min follows it down
    EXPECT_EQ(bar->Min(), 5);
    EXPECT_EQ(bar->Max(), 5);
    EXPECT_EQ(bar->Position(), 5);
    // With Min = Max the thumb cannot be pressed.
    Render();
    TRect t = bar->ThumbRect();
    Mouse(smDown, (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    EXPECT_NE(bar->ThumbState(), bsDown);
    Mouse(smUp, (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
}

TEST_F(TrackBar, TickMarksByStyleAndFrequency)
{
    const TColor tick = bar->GetColors(TZQTrackBar::ciTick);
    // Looks at every tick position on the bottom pixel row, so a tick that is drawn but not wanted
    // fails as well as a missing one.
    auto ticksAt = [&](std::initializer_list<int> want, int count) {
        Render();
        for (int i = 0; i <= count; ++i) {
            bool expected = std::find(want.begin(), want.end(), i) != want.end();
            EXPECT_EQ(At(bar, TickX(i, count), 27) == tick, expected) << "tick " << i;
        }
    };
    bar->SetTickStyle(tsManual);
    // The manual style shows just the two ends.
    ticksAt({0, 10}, 10);
    bar->SetTickStyle(tsAuto);
    bar->SetFrequency(3);
    // The last tick is drawn although 10 is no multiple of 3.
    ticksAt({0, 3, 6, 9, 10}, 10);
    // Top-left ticks stand along the top edge only.
    bar->SetTickMarks(tmTopLeft);
    Render();
    EXPECT_EQ(At(bar, TickX(3, 10), 0), tick);
    EXPECT_NE(At(bar, TickX(3, 10), 27), tick);
}

TEST_F(TrackBar, DraggingTheThumbSnapsToWholeValues)
{
    // At position 0 the thumb covers x from 0 to 10, so 60 is on the bare slide. A press there
    // neither grabs the thumb nor jumps to that value.
    Mouse(smMove, 60, 14); // beside the thumb
    EXPECT_EQ(bar->ThumbState(), bsOut);
    Mouse(smDown, 60, 14);
    EXPECT_NE(bar->ThumbState(), bsDown);
    Mouse(smUp, 60, 14);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(changes, 0);

    Mouse(smMove, 5, 14);
    EXPECT_EQ(bar->ThumbState(), bsOver);
    Render();
    EXPECT_EQ(At(bar, 0, 12), RGB(128, 86, 0)); // the hovered thumb's border
    Mouse(smDown, 5, 14);
    EXPECT_EQ(bar->ThumbState(), bsDown);
    Mouse(smMove, 51, 14); // offset 46 of 90: 5.1 steps, snapped to 5
    EXPECT_EQ(bar->Position(), 5);
    Render();
    // The thumb rests at 5 * 9 = 45 and not at the dragged offset of 46, so it is drawn at the
    // snapped value.
    EXPECT_EQ(bar->ThumbRect().Left, 45);
    Mouse(smMove, 500, 14); // past the end: clamped
    EXPECT_EQ(bar->Position(), 10);
    // One event for each of the two moves; pressing and releasing add none.
    EXPECT_EQ(changes, 2);
    Mouse(smUp, 500, 14);
    EXPECT_EQ(bar->ThumbState(), bsOut);
}

TEST_F(TrackBar, DisabledBarDrawsGreyAndIgnoresTheMouse)
{
    // Reads the picture painted in SetUp, while the bar was still enabled.
    const TColor border = At(bar, 0, 12);
    EXPECT_EQ(border, RGB(136, 91, 0));
    bar->SetEnabled(false);
    Render();
    EXPECT_EQ(At(bar, 0, 12), RGB(181, 181, 181));
    EXPECT_EQ(At(bar, 50, 10), RGB(190, 190, 190)); // the slide's top edge
    Mouse(smMove, 5, 14);
    Mouse(smDown, 5, 14);
    Mouse(smMove, 60, 14);
    Mouse(smUp, 60, 14);
    EXPECT_EQ(bar->ThumbState(), bsOut);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(changes, 0);
    // Any scheme keeps the same greys.
    bar->SetColorScheme(csSky);
    Render();
    EXPECT_EQ(At(bar, 0, 12), RGB(181, 181, 181));
}

TEST_F(TrackBar, SmoothCornersAndOneColourMakeTheSchemeCustom)
{
    const TRect s = bar->SlideRect();
    // Right is exclusive, so Right - 1 is the corner pixel itself. The right end is used because
    // the thumb at position 0 covers the left one.
    EXPECT_EQ(At(bar, s.Right - 1, s.Top), bar->BackColor());
    EXPECT_EQ(At(bar, s.Right - 2, s.Top), RGB(191, 130, 0));
    bar->SetSmoothCorners(false);
    Render();
    EXPECT_EQ(At(bar, s.Right - 1, s.Top), RGB(191, 130, 0));

    bar->SetColors(TZQTrackBar::ciSlideBorder, clRed);
    EXPECT_EQ(bar->ColorScheme(), csCustom);
    // Changing one colour turns the scheme custom but leaves the others at their earlier values.
    EXPECT_EQ(bar->GetColors(TZQTrackBar::ciThumbBorder), RGB(136, 91, 0));
    bar->SetBackColor(clWhite); // the control's colour too
    EXPECT_EQ(bar->Color(), clWhite);
    Render();
    EXPECT_EQ(At(bar, s.Right - 2, s.Top), clRed);
    EXPECT_EQ(At(bar, 50, 2), clWhite);
}

TEST_F(TrackBar, VerticalBarPlacesThumbFromThePositionSetBeforeItsFirstPaint)
{
    TZQTrackBar* v = new TZQTrackBar(form.get());
    v->SetOrientation(trVertical);
    // The position is set while the bar has neither parent nor final size, so the thumb must be
    // worked out from it later.
    v->SetPosition(5);
    Place(v, 150, 10, 28, 100);
    Render();
    EXPECT_EQ(v->Position(), 5);
    // Halfway along a travel of 90 gives 45 to 55. Across, a thumb length of 20 is centred in 28,
    // giving 4 to 24.
    EXPECT_EQ(v->ThumbRect(), Rect(4, 45, 24, 55));
    EXPECT_EQ(v->SlideRect(), Rect(10, 0, 18, 100));
    // A horizontal bar too, and after a resize.
    bar->SetPosition(10);
    bar->SetWidth(60);
    Render();
    // After the resize the travel is 60 - 10 = 50, and the maximum puts the thumb at its end.
    EXPECT_EQ(bar->ThumbRect().Left, 50);
}

TEST_F(TrackBar, BarNoLongerThanItsThumbDoesNotDivideByZero)
{
    // Bar and thumb are both 10 long, so the travel is 0. Turning pixels into values would divide
    // by it, and the drag below must leave the position at 7.
    bar->SetWidth(10);
    bar->SetPosition(7);
    Render();
    EXPECT_EQ(bar->ThumbRect().Left, 0);
    Mouse(smDown, 5, 14);
    Mouse(smMove, 8, 14);
    Mouse(smUp, 8, 14);
    EXPECT_EQ(bar->Position(), 7);
}
