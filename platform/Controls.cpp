/*
 * Runs a tree of controls on Qt widgets. A windowed control owns a peer around a QWidget; the peer
 * turns Qt events into window messages and sends them through WindowProc and WndProc to
 * DefaultHandler, which calls back into the peer to run the widget's own handling. Windowless
 * controls have no widget, so their parent's peer paints them and passes them the mouse. Globals
 * hold the control under the mouse, the one with capture and the number of events in delivery.
 * Handlers may free controls at nearly any point, so much of the order here serves to survive
 * that.
 */
#include "platform/Controls.h"

#include "platform/ControlPeer.h"
#include "platform/FormsCtl.h"
#include "platform/Menus.h"
#include "platform/Application.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdio>
#include <map>

// ---------------------------------------------------------------- helpers

QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string FromQString(const QString& s) { return s.toUtf8().toStdString(); }
// ColorToRGB comes first because a TColor may name a system colour, whose channels cannot be read
// directly from its value.
QColor ToQtColor(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
QRect ToQtRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

TShiftState ShiftFromModifiers(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s;
    if (m & Qt::ShiftModifier) s << ssShift;
    if (m & Qt::ControlModifier) s << ssCtrl;
    if (m & Qt::AltModifier) s << ssAlt;
    if (b & Qt::LeftButton) s << ssLeft;
    if (b & Qt::RightButton) s << ssRight;
    if (b & Qt::MiddleButton) s << ssMiddle;
    return s;
}

// The MK_ flags have no bit for Alt, so shift states made from mouse messages do not contain
// ssAlt.
TShiftState KeysToShiftState(unsigned keys)
{
    TShiftState s;
    if (keys & MK_SHIFT) s << ssShift;
    if (keys & MK_CONTROL) s << ssCtrl;
    if (keys & MK_LBUTTON) s << ssLeft;
    if (keys & MK_RBUTTON) s << ssRight;
    if (keys & MK_MBUTTON) s << ssMiddle;
    return s;
}

namespace {

unsigned KeyFlags(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    unsigned k = 0;
    if (m & Qt::ShiftModifier) k |= MK_SHIFT;
    if (m & Qt::ControlModifier) k |= MK_CONTROL;
    if (b & Qt::LeftButton) k |= MK_LBUTTON;
    if (b & Qt::RightButton) k |= MK_RBUTTON;
    if (b & Qt::MiddleButton) k |= MK_MBUTTON;
    return k;
}

// CreateWnd adds an entry and DestroyWnd erases it, so the table holds just the controls that have
// a window now. As a local static it is built on first use, whatever the order in which other
// static objects start.
std::map<HWND, TWinControl*>& HandleTable()
{
    static std::map<HWND, TWinControl*> table;
    return table;
}

// The control the mouse was last seen over, windowed or not. The TControl destructor and
// RemoveControl clear it, so it does not outlive the control it points to.
TControl* gMouseControl = nullptr;
// Events being delivered to controls right now; while there are any, windows that go
// are deleted once the events are done (the widget in the event may be their child).
int gDelivering = 0;
// The windowless control that took a left press. It gets the mouse messages of its parent's window
// until the button is released, even when the mouse leaves its bounds.
TControl* gCaptureControl = nullptr;
// While this holds a point, CursorPos reports it in place of the real mouse position.
std::optional<TPoint> gCursorOverride;

void SetMouseControl(TControl* c)
{
    if (c == gMouseControl)
        return;
    // The new control is stored before the leave message goes out. A leave handler may move the
    // mouse control on or remove c from its parent, which changes the global, so the enter message
    // is sent only if c is still the current one.
    TControl* old = gMouseControl;
    gMouseControl = c;
    if (old)
        old->Perform(CM_MOUSELEAVE, 0, LPARAM(old));
    if (c && gMouseControl == c)
        c->Perform(CM_MOUSEENTER, 0, LPARAM(c));
}

Qt::CursorShape CursorShape(TCursor c)
{
    switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crNo: case crNoDrop: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}

void EnsureStyle()
{
    static bool done = false;
    if (done)
        return;
    // Set before the style is created, so a style that is not available is not looked for again
    // with each window.
    done = true;
    // One style everywhere, so that renders match between machines.
    if (auto* s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
}

} // namespace

// Letters and digits map to their character codes and F1 to F12 by offset, so Key_C gives 'C' and
// Key_F5 gives VK_F1 + 4. A key outside the ranges and the table gives 0; its text, if it has any,
// still arrives through WM_CHAR in KeyEvent.
uint16_t VirtualKeyOf(const QKeyEvent* e)
{
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return uint16_t('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return uint16_t('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return uint16_t(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
    }
}

bool IsDesigning(const TComponent* c) { return c && c->ComponentState().Contains(csDesigning); }
bool IsLoading(const TComponent* c) { return c && c->ComponentState().Contains(csLoading); }
bool IsDestroying(const TComponent* c) { return c && c->ComponentState().Contains(csDestroying); }

TControl* MouseControl() { return gMouseControl; }

TPoint CursorPos()
{
    if (gCursorOverride)
        return *gCursorOverride;
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void SetCursorPosOverride(const TPoint* p)
{
    if (p)
        gCursorOverride = *p;
    else
        gCursorOverride.reset();
}

std::u32string Utf8ToUtf32(const std::string& Text)
{
    auto v = ToQString(Text).toUcs4();
    return std::u32string(v.begin(), v.end());
}

std::string Utf32ToUtf8(std::u32string_view Text)
{
    return FromQString(QString::fromUcs4(Text.data(), qsizetype(Text.size())));
}

void EnsureGuiApplication()
{
    // The cast gives null both when there is no application object and when there is one without
    // widget support, so either case throws here, before Qt is asked for a widget.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("The application object must exist before a window is created");
}

void ProcessGuiEvents()
{
    // Handling one event can post others. Three passes let such follow-ups run too, with a fixed
    // bound in place of a loop that might not end while handlers keep posting.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Gives null for a handle that is unknown or whose window has been destroyed, so the result must
// be tested.
TWinControl* FindControl(HWND h)
{
    auto it = HandleTable().find(h);
    return it == HandleTable().end() ? nullptr : it->second;
}

// Climbs to the topmost parent and returns it only if it is a form; a control that has not been
// placed on a form gives null. Called on a form without a parent it returns that form itself,
// which is why the key handlers compare the result with this.
TCustomForm* GetParentForm(const TControl* c)
{
    while (c && c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// ---------------------------------------------------------------- the control device

class TControlDevice : public TCanvasDevice {
public:
    explicit TControlDevice(TControlCanvas* canvas) : canvas_(canvas) {}
    QPainter* BeginPaint() override
    {
        QPainter* p = Painter();
        if (p)
            ++depth_;
        return p;
    }
    void EndPaint() override
    {
        if (depth_ > 0)
            --depth_;
    }
    TRect Bounds() const override
    {
        TControl* c = canvas_->Control();
        return c ? c->ClientRect() : TRect{};
    }
    // Asking for the painter may open the overlay painter on the widget, so this question changes
    // state although it is const.
    bool CanPaint() const override { return const_cast<TControlDevice*>(this)->Painter() != nullptr; }
    void Unavailable() override
    {
        // Drawn outside a paint cycle: the next paint replays the drawing.
        if (TControl* c = canvas_->Control())
            c->Invalidate();
    }
private:
    // Decides whether drawing can reach the screen now. A windowed control may draw while its peer
    // is painting, but not while one of its windowless children has the turn; a windowless control
    // may draw only during its own turn in the parent's paint. An external painter on the peer
    // comes before these rules. In the other cases the result is null.
    QPainter* Painter()
    {
        TControl* c = canvas_->Control();
        if (!c)
            return nullptr;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            TControlPeer* peer = w->Peer();
            if (peer && peer->ExternalPainter())
                return peer->ExternalPainter();
            return peer && peer->InPaint() && !peer->PaintingChild() ? peer->OverlayPainter() : nullptr;
        }
        TWinControl* parent = c->Parent();
        TControlPeer* peer = parent ? parent->Peer() : nullptr;
        return peer && peer->InPaint() && peer->PaintingChild() == c ? peer->OverlayPainter() : nullptr;
    }
    TControlCanvas* canvas_;
    int depth_ = 0;
};

// The device keeps a pointer to this canvas and asks it for the control at each use, so the
// control can be set after construction.
TControlCanvas::TControlCanvas() : device_(std::make_unique<TControlDevice>(this)) { SetDevice(device_.get()); }
TControlCanvas::~TControlCanvas() = default;
void TControlCanvas::SetControl(TControl* c) { control_ = c; }

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>())
{
    // Perform and the peer both call this function object and not WndProc directly, so code that
    // replaces it sees each of their messages first and can pass them on to the earlier value.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A control placed on a form being designed is designed too.
    if (AOwner && IsDesigning(AOwner))
        SetDesigning(true);
    font_->OnChange = [this](TObject*) { FontObjectChanged(); };
    controlStyle_ << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks;
}

TControl::~TControl()
{
    if (gMouseControl == this)
        gMouseControl = nullptr;
    if (gCaptureControl == this)
        gCaptureControl = nullptr;
    // A windowed control has already given up its window in its own destructor; this step only
    // takes the control out of the parent's lists.
    if (parent_)
        parent_->RemoveControl(this);
}

// Runs the message at once and returns its result, without any queue. A cleared WindowProc falls
// back to WndProc.
LRESULT TControl::Perform(uint32_t Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{};
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    m.Result = 0;
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::HandleMouse(TMessage& m, TMouseButton b, bool down, bool dbl)
{
    TShiftState shift = KeysToShiftState(unsigned(m.WParam));
    if (dbl)
        shift << ssDouble;
    // The halves are read as signed because a control with capture also gets positions to the left
    // of it or above it: x = -3 must not become 65533.
    int x = SignedLo(uintptr_t(m.LParam)), y = SignedHi(uintptr_t(m.LParam));
    if (down) {
        // This flag remembers that the press began on this control. The release consumes it, so a
        // release whose press went elsewhere is not a click.
        if (b == mbLeft && controlStyle_.Contains(csClickEvents))
            controlState_ << csClicked;
        if (b == mbLeft)
            controlState_ << csLButtonDown;
        if (dbl && b == mbLeft)
            DblClick();
        MouseDown(b, shift, x, y);
        Dispatch(m);
        return;
    }
    auto life = LifeToken();
    Dispatch(m); // a native button clicks here, and its handler may free it
    if (life.expired())
        return;
    // The flag is cleared before Click runs, so a message handled inside the click handler cannot
    // click again. Pressing at 5, 5 and releasing at -3, 5 fails the client area test: there is no
    // Click, but MouseUp still follows.
    if (b == mbLeft) {
        controlState_ >> csLButtonDown;
        if (controlState_.Contains(csClicked)) {
            controlState_ >> csClicked;
            if (ClientRect().Contains({x, y})) {
                Click();
                if (life.expired())
                    return; // the click freed the control
            }
        }
    }
    MouseUp(b, shift, x, y);
}

void TControl::WndProc(TMessage& m)
{
    // The button cases return because HandleMouse dispatches the message itself, at a different
    // point for press and release. The cases that break reach the Dispatch at the end, and with it
    // the default handling.
    switch (m.Msg) {
    case WM_LBUTTONDOWN: return HandleMouse(m, mbLeft, true, false);
    case WM_LBUTTONDBLCLK: return HandleMouse(m, mbLeft, true, true);
    case WM_RBUTTONDOWN: return HandleMouse(m, mbRight, true, false);
    case WM_RBUTTONDBLCLK: return HandleMouse(m, mbRight, true, true);
    case WM_MBUTTONDOWN: return HandleMouse(m, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK: return HandleMouse(m, mbMiddle, true, true);
    case WM_LBUTTONUP: return HandleMouse(m, mbLeft, false, false);
    case WM_RBUTTONUP: return HandleMouse(m, mbRight, false, false);
    case WM_MBUTTONUP: return HandleMouse(m, mbMiddle, false, false);
    case WM_MOUSEMOVE:
        MouseMove(KeysToShiftState(unsigned(m.WParam)), SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam)));
        break;
    case WM_CONTEXTMENU: {
        // The message carries screen coordinates. When the control's own menu was shown, returning
        // without Dispatch keeps the widget's native menu from opening as well.
        TPoint p = ScreenToClient({SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam))});
        if (DoContextPopup(p)) {
            m.Result = 1;
            return;
        }
        break;
    }
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_VISIBLECHANGED:
        Invalidate();
        break;
    case CM_FONTCHANGED:
        FontChanged();
        break;
    case CM_COLORCHANGED:
        ColorChanged();
        break;
    case CM_PARENTFONTCHANGED:
        UpdateParentFont();
        break;
    case CM_PARENTCOLORCHANGED:
        UpdateParentColor();
        break;
    default:
        break;
    }
    Dispatch(m);
}

void TControl::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case WM_SETTEXT:
        // LParam is a pointer to a zero-terminated string, with null taken as empty. The text is
        // copied, so the sender's buffer has to last only for the call.
        text_ = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
        TextStored();
        m.Result = 1;
        break;
    case WM_PAINT:
    case WM_ERASEBKGND:
        m.Result = 1;
        break;
    default:
        break;
    }
}

void TControl::SetParent(TWinControl* AParent)
{
    if (parent_ == AParent)
        return;
    if (AParent == this)
        throw Exception("A control cannot have itself as its parent");
    // The old parent must let go first: RemoveControl clears parent_ and destroys the control's
    // window, and InsertControl then sets the new parent and makes a window there if that parent
    // has one.
    if (parent_)
        parent_->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    // Leaving early on equal bounds also keeps layout cheap, since each Realign sets the bounds of
    // the aligned children again, moved or not.
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    // The parent area is invalidated before and after the fields change, because both the place
    // left behind and the new one need painting.
    InvalidateParentArea();
    bool resized = AWidth != width_ || AHeight != height_;
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    BoundsChanged();
    InvalidateParentArea();
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    if (resized) {
        Perform(WM_SIZE, 0, MakeLParam(width_, height_));
        Resize();
    }
    // An aligned control does not keep bounds of its own choosing: the parent lays its children
    // out again. When the call comes from that very layout, the aligning_ flag in Realign stops
    // the recursion.
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    // Qt knows the place of a widget; without one, the offsets are added up until a parent has a
    // widget. For a windowless control at 10, 20 in a window at screen 100, 100, the point 5, 5
    // becomes 15, 25 and then 115, 125.
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && w->Widget()) {
        QPoint q = w->Widget()->mapToGlobal(QPoint(p.X, p.Y));
        return {q.x(), q.y()};
    }
    if (parent_)
        return parent_->ClientToScreen({p.X + left_, p.Y + top_});
    return {p.X + left_, p.Y + top_};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    // The mapping is a pure shift, so subtracting the screen position of the client origin inverts
    // it.
    TPoint origin = ClientToScreen({0, 0});
    return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign v)
{
    if (align_ == v)
        return;
    align_ = v;
    if (parent_)
        parent_->Realign();
}

void TControl::SetAutoSize(bool v)
{
    if (autoSize_ == v)
        return;
    autoSize_ = v;
    if (v)
        AdjustSize();
}

void TControl::SetVisible(bool v)
{
    if (visible_ == v)
        return;
    InvalidateParentArea();
    visible_ = v;
    InvalidateParentArea();
    Perform(CM_VISIBLECHANGED, WPARAM(v), 0);
    // Hidden controls take no room in AlignControls, so the siblings close the gap or make way
    // again.
    if (parent_)
        parent_->Realign();
}

// The control and its parents must be visible, and the topmost one must have a widget that is on
// screen. Visible alone tells only about the control's own flag.
bool TControl::Showing() const
{
    if (!visible_)
        return false;
    if (!parent_) {
        auto* w = dynamic_cast<const TWinControl*>(this);
        return w && w->Widget() && w->Widget()->isVisible();
    }
    return parent_->Showing();
}

void TControl::SetEnabled(bool v)
{
    if (enabled_ == v)
        return;
    enabled_ = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor v)
{
    if (color_ == v)
        return;
    color_ = v;
    // A colour set directly ends following the parent, so later changes of the parent's colour
    // pass this control by.
    parentColor_ = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v)
{
    if (parentColor_ == v)
        return;
    parentColor_ = v;
    if (v)
        UpdateParentColor();
}

void TControl::UpdateParentColor()
{
    if (!parentColor_ || !parent_ || color_ == parent_->Color())
        return;
    // The field is written directly because SetColor would end following the parent. The flag is
    // set once more after the message, in case something that ran on it cleared the flag.
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED, 0, 0);
    parentColor_ = true;
}

void TControl::SetParentFont(bool v)
{
    if (parentFont_ == v)
        return;
    parentFont_ = v;
    if (v)
        UpdateParentFont();
}

void TControl::UpdateParentFont()
{
    if (!parentFont_ || !parent_)
        return;
    // Assign changes the font object, whose change event runs FontObjectChanged. The flag tells
    // that method that the change came from the parent, so the control goes on following it.
    updatingFont_ = true;
    font_->Assign(parent_->Font());
    updatingFont_ = false;
}

void TControl::FontObjectChanged()
{
    // A change that did not come from UpdateParentFont was made on this control's own font, so it
    // stops following the parent.
    if (!updatingFont_)
        parentFont_ = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }

void TControl::SetText(const std::string& v)
{
    if (GetText() == v)
        return;
    // The text goes in as a message, so a native widget or a handler may refuse it or store
    // something else. The text is therefore read back, and the change is announced only if it
    // really differs from before.
    std::string before = GetText();
    Perform(WM_SETTEXT, 0, LPARAM(v.c_str()));
    if (GetText() != before)
        Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetHint(const std::string& v) { hint_ = v; }
void TControl::SetShowHint(bool v) { showHint_ = v; }

void TControl::SetPopupMenu(TPopupMenu* v)
{
    if (popupMenu_ == v)
        return;
    // The menu may be freed before the control. The free notification makes it call Notification
    // below, which clears the pointer; the old menu's notification is withdrawn, as its end no
    // longer matters here.
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = v;
    if (v)
        v->FreeNotification(this);
}

void TControl::SetCursor(TCursor v) { cursor_ = v; }

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (parentFont_)
        UpdateParentFont();
    if (parentColor_)
        UpdateParentColor();
}

// Returns true only when a menu was shown. Without a menu, or with AutoPopup off, the caller goes
// on with its default handling.
bool TControl::DoContextPopup(TPoint p)
{
    if (!popupMenu_ || !popupMenu_->AutoPopup())
        return false;
    TPoint s = ClientToScreen(p);
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup(s.X, s.Y);
    return true;
}

void TControl::InvalidateParentArea()
{
    // Only a windowless control draws on the parent's surface; a windowed one has a widget of its
    // own to update. Without a parent window there is nothing to repaint.
    if (parent_ && parent_->HandleAllocated() && !dynamic_cast<TWinControl*>(this))
        parent_->InvalidateRect(BoundsRect());
}

void TControl::Invalidate() { InvalidateParentArea(); }

void TControl::Update()
{
    if (parent_)
        parent_->Update();
}

void TControl::Repaint()
{
    if (parent_ && parent_->Widget() && visible_) {
        QWidget* w = parent_->PaintWidget();
        w->repaint(ToQtRect(BoundsRect()));
    }
}

void TControl::BringToFront()
{
    if (!parent_)
        return;
    // The last entry is the topmost: ControlAtPos searches from the end and windowless children
    // are painted from the start. The same order decides which of several controls with equal
    // Align is placed first at the next Realign.
    auto& v = parent_->controls_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->Widget())
        w->Widget()->raise();
    Invalidate();
}

// A click handler may free the control (a button that closes its form): it runs
// from a copy, so that its own captures outlive the control.
void TControl::Click()
{
    if (auto handler = OnClick)
        handler(this);
}

void TControl::DblClick()
{
    if (auto handler = OnDblClick)
        handler(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// ---------------------------------------------------------------- TControlPeer

TControlPeer::~TControlPeer()
{
    // Reached with a control when Qt deletes the widget first, for example along with its parent
    // widget. peer_ is cleared before DestroyWnd, which then drops the handle but does not call
    // Detach on a peer already being destroyed.
    if (control_) {
        control_->peer_ = nullptr;
        control_->DestroyWnd();
    }
    overlay_.reset();
}

void TControlPeer::Detach()
{
    // From here on Deliver drops messages and the destructor does not reach back to the control,
    // which may be freed while the widget still waits for deletion.
    control_ = nullptr;
    overlay_.reset();
    if (widget_->hasFocus())
        widget_->clearFocus(); // so that hiding does not hand the focus around
    widget_->hide();
    if (gDelivering > 0 || inPaint_) {
        // Deleted by the loop once the events on the stack are done (a zero timer, so
        // that every loop that handles messages also frees these).
        widget_->setParent(nullptr);
        // The QPointer turns null if the widget is gone when the timer fires, and deleting null
        // does nothing.
        QTimer::singleShot(0, qApp, [w = QPointer<QWidget>(widget_)] { delete w.data(); });
    } else {
        delete widget_; // deletes this peer too
    }
}

void TControlPeer::Deliver(TMessage& m, Native native)
{
    if (!control_)
        return;
    // The native handling is stored here, not run. If the message gets as far as DefaultHandler,
    // RunDefault finds this entry and runs it; a handler that stops the message on its way thereby
    // suppresses the widget's own reaction.
    pending_.push_back({m.Msg, std::move(native), false});
    ++depth_;
    ++gDelivering;
    // The handler may free the control and clear control_, so the call uses a copy. Detach sees
    // gDelivering above zero and puts off deleting the widget, so this peer is still there to
    // restore the counters and the list.
    TWinControl* c = control_;
    CallProtected(c, [&] { c->WindowProc(m); });
    --gDelivering;
    --depth_;
    pending_.pop_back();
}

bool TControlPeer::RunDefault(TMessage& m)
{
    // Deliveries can nest, so the newest entry with this message is taken: with WM_KEYDOWN and
    // WM_CHAR both pending, each finds its own. False means that the peer has nothing to run, and
    // the caller uses its own default.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->msg != m.Msg)
            continue;
        if (it->ran || !it->native)
            return false;
        // Marked before the call, so dispatching the same message again, even from inside the
        // native code, does not run it twice.
        it->ran = true;
        if (m.Msg == WM_PAINT) {
            // Qt allows one active painter on a widget at a time. The overlay is closed before the
            // widget paints itself, and nativePainting_ keeps it from being opened meanwhile;
            // later drawing opens a new one on top.
            EndOverlay();
            nativePainting_ = true;
            it->native(m);
            nativePainting_ = false;
        } else {
            it->native(m);
        }
        return true;
    }
    return false;
}

bool TControlPeer::Delivering(uint32_t msg) const
{
    return std::any_of(pending_.begin(), pending_.end(), [msg](const Pending& p) { return p.msg == msg; });
}

QPainter* TControlPeer::OverlayPainter()
{
    if (!inPaint_ || nativePainting_)
        return nullptr;
    // Opened at the first drawing and then shared by the control and its windowless children until
    // EndOverlay, so a paint without custom drawing creates none.
    if (!overlay_) {
        overlay_.emplace();
        if (!overlay_->begin(PaintWidget())) {
            overlay_.reset();
            return nullptr;
        }
    }
    return &*overlay_;
}

void TControlPeer::EndOverlay()
{
    if (overlay_) {
        if (overlay_->isActive())
            overlay_->end();
        overlay_.reset();
    }
}

void TControlPeer::PaintEvent(QPaintEvent* e, std::function<void()> native)
{
    BeforePaint();
    // A handler may force a repaint inside this one. Only the outermost call clears inPaint_, or
    // the rest of the outer paint would find no painter.
    bool outer = !inPaint_;
    inPaint_ = true;
    QPointer<QWidget> alive(widget_);
    TMessage erase{};
    erase.Msg = WM_ERASEBKGND;
    // The background is filled only if the message reaches its default, so a control that handles
    // WM_ERASEBKGND itself can keep what is there and avoid flicker.
    Deliver(erase, [&](TMessage& m) {
        if (!control_->LastParams().WinClassName.empty())
            return; // a native widget erases in its own painting
        QPainter p(PaintWidget());
        p.fillRect(PaintWidget()->rect(), ToQtColor(control_->Color()));
        m.Result = 1;
    });
    if (!alive || !control_)
        return;
    TMessage paint{};
    paint.Msg = WM_PAINT;
    Deliver(paint, [&](TMessage&) { native(); });
    if (!alive)
        return;
    // Windowless children come last, since the background and the control's own painting would
    // otherwise cover them.
    if (control_)
        PaintGraphicChildren(e);
    EndOverlay();
    if (outer)
        inPaint_ = false;
}

void TControlPeer::PaintGraphicChildren(QPaintEvent* e)
{
    // Painting in list order lets later controls cover earlier ones. Windowed children get paint
    // events of their own, and a child outside the region of this event is skipped.
    for (int i = 0; i < control_->ControlCount(); ++i) {
        TControl* c = control_->Controls(i);
        if (dynamic_cast<TWinControl*>(c) || !c->Visible() || c->Width() <= 0 || c->Height() <= 0)
            continue;
        QRect r = ToQtRect(c->BoundsRect());
        if (!e->region().intersects(r))
            continue;
        QPainter* p = OverlayPainter();
        if (!p)
            return;
        p->save();
        // The origin moves to the child's corner before the clip is set, so the clip is in the
        // child's coordinates: it draws from 0, 0 and cannot spill over its bounds.
        p->translate(c->Left(), c->Top());
        p->setClipRect(QRect(0, 0, c->Width(), c->Height()));
        // The child's canvas gets a painter only while it is named here, and the parent's canvas
        // gets none during that time.
        paintingChild_ = c;
        CallProtected(c, [c] { c->Perform(WM_PAINT, 0, 0); });
        paintingChild_ = nullptr;
        // Painting the child may have closed the overlay, and then there is no saved state to go
        // back to.
        if (overlay_)
            overlay_->restore();
    }
}

TControl* TControlPeer::MouseTarget(QPoint pos) const
{
    // Capture comes first, even if the mouse is over something else, but only in the window that
    // is the parent of the captured control. A windowed child is not a target here, because its
    // own widget receives Qt's events.
    if (gCaptureControl && gCaptureControl->Parent() == control_)
        return gCaptureControl;
    TControl* c = control_->ControlAtPos({pos.x(), pos.y()});
    if (c && !dynamic_cast<TWinControl*>(c))
        return c;
    return control_;
}

void TControlPeer::MouseEvent(QMouseEvent* e, std::function<void()> native)
{
    QPoint pos = e->position().toPoint();
    TControl* target = MouseTarget(pos);
    bool graphic = target != control_;
    uint32_t msg = WM_MOUSEMOVE;
    Qt::MouseButton b = e->button();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        msg = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonDblClick: {
        // A control without csDoubleClicks sees the second press of a double click as a plain
        // press, so fast clicking gives it one click for each press.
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
        TControl* under = control_->ControlAtPos({pos.x(), pos.y()});
        if (!under || dynamic_cast<TWinControl*>(under))
            under = control_;
        // With a button held, Qt goes on sending moves from outside the widget. Such a move clears
        // the mouse control if it was this control or one of its children, so the leave message
        // does not wait for the release.
        if (QRect(QPoint(0, 0), PaintWidget()->size()).contains(pos)) {
            if (under != gMouseControl) {
                // A windowless control's hint and cursor show on its parent's window.
                const TControl* shown = under->ShowHint() ? under : control_;
                PaintWidget()->setToolTip(shown->ShowHint() ? ToQString(shown->Hint()) : QString());
                PaintWidget()->setCursor(CursorShape(under->Cursor() != crDefault ? under->Cursor() : control_->Cursor()));
            }
            SetMouseControl(under);
        }
        else if (gMouseControl == control_ || (gMouseControl && gMouseControl->Parent() == control_))
            SetMouseControl(nullptr);
    }
    Qt::MouseButtons held = e->buttons();
    // While a button goes up it is no longer held, as the native messages report it.
    unsigned keys = KeyFlags(e->modifiers(), held);
    TMessage m{};
    m.Msg = msg;
    m.WParam = keys;
    // A windowless target gets positions relative to its own corner: with the child at 30, 10 and
    // the mouse at 35, 14 it receives 5, 4.
    m.LParam = MakeLParam(pos.x() - (graphic ? target->Left() : 0), pos.y() - (graphic ? target->Top() : 0));
    QPointer<QWidget> alive(widget_);
    if (graphic) {
        if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && target->ControlStyle().Contains(csCaptureMouse))
            gCaptureControl = target;
        auto life = target->LifeToken();
        ++gDelivering; // the widget outlives this event even when a handler frees the form
        // Sent with Perform and not Deliver: the child has no widget of its own, and the parent's
        // native handling must not react to a click that belongs to the child.
        CallProtected(target, [&] { target->Perform(m.Msg, m.WParam, m.LParam); });
        --gDelivering;
        // The handler freed the target, so neither it nor its menu may be touched any more.
        if (life.expired()) {
            e->accept();
            return;
        }
        // Capture ends only after the release was delivered, so the release reaches the control
        // that took the press even when the mouse is elsewhere by then.
        if (msg == WM_LBUTTONUP && gCaptureControl == target)
            gCaptureControl = nullptr;
        // ContextMenu sends its message to the windowed control only, so a windowless one shows
        // its menu here, on the release of the right button. LParam is already in its coordinates.
        if (msg == WM_RBUTTONUP && alive && control_ && target->PopupMenu()) {
            TPoint p{SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam))};
            target->DoContextPopup(p);
        }
        e->accept();
        return;
    }
    Deliver(m, [&](TMessage&) { native(); });
    (void)alive;
}

void TControlPeer::WheelEvent(QWheelEvent* e, std::function<void()> native)
{
    int delta = e->angleDelta().y();
    QPoint g = e->globalPosition().toPoint();
    TMessage m{};
    m.Msg = WM_MOUSEWHEEL;
    // The high word holds the signed wheel delta and the low word the key flags. A delta of -120
    // becomes 0xFF88 in the high word, which the cast to 16 bits keeps from spilling over. LParam
    // holds screen coordinates, unlike in the mouse messages above.
    m.WParam = WPARAM((uint32_t(uint16_t(int16_t(delta))) << 16) | KeyFlags(e->modifiers(), e->buttons()));
    m.LParam = MakeLParam(g.x(), g.y());
    bool ran = false;
    Deliver(m, [&](TMessage&) {
        ran = true;
        native();
    });
    // The default did not run, so a handler dealt with the wheel. Accepting the event keeps Qt
    // from offering it to the parent widget as well.
    if (!ran)
        e->accept();
}

void TControlPeer::KeyEvent(QKeyEvent* e, bool press, std::function<void(QKeyEvent*)> native)
{
    uint16_t vk = VirtualKeyOf(e);
    bool alt = e->modifiers() & Qt::AltModifier;
    QString text = e->text();
    TMessage m{};
    m.Msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    m.WParam = vk;
    // The key messages carry Qt's modifier flags in LParam, and KeyShift reads them back.
    m.LParam = LPARAM(e->modifiers());
    QPointer<QWidget> alive(widget_);
    // Qt reports a key and its text in one event, while the messages split them. For a key with
    // text the native handling waits for WM_CHAR; running it at the key message too would enter
    // the text twice. Zeroing the key in OnKeyDown therefore does not stop the character.
    bool hasChars = press && !text.isEmpty();
    Deliver(m, [&](TMessage&) {
        if (!hasChars)
            native(e);
    });
    if (!hasChars || !alive || !control_)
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
            // An unchanged single character passes on the original event with all its details.
            // Otherwise a new event is built: if a handler turns a comma into a full stop, the
            // widget gets the text "." with key 0. Codes 8 and 13 also need their key, because
            // widgets act on Backspace and Return by key and not by text.
            if (chars.size() == 1 && out == ch) {
                native(e);
                return;
            }
            int key = out == 8 ? Qt::Key_Backspace : out == 13 ? Qt::Key_Return : 0;
            QKeyEvent synth(QEvent::KeyPress, key, e->modifiers(), QString::fromUcs4(&out, 1));
            native(&synth);
        });
        // A handler may close the form at any character; the rest of the text then has no
        // receiver.
        if (!alive || !control_)
            return;
    }
}

void TControlPeer::InputMethodEvent(QInputMethodEvent* e, std::function<void(QInputMethodEvent*)> native)
{
    QString commit = e->commitString();
    // No text is committed yet, only the composition on display has changed, so there is no
    // character for a handler to see.
    if (commit.isEmpty())
        return native(e);
    commit_.clear();
    for (char32_t ch : commit.toUcs4()) {
        TMessage c{};
        c.Msg = WM_CHAR;
        c.WParam = WPARAM(ch);
        Deliver(c, [&](TMessage& cm) {
            // The default only collects what handlers let through; the widget gets it all at once
            // afterwards. If "abc" is committed and a handler zeroes the b, commit_ ends as "ac".
            char32_t out = char32_t(cm.WParam);
            if (out != 0)
                commit_ += QString::fromUcs4(&out, 1);
        });
        if (!control_)
            return;
    }
    QString accepted = commit_;
    commit_.clear();
    if (accepted == commit)
        return native(e);
    // The widget must not see the original text, so the event is rebuilt with the accepted one;
    // composition text, attributes and the range to replace stay as they were.
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(accepted, e->replacementStart(), e->replacementLength());
    native(&filtered);
}

void TControlPeer::FocusEvent(bool in, std::function<void()> native)
{
    TMessage m{};
    m.Msg = in ? WM_SETFOCUS : WM_KILLFOCUS;
    Deliver(m, [&](TMessage&) { native(); });
}

void TControlPeer::EnterLeave(bool enter)
{
    // On entry the window's own control counts as under the mouse until a move finds a windowless
    // child. On leaving, such a child has to be cleared as well, since it gets no leave event from
    // Qt.
    if (enter)
        SetMouseControl(control_);
    else if (gMouseControl == control_ || (gMouseControl && gMouseControl->Parent() == control_))
        SetMouseControl(nullptr);
}

void TControlPeer::ResizeEvent(std::function<void()> native)
{
    native();
    if (!control_ || !widget_->isWindow())
        return;
    // A window resized by the user or the window manager: take its size.
    QSize s = widget_->size();
    // TControl::SetBounds stores the size before the widget is resized, so a resize that comes
    // from there normally finds equal numbers and stops. The fields are written directly, as
    // SetBounds would set the widget's geometry again.
    if (s.width() != control_->width_ || s.height() != control_->height_) {
        control_->width_ = s.width();
        control_->height_ = s.height();
        control_->Perform(WM_SIZE, 0, MakeLParam(s.width(), s.height()));
        control_->Resize();
        control_->Realign();
    }
}

void TControlPeer::ContextMenu(QPoint, QPoint globalPos, std::function<void()> native)
{
    TMessage m{};
    m.Msg = WM_CONTEXTMENU;
    m.WParam = control_->Handle();
    m.LParam = MakeLParam(globalPos.x(), globalPos.y());
    Deliver(m, [&](TMessage&) { native(); });
}

bool TControlPeer::CloseRequested()
{
    auto* form = dynamic_cast<TCustomForm*>(control_);
    if (!form)
        return true;
    form->Close();
    return false; // the form hides or frees itself by its close action
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Child controls go with their parent, last first.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        // Taking the child out first shortens the list and clears its parent, so its destructor
        // does not call back into this half-destroyed control.
        RemoveControl(c);
        delete c;
    }
    DestroyWnd();
}

void TWinControl::CreateParams(TCreateParams& p)
{
    // The record is reset here, so an override has to call this method before it adds its own
    // settings.
    p = TCreateParams{};
    p.Caption = text_;
    p.Style = WS_CHILD;
    if (Visible())
        p.Style |= WS_VISIBLE;
    if (!Enabled())
        p.Style |= WS_DISABLED;
    if (tabStop_)
        p.Style |= WS_TABSTOP;
    p.X = Left();
    p.Y = Top();
    p.Width = Width();
    p.Height = Height();
}

TControlPeer* TWinControl::CreatePeer(QWidget* parentWidget, const TCreateParams&)
{
    return MakePeer<QWidget>(this, parentWidget);
}

void TWinControl::HandleNeeded()
{
    if (handle_)
        return;
    // The parent's widget must exist first, because CreateWnd passes it to Qt as the parent of the
    // new one.
    if (parent_)
        parent_->HandleNeeded(); // which may have made ours already
    if (!handle_)
        CreateWnd();
}

HWND TWinControl::Handle()
{
    HandleNeeded();
    return handle_;
}

void TWinControl::CreateWnd()
{
    // The order matters: the peer comes first, then the handle and its table entry, then the
    // appearance, then the children, whose widgets need this one as parent. A child widget is
    // shown only after that, and WM_CREATE goes out when everything is in place.
    if (handle_)
        return;
    EnsureGuiApplication();
    EnsureStyle();
    controlState_ << csCreating;
    CreateParams(params_);
    QWidget* parentWidget = parent_ ? parent_->Widget() : nullptr;
    peer_ = CreatePeer(parentWidget, params_);
    QWidget* w = peer_->Widget();
    w->setAttribute(Qt::WA_Hover, true);
    w->setMouseTracking(true);
    if (PaintWidget() != w)
        PaintWidget()->setMouseTracking(true);
    // A window without a parent gets only its size here, not a position, and at least 1 by 1.
    if (parent_)
        w->setGeometry(Left(), Top(), Width(), Height());
    else
        w->resize(std::max(1, Width()), std::max(1, Height()));
    w->setEnabled(Enabled());
    // A tab stop takes the focus by Tab and by click. Other controls take it by click, unless
    // their widget accepts no focus at all, which is left so.
    w->setFocusPolicy(tabStop_ ? Qt::StrongFocus : (w->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus));
    handle_ = AllocateHWnd([this](TMessage& m) { WindowProc(m); });
    HandleTable()[handle_] = this;
    ApplyPeerAppearance();
    if (cursor_ != crDefault)
        w->setCursor(CursorShape(cursor_));
    if (showHint_)
        w->setToolTip(ToQString(hint_));
    InitializePeer();
    controlState_ >> csCreating;
    // Children that existed before this window get theirs now.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && !wc->handle_)
            wc->CreateWnd();
    UpdateTabOrder();
    if (parent_)
        w->setVisible(Visible());
    Perform(WM_CREATE, 0, 0);
}

void TWinControl::DestroyWnd()
{
    if (!handle_)
        return;
    controlState_ << csDestroyingHandle;
    // The children go first, since their widgets lie inside this one and would be deleted with it.
    // The control objects stay, and CreateWnd can give them windows again.
    for (TControl* c : controls_)
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            wc->DestroyWnd();
    HandleTable().erase(handle_);
    DeallocateHWnd(handle_);
    handle_ = 0;
    if (peer_) {
        TControlPeer* p = peer_;
        // Cleared before Detach, so code that runs while the widget loses the focus and is hidden
        // finds no widget here.
        peer_ = nullptr;
        p->Detach();
    }
    controlState_ >> csDestroyingHandle;
}

void TWinControl::RecreateWnd()
{
    if (!handle_)
        return;
    // The focus goes with the old widget, so it is noted before and asked for again after. The
    // window gets a newly allocated handle, so a stored one has to be fetched anew.
    bool hadFocus = Focused();
    DestroyWnd();
    CreateWnd();
    if (hadFocus)
        SetFocus();
}

QWidget* TWinControl::Widget() const { return peer_ ? peer_->Widget() : nullptr; }
QWidget* TWinControl::PaintWidget() const { return peer_ ? peer_->PaintWidget() : nullptr; }

void TWinControl::ApplyPeerAppearance()
{
    QWidget* w = Widget();
    // Without a widget there is nothing to set; CreateWnd calls this again once there is one.
    if (!w)
        return;
    w->setFont(Font()->ToQFont());
    QPalette pal = w->palette();
    QColor back = ToQtColor(Color()), fore = ToQtColor(Font()->Color());
    // Kinds of widgets paint from different palette roles, such as Base for text fields and Button
    // for buttons, so each background role gets the control's colour and each text role the
    // font's.
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::Text, fore);
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::ButtonText, fore);
    w->setPalette(pal);
}

void TWinControl::FontChanged()
{
    ApplyPeerAppearance();
    NotifyControls(CM_PARENTFONTCHANGED);
    Invalidate();
}

void TWinControl::ColorChanged()
{
    ApplyPeerAppearance();
    NotifyControls(CM_PARENTCOLORCHANGED);
    Invalidate();
}

void TWinControl::NotifyControls(uint32_t msg)
{
    // Works on a copy of the list, because a handler may add, remove or reorder children during
    // the loop.
    for (TControl* c : std::vector<TControl*>(controls_))
        c->Perform(msg, 0, 0);
}

void TWinControl::InsertControl(TControl* c)
{
    controls_.push_back(c);
    c->parent_ = this;
    // Only windowed controls have a place in the tab order. Whether the child gets a window now
    // depends on this control having one; if not, CreateWnd makes it later.
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        tabList_.push_back(w);
        if (handle_) {
            if (w->handle_)
                w->DestroyWnd(); // its window moves under this one: made again here
            w->CreateWnd();
        } else if (w->handle_) {
            w->DestroyWnd(); // made again when this parent gets its window
        }
    }
    // Sent once parent_ is set, because a child that follows its parent's font or colour takes
    // them over from there.
    c->Perform(CM_PARENTFONTCHANGED, 0, 0);
    c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    c->Invalidate();
    if (c->Align() != alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* c)
{
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end())
        return;
    // Has to come before parent_ is cleared, or the child would no longer know which area to
    // repaint.
    c->InvalidateParentArea();
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
    if (gCaptureControl == c)
        gCaptureControl = nullptr;
    if (gMouseControl == c)
        gMouseControl = nullptr;
    c->parent_ = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c))
        w->DestroyWnd();
    // A control that is being destroyed does not lay out the children it is about to delete.
    if (c->Align() != alNone && !IsDestroying(this))
        Realign();
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const
{
    // Searches from the topmost control down. A hidden control is found only in design mode, and a
    // disabled one is passed over unless allowed, so the search may end at a control beneath it.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if ((c->Visible() || IsDesigning(c)) && (c->Enabled() || allowDisabled) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

void TWinControl::SetTabStop(bool v)
{
    if (tabStop_ == v)
        return;
    tabStop_ = v;
    if (QWidget* w = Widget())
        w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

int TWinControl::TabOrder() const
{
    if (!parent_)
        return -1;
    const auto& l = parent_->tabList_;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : int(it - l.begin());
}

void TWinControl::SetTabOrder(int v)
{
    if (!parent_)
        return;
    auto& l = parent_->tabList_;
    // The control is taken out first, so v counts positions among the others. With four controls
    // in the list three remain, and v = 10 becomes 3, the end; a negative v becomes 0.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    v = std::clamp(v, 0, int(l.size()));
    l.insert(l.begin() + v, this);
    parent_->UpdateTabOrder();
}

void TWinControl::UpdateTabOrder()
{
    QWidget* prev = nullptr;
    // Qt's order is built from pairs. A control without a widget is left out and its neighbours
    // are joined: A, B without a widget and C give the pair A and C.
    for (TWinControl* c : tabList_) {
        QWidget* w = c->Widget();
        if (!w)
            continue;
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

bool TWinControl::CanFocus() const
{
    // One hidden or disabled parent is enough to keep the focus away, so the whole chain is
    // checked.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    // The window is made first, so the focus can be set before anything else has needed the
    // widget. The exception comes when this control or one of its parents is hidden or disabled.
    HandleNeeded();
    if (!CanFocus())
        throw Exception("Cannot focus a disabled or invisible window");
    Widget()->setFocus(Qt::OtherFocusReason);
    if (!Widget()->hasFocus()) {
        // Offscreen or inactive windows do not take the focus: tell the control anyway.
        Perform(WM_SETFOCUS, 0, 0);
    }
}

void TWinControl::SetCtl3D(bool v)
{
    if (ctl3D_ == v)
        return;
    ctl3D_ = v;
    parentCtl3D_ = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
    Invalidate();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Compared before the call below, which overwrites the old size.
    bool resized = AWidth != Width() || AHeight != Height();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (QWidget* w = Widget()) {
        if (parent_)
            w->setGeometry(Left(), Top(), Width(), Height());
        else
            w->setGeometry(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
    }
    if (resized)
        Realign();
}

void TWinControl::SetParent(TWinControl* AParent) { TControl::SetParent(AParent); }

void TWinControl::SetVisible(bool v)
{
    TControl::SetVisible(v);
    // A window without a parent keeps its widget's state here; only the flag and the messages
    // change.
    if (QWidget* w = Widget(); w && parent_)
        w->setVisible(v);
}

void TWinControl::SetEnabled(bool v)
{
    if (QWidget* w = Widget())
        w->setEnabled(v);
    TControl::SetEnabled(v);
}

void TWinControl::SetCursor(TCursor v)
{
    TControl::SetCursor(v);
    if (QWidget* w = Widget())
        w->setCursor(CursorShape(v));
}

void TWinControl::SetHint(const std::string& v)
{
    TControl::SetHint(v);
    if (QWidget* w = Widget())
        w->setToolTip(ShowHint() ? ToQString(v) : QString());
}

void TWinControl::SetShowHint(bool v)
{
    TControl::SetShowHint(v);
    if (QWidget* w = Widget())
        w->setToolTip(v ? ToQString(Hint()) : QString());
}

void TWinControl::Invalidate()
{
    if (QWidget* w = PaintWidget())
        w->update();
    // Some peers paint on an inner widget, so the outer one needs its own update. Qt gathers such
    // requests and paints later; Update forces it at once.
    if (Widget() && Widget() != PaintWidget())
        Widget()->update();
}

void TWinControl::InvalidateRect(const TRect& r, bool)
{
    if (QWidget* w = PaintWidget())
        w->update(ToQtRect(r));
}

void TWinControl::Update()
{
    // Pending paints of this window run now.
    if (QWidget* w = PaintWidget(); w && w->isVisible())
        w->repaint();
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::PaintTo(TBitmap* target)
{
    HandleNeeded();
    QWidget* w = Widget();
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
    img.fill(ToQtColor(Color()));
    // Renders into an image, so the control need not be on screen. The image is filled first, for
    // places that the widget does not paint.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    target->LoadFromImage(img);
}

void TWinControl::Realign()
{
    // Setting a child's bounds asks the parent to align again. The flag makes that inner call
    // return, as the layout under way already deals with the child.
    if (aligning_)
        return;
    TRect r = ClientRect();
    aligning_ = true;
    AlignControls(nullptr, r);
    aligning_ = false;
}

void TWinControl::AlignControls(TControl*, TRect& r)
{
    // Each pass cuts its strip off r, so the order decides who gets the corners. In 200 by 100, a
    // top control of height 20 takes the full width, a left one of width 50 then gets 50 by 80 at
    // 0, 20, and the client control gets 150 by 80 at 50, 20. Several client controls share the
    // same rectangle.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != a || !c->Visible())
                continue;
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // The height is read again after SetBounds, so a control that changes its own
                // height there takes the room it really has.
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    }
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

namespace {

TShiftState KeyShift(LPARAM l)
{
    return ShiftFromModifiers(Qt::KeyboardModifiers(int(l)));
}

} // namespace

// Returns true when the key was swallowed (zeroed).
bool TWinControl::DoKeyDown(TMessage& m)
{
    uint16_t key = uint16_t(m.WParam);
    TShiftState shift = KeyShift(m.LParam);
    TCustomForm* form = GetParentForm(this);
    // With KeyPreview the form sees the key before the focused control and may change it or zero
    // it, in which case the control does not see it. The test against this keeps a form that has
    // the focus itself from handling the key twice.
    if (form && form != this && form->KeyPreview()) {
        form->KeyDown(key, shift);
        if (key == 0)
            return true;
    }
    KeyDown(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& m)
{
    uint16_t key = uint16_t(m.WParam);
    TShiftState shift = KeyShift(m.LParam);
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0)
            return true;
    }
    KeyUp(key, shift);
    m.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& m)
{
    char32_t key = char32_t(m.WParam);
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyPress(key);
        if (key == 0) {
            m.WParam = 0;
            return true;
        }
    }
    KeyPress(key);
    // The character goes back into the message, where the default in KeyEvent or InputMethodEvent
    // reads it. This is how a handler replaces what is typed.
    m.WParam = WPARAM(key);
    return key == 0;
}

void TWinControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Returning here skips Dispatch, so the widget's own reaction to a swallowed key does not
        // run.
        if (DoKeyDown(m))
            return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(m))
            return;
        break;
    case WM_CHAR:
        if (DoKeyPress(m))
            return;
        break;
    case WM_SETFOCUS:
        // The default runs first, so the widget has dealt with the focus before OnEnter runs, and
        // the form learns of it last.
        TControl::WndProc(m);
        DoEnter();
        if (TCustomForm* f = GetParentForm(this))
            f->FocusChanged(this);
        return;
    case WM_KILLFOCUS:
        TControl::WndProc(m);
        DoExit();
        return;
    default:
        break;
    }
    TControl::WndProc(m);
}

void TWinControl::DefaultHandler(TMessage& m)
{
    // A message that came from a Qt event runs the widget's handling. One sent by Perform with no
    // matching event, or whose event has been handled already, goes on to the plain default.
    if (peer_ && peer_->RunDefault(m))
        return;
    TControl::DefaultHandler(m);
}

// ---------------------------------------------------------------- custom and graphic controls

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>())
{
    canvas_->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::WndProc(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        // Font and brush are set from the control before each paint, so settings left by an
        // earlier Paint do not carry over. The message is not dispatched, so the widget's own
        // painting does not run over the result.
        canvas_->Font()->Assign(Font());
        canvas_->Brush()->SetColor(Color());
        Paint();
        m.Result = 0;
        return;
    }
    TWinControl::WndProc(m);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>())
{
    canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::WndProc(TMessage& m)
{
    if (m.Msg == WM_PAINT) {
        // The message comes from the parent's PaintGraphicChildren, which has already moved the
        // origin and set the clip, so Paint can draw as if the control had a window of its own.
        canvas_->Font()->Assign(Font());
        canvas_->Brush()->SetColor(Color());
        Paint();
        return;
    }
    TControl::WndProc(m);
}
