#pragma once
// Test support: the folder of the pictures tests and demos save for review,
// build/<preset>/screenshots beside the program's bin folder.

#include <filesystem>
#include <string>

class TBitmap;
class TWinControl;

// The folder, created on first use.
std::filesystem::path ScreenshotFolder();
// Paints the control (with its children) and saves it there as Name; answers the file.
// With Image the picture is painted into it (for the test to look at), else into a
// bitmap of its own.
std::filesystem::path SaveScreenshot(TWinControl* Control, const std::string& Name, TBitmap* Image = nullptr);
