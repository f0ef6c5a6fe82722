#pragma once
// The application object and its loop (the non-visual half of the forms unit; forms
// and controls live in their own headers, included by platform/Forms.h).
//
// One TApplication exists per program: main() creates it before anything else,
// which also creates the Qt application object, and `Application` points at it.
//
//   int main(int argc, char** argv) {
//       TApplication app(argc, argv);
//       Application->Initialize();
//       ...
//       Application->Run();
//   }

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Messages.h"

class TCustomForm;

using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    std::string ClassName() const override { return "TApplication"; }

    void Initialize();
    // Handles messages until Terminated. An exception that the exception handler
    // raises again leaves Run.
    void Run();
    // Handles every message waiting now (nestable: a handler may call it again).
    // Called on another thread it does nothing.
    void ProcessMessages();
    // Waits for at least one message and handles what is there.
    void HandleMessage();
    // Posts WM_QUIT; Terminated turns true when the loop takes it.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Only for tests that ran a loop to its end and go on with the same application.
    void ResetTerminated() { FTerminated = false; }

    // Called inside a catch block: EAbort is ignored, other exceptions go to
    // OnException, or to ShowException when it is not assigned. An exception that
    // OnException raises goes on to the code that runs the loop (Run,
    // ProcessMessages, HandleMessage).
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);

    // A hidden window of the application itself.
    HWND Handle() const { return FHandle; }
    const std::string& ExeName() const { return FExeName; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // The program's main window (the frame that holds the chart windows); null once that
    // form is freed.
    TCustomForm* MainForm() const;
    void SetMainForm(TCustomForm* Form);

    TExceptionEvent OnException;

    // Internal: the loop's bookkeeping of WM_QUIT and pending exceptions.
    void QuitReceived() { FTerminated = true; }
    void SetPendingException(std::exception_ptr E);
    void RethrowPending();

private:
    void WndProc(TMessage& Message);

    std::atomic<bool> FTerminated{false};   // also read by worker threads
    bool FOwnsQtApp = false;
    HWND FHandle = 0;
    std::string FExeName;
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    std::weak_ptr<void> FMainFormLife;
    std::exception_ptr FPending;
};

extern TApplication* Application;

// Runs Fn; an exception it throws goes to Application->HandleException(Sender).
// Every place where the loop calls our code (messages, timers, sockets, widget
// events) goes through here, so no exception of ours reaches Qt.
void CallProtected(TObject* Sender, const std::function<void()>& Fn);
