// Inside the platform only: the native menu of a tree of menu items, shared by the
// pop-up menu and the toolbar pack (pictures of the image list, shortcut texts of tool
// items, check marks and sub-menus). Answers the chosen item, or null when dismissed.
#pragma once

#include "platform/ImgList.h"
#include "platform/Menus.h"

TMenuItem* RunToolMenu(TMenuItem* Root, int X, int Y, TCustomImageList* Images, TPopupAlignment Alignment);
