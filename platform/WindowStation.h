#pragma once
// The window station: the user's processes see each other's windows, as windows of one
// desktop do.
//
// - Handles come from one per-user counter kept in the user's config folder, so they
//   are unique across the user's processes and never reused, also across runs.
// - A window given a class name (and a caption) with SetWindowClass can be found by
//   FindWindow from any of the user's processes.
// - SendMessage, PostMessage, IsWindow and WM_COPYDATA reach a window of another
//   process. Parameters travel as numbers; only WM_COPYDATA carries bytes (its
//   record's), so a pointer in WParam or LParam means nothing on the other side.
// - A send to another process waits at most its time limit (SendMessage:
//   CrossProcessSendTimeout(), answering 0 on time-out). While the application's
//   thread waits in such a send, messages sent to its windows (by other processes or
//   by threads of its own) are still handled, so two processes that send to each
//   other do not deadlock. Posted messages wait for the loop, as usual.
//
// Each process listens on a Unix-domain socket in the user's runtime folder (mode
// 0700, see UserFolders.h); both ends of every connection check that the peer runs as
// the same user. When the folder cannot be used (it belongs to someone else), the
// process works alone: its windows are reachable only from inside it.

#include <string>
#include <vector>

#include "platform/Messages.h"

// The same number (0xC000..0xFFFF) for one name (compared without case) in every
// process of the user; 0 for an empty name, a name with a line break or when the
// range is used up.
UINT RegisterWindowMessage(const std::string& Name);

// Publishes a window of this process under a class name and caption (again: renames
// it). A window that is deallocated is no longer found.
void SetWindowClass(HWND Wnd, const std::string& ClassName, const std::string& Caption = "");
bool SetWindowText(HWND Wnd, const std::string& Caption);
// The first published window whose class name and caption match (both compared
// without case; nullptr matches any), this process's own windows first; 0 when none.
HWND FindWindow(const char* ClassName, const char* WindowName);
// The same among the windows of one process (by its id); 0 when it publishes none.
HWND FindWindowOfProcess(const char* ClassName, const char* WindowName, int Pid);
// The first window of the class (nullptr: any) whose caption contains CaptionPart (without
// case; nullptr: any) in each of the user's processes, this process's first.
std::vector<HWND> FindWindowsContaining(const char* ClassName, const char* CaptionPart);

// Accepted for the system's interface; every cross-process send has a time limit.
inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
// Sends with a time limit of Timeout ms (platform clock) when the window belongs to
// another process. Answers 0 when the window does not exist or did not answer in
// time; otherwise non-zero, with the window's Result in *Result (when given).
// A window of this process is called directly and cannot time out.
LRESULT SendMessageTimeout(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, UINT Flags, UINT Timeout,
                           LRESULT* Result);

// The time limit of a plain SendMessage to another process (5000 ms at start).
UINT CrossProcessSendTimeout();
void SetCrossProcessSendTimeout(UINT Milliseconds);

// The process id of the process whose message (posted or sent) is being handled now; 0
// when it came from this process (its own windows, timers or threads).
int MessageSenderProcess();

// The station's folder, empty when this process works alone.
std::string WindowStationFolder();
