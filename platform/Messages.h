#pragma once
// Window messages without windows on screen: hidden windows (AllocateHWnd) whose
// messages reach a method, posted messages queued on the application's event loop
// and delivered in order, sent messages called at once, and window timers.
//
// Handles are positive 32-bit values from one handle allocator and are never
// reused. Everything here runs on the application's thread; PostMessage and
// SendMessage may also be called from other threads (a send then waits for the
// application thread to run it).
//
// An exception thrown by a method that the loop calls (a posted message, a timer)
// goes to Application->HandleException; one thrown during SendMessage reaches the
// sender.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/System.h"

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using HWND = std::int32_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// The record that WM_COPYDATA points at (LParam); the bytes are the sender's.
struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// A hidden window whose messages go to Method. DeallocateHWnd may be called from
// inside Method; messages still queued for the window are then dropped.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);
bool IsWindow(HWND Wnd);

// False when the window does not exist. WM_QUIT, posted to any window or to 0, is
// not delivered to a window: it ends the application's loop (Terminated).
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Runs the window's method and answers its Result; 0 when the window does not exist.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
void PostQuitMessage(int ExitCode);

// WM_TIMER (WParam = IDEvent) every Elapse ms of platform clock time; setting an
// existing id again restarts it. Answers IDEvent, or 0 when the window does not exist.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse);
bool KillTimer(HWND Wnd, UINT_PTR IDEvent);

// Milliseconds of the platform clock (wraps like a 32-bit tick count).
DWORD GetTickCount();
// Waits ms of platform clock time; with ProcessMessages the application's messages
// are pumped meanwhile (timers and sockets go on working).
void Sleep(DWORD ms, bool ProcessMessages = false);

// Where handles come from. The window station's per-user counter is the default, so
// handles are unique across the user's processes and runs; tests may put in their own.
class THandleAllocator {
public:
    virtual ~THandleAllocator() = default;
    virtual HWND NewHandle() = 0;
};
void SetHandleAllocator(std::shared_ptr<THandleAllocator> Allocator);

// Per-number dispatch for a window method: MessageMap.Dispatch(Message) runs the
// handler of Message.Msg and answers true, or answers false (the caller then hands the
// message to its default handler, leaving Result 0). Objects of the class library
// also dispatch by number through TObject::Dispatch.
class TMessageMap {
public:
    TMessageMap();
    ~TMessageMap();
    void Add(UINT Msg, TWndMethod Handler);
    void Remove(UINT Msg);
    bool Dispatch(TMessage& Message) const;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};
