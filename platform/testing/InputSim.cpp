/*
 * Feeds made-up mouse, keyboard, text and wheel input to controls by sending Qt events straight to
 * their widgets. Mouse events go to the widget the control paints on, the other kinds to the
 * control's main widget. The widget is created first where needed, and each event is handled
 * before the call returns. gHeld remembers the pressed buttons from one call to the next, so a
 * drag is a down, some moves and an up.
 */
#include "platform/testing/InputSim.h"

#include "platform/qt/ControlPeer.h"

#include <QApplication>
#include <QContextMenuEvent>

namespace {

Qt::KeyboardModifiers Mods(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s.Contains(ssShift)) m |= Qt::ShiftModifier;
    if (s.Contains(ssCtrl)) m |= Qt::ControlModifier;
    if (s.Contains(ssAlt)) m |= Qt::AltModifier;
    return m;
}

Qt::MouseButton Button(TMouseButton b)
{
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

int QtKey(uint16_t vk)
{
    // Qt's letter, digit and function keys run in order like the virtual codes, so an offset is
    // enough: 'C' is 'A' + 2 and gives Key_A + 2, Key_C.
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_DELETE: return Qt::Key_Delete;
    case 0xBD: return Qt::Key_Minus;
    case 0xBE: return Qt::Key_Period;
    default: return Qt::Key_unknown;
    }
}

// The widget that receives input for a control, and the offset of the control in it.
QWidget* Receiver(TControl* target, QPoint& offset)
{
    offset = QPoint(0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(target)) {
        w->HandleNeeded();
        return PaintWidgetOf(w);
    }
    // A control without a window of its own gets its input through its parent. For one at (40,
    // 10), the point (5, 5) becomes (45, 15) in the parent's widget.
    TWinControl* parent = target->Parent();
    if (!parent)
        return nullptr;
    parent->HandleNeeded();
    offset = QPoint(target->Left(), target->Top());
    return PaintWidgetOf(parent);
}

// A down without a matching up stays here and shows in later moves and wheel turns.
Qt::MouseButtons gHeld;

} // namespace

void SimulateMouse(TControl* target, TSimMouse what, TMouseButton button, TPoint p, TShiftState shift)
{
    QPoint offset;
    QWidget* w = Receiver(target, offset);
    if (!w)
        return;
    QPointF local(p.X + offset.x(), p.Y + offset.y());
    QPointF global = w->mapToGlobal(local);
    Qt::MouseButton b = Button(button);
    QEvent::Type type = QEvent::MouseMove;
    switch (what) {
    // gHeld changes before the event is built, as Qt expects: a press already lists its button and
    // a release no longer does.
    case smDown: type = QEvent::MouseButtonPress; gHeld |= b; break;
    case smDouble: type = QEvent::MouseButtonDblClick; gHeld |= b; break;
    case smUp: type = QEvent::MouseButtonRelease; gHeld &= ~b; break;
    // A move is caused by no button; those held down are still passed through gHeld.
    case smMove: b = Qt::NoButton; break;
    }
    TPoint screen{int(global.x()), int(global.y())};
    // Set before the event goes out, so a handler asking for the cursor finds the simulated place
    // and not the real mouse.
    SetCursorPosOverride(&screen); // where the control asks the mouse position
    QMouseEvent e(type, local, global, b, gHeld, Mods(shift));
    QApplication::sendEvent(w, &e);
    // The window system follows a right-button release with a context-menu request.
    if (what == smUp && button == mbRight && dynamic_cast<TWinControl*>(target)) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, local.toPoint(), global.toPoint(), Mods(shift));
        QApplication::sendEvent(w, &menu);
    }
}

void SimulateClick(TControl* target, TPoint p, TMouseButton button, TShiftState shift)
{
    SimulateMouse(target, smDown, button, p, shift);
    SimulateMouse(target, smUp, button, p, shift);
}

void SimulateEnter(TWinControl* target, bool enter)
{
    target->HandleNeeded();
    QWidget* w = WidgetOf(target);
    if (enter) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

void SimulateKey(TWinControl* target, uint16_t vk, char32_t ch, TShiftState shift)
{
    target->HandleNeeded();
    QWidget* w = WidgetOf(target);
    // One code point may take two UTF-16 units; a ch of 0 sends a key without text.
    QString text = ch ? QString::fromUcs4(&ch, 1) : QString();
    int key = QtKey(vk);
    // A character whose key has no entry in QtKey is sent with key code 0, so its text alone says
    // what was typed.
    if (key == Qt::Key_unknown && ch)
        key = 0;
    QKeyEvent press(QEvent::KeyPress, key, Mods(shift), text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Mods(shift), text);
    QApplication::sendEvent(w, &release);
}

void SimulateCommit(TWinControl* target, const std::string& text)
{
    target->HandleNeeded();
    // Text from an input method arrives whole and without key events, so key handlers do not see
    // it.
    QInputMethodEvent e;
    e.setCommitString(ToQString(text));
    QApplication::sendEvent(WidgetOf(target), &e);
}

void SimulateWheel(TWinControl* target, int delta, TPoint p, TShiftState shift)
{
    target->HandleNeeded();
    QWidget* w = WidgetOf(target);
    QPointF local(p.X, p.Y);
    // delta goes in as the vertical angle, where 120 is one notch of a usual wheel; the pixel
    // distance is left empty.
    QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), gHeld, Mods(shift),
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}
