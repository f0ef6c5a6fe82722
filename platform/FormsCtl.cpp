#include "platform/FormsCtl.h"
#include "platform/qt/Graphics.h"

#include "platform/qt/ControlPeer.h"
#include "platform/Application.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

namespace {

class TFormPeer : public TControlPeer {
public:
    using TControlPeer::TControlPeer;
};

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

} // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    ControlStyle() << csAcceptsControls;
}

TCustomForm::~TCustomForm()
{
    destroyingHandle_ = true;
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
    switch (borderStyle_) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsSingle: f |= Qt::MSWindowsFixedSizeDialogHint; break;
    case bsDialog: f = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsToolWindow: f = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint; break;
    case bsSizeToolWin: f = Qt::Tool; break;
    case bsSizeable: break;
    }
    if (formStyle_ == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    bool shown = w->isVisible();
    w->setWindowFlags(f);
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin || borderStyle_ == bsNone)
        w->setMinimumSize(0, 0), w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    else
        w->setFixedSize(std::max(1, Width()), std::max(1, Height()));
    if (shown)
        w->show();
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // A fixed border fixes the window's size: code that resizes the form moves it along.
    QWidget* w = WidgetOf(this);
    if (w && borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin && borderStyle_ != bsNone)
        w->setFixedSize(std::max(1, AWidth), std::max(1, AHeight));
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v)
{
    if (borderStyle_ == v)
        return;
    borderStyle_ = v;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle v)
{
    if (formStyle_ == v)
        return;
    formStyle_ = v;
    ApplyWindowFlags();
}

int TCustomForm::MDIChildCount() const
{
    int n = 0;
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

void TCustomForm::SetWindowState(TWindowState v)
{
    windowState_ = v;
    if (QWidget* w = WidgetOf(this); w && w->isVisible()) {
        if (v == wsMinimized) w->showMinimized();
        else if (v == wsMaximized) w->showMaximized();
        else w->showNormal();
    }
}

void TCustomForm::SetActiveControl(TWinControl* c)
{
    activeControl_ = c;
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
        if (!c->Visible() || !c->Enabled())
            continue;
        m.Result = c->Perform(CM_DIALOGKEY, m.WParam, m.LParam);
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
    if (m.Msg == WM_SETTEXT) {
        TWinControl::WndProc(m);
        if (QWidget* w = WidgetOf(this))
            w->setWindowTitle(ToQString(Caption()));
        return;
    }
    TWinControl::WndProc(m);
}

void TCustomForm::SetVisible(bool v)
{
    if (v == Visible())
        return;
    TControl::SetVisible(v);
    if (v) {
        struct Showing {
            bool& flag;
            bool was;
            explicit Showing(bool& f) : flag(f), was(f) { flag = true; }
            ~Showing() { flag = was; }
        } mark(showing_);
        HandleNeeded();
        QWidget* w = WidgetOf(this);
        if (Parent()) {
            w->setVisible(true);
            DoShow();
            return;
        }
        if (position_ == poScreenCenter || position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
            if (QScreen* s = QGuiApplication::primaryScreen()) {
                QRect g = s->availableGeometry();
                SetBounds(g.x() + (g.width() - Width()) / 2, g.y() + (g.height() - Height()) / 2, Width(), Height());
            }
        }
        w->move(Left(), Top());
        if (windowState_ == wsMaximized) w->showMaximized();
        else if (windowState_ == wsMinimized) w->showMinimized();
        else w->show();
        DoShow();
        if (activeControl_ && activeControl_->CanFocus())
            activeControl_->SetFocus();
    } else {
        if (QWidget* w = WidgetOf(this))
            w->hide();
        DoHide();
    }
}

void TCustomForm::BringToFront()
{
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
    bool can = true;
    if (OnCloseQuery)
        OnCloseQuery(this, can);
    return can;
}

void TCustomForm::Close()
{
    if (modal_) {
        // A modal form closes by ending its loop; the loop asks for the action.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    case caNone: break;
    }
}

void TCustomForm::Release()
{
    if (releasing_)
        return;
    releasing_ = true;
    Hide();
    // Freed once the current message is done, as the class library's Release does.
    HandleNeeded();
    auto alive = LifeToken();
    QTimer::singleShot(0, qApp, [this, alive] {
        if (!alive.expired())
            CallProtected(nullptr, [this] { delete this; });
    });
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || modal_)
        throw Exception("Cannot make a visible window modal");
    modalResult_ = mrNone;
    modal_ = true;
    HandleNeeded();
    WidgetOf(this)->setWindowModality(Qt::ApplicationModal);
    std::exception_ptr failure;
    Show();
    QEventLoop loop;
    for (;;) {
        // The loop wakes on every event; the result is checked after each one.
        while (modalResult_ == mrNone && Visible() && !failure) {
            try {
                loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                if (Application)
                    Application->RethrowPending();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure || !Visible())
            break;
        // Closing a modal form asks OnCloseQuery and OnClose like any close.
        if (CloseQuery()) {
            TCloseAction action = caHide;
            DoClose(action);
            if (action != caNone)
                break;
        }
        modalResult_ = mrNone;
    }
    modal_ = false;
    if (WidgetOf(this))
        WidgetOf(this)->setWindowModality(Qt::NonModal);
    Hide();
    if (failure)
        std::rethrow_exception(failure);
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    return modalResult_;
}

void TCustomForm::FocusChanged(TWinControl* c)
{
    activeControl_ = c == this ? activeControl_ : c;
    BroadcastFocus(this);
}

void TCustomForm::SaveScreenshot(const std::string& path)
{
    TBitmap bmp;
    PaintTo(&bmp);
    QImage img = BitmapImage(bmp);
    img.save(ToQString(path));
}
