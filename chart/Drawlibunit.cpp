/*
 * Works out daily price limits, ticks and change tags, and draws marks, labels, arrows and a page
 * image of a frame's MDI children. The percentage and tick tables feed Limit, whose results
 * GetDeabiTag compares with a price; DrawHighestLowestMark picks its picture from that tag.
 * CalcLineParameters turns a segment into a line equation that NearLine tests a point against.
 * MultiChartPrint has DrawMultiChart compose a bitmap and then stretches it onto the printer page.
 * The drawing routines leave their pen, brush and font changes on the canvas, so a caller sets
 * what it needs before drawing on.
 */
#include "chart/Drawlibunit.h"

#include "chart/Zqdrawlib.h"
#include "platform/Codec.h"
#include "platform/DateText.h"
#include "platform/Forms.h"
#include "platform/NumberText.h"
#include "platform/Printers.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr int PACKET_MARKET_A = 0x100001, PACKET_MARKET_B = 0x100002;

// Limit rate in percent, so the limit price is exact: 1.15 x 10000 is 11500, where a
// binary product would land a hair below it.
int LimitPercent(int date, bool flag)
{
    // Dates are yyyymmdd integers, so plain comparison orders them; the newest rule is tested
    // first.
    if (date >= 20150615)
        return 30;
    // A date below 19000000, such as 0, is no full yyyymmdd date and takes 15 percent instead of
    // falling into the oldest rule.
    if (date >= 20050327 || date < 19000000)
        return 15;
    return flag ? 15 : 12;
}

// Rounds down to a multiple of tick, below zero too: 11765 with tick 50 gives 11750, and -7 with
// tick 5 gives -10.
int64_t FloorTo(int64_t x, int64_t tick) { return (x >= 0 ? x / tick : (x - tick + 1) / tick) * tick; }
// Rounds up to a multiple of tick: 6335 with tick 10 gives 6340.
int64_t CeilTo(int64_t x, int64_t tick) { return (x >= 0 ? (x + tick - 1) / tick : x / tick) * tick; }

// Both limits are rounded inward, toward the base. With base 9050 and 30 percent the upper product
// is 11765, cut to 11750; the lower is 6335, raised to 6340.
double Limit(int base, bool flag, int date, bool upper)
{
    int64_t pct = LimitPercent(date, flag);
    // Integer division truncates toward zero, as the limit product is cut.
    int64_t x = int64_t(base) * (upper ? 100 + pct : 100 - pct) / 100;
    // The upper limit takes the tick of the band it lands in (50 at 11765), the lower one the tick
    // of the base (10 at 9050).
    int64_t tick = PriceTick(int(upper ? x : base), flag, date);
    return double(upper ? FloorTo(x, tick) : CeilTo(x, tick));
}

bool IsMarketKind(int kind) { return kind == PACKET_MARKET_A || kind == PACKET_MARKET_B; }

void SetPenColor(TCanvas* c, TColor color)
{
    if (c->Pen()->Color() != color)
        c->Pen()->SetColor(color);
}

} // namespace

double PriceLimitRate(int Date, bool Flag) { return LimitPercent(Date, Flag) / 100.0; }

// The bands are tested from the top down, so each test relies on the higher ones having failed.
// The coarser ticks from 100000 up hold for Flag at any date and for everyone up to 20030719.
int PriceTick(int Price, bool Flag, int Date)
{
    bool wide = Flag || Date <= 20030719;
    if (Price >= 500000) return wide ? 1000 : 100;
    if (Price >= 100000) return wide ? 500 : 100;
    if (Price >= 50000) return 100;
    if (Price >= 10000) return 50;
    if (Price >= 5000) return 10;
    // Below 5000 only a price without Flag at an old date gets 10: 3000 gives 10 on 20000101 and 5
    // on 20100101.
    if (!wide) return 5;
    return Flag ? 5 : 10;
}

double ZQGetHiest(int Base, bool Flag, int Date) { return Limit(Base, Flag, Date, true); }
double ZQGetLowest(int Base, bool Flag, int Date) { return Limit(Base, Flag, Date, false); }

int GetDeabiTag(double Price, double Base, int Kind, int Date)
{
    if (IsMarketKind(Kind)) {
        int base = int(std::trunc(Base));
        // Equality goes first because a small base can round back onto itself: 10 at 30 percent
        // gives 13, cut to 10 by the tick of 5, and an unchanged price would otherwise count as
        // the upper limit.
        if (Price == base)
            return TAG_UNCHANGED;
        // Without a base price there are no limits to reach.
        if (base > 0) {
            // The limits come before rise and fall, since a price at its limit is also above or
            // below the base.
            bool flag = Kind == PACKET_MARKET_A;
            if (Price >= ZQGetHiest(base, flag, Date))
                return TAG_UPPER_LIMIT;
            if (Price <= ZQGetLowest(base, flag, Date))
                return TAG_LOWER_LIMIT;
        }
        return Price > base ? TAG_RISE : TAG_FALL;
    }
    if (Price == Base)
        return TAG_UNCHANGED;
    return Price > Base ? TAG_RISE : TAG_FALL;
}

double DeurakRatio(double Price, double Base)
{
    // Without a base the ratio is 0 rather than a division by zero; 10500 against 10000 gives 5.
    if (Base == 0)
        return 0;
    return (Price - Base) * 100 / Base;
}

void DrawHighestLowestMark(TCanvas* Canvas, TZQList* Bars, int Index, int Kind, int X, int YHigh, int YLow)
{
    // The next older bar supplies the base, so the oldest bar in the list gets no mark.
    if (!Canvas || !Bars || Bars->Kind() != TZQList::ikDayData || Index < 0 || Index + 1 >= Bars->GetCount())
        return;
    const DAYDATA& bar = Bars->DayAt(Index);
    double price = std::trunc(bar.close);
    double base = std::trunc(Bars->DayAt(Index + 1).close);
    int tag = GetDeabiTag(price, base, Kind, bar.date);
    if (tag != TAG_UPPER_LIMIT && tag != TAG_LOWER_LIMIT)
        return;
    TBitmap mark;
    mark.SetPixelFormat(pf4bit);
    ZQDrawLib::LoadBitmapResourceOrRaise(tag == TAG_UPPER_LIMIT ? "UP_LIMIT" : "DOWN_LIMIT", &mark);
    // The top left pixel gives the transparent colour, so the picture must be loaded by now.
    mark.SetTransparentColor(mark.Canvas()->Pixel(0, 0));
    mark.SetTransparent(true);
    if (tag == TAG_UPPER_LIMIT)
        Canvas->Draw(X - 7, YHigh - 20, &mark);
    else
        Canvas->Draw(X - 7, YLow + 6, &mark);
}

void DrawNewsMark(TCanvas* Canvas, const DAYDATA* Bar, const INDEX_STRUCT* Position, int Top, int Bottom)
{
    if (!Canvas || !Bar || !Position || Bar->newsMark == 0)
        return;
    // A bar one pixel wide has equal edges, and a line stands in for a rectangle without width.
    if (Position->left == Position->right) {
        Canvas->MoveTo(Position->left, Top);
        Canvas->LineTo(Position->left, Bottom);
    } else {
        Canvas->Rectangle(Position->left, Top, Position->right, Bottom);
    }
}

std::string ModifyLabel(int Type)
{
    static const char* const labels[] = {"←권리락",   "←배당락",         "←권배락",
                                         "←액면분할", "←액면병합",       "←중간배당락",
                                         "←권리중간배당락", "←분배락", "←감자"};
    // Types count from 1 and the table from 0, so the range must follow the table's size.
    if (Type < 1 || Type > 9)
        return {};
    return labels[Type - 1];
}

void DrawModifyMark(TCanvas* Canvas, const DAYDATA* Bar, const INDEX_STRUCT* Position, int Y, TColor Color)
{
    if (!Canvas || !Bar || !Position)
        return;
    std::string label = ModifyLabel(Bar->adjustType);
    if (label.empty())
        return;
    // Without the clear style the text would paint a filled box over the chart.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(Color);
    // The bar's text is the server's, in code page 949, and may fill its field.
    Canvas->TextOut(Position->labelX, Y, label + ReadCp949Field(Bar->adjustText, sizeof Bar->adjustText));
}

// The axis with the longer run steers, which keeps the slope within -1..1 and lets vertical lines
// work. From (0,0) to (2,10) the result is loByY with slope 0.2, so X is computed from Y.
void CalcLineParameters(TPoint P1, TPoint P2, double& Slope, double& Intercept, TLineOrientation& Orientation)
{
    TPoint d = SubtractPoints(P2, P1);
    if (d.X == 0 && d.Y == 0) {
        Orientation = loPoint;
        Slope = 0;
        Intercept = 0;
    } else if (std::abs(d.X) >= std::abs(d.Y)) {
        Orientation = loByX;
        Slope = d.X == 0 ? 0 : double(d.Y) / d.X;
        Intercept = P1.Y - P1.X * Slope;
    } else {
        Orientation = loByY;
        Slope = double(d.X) / d.Y;
        Intercept = P1.X - P1.Y * Slope;
    }
}

bool NearLine(TPoint Point, TPoint Start, TPoint End)
{
    double slope, intercept;
    TLineOrientation orientation;
    CalcLineParameters(Start, End, slope, intercept, orientation);
    if (orientation == loPoint)
        return false;
    // Along the steering axis the point must lie within the segment; across it, 4 pixels.
    bool byX = orientation == loByX;
    int along = byX ? Point.X : Point.Y, across = byX ? Point.Y : Point.X;
    int a = byX ? Start.X : Start.Y, b = byX ? End.X : End.Y;
    if (along < std::min(a, b) || along > std::max(a, b))
        return false;
    // For the segment (0,0)-(10,5) and X 4 the line is at 2, so Y 6 still hits and Y 7 misses.
    int onLine = int(std::ceil(along * slope + intercept));
    return std::abs(onLine - across) <= 4;
}

TPoint SubtractPoints(TPoint A, TPoint B) { return {A.X - B.X, A.Y - B.Y}; }

bool PtInEllipse(TRect R, TPoint P)
{
    // The half axes are whole pixels, so a rectangle narrower or lower than two pixels holds no
    // point and cannot cause a division by zero. Points on the edge count as inside.
    int a = (R.Right - R.Left) / 2, b = (R.Bottom - R.Top) / 2;
    if (a == 0 || b == 0)
        return false;
    int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    double dx = P.X - cx, dy = P.Y - cy;
    return dx * dx / (double(a) * a) + dy * dy / (double(b) * b) <= 1.0;
}

std::string FormatValueString(double Value, int Flags, const std::string& Format)
{
    if (Format.empty())
        return FloatToStr(Value);
    // A format text only asks for grouping; the places come from the market flag.
    return FormatFloat((Flags & DRAW_MARKET_FLAG) ? "#,##0" : "#,##0.00", Value);
}

void DrawValueString(TCanvas* Canvas, int X, int Y, double Value, int Flags, const std::string& Format,
                     TColor Brush, TColor Pen, TColor Font)
{
    if (!Canvas)
        return;
    if (Canvas->Font()->Color() != Font)
        Canvas->Font()->SetColor(Font);
    if (Canvas->Brush()->Color() != Brush)
        Canvas->Brush()->SetColor(Brush);
    SetPenColor(Canvas, Pen);
    Canvas->TextOut(X, Y, FormatValueString(Value, Flags, Format));
}

void DrawArrow(TCanvas* Canvas, TPoint From, TPoint To)
{
    if (!Canvas)
        return;
    constexpr double HEAD = 15, OPENING = 15;
    double angle;
    // Angles are in degrees with Y pointing up, unlike the screen. atan covers only -90..90, so an
    // arrow to the left adds 180, and equal X is handled apart because it would divide by zero.
    if (From.X < To.X)
        angle = std::atan(double(To.Y - From.Y) / (From.X - To.X)) * 180 / std::numbers::pi;
    else if (From.X > To.X)
        angle = std::atan(double(To.Y - From.Y) / (From.X - To.X)) * 180 / std::numbers::pi + 180;
    else
        angle = To.Y < From.Y ? 90 : -90;
    // Steps back 15 pixels from the tip. For an arrow from (0,0) to (10,0) the corners are (-4,3)
    // and (-4,-3).
    auto corner = [&](double degrees) {
        double t = degrees * std::numbers::pi / 180;
        return TPoint{To.X - int(std::trunc(HEAD * std::cos(t))), To.Y + int(std::trunc(HEAD * std::sin(t)))};
    };
    SetPenColor(Canvas, clRed);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clRed);
    Canvas->Polygon({To, corner(angle + OPENING), corner(angle - OPENING)});
    Canvas->MoveTo(From.X, From.Y);
    Canvas->LineTo(To.X, To.Y);
}

// Area gives only the page size; windows are placed by their own Left and Top. Target must not be
// null, while a null Frame leaves a white page.
void DrawMultiChart(TForm* Frame, TRect Area, TBitmap* Target)
{
    constexpr int TITLE_HEIGHT = 20, STRIP_HEIGHT = 17;
    Target->SetPixelFormat(pf4bit);
    Target->SetSize(std::max(0, Area.Width()), std::max(0, Area.Height()));
    TCanvas* c = Target->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, Target->Width(), Target->Height()));
    if (!Frame)
        return;
    for (int i = 0; i < Frame->MDIChildCount(); ++i) {
        TCustomForm* child = Frame->MDIChildren(i);
        TBitmap image;
        child->PaintTo(&image);
        // The chart window's bottom bar stays off the page.
        int w = image.Width(), h = std::max(0, image.Height() - TITLE_HEIGHT);
        int l = child->Left(), t = child->Top();
        // The picture moves down 20 pixels to make room for the title strip and loses its lowest
        // 20 rows, so a window 300 high keeps its height.
        if (h > 0)
            c->CopyRect(Rect(l, t + TITLE_HEIGHT, l + w, t + TITLE_HEIGHT + h), image.Canvas(), Rect(0, 0, w, h));
        // The title below leaves the brush clear, so it is made solid again for each window.
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clSilver);
        c->FillRect(Rect(l, t, l + w, t + STRIP_HEIGHT));
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        int bottom = t + h + TITLE_HEIGHT;
        c->Polyline({{l, t}, {l + w, t}, {l + w, bottom}, {l, bottom}, {l, t}});
        // The chart window keeps the address of its title text in Tag.
        if (const char* title = reinterpret_cast<const char*>(child->Tag())) {
            c->Brush()->SetStyle(bsClear);
            c->Font()->SetName("굴림");
            c->Font()->SetSize(9);
            c->Font()->SetColor(clBlack);
            c->TextOut(l + 5, t + 3, title);
        }
    }
}

void MultiChartPrint(TForm* Frame, TRect Area)
{
    TBitmap page;
    DrawMultiChart(Frame, Area, &page);
    // Leaves before BeginDoc, so an empty area starts no print job.
    if (page.Empty())
        return;
    TPrinter* printer = Printer();
    printer->BeginDoc();
    try {
        TCanvas* c = printer->Canvas();
        c->Brush()->SetStyle(bsClear);
        c->TextOut(100, 2, "BREVAN CHART 2.0      " + FormatDateTime("yyyy-mm-dd hh:nn:ss", Now(), FormatSettings));
        // Leaves 100 units free on both sides and 60 above for the heading; width and height are
        // scaled independently.
        c->StretchDraw(Bounds(100, 60, printer->PageWidth() - 200, printer->PageHeight() - 60), &page);
        printer->EndDoc();
    } catch (...) {
        // Once BeginDoc has run the job must be ended or aborted, also when drawing throws.
        printer->Abort();
        throw;
    }
}
