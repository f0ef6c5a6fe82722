// Inside the platform only: the Qt side of a windowed control. Every Qt event of the
// peer widget becomes a control message; the widget's own handling of the event runs
// when that message reaches the control's DefaultHandler.
#pragma once

#include "platform/Controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TControlPeer {
public:
    using Native = std::function<void(TMessage&)>;

    TControlPeer(TWinControl* control, QWidget* widget) : FControl(control), FWidget(widget) {}
    virtual ~TControlPeer();

    TWinControl* Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    virtual QWidget* PaintWidget() const { return FWidget; }
    // Platform: the control is going away; the widget follows when its events end.
    void Detach();

    // Sends a message to the control with the widget's own handling as its default.
    void Deliver(TMessage& m, Native native);
    // Runs the widget's own handling of the message being delivered, once.
    bool RunDefault(TMessage& m);
    bool Delivering(uint32_t msg) const;

    // The painter of the overlay phase of a paint event, or null outside one.
    QPainter* OverlayPainter();
    void EndOverlay();
    // A painter lent by an item delegate while it asks the control to draw an item.
    QPainter* ExternalPainter() const { return FExternal; }
    void SetExternalPainter(QPainter* p) { FExternal = p; }
    bool InPaint() const { return FInPaint; }
    TControl* PaintingChild() const { return FPaintingChild; }

    // Entry points from the widget's event handlers.
    void PaintEvent(QPaintEvent* e, std::function<void()> native);
    void MouseEvent(QMouseEvent* e, std::function<void()> native);
    void WheelEvent(QWheelEvent* e, std::function<void()> native);
    void KeyEvent(QKeyEvent* e, bool press, std::function<void(QKeyEvent*)> native);
    void InputMethodEvent(QInputMethodEvent* e, std::function<void(QInputMethodEvent*)> native);
    void FocusEvent(bool in, std::function<void()> native);
    void EnterLeave(bool enter);
    void ResizeEvent(std::function<void()> native);
    void ContextMenu(QPoint pos, QPoint globalPos, std::function<void()> native);
    // A top-level window is being closed by the user; false keeps it open.
    bool CloseRequested();
    // The key being pressed types no characters (it was taken as a dialog key).
    void SwallowChars() { FSwallowChars = true; }
    // The characters of an input-method commit taken so far, while the rest is asked.
    const QString& PendingCommit() const { return FCommit; }
    // Hook for peers: called before the widget paints, so it can fetch fresh state.
    virtual void BeforePaint() {}

protected:
    TWinControl* FControl;
    QWidget* FWidget;

private:
    struct Pending {
        uint32_t msg;
        Native native;
        bool ran;
    };
    void PaintGraphicChildren(QPaintEvent* e);
    TControl* MouseTarget(QPoint pos) const;

    std::vector<Pending> FPending;
    int FDepth = 0;
    bool FDetached = false;
    bool FInPaint = false;
    bool FNativePainting = false;
    std::optional<QPainter> FOverlay;
    TControl* FPaintingChild = nullptr;
    QPainter* FExternal = nullptr;
    QString FCommit;
    bool FSwallowChars = false;
    // The focus went into a part of this control (a combo box's list): no change to tell.
    bool FFocusInside = false;
    friend class TWinControl;
};

// The widget types of the peers: a Qt widget class with its events routed to the control.
template <class W>
class TPeerWidget : public W {
public:
    template <class... A>
    explicit TPeerWidget(A&&... args) : W(std::forward<A>(args)...) {}
    ~TPeerWidget() override { delete FPeer; }
    void SetPeer(TControlPeer* p) { FPeer = p; }
    TControlPeer* Peer() const { return FPeer; }

    // The base class's own handlers, for peers that need them.
    void BasePaint(QPaintEvent* e) { W::paintEvent(e); }

protected:
    bool Live() const { return FPeer && FPeer->Control(); }
    void paintEvent(QPaintEvent* e) override
    {
        if (!Live())
            return W::paintEvent(e);
        FPeer->PaintEvent(e, [this, e] { W::paintEvent(e); });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // A plain widget's double-click handling passes the event on as a press: the
        // control already had its message for it.
        if (!Live() || e->type() == QEvent::MouseButtonDblClick)
            return W::mousePressEvent(e);
        FPeer->MouseEvent(e, [this, e] { W::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!Live())
            return W::mouseReleaseEvent(e);
        FPeer->MouseEvent(e, [this, e] { W::mouseReleaseEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (!Live())
            return W::mouseDoubleClickEvent(e);
        FPeer->MouseEvent(e, [this, e] { W::mouseDoubleClickEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!Live())
            return W::mouseMoveEvent(e);
        FPeer->MouseEvent(e, [this, e] { W::mouseMoveEvent(e); });
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!Live())
            return W::wheelEvent(e);
        FPeer->WheelEvent(e, [this, e] { W::wheelEvent(e); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!Live())
            return W::keyPressEvent(e);
        FPeer->KeyEvent(e, true, [this](QKeyEvent* k) { W::keyPressEvent(k); });
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        if (!Live())
            return W::keyReleaseEvent(e);
        FPeer->KeyEvent(e, false, [this](QKeyEvent* k) { W::keyReleaseEvent(k); });
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!Live())
            return W::inputMethodEvent(e);
        FPeer->InputMethodEvent(e, [this](QInputMethodEvent* k) { W::inputMethodEvent(k); });
    }
    // A pop-up (a combo box's list, a menu) opening or closing over the focused widget
    // leaves the focus where it is, so the control hears nothing of it.
    void focusInEvent(QFocusEvent* e) override
    {
        if (!Live() || e->reason() == Qt::PopupFocusReason)
            return W::focusInEvent(e);
        FPeer->FocusEvent(true, [this, e] { W::focusInEvent(e); });
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        if (!Live() || e->reason() == Qt::PopupFocusReason)
            return W::focusOutEvent(e);
        FPeer->FocusEvent(false, [this, e] { W::focusOutEvent(e); });
    }
    void enterEvent(QEnterEvent* e) override
    {
        W::enterEvent(e);
        if (Live())
            FPeer->EnterLeave(true);
    }
    void leaveEvent(QEvent* e) override
    {
        W::leaveEvent(e);
        if (Live())
            FPeer->EnterLeave(false);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (!Live())
            return W::resizeEvent(e);
        FPeer->ResizeEvent([this, e] { W::resizeEvent(e); });
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (!Live())
            return W::contextMenuEvent(e);
        FPeer->ContextMenu(e->pos(), e->globalPos(), [this, e] { W::contextMenuEvent(e); });
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (Live() && !FPeer->CloseRequested()) {
            e->ignore();
            return;
        }
        W::closeEvent(e);
    }

    TControlPeer* FPeer = nullptr;
};

// The widget of a peer or of a control's peer, or null; the paint widget is the one
// overlay drawing goes to (a scroll view's viewport, for example).
inline QWidget* WidgetOf(const TControlPeer* p) { return p ? p->Widget() : nullptr; }
inline QWidget* PaintWidgetOf(const TControlPeer* p) { return p ? p->PaintWidget() : nullptr; }
inline QWidget* WidgetOf(const TWinControl* c) { return WidgetOf(c->Peer()); }
inline QWidget* PaintWidgetOf(const TWinControl* c) { return PaintWidgetOf(c->Peer()); }

// Creates a widget of type W with its peer of type P bound to the control, inside the
// parent peer's widget (none: a top-level widget).
template <class W, class P = TControlPeer, class... A>
P* MakePeer(TWinControl* control, TControlPeer* parent, A&&... args)
{
    auto* w = new TPeerWidget<W>(std::forward<A>(args)...);
    if (QWidget* pw = WidgetOf(parent))
        w->setParent(pw);
    auto* p = new P(control, w);
    w->SetPeer(p);
    return p;
}

QString ToQString(const std::string& s);
std::string FromQString(const QString& s);
QColor ToQtColor(TColor c);
QRect ToQtRect(const TRect& r);
TShiftState ShiftFromModifiers(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
uint16_t VirtualKeyOf(const QKeyEvent* e);
