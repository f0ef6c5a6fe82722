/*
 * Turns Qt events into control messages and runs the widget's own handling when the control asks
 * for it. Each event is packed into a TMessage and given to Deliver with a closure for the native
 * handling; the closure runs only if the message gets as far as RunDefault, so a control that
 * keeps the message suppresses the native behaviour. Windowless children have no widget, so their
 * parent's peer paints them and passes them the mouse. Handlers may free the control or its
 * widget, which is why code after a delivery checks FControl and a QPointer before going on.
 */
#include "platform/Controls.h"

#include "platform/Application.h"
#include "platform/qt/ControlPeer.h"
#include "platform/Controls/Shared.h"
#include "platform/FormsCtl.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QCursor>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace zqctl;

// ---------------------------------------------------------------- TControlPeer

TControlPeer::~TControlPeer()
{
    // The widget can go before its control does. Clearing FPeer first keeps DestroyWnd from
    // calling Detach on a peer that is already being destroyed, while the handle and the child
    // windows are still released.
    if (FControl) {
        FControl->FPeer = nullptr;
        FControl->DestroyWnd();
    }
    FOverlay.reset();
}

void TControlPeer::Detach()
{
    // Cleared before the focus and visibility change below, so the events they raise find no
    // control and Deliver drops them.
    FControl = nullptr;
    FOverlay.reset();
    if (FWidget->hasFocus())
        FWidget->clearFocus(); // so that hiding does not hand the focus around
    FWidget->hide();
    // An event still on the stack may be using this widget. Taking it from its parent keeps the
    // parent's destruction from deleting it too early.
    if (gDelivering > 0 || FInPaint) {
        // Deleted by the loop once the events on the stack are done (a zero timer, so
        // that every loop that handles messages also frees these).
        FWidget->setParent(nullptr);
        // The QPointer turns null if something else deletes the widget before the timer fires, and
        // the delete then does nothing.
        QTimer::singleShot(0, qApp, [w = QPointer<QWidget>(FWidget)] { delete w.data(); });
    } else {
        delete FWidget; // deletes this peer too
    }
}

// Keeps a stack of messages in progress, so a handler that causes another event nests a new entry
// above this one. The control is held in a local because FControl may become null during the call.
// While gDelivering is above zero, Detach puts off deleting the widget, and the peer with it, so
// the members used after the call still exist.
void TControlPeer::Deliver(TMessage& m, Native native)
{
    if (!FControl)
        return;
    FPending.push_back({m.Msg, std::move(native), false});
    ++FDepth;
    ++gDelivering;
    TWinControl* c = FControl;
    CallProtected(c, [&] { c->WindowProc(m); });
    --gDelivering;
    --FDepth;
    FPending.pop_back();
}

bool TControlPeer::RunDefault(TMessage& m)
{
    // Searches newest first, so a nested message of the same kind finds its own entry. The search
    // ends at the first match even if that one has already run; an older entry is not tried.
    for (auto it = FPending.rbegin(); it != FPending.rend(); ++it) {
        if (it->msg != m.Msg)
            continue;
        if (it->ran || !it->native)
            return false;
        // Marked before the call, so a default request made from inside the native handling
        // returns false instead of recursing.
        it->ran = true;
        if (m.Msg == WM_PAINT) {
            // Qt allows one active painter on a widget at a time. The overlay has to end before
            // the native painting starts its own, and FNativePainting keeps OverlayPainter from
            // opening another meanwhile.
            EndOverlay();
            FNativePainting = true;
            it->native(m);
            FNativePainting = false;
        } else {
            it->native(m);
        }
        return true;
    }
    return false;
}

bool TControlPeer::Delivering(uint32_t msg) const
{
    return std::any_of(FPending.begin(), FPending.end(), [msg](const Pending& p) { return p.msg == msg; });
}

// Opens the painter on first use and hands out the same one until EndOverlay. Callers must expect
// null: outside a paint event, during native painting, or when the painter cannot begin.
QPainter* TControlPeer::OverlayPainter()
{
    if (!FInPaint || FNativePainting)
        return nullptr;
    if (!FOverlay) {
        FOverlay.emplace();
        if (!FOverlay->begin(PaintWidget())) {
            FOverlay.reset();
            return nullptr;
        }
    }
    return &*FOverlay;
}

void TControlPeer::EndOverlay()
{
    if (FOverlay) {
        if (FOverlay->isActive())
            FOverlay->end();
        FOverlay.reset();
    }
}

// Sends the erase first, then the paint, then draws the windowless children, so each step covers
// the one before it.
void TControlPeer::PaintEvent(QPaintEvent* e, std::function<void()> native)
{
    BeforePaint();
    // A nested paint must not clear FInPaint for the one around it; only the outermost call resets
    // the flag.
    bool outer = !FInPaint;
    FInPaint = true;
    QPointer<QWidget> alive(FWidget);
    TMessage erase{};
    erase.Msg = WM_ERASEBKGND;
    Deliver(erase, [&](TMessage& m) {
        if (!FControl->LastParams().WinClassName.empty())
            return; // a native widget erases in its own painting
        QPainter p(PaintWidget());
        p.fillRect(PaintWidget()->rect(), ToQtColor(FControl->Color()));
        // A nonzero result reports the background as erased.
        m.Result = 1;
    });
    if (!alive || !FControl)
        return;
    TMessage paint{};
    paint.Msg = WM_PAINT;
    Deliver(paint, [&](TMessage&) { native(); });
    if (!alive)
        return;
    if (FControl)
        PaintGraphicChildren(e);
    EndOverlay();
    if (outer)
        FInPaint = false;
}

// Paints in list order, so later children lie on top. ControlAtPos searches from the end of the
// list for the same reason. Windowed children are skipped because their own widgets paint them.
void TControlPeer::PaintGraphicChildren(QPaintEvent* e)
{
    for (int i = 0; i < FControl->ControlCount(); ++i) {
        TControl* c = FControl->Controls(i);
        if (dynamic_cast<TWinControl*>(c) || !c->Visible() || c->Width() <= 0 || c->Height() <= 0)
            continue;
        QRect r = ToQtRect(c->BoundsRect());
        if (!e->region().intersects(r))
            continue;
        QPainter* p = OverlayPainter();
        if (!p)
            return;
        p->save();
        // Moves the origin so that the child draws in its own coordinates: for a child at Left 30,
        // Top 10, its point (0, 0) lands on (30, 10) here. The clip is set after the move and so
        // is in child coordinates too.
        p->translate(c->Left(), c->Top());
        p->setClipRect(QRect(0, 0, c->Width(), c->Height()));
        FPaintingChild = c;
        CallProtected(c, [c] { c->Perform(WM_PAINT, 0, 0); });
        FPaintingChild = nullptr;
        // The child's painting may have ended the overlay, and then there is no saved state to
        // restore.
        if (FOverlay)
            FOverlay->restore();
    }
}

// Capture wins even when the mouse is outside the captured child, but only for a child of this
// control. A windowed child under the point yields this control, since that child has a widget
// with events of its own.
TControl* TControlPeer::MouseTarget(QPoint pos) const
{
    if (gCaptureControl && gCaptureControl->Parent() == FControl)
        return gCaptureControl;
    TControl* c = FControl->ControlAtPos({pos.x(), pos.y()});
    if (c && !dynamic_cast<TWinControl*>(c))
        return c;
    return FControl;
}

void TControlPeer::MouseEvent(QMouseEvent* e, std::function<void()> native)
{
    QPoint pos = e->position().toPoint();
    TControl* target = MouseTarget(pos);
    bool graphic = target != FControl;
    uint32_t msg = WM_MOUSEMOVE;
    Qt::MouseButton b = e->button();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        msg = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonDblClick: {
        // A target without csDoubleClicks gets a second plain button-down in place of the double
        // click, so fast clicking still counts every press.
        bool dbl = target->ControlStyle().Contains(csDoubleClicks);
        if (b == Qt::RightButton)
            msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        else if (b == Qt::MiddleButton)
            msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        else
            msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        break;
    }
    case QEvent::MouseButtonRelease:
        msg = b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
        break;
    default:
        break;
    }
    if (msg == WM_MOUSEMOVE) {
        // The control under the mouse may change while a button is held.
        TControl* under = FControl->ControlAtPos({pos.x(), pos.y()});
        if (!under || dynamic_cast<TWinControl*>(under))
            under = FControl;
        // With a button held, Qt keeps reporting positions outside the widget. There the hover is
        // cleared, provided it belonged to this control or one of its children.
        if (QRect(QPoint(0, 0), PaintWidget()->size()).contains(pos)) {
            if (under != gMouseControl) {
                // A windowless control's hint and cursor show on its parent's window.
                const TControl* shown = under->ShowHint() ? under : FControl;
                PaintWidget()->setToolTip(shown->ShowHint() ? ToQString(shown->Hint()) : QString());
                PaintWidget()->setCursor(CursorShape(under->Cursor() != crDefault ? under->Cursor() : FControl->Cursor()));
            }
            SetMouseControl(under);
        }
        else if (gMouseControl == FControl || (gMouseControl && gMouseControl->Parent() == FControl))
            SetMouseControl(nullptr);
    }
    Qt::MouseButtons held = e->buttons();
    // While a button goes up it is no longer held, as the native messages report it.
    unsigned keys = KeyFlags(e->modifiers(), held);
    TMessage m{};
    m.Msg = msg;
    m.WParam = keys;
    // Children get positions relative to themselves: the mouse at (50, 20) over a child at Left
    // 30, Top 10 is sent as (20, 10).
    m.LParam = MakeLParam(pos.x() - (graphic ? target->Left() : 0), pos.y() - (graphic ? target->Top() : 0));
    QPointer<QWidget> alive(FWidget);
    if (graphic) {
        // Captured before the handler runs, so a handler that calls ReleaseCapture has the last
        // word.
        if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && target->ControlStyle().Contains(csCaptureMouse))
            gCaptureControl = target;
        // The handler may delete the target. The token tells this afterwards without touching the
        // object.
        auto life = target->LifeToken();
        ++gDelivering; // the widget outlives this event even when a handler frees the form
        CallProtected(target, [&] { target->Perform(m.Msg, m.WParam, m.LParam); });
        --gDelivering;
        if (life.expired()) {
            e->accept();
            return;
        }
        if (msg == WM_LBUTTONUP && gCaptureControl == target)
            gCaptureControl = nullptr;
        // A windowless child's context menu is opened from the button release. The point is
        // unpacked as signed, since a position left of or above a captured child is negative.
        if (msg == WM_RBUTTONUP && alive && FControl && target->PopupMenu()) {
            TPoint p{SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam))};
            target->DoContextPopup(p);
        }
        e->accept();
        return;
    }
    Deliver(m, [&](TMessage&) { native(); });
    // The message went to the window under the mouse; the parent does not get it again.
    if (alive)
        e->accept();
}

void TControlPeer::WheelEvent(QWheelEvent* e, std::function<void()> native)
{
    int delta = e->angleDelta().y();
    QPoint g = e->globalPosition().toPoint();
    TMessage m{};
    m.Msg = WM_MOUSEWHEEL;
    // The high word holds the wheel delta as a signed 16-bit value and the low word the key flags:
    // a delta of -120 gives 0xFF88 in the high word.
    m.WParam = WPARAM((uint32_t(uint16_t(int16_t(delta))) << 16) | KeyFlags(e->modifiers(), e->buttons()));
    m.LParam = MakeLParam(g.x(), g.y());
    bool ran = false;
    Deliver(m, [&](TMessage&) {
        ran = true;
        native();
    });
    // A message the control kept is accepted here, so the event goes no further up. If the native
    // handling ran, its own choice to accept or ignore stands.
    if (!ran)
        e->accept();
}

namespace {
TShortCutEvent& ApplicationShortCut()
{
    // Built on first use, so setting the event does not depend on the order in which static
    // objects are initialised.
    static TShortCutEvent event;
    return event;
}
} // namespace

void SetApplicationShortCut(TShortCutEvent Event) { ApplicationShortCut() = std::move(Event); }

void TControlPeer::KeyEvent(QKeyEvent* e, bool press, std::function<void(QKeyEvent*)> native)
{
    uint16_t vk = VirtualKeyOf(e);
    // The shortcut event sees a press once: at the focused control (or the window when
    // nothing has the focus), not again while the press travels up to the parents.
    TWinControl* focused = press && ApplicationShortCut() ? FindFocusedControl() : nullptr;
    if (press && ApplicationShortCut() && FControl &&
        (focused ? WidgetOf(focused) == FWidget : FWidget->isWindow())) {
        bool handled = false;
        TShortCutEvent event = ApplicationShortCut(); // a handler may replace the event
        CallProtected(FControl, [&] { event(vk, ShiftFromModifiers(e->modifiers()), handled); });
        if (handled) {
            e->accept();
            return;
        }
    }
    bool alt = e->modifiers() & Qt::AltModifier;
    QString text = e->text();
    TMessage m{};
    m.Msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    m.WParam = vk;
    m.LParam = LPARAM(e->modifiers());
    QPointer<QWidget> alive(FWidget);
    // A key that types text has its native handling put off until WM_CHAR, so that a handler can
    // still change or stop the character. A key without text, such as an arrow, gets it with the
    // key-down message.
    bool hasChars = press && !text.isEmpty();
    // Reset for each key; TWinControl::WndProc sets it through SwallowChars when the form uses
    // Enter or Escape as a dialog key.
    FSwallowChars = false;
    Deliver(m, [&](TMessage&) {
        if (!hasChars)
            native(e);
    });
    if (!hasChars || !alive || !FControl || FSwallowChars)
        return;
    // The characters of the key, each through WM_CHAR, where a handler may replace
    // it or swallow it (zero).
    auto chars = text.toUcs4();
    for (char32_t ch : chars) {
        TMessage c{};
        c.Msg = WM_CHAR;
        c.WParam = WPARAM(ch);
        Deliver(c, [&](TMessage& cm) {
            char32_t out = char32_t(cm.WParam);
            if (out == 0)
                return;
            // An unchanged single character replays the original event with its key code intact. A
            // replaced one needs a made-up event: 'a' changed to 'A' goes out with key 0 and the
            // text "A", while 8 and 13 get real key codes because widgets act on those by key.
            if (chars.size() == 1 && out == ch) {
                native(e);
                return;
            }
            int key = out == 8 ? Qt::Key_Backspace : out == 13 ? Qt::Key_Return : 0;
            QKeyEvent synth(QEvent::KeyPress, key, e->modifiers(), QString::fromUcs4(&out, 1));
            native(&synth);
        });
        if (!alive || !FControl)
            return;
    }
}

// Filters committed text through WM_CHAR one character at a time, then calls the native handling
// once with what was accepted. If a handler zeroes the 'b' of "abc", the widget receives "ac".
// Text still being composed has no commit string and passes straight through.
void TControlPeer::InputMethodEvent(QInputMethodEvent* e, std::function<void(QInputMethodEvent*)> native)
{
    QString commit = e->commitString();
    if (commit.isEmpty())
        return native(e);
    FCommit.clear();
    for (char32_t ch : commit.toUcs4()) {
        TMessage c{};
        c.Msg = WM_CHAR;
        c.WParam = WPARAM(ch);
        Deliver(c, [&](TMessage& cm) {
            char32_t out = char32_t(cm.WParam);
            if (out != 0)
                FCommit += QString::fromUcs4(&out, 1);
        });
        if (!FControl)
            return;
    }
    QString accepted = FCommit;
    FCommit.clear();
    if (accepted == commit)
        return native(e);
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    // The replacement range is carried over so that the filtered text still replaces what the
    // input method meant to replace.
    filtered.setCommitString(accepted, e->replacementStart(), e->replacementLength());
    native(&filtered);
}

void TControlPeer::FocusEvent(bool in, std::function<void()> native)
{
    TMessage m{};
    m.Msg = in ? WM_SETFOCUS : WM_KILLFOCUS;
    if (!in) {
        // The lookup climbs parent widgets, so focus on a widget inside this control resolves to
        // the control itself.
        TWinControl* next = FindFocusedControl();
        if (next == FControl) {
            // Its own drop-down list took the focus: the control keeps it, as far as
            // anyone can tell, and hears nothing when the list gives it back.
            FFocusInside = true;
            native();
            return;
        }
        if (next)
            m.WParam = WPARAM(next->Handle()); // the window that takes the focus, as the platform tells it
    } else if (FFocusInside) {
        FFocusInside = false;
        native();
        return;
    }
    Deliver(m, [&](TMessage&) { native(); });
}

// Windowless children get no leave event of their own, so leaving this widget also ends the hover
// of a child.
void TControlPeer::EnterLeave(bool enter)
{
    if (enter)
        SetMouseControl(FControl);
    else if (gMouseControl == FControl || (gMouseControl && gMouseControl->Parent() == FControl))
        SetMouseControl(nullptr);
}

void TControlPeer::ResizeEvent(std::function<void()> native)
{
    native();
    if (!FControl || !FWidget->isWindow())
        return;
    // A window resized by the user or the window manager: take its size.
    QSize s = FWidget->size();
    // Equal sizes mean the control already knows, and nothing is sent. Otherwise the fields are
    // written directly, because SetBounds would set the widget's geometry again from inside its
    // own resize event.
    if (s.width() != FControl->FWidth || s.height() != FControl->FHeight) {
        TWinControl* c = FControl;
        c->FWidth = s.width();
        c->FHeight = s.height();
        CallProtected(c, [c, s] {
            c->Perform(WM_SIZE, 0, MakeLParam(s.width(), s.height()));
            c->Resize();
            c->Realign();
        });
    }
}

void TControlPeer::ContextMenu(QPoint, QPoint globalPos, std::function<void()> native)
{
    TMessage m{};
    m.Msg = WM_CONTEXTMENU;
    m.WParam = FControl->Handle();
    // These are screen coordinates, unlike the client positions of the button and move messages.
    m.LParam = MakeLParam(globalPos.x(), globalPos.y());
    Deliver(m, [&](TMessage&) { native(); });
}

// A form is asked through Close and the answer is false whatever Close decides; a control that is
// no form answers true.
bool TControlPeer::CloseRequested()
{
    auto* form = dynamic_cast<TCustomForm*>(FControl);
    if (!form)
        return true;
    CallProtected(form, [form] { form->Close(); });
    return false; // the form hides or frees itself by its close action
}

