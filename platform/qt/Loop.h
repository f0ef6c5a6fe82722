#pragma once
// Inside the platform only: the Qt side of the message loop.

#include <QObject>

namespace zqloop {

// The object on the application thread that takes posted messages and runs timers.
QObject* Dispatcher();
// Posted messages not yet delivered.
int PendingPosted();
bool OnApplicationThread();

} // namespace zqloop
