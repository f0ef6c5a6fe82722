/*
 * Gives controls their common behaviour on top of Qt: conversions between Qt types and the
 * library's own, the shared mouse and cursor state, the device a control draws through, and the
 * base control itself. Input and state changes travel as messages: Perform wraps them, WindowProc
 * can intercept them, WndProc calls the matching virtual method or event, and Dispatch normally
 * finishes the job. Property setters store the new value first and then send a notice, which
 * usually ends in a repaint request. A control without a window of its own relies on its parent
 * for screen position, repainting and a painter.
 */
#include "platform/Controls.h"
#include "platform/qt/Graphics.h"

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

// ---------------------------------------------------------------- helpers

QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string FromQString(const QString& s) { return s.toUtf8().toStdString(); }
QColor ToQtColor(TColor c)
{
    // The byte getters need a plain RGB value, so the colour is resolved before it is split.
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

// The MK_ flags have no bit for Alt, so a shift state built from a mouse message never contains
// ssAlt, unlike one from ShiftFromModifiers.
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

namespace zqctl {

// Packs the state the way mouse messages carry it in WParam, for KeysToShiftState to unpack. Shift
// with the left button gives MK_SHIFT | MK_LBUTTON, which is 4 | 1 = 5. Alt is dropped.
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

// The table is built on first use, so it can be reached even while other globals are still being
// constructed.
std::map<HWND, TWinControl*>& HandleTable()
{
    static std::map<HWND, TWinControl*> table;
    return table;
}

// Not owned. The destructor of TControl clears it, so it does not outlive the control it points
// to.
TControl* gMouseControl = nullptr;
int gDelivering = 0;
TControl* gCaptureControl = nullptr;

void SetMouseControl(TControl* c)
{
    if (c == gMouseControl)
        return;
    TControl* old = gMouseControl;
    // The new control is stored before any message goes out, so a leave handler that asks
    // MouseControl() already gets the new answer.
    gMouseControl = c;
    if (old)
        CallProtected(old, [old] { old->Perform(CM_MOUSELEAVE, 0, LPARAM(old)); });
    // The leave handler may have moved the mouse to another control or freed this one, which
    // resets the global. Enter is sent only if the global still names c.
    if (c && gMouseControl == c)
        CallProtected(c, [c] { c->Perform(CM_MOUSEENTER, 0, LPARAM(c)); });
}

Qt::CursorShape CursorShape(TCursor c)
{
    switch (c) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    // The split cursors share the shapes of the matching resize cursors, as Qt is asked here for a
    // resize arrow in both cases.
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
    // Set before the style is created, so a failed attempt is not repeated on later calls.
    done = true;
    // One style everywhere, so that renders match between machines.
    if (auto* s = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(s);
}

} // namespace zqctl

namespace {
// While empty, CursorPos reports the real pointer; once set, it hides the real position until it
// is reset.
std::optional<TPoint> gCursorOverride;
} // namespace

// Letters, digits and F1 to F12 are contiguous in both numberings, so an offset is enough:
// Qt::Key_C is 2 past Key_A and gives 'A' + 2 = 'C'. Keys without a mapping give 0, which callers
// must treat as no key.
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
    // Qt reports Shift+Tab as a separate Backtab key. Both become VK_TAB, so the direction has to
    // be read from the shift state.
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

// This test and the two below accept null and answer false for it.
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

// The point is copied, so the caller's variable may go away after the call. Null returns to the
// real pointer.
void SetCursorPosOverride(const TPoint* p)
{
    if (p)
        gCursorOverride = *p;
    else
        gCursorOverride.reset();
}

// Each element of the result is a whole code point. U+1F600 takes four UTF-8 bytes and two QString
// units, but one element here, so indexes do not match those of the other forms.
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
    // The cast fails both when there is no application object and when it is a plain
    // QCoreApplication, which cannot host widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("The application object must exist before a window is created");
}

void ProcessGuiEvents()
{
    // Several passes let events queued by one pass run in the next, while the fixed count keeps
    // handlers that post without end from holding the caller here.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

TWinControl* FindControl(HWND h)
{
    auto it = HandleTable().find(h);
    return it == HandleTable().end() ? nullptr : it->second;
}

// Climbs to the topmost control, which may be c itself. The result is null if c is null or if that
// top is not a form, as with a control not yet placed on one.
TCustomForm* GetParentForm(const TControl* c)
{
    while (c && c->Parent())
        c = c->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

// ---------------------------------------------------------------- the control device

class TControlDevice : public TCanvasDevice {
public:
    // The canvas owns this device, so the back pointer needs no ownership. The control is read
    // from the canvas at every use because SetControl may change it later.
    explicit TControlDevice(TControlCanvas* canvas) : FCanvas(canvas) {}
    QPainter* BeginPaint() override
    {
        // The painter is looked up afresh each time, since it is available only during certain
        // phases of painting. Callers must expect null.
        QPainter* p = Painter();
        if (p)
            ++FDepth;
        return p;
    }
    void EndPaint() override
    {
        // BeginPaint does not count a refused start, so an EndPaint that follows one must not push
        // the depth below zero.
        if (FDepth > 0)
            --FDepth;
    }
    TRect Bounds() const override
    {
        TControl* c = FCanvas->Control();
        return c ? c->ClientRect() : TRect{};
    }
    bool CanPaint() const override { return const_cast<TControlDevice*>(this)->Painter() != nullptr; }
    void Unavailable() override
    {
        // Drawn outside a paint cycle: the next paint replays the drawing.
        if (TControl* c = FCanvas->Control())
            c->Invalidate();
    }
private:
    // Finds the painter this control may use right now, or null. It is null outside a paint cycle
    // and also while the peer is painting some other control, which keeps drawing from landing in
    // the wrong place.
    QPainter* Painter()
    {
        TControl* c = FCanvas->Control();
        if (!c)
            return nullptr;
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            TControlPeer* peer = w->Peer();
            // An external painter takes precedence and works even when no paint event is running.
            if (peer && peer->ExternalPainter())
                return peer->ExternalPainter();
            // While a child is being painted the overlay painter serves that child, so the
            // windowed parent gets nothing until it is done.
            return peer && peer->InPaint() && !peer->PaintingChild() ? peer->OverlayPainter() : nullptr;
        }
        TWinControl* parent = c->Parent();
        TControlPeer* peer = parent ? parent->Peer() : nullptr;
        // A control without a window borrows its parent's painter, but only during its own turn as
        // the child being painted.
        return peer && peer->InPaint() && peer->PaintingChild() == c ? peer->OverlayPainter() : nullptr;
    }
    TControlCanvas* FCanvas;
    int FDepth = 0;
};

// The canvas keeps ownership in FDevice and hands the base class a raw pointer to it.
TControlCanvas::TControlCanvas() : FDevice(std::make_unique<TControlDevice>(this)) { SetDevice(FDevice.get()); }
TControlCanvas::~TControlCanvas() = default;
void TControlCanvas::SetControl(TControl* c) { FControl = c; }

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Perform calls through this function object, so code can wrap or replace it to see messages
    // before WndProc does.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A control placed on a form being designed is designed too.
    if (AOwner && IsDesigning(AOwner))
        SetDesigning(true);
    // Changes made directly on the font object also arrive here, which is how FontObjectChanged
    // learns that the control has a font of its own.
    FFont->OnChange = [this](TObject*) { FontObjectChanged(); };
    FControlStyle << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks;
}

TControl::~TControl()
{
    // Besides avoiding a dangling pointer, this lets SetMouseControl notice that a handler has
    // freed the control it was about to enter.
    if (gMouseControl == this)
        gMouseControl = nullptr;
    if (gCaptureControl == this)
        gCaptureControl = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

// Delivers synchronously: the handlers have finished on return. The result is 0 unless one of them
// sets it.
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

// On a press, the events run before Dispatch; on a release, Dispatch runs first, then Click, then
// MouseUp. A full double click gives MouseDown, Click, MouseUp, DblClick, MouseDown, Click,
// MouseUp, because the second press arms csClicked as well.
void TControl::HandleMouse(TMessage& m, TMouseButton b, bool down, bool dbl)
{
    TShiftState shift = KeysToShiftState(unsigned(m.WParam));
    if (dbl)
        shift << ssDouble;
    // The halves are read as signed 16-bit values, since a position left of or above the control
    // is negative: 0xFFFB means -5, not 65531.
    int x = SignedLo(uintptr_t(m.LParam)), y = SignedHi(uintptr_t(m.LParam));
    if (down) {
        if (b == mbLeft && FControlStyle.Contains(csClickEvents))
            FControlState << csClicked;
        if (b == mbLeft)
            FControlState << csLButtonDown;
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
    if (b == mbLeft) {
        FControlState >> csLButtonDown;
        if (FControlState.Contains(csClicked)) {
            // Cleared before Click runs, so a release arriving from inside the handler cannot
            // click a second time.
            FControlState >> csClicked;
            // Releasing outside the client area cancels the click, but MouseUp is still called
            // below.
            if (ClientRect().Contains({x, y})) {
                Click();
                if (life.expired())
                    return; // the click freed the control
            }
        }
    }
    MouseUp(b, shift, x, y);
}

// Button messages return at once because HandleMouse dispatches them itself at the right moment;
// falling through to the Dispatch at the end would deliver them twice.
void TControl::WndProc(TMessage& m)
{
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
        // This message carries screen coordinates, unlike the mouse messages above, whose
        // coordinates are used as client ones.
        TPoint p = ScreenToClient({SignedLo(uintptr_t(m.LParam)), SignedHi(uintptr_t(m.LParam))});
        // A shown menu ends the message here with result 1; otherwise it goes on to Dispatch.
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
        // The text is copied out of the message, so the sender's buffer only has to last for the
        // call. A null pointer stores an empty text.
        FText = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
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
    if (FParent == AParent)
        return;
    // Checked before the old parent lets go, so a refused call leaves the control where it was.
    if (AParent == this)
        throw Exception("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Negative sizes become 0, and the comparison below uses the clamped values: asking for -5
    // when the width is already 0 counts as no change.
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // The area is invalidated here with the old bounds and again after the change with the new
    // ones; without this call the old image would stay behind on the parent.
    InvalidateParentArea();
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    InvalidateParentArea();
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    // A move alone sends only WM_WINDOWPOSCHANGED. Going from 50 x 20 at (0, 0) to 50 x 20 at (10,
    // 0) therefore raises no OnResize.
    if (resized) {
        Perform(WM_SIZE, 0, MakeLParam(FWidth, FHeight));
        Resize();
    }
    // An aligned control does not decide its place alone, so the parent lays out its children
    // again.
    if (FParent && FAlign != alNone)
        FParent->Realign();
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

// Qt does the mapping once a control with a widget is reached. Until then each level adds its own
// offset: point (2, 3) in a control at (10, 5) becomes (12, 8) in its parent. A top control
// without a widget treats its own position as the screen position.
TPoint TControl::ClientToScreen(TPoint p) const
{
    if (auto* w = dynamic_cast<const TWinControl*>(this); w && WidgetOf(w)) {
        QPoint q = WidgetOf(w)->mapToGlobal(QPoint(p.X, p.Y));
        return {q.x(), q.y()};
    }
    if (FParent)
        return FParent->ClientToScreen({p.X + FLeft, p.Y + FTop});
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    // The mapping is a plain shift, so subtracting the screen position of the client origin
    // reverses it. With the origin at (100, 50), screen point (112, 58) becomes (12, 8).
    TPoint origin = ClientToScreen({0, 0});
    return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign v)
{
    if (FAlign == v)
        return;
    FAlign = v;
    // Needed for alNone as well, since the siblings may take over the space given up.
    if (FParent)
        FParent->Realign();
}

void TControl::SetAutoSize(bool v)
{
    if (FAutoSize == v)
        return;
    FAutoSize = v;
    if (v)
        AdjustSize();
}

void TControl::SetVisible(bool v)
{
    if (FVisible == v)
        return;
    InvalidateParentArea();
    FVisible = v;
    InvalidateParentArea();
    Perform(CM_VISIBLECHANGED, WPARAM(v), 0);
    if (FParent)
        FParent->Realign();
}

// True only if the control and its ancestors are visible and the widget at the top is on screen. A
// control with neither a parent nor a widget is never showing.
bool TControl::Showing() const
{
    if (!FVisible)
        return false;
    if (!FParent) {
        auto* w = dynamic_cast<const TWinControl*>(this);
        return w && WidgetOf(w) && WidgetOf(w)->isVisible();
    }
    return FParent->Showing();
}

void TControl::SetEnabled(bool v)
{
    if (FEnabled == v)
        return;
    FEnabled = v;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor v)
{
    if (FColor == v)
        return;
    FColor = v;
    // Choosing a colour explicitly cuts the link to the parent, so later changes of the parent's
    // colour no longer reach this control.
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v)
{
    if (FParentColor == v)
        return;
    FParentColor = v;
    if (v)
        UpdateParentColor();
}

void TControl::UpdateParentColor()
{
    if (!FParentColor || !FParent || FColor == FParent->Color())
        return;
    // The field is written directly because SetColor would clear FParentColor.
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
    // A handler of the message may have called SetColor and cut the link, so it is restored here.
    FParentColor = true;
}

void TControl::SetParentFont(bool v)
{
    if (FParentFont == v)
        return;
    FParentFont = v;
    if (v)
        UpdateParentFont();
}

void TControl::UpdateParentFont()
{
    if (!FParentFont || !FParent)
        return;
    // Assign fires the font's OnChange. The flag tells FontObjectChanged that the change came from
    // the parent; without it the first inherited font would switch FParentFont off.
    FUpdatingFont = true;
    FFont->Assign(FParent->Font());
    FUpdatingFont = false;
}

void TControl::FontObjectChanged()
{
    if (!FUpdatingFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::FontChanged() { Invalidate(); }
void TControl::ColorChanged() { Invalidate(); }

void TControl::SetText(const std::string& v)
{
    if (GetText() == v)
        return;
    std::string before = GetText();
    // The text goes out as a message rather than straight into FText, so a message handler can
    // store it elsewhere, alter it or refuse it.
    Perform(WM_SETTEXT, 0, LPARAM(v.c_str()));
    // Compares what is really stored, not what was asked for, so a refused text raises no change
    // notice.
    if (GetText() != before)
        Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetHint(const std::string& v) { FHint = v; }
void TControl::SetShowHint(bool v) { FShowHint = v; }

void TControl::SetPopupMenu(TPopupMenu* v)
{
    ReplaceReference(FPopupMenu, v);
}

void TControl::SetCursor(TCursor v) { FCursor = v; }

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The menu is not owned and can be destroyed first; dropping the pointer keeps DoContextPopup
    // from using a dead menu.
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // The parent's font and colour may have been set after this control's during loading, so
    // inherited values are fetched again at the end.
    if (FParentFont)
        UpdateParentFont();
    if (FParentColor)
        UpdateParentColor();
}

bool TControl::DoContextPopup(TPoint p)
{
    if (!FPopupMenu || !FPopupMenu->AutoPopup())
        return false;
    TPoint s = ClientToScreen(p);
    // Set before the menu opens, so its handlers can find out which control it was opened for.
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(s.X, s.Y);
    return true;
}

void TControl::InvalidateParentArea()
{
    // Only for controls drawn on the parent's surface. Before the parent has a handle there is
    // nothing on screen to refresh.
    if (FParent && FParent->HandleAllocated() && !dynamic_cast<TWinControl*>(this))
        FParent->InvalidateRect(BoundsRect());
}

void TControl::Invalidate() { InvalidateParentArea(); }

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    if (FParent && WidgetOf(FParent) && FVisible) {
        QWidget* w = PaintWidgetOf(FParent);
        // QWidget::repaint draws before it returns, whereas Invalidate only marks the area for a
        // later paint.
        w->repaint(ToQtRect(BoundsRect()));
    }
}

void TControl::BringToFront()
{
    if (!FParent)
        return;
    auto& v = FParent->FControls;
    // The end of the list is the front. Taking the control out and appending it keeps the others
    // in order: bringing A forward in A, B, C gives B, C, A.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    v.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && WidgetOf(w))
        WidgetOf(w)->raise();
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

// Last step of a release. HandleMouse skips it when the native handling or Click has freed the
// control.
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

