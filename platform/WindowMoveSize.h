// The window system's commands on a top-level form (WM_SYSCOMMAND): minimize, maximize,
// restore, close, and moving or resizing the window with the mouse, the way a caption
// bar or a frame edge would. A borderless form draws its own caption and edges and asks
// for these itself. Also the work area of the form's monitor (the screen without the
// desktop's panels), which a maximized borderless form fills.
//
// Moving and resizing go to the window manager when the window system offers it (the
// user's drag is then the window manager's own); where it does not (the offscreen
// platform, a display without a window manager) the platform follows the mouse itself
// until the button goes up: the form's bounds change by the mouse's travel from where
// the request was made, within the form's minimum size.
#pragma once

#include "platform/FormsCtl.h"

#include <cstdint>

constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;
// Directions of SC_SIZE (added to it), and the caption hit that SC_MOVE takes (SC_MOVE + 2).
constexpr int WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
              WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
constexpr int HTCAPTION = 2;

// Carries out a system command on the form (TCustomForm's window procedure calls it for
// WM_SYSCOMMAND). The low four bits of SC_SIZE and SC_MOVE carry the direction.
void PerformSystemCommand(TCustomForm* Form, WPARAM Command);

// Starts moving (Direction 0) or resizing the form by the mouse (a WMSZ_ direction).
// True when the window manager took the drag, false when the platform follows it (or
// when the form is not in its normal state: nothing moves then).
bool StartWindowMoveSize(TCustomForm* Form, int Direction);
// The last move or resize asked for: its form (null: none yet) and direction (0 move).
struct TMoveSizeRequest {
    TCustomForm* Form = nullptr;
    int Direction = -1;
    bool ByWindowManager = false;
};
TMoveSizeRequest LastMoveSizeRequest();
// A drag the platform follows now (the mouse button is still down).
bool MoveSizeTracking();

// The work area of the monitor that shows the form (its centre), in screen coordinates.
TRect MonitorWorkArea(const TCustomForm* Form);

// Whether the window system has a window of this program in the foreground: one of its
// windows is the active one or one of its pop-up menus is open.
bool ApplicationIsForeground();
