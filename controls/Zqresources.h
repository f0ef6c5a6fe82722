// The library's skin bitmaps, drawn in code and looked up by resource name.
#pragma once

#include "platform/Graphics.h"

#include <functional>
#include <string>
#include <vector>

namespace ZQBrevan2 {

// Loads the named bitmap ("IMG_BTN_AC", "IMG_BTN_DE", "COMBO_BTN_AC", "COMBO_BTN_DE")
// into Target; false for an unknown name (Target stays as it was).
bool LoadSkinBitmap(const std::string& Name, TBitmap* Target);
std::vector<std::string> SkinBitmapNames();

// Adds a named bitmap drawn by Painter; the resource files of further controls register
// theirs at start-up. A name registered twice keeps its first painter.
using TSkinPainter = std::function<void(TBitmap*)>;
bool RegisterSkinBitmap(const std::string& Name, TSkinPainter Painter);

} // namespace ZQBrevan2
