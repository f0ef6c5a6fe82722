/*
 * Moves or resizes a form by the mouse and carries out system commands on it. StartWindowMoveSize
 * first asks the window system to run the drag; if that refuses, a TMoveSizeTracker filters the
 * application's events and sets the form's bounds until the left button goes up. One tracker at
 * most exists, held by Current, and it is removed by a queued call because it cannot be deleted
 * inside its own event filter.
 */
#include "platform/WindowMoveSize.h"

#include "platform/qt/ControlPeer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

TMoveSizeRequest gLast;

// Follows the mouse over the whole application until the left button goes up; the
// drag's mouse events are the drag's (as in the window system's move loop, the controls
// under the mouse do not see them).
class TMoveSizeTracker : public QObject {
public:
    // The start point and bounds are taken once. Each step is worked out from them and not from
    // the last step, so stopping at the minimum size leaves no error behind when the mouse comes
    // back.
    TMoveSizeTracker(TCustomForm* form, int direction, TPoint start)
        : FForm(form), FLife(form->LifeToken()), FDirection(direction), FStart(start), FBounds(form->BoundsRect())
    {
        qApp->installEventFilter(this);
    }
    ~TMoveSizeTracker() override
    {
        // The tracker is held in a static variable and may outlive the application object, in
        // which case there is no filter to remove.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    static std::unique_ptr<TMoveSizeTracker>& Current()
    {
        static std::unique_ptr<TMoveSizeTracker> current;
        return current;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Tested before anything else, as FForm must not be used once the form is gone.
        if (FLife.expired()) {
            // The form went during the drag: the mouse is the controls' again.
            if (!FDone)
                QMetaObject::invokeMethod(qApp, [] { Current().reset(); }, Qt::QueuedConnection);
            // Set so that events arriving before the queued removal do not queue it again.
            FDone = true;
            return false;
        }
        if (e->type() == QEvent::MouseButtonDblClick) {
            // A double click ends the drag where it began and goes to its control.
            FDone = true;
            QMetaObject::invokeMethod(qApp, [] { Current().reset(); }, Qt::QueuedConnection);
            return false;
        }
        if (e->type() != QEvent::MouseMove && e->type() != QEvent::MouseButtonRelease &&
            e->type() != QEvent::MouseButtonPress)
            return false;
        auto* m = static_cast<QMouseEvent*>(e);
        QPointF g = m->globalPosition();
        // The release is followed as well, so the form ends where the button went up. It must come
        // before FDone is set, which makes Follow do nothing.
        Follow(TPoint{int(g.x()), int(g.y())});
        if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            // Ends the drag once this event is done (the filter is being run).
            QMetaObject::invokeMethod(qApp, [] { Current().reset(); }, Qt::QueuedConnection);
            FDone = true;
        }
        // Taken here, so the widget under the mouse gets no press, move or release during the
        // drag.
        return true;
    }

private:
    void Follow(TPoint p)
    {
        if (FDone || FLife.expired())
            return;
        int dx = p.X - FStart.X, dy = p.Y - FStart.Y;
        TRect r = FBounds;
        // A form without a minimum size still keeps one pixel each way, so edges cannot cross.
        const int minW = std::max(1, FForm->MinWidth()), minH = std::max(1, FForm->MinHeight());
        switch (FDirection) {
        case 0:
            // A move keeps the size the form has now.
            r = {r.Left + dx, r.Top + dy, r.Left + dx + FForm->Width(), r.Top + dy + FForm->Height()};
            break;
        default: {
            // A corner sets two of these flags and an edge one; the sides without a flag keep
            // their starting place.
            bool left = FDirection == WMSZ_LEFT || FDirection == WMSZ_TOPLEFT || FDirection == WMSZ_BOTTOMLEFT;
            bool right = FDirection == WMSZ_RIGHT || FDirection == WMSZ_TOPRIGHT || FDirection == WMSZ_BOTTOMRIGHT;
            bool top = FDirection == WMSZ_TOP || FDirection == WMSZ_TOPLEFT || FDirection == WMSZ_TOPRIGHT;
            bool bottom = FDirection == WMSZ_BOTTOM || FDirection == WMSZ_BOTTOMLEFT || FDirection == WMSZ_BOTTOMRIGHT;
            // The edge that moves stops where the minimum size leaves it.
            if (left)
                r.Left = std::min(r.Left + dx, r.Right - minW);
            // With Left 100, Right 300 and a minimum width of 150, dragging by -80 asks for 220
            // but stops at 250.
            if (right)
                r.Right = std::max(r.Right + dx, r.Left + minW);
            if (top)
                r.Top = std::min(r.Top + dy, r.Bottom - minH);
            if (bottom)
                r.Bottom = std::max(r.Bottom + dy, r.Top + minH);
        }
        }
        FForm->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }

    TCustomForm* FForm;
    std::weak_ptr<void> FLife;
    int FDirection;
    TPoint FStart;
    TRect FBounds;
    bool FDone = false;
};

Qt::Edges EdgesOf(int direction)
{
    switch (direction) {
    case WMSZ_LEFT: return Qt::LeftEdge;
    case WMSZ_RIGHT: return Qt::RightEdge;
    case WMSZ_TOP: return Qt::TopEdge;
    case WMSZ_TOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case WMSZ_TOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case WMSZ_BOTTOM: return Qt::BottomEdge;
    case WMSZ_BOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case WMSZ_BOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}

} // namespace

// Direction is 0 for a move or a WMSZ value for the edge or corner to drag. True means that the
// window system runs the drag; false covers both a refused request and a drag followed by the
// tracker, which MoveSizeTracking tells apart.
bool StartWindowMoveSize(TCustomForm* Form, int Direction)
{
    // Only a window in its normal state moves or changes its size by the mouse.
    if (!Form || Form->Parent() || Direction < 0 || Direction > WMSZ_BOTTOMRIGHT || Form->WindowState() != wsNormal)
        return false;
    // The window must exist before its native handle can be asked to start the drag.
    Form->HandleNeeded();
    // Recorded before the attempt; ByWindowManager turns true only once the window system has
    // accepted.
    gLast = {Form, Direction, false};
    QWidget* w = WidgetOf(Form);
    QWindow* win = w ? w->windowHandle() : nullptr;
    if (win && (Direction == 0 ? win->startSystemMove() : win->startSystemResize(EdgesOf(Direction)))) {
        gLast.ByWindowManager = true;
        return true;
    }
    // Replaces a tracker still running from an earlier drag, whose destructor takes its filter
    // off.
    TMoveSizeTracker::Current() = std::make_unique<TMoveSizeTracker>(Form, Direction, CursorPos());
    return false;
}

TMoveSizeRequest LastMoveSizeRequest() { return gLast; }

// True for a drag followed by the tracker; a drag run by the window system does not show here.
bool MoveSizeTracking() { return TMoveSizeTracker::Current() != nullptr; }

void PerformSystemCommand(TCustomForm* Form, WPARAM Command)
{
    if (!Form)
        return;
    // The four lowest bits are not part of the command. For SC_SIZE they carry the direction:
    // 0xF008 splits into SC_SIZE and 8, the bottom right corner.
    switch (Command & 0xFFF0) {
    case SC_MINIMIZE: Form->SetWindowState(wsMinimized); break;
    case SC_MAXIMIZE: Form->SetWindowState(wsMaximized); break;
    case SC_RESTORE: Form->SetWindowState(wsNormal); break;
    case SC_CLOSE: Form->Close(); break;
    case SC_SIZE: StartWindowMoveSize(Form, int(Command & 0x0F)); break;
    case SC_MOVE: StartWindowMoveSize(Form, 0); break;
    default: break;
    }
}

TRect MonitorWorkArea(const TCustomForm* Form)
{
    QScreen* s = nullptr;
    if (Form) {
        TRect b = Form->BoundsRect();
        // The form's centre decides which screen it belongs to. If that lies off every screen, or
        // there is no form, the primary screen is used.
        s = QGuiApplication::screenAt(QPoint(b.Left + b.Width() / 2, b.Top + b.Height() / 2));
    }
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return {0, 0, 0, 0};
    QRect g = s->availableGeometry();
    // Right and bottom are one past the last pixel: x 0 and width 1920 give 0 and 1920, where
    // QRect's right() would be 1919.
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

// An open pop-up counts too, even when no window of the application is active.
bool ApplicationIsForeground() { return QApplication::activePopupWidget() || QApplication::activeWindow(); }
