// Inside the platform only: the state that the control units share (the handle table,
// the mouse tracking and the event depth).
#pragma once

#include "platform/Controls.h"

#include <Qt>

#include <map>

class TWinControl;

namespace zqctl {

unsigned KeyFlags(Qt::KeyboardModifiers m, Qt::MouseButtons b);
std::map<HWND, TWinControl*>& HandleTable();
// The control under the mouse, and the one that has it captured.
extern TControl* gMouseControl;
extern TControl* gCaptureControl;
// Events being delivered to controls right now; while there are any, windows that go
// are deleted once the events are done (the widget in the event may be their child).
extern int gDelivering;
// Sends CM_MOUSELEAVE to the old control under the mouse and CM_MOUSEENTER to the new.
void SetMouseControl(TControl* c);
Qt::CursorShape CursorShape(TCursor c);
// One style everywhere, so that renders match between machines.
void EnsureStyle();

} // namespace zqctl
