/*
 * Draws the bitmaps and cursors of the chart modules with pen strokes and finds them by name. Two
 * tables, each built on first use, map a name to a drawing routine, and a cursor entry also holds
 * its hot spot. A load looks the name up, lets the routine draw on a scratch bitmap filled with
 * the transparent colour, and assigns the finished picture to the caller's bitmap. The routines
 * draw through one small pen helper, which puts the brush back to solid after each shape so that
 * one shape cannot affect the next.
 */
#include "chart/Zqdrawlib.h"

#include <functional>
#include <map>

namespace ZQDrawLib {

namespace {

// White therefore cannot appear as an opaque colour in a bitmap: whatever is drawn in white shows
// the background through.
constexpr TColor BITMAP_KEY = clWhite;   // transparent colour of the bitmaps
constexpr TColor CURSOR_KEY = clFuchsia; // cursors may hold white, so they key on fuchsia
constexpr int CURSOR_SIZE = 32;

// A few strokes on a canvas, in the 16 colours a 4-bit picture can hold.
struct TPen2 {
    // Borrowed from the bitmap that Blank was given, so that bitmap has to outlive the pen.
    TCanvas* c;
    void Line(int x1, int y1, int x2, int y2, TColor color = clBlack)
    {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
        c->SetPixel(x2, y2, color);  // LineTo leaves the end point out
    }
    void Poly(const std::vector<TPoint>& pts, TColor fill, TColor outline)
    {
        Tools(fill, outline);
        c->Polygon(pts);
        // A hollow shape leaves the brush clear. Without this reset, later drawing that relies on
        // the brush would start out without a fill.
        c->Brush()->SetStyle(bsSolid);
    }
    void Box(int l, int t, int r, int b, TColor fill, TColor outline = clBlack)
    {
        Tools(fill, outline);
        c->Rectangle(l, t, r, b);
        c->Brush()->SetStyle(bsSolid);
    }
    void Oval(int l, int t, int r, int b, TColor fill = clNone, TColor outline = clBlack)
    {
        Tools(fill, outline);
        c->Ellipse(l, t, r, b);
        c->Brush()->SetStyle(bsSolid);
    }
    // clNone as the fill leaves a shape hollow.
    void Tools(TColor fill, TColor outline)
    {
        // The outline colour is set in both cases. The brush colour is touched only for a real
        // fill, because clNone is a marker here and not a colour to paint with.
        c->Pen()->SetColor(outline);
        c->Brush()->SetStyle(fill == clNone ? bsClear : bsSolid);
        if (fill != clNone)
            c->Brush()->SetColor(fill);
    }
};

// Sizes the bitmap before filling it, so the key colour covers the final area. Pixel (0, 0) then
// holds the key, and it keeps its role only as long as the drawing stays off that corner.
TPen2 Blank(TBitmap* b, int w, int h, TColor key)
{
    b->SetSize(w, h);
    FillRect(b->Canvas(), Rect(0, 0, w, h), key);
    return TPen2{b->Canvas()};
}

// Arrow-shaped marks: a head of half width w over a stem, pointing up or down.
void ArrowMark(TBitmap* b, int w, int h, bool up, TColor fill, bool hollow)
{
    TPen2 p = Blank(b, w, h, BITMAP_KEY);
    // For w = 15 and h = 16 this gives mid 7, head 8 and stem 3. The upward arrow has its tip at
    // (7, 0), its shoulders at (0, 8) and (14, 8), and a stem from x = 4 to x = 10 that ends at y
    // = 15. The downward one mirrors each y as h - 1 - y.
    int mid = w / 2, head = h / 2, stem = w / 4;
    std::vector<TPoint> pts;
    if (up)
        pts = {{mid, 0}, {w - 1, head}, {mid + stem, head}, {mid + stem, h - 1},
               {mid - stem, h - 1}, {mid - stem, head}, {0, head}};
    else
        pts = {{mid, h - 1}, {w - 1, h - 1 - head}, {mid + stem, h - 1 - head}, {mid + stem, 0},
               {mid - stem, 0}, {mid - stem, h - 1 - head}, {0, h - 1 - head}};
    // A hollow mark keeps its colour in the outline alone, and the transparent background shows
    // inside.
    p.Poly(pts, hollow ? clNone : fill, fill);
}

// The triangle leaves one blank row above and below. With size 15, the upward one has its apex at
// (7, 1) and its base from (0, 13) to (14, 13).
void TriangleMark(TBitmap* b, int size, bool up, TColor fill, bool hollow)
{
    TPen2 p = Blank(b, size, size, BITMAP_KEY);
    int m = size / 2, e = size - 1;
    std::vector<TPoint> pts = up ? std::vector<TPoint>{{m, 1}, {e, e - 1}, {0, e - 1}}
                                 : std::vector<TPoint>{{m, e - 1}, {e, 1}, {0, 1}};
    p.Poly(pts, hollow ? clNone : fill, fill);
}

// On a filled disc the letter is white, which is also the transparent colour, so it appears cut
// out of the disc. On a hollow disc it takes the colour of the ring.
void LetterMark(TBitmap* b, int size, const char* letter, TColor fill, bool hollow)
{
    TPen2 p = Blank(b, size, size, BITMAP_KEY);
    p.Oval(0, 0, size, size, hollow ? clNone : fill, fill);
    TCanvas* c = b->Canvas();
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("굴림");
    // A negative height asks for the height of the characters without the internal leading. Size
    // 15 gives -10, which leaves room for the ring around the letter.
    c->Font()->SetHeight(-(size - 5));
    c->Font()->SetStyle(TFontStyles() << fsBold);
    c->Font()->SetColor(hollow ? fill : clWhite);
    // Measured only after name, height and style are set, since the centring below depends on the
    // font in use.
    TSize ext = c->TextExtent(letter);
    c->TextOut((size - ext.cx) / 2, (size - ext.cy) / 2, letter);
    c->Brush()->SetStyle(bsSolid);
}

// A trade signal in one of three styles: triangle, arrow, lettered disc.
void Signal(TBitmap* b, int style, bool buy, bool stop)
{
    // Colour and direction both follow buy: red and pointing up, or blue and pointing down. A stop
    // signal is the same mark drawn hollow.
    TColor color = buy ? clRed : clBlue;
    switch (style) {
    case 0: TriangleMark(b, 15, buy, color, stop); break;
    case 1: ArrowMark(b, 13, 15, buy, color, stop); break;
    default: LetterMark(b, 15, buy ? "B" : "S", color, stop); break;
    }
}

// Scroll arrows: a small black triangle pointing one way.
void ScrollArrow(TBitmap* b, char way)
{
    // The points stay within 1 to 7 of the 9 x 9 picture, which leaves a blank margin. A letter
    // other than u, d or l gives the right arrow.
    TPen2 p = Blank(b, 9, 9, BITMAP_KEY);
    std::vector<TPoint> pts;
    switch (way) {
    case 'u': pts = {{4, 2}, {7, 6}, {1, 6}}; break;
    case 'd': pts = {{4, 6}, {7, 2}, {1, 2}}; break;
    case 'l': pts = {{2, 4}, {6, 1}, {6, 7}}; break;
    default: pts = {{6, 4}, {2, 1}, {2, 7}}; break;
    }
    p.Poly(pts, clBlack, clBlack);
}

// The cross is drawn twice, one column apart, to make its strokes two pixels wide. The 16 x 14
// framed button has m = 4 and top = 3, so the cross fills columns 4 to 11 and rows 3 to 10. The 11
// x 11 one has m = 2 and top = 2 and fills columns 2 to 8 and rows 2 to 8.
void CloseButton(TBitmap* b, int w, int h, bool framed)
{
    TPen2 p = Blank(b, w, h, BITMAP_KEY);
    if (framed)
        p.Box(1, 1, w - 1, h - 1, clSilver, clGray);
    int m = framed ? 4 : 2;
    int top = (h - (w - 2 * m)) / 2;
    for (int d = 0; d < 2; ++d) {
        p.Line(m + d, top, w - 1 - m - 1 + d, top + (w - 2 * m) - 1);
        p.Line(w - 1 - m - 1 + d, top, m + d, top + (w - 2 * m) - 1);
    }
}

// The table holds routines and not pictures, so a name costs nothing to draw until it is loaded.
// Picture sizes are fixed in the entries.
const std::map<std::string, std::function<void(TBitmap*)>>& Bitmaps()
{
    static const std::map<std::string, std::function<void(TBitmap*)>> bitmaps = [] {
        std::map<std::string, std::function<void(TBitmap*)>> m;
        m["UP_LIMIT"] = [](TBitmap* b) { ArrowMark(b, 15, 16, true, clRed, false); };
        m["DOWN_LIMIT"] = [](TBitmap* b) { ArrowMark(b, 15, 16, false, clBlue, false); };
        m["BUY_ARROW"] = [](TBitmap* b) { ArrowMark(b, 11, 13, true, clRed, false); };
        m["SELL_ARROW"] = [](TBitmap* b) { ArrowMark(b, 11, 13, false, clBlue, false); };
        for (int i = 0; i < 3; ++i) {
            // The suffixes run from _00 to _02 and match the style numbers of Signal. The lambdas
            // capture i by value because they run long after this loop has ended.
            std::string n = "_0" + std::to_string(i);
            m["BUY_SIGNAL" + n] = [i](TBitmap* b) { Signal(b, i, true, false); };
            m["SELL_SIGNAL" + n] = [i](TBitmap* b) { Signal(b, i, false, false); };
            m["BUY_STOP_SIGNAL" + n] = [i](TBitmap* b) { Signal(b, i, true, true); };
            m["SELL_STOP_SIGNAL" + n] = [i](TBitmap* b) { Signal(b, i, false, true); };
        }
        m["UP_ARROW"] = [](TBitmap* b) { ScrollArrow(b, 'u'); };
        m["DOWN_ARROW"] = [](TBitmap* b) { ScrollArrow(b, 'd'); };
        m["LEFT_ARROW"] = [](TBitmap* b) { ScrollArrow(b, 'l'); };
        m["RIGHT_ARROW"] = [](TBitmap* b) { ScrollArrow(b, 'r'); };
        m["CLOSE_BTN"] = [](TBitmap* b) { CloseButton(b, 16, 14, true); };
        m["PANEL_CLOSE_BTN"] = [](TBitmap* b) { CloseButton(b, 11, 11, false); };
        m["NEWS_BMP"] = [](TBitmap* b) {
            TPen2 p = Blank(b, 13, 13, BITMAP_KEY);
            p.Box(1, 1, 12, 12, clYellow, clOlive);
            // Gives three text lines, at y = 4, 6 and 8.
            for (int y = 4; y <= 9; y += 2)
                p.Line(3, y, 9, y, clNavy);
        };
        return m;
    }();
    return bitmaps;
}

// ---------------------------------------------------------------- cursors

struct TCursorArt {
    // Counted in pixels from the top left corner of the 32 x 32 picture.
    TPoint hot;
    std::function<void(TPen2&)> draw;
};

// Tool cursors: a small cross at the hot spot (7, 7) and the tool's glyph below right.
TCursorArt Tool(std::function<void(TPen2&)> glyph)
{
    // The glyph is captured by value, since the returned routine lives on in the table after the
    // argument is gone. The cross reaches only to pixel 14, which leaves the lower right part of
    // the picture to the glyph.
    return {{7, 7}, [glyph](TPen2& p) {
                p.Line(7, 0, 7, 14);
                p.Line(0, 7, 14, 7);
                glyph(p);
            }};
}

// The clear brush keeps the text from painting a box in the brush colour behind its letters, which
// would show on the cursor.
void Letters(TPen2& p, const char* text)
{
    TCanvas* c = p.c;
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("굴림");
    c->Font()->SetHeight(-11);
    c->Font()->SetColor(clBlack);
    c->TextOut(15, 17, text);
    c->Brush()->SetStyle(bsSolid);
}

// The signs dx and dy choose the direction, and the three rays have slopes of 1, 1/2 and 2. Fan(p,
// 30, 30, -1, -1) ends them at (16, 16), (16, 23) and (23, 16).
void Fan(TPen2& p, int x, int y, int dx, int dy)
{
    // Gann fans open from a corner of the glyph box.
    p.Line(x, y, x + dx * 14, y + dy * 14);
    p.Line(x, y, x + dx * 14, y + dy * 7);
    p.Line(x, y, x + dx * 7, y + dy * 14);
}

// White fills stay opaque here because cursors key on fuchsia. Shapes given clNone let the screen
// show through instead.
const std::map<std::string, TCursorArt>& Cursors()
{
    static const std::map<std::string, TCursorArt> cursors = {
        {"CROSS_CURSOR", {{15, 15}, [](TPen2& p) { p.Line(15, 0, 15, 31); p.Line(0, 15, 31, 15); }}},
        {"X_CURSOR", {{15, 15}, [](TPen2& p) { p.Line(4, 4, 26, 26); p.Line(26, 4, 4, 26); }}},
        {"HOR_CURSOR", {{15, 15}, [](TPen2& p) { p.Line(0, 15, 31, 15); p.Line(15, 11, 15, 19); }}},
        {"VER_CURSOR", {{15, 15}, [](TPen2& p) { p.Line(15, 0, 15, 31); p.Line(11, 15, 19, 15); }}},
        {"PEN_CURSOR", {{1, 30}, [](TPen2& p) {
             // The first point is the pen's tip and equals the hot spot (1, 30), so both have to
             // move together.
             p.Poly({{1, 30}, {4, 22}, {22, 4}, {27, 9}, {9, 27}}, clWhite, clBlack);
             p.Line(4, 22, 9, 27);
         }}},
        {"TEXT_CURSOR", {{15, 15}, [](TPen2& p) {
             p.Line(15, 6, 15, 24); p.Line(11, 5, 19, 5); p.Line(11, 25, 19, 25);
         }}},
        {"WASTE_CURSOR", {{15, 15}, [](TPen2& p) {
             p.Box(9, 10, 23, 28, clWhite); p.Line(7, 8, 25, 8); p.Line(13, 5, 19, 5);
             p.Line(13, 13, 13, 25); p.Line(16, 13, 16, 25); p.Line(19, 13, 19, 25);
         }}},
        {"SPLIT_CURSOR", {{15, 15}, [](TPen2& p) {
             // Column 15 stays open between the two bars, and the hot spot lies in that gap.
             p.Line(14, 0, 14, 31); p.Line(16, 0, 16, 31);
             p.Poly({{4, 15}, {9, 11}, {9, 19}}, clBlack, clBlack);
             p.Poly({{26, 15}, {21, 11}, {21, 19}}, clBlack, clBlack);
         }}},
        {"CANDLE_INFO", Tool([](TPen2& p) { p.Line(22, 15, 22, 31); p.Box(19, 19, 26, 28, clWhite); })},
        {"CIRCLE_CURSOR", Tool([](TPen2& p) { p.Oval(15, 15, 31, 31); })},
        {"P_CIRCLE_CURSOR", Tool([](TPen2& p) { p.Oval(15, 15, 31, 31); p.Oval(19, 19, 27, 27); })},
        {"RECT_CURSOR", Tool([](TPen2& p) { p.Box(15, 17, 31, 30, clNone); })},
        {"TRI_CURSOR", Tool([](TPen2& p) { p.Poly({{23, 15}, {31, 30}, {15, 30}}, clNone, clBlack); })},
        {"QUAD_CURSOR", Tool([](TPen2& p) {
             p.Box(15, 15, 31, 31, clNone);
             for (int y : {19, 23, 27}) p.Line(15, y, 30, y);
         })},
        {"TREND_CURSOR", Tool([](TPen2& p) { p.Line(15, 30, 30, 16); })},
        {"L45_CURSOR", Tool([](TPen2& p) { p.Line(30, 30, 16, 16); p.Line(16, 16, 20, 16); })},
        {"R45_CURSOR", Tool([](TPen2& p) { p.Line(15, 30, 29, 16); p.Line(29, 16, 25, 16); })},
        {"LEFTUP_GANN_CURSOR", Tool([](TPen2& p) { Fan(p, 30, 30, -1, -1); })},
        {"LEFTDOWN_GANN_CURSOR", Tool([](TPen2& p) { Fan(p, 30, 16, -1, 1); })},
        {"RIGHTUP_GANN_CURSOR", Tool([](TPen2& p) { Fan(p, 16, 30, 1, -1); })},
        {"RIGHTDOWN_GANN_CURSOR", Tool([](TPen2& p) { Fan(p, 16, 16, 1, 1); })},
        {"REGRESSION_CURSOR", Tool([](TPen2& p) {
             p.Line(15, 26, 30, 18); p.Line(15, 30, 30, 22); p.Line(15, 22, 30, 14);
         })},
        {"RAFF_CURSOR", Tool([](TPen2& p) {
             p.Line(15, 28, 30, 20); p.Line(15, 22, 30, 14); p.Line(15, 22, 15, 28); p.Line(30, 14, 30, 20);
         })},
        {"HIGHLOW_CURSOR", Tool([](TPen2& p) { p.Line(15, 17, 30, 17); p.Line(15, 29, 30, 29); p.Line(22, 17, 22, 29); })},
        {"EQUAL_CURSOR", Tool([](TPen2& p) { p.Line(17, 20, 29, 20); p.Line(17, 25, 29, 25); })},
        {"PLUS_CURSOR", Tool([](TPen2& p) { p.Line(23, 16, 23, 30); p.Line(16, 23, 30, 23); })},
        {"MINUS_CURSOR", Tool([](TPen2& p) { p.Line(16, 23, 30, 23); })},
        {"DEUNGRAK_CURSOR", Tool([](TPen2& p) {
             p.Poly({{19, 15}, {23, 21}, {15, 21}}, clRed, clRed);
             p.Poly({{27, 30}, {31, 24}, {23, 24}}, clBlue, clBlue);
         })},
        {"COMBIN_CURSOR", Tool([](TPen2& p) { p.Box(15, 15, 25, 25, clNone); p.Oval(20, 20, 31, 31); })},
        {"P_CYCLE_CURSOR", Tool([](TPen2& p) {
             p.Line(15, 30, 31, 30);
             // The ticks stand five pixels apart, and the last one uses column 31, the right edge
             // of the picture.
             for (int x : {16, 21, 26, 31}) p.Line(x, 22, x, 30);
         })},
        {"P_PAN_CURSOR", Tool([](TPen2& p) { Letters(p, "P"); })},
        {"P_RE_CURSOR", Tool([](TPen2& p) { Letters(p, "R"); })},
        {"P_TIME_CURSOR", Tool([](TPen2& p) {
             p.Oval(15, 15, 31, 31); p.Line(23, 18, 23, 23); p.Line(23, 23, 27, 23);
         })},
    };
    return cursors;
}

// The tables are ordered maps, so the names come out sorted.
template <class Map>
std::vector<std::string> NamesOf(const Map& map)
{
    std::vector<std::string> names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

} // namespace

bool LoadBitmapResource(const std::string& Name, TBitmap* Target)
{
    auto it = Bitmaps().find(Name);
    if (it == Bitmaps().end() || !Target)
        return false;
    // The picture is drawn afresh on each call. Working on a local bitmap means that Target
    // receives only a finished picture.
    TBitmap drawn;
    it->second(&drawn);
    Target->Assign(&drawn);
    return true;
}

// A null Target ends in the same exception, because the loader reports both cases as false.
void LoadBitmapResourceOrRaise(const std::string& Name, TBitmap* Target)
{
    if (!LoadBitmapResource(Name, Target))
        throw EResNotFound("Resource " + Name + " not found");
}

bool LoadCursorResource(const std::string& Name, TBitmap* Image, TPoint* HotSpot)
{
    auto it = Cursors().find(Name);
    if (it == Cursors().end() || !Image)
        return false;
    TBitmap drawn;
    TPen2 p = Blank(&drawn, CURSOR_SIZE, CURSOR_SIZE, CURSOR_KEY);
    it->second.draw(p);
    Image->Assign(&drawn);
    // The hot spot is optional. Callers that need just the picture may pass null.
    if (HotSpot)
        *HotSpot = it->second.hot;
    return true;
}

std::vector<std::string> BitmapResourceNames() { return NamesOf(Bitmaps()); }
std::vector<std::string> CursorResourceNames() { return NamesOf(Cursors()); }

} // namespace ZQDrawLib
