#pragma once
// The login dialogs' buttons: faces drawn in code (a frame and a caption), up and down.

#include <string>

#include "platform/Graphics.h"

class TWinControl;
class TZQImgButton;

TZQImgButton* NewSkinButton(TWinControl* Parent, const std::string& Name, int L, int T, int W, int H,
                            const std::string& Text, TColor Face, TColor Ink = clWhite);
