// Drawing routines the chart modules call while they draw: marks on bars, hit tests of
// drawn lines and ellipses, value labels, arrows, the exchange's daily price limits and
// the printout of every chart window of a frame on one page. Nothing is kept between
// calls and nothing is raised for missing data.
#pragma once

#include "outside/ZQBaseLib/Zqbaselib.h"
#include "platform/Graphics.h"

#include <string>

class TForm;

enum TLineOrientation { loPoint = 0, loByX = 1, loByY = 2 };

// Change tags of a price against its base.
enum : int { TAG_LOWER_LIMIT = 1, TAG_FALL = 2, TAG_UNCHANGED = 3, TAG_RISE = 4, TAG_UPPER_LIMIT = 5 };

// Flag bit of the market packet kinds in the label flags.
constexpr int DRAW_MARKET_FLAG = 0x100000;

// Marks the bar at index (bars newest first) with the upper or lower limit picture when
// its close reached the limit from the next older bar's close.
void DrawHighestLowestMark(TCanvas* Canvas, TZQList* Bars, int Index, int Kind, int X, int YHigh, int YLow);
void DrawNewsMark(TCanvas* Canvas, const DAYDATA* Bar, const INDEX_STRUCT* Position, int Top, int Bottom);
void DrawModifyMark(TCanvas* Canvas, const DAYDATA* Bar, const INDEX_STRUCT* Position, int Y, TColor Color);
// The label a price-adjustment type writes before the bar's own text; empty outside 1-9.
std::string ModifyLabel(int Type);

bool NearLine(TPoint Point, TPoint Start, TPoint End);
void CalcLineParameters(TPoint P1, TPoint P2, double& Slope, double& Intercept, TLineOrientation& Orientation);
TPoint SubtractPoints(TPoint A, TPoint B);
bool PtInEllipse(TRect R, TPoint P);

// The text DrawValueString writes for a value.
std::string FormatValueString(double Value, int Flags, const std::string& Format);
void DrawValueString(TCanvas* Canvas, int X, int Y, double Value, int Flags, const std::string& Format,
                     TColor Brush, TColor Pen, TColor Font);

int GetDeabiTag(double Price, double Base, int Kind, int Date);
double ZQGetHiest(int Base, bool Flag, int Date);
double ZQGetLowest(int Base, bool Flag, int Date);
double DeurakRatio(double Price, double Base);
// The daily limit rate and the tick of a price under the drawing rules.
double PriceLimitRate(int Date, bool Flag);
int PriceTick(int Price, bool Flag, int Date);

void DrawArrow(TCanvas* Canvas, TPoint From, TPoint To);

// Prints every chart window of Frame, as laid out in Area, on one page.
void MultiChartPrint(TForm* Frame, TRect Area);
// The page image MultiChartPrint prints, drawn into Target.
void DrawMultiChart(TForm* Frame, TRect Area, TBitmap* Target);
