/*
 * Paints a control into a bitmap, the caller's or a local one, and saves it in a folder found from
 * the running program's path.
 */
#include "platform/testing/Screenshots.h"

#include "platform/Controls.h"
#include "platform/Graphics.h"

std::filesystem::path ScreenshotFolder()
{
    // A program at build/x/bin/test gives build/x/screenshots, whatever the working directory is.
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path SaveScreenshot(TWinControl* Control, const std::string& Name, TBitmap* Image)
{
    const std::filesystem::path file = ScreenshotFolder() / Name;
    TBitmap own;
    TBitmap* image = Image ? Image : &own;
    Control->PaintTo(image);
    image->SaveToFile(file.string());
    return file;
}
