#pragma once
// Comparison predicates shared by the condition terms, and the helpers the term classes
// use for day-record fields, plain moving means and the exchange's tick and limit rules.

#include "outside/ZQBaseLib/Zqbaselib.h"

namespace BrevanMath {

// Relation of the first operand to the second; any other value compares false.
enum COMPARE : int { cmGreater = 0, cmGreaterEqual = 1, cmEqual = 2, cmLessEqual = 3,
                     cmLess = 4, cmNotEqual = 5 };

bool IsCross(double a1, double a2, double b1, double b2, bool up);
bool IsThrough(double a1, double a2, double b1, double b2, bool up);
bool IsInvert(double x1, double x2, double x3, bool trough);
bool IsTrend(double x1, double x2, double x3, bool up);
bool IsTrendEx(TZQList* series, int from, int to, bool up);
bool Compare(double a, double b, COMPARE op);
bool Compare(int a, int b, COMPARE op, int);

}  // namespace BrevanMath

namespace SignalRules {

// Field types: 0 close, 1 open, 2 high, 3 low, 4 (H+L+C)/3, 5 volume, 6 date, 7 time.
double DayFieldValue(const DAYDATA* record, int type);
void CopyDayField(TZQList* out, TZQList* dayData, int count, int type, int start);
void MovingMean(TZQList* out, TZQList* source, int n);

double TickSize(int date, bool marketFlag, double price);
double FloorToTick(double price, double tick);
double CeilToTick(double price, double tick);
double PriceLimitRate(int date, bool marketFlag);
double UpperLimitPrice(int date, bool marketFlag, double previousClose);
double LowerLimitPrice(int date, bool marketFlag, double previousClose);

// (x - r) / r x 100; a change from zero is 99,999,999.0, zero to zero 0.0.
double PercentChange(double x, double r);
// The market flag from a record's code word.
inline bool MarketFlag(const DAYDATA& record) { return record.code / 10000000 == 1; }

// Truncation towards zero of a term parameter: NaN gives 0, and values beyond
// +-33,554,432 saturate there.
int ToInt(double x);

}  // namespace SignalRules
