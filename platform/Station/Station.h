#pragma once
// Inside the platform only: what the message loop asks of the window station.

#include <memory>

#include "platform/Messages.h"

namespace zqstation {

// The per-user handle counter.
std::shared_ptr<THandleAllocator> HandleAllocator();
// A window of another of the user's processes (false for this process's handles).
bool IsRemoteWindow(HWND Wnd);
bool PostRemote(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// False when the window does not exist or did not answer within TimeoutMs.
bool SendRemote(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT TimeoutMs, LRESULT* Result);
UINT DefaultSendTimeout();

} // namespace zqstation
