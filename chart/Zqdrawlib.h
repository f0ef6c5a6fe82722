// The cursors and bitmaps the drawing library carries for the chart modules, drawn in
// code and looked up by resource name. In every picture the colour of pixel (0, 0) is
// the transparent one.
#pragma once

#include "platform/Graphics.h"

#include <string>
#include <vector>

ZQ_EXCEPTION_CLASS(EResNotFound, Exception);

namespace ZQDrawLib {

// Loads the named bitmap ("UP_LIMIT", "NEWS_BMP", ...) into Target; false for an
// unknown name (Target stays as it was).
bool LoadBitmapResource(const std::string& Name, TBitmap* Target);
// The same, raising EResNotFound for an unknown name.
void LoadBitmapResourceOrRaise(const std::string& Name, TBitmap* Target);
// Loads the named 32 x 32 cursor ("PEN_CURSOR", ...) and its hot spot; false for an
// unknown name.
bool LoadCursorResource(const std::string& Name, TBitmap* Image, TPoint* HotSpot);

std::vector<std::string> BitmapResourceNames();
std::vector<std::string> CursorResourceNames();

} // namespace ZQDrawLib
