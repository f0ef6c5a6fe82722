/*
 * Implements the form window on top of a Qt widget: creation, border and size rules, showing,
 * closing, modal loops and focus. Properties are stored in the form and passed to the widget when
 * there is one; InitializePeer and SetVisible apply what was set earlier. A form with a parent is
 * a plain child widget and skips the window flags and placement. Closing asks CloseQuery, then
 * DoClose for an action, and both the plain and the modal path follow that order. All forms
 * register in one list that the Screen functions read.
 */
#include "platform/FormsCtl.h"
#include "platform/qt/Graphics.h"

#include "platform/qt/ControlPeer.h"
#include "platform/Application.h"
#include "platform/WindowMoveSize.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

class TFormPeer : public TControlPeer {
public:
    using TControlPeer::TControlPeer;
};

// Tells w first and then everything below it, depth first; controls that are not TWinControl have
// no children to descend into.
void BroadcastFocus(TWinControl* w)
{
    w->Perform(CM_FOCUSCHANGED, 0, 0);
    for (int i = 0; i < w->ControlCount(); ++i) {
        TControl* c = w->Controls(i);
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            BroadcastFocus(wc);
        else
            c->Perform(CM_FOCUSCHANGED, 0, 0);
    }
}

// Every form that exists, in creation order.
std::vector<TCustomForm*>& AllForms()
{
    // Built on first use, so it is ready even for a form created during static initialisation.
    static std::vector<TCustomForm*> forms;
    return forms;
}

} // namespace

int ScreenFormCount() { return int(AllForms().size()); }

TCustomForm* ScreenForms(int Index)
{
    const auto& forms = AllForms();
    return Index >= 0 && Index < int(forms.size()) ? forms[size_t(Index)] : nullptr;
}

TSize ScreenSize()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return TSize{s->geometry().width(), s->geometry().height()};
    // Used when Qt reports no screen.
    return TSize{800, 600};
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // The base version is called because the form's own SetVisible raises events and handles the
    // widget.
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    ControlStyle() << csAcceptsControls;
    AllForms().push_back(this);
}

TCustomForm::~TCustomForm()
{
    auto& forms = AllForms();
    // Leaves the list before OnDestroy runs, so a handler walking ScreenForms no longer meets this
    // form. Parts added by derived classes are already destroyed by then.
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    FDestroyingHandle = true;
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    if (!Parent())
        p.Style &= ~WS_CHILD;
}

// A form with a parent is a child window inside it (a screen inside a frame).
TControlPeer* TCustomForm::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QWidget, TFormPeer>(this, parentPeer);
}

void TCustomForm::InitializePeer()
{
    QWidget* w = WidgetOf(this);
    // Qt must not delete the widget on close, since Close may merely hide the form and show it
    // again later.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(ToQString(Caption()));
    ApplyWindowFlags();
    if (!Parent())
        w->move(Left(), Top());
}

void TCustomForm::ApplyWindowFlags()
{
    QWidget* w = WidgetOf(this);
    if (!w || Parent())
        return;
    Qt::WindowFlags f = Qt::Window;
    switch (FBorderStyle) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsSingle: f |= Qt::MSWindowsFixedSizeDialogHint; break;
    // Assigned rather than or-ed, because Dialog and Tool replace the window type in f.
    case bsDialog: f = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsToolWindow: f = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeToolWin: f = Qt::Tool; break;
    case bsSizeable: break;
    }
    if (FFormStyle == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides the widget, so a visible form has to be shown again afterwards.
    bool shown = w->isVisible();
    w->setWindowFlags(f);
    // Resizable and borderless forms also get their maximum reset, since an earlier setFixedSize
    // would have locked it.
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin || FBorderStyle == bsNone)
        w->setMinimumSize(FMinWidth, FMinHeight), w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else
        w->setFixedSize(std::max(1, Width()), std::max(1, Height()));
    if (shown)
        w->show();
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A fixed border fixes the window's size: code that resizes the form moves it along.
    QWidget* w = WidgetOf(this);
    // The minimum holds for every border style: asking for width 300 with FMinWidth 400 gives 400.
    AWidth = std::max(AWidth, FMinWidth);
    AHeight = std::max(AHeight, FMinHeight);
    // Comes before the base call, because Qt would hold a resize to the old fixed size.
    if (w && FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin && FBorderStyle != bsNone)
        w->setFixedSize(std::max(1, AWidth), std::max(1, AHeight));
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetMinimumSize(int AWidth, int AHeight)
{
    FMinWidth = std::max(0, AWidth);
    FMinHeight = std::max(0, AHeight);
    if (QWidget* w = WidgetOf(this); w && !Parent() &&
        (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin || FBorderStyle == bsNone))
        w->setMinimumSize(FMinWidth, FMinHeight);
    // Passing the current bounds is enough, as SetBounds raises them to the new minimum.
    if (Width() < FMinWidth || Height() < FMinHeight)
        SetBounds(Left(), Top(), Width(), Height());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    if (FBorderStyle == v)
        return;
    FBorderStyle = v;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle v)
{
    if (FFormStyle == v)
        return;
    FFormStyle = v;
    ApplyWindowFlags();
}

int TCustomForm::MDIChildCount() const
{
    int n = 0;
    // MDI children are found by ownership and form style, not by parent.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TCustomForm*>(Components(i)); f && f->FormStyle() == fsMDIChild)
            ++n;
    return n;
}

TCustomForm* TCustomForm::MDIChildren(int Index) const
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* f = dynamic_cast<TCustomForm*>(Components(i)); f && f->FormStyle() == fsMDIChild)
            if (Index-- == 0)
                return f;
    return nullptr;
}

TCustomForm* TCustomForm::ActiveMDIChild() const
{
    // The life token is tested before the pointer is used, since the child may have been
    // destroyed. Owner and style are checked again because either may have changed since it was
    // recorded. Otherwise the last MDI child in component order stands in.
    if (!FActiveMDIChildLife.expired() && FActiveMDIChild->Owner() == this &&
        FActiveMDIChild->FormStyle() == fsMDIChild)
        return FActiveMDIChild;
    int n = MDIChildCount();
    return n > 0 ? MDIChildren(n - 1) : nullptr;
}

void TCustomForm::MarkActiveMDIChild()
{
    if (FormStyle() != fsMDIChild)
        return;
    // The record lives in the owner, which is where ActiveMDIChild looks for it.
    if (auto* frame = dynamic_cast<TCustomForm*>(Owner())) {
        frame->FActiveMDIChild = this;
        frame->FActiveMDIChildLife = LifeToken();
    }
}

void TCustomForm::SetWindowState(TWindowState v)
{
    FWindowState = v;
    // A hidden form only remembers the state; SetVisible applies it on showing.
    if (QWidget* w = WidgetOf(this); w && w->isVisible()) {
        if (v == wsMinimized) w->showMinimized();
        else if (v == wsMaximized) w->showMaximized();
        else w->showNormal();
    }
}

void TCustomForm::SetActiveControl(TWinControl* c)
{
    // Kept even when the control cannot take focus yet, so that showing the form can try again.
    FActiveControl = c;
    if (c && Visible() && c->CanFocus())
        c->SetFocus();
}

bool TCustomForm::Active() const { return WidgetOf(this) && WidgetOf(this)->isActiveWindow(); }

namespace {

// Asks every control below until one takes the key.
LRESULT BroadcastDialogKey(TWinControl* w, TMessage& m)
{
    for (int i = 0; i < w->ControlCount() && m.Result == 0; ++i) {
        TControl* c = w->Controls(i);
        // A hidden or disabled control also keeps the key from everything inside it.
        if (!c->Visible() || !c->Enabled())
            continue;
        m.Result = c->Perform(CM_DIALOGKEY, m.WParam, m.LParam);
        // The same message goes down by reference, so a nonzero Result set deep below stops the
        // outer loops too.
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && m.Result == 0)
            BroadcastDialogKey(wc, m);
    }
    return m.Result;
}

} // namespace

void TCustomForm::WndProc(TMessage& m)
{
    if (m.Msg == CM_DIALOGKEY) {
        BroadcastDialogKey(this, m);
        return;
    }
    if (m.Msg == WM_SYSCOMMAND) {
        PerformSystemCommand(this, m.WParam);
        return;
    }
    if (m.Msg == WM_SETTEXT) {
        // The base handles the text first, because the window title is then read from Caption().
        TWinControl::WndProc(m);
        if (QWidget* w = WidgetOf(this))
            w->setWindowTitle(ToQString(Caption()));
        return;
    }
    TWinControl::WndProc(m);
}

void TCustomForm::SetVisible(bool v)
{
    // Setting the same value again raises no OnShow or OnHide.
    if (v == Visible())
        return;
    TControl::SetVisible(v);
    if (v) {
        MarkActiveMDIChild();
        // Restores the previous flag on every way out, including the early return and an exception
        // from OnShow.
        struct Showing {
            bool& flag;
            bool was;
            explicit Showing(bool& f) : flag(f), was(f) { flag = true; }
            ~Showing() { flag = was; }
        } mark(FShowing);
        HandleNeeded();
        QWidget* w = WidgetOf(this);
        if (Parent()) {
            w->setVisible(true);
            DoShow();
            return;
        }
        if (FPosition == poScreenCenter || FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
            if (QScreen* s = QGuiApplication::primaryScreen()) {
                QRect g = s->availableGeometry();
                // The area's origin is added because it need not start at 0. In an area of 1920 by
                // 1040 at the origin, a 320 by 240 form lands at 800, 400.
                SetBounds(g.x() + (g.width() - Width()) / 2, g.y() + (g.height() - Height()) / 2, Width(), Height());
            }
        }
        w->move(Left(), Top());
        if (FWindowState == wsMaximized) w->showMaximized();
        else if (FWindowState == wsMinimized) w->showMinimized();
        else w->show();
        DoShow();
        // Follows OnShow, so a control chosen by the handler receives the focus.
        if (FActiveControl && FActiveControl->CanFocus())
            FActiveControl->SetFocus();
    } else {
        if (QWidget* w = WidgetOf(this))
            w->hide();
        DoHide();
    }
}

void TCustomForm::BringToFront()
{
    MarkActiveMDIChild();
    if (QWidget* w = WidgetOf(this)) {
        w->raise();
        w->activateWindow();
    }
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

bool TCustomForm::CloseQuery()
{
    // Without a handler the form may close.
    bool can = true;
    if (OnCloseQuery)
        OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Close()
{
    if (FModal) {
        // A modal form closes by ending its loop; the loop asks for the action.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    // The default when OnClose is unset or leaves the action alone.
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    // Release rather than delete, because Close may be running inside one of the form's own
    // handlers.
    case caFree: Release(); break;
    case caNone: break;
    }
}

void TCustomForm::Release()
{
    // A second call must not queue a second delete.
    if (FReleasing)
        return;
    FReleasing = true;
    Hide();
    // Freed once the current message is done, as the class library's Release does.
    HandleNeeded();
    auto alive = LifeToken();
    // The token is captured beside this because something else may destroy the form before the
    // timer fires; the delete then does not happen.
    QTimer::singleShot(0, qApp, [this, alive] {
        if (!alive.expired())
            CallProtected(nullptr, [this] { delete this; });
    });
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || FModal)
        throw Exception("Cannot make a visible window modal");
    // Reset before Show, so a result set during OnShow is kept and ends the loop at once.
    FModalResult = mrNone;
    FModal = true;
    HandleNeeded();
    // Must be set before showing, as Qt does not apply a modality change to a visible window.
    WidgetOf(this)->setWindowModality(Qt::ApplicationModal);
    std::exception_ptr failure;
    Show();
    QEventLoop loop;
    for (;;) {
        // The loop wakes on every event; the result is checked after each one.
        while (FModalResult == mrNone && Visible() && !failure) {
            try {
                loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                if (Application)
                    Application->RethrowPending();
            } catch (...) {
                // Held back until the form has left its modal state and is hidden, then thrown on
                // to the caller.
                failure = std::current_exception();
            }
        }
        // A form hidden by other code ends the loop without being asked again; if no result was
        // set, the caller gets mrCancel.
        if (failure || !Visible())
            break;
        // Closing a modal form asks OnCloseQuery and OnClose like any close.
        if (CloseQuery()) {
            TCloseAction action = caHide;
            DoClose(action);
            if (action != caNone)
                break;
        }
        // The close was refused, so the result is cleared and the form keeps waiting; otherwise
        // the inner loop would not run again.
        FModalResult = mrNone;
    }
    FModal = false;
    if (WidgetOf(this))
        WidgetOf(this)->setWindowModality(Qt::NonModal);
    Hide();
    if (failure)
        std::rethrow_exception(failure);
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    return FModalResult;
}

void TCustomForm::FocusChanged(TWinControl* c)
{
    // Focus on the form itself keeps the remembered control, but the broadcast still goes out.
    FActiveControl = c == this ? FActiveControl : c;
    BroadcastFocus(this);
}

void TCustomForm::SaveScreenshot(const std::string& path)
{
    TBitmap bmp;
    PaintTo(&bmp);
    // The form is painted into a bitmap, and Qt picks the image format from the suffix of the
    // path.
    QImage img = BitmapImage(bmp);
    img.save(ToQString(path));
}
