/*
 * Implements controls that own a window: their handle and widget, their children, focus, alignment
 * and keyboard messages. The control object outlives its window: setters keep the value in the
 * object and mirror it to the widget if there is one, and CreateWnd builds the widget again from
 * those values. Windows are made parent first and taken down children first. Key messages pass
 * through WndProc to the form's preview, then to the control's own handlers, and reach the
 * widget's native handling only through DefaultHandler. FControls sets the stacking and alignment
 * order of the children, FTabList their tab order.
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

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Child controls go with their parent, last first.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        // Removing the child first takes it out of the lists and the shared mouse state, and
        // shortens FControls so that the loop ends.
        RemoveControl(c);
        delete c;
    }
    DestroyWnd();
}

void TWinControl::CreateParams(TCreateParams& p)
{
    // Resets the whole record, so nothing stays from an earlier window. An override has to call
    // this before it sets its own fields.
    p = TCreateParams{};
    p.Caption = FText;
    p.Style = WS_CHILD;
    if (Visible())
        p.Style |= WS_VISIBLE;
    if (!Enabled())
        p.Style |= WS_DISABLED;
    if (FTabStop)
        p.Style |= WS_TABSTOP;
    p.X = Left();
    p.Y = Top();
    p.Width = Width();
    p.Height = Height();
}

// Gives a plain QWidget; a control that wraps another widget overrides this.
TControlPeer* TWinControl::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QWidget>(this, parentPeer);
}

// Works up to the outermost parent before creating anything, because a child's widget needs its
// parent's peer.
void TWinControl::HandleNeeded()
{
    if (FHandle)
        return;
    if (FParent)
        FParent->HandleNeeded(); // which may have made ours already
    if (!FHandle)
        CreateWnd();
}

HWND TWinControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

// Builds the window in a fixed order: parameters, peer, widget settings, handle, appearance, then
// the children's windows. Does nothing if the handle exists.
void TWinControl::CreateWnd()
{
    if (FHandle)
        return;
    EnsureGuiApplication();
    EnsureStyle();
    FControlState << csCreating;
    CreateParams(FParams);
    FPeer = CreatePeer(FParent ? FParent->Peer() : nullptr, FParams);
    QWidget* w = WidgetOf(FPeer);
    if (FParams.Style & WS_POPUP) {
        Qt::WindowFlags f = Qt::FramelessWindowHint | (FParams.ExStyle & WS_EX_TOOLWINDOW ? Qt::Tool : Qt::Window);
        if (FParams.ExStyle & WS_EX_TOPMOST)
            f |= Qt::WindowStaysOnTopHint;
        // Done before the widget is shown below, since changing the window flags hides a widget in
        // Qt.
        w->setWindowFlags(f);
    }
    w->setAttribute(Qt::WA_Hover, true);
    // A control that fills its whole client area: repainting it never repaints what lies
    // behind it, as a child window's own paint leaves its parent alone.
    if (ControlStyle().Contains(csOpaque))
        PaintWidgetOf(this)->setAttribute(Qt::WA_OpaquePaintEvent, true);
    w->setMouseTracking(true);
    if (PaintWidgetOf(this) != w)
        PaintWidgetOf(this)->setMouseTracking(true);
    if (FParent)
        w->setGeometry(Left(), Top(), Width(), Height());
    else
        w->resize(std::max(1, Width()), std::max(1, Height()));
    w->setEnabled(Enabled());
    // Without a tab stop, a widget that refuses focus keeps refusing it, and others take it by
    // click but not by Tab.
    w->setFocusPolicy(FTabStop ? Qt::StrongFocus : (w->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus));
    // The callback captures this control, so DestroyWnd must free the handle before the object is
    // gone.
    FHandle = AllocateHWnd([this](TMessage& m) { WindowProc(m); });
    // This entry is what lets the focus lookups get from a widget back to its control.
    HandleTable()[FHandle] = this;
    ApplyPeerAppearance();
    if (FCursor != crDefault)
        w->setCursor(CursorShape(FCursor));
    if (FShowHint)
        w->setToolTip(ToQString(FHint));
    InitializePeer();
    FControlState >> csCreating;
    // Children that existed before this window get theirs now.
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && !wc->FHandle)
            wc->CreateWnd();
    // Has to follow the children's creation, because controls without a widget are left out of the
    // chain.
    UpdateTabOrder();
    // Only a child is shown here; a window without a parent stays hidden, and SetVisible leaves it
    // alone in the same way.
    if (FParent)
        w->setVisible(Visible());
    // Sent last, so a handler finds the handle, the children's windows and the tab order in place.
    Perform(WM_CREATE, 0, 0);
}

// Releases the window but keeps the control and its child list, so CreateWnd can build everything
// again. A second call finds no handle and returns.
void TWinControl::DestroyWnd()
{
    if (!FHandle)
        return;
    FControlState << csDestroyingHandle;
    // Children go first, because deleting this widget would delete their widgets along with it.
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            wc->DestroyWnd();
    HandleTable().erase(FHandle);
    DeallocateHWnd(FHandle);
    FHandle = 0;
    if (FPeer) {
        TControlPeer* p = FPeer;
        // Detach may delete the peer at once, so the pointer is cleared beforehand and code run
        // meanwhile finds no peer.
        FPeer = nullptr;
        p->Detach();
    }
    FControlState >> csDestroyingHandle;
}

// Used when a property can only take effect in a new window. Without a window there is nothing to
// do, since the next CreateWnd reads the current values.
void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // Asked before the old widget goes, because the focus is lost with it.
    bool hadFocus = Focused();
    DestroyWnd();
    CreateWnd();
    if (hadFocus)
        SetFocus();
}

void TWinControl::ApplyPeerAppearance()
{
    QWidget* w = WidgetOf(this);
    if (!w)
        return;
    w->setFont(ToQFont(*Font()));
    QPalette pal = w->palette();
    QColor back = ToQtColor(Color()), fore = ToQtColor(Font()->Color());
    // The same two colours go into several palette roles, because an edit, a panel and a button
    // each paint from different ones.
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
    // Walks a copy, since a handler that adds or removes a child would change FControls under the
    // loop.
    for (TControl* c : std::vector<TControl*>(FControls))
        c->Perform(msg, 0, 0);
}

void TWinControl::InsertControl(TControl* c)
{
    FControls.push_back(c);
    // Set before any window is made, because CreateWnd takes the parent's peer from it.
    c->FParent = this;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        FTabList.push_back(w);
        if (FHandle) {
            if (w->FHandle)
                w->DestroyWnd(); // its window moves under this one: made again here
            w->CreateWnd();
        } else if (w->FHandle) {
            w->DestroyWnd(); // made again when this parent gets its window
        }
    }
    // Sent after the window exists, so a font or colour taken from the parent can reach the new
    // widget.
    c->Perform(CM_PARENTFONTCHANGED, 0, 0);
    c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    c->Invalidate();
    if (c->Align() != alNone)
        Realign();
}

// Unlinks the child and destroys its window but does not delete it; that stays with the caller, as
// in the destructor. A control that is not in the list is ignored.
void TWinControl::RemoveControl(TControl* c)
{
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end())
        return;
    // Has to come before FParent is cleared, since the area to repaint belongs to the parent.
    c->InvalidateParentArea();
    FControls.erase(it);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    // The child may be deleted right after this, so the shared mouse pointers must not keep
    // pointing at it.
    if (gCaptureControl == c)
        gCaptureControl = nullptr;
    if (gMouseControl == c)
        gMouseControl = nullptr;
    c->FParent = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c))
        w->DestroyWnd();
    // A parent being destroyed skips this, as moving children that are about to go is wasted work.
    if (c->Align() != alNone && !IsDestroying(this))
        Realign();
}

// Searches from the last child back, so the topmost one at the point wins. A disabled child is
// passed over unless allowed, and the point then falls to whatever lies beneath it. At design time
// hidden children are found as well.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        auto* wc = dynamic_cast<TWinControl*>(c);
        if (wc && WidgetOf(wc) && WidgetOf(wc)->isWindow())
            continue; // a pop-up window is not in its parent's client area
        if ((c->Visible() || IsDesigning(c)) && (c->Enabled() || allowDisabled) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

void TWinControl::SetTabStop(bool v)
{
    if (FTabStop == v)
        return;
    FTabStop = v;
    if (QWidget* w = WidgetOf(this))
        w->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

// The index counts only windowed siblings, as FTabList holds no others; without a parent it is -1.
int TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    const auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : int(it - l.begin());
}

void TWinControl::SetTabOrder(int v)
{
    if (!FParent)
        return;
    auto& l = FParent->FTabList;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // Clamped after the control is taken out, so the size left is the last valid place: with four
    // siblings, asking for 9 gives 3, the end of the list.
    v = std::clamp(v, 0, int(l.size()));
    l.insert(l.begin() + v, this);
    FParent->UpdateTabOrder();
}

// Qt's tab order is set pair by pair. A control without a widget is skipped and its neighbours are
// linked to each other.
void TWinControl::UpdateTabOrder()
{
    QWidget* prev = nullptr;
    for (TWinControl* c : FTabList) {
        QWidget* w = WidgetOf(c);
        if (!w)
            continue;
        if (prev)
            QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

bool TWinControl::Focused() const { return WidgetOf(this) && WidgetOf(this)->hasFocus(); }

// Checks the whole parent chain, since a hidden or disabled ancestor blocks the focus too.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

// Creates the window if needed, and throws when the control or one of its parents is hidden or
// disabled. Callers that are not sure should ask CanFocus first.
void TWinControl::SetFocus()
{
    HandleNeeded();
    if (!CanFocus())
        throw Exception("Cannot focus a disabled or invisible window");
    // Focusing a control of an inactive window activates the window, as the platform does.
    QWidget* top = WidgetOf(this)->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    WidgetOf(this)->setFocus(Qt::OtherFocusReason);
    if (!WidgetOf(this)->hasFocus()) {
        // A window system that keeps the focus elsewhere: tell the control anyway.
        Perform(WM_SETFOCUS, 0, 0);
    }
}

void TWinControl::SetCtl3D(bool v)
{
    if (FCtl3D == v)
        return;
    FCtl3D = v;
    // A value set here stops the control from following its parent's.
    FParentCtl3D = false;
    Perform(CM_CTL3DCHANGED, 0, 0);
    Invalidate();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Compared before the base call stores the new size. A move alone does not realign the
    // children.
    bool resized = AWidth != Width() || AHeight != Height();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (QWidget* w = WidgetOf(this)) {
        if (FParent)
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
    if (QWidget* w = WidgetOf(this); w && FParent)
        w->setVisible(v);
}

void TWinControl::SetEnabled(bool v)
{
    if (QWidget* w = WidgetOf(this))
        w->setEnabled(v);
    TControl::SetEnabled(v);
}

void TWinControl::SetCursor(TCursor v)
{
    TControl::SetCursor(v);
    if (QWidget* w = WidgetOf(this))
        w->setCursor(CursorShape(v));
}

void TWinControl::SetHint(const std::string& v)
{
    TControl::SetHint(v);
    if (QWidget* w = WidgetOf(this))
        w->setToolTip(ShowHint() ? ToQString(v) : QString());
}

void TWinControl::SetShowHint(bool v)
{
    TControl::SetShowHint(v);
    if (QWidget* w = WidgetOf(this))
        w->setToolTip(v ? ToQString(Hint()) : QString());
}

// Marks both widgets when the painted area is a separate inner one. Qt merges such requests and
// paints later; Update forces the paint at once.
void TWinControl::Invalidate()
{
    if (QWidget* w = PaintWidgetOf(this))
        w->update();
    if (WidgetOf(this) && WidgetOf(this) != PaintWidgetOf(this))
        WidgetOf(this)->update();
}

void TWinControl::InvalidateRect(const TRect& r, bool)
{
    if (QWidget* w = PaintWidgetOf(this))
        w->update(ToQtRect(r));
}

void TWinControl::Update()
{
    // Pending paints of this window run now.
    if (QWidget* w = PaintWidgetOf(this); w && w->isVisible())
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
    QWidget* w = WidgetOf(this);
    // At least 1 by 1, because Qt makes a null image from a zero size.
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
    // Filled first, so pixels that the widget leaves unpainted show the control's colour.
    img.fill(ToQtColor(Color()));
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    LoadBitmapImage(*target, img);
}

void TWinControl::Realign()
{
    // Moving a child can ask for another alignment; the request is dropped while this one is
    // running.
    if (FAligning)
        return;
    TRect r = ClientRect();
    FAligning = true;
    AlignControls(nullptr, r);
    FAligning = false;
}

// Each aligned child takes its strip from r and the rest is left for the next. In a 200 by 100
// area, a top child 20 high gets (0, 0) at 200 by 20, a left child 50 wide gets (0, 20) at 50 by
// 80, and a client child gets (50, 20) at 150 by 80. Hidden children take no room.
void TWinControl::AlignControls(TControl*, TRect& r)
{
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            if (c->Align() != a || !c->Visible())
                continue;
            switch (a) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // The height is read again after SetBounds, so a child that adjusts its own size
                // takes away what it really uses.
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
                // The client area is not reduced, so several alClient children get the same
                // rectangle and overlap.
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    }
}

// Key is a reference: a handler that sets it to 0 swallows the key, and another value replaces it.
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

// LParam holds Qt's modifier flags, as TControlPeer::KeyEvent packed them, not the repeat count
// and scan code of a native key message.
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
    // A form with KeyPreview sees the key before the control does. Zero ends it there, and a
    // changed key is what the control receives.
    if (form && form != this && form->KeyPreview()) {
        form->KeyDown(key, shift);
        if (key == 0)
            return true;
    }
    KeyDown(key, shift);
    // Written back, so the Enter and Escape test in WndProc and the default handling see the key
    // as the handlers left it.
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

// The result goes back in WParam, where the peer's WM_CHAR closure compares it with the typed
// character to choose between the original event and a replacement.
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
    m.WParam = WPARAM(key);
    return key == 0;
}

// Returning without the base call keeps a message from its default handling, and so from the
// widget.
void TWinControl::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Swallowing the key down does not stop the characters: the peer still sends WM_CHAR
        // unless SwallowChars was called.
        if (DoKeyDown(m))
            return;
        // Enter and Escape go to the form's default and cancel buttons first.
        if ((m.WParam == VK_RETURN || m.WParam == VK_ESCAPE) && !ControlStyle().Contains(csHandlesDialogKeys))
            if (TCustomForm* f = GetParentForm(this); f && f != this && f->Perform(CM_DIALOGKEY, m.WParam) != 0) {
                // The form may have closed and destroyed this window while handling the key, so
                // the peer may be gone.
                if (FPeer)
                    FPeer->SwallowChars(); // a dialog key types nothing
                return;
            }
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
        // The base call comes first, so the widget's own focus handling is done before OnEnter
        // runs and the form hears of the change.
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

// The end of a message's path: runs the native handling waiting in the peer. If there is none, or
// it has already run, the base class handles the message.
void TWinControl::DefaultHandler(TMessage& m)
{
    if (FPeer && FPeer->RunDefault(m))
        return;
    TControl::DefaultHandler(m);
}
