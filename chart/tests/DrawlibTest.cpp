/*
 * Checks the chart drawing helpers: price and line rules against tables of worked cases, marks by
 * counting pixels on small bitmaps, and the multi-chart page both by sampled pixels and by the PDF
 * it prints. The drawing tests fill a TSheet with one background colour first, so a mark that
 * should be missing shows as an unchanged count and a stray pixel shows as a wrong one. Bars are
 * held newest first, so index 0 is compared with index 1. The print test works on the shared
 * Printer() object and clears its file name when it is done.
 */
#include "chart/Drawlibunit.h"
#include "chart/Zqdrawlib.h"

#include "platform/Forms.h"
#include "platform/Printers.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <unistd.h>

namespace {

// Two kinds for which price limits apply. The tests pass other numbers, such as 16 and 32, where a
// price at the limit must count as a plain rise or fall.
constexpr int MARKET_A = 0x100001, MARKET_B = 0x100002;

TEST(DrawRules, LimitRateFollowsTheTradingDate)
{
    // Both sides of each date boundary are listed. 0.30 starts at 20150615; before 20050327 the
    // flag decides, 0.15 when set and 0.12 when clear; a date below 19000000 gives 0.15 even with
    // the flag clear.
    struct Case { int date; bool flag; double rate; };
    const Case cases[] = {
        {20150615, false, 0.30}, {20240105, true, 0.30},  {20150614, false, 0.15},
        {20050327, false, 0.15}, {20050326, true, 0.15},  {20050326, false, 0.12},
        {19000000, false, 0.12}, {18991231, false, 0.15}, {0, true, 0.15},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PriceLimitRate(c.date, c.flag), c.rate) << c.date << " " << c.flag;
}

TEST(DrawRules, TickTableByPriceFlagAndDate)
{
    // Prices sit on and just below each step, so 500000 gives 1000 and 499999 gives 500. With the
    // flag clear the date matters too: from 20030720 the tick stops growing at 100, while before
    // that day 4999 still has a tick of 10 rather than 5.
    struct Case { int price; bool flag; int date; int tick; };
    const Case cases[] = {
        {500000, true, 20240105, 1000}, {500000, false, 20030719, 1000}, {500000, false, 20030720, 100},
        {499999, true, 20240105, 500},  {100000, false, 20030720, 100},  {99999, true, 20240105, 100},
        {50000, false, 20240105, 100},  {49999, false, 20240105, 50},    {10000, true, 20240105, 50},
        {9999, false, 20240105, 10},    {5000, true, 20240105, 10},      {4999, true, 20240105, 5},
        {4999, false, 20030719, 10},    {4999, false, 20030720, 5},      {0, true, 19990101, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PriceTick(c.price, c.flag, c.date), c.tick) << c.price << " " << c.flag << " " << c.date;
}

TEST(DrawRules, LimitsRoundInsideTheirTick)
{
    // The upper limit is rounded down and the lower one up, so neither passes the rate. For 4005
    // at 12 % the raw limits are 4485.6 and 3524.4; the tick is 10 for that date with the flag
    // clear, which gives 4480 and 3530.
    struct Case { int base; bool flag; int date; double upper; double lower; };
    const Case cases[] = {
        {10000, true, 20050327, 11500, 8500},   // exact multiples stay
        {12345, false, 20160104, 16000, 8650},  // 16048 down to 50s; 8641 up to the base's 50s
        {4000, false, 19990104, 4480, 3520},    // 12 % with the flag clear
        {4005, false, 19990104, 4480, 3530},
        {400000, true, 20100104, 460000, 340000},
        {400000, false, 20100104, 460000, 340000},
        {0, true, 20240105, 0, 0},
    };
    for (const Case& c : cases) {
        // Exact comparison is right for these doubles, because a rounded limit is a whole number
        // of ticks.
        EXPECT_EQ(ZQGetHiest(c.base, c.flag, c.date), c.upper) << c.base;
        EXPECT_EQ(ZQGetLowest(c.base, c.flag, c.date), c.lower) << c.base;
    }
}

TEST(DrawRules, ChangeTagsReachLimitsOnlyForMarketKinds)
{
    // Tags run from 5 at the upper limit through 4 up, 3 unchanged and 2 down to 1 at the lower
    // limit. With base 10000 and 15 % the limits are 11500 and 8500, so 11499 is still only a
    // rise. The fraction in 10000.7 does not move the limit away from 11500.
    struct Case { double price; double base; int kind; int tag; };
    const Case cases[] = {
        {11500, 10000.7, MARKET_A, 5}, {11499, 10000, MARKET_A, 4}, {10000, 10000, MARKET_B, 3},
        {9000, 10000, MARKET_B, 2},    {8500, 10000, MARKET_B, 1},  {8500, 10000, MARKET_A, 1},
        {11500, 10000, 16, 4},         {8500, 10000, 32, 2},        {10000, 10000, 0, 3},
        {100, 0, MARKET_A, 4},  // no base, no limits
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDeabiTag(c.price, c.base, c.kind, 20100104), c.tag) << c.price << " " << c.kind;

    // The ratio is the change in percent of the second argument. A base of zero gives 0 instead of
    // a division by zero.
    EXPECT_DOUBLE_EQ(DeurakRatio(110, 100), 10);
    EXPECT_DOUBLE_EQ(DeurakRatio(90, 100), -10);
    EXPECT_EQ(DeurakRatio(90, 0), 0);
}

TEST(DrawGeometry, LineParametersPickTheSteeringAxis)
{
    // The axis with the longer step steers, and slope and intercept give the other coordinate from
    // it. From (0,2) to (10,7) this is y = 0.5 x + 2; from (0,0) to (3,10) it is x = 0.3 y, which
    // keeps the slope at 1 or below in size and lets a vertical line have slope 0.
    struct Case { TPoint a, b; TLineOrientation o; double slope, intercept; };
    const Case cases[] = {
        {{3, 3}, {3, 3}, loPoint, 0, 0},
        {{0, 2}, {10, 7}, loByX, 0.5, 2},
        {{10, 10}, {0, 0}, loByX, 1, 0},      // equal steps steer by x
        {{5, 0}, {5, 10}, loByY, 0, 5},       // vertical
        {{0, 0}, {3, 10}, loByY, 0.3, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 exposes an output that is never written, also for the single-point case,
        // where both values must come back as 0.
        double slope = -1, intercept = -1;
        TLineOrientation o = loPoint;
        CalcLineParameters(c.a, c.b, slope, intercept, o);
        EXPECT_EQ(o, c.o);
        EXPECT_DOUBLE_EQ(slope, c.slope);
        EXPECT_DOUBLE_EQ(intercept, c.intercept);
    }
    // The second point is taken from the first, and negative differences are kept.
    EXPECT_EQ(SubtractPoints({7, 3}, {2, 5}), (TPoint{5, -2}));
}

TEST(DrawGeometry, NearLineWithinFourPixelsInsideTheSegment)
{
    // The distance is measured along the axis that does not steer: 4 pixels away is near, 5 is
    // not. The point must also lie between the two ends, which count as inside, so (101,0) misses
    // a line ending at 100. A segment of no length is near nothing, not even its own point.
    struct Case { TPoint p, a, b; bool near; };
    const Case cases[] = {
        {{50, 4}, {0, 0}, {100, 0}, true},   {{50, 5}, {0, 0}, {100, 0}, false},
        {{100, 0}, {0, 0}, {100, 0}, true},  {{101, 0}, {0, 0}, {100, 0}, false},
        {{9, 50}, {5, 0}, {5, 100}, true},   {{10, 50}, {5, 0}, {5, 100}, false},
        {{1, 50}, {5, 100}, {5, 0}, true},   {{5, 101}, {5, 0}, {5, 100}, false},
        {{3, 3}, {3, 3}, {3, 3}, false},
        // y = 0.3 x at x = 5 is 1.5, taken up to 2
        {{5, -2}, {0, 0}, {10, 3}, true},    {{5, -3}, {0, 0}, {10, 3}, false},
        {{5, 6}, {0, 0}, {10, 3}, true},     {{5, 7}, {0, 0}, {10, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearLine(c.p, c.a, c.b), c.near) << c.p.X << "," << c.p.Y;
}

TEST(DrawGeometry, PointsInAnEllipse)
{
    // The box 20 by 10 has its centre at (10,5) and radii 10 and 5. Point (17,8) gives 0.49 + 0.36
    // = 0.85 and is inside, (18,9) gives 0.64 + 0.64 = 1.28 and is outside, and a sum of exactly 1
    // counts as inside. A box one pixel wide or high contains nothing, while swapped corners still
    // work.
    struct Case { TRect r; TPoint p; bool in; };
    const Case cases[] = {
        {{0, 0, 20, 10}, {10, 5}, true},  {{0, 0, 20, 10}, {20, 5}, true},
        {{0, 0, 20, 10}, {21, 5}, false}, {{0, 0, 20, 10}, {10, 0}, true},
        {{0, 0, 20, 10}, {17, 8}, true},  {{0, 0, 20, 10}, {18, 9}, false},
        {{0, 0, 1, 100}, {0, 50}, false}, {{0, 0, 1, 100}, {0, 0}, false},
        {{0, 0, 100, 1}, {50, 0}, false}, {{20, 10, 0, 0}, {10, 5}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PtInEllipse(c.r, c.p), c.in) << c.p.X << "," << c.p.Y;
}

TEST(DrawLabels, ValueTextsAndAdjustmentLabels)
{
    // Kind 0 leaves the number ungrouped.
    EXPECT_EQ(FormatValueString(1234.5, 0, ""), "1234.5");
    // The market flag groups thousands and rounds to whole numbers in spite of the two decimals in
    // the format argument.
    EXPECT_EQ(FormatValueString(1234.5, DRAW_MARKET_FLAG, "0.00"), "1,235");
    // This kind shows two decimals, and the meaningless format "x" does not disturb it.
    EXPECT_EQ(FormatValueString(1234.5, 0x10, "x"), "1,234.50");
    EXPECT_EQ(ModifyLabel(1), "←권리락");
    EXPECT_EQ(ModifyLabel(7), "←권리중간배당락");
    EXPECT_EQ(ModifyLabel(9), "←감자");
    // Types outside 1 to 9 have an empty label, which DrawModifyMark relies on to draw nothing.
    EXPECT_EQ(ModifyLabel(0), "");
    EXPECT_EQ(ModifyLabel(10), "");
}

// ---------------------------------------------------------------- drawn marks

struct TSheet {
    // The bitmap that a test draws on through its canvas and then reads back pixel by pixel.
    TBitmap b;
    TSheet(int w, int h, TColor bg = clLime) : b(w, h) { FillRect(b.Canvas(), Rect(0, 0, w, h), bg); }
    TColor At(int x, int y) const { return b.Canvas()->Pixel(x, y); }
    // Right and bottom are exclusive, as in the drawing calls. Rect(10, 5, 11, 30) is therefore
    // column 10, rows 5 to 29, which makes 25 pixels.
    int Count(TColor c, TRect r) const
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += At(x, y) == c;
        return n;
    }
    int Count(TColor c) const { return Count(c, Rect(0, 0, b.Width(), b.Height())); }
};

// Builds a bar with just the two fields the limit marks need; the rest keep the defaults of
// DAYDATA.
DAYDATA Close(int date, double close)
{
    DAYDATA d;
    d.date = date;
    d.close = close;
    return d;
}

TEST(DrawMarks, LimitMarksSitAboveTheHighOrBelowTheLow)
{
    TBitmap up, down;
    // The case table below points at these two pictures, so the test cannot go on without them.
    ASSERT_TRUE(ZQDrawLib::LoadBitmapResource("UP_LIMIT", &up));
    ASSERT_TRUE(ZQDrawLib::LoadBitmapResource("DOWN_LIMIT", &down));
    struct Case { double close; int kind; TBitmap* mark; int top; };
    // The calls pass 40 as the y of the high and 50 as that of the low. The upper mark starts 20
    // pixels above the high, at 20, and the lower one 6 pixels under the low, at 56. A close of
    // 8500.9 still counts as the limit 8500, but 11450 is one tick of 50 short of 11500.
    const Case cases[] = {
        {11500, MARKET_A, &up, 40 - 20}, {8500.9, MARKET_B, &down, 50 + 6},
        {11450, MARKET_A, nullptr, 0}, {11500, 16, nullptr, 0},
    };
    for (const Case& c : cases) {
        TZQList bars;
        // The newer bar goes in first; its limits come from the close of the older bar behind it.
        bars.Add(Close(20100105, c.close));
        bars.Add(Close(20100104, 10000));
        TSheet sheet(80, 100);
        DrawHighestLowestMark(sheet.b.Canvas(), &bars, 0, c.kind, 30, 40, 50);
        if (!c.mark) {
            // No mark expected means the sheet must still be background from edge to edge.
            EXPECT_EQ(sheet.Count(clLime), 80 * 100) << c.close;
            continue;
        }
        // The picture lands at (x - 7, top), its key colour left out.
        TBitmap* m = c.mark;
        int drawn = 0;
        for (int y = 0; y < m->Height(); ++y)
            for (int x = 0; x < m->Width(); ++x) {
                TColor want = m->Canvas()->Pixel(x, y);
                TColor got = sheet.At(23 + x, c.top + y);
                EXPECT_EQ(got, want == clWhite ? clLime : want) << x << "," << y;
                drawn += want != clWhite;
            }
        // Without this check an entirely white picture would pass the loop above with nothing
        // drawn.
        EXPECT_GT(drawn, 20);
        // The background lost exactly as many pixels as the picture has, so nothing was drawn
        // outside it.
        EXPECT_EQ(sheet.Count(clLime), 80 * 100 - drawn);
    }

    // The oldest bar has nothing to compare with; bad arguments draw nothing.
    TZQList bars;
    bars.Add(Close(20100105, 11500));
    bars.Add(Close(20100104, 10000));
    TSheet sheet(80, 100);
    // The three calls share one sheet, so the single count afterwards covers them together.
    DrawHighestLowestMark(sheet.b.Canvas(), &bars, 1, MARKET_A, 30, 40, 50);
    DrawHighestLowestMark(sheet.b.Canvas(), &bars, -1, MARKET_A, 30, 40, 50);
    DrawHighestLowestMark(sheet.b.Canvas(), nullptr, 0, MARKET_A, 30, 40, 50);
    EXPECT_EQ(sheet.Count(clLime), 80 * 100);
}

TEST(DrawMarks, NewsMarkIsALineOrARectangle)
{
    DAYDATA bar;
    INDEX_STRUCT pos;
    // Equal left and right edges select the line form; a wider bar gets the rectangle.
    pos.left = pos.right = 10;
    TSheet sheet(40, 40);
    sheet.b.Canvas()->Pen()->SetColor(clBlue);
    sheet.b.Canvas()->Brush()->SetColor(clYellow);
    DrawNewsMark(sheet.b.Canvas(), &bar, &pos, 5, 30);
    EXPECT_EQ(sheet.Count(clLime), 40 * 40);  // no news

    bar.newsMark = 1;
    DrawNewsMark(sheet.b.Canvas(), &bar, &pos, 5, 30);
    // Rows 5 to 29 make 25 pixels, as the bottom row is left out. The second count shows that they
    // are all in column 10.
    EXPECT_EQ(sheet.Count(clBlue), 25);
    EXPECT_EQ(sheet.Count(clBlue, Rect(10, 5, 11, 30)), 25);

    TSheet box(40, 40);
    box.b.Canvas()->Pen()->SetColor(clBlue);
    box.b.Canvas()->Brush()->SetColor(clYellow);
    pos.right = 20;
    DrawNewsMark(box.b.Canvas(), &bar, &pos, 5, 30);
    EXPECT_EQ(box.At(10, 5), clBlue);
    // Right 20 and bottom 30 are exclusive, so the last corner of the outline is (19,29).
    EXPECT_EQ(box.At(19, 29), clBlue);
    EXPECT_EQ(box.At(15, 15), clYellow);
    EXPECT_EQ(box.At(20, 15), clLime);
}

TEST(DrawMarks, AdjustmentLabelIsWrittenInItsColourOnAClearBrush)
{
    DAYDATA bar;
    INDEX_STRUCT pos;
    pos.labelX = 4;
    // 10 is just past the last known type and has no label.
    bar.adjustType = 10;
    TSheet sheet(200, 30);
    DrawModifyMark(sheet.b.Canvas(), &bar, &pos, 5, clRed);
    EXPECT_EQ(sheet.Count(clLime), 200 * 30);

    bar.adjustType = 2;
    std::memcpy(bar.adjustText, "1:0.5 Hanbit Co", 16);  // the field full, no terminator
    DrawModifyMark(sheet.b.Canvas(), &bar, &pos, 5, clRed);
    EXPECT_GT(sheet.Count(clRed, Rect(4, 5, 200, 30)), 20);
    // The text starts at labelX, so the four columns left of it stay free.
    EXPECT_EQ(sheet.Count(clRed, Rect(0, 0, 4, 30)), 0);
    EXPECT_EQ(sheet.Count(clWhite), 0);  // the brush stayed clear
}

TEST(DrawMarks, ValueStringTakesItsThreeColours)
{
    TSheet sheet(120, 30);
    TCanvas* c = sheet.b.Canvas();
    // The colours go to brush, pen and font in this order, and the canvas keeps them after the
    // call, as the next three checks show.
    DrawValueString(c, 2, 2, 1234567, DRAW_MARKET_FLAG, "#", clYellow, clGreen, clNavy);
    EXPECT_EQ(c->Font()->Color(), clNavy);
    EXPECT_EQ(c->Brush()->Color(), clYellow);
    EXPECT_EQ(c->Pen()->Color(), clGreen);
    EXPECT_GT(sheet.Count(clNavy), 20);
    EXPECT_GT(sheet.Count(clYellow), 20);  // the opaque text background
}

TEST(DrawMarks, ArrowHeadIsARedTriangleAtTheEnd)
{
    TSheet sheet(100, 100, clWhite);
    DrawArrow(sheet.b.Canvas(), {10, 50}, {90, 50});
    // The shaft covers x 10 to 89; the end point itself is not drawn by the line, hence 80 pixels
    // and not 81.
    EXPECT_EQ(sheet.Count(clRed, Rect(10, 50, 90, 51)), 80);  // the shaft
    EXPECT_EQ(sheet.At(80, 51), clRed);                        // inside the head
    EXPECT_EQ(sheet.At(77, 52), clRed);
    EXPECT_EQ(sheet.At(80, 55), clWhite);
    EXPECT_EQ(sheet.Count(clRed, Rect(0, 0, 75, 49)), 0);      // nothing above the shaft before the head
    EXPECT_EQ(sheet.Count(clRed, Rect(0, 56, 100, 100)), 0);

    // Upward: the head opens below the tip, at most 15 pixels down.
    TSheet up(100, 100, clWhite);
    DrawArrow(up.b.Canvas(), {50, 90}, {50, 10});
    EXPECT_EQ(up.At(50, 20), clRed);
    EXPECT_EQ(up.At(52, 22), clRed);
    EXPECT_EQ(up.At(52, 12), clWhite);
    EXPECT_EQ(up.Count(clRed, Rect(0, 0, 100, 10)), 0);
    // Together with the next line this holds the arrow between columns 47 and 53, which bounds the
    // width of the head on both sides.
    EXPECT_EQ(up.Count(clRed, Rect(54, 0, 100, 100)), 0);
    EXPECT_EQ(up.Count(clRed, Rect(0, 0, 47, 100)), 0);
}

// ---------------------------------------------------------------- resources

TEST(DrawResources, EveryNamedPictureIsDrawnOnItsKeyColour)
{
    std::vector<std::string> bitmaps = ZQDrawLib::BitmapResourceNames();
    std::vector<std::string> cursors = ZQDrawLib::CursorResourceNames();
    // Fixed totals, so adding or removing a picture means changing these numbers too.
    EXPECT_EQ(bitmaps.size(), 23u);
    EXPECT_EQ(cursors.size(), 33u);
    for (const char* name : {"BUY_ARROW", "BUY_SIGNAL_02", "SELL_STOP_SIGNAL_00", "PANEL_CLOSE_BTN",
                             "NEWS_BMP", "UP_LIMIT", "DOWN_LIMIT", "RIGHT_ARROW"})
        EXPECT_NE(std::find(bitmaps.begin(), bitmaps.end(), name), bitmaps.end()) << name;
    for (const char* name : {"CANDLE_INFO", "X_CURSOR", "LEFTDOWN_GANN_CURSOR", "P_TIME_CURSOR", "WASTE_CURSOR"})
        EXPECT_NE(std::find(cursors.begin(), cursors.end(), name), cursors.end()) << name;

    // Holds each picture as text, its width followed by its pixel values. The width keeps apart
    // two pictures of different shape whose pixels happen to read the same in sequence.
    std::set<std::string> seen;
    for (const std::string& name : bitmaps) {
        TBitmap b;
        ASSERT_TRUE(ZQDrawLib::LoadBitmapResource(name, &b)) << name;
        EXPECT_GE(b.Width(), 9) << name;
        EXPECT_LE(b.Width(), 16) << name;
        // The top left pixel must have the key colour that is left out when the picture is drawn.
        EXPECT_EQ(b.Canvas()->Pixel(0, 0), clWhite) << name;
        int marked = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                marked += b.Canvas()->Pixel(x, y) != clWhite;
        EXPECT_GT(marked, 8) << name;
        // Pictures differ from one another.
        std::string bytes;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                bytes += std::to_string(b.Canvas()->Pixel(x, y)) + ",";
        EXPECT_TRUE(seen.insert(std::to_string(b.Width()) + "x" + bytes).second) << name;
    }
    for (const std::string& name : cursors) {
        TBitmap b;
        // Starts outside the picture, so a loader that never sets the hot spot fails the range
        // check below.
        TPoint hot{-1, -1};
        ASSERT_TRUE(ZQDrawLib::LoadCursorResource(name, &b, &hot)) << name;
        EXPECT_EQ(b.Width(), 32);
        EXPECT_EQ(b.Height(), 32);
        // Cursors use fuchsia as their key colour, where the bitmaps use white.
        EXPECT_EQ(b.Canvas()->Pixel(0, 0), clFuchsia) << name;
        EXPECT_TRUE(hot.X >= 0 && hot.X < 32 && hot.Y >= 0 && hot.Y < 32) << name;
    }

    TBitmap untouched(3, 3);
    EXPECT_FALSE(ZQDrawLib::LoadBitmapResource("NO_SUCH", &untouched));
    // A failed load returns false and leaves the target bitmap as it was.
    EXPECT_EQ(untouched.Width(), 3);
    EXPECT_FALSE(ZQDrawLib::LoadCursorResource("NO_SUCH", &untouched, nullptr));
    EXPECT_THROW(ZQDrawLib::LoadBitmapResourceOrRaise("NO_SUCH", &untouched), EResNotFound);
}

// ---------------------------------------------------------------- multi-chart printout

class ChartWindow : public TForm {
public:
    ChartWindow(TComponent* owner, TRect r, TColor color, const char* title) : TForm(owner)
    {
        // This style is what makes the form count among the frame's MDI children.
        SetFormStyle(fsMDIChild);
        SetBorderStyle(bsNone);
        SetBounds(r.Left, r.Top, r.Width(), r.Height());
        SetColor(color);
        // The tag carries the address of the title, not a copy, so the text must outlive the
        // window. String literals do, and a null pointer means that there is no title.
        SetTag(reinterpret_cast<NativeInt>(title));
    }
};

struct TFrame {
    // Owns the windows created below, which is why they are never deleted by hand.
    TForm frame{nullptr};
    TFrame()
    {
        frame.SetFormStyle(fsMDIForm);
        new ChartWindow(&frame, Rect(10, 10, 210, 130), clAqua, "Hanbit Trading 일봉");
        new TForm(&frame);  // not a chart window
        new ChartWindow(&frame, Rect(230, 40, 390, 160), clYellow, nullptr);
    }
};

TEST(MultiChart, ChartWindowsAreLaidOutWithTitleStrips)
{
    TFrame f;
    // Confirms that the plain TForm between the two chart windows is not counted.
    ASSERT_EQ(f.frame.MDIChildCount(), 2);
    // Starts at one pixel on purpose: DrawMultiChart has to bring the page to the size of the
    // area.
    TSheet page(1, 1);
    DrawMultiChart(&f.frame, Rect(0, 0, 400, 200), &page.b);
    ASSERT_EQ(page.b.Width(), 400);
    ASSERT_EQ(page.b.Height(), 200);

    // First window: 200 x 120, its image less the bottom 20 rows under a 20-pixel strip.
    EXPECT_EQ(page.At(0, 0), clWhite);
    EXPECT_EQ(page.At(10, 10), clBlack);    // frame corner
    EXPECT_EQ(page.At(210, 70), clBlack);   // right edge at left + width
    EXPECT_EQ(page.At(100, 130), clBlack);  // bottom edge at top + (120 - 20) + 20
    EXPECT_EQ(page.At(100, 131), clWhite);
    EXPECT_EQ(page.At(200, 20), clSilver);  // strip, 17 rows
    EXPECT_EQ(page.At(200, 26), clSilver);
    EXPECT_EQ(page.At(200, 27), clWhite);   // the gap under the strip
    EXPECT_EQ(page.At(200, 30), clAqua);    // the window's image
    EXPECT_EQ(page.At(200, 129), clAqua);
    EXPECT_GT(page.Count(clBlack, Rect(15, 12, 150, 27)), 15);  // the title text
    // Second window: no title in its strip.
    EXPECT_EQ(page.At(300, 45), clSilver);
    EXPECT_EQ(page.Count(clBlack, Rect(232, 42, 380, 56)), 0);
    EXPECT_EQ(page.At(300, 100), clYellow);
    // The second window is 120 high from row 40, so its frame ends at 40 + (120 - 20) + 20 = 160
    // and row 161 is blank again.
    EXPECT_EQ(page.At(300, 161), clWhite);

    // An empty area gives an empty page.
    DrawMultiChart(&f.frame, Rect(0, 0, 0, 0), &page.b);
    EXPECT_TRUE(page.b.Empty());
}

TEST(MultiChart, TwoChartWindowsPrintOnOnePage)
{
    TempDir dir;
    std::string file = dir.File("print.pdf");
    TFrame f;
    Printer()->SetFileName(file);
    MultiChartPrint(&f.frame, Rect(0, 0, 400, 200));
    // The document must be closed by now, or the file read below could be incomplete.
    EXPECT_FALSE(Printer()->Printing());
    std::ifstream in(file, std::ios::binary);
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The [^s] keeps the /Pages tree node out of the count, leaving the single pages.
    std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
    EXPECT_NE(pdf.find("/Image"), std::string::npos);
    // Removed so that the later existence check speaks for the second print call alone.
    std::filesystem::remove(file);

    // Nothing to print: no document.
    Printer()->SetFileName(file);
    MultiChartPrint(&f.frame, Rect(0, 0, 0, 10));
    EXPECT_FALSE(std::filesystem::exists(file));
    // The printer object is shared, so the file name must not stay set for what runs next.
    Printer()->SetFileName("");
}

} // namespace
