/*
 * Checks the helpers the controls share: conversions, name lists, colour and rectangle objects
 * that report their changes, the default font, class lookup, skin bitmaps and drawing geometry. No
 * form is needed: objects live on the stack or under a local owner, and drawing goes straight to a
 * bitmap. ZQDefaultFont is a shared object, and controls work on a copy of it.
 */
#include "controls/Zqbrevan2vclreg.h"
#include "controls/Zqcolorinfo.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqresources.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"

#include <gtest/gtest.h>

using namespace ZQBrevan2;

TEST(ConvCompType, ServerCodesMapToTheNameTable)
{
    // Codes '4' and '5' swap places in the name table, and the codes tried outside '0' to '5' give
    // 6.
    struct Case { int code; int expected; } cases[] = {
        {'0', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 5}, {'5', 4}, {'6', 6}, {' ', 6}, {'a', 6}};
    for (auto c : cases)
        EXPECT_EQ(ConvCompType(c.code), c.expected) << char(c.code);
    EXPECT_STREQ(ZQValueCompTypeNames[ConvCompType('4')], "하한");
}

TEST(ConvDateTime, ValidValuesFormatAndInvalidOnesGiveEmpty)
{
    // Six digits are read as yymmdd in the 2000s, so 99 becomes 2099.
    EXPECT_EQ(ConvDate("yyyy-mm-dd", 991231), "2099-12-31");
    EXPECT_EQ(ConvDate("yyyy-mm-dd", 20080229), "2008-02-29");
    EXPECT_EQ(ConvDate("yyyy-mm-dd", 20080230), "");
    EXPECT_EQ(ConvDate("yyyy-mm-dd", -20080101), "");
    // 93000 is hhmmss without its leading zero: 09:30:00. In 246000 below, hour 24 and minute 60
    // are out of range.
    EXPECT_EQ(ConvTime("hh:nn", 93000), "09:30");
    EXPECT_EQ(ConvTime("hh:nn", 246000), "");
}

TEST(TextHelpers, TrimInternalRemovesEverySpaceOnly)
{
    EXPECT_EQ(TrimInternal(" a b "), "ab");
    EXPECT_EQ(TrimInternal("a\tb"), "a\tb");
    EXPECT_EQ(TrimIntetrnal(u" 가 나 "), u"가나");
}

TEST(TextHelpers, ExtractFloatKeepsTheNumbersCharacters)
{
    // A minus counts only before the first digit and later points are dropped: "1-2" gives 12 and
    // "1.2.3" gives 1.23. Commas and letters are skipped.
    struct Case { const char* text; long double value; } cases[] = {
        {"a-1,234.5원", -1234.5L}, {"1-2", 12.0L}, {"1.2.3", 1.23L}, {"  -0.5%", -0.5L}};
    for (auto c : cases)
        EXPECT_NEAR(double(ExtractFloat(c.text)), double(c.value), 1e-9) << c.text;
    EXPECT_THROW(ExtractFloat("abc"), EConvertError);
    EXPECT_THROW(ExtractFloat(""), EConvertError);
    EXPECT_THROW(ExtractFloat("-."), EConvertError);
}

TEST(Helpers, ThrowExceptionNamesTheClass)
{
    TZQEdit edit(nullptr);
    try {
        ThrowException(&edit, "Mismatch text");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TZQEdit: Mismatch text");
    }
}

TEST(ColorInfo, AssignRaisesOnceAndClearRaisesNothing)
{
    TZQColorInfo a, b;
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.Assign(&b); // equal colours: still one change
    EXPECT_EQ(changes, 1);
    // A setter raises only on a real change, unlike Assign: the first blue makes 2, the second
    // adds nothing.
    a.SetRiseColor(clBlue);
    a.SetRiseColor(clBlue);
    EXPECT_EQ(changes, 2);
    // Clear() goes back to the default colours silently.
    a.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(a.RiseColor(), RGB(219, 0, 1));
    TZQRect r;
    EXPECT_THROW(a.Assign(&r), EConvertError);
}

TEST(Rect, AssignCopiesAndRaisesOnce)
{
    TZQRect a, b(1, 2, 3, 4);
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.Assign(&b);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.Bottom(), 4);
    a.SetLeft(1);
    EXPECT_EQ(changes, 1);
}

TEST(DefaultFont, IsGulimNinePointHangulAndCopiedByControls)
{
    EXPECT_EQ(ZQDefaultFont->Name(), "굴림");
    EXPECT_EQ(ZQDefaultFont->Size(), 9);
    EXPECT_EQ(ZQDefaultFont->Charset(), HANGEUL_CHARSET);
    TZQEdit edit(nullptr);
    EXPECT_EQ(edit.Font()->Name(), "굴림");
    // The control has its own copy, so resizing it leaves the shared font at 9.
    edit.Font()->SetSize(12);
    EXPECT_EQ(ZQDefaultFont->Size(), 9);
    // The version text is fixed: setting it has no effect.
    edit.SetB2evanVersion("9.9");
    EXPECT_EQ(edit.B2evanVersion(), "Version 0.0.0.1");
}

TEST(Names, GetNamesAppendsAndGetComponentNamesTakesTheExactClass)
{
    TStringList list;
    list.Add("keep");
    GetNames(&list, ZQDirectionNames, 0);
    EXPECT_EQ(list.Count(), 1);
    // Names are added after what the list holds: 1 kept plus 4 directions make 5.
    GetNames(&list, ZQDirectionNames, unsigned(ZQDirectionCount));
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Strings(4), "아래");
    EXPECT_EQ(ZQModalResultCount, 11);

    TComponent owner(nullptr);
    auto* custom = new TZQCustomImgButton(&owner);
    custom->SetName("Plain");
    auto* img = new TZQImgButton(&owner);
    img->SetName("Skinned");
    TStringList found;
    // The search is given one button but finds its sibling under the same owner; Plain, of another
    // class, is left out.
    GetComponentNames(custom, &found, "TZQImgButton");
    ASSERT_EQ(found.Count(), 1);
    EXPECT_EQ(found.Strings(0), "Skinned");
    EXPECT_EQ(found.Objects(0), img);
}

TEST(Registration, ControlsAreFoundByClassName)
{
    const TComponentClass& cls = FindClass("TZQEdit");
    // Made without an owner, so the caller must free it.
    std::unique_ptr<TComponent> made(cls.Create(nullptr));
    EXPECT_EQ(made->ClassName(), "TZQEdit");
    EXPECT_EQ(Zqbrevan2vclreg::PaletteClasses().front(), "TZQEdit");
    TComponent owner(nullptr);
    auto* sub = new TZQSubComboBox(&owner);
    // The control names itself when built.
    EXPECT_EQ(sub->Name(), "SubComboBox");
    // A second one under the same owner fails the duplicate-name check.
    EXPECT_THROW(new TZQSubComboBox(&owner), EComponentError);
}

TEST(Skins, BitmapsHaveTheirSizes)
{
    struct Case { const char* name; int w, h; } cases[] = {
        {"IMG_BTN_AC", 36, 20}, {"IMG_BTN_DE", 36, 20}, {"COMBO_BTN_AC", 16, 16}, {"COMBO_BTN_DE", 16, 16}};
    for (auto c : cases) {
        TBitmap b;
        ASSERT_TRUE(LoadSkinBitmap(c.name, &b)) << c.name;
        EXPECT_EQ(b.Width(), c.w);
        EXPECT_EQ(b.Height(), c.h);
        EXPECT_EQ(b.PixelFormat(), pf24bit);
    }
    TBitmap b;
    EXPECT_FALSE(LoadSkinBitmap("NO_SUCH", &b));
}

TEST(DrawBorder, OutlinesInsideTheRectangle)
{
    // Width w covers the outermost w pixels on every side.
    for (int w : {1, 2, 3}) {
        TBitmap b(12, 12);
        DrawBorder(b.Canvas(), Rect(0, 0, 12, 12), clRed, w);
        // One pass scans the middle row and the middle column: for width 2, positions 0, 1, 10 and
        // 11 are red.
        for (int x = 0; x < 12; ++x) {
            bool border = x < w || x >= 12 - w;
            EXPECT_EQ(b.Canvas()->Pixel(x, 6) == clRed, border) << "width " << w << " x " << x;
            EXPECT_EQ(b.Canvas()->Pixel(6, x) == clRed, border) << "width " << w << " y " << x;
        }
        EXPECT_EQ(b.Canvas()->Brush()->Style(), bsClear);
        EXPECT_EQ(b.Canvas()->Pen()->Width(), 1); // the pen is put back
    }
    DrawBorder(nullptr, Rect(0, 0, 1, 1), clRed, 1); // no canvas: nothing
}

TEST(CheckSquare, PlacementFollowsReadingOrderAndAlignment)
{
    TRect client = Rect(0, 0, 100, 17);
    // The square is 13 wide at one edge, 0 to 13 or 87 to 100, and bdRightToLeft swaps the edges;
    // the last two modes keep the full width.
    struct Case { TBiDiMode bidi; TLeftRight align; int left, right; } cases[] = {
        {bdLeftToRight, lrRight, 0, 13}, {bdLeftToRight, lrLeft, 87, 100},
        {bdRightToLeft, lrRight, 87, 100}, {bdRightToLeft, lrLeft, 0, 13},
        {bdRightToLeftNoAlign, lrRight, 0, 100}, {bdRightToLeftReadingOnly, lrLeft, 0, 100}};
    for (auto c : cases) {
        TRect r = CheckSquare(client, c.bidi, c.align);
        EXPECT_EQ(r.Left, c.left);
        EXPECT_EQ(r.Right, c.right);
        // Centred in height: (17 - 13) / 2 = 2, whatever the mode.
        EXPECT_EQ(r.Top, 2);
        EXPECT_EQ(r.Bottom, 15);
    }
}
