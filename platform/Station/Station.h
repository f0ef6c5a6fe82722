#pragma once
// Inside the platform only: what the message loop asks of the window station.

#include <memory>
#include <string>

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

// What the station thread does with the bytes a peer sent on a connection: each whole
// frame is taken as one request and answered on fd, as the station thread would answer
// it, without the socket's user check (the caller stands for a checked peer). Returns
// false where the station would drop the connection. For the fuzz target.
bool HandlePeerBytes(int fd, std::string& bytes);

} // namespace zqstation
