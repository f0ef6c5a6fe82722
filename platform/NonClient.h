// The non-client part of a form's window: the caption bar and frame around the client
// area, as the window system would keep it. A form's frame is an image of the whole
// window (frame, caption, client) that non-client painting draws on; the non-client
// messages are delivered to the form's WindowProc by whoever produces them (the window
// system's title bar is the window manager's own under Qt, so the frame image is where
// caption-bar painting lands and what tests read).
#pragma once

#include "platform/FormsCtl.h"

#include <cstdint>

constexpr uint32_t WM_NCACTIVATE = 0x0086, WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1,
                   WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4,
                   WM_NCRBUTTONUP = 0x00A5, WM_NCRBUTTONDBLCLK = 0x00A6, WM_NCMBUTTONDOWN = 0x00A7,
                   WM_NCMBUTTONUP = 0x00A8, WM_NCMBUTTONDBLCLK = 0x00A9, WM_NCMOUSELEAVE = 0x02A2;

constexpr uint32_t WS_DLGFRAME = 0x00400000, WS_CAPTION = WS_BORDER | WS_DLGFRAME, WS_SYSMENU = 0x00080000,
                   WS_THICKFRAME = 0x00040000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
// WS_EX_TOOLWINDOW and the other pop-up styles stand with the controls' styles.

enum {
    SM_CYCAPTION = 4, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CYFRAME = 33, SM_CYSMCAPTION = 51, SM_CXSMSIZE = 52,
    SM_CYSMSIZE = 53, SM_CXHTHUMB = 10, SM_CXFRAME = 32, SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXMINIMIZED = 57
};
// Fixed metrics, the same on every machine so that caption layouts can be tested.
int GetSystemMetrics(int Index);

// The window's style bits as its border style, visibility and enabled state give them.
uint32_t FormWindowStyle(const TCustomForm* Form);
uint32_t FormWindowExStyle(const TCustomForm* Form);
// The whole window in screen coordinates: the client area plus frame and caption.
TRect GetWindowRect(const TCustomForm* Form);
// The canvas of the form's frame image (window coordinates), sized to the window.
TCanvas* GetWindowCanvas(TCustomForm* Form);
// The frame image as painted so far.
TBitmap* WindowFrame(TCustomForm* Form);
bool IsWindowActiveCaption(TCustomForm* Form);

// The window system's handling of a message: non-client painting and activation draw
// the frame image, WM_NCACTIVATE answers 1; everything else goes to the form's own
// default handling (WM_SETTEXT stores the caption).
LRESULT DefWindowProc(TCustomForm* Form, TMessage& Message);
// Repaints the frame: WM_NCPAINT through the form's WindowProc.
void RedrawFrame(TCustomForm* Form);
