// The library's skin bitmaps, drawn in code and looked up by resource name.
#pragma once

#include "platform/Graphics.h"

#include <string>
#include <vector>

namespace ZQBrevan2 {

// Loads the named bitmap ("IMG_BTN_AC", "IMG_BTN_DE", "COMBO_BTN_AC", "COMBO_BTN_DE")
// into Target; false for an unknown name (Target stays as it was).
bool LoadSkinBitmap(const std::string& Name, TBitmap* Target);
std::vector<std::string> SkinBitmapNames();

} // namespace ZQBrevan2
