/*
 * Checks that an image list fits pictures to its own cell size and keeps copies of them. Pictures
 * enter through Add or Replace and come out through GetBitmap, which fills the caller's bitmap and
 * returns false for an index outside the list. A small check of the popup menu's alignment stands
 * beside these.
 */
#include "platform/ImgList.h"
#include "platform/Menus.h"

#include <gtest/gtest.h>

TEST(ImageList, KeepsPicturesOfItsSizeByIndex)
{
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(3);
    // One picture is larger than the 4 by 3 cell and one smaller, so both cutting and padding are
    // exercised.
    TBitmap red(6, 6), blue(2, 2);
    FillRect(red.Canvas(), Rect(0, 0, 6, 6), clRed);
    FillRect(blue.Canvas(), Rect(0, 0, 2, 2), clBlue);
    EXPECT_EQ(list.Add(&red), 0);
    EXPECT_EQ(list.Add(&blue), 1);
    ASSERT_EQ(list.Count(), 2);

    TBitmap out;
    ASSERT_TRUE(list.GetBitmap(1, &out));
    EXPECT_EQ(out.Width(), 4);
    EXPECT_EQ(out.Height(), 3);
    EXPECT_EQ(out.Canvas()->Pixel(1, 1), clBlue);
    EXPECT_EQ(out.Canvas()->Pixel(3, 2), clWhite); // padded
    ASSERT_TRUE(list.GetBitmap(0, &out));
    EXPECT_EQ(out.Canvas()->Pixel(3, 2), clRed); // cut to size
    EXPECT_FALSE(list.GetBitmap(2, &out));
    EXPECT_FALSE(list.GetBitmap(-1, &out));

    // Later pictures move down, so blue goes from index 1 to 0.
    list.Delete(0);
    ASSERT_TRUE(list.GetBitmap(0, &out));
    EXPECT_EQ(out.Canvas()->Pixel(0, 0), clBlue);
    list.SetWidth(8); // the old pictures no longer fit
    EXPECT_EQ(list.Count(), 0);
}

TEST(PopupMenuAlignment, IsLeftUnlessSet)
{
    TPopupMenu menu(nullptr);
    EXPECT_EQ(menu.Alignment(), paLeft);
    menu.SetAlignment(paCenter);
    EXPECT_EQ(menu.Alignment(), paCenter);
}

TEST(ImageList, ReplacePutsACopyInPlaceOfOnePicture)
{
    TImageList list(nullptr);
    list.SetWidth(2);
    list.SetHeight(2);
    TBitmap red(2, 2), blue(2, 2);
    FillRect(red.Canvas(), Rect(0, 0, 2, 2), clRed);
    FillRect(blue.Canvas(), Rect(0, 0, 2, 2), clBlue);
    list.Add(&red);
    list.Add(&red);
    int changes = 0;
    // Set after both Adds, so only the Replace that hits a picture is counted.
    list.OnChange = [&](TObject*) { ++changes; };
    list.Replace(1, &blue);
    list.Replace(2, &blue); // out of range: nothing
    // Repainting the source afterwards must not reach the list's copy.
    FillRect(blue.Canvas(), Rect(0, 0, 2, 2), clGreen);
    TBitmap out;
    ASSERT_TRUE(list.GetBitmap(1, &out));
    EXPECT_EQ(out.Canvas()->Pixel(0, 0), clBlue);
    ASSERT_TRUE(list.GetBitmap(0, &out));
    EXPECT_EQ(out.Canvas()->Pixel(0, 0), clRed);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 1);
}
