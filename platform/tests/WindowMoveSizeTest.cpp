// System commands of a borderless form: moving and resizing by the mouse (followed by
// the platform where the window system has no move loop, as offscreen), the minimum size,
// minimize and maximize, and the monitor's work area.
#include "platform/Forms.h"
#include "platform/WindowMoveSize.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

namespace {

// A mouse event at a screen point, sent to the form's window as the window system would.
void MouseAt(TCustomForm& form, TSimMouse what, TPoint screen)
{
    TPoint local = form.ScreenToClient(screen);
    SimulateMouse(&form, what, mbLeft, local);
}

TEST(WindowMoveSize, ResizeAndMoveFollowTheMouseWithinTheMinimumSize)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 400, 300);
    form.SetMinimumSize(234, 80);
    form.Show();
    PumpFor(20);

    // Bottom-left: the left edge and the bottom follow the mouse.
    TPoint start = form.ClientToScreen(TPoint{3, 295});
    MouseAt(form, smDown, start);
    form.Perform(WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMLEFT, 0);
    ASSERT_EQ(LastMoveSizeRequest().Form, &form);
    EXPECT_EQ(LastMoveSizeRequest().Direction, WMSZ_BOTTOMLEFT);
    EXPECT_FALSE(LastMoveSizeRequest().ByWindowManager) << "offscreen has no move loop";
    ASSERT_TRUE(MoveSizeTracking());
    MouseAt(form, smMove, TPoint{start.X - 20, start.Y + 30});
    EXPECT_EQ(form.BoundsRect(), (TRect{80, 100, 500, 430}));
    // Far to the right: the width stops at the minimum, the right edge stays.
    MouseAt(form, smMove, TPoint{start.X + 1000, start.Y - 1000});
    EXPECT_EQ(form.BoundsRect(), (TRect{500 - 234, 100, 500, 180}));
    MouseAt(form, smUp, TPoint{start.X + 1000, start.Y - 1000});
    PumpFor(10);
    EXPECT_FALSE(MoveSizeTracking());
    // The drag ended: moving the mouse changes nothing more.
    MouseAt(form, smMove, TPoint{start.X, start.Y});
    EXPECT_EQ(form.Width(), 234);

    // Moving by the caption keeps the size.
    TRect before = form.BoundsRect();
    TPoint grab = form.ClientToScreen(TPoint{50, 10});
    MouseAt(form, smDown, grab);
    form.Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    EXPECT_EQ(LastMoveSizeRequest().Direction, 0);
    MouseAt(form, smMove, TPoint{grab.X + 15, grab.Y - 7});
    MouseAt(form, smUp, TPoint{grab.X + 15, grab.Y - 7});
    PumpFor(10);
    EXPECT_EQ(form.BoundsRect(), (TRect{before.Left + 15, before.Top - 7, before.Right + 15, before.Bottom - 7}));

    // Code cannot make the form smaller than its minimum either.
    form.SetBounds(0, 0, 10, 10);
    EXPECT_EQ(form.Width(), 234);
    EXPECT_EQ(form.Height(), 80);
}

TEST(WindowMoveSize, MinimizeMaximizeRestoreAndTheWorkArea)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(10, 10, 300, 200);
    form.Show();
    form.Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(form.WindowState(), wsMinimized);
    form.Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    // A maximised window does not move or change its size by the mouse.
    form.Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    EXPECT_FALSE(MoveSizeTracking());
    form.Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(form.WindowState(), wsNormal);
    TRect area = MonitorWorkArea(&form);
    EXPECT_GT(area.Width(), 0);
    EXPECT_GT(area.Height(), 0);
    bool closed = false;
    form.OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    form.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(closed);
}

} // namespace

namespace {

TEST(WindowMoveSize, AFormFreedDuringTheDragLetsTheMouseGo)
{
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 300, 200);
    form->Show();
    TForm other(nullptr);
    other.SetBounds(400, 50, 200, 200);
    other.Show();
    int moves = 0;
    other.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    MouseAt(*form, smDown, form->ClientToScreen(TPoint{10, 10}));
    form->Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
    ASSERT_TRUE(MoveSizeTracking());
    delete form;
    SimulateMouse(&other, smMove, mbLeft, TPoint{5, 5});
    SimulateMouse(&other, smMove, mbLeft, TPoint{6, 6});
    PumpFor(10);
    EXPECT_FALSE(MoveSizeTracking());
    EXPECT_GE(moves, 1);
    SimulateMouse(&other, smUp, mbLeft, TPoint{6, 6});
}

} // namespace
