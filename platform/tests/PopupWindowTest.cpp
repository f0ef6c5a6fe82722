/*
 * Checks which window gets focus, mouse capture and mouse moves when popups, windowless controls
 * and windowed children share a form. Small subclasses record messages in WndProc and then pass
 * them on, so the normal handling still runs. Focus changes are checked after ProcessGuiEvents has
 * let the pending GUI events run.
 */
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"
#include "platform/StdCtrls.h"

#include "platform/qt/ControlPeer.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A drop-down panel: a window of its own, placed in screen coordinates.
class TDropPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Starts at a value that is neither null nor a real handle, so a WM_KILLFOCUS that names no
    // window can be told from one that never came.
    HWND lostTo = HWND(-1);
    void WndProc(TMessage& m) override
    {
        // For this message WParam carries the handle of the window that receives the focus.
        if (m.Msg == WM_KILLFOCUS)
            lostTo = HWND(m.WParam);
        TCustomControl::WndProc(m);
    }
protected:
    void CreateParams(TCreateParams& p) override
    {
        TCustomControl::CreateParams(p);
        // Assigned after the inherited call and not or-ed in, so none of the style bits the base
        // class chose remain.
        p.Style = WS_POPUP;
        p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    }
};

// A control of a test form, placed.
template <class T>
T* Put(TWinControl* parent, T* c, int l, int t, int w, int h)
{
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

} // namespace

TEST(PopupWindow, StandsAloneInScreenCoordinatesAndReportsWhereTheFocusWent)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(40, 30, 200, 120);
    auto* edit = Put(form.get(), new TEdit(form.get()), 10, 10, 80, 20);
    form->Show();
    auto* panel = Put(form.get(), new TDropPanel(form.get()), 300, 250, 60, 30);
    ProcessGuiEvents();

    ASSERT_TRUE(WidgetOf(panel)->isWindow());
    EXPECT_TRUE(WidgetOf(panel)->windowFlags() & Qt::WindowStaysOnTopHint);
    // The form stands at (40, 30), so a panel placed relative to its parent would not report
    // exactly 300 and 250 here.
    EXPECT_EQ(panel->ClientToScreen({0, 0}).X, 300);
    EXPECT_EQ(panel->ClientToScreen({0, 0}).Y, 250);
    // Not a part of its parent's client area: the point lies in the form, not the panel.
    TPoint inForm = form->ScreenToClient({305, 255});
    EXPECT_EQ(form->ControlAtPos(inForm), nullptr);

    panel->SetFocus();
    ProcessGuiEvents();
    EXPECT_EQ(FindFocusedControl(), panel);
    edit->SetFocus();
    ProcessGuiEvents();
    EXPECT_EQ(FindFocusedControl(), edit);
    EXPECT_EQ(panel->lostTo, edit->Handle());
}

TEST(PopupWindow, CaptureIsHeldFromPressAndCanBeLetGo)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 100, 80);
    // Windowless controls are the ones the platform captures the mouse for.
    auto* spot = Put(form.get(), new TGraphicControl(form.get()), 10, 10, 40, 20);
    form->Show();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The press alone gives the windowless control the capture; ReleaseCapture must then drop it
    // while the button is still down.
    SimulateMouse(spot, smDown, mbLeft, {5, 5});
    EXPECT_EQ(GetCaptureControl(), spot);
    ReleaseCapture();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    SimulateMouse(spot, smUp, mbLeft, {5, 5});
}

namespace {

class TMoveCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int moves = 0, leaves = 0;
    void WndProc(TMessage& m) override
    {
        // The comparison yields 0 or 1, so other messages leave the count as it is.
        moves += m.Msg == WM_MOUSEMOVE;
        leaves += m.Msg == CM_MOUSELEAVE;
        TCustomControl::WndProc(m);
    }
};

class TCountingForm : public TForm {
public:
    using TForm::TForm;
    int moves = 0;
    void WndProc(TMessage& m) override
    {
        moves += m.Msg == WM_MOUSEMOVE;
        TForm::WndProc(m);
    }
};

} // namespace

TEST(PopupWindow, MouseMovesOverAWindowedChildStayWithIt)
{
    auto form = std::make_unique<TCountingForm>(nullptr);
    form->SetBounds(0, 0, 120, 80);
    auto* child = Put(form.get(), new TMoveCounter(form.get()), 10, 10, 60, 30);
    form->Show();
    SimulateMouse(child, smMove, mbLeft, {5, 5});
    // A different point from the first, so this is a second real move. The child must count both,
    // and the form, which counts the same message, must see neither.
    SimulateMouse(child, smMove, mbLeft, {8, 5});
    EXPECT_EQ(child->moves, 2);
    EXPECT_EQ(child->leaves, 0);
    EXPECT_EQ(form->moves, 0);
    EXPECT_EQ(MouseControl(), child);
}

TEST(PopupWindow, ComboBoxKeepsTheFocusWhileItsListIsDropped)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 160, 80);
    auto* box = Put(form.get(), new TComboBox(form.get()), 10, 10, 100, 20);
    box->Items()->Add("가");
    box->Items()->Add("나");
    form->Show();
    int enters = 0, exits = 0;
    box->OnEnter = [&](TObject*) { ++enters; };
    box->OnExit = [&](TObject*) { ++exits; };
    box->SetFocus();
    ProcessGuiEvents();
    // Fixes the starting point: one enter from SetFocus. Dropping and closing the list must then
    // add no enter and no exit, though the list takes part in the same event loop.
    ASSERT_EQ(enters, 1);
    box->SetDroppedDown(true);
    ProcessGuiEvents();
    box->SetDroppedDown(false);
    ProcessGuiEvents();
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(FindFocusedControl(), box);
}
