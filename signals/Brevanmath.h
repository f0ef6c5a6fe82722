/*
 * Declares technical indicators that turn price bars or earlier results into output series. Many
 * families pair a full run, which fills the lists once, with an update that keeps the newest value
 * current from tick to tick. No result rests on hidden state, so whatever an update needs from
 * earlier calls has to be in its arguments: pass it the same output and work lists, in the same
 * roles and with the same settings, as the run before it. Start a full run on empty lists, because
 * a second run appends behind the first. Every list is a TZQList* and the settings are plain
 * numbers, so swapped arguments compile; the order differs between families and has to be checked
 * at each call.
 */
#pragma once
// Indicator mathematics over day-data lists (newest bar first) and series lists
// (oldest value first). Every function appends to the caller's lists and raises
// nothing; a bad period or a short source appends nothing. Update forms compute the
// newest value only and append it (new bar) or overwrite the last output (the same bar
// again), by the new-bar flag, always the last int argument. A few update forms keep a
// small per-thread memory of their last call, checked against their arguments on every
// call, so that a tick costs O(1) or O(log period); results never depend on it.
// Each family below names the file under signals/Brevanmath/ that implements it; the
// shared helpers are in Brevanmath/Common.h.

#include "outside/ZQBaseLib/Zqbaselib.h"

namespace BrevanMath {

// ---- access (Brevanmath/Access.cpp) ---------------------------------------------
// Price types: 0 close, 1 open, 2 high, 3 low, 4 (H+L+C)/3, 5 volume, 6 date, 7 time,
// 8 (O+H+L+C)/4; other types and positions outside the list give -1.0. Positions
// count from the oldest bar (0) to the newest (count-1).
double GetData(TZQList* dayData, int position, int priceType);
// Indexes a list directly, whereas GetData counts bars from the oldest. On a day-data list the two
// run in opposite directions: with 5 bars, position 0 is list index 4 and position 4 is list index
// 0. On a series list index 0 is already the oldest value.
double GetListItem(TZQList* list, int index);
void SetListItem(TZQList* list, int index, double value);
// part 0 upper shadow, 1 body, 2 lower shadow; -1.0 for another part.
double GetCandleLenth(DAYDATA* bar, int part);

// ---- moving averages and extremes (Brevanmath/MovingAverages.cpp) ---------------
void SMAFromData(TZQList* out, TZQList* dayData, int priceType, int n);
// The two ints are sourceCount and n, while SMAUpdateList has n and flag in the same places.
// Arguments copied from the run to the update would therefore pass sourceCount as n and n as the
// flag. WMAFromList and WMAUpdateList differ in the same way.
void SMAFromList(TZQList* out, TZQList* series, int sourceCount, int n);
// For example, if a run left 50 values in out, the first call for a new bar makes it 51, and ten
// more ticks of that bar, with the flag off, still leave 51. Sending the flag on every tick would
// add a value each time and push out ahead of the bars.
void SMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void SMAUpdateList(TZQList* out, TZQList* series, int n, int flag);
void EMAFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void EMAFromList(TZQList* out, TZQList* series, int m, int n);
void EMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
// An exponential average continues from its previous value, and out is the only list passed in
// that holds one. So out must carry the run made with the same n, and the m of EMAFromList has no
// place here.
void EMAUpdateList(TZQList* out, TZQList* series, int n, int flag);
void WMAFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void WMAFromList(TZQList* out, TZQList* series, int sourceCount, int n);
void WMAUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void WMAUpdateList(TZQList* out, TZQList* series, int n, int flag);
void WellesMA(TZQList* out, TZQList* series, int n);
void WellesMAUpdate(TZQList* out, TZQList* series, int n, int flag);
// In spite of FromList in the name, the source is day data, newest bar first, read through
// priceType. A series list would compile here and be read as bars. Note too that n comes before
// priceType, the reverse of EMAFromData.
void DEMAFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, int n, int priceType);
// e1 and e2 must be the lists the full run was given, and updated with the same flag on each call;
// if one call is missed they fall out of step with out.
void DEMAUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, int n, int priceType,
                int flag);
void TEMAFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                  int priceType);
void TEMAUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                int priceType, int flag);
// w, h and d each need a list of their own. One list given for two of them would receive two
// series mixed together.
void HullMAFromData(TZQList* out, TZQList* dayData, TZQList* w, TZQList* h, TZQList* d, int n,
                    int priceType);
void HullMAUpdate(TZQList* out, TZQList* dayData, TZQList* w, TZQList* h, TZQList* d, int n,
                  int priceType, int flag);
// There is no priceType, so the field searched is fixed inside, as it is for LowestLow. Neither
// can be pointed at closes or volumes by its arguments.
void HighestHigh(TZQList* out, TZQList* dayData, int n);
void HighestHighUpdate(TZQList* out, TZQList* dayData, int n, int flag);
void LowestLow(TZQList* out, TZQList* dayData, int n);
void LowestLowUpdate(TZQList* out, TZQList* dayData, int n, int flag);

// ---- bands, channels and regression lines (Brevanmath/Bands.cpp) ----------------
void DeviationFromData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType);
// The source is a series, oldest value first, where DeviationFromData takes bars, newest first.
// The type is the same, so the compiler does not tell a call to the wrong one of the two apart
// when the argument count fits.
void DeviationFromList(TZQList* out, TZQList* series, TZQList* maWork, int n);
void DeviationUpdate(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                     int flag);
void DeviationUpdateList(TZQList* out, TZQList* series, TZQList* maWork, int n, int flag);
// k is an int, so 2.5 arrives as 2 without an error. The period comes first, then k, then
// priceType.
void BollingerFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                       TZQList* devWork, int n, int k, int priceType);
void BollingerUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                     TZQList* devWork, int n, int k, int priceType, int flag);
// Takes a series list as its source, although it is named FromData and stands beside functions
// that take bars; that is why it has no priceType.
void BandFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* series,
                  TZQList* unused, TZQList* devWork, int n, int k);
void BandUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* series,
                TZQList* unused, TZQList* devWork, int n, int k, int flag);
// These are the arguments of BollingerFromData with out put in front. The band lists have to keep
// in step with out, so hand the same set to BandWidthUpdate on every tick.
void BandWidthFromData(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                       TZQList* dayData, TZQList* devWork, int n, int k, int priceType);
void BandWidthUpdate(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                     TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag);
void BandBFromData(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                   TZQList* dayData, TZQList* devWork, int n, int k, int priceType);
void BandBUpdate(TZQList* out, TZQList* upper, TZQList* middle, TZQList* lower,
                 TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag);
// Both work lists stand before dayData here, while in DeviationFromData and BollingerFromData the
// work list follows it.
void SigmaFromData(TZQList* out, TZQList* maWork, TZQList* devWork, TZQList* dayData, int n,
                   int priceType);
void SigmaUpdate(TZQList* out, TZQList* maWork, TZQList* devWork, TZQList* dayData, int n,
                 int priceType, int flag);
// maWork stands between upper and lower, in the place where the Bollinger functions have middle.
// Like k there, p is an int and loses any fraction.
void EnvelopeFromData(TZQList* upper, TZQList* maWork, TZQList* lower, TZQList* dayData, int n,
                      int priceType, int p, int maType);
// The flag stands before maType here, not at the end. A call written in the order of
// MADifferUpdate or MACDUpdate, with the flag last, still compiles but passes the average type as
// the flag.
void EnvelopeUpdate(TZQList* upper, TZQList* maWork, TZQList* lower, TZQList* dayData, int n,
                    int priceType, int p, int flag, int maType);
void MAChannelFromData(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                       TZQList* dayData, int n, int p);
// The overload is chosen by the number of arguments alone: seven leave the average type to the
// function, eight name it.
void MAChannelFromData(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                       TZQList* dayData, int n, int p, int maType);
void MAChannelUpdate(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                     TZQList* dayData, int n, int p, bool newBar);
// The new-bar flag is a bool in this family, so any nonzero int counts as a new bar. Eight
// arguments select the form without maType and nine this one.
void MAChannelUpdate(TZQList* upper, TZQList* highMA, TZQList* lowMA, TZQList* lower,
                     TZQList* dayData, int n, int p, int maType, bool newBar);
// Both periods come first and then both types, so the row is period, period, type, type.
// RAVIFromData instead gives each type directly before its period.
void MADifferFromData(TZQList* out, TZQList* firstMA, TZQList* secondMA, TZQList* dayData,
                      int firstPeriod, int secondPeriod, int firstType, int secondType);
void MADifferUpdate(TZQList* out, TZQList* firstMA, TZQList* secondMA, TZQList* dayData,
                    int firstPeriod, int secondPeriod, int firstType, int secondType, int flag);
void WBollingerFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* smaWork,
                        TZQList* dayData, TZQList* devWork, int n, int k, int priceType);
void WBollingerUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* smaWork,
                      TZQList* dayData, TZQList* devWork, int n, int k, int priceType, int flag);
void LinearFromData(TZQList* out, TZQList* dayData, int n, int priceType);
void LinearUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag);
void LRSFromData(TZQList* out, TZQList* unused, TZQList* dayData, int n, int priceType);
void LRSUpdate(TZQList* out, TZQList* unused, TZQList* dayData, int n, int priceType, int flag);
// priceType comes before n, the reverse of LinearFromData and LRSFromData. The row 20, 0 that
// means 20 bars of closes there would ask here for price type 20 and period 0, and a bad period
// appends nothing, so the mistake shows only as an empty list.
void LRLFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void LRLUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void RSquaredFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void RSquaredUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void SDErrorFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void SDErrorUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void BREVANLRSFromData(TZQList* out, TZQList* lineWork, TZQList* dayData, int n, int priceType);
void BREVANLRSUpdate(TZQList* out, TZQList* lineWork, TZQList* dayData, int n, int priceType,
                     int flag);

// ---- stochastics, momentum and MACD (Brevanmath/Oscillators.cpp) ----------------
void FastKFromData(TZQList* k, TZQList* hh, TZQList* ll, TZQList* dayData, int n);
// Takes no n, unlike FastKFromData, so it cannot work out the window by itself. The highest and
// lowest values in hh and ll must already be current for this bar when it is called.
void FastKUpdate(TZQList* k, TZQList* hh, TZQList* ll, TZQList* dayData, int flag);
void FastDFromData(TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int n, int m);
// Its two ints are m and flag, where FastDFromData has n and m in the same places. As with
// FastKUpdate, the window size is not passed, so hh and ll have to be brought up to date first.
void FastDUpdate(TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int m, int flag);
void FastStochcast(TZQList* k, TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData, int n,
                   int m);
// Gets n as well as m, so unlike FastKUpdate and FastDUpdate it is told the window size.
void FastStochcastUpdate(TZQList* k, TZQList* d, TZQList* hh, TZQList* ll, TZQList* dayData,
                         int n, int m, int flag);
void SlowStochcast(TZQList* d, TZQList* slow, TZQList* hh, TZQList* ll, TZQList* dayData, int n,
                   int m, int s);
void SlowStochcastUpdate(TZQList* d, TZQList* slow, TZQList* hh, TZQList* ll, TZQList* dayData,
                         int n, int m, int s, int flag);
// d stands between e1 and e2, so the two lists of similar name are not neighbours.
void ModifiedStochcast(TZQList* e1, TZQList* d, TZQList* e2, TZQList* hh, TZQList* ll,
                       TZQList* dayData, int n, int m, int s);
void ModifiedStochcastUpdate(TZQList* e1, TZQList* d, TZQList* e2, TZQList* hh, TZQList* ll,
                             TZQList* dayData, int n, int m, int s, int flag);
void FastStochasticOSCFromData(TZQList* out, TZQList* kWork, TZQList* dWork, TZQList* hh,
                               TZQList* ll, TZQList* dayData, int n, int m);
void FastStochasticOSCUpdateData(TZQList* out, TZQList* kWork, TZQList* dWork, TZQList* hh,
                                 TZQList* ll, TZQList* dayData, int n, int m, int flag);
void SlowStochasticOSCFromData(TZQList* out, TZQList* dWork, TZQList* slowWork, TZQList* hh,
                               TZQList* ll, TZQList* dayData, int n, int m, int s, int unused);
void SlowStochasticOSCUpdateData(TZQList* out, TZQList* dWork, TZQList* slowWork, TZQList* hh,
                                 TZQList* ll, TZQList* dayData, int n, int m, int s, int unused,
                                 int flag);
void ModifiedStochasticOSCFromData(TZQList* out, TZQList* e1Work, TZQList* dWork,
                                   TZQList* e2Work, TZQList* hh, TZQList* ll, TZQList* dayData,
                                   int n, int m, int s);
void ModifiedStochasticOSCUpdateData(TZQList* out, TZQList* e1Work, TZQList* dWork,
                                     TZQList* e2Work, TZQList* hh, TZQList* ll,
                                     TZQList* dayData, int n, int m, int s, int flag);
void WilliamRFromData(TZQList* out, TZQList* hh, TZQList* ll, TZQList* dayData, int n);
void WilliamRUpdate(TZQList* out, TZQList* hh, TZQList* ll, TZQList* dayData, int n, int flag);
void StochRSIFromData(TZQList* out, TZQList* dayData, TZQList* rsiWork, TZQList* changeWork,
                      int n, int m, int priceType);
void StochRSIUpdate(TZQList* out, TZQList* dayData, TZQList* rsiWork, TZQList* changeWork, int n,
                    int m, int priceType, int flag);
// The three ints come third to fifth, ahead of the eight work lists, instead of closing the row.
// The distance pair comes before the range pair, and in SMIUpdate the flag follows all of them.
void SMIFromData(TZQList* out, TZQList* dayData, int n, int r, int s, TZQList* distance,
                 TZQList* hh, TZQList* ll, TZQList* range, TZQList* distanceE1,
                 TZQList* distanceE2, TZQList* rangeE1, TZQList* rangeE2);
void SMIUpdate(TZQList* out, TZQList* dayData, int n, int r, int s, TZQList* distance,
               TZQList* hh, TZQList* ll, TZQList* range, TZQList* distanceE1,
               TZQList* distanceE2, TZQList* rangeE1, TZQList* rangeE2, int flag);
// Ordered n, priceType, mode, while MomentumFromData takes priceType before n and has no mode.
void MOFromData(TZQList* out, TZQList* dayData, int n, int priceType, int mode);
void MOUpdateData(TZQList* out, TZQList* dayData, int n, int priceType, int mode, int flag);
void MomentumFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void MomentumUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void RSIFromData(TZQList* out, TZQList* dayData, TZQList* changeWork, int n, int priceType);
void RSIUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork, int n, int priceType,
               int flag);
// priceType stands between the two counts d and n, unlike RSIFromData, which has n and then
// priceType.
void RMIFromData(TZQList* out, TZQList* dayData, TZQList* changeWork, int d, int priceType,
                 int n);
void RMIUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork, int d, int priceType, int n,
               int flag);
void ChandeMomentumOSCFromData(TZQList* out, TZQList* dayData, int n);
void ChandeMomentumOSCUpdate(TZQList* out, TZQList* dayData, int n, int flag);
// No period or price type can be given, so the settings are fixed inside. The four work lists are
// still the caller's and go on to DynamicMomentumUpdate in the same order.
void DynamicMomentumFromData(TZQList* out, TZQList* dayData, TZQList* changeWork,
                             TZQList* devWork, TZQList* devAverageWork, TZQList* smoothedWork);
void DynamicMomentumUpdate(TZQList* out, TZQList* dayData, TZQList* changeWork,
                           TZQList* devWork, TZQList* devAverageWork, TZQList* smoothedWork,
                           int flag);
void TRIXFromList(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                  int priceType);
void TRIXUpdate(TZQList* out, TZQList* dayData, TZQList* e1, TZQList* e2, TZQList* e3, int n,
                int priceType, int flag);
void TSIFromData(TZQList* out, TZQList* unused, TZQList* dayData, TZQList* changeWork,
                 TZQList* absWork, TZQList* changeE1, TZQList* changeE2, TZQList* absE1,
                 TZQList* absE2, int r, int s, int unusedInt, int priceType);
void TSIUpdate(TZQList* out, TZQList* unused, TZQList* dayData, TZQList* changeWork,
               TZQList* absWork, TZQList* changeE1, TZQList* changeE2, TZQList* absE1,
               TZQList* absE2, int r, int s, int unusedInt, int priceType, int flag);
void IMIFromData(TZQList* out, TZQList* dayData, int n);
void IMIUpdate(TZQList* out, TZQList* dayData, int n, int flag);
void MACDFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                  int shortPeriod, int longPeriod, int priceType, int maType);
void MACDUpdate(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                int shortPeriod, int longPeriod, int priceType, int maType, int flag);
// signalPeriod closes the row, after priceType and maType, and not beside the other two periods.
void MACDOSCFromData(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                     TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                     int priceType, int maType, int signalPeriod);
void MACDOSCUpdate(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                   TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                   int priceType, int maType, int signalPeriod, int flag);
void FastMACDFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                      TZQList* macdWork, TZQList* averageWork, int shortPeriod, int longPeriod,
                      int smoothPeriod, int priceType, int maType);
void FastMACDUpdate(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                    TZQList* macdWork, TZQList* averageWork, int shortPeriod, int longPeriod,
                    int smoothPeriod, int priceType, int maType, int flag);
// The work lists change order against FastMACDFromData: here macdWork and averageWork come before
// shortMA and longMA, there they come after. The last int is p, and no argument is called
// smoothPeriod.
void FastMACDOSCFromData(TZQList* out, TZQList* fastMacdWork, TZQList* signalWork,
                         TZQList* dayData, TZQList* macdWork, TZQList* averageWork,
                         TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                         int priceType, int maType, int p);
void FastMACDOSCUpdate(TZQList* out, TZQList* fastMacdWork, TZQList* signalWork,
                       TZQList* dayData, TZQList* macdWork, TZQList* averageWork,
                       TZQList* shortMA, TZQList* longMA, int shortPeriod, int longPeriod,
                       int priceType, int maType, int p, int flag);
void SONARFromList(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int d,
                   int priceType, int maType);
void SONARUpdate(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int d,
                 int priceType, int maType, int flag);
void PriceOSCFromData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                      int firstPeriod, int secondPeriod, int priceType, int maType);
void PriceOSCUpdateData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                        int firstPeriod, int secondPeriod, int priceType, int maType, int flag);
// Each of the two averages has its own type, so they may differ. No price type is taken, so the
// bar fields read are fixed inside.
void McClellanOSCFromData(TZQList* out, TZQList* dayData, TZQList* diffWork, TZQList* shortMA,
                          TZQList* longMA, int a, int b, int shortMAType, int longMAType);
void McClellanOSCUpdate(TZQList* out, TZQList* dayData, TZQList* diffWork, TZQList* shortMA,
                        TZQList* longMA, int a, int b, int shortMAType, int longMAType,
                        int flag);

// ---- further oscillators (Brevanmath/FurtherOscillators.cpp) --------------------
void CCIFromData(TZQList* out, TZQList* dayData, TZQList* averageWork, int n);
void CCIUpdate(TZQList* out, TZQList* dayData, TZQList* averageWork, int n, int flag);
// Each average is described by its type first and its period second. A row of 1, 7, 1, 65
// therefore means type 1 over 7 and type 1 over 65.
void RAVIFromData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                  int firstType, int firstPeriod, int secondType, int secondPeriod);
void RAVIUpdateData(TZQList* out, TZQList* dayData, TZQList* firstMA, TZQList* secondMA,
                    int firstType, int firstPeriod, int secondType, int secondPeriod, int flag);
void RCIFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void RCIUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void DPOFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void DPOUpdateData(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void SwingIndexFromData(TZQList* out, TZQList* dayData, double t);
// t is a double and flag an int, and C++ converts silently both ways, so swapping them compiles
// and cuts t to a whole number. ASIUpdateData has the same pair.
void SwingIndexUpdateData(TZQList* out, TZQList* dayData, double t, int flag);
void ASIFromData(TZQList* out, TZQList* dayData, double t);
void ASIUpdateData(TZQList* out, TZQList* dayData, double t, int flag);
// maType comes before d and w here; in the other families that take one it follows the periods.
void MassIndexFromData(TZQList* out, TZQList* dayData, TZQList* rangeWork, TZQList* e1,
                       TZQList* e2, int maType, int d, int w);
void MassIndexUpdateData(TZQList* out, TZQList* dayData, TZQList* rangeWork, TZQList* e1,
                         TZQList* e2, int maType, int d, int w, int flag);
void UltimateOSCFromData(TZQList* out, TZQList* dayData, int n);
void UltimateOSCUpdateData(TZQList* out, TZQList* dayData, int n, int flag);
void CoppockFromData(TZQList* out, TZQList* dayData, TZQList* rateWork, int unused1,
                     int unused2, int unused3);
void CoppockUpdateData(TZQList* out, TZQList* dayData, TZQList* rateWork, int unused1,
                       int unused2, int unused3, int flag);
// priceType separates devPeriod from w.
void RVIFromData(TZQList* out, TZQList* dayData, TZQList* devWork, TZQList* devAverageWork,
                 int devPeriod, int priceType, int w);
void RVIUpdate(TZQList* out, TZQList* dayData, TZQList* devWork, TZQList* devAverageWork,
               int devPeriod, int priceType, int w, int flag);
void QstickIndicatorFromData(TZQList* out, TZQList* dayData, TZQList* diffWork, int n,
                             int maType);
void QstickIndicatorUpdate(TZQList* out, TZQList* dayData, TZQList* diffWork, int n, int maType,
                           int flag);
void RangeIndicatorFromData(TZQList* out, TZQList* dayData, TZQList* ratioWork, int w, int e);
void RangeIndicatorUpdate(TZQList* out, TZQList* dayData, TZQList* ratioWork, int w, int e,
                          int flag);
void BinaryWaveFromData(TZQList* out, TZQList* dayData, TZQList* macd, TZQList* macdSignal,
                        TZQList* closeAverage, TZQList* momentum, TZQList* stochastic);
// Takes more work lists than BinaryWaveFromData, which is never given kWork, hh, ll, shortMA or
// longMA and so cannot have filled them. Whatever the update needs in those lists at its first
// call has to be put there separately.
void BinaryWaveUpdate(TZQList* out, TZQList* dayData, TZQList* macdWork, TZQList* signalWork,
                      TZQList* closeAverageWork, TZQList* momentumWork, TZQList* dWork,
                      TZQList* kWork, TZQList* hh, TZQList* ll, TZQList* shortMA,
                      TZQList* longMA, int flag);

// ---- composite finder signals (Brevanmath/Finders.cpp) --------------------------
void YR_UmChinAFromData(TZQList* out, TZQList* dayData);
// The finders take no flag, so each call is a complete run. To refresh a signal on a new tick,
// call again with an empty out; otherwise the new run is added behind the old one.
void YR_OneAliveFromData(TZQList* out, TZQList* dayData);
void YR_JiMotMiFromData(TZQList* out, TZQList* dayData);
void YR_BBFind1(TZQList* out, TZQList* dayData);
// BBFind2 and BBFind3 read a chosen price type; BBFind1 and BBFind4 take none.
void YR_BBFind2(TZQList* out, TZQList* dayData, int priceType);
void YR_BBFind3(TZQList* out, TZQList* dayData, int priceType);
void YR_BBFind4(TZQList* out, TZQList* dayData);
void YR_BBShiftLineFromData(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData);
// The one update form among the finders: its three lines can follow ticks without a new run.
void YR_BBShiftLineUpdate(TZQList* upper, TZQList* middle, TZQList* lower, TZQList* dayData,
                          int flag);
void PZ_Noollim(TZQList* out, TZQList* dayData);

// ---- directional movement and volatility (Brevanmath/Directional.cpp) -----------
void DMIFromData(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
                 TZQList* tr, TZQList* dayData, int n);
// Hands the three smoothed series back to the caller as well. The shorter overload has no
// arguments for them.
void DMIFromData(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
                 TZQList* tr, TZQList* dayData, int n, TZQList* smoothedTR,
                 TZQList* smoothedPlusDM, TZQList* smoothedMinusDM);
void DMIUpdate(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
               TZQList* tr, TZQList* dayData, int n, int flag);
// The flag stands before the three smoothed lists, not at the end. Pair this form with the longer
// DMIFromData, since a run through the shorter one cannot have filled these lists.
void DMIUpdate(TZQList* plusDI, TZQList* minusDI, TZQList* plusDM, TZQList* minusDM,
               TZQList* tr, TZQList* dayData, int n, int flag, TZQList* smoothedTR,
               TZQList* smoothedPlusDM, TZQList* smoothedMinusDM);
void ADXFromData(TZQList* adx, TZQList* dx, TZQList* plusDI, TZQList* minusDI, TZQList* plusDM,
                 TZQList* minusDM, TZQList* tr, TZQList* dayData, int n);
void ADXUpdate(TZQList* adx, TZQList* dx, TZQList* plusDI, TZQList* minusDI, TZQList* plusDM,
               TZQList* minusDM, TZQList* tr, TZQList* dayData, int n, int flag);
void ADXRFromData(TZQList* out, TZQList* adx, int n);
// Works from adx alone and sees no bars, so adx must be updated for this bar first and with the
// same flag. Called too early, it would add a value that rests on the previous bar.
void ADXRUpdate(TZQList* out, TZQList* adx, int n, int flag);
void VHFFromData(TZQList* out, TZQList* dayData, int priceType, int n);
void VHFUpdate(TZQList* out, TZQList* dayData, int priceType, int n, int flag);
void ATRFromData(TZQList* out, TZQList* dayData, int n, bool plain);
// The flag comes before plain. One is an int and the other a bool, and each converts to the other,
// so the compiler accepts them the wrong way round.
void ATRUpdateData(TZQList* out, TZQList* dayData, int n, int flag, bool plain);
void ChaikinVolFromData(TZQList* out, TZQList* dayData, TZQList* emaWork, int n, int d);
void ChaikinVolUpdateData(TZQList* out, TZQList* dayData, TZQList* emaWork, int n, int d,
                          int flag);
void VolatilityFromData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                        int maType);
void VolatilityUpdateData(TZQList* out, TZQList* dayData, TZQList* maWork, int n, int priceType,
                          int maType, int flag);
// ---- price overlays: weighted close, pivots, DeMark, cloud, SAR, zigzag
// (Brevanmath/Overlays.cpp) ---------------------------------------------------------
void WCloseFromData(TZQList* out, TZQList* dayData);
void WCloseUpdate(TZQList* out, TZQList* dayData, int flag);
// Arrays of 5 (pivot), 11 (extended pivot), 3 (DeMark) and 5 (cloud) output lists.
void PivotFromData(TZQList** lists, TZQList* dayData);
// No array length is passed, so the function relies on the caller for the full count; a shorter
// array would be read past its end. Keep each list at the same index as in the run.
void PivotUpdate(TZQList** lists, TZQList* dayData, int flag);
void PivotExFromData(TZQList** lists, TZQList* dayData);
void PivotExUpdate(TZQList** lists, TZQList* dayData, int flag);
void DemarkFromData(TZQList** lists, TZQList* dayData);
void DemarkUpdate(TZQList** lists, TZQList* dayData, int flag);
void IlmokFromData(TZQList** lists, TZQList* dayData, int shift, int w1, int w0, int ignored,
                   int wB);
// w1, w0 and wB keep the places they have in IlmokFromData, so the same five ints can be repeated
// with the flag added.
void IlmokUpdate(TZQList** lists, TZQList* dayData, int ignored1, int w1, int w0, int ignored2,
                 int wB, int flag);
// The indicator's state lives in the caller's variables, passed by reference: the working five
// (sar, ep, af, extreme, rising) and a saved five in the same order. They must outlast the run,
// because SARUpdate carries on from the working five.
void SARFromData(TZQList* sarOut, TZQList* closeOut, double& sar, double& ep, double& af,
                 double& extreme, bool& rising, double step, double maximum, TZQList* dayData,
                 double& savedSar, double& savedEp, double& savedAf, double& savedExtreme,
                 bool& savedRising);
void SARFromData(TZQList* sarOut, double& sar, double& ep, double& af, double& extreme,
                 bool& rising, double step, double maximum, TZQList* dayData, double& savedSar,
                 double& savedEp, double& savedAf, double& savedExtreme, bool& savedRising);
// Sees only the working five. The saved five from SARFromData are not passed, so they stay as they
// were unless the caller changes them. step and maximum are adjacent doubles and should match
// those of the run.
void SARUpdate(TZQList* sarOut, double& sar, double& ep, double& af, double& extreme,
               bool& rising, double step, double maximum, TZQList* dayData, int flag);
void ZigZagFromData(TZQList* turningPoints, TZQList* values, TZQList* dayData, TZQList* line,
                    TZQList* direction, double threshold, int priceType);
void ZigZagFromData(TZQList* turningPoints, TZQList* values, TZQList* dayData,
                    double threshold, int priceType);
// threshold is an int here but a double in ZigZagFromData, so 2.5 becomes 2 and 0.5 becomes 0.
void ZigZagFromDataLimit(TZQList* turningPoints, TZQList* values, TZQList* dayData,
                         int threshold, int priceType, int startPosition);
// Needs line and direction, which only the longer ZigZagFromData takes. The shorter overload and
// ZigZagFromDataLimit leave a caller without them, so they do not prepare for this update.
void ZigZagUpdateData(TZQList* turningPoints, TZQList* values, TZQList* dayData, TZQList* line,
                      TZQList* direction, double threshold, int priceType, int flag);

// ---- volume and sentiment (Brevanmath/Volume.cpp) -------------------------------
void OBVFromList(TZQList* out, TZQList* dayData, int priceType);
// On-balance volume is a running total, so a repeated tick has to build on the value before the
// last one. If the total was 100 before this bar and its volume grows from 5 to 8 on a rising
// price, the result is 108; adding to the last output would give 113.
void OBVUpdate(TZQList* out, TZQList* dayData, int priceType, int flag);
void WilliamADFromData(TZQList* out, TZQList* dayData);
void WilliamADUpdate(TZQList* out, TZQList* dayData, int flag);
void ChaikinADFromData(TZQList* out, TZQList* dayData);
void ChaikinADUpdate(TZQList* out, TZQList* dayData, int flag);
void PVTFromData(TZQList* out, TZQList* dayData);
void PVTUpdate(TZQList* out, TZQList* dayData, int flag);
void NVIFromData(TZQList* out, TZQList* dayData);
void NVIUpdateData(TZQList* out, TZQList* dayData, int flag);
void PVIFromData(TZQList* out, TZQList* dayData);
void PVIUpdateData(TZQList* out, TZQList* dayData, int flag);
void AcDiLineFromData(TZQList* out, TZQList* dayData);
void AcDiLineUpdateData(TZQList* out, TZQList* dayData, int flag);
void EOMFromData(TZQList* out, TZQList* dayData);
void EOMUpdate(TZQList* out, TZQList* dayData, int flag);
void MFIFromData(TZQList* out, TZQList* dayData, int n);
void MFIUpdate(TZQList* out, TZQList* dayData, int n, int flag);
void VRFromData(TZQList* out, TZQList* dayData, int n);
void VRUpdateData(TZQList* out, TZQList* dayData, int n, int flag);
void VROCFromData(TZQList* out, TZQList* dayData, int n);
void VROCUpdateData(TZQList* out, TZQList* dayData, int n, int flag);
void CMFFromData(TZQList* out, TZQList* dayData, int n);
void CMFUpdate(TZQList* out, TZQList* dayData, int n, int flag);
void RPIFromData(TZQList* out, TZQList* dayData, int n);
void RPIUpdateData(TZQList* out, TZQList* dayData, int n, int flag);
// n comes before priceType, as in NewInvesmentFromData.
void InvesmentFromData(TZQList* out, TZQList* dayData, int n, int priceType);
void InvesmentUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag);
void NewInvesmentFromData(TZQList* out, TZQList* dayData, int n, int priceType);
void NewInvesmentUpdate(TZQList* out, TZQList* dayData, int n, int priceType, int flag);
// Two outputs grow together, aOut first and then bOut, so both should start empty and go to every
// update.
void ABRatioFromData(TZQList* aOut, TZQList* bOut, TZQList* dayData, int n);
void ABRatioUpdateData(TZQList* aOut, TZQList* bOut, TZQList* dayData, int n, int flag);
// No average type is taken, unlike VolumeOSCFromData, so the kind of average is fixed inside.
void ChaikinOSCFromData(TZQList* out, TZQList* dayData, TZQList* adWork, TZQList* shortEMA,
                        TZQList* longEMA, int shortPeriod, int longPeriod);
void ChaikinOSCUpdate(TZQList* out, TZQList* dayData, TZQList* adWork, TZQList* shortEMA,
                      TZQList* longEMA, int shortPeriod, int longPeriod, int flag);
void VolumeOSCFromData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                       int shortPeriod, int longPeriod, int maType);
void VolumeOSCUpdateData(TZQList* out, TZQList* dayData, TZQList* shortMA, TZQList* longMA,
                         int shortPeriod, int longPeriod, int maType, int flag);
void ForceIndexFromData(TZQList* out, TZQList* dayData, int n);
// n and flag are neighbouring ints. With the flag given first, a 1 for a new bar would be taken as
// the period.
void ForceIndexUpdate(TZQList* out, TZQList* dayData, int n, int flag);

// ---- Elliott wave labelling (Brevanmath/Elliott.cpp) ----------------------------
// Labels the waves of the newest n bars at three degrees into rows (one DAYDATA per bar,
// newest first: degree 1 at the open field, 2 at high, 3 at low) and projects levels for
// the wave in progress into result. Price type must be 0; mode 0, 1 or 2.
void ElliottFromData(TZQList* dayData, TZQList* rows, int n, int priceType, int mode,
                     DAYDATA& result);

}  // namespace BrevanMath
