#pragma once
// The base package: one list class holding doubles, day records or lists, and the
// fixed records carried in those lists.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#pragma pack(push, 1)
// One bar, 120 bytes. Offsets are part of the contract: the chart modules and the
// wave labelling address fields by byte.
struct DAYDATA {
    int32_t code = 0;         // 0
    int32_t date = 0;         // 4  YYYYMMDD
    int32_t time = 0;         // 8  hhmmss
    int32_t reserved = 0;     // 12
    double open = 0.0;        // 16
    double high = 0.0;        // 24
    double low = 0.0;         // 32
    double close = 0.0;       // 40
    double volume = 0.0;      // 48
    int32_t carried = 0;      // 56 carried volume / duplicate-volume mark
    int32_t reserved2 = 0;    // 60
    double value1 = 0.0;      // 64 line and label values
    double value2 = 0.0;      // 72
    double value3 = 0.0;      // 80
    double value4 = 0.0;      // 88
    int32_t newsMark = 0;     // 96
    int32_t adjustType = 0;   // 100
    char adjustText[16] = {}; // 104 zero-terminated
};

// Order-book record: the two values the terms read.
struct HOGASTRUCT {
    double value1 = 0.0;  // 0
    double value2 = 0.0;  // 8
};

// Forecast record, 144 bytes.
struct FORECASTSTRUCT {
    double forecast = 0.0;  // 0
    double value2 = 0.0;    // 8
    double value3 = 0.0;    // 16, scaled by 0.000001 when shown
    DAYDATA bar;            // 24
};
#pragma pack(pop)

static_assert(sizeof(DAYDATA) == 120);
static_assert(offsetof(DAYDATA, open) == 16 && offsetof(DAYDATA, close) == 40);
static_assert(offsetof(DAYDATA, carried) == 56 && offsetof(DAYDATA, value1) == 64);
static_assert(offsetof(DAYDATA, newsMark) == 96 && offsetof(DAYDATA, adjustText) == 104);
static_assert(sizeof(FORECASTSTRUCT) == 144);

#pragma pack(push, 1)
// A list's real-time record: the running state of the symbol's trading day, kept
// beside the bars and updated by every folded packet.
struct REALDATA {
    double dayOpen = 0.0;      // 0
    double lastPrice = 0.0;    // 8
    double change = 0.0;       // 16
    double changeRate = 0.0;   // 24 percent
    char changeSign = 0;       // 32 '2' rise, '3' unchanged, '5' fall
    char reserved1[31] = {};   // 33
    double flagPrice1 = 0.0;   // 64 set with the flag of a futures packet
    double flagPrice2 = 0.0;   // 72
    int32_t flagMark = 0;      // 80 1, -1 or 0
    int32_t reserved2 = 0;     // 84
    double prevClose = 0.0;    // 88
    char reserved3[145] = {};  // 96
    char firstPacket = 0;      // 241 set until the first packet of the day is folded
    char reserved4[6] = {};    // 242
    int32_t cumVolume = 0;     // 248
    int32_t extra1 = 0;        // 252
    int32_t extra2 = 0;        // 256
    int32_t reserved5 = 0;     // 260
    int32_t seqCounter = 0;    // 264
    int32_t bookMark1 = 0;     // 268
    int32_t bookMark2 = 0;     // 272
    int32_t reserved6 = 0;     // 276
};

// Screen position of one bar as the chart module lays it out.
struct INDEX_STRUCT {
    int32_t index = 0;   // 0
    int32_t left = 0;    // 4 left x of the bar
    int32_t right = 0;   // 8 right x of the bar
    int32_t labelX = 0;  // 12 x at which labels are written
};
#pragma pack(pop)

static_assert(sizeof(REALDATA) == 280);
static_assert(offsetof(REALDATA, changeSign) == 32 && offsetof(REALDATA, flagPrice1) == 64);
static_assert(offsetof(REALDATA, flagMark) == 80 && offsetof(REALDATA, prevClose) == 88);
static_assert(offsetof(REALDATA, firstPacket) == 241 && offsetof(REALDATA, cumVolume) == 248);
static_assert(offsetof(REALDATA, extra2) == 256 && offsetof(REALDATA, seqCounter) == 264);
static_assert(offsetof(REALDATA, bookMark1) == 268 && offsetof(REALDATA, bookMark2) == 272);
static_assert(sizeof(INDEX_STRUCT) == 16);
static_assert(offsetof(INDEX_STRUCT, left) == 4 && offsetof(INDEX_STRUCT, labelX) == 12);

// An allocator that leaves new doubles uninitialised on resize, so that bulk output is
// written once instead of zeroed first.
template <class T>
struct TDefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TDefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0) ::new (static_cast<void*>(p)) U;
        else ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// One bar of a signal evaluation: byte s is 1 when signal slot s holds on that bar.
struct tagSignal {
    uint8_t Signal[4];
};
static_assert(sizeof(tagSignal) == 4);

// Day records in one contiguous block with spare room at both ends, so that putting the
// newest bar first (a day-data list keeps it at item 0) or appending the oldest costs
// O(1) amortised, and taking the first or the last away costs O(1).
class TDayBlock {
public:
    TDayBlock() = default;
    ~TDayBlock() { ::operator delete(buf_); }
    TDayBlock(const TDayBlock&) = delete;
    TDayBlock& operator=(const TDayBlock&) = delete;

    DAYDATA* data() { return buf_ + front_; }
    const DAYDATA* data() const { return buf_ + front_; }
    int size() const { return count_; }
    void Insert(int index, const DAYDATA& value);
    void Erase(int index);
    void Clear();
    void Reserve(int capacity);

private:
    // Moves the items into a new block with at least the given room before and after.
    void Regrow(int roomBefore, int roomAfter);

    DAYDATA* buf_ = nullptr;
    int capacity_ = 0, front_ = 0, count_ = 0;
};

// Ordered items by zero-based index. A list holds one kind of item: doubles, DAYDATA
// records, tagSignal records (all stored as the list's own copies, contiguously) or
// pointers to lists (never freed by the list). Pointers from Items stay valid while the
// list does not grow; a day record keeps its address when a bar is put first or taken
// away at either end, as long as the block has room (it then moves to item index + 1).
class TZQList {
public:
    enum TItemKind { ikNone, ikDouble, ikDayData, ikList, ikSignal };

    TZQList() = default;
    ~TZQList() = default;
    TZQList(const TZQList&) = delete;
    TZQList& operator=(const TZQList&) = delete;

    // Append; the index of the new item, or -1 when the list holds another kind.
    // The common case inline (the update forms append one value a tick): a list of
    // doubles with room left. Room is asked as the vector itself asks it (its end
    // against the end of its storage), so that the compiler sees the growth inside
    // push_back cannot happen here and leaves no call or saved registers on this path.
    [[gnu::always_inline]] int Add(double value)
    {
        const double* begin = doubles_.data();
        if (kind_ == ikDouble && begin + doubles_.size() != begin + doubles_.capacity()) [[likely]] {
            doubles_.push_back(value);
            return count_++;
        }
        return AddGrowing(value);
    }
    int Add(int value) { return Add(static_cast<double>(value)); }  // Add(0) is a double
    int Add(const DAYDATA& value);
    int Add(TZQList* list);
    int Add(const tagSignal& value);
    // Inserts a copy before index (0 puts it first; an index past the end appends).
    int Insert(int index, const DAYDATA& value);
    int Insert(int index, double value);

    // The stored item (the inner list itself for a list of lists); null outside 0..count-1.
    void* Items(int index);
    const void* Items(int index) const;

    int GetCount() const { return count_; }
    void Clear();
    void Delete(int index);
    void Reserve(int capacity);
    TItemKind Kind() const { return kind_; }

    // Typed access for hot loops; the caller checks the kind and the bounds.
    double* Doubles() { return doubles_.data(); }
    const double* Doubles() const { return doubles_.data(); }
    DAYDATA* Days() { return days_.data(); }
    const DAYDATA* Days() const { return days_.data(); }
    double& DoubleAt(int index) { return doubles_[static_cast<size_t>(index)]; }
    double DoubleAt(int index) const { return doubles_[static_cast<size_t>(index)]; }
    DAYDATA& DayAt(int index) { return days_.data()[index]; }
    const DAYDATA& DayAt(int index) const { return days_.data()[index]; }
    TZQList* ListAt(int index) const { return lists_[static_cast<size_t>(index)]; }
    // Overwrites the last double (the update forms' same-bar path).
    void SetLast(double value) { doubles_.back() = value; }
    void PopLast();
    // Appends count zeroed doubles and gives the first of them (null when the list
    // holds another kind): bulk output without a call per value.
    double* Grow(int count);
    // The same without zeroing: the caller writes every one of the count values.
    double* Extend(int count);

    // What a chart series carries beside its bars: the symbol, its period and the
    // real-time record (not owned; null on lists that take no packets).
    int32_t Code = 0;
    int32_t SubCode = 0;
    int32_t PeriodKind = 0;
    int32_t PeriodSize = 1;
    REALDATA* RealData = nullptr;

private:
    bool Accept(TItemKind kind);
    [[gnu::cold, gnu::noinline]] int AddGrowing(double value);

    TItemKind kind_ = ikNone;
    int count_ = 0;
    std::vector<double, TDefaultInitAllocator<double>> doubles_;
    TDayBlock days_;
    std::vector<TZQList*> lists_;
    std::vector<tagSignal> signals_;
};

// The chart's data lists, in order; owns every list it is given.
class TChartData {
public:
    TChartData() = default;
    ~TChartData() { ClearData(); }
    TChartData(const TChartData&) = delete;
    TChartData& operator=(const TChartData&) = delete;

    void AddList(TZQList* list);
    TZQList* GetDataList(int index) const;
    int GetDataNum() const { return static_cast<int>(lists_.size()); }
    void ClearData();

private:
    std::vector<TZQList*> lists_;
};
