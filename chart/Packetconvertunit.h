// Folding real-time trade and quote packets into the bars of a chart series. Internal
// to the mini chart package; every outcome is a result code, nothing is raised.
#pragma once

#include "outside/ZQBaseLib/Zqbaselib.h"

#include <cstddef>
#include <cstdint>

// Period kinds of a series.
enum : int32_t {
    PERIOD_DAY = 0, PERIOD_WEEK = 1, PERIOD_MONTH = 2, PERIOD_MINUTE = 3, PERIOD_SECOND = 4,
    PERIOD_TICK = 5
};

// Packet kinds: the layout a packet is read in.
enum : int32_t {
    PACKET_STOCK = 16, PACKET_FUTURES = 32, PACKET_OPTIONS = 64,
    PACKET_MARKET_A = 0x100001, PACKET_MARKET_B = 0x100002
};

// Fold results.
enum : uint8_t {
    FOLD_NEW_BAR = 100, FOLD_UPDATED = 101, FOLD_NO_VOLUME = 102, FOLD_SAME_PRICE = 103,
    FOLD_CLOSING_QUOTE = 104
};

// Order-book buffer: 20 entries of (price, quantity); 0-9 side A, 10-19 side B.
constexpr int FOLD_BOOK_ENTRIES = 20;

struct FOLD_STATE {
    // Set by the component before every packet.
    int32_t Today = 0;
    int32_t SessionStart = 0;  // hhmmss
    int32_t SessionEnd = 0;    // hhmmss
    int32_t PeriodKind = 0;
    int32_t PeriodSize = 1;
    int32_t PacketKind = 0;
    double* OrderBook = nullptr;  // FOLD_BOOK_ENTRIES * 2 doubles, or null
    // Carried from one packet to the next.
    int32_t LastPacketTime = 0;
    int32_t PhaseCode = 0;
    int32_t PrevSeqNum = -1;
    int32_t SeqNum = -1;
    int32_t PrevRepeatMark = 0;
    int32_t RepeatMark = 0;
};

// One parsed packet.
struct TICK_DATA {
    int32_t Code = 0;
    int32_t Date = 0;
    int32_t Time = 0;
    double Open = 0.0;
    double High = 0.0;
    double Low = 0.0;
    double Close = 0.0;
    double Volume = 0.0;     // this trade
    int32_t CumVolume = 0;   // the day so far
    double Change = 0.0;
    double ChangeRate = 0.0;  // percent
    char ChangeSign = 0;
    int32_t Extra1 = 0;
    int32_t Extra2 = 0;
};

// hhmmss conversions of the trading session.
constexpr int HhmmssToMinutes(int t) { return (t / 10000) * 60 + (t / 100) % 100; }
constexpr int MinutesToHhmm(int m) { return (m / 60) * 100 + m % 60; }
constexpr int HhmmssToSeconds(int t) { return (t / 10000) * 3600 + ((t / 100) % 100) * 60 + t % 100; }
constexpr int SecondsToHhmmss(int s) { return (s / 3600) * 10000 + ((s % 3600) / 60) * 100 + s % 60; }

void InitFoldState(FOLD_STATE& State);
// Stores the session and the packet kind and clears the order-book pointer.
void SetFoldSession(FOLD_STATE& State, int SessionStart, int SessionEnd, int Today, int PacketKind);
void SetFoldPeriod(FOLD_STATE& State, int PeriodKind, int PeriodSize);
void SetFoldBook(FOLD_STATE& State, double* Buffer);

// Folds one whole real-time packet (header included) of Length bytes into List, the
// newest bar first. A packet shorter than its layout, or a list without a real-time
// record, is ignored with FOLD_UPDATED.
uint8_t FoldPacket(FOLD_STATE& State, TZQList* List, const uint8_t* Packet, size_t Length);
// Folds a triple of line values into the newest record of a line series.
uint8_t FoldLineValues(FOLD_STATE& State, TZQList* List, int Date, int Time, double A, double B,
                       double C, int Phase);

// Advances the sequence numbers and repeat marks; false for a packet repeated with mark 1.
bool StepSequence(FOLD_STATE& State, int NewNumber, int Mark);
// Which bar a trade at Time on Date belongs to, against the newest bar: 0 the same bar,
// 1 the session's first bucket, 2 a new bucket, 3 a new day.
int MinuteBucket(const FOLD_STATE& State, const DAYDATA& Bar, int Time, int Date);
int SecondBucket(const FOLD_STATE& State, const DAYDATA& Bar, int Time, int Date);
