/*
 * Draws into small in-memory bitmaps and reads single pixels back to check colours, fonts, canvas
 * drawing and bitmaps. The canvas tests mostly set pen and brush, draw, then scan one row or
 * column for a colour and compare the exact list of positions, so an edge that moves by one pixel
 * fails. These expectations rely on a new bitmap being white.
 */
#include "platform/Graphics.h"
#include "platform/qt/Graphics.h"
#include "platform/testing/TempDir.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Columns (or rows) of a bitmap that hold the given colour along one line.
std::vector<int> RunOf(TBitmap& b, TColor c, bool row, int fixed)
{
    std::vector<int> hits;
    int n = row ? b.Width() : b.Height();
    // Pixel takes x first, so a row scan varies x and a column scan varies y. Hits come out in
    // ascending order and need not touch, which lets the gaps of a dotted line show in the result.
    for (int i = 0; i < n; ++i)
        if (b.Canvas()->Pixel(row ? i : fixed, row ? fixed : i) == c)
            hits.push_back(i);
    return hits;
}

} // namespace

TEST(Color, SystemColoursResolveThroughTheFixedPalette)
{
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
    // Red sits in the low byte: 1 + 2 * 256 + 3 * 65536 is 0x030201, which is also why the text
    // form below reads blue, green, red.
    EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), 0x030201);
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
    // A system colour's name comes back as the constant itself, still to be resolved by
    // ColorToRGB.
    EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
    EXPECT_EQ(StringToColor("$00030201"), RGB(1, 2, 3));
    EXPECT_THROW(StringToColor("nocolour"), EConvertError);
}

TEST(Font, SizeAndHeightAndKoreanFace)
{
    TFont f;
    f.SetName("굴림");
    f.SetSize(9);
    // At 96 pixels per inch, 9 points are 9 * 96 / 72 = 12 pixels; the minus sign marks a
    // character height rather than a cell height.
    EXPECT_EQ(f.Height(), -12);
    EXPECT_EQ(f.Size(), 9);
    EXPECT_EQ(MapFontFamily("굴림"), "NanumGothic");
    EXPECT_EQ(QFontInfo(ToQFont(f)).family(), QStringLiteral("NanumGothic")); // installed and used
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    // The size is 9 already, so this raises no change and the one counted comes from the colour.
    f.SetSize(9);
    f.SetColor(clRed);
    EXPECT_EQ(changes, 1);
    TCanvas c;
    c.Font()->Assign(&f);
    EXPECT_GT(c.TextWidth("가나다"), c.TextWidth("가"));
    EXPECT_GE(c.TextHeight("가"), 12);
}

TEST(Canvas, RectangleRightAndBottomAreExclusive)
{
    TBitmap b(12, 12);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clRed);
    c->Brush()->SetColor(clBlue);
    c->Rectangle(2, 2, 8, 8);
    // Row 2 is the top border. The right edge 8 is exclusive, so the border's last column is 7,
    // and by the same rule its last row is 7.
    EXPECT_EQ(RunOf(b, clRed, true, 2), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c->Pixel(8, 5), clWhite);
    EXPECT_EQ(c->Pixel(5, 7), clRed);
    EXPECT_EQ(c->Pixel(5, 5), clBlue);
    // FillRect covers exactly left..right-1.
    c->Brush()->SetColor(clGreen);
    c->FillRect(Rect(0, 10, 3, 12));
    EXPECT_EQ(RunOf(b, clGreen, true, 10), (std::vector<int>{0, 1, 2}));
}

TEST(Canvas, LineToLeavesTheEndPointOutAndPenStylesBreakTheLine)
{
    TBitmap b(40, 10);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clBlack);
    c->MoveTo(0, 1);
    c->LineTo(5, 1);
    EXPECT_EQ(RunOf(b, clBlack, true, 1), (std::vector<int>{0, 1, 2, 3, 4}));
    // The pen rests on the unpainted end point, so a following LineTo starts by painting it and
    // joined lines have no gap.
    EXPECT_EQ(c->PenPos(), Point(5, 1));
    c->Pen()->SetStyle(psDot);
    c->MoveTo(0, 5);
    c->LineTo(12, 5);
    // A dot is three pixels on and three off: 0 to 2 and 6 to 8 are painted, and 9 to 11 fall in a
    // gap.
    EXPECT_EQ(RunOf(b, clBlack, true, 5), (std::vector<int>{0, 1, 2, 6, 7, 8}));
}

TEST(Canvas, WidePenCoversItsWidth)
{
    TBitmap b(30, 20);
    TCanvas* c = b.Canvas();
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(7);
    c->MoveTo(5, 10);
    c->LineTo(25, 10);
    // Width 7 on y = 10 reaches three pixels to each side, 7 to 13. Column 15 is well inside the
    // line, so the shape of its ends plays no part.
    EXPECT_EQ(RunOf(b, clBlack, false, 15), (std::vector<int>{7, 8, 9, 10, 11, 12, 13}));
}

TEST(Canvas, WidePenRectangleStaysCentredOnItsPath)
{
    // Width 3 on (1,1,9,9): the pen covers 0..2 on the left and 7..9 on the right.
    TBitmap b(10, 10);
    TCanvas* c = b.Canvas();
    c->Pen()->SetWidth(3);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    // The path runs along 1 and 8, because 9 is exclusive, and the pen adds one pixel on each
    // side. The clear brush leaves the middle unpainted.
    c->Rectangle(1, 1, 9, 9);
    EXPECT_EQ(RunOf(b, clBlack, true, 5), (std::vector<int>{0, 1, 2, 7, 8, 9}));
}

TEST(Canvas, DrawTextAlignsAndMeasures)
{
    TBitmap b(100, 30);
    TCanvas* c = b.Canvas();
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    TRect calc = Rect(0, 0, 100, 30);
    // The & marks the next letter and takes no width. DT_CALCRECT only measures: text painted here
    // at the left edge would pull leftmost below towards 0.
    c->DrawText("&Ab", calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Width(), c->TextWidth("Ab"));
    TRect r = Rect(0, 0, 100, 30);
    c->DrawText("Ab", r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    int leftmost = 100;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 30; ++y)
            if (c->Pixel(x, y) != clWhite)
                leftmost = std::min(leftmost, x);
    // Right-aligned text begins near 100 minus its width; three pixels of slack are allowed to the
    // left of that.
    EXPECT_GT(leftmost, 100 - c->TextWidth("Ab") - 3);
}

TEST(Bitmap, TransparentColourIsLeftOutWhenDrawn)
{
    TBitmap src(4, 4);
    src.Canvas()->Brush()->SetColor(clFuchsia);
    src.Canvas()->FillRect(Rect(0, 0, 4, 4));
    src.Canvas()->SetPixel(1, 1, clBlue);
    EXPECT_EQ(src.TransparentColor(), clFuchsia); // bottom-left pixel
    src.SetTransparent(true);
    TBitmap dst(4, 4);
    dst.Canvas()->Draw(0, 0, &src);
    EXPECT_EQ(dst.Canvas()->Pixel(0, 0), clWhite);
    EXPECT_EQ(dst.Canvas()->Pixel(1, 1), clBlue);
    src.SetTransparent(false);
    // With transparency off the fuchsia pixels are copied too. The 4 by 4 picture shrinks into the
    // top-left 2 by 2, so (3, 3) stays untouched.
    dst.Canvas()->StretchDraw(Rect(0, 0, 2, 2), &src);
    EXPECT_EQ(dst.Canvas()->Pixel(0, 0), clFuchsia);
    EXPECT_EQ(dst.Canvas()->Pixel(3, 3), clWhite);
}

TEST(Bitmap, SavesA24BitFileAndLoadsItBack)
{
    TempDir dir;
    std::filesystem::path path = dir.File("bitmap.bmp");
    TBitmap b(5, 3);
    // The far corner shows row-length mistakes: five pixels of three bytes make 15, and BMP rows
    // are padded to 16.
    b.Canvas()->SetPixel(4, 2, RGB(10, 20, 30));
    b.SaveToFile(path.string());
    std::ifstream in(path, std::ios::binary);
    char header[30] = {};
    in.read(header, 30);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[28], 24); // bits per pixel
    TBitmap back;
    back.LoadFromFile(path.string());
    EXPECT_EQ(back.Width(), 5);
    EXPECT_EQ(back.Canvas()->Pixel(4, 2), RGB(10, 20, 30));
    std::filesystem::remove(path);
    EXPECT_THROW(back.LoadFromFile(path.string()), EInvalidGraphic);
}

TEST(Bitmap, CanvasDrawingRaisesChange)
{
    TBitmap b(3, 3);
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Canvas()->SetPixel(0, 0, clRed);
    EXPECT_EQ(changes, 1);
    TBitmap copy;
    copy.Assign(&b);
    EXPECT_EQ(copy.Canvas()->Pixel(0, 0), clRed);
}

TEST(Bitmap, WidthThenHeightOnAnEmptyBitmapGivesThatSize)
{
    TBitmap b;
    b.SetWidth(12);
    // A width alone leaves the bitmap empty but must be remembered until the height arrives; the
    // second half checks the other order.
    EXPECT_TRUE(b.Empty());
    b.SetHeight(7);
    EXPECT_EQ(b.Width(), 12);
    EXPECT_EQ(b.Height(), 7);
    TBitmap c;
    c.SetHeight(3);
    c.SetWidth(4);
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.Height(), 3);
}
