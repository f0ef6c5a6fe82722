/*
 * Drives the Qt event loop for the application object and reports exceptions thrown by handlers.
 * CallProtected hands such an exception to HandleException; if that throws as well, the exception
 * waits in FPending, because it must not unwind through Qt. ProcessMessages and HandleMessage
 * raise it again once processEvents has returned, so it reaches the code that runs the loop.
 */
#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include <cstdio>

#include "platform/Clock.h"
#include "platform/FormsCtl.h"
#include "platform/qt/Loop.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr)
{
    // An existing Qt application is used but not owned; the destructor deletes only one created
    // here.
    if (!QCoreApplication::instance()) {
        new QApplication(argc, argv);
        FOwnsQtApp = true;
    }
    FExeName = ParamStr0();
    FTitle = ChangeFileExt(ExtractFileName(FExeName), "");
    Application = this;
    // Must follow the creation of the Qt application, since the dispatcher is made once and moved
    // to that application's thread.
    zqloop::Dispatcher();
    FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
}

TApplication::~TApplication()
{
    // Components go first, while the window handle, the global pointer and Qt are still there for
    // their destructors.
    DestroyComponents();
    DeallocateHWnd(FHandle);
    if (Application == this)
        Application = nullptr;
    if (FOwnsQtApp)
        delete QCoreApplication::instance();
}

void TApplication::Initialize() {}

// The life token guards the raw pointer: once it has expired, or before a form is set, the result
// is null.
TCustomForm* TApplication::MainForm() const { return FMainFormLife.expired() ? nullptr : FMainForm; }

void TApplication::SetMainForm(TCustomForm* Form)
{
    FMainForm = Form;
    FMainFormLife = Form ? Form->LifeToken() : std::weak_ptr<void>();
}

void TApplication::WndProc(TMessage& Message) { Dispatch(Message); }

void TApplication::SetPendingException(std::exception_ptr E)
{
    // The first exception is kept; later ones are dropped until it has been raised.
    if (!FPending)
        FPending = E;
    // Makes a waiting processEvents return, so the exception is raised without waiting for another
    // event.
    if (auto* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
        d->interrupt();
}

void TApplication::RethrowPending()
{
    if (FPending) {
        std::exception_ptr e = FPending;
        // Cleared before the throw, so the same exception is not raised again by the next pump.
        FPending = nullptr;
        std::rethrow_exception(e);
    }
}

void TApplication::ProcessMessages()
{
    // The messages belong to the application's thread; another thread only waits.
    if (!zqloop::OnApplicationThread())
        return;
    // Qt delivers events posted while it is delivering in its next round; go on
    // until our own queue is empty, as the system's loop does (bounded, so a handler
    // that keeps posting to itself cannot hold us forever).
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        RethrowPending();
        if (zqloop::PendingPosted() <= 0)
            break;
    }
}

void TApplication::HandleMessage()
{
    if (!zqloop::OnApplicationThread())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    RethrowPending();
}

void TApplication::Run()
{
    while (!FTerminated)
        HandleMessage();
}

// Only queues the quit message, so messages posted earlier are still handled first.
void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender)
{
    // Works only while an exception is being handled, as in a catch block; elsewhere it does
    // nothing.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    auto report = [&](Exception& e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    };
    // EAbort ends here silently. Anything not derived from Exception is wrapped in one, so
    // OnException sees a single type.
    try {
        std::rethrow_exception(current);
    } catch (EAbort&) {
    } catch (Exception& e) {
        report(e);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        report(wrapped);
    } catch (...) {
        Exception wrapped("Unknown exception");
        report(wrapped);
    }
}

void TApplication::ShowException(const Exception& E)
{
    std::fprintf(stderr, "%s: %s\n", E.ClassName().c_str(), E.Message.c_str());
}

void CallProtected(TObject* Sender, const std::function<void()>& Fn)
{
    try {
        Fn();
    } catch (...) {
        if (!Application) {
            std::fprintf(stderr, "Unhandled exception without an application object\n");
            return;
        }
        try {
            Application->HandleException(Sender);
        } catch (...) {
            // The handler raised again: carry it to the code that runs the loop.
            Application->SetPendingException(std::current_exception());
        }
    }
}

void Sleep(DWORD ms, bool ProcessMessages)
{
    if (!ProcessMessages || !Application) {
        Clock().Sleep(ms);
        return;
    }
    // Sleep(50, true) at 1000 ends at 1050, pumping between naps of 1 ms. With 0 ms it still pumps
    // once.
    std::int64_t end = Clock().Milliseconds() + ms;
    do {
        Application->ProcessMessages();
        std::int64_t left = end - Clock().Milliseconds();
        if (left <= 0)
            break;
        Clock().Sleep(std::min<std::int64_t>(left, 1));
    } while (Clock().Milliseconds() < end);
}
