#pragma once
// Inside the platform only: the Qt side of the message loop.

#include <QObject>

#include "platform/Messages.h"

namespace zqloop {

// The object on the application thread that takes posted messages and runs timers.
QObject* Dispatcher();
// Posted messages not yet delivered.
int PendingPosted();
bool OnApplicationThread();
// A message of another of the user's processes (Pid), delivered so that its handler can
// ask MessageSenderProcess() who sent it.
bool PostFromProcess(int Pid, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT SendFromProcess(int Pid, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

} // namespace zqloop
