// Real input for tests and demos: Qt mouse, key, wheel and input-method events sent to
// a control's widget, as the window system would deliver them. Points are in the
// control's client coordinates; a windowless control gets them through its parent.
#pragma once

#include "platform/Controls.h"

#include <string>

enum TSimMouse { smMove, smDown, smUp, smDouble };

void SimulateMouse(TControl* target, TSimMouse what, TMouseButton button, TPoint p, TShiftState shift = {});
// A press and a release at the same point.
void SimulateClick(TControl* target, TPoint p, TMouseButton button = mbLeft, TShiftState shift = {});
// The mouse arriving over or leaving a windowed control.
void SimulateEnter(TWinControl* target, bool enter);
// A key press (and release); ch is the character the key types, 0 for none.
void SimulateKey(TWinControl* target, uint16_t vk, char32_t ch = 0, TShiftState shift = {});
// Text committed by the input method (how Korean arrives).
void SimulateCommit(TWinControl* target, const std::string& text);
// One wheel step is 120; positive turns away from the user.
void SimulateWheel(TWinControl* target, int delta, TPoint p, TShiftState shift = {});
