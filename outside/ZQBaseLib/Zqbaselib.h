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

// Ordered items by zero-based index. A list holds one kind of item: doubles, DAYDATA
// records, tagSignal records (all stored as the list's own copies, contiguously) or
// pointers to lists (never freed by the list). Pointers from Items stay valid while the list does not grow.
class TZQList {
public:
    enum TItemKind { ikNone, ikDouble, ikDayData, ikList, ikSignal };

    TZQList() = default;
    ~TZQList() = default;
    TZQList(const TZQList&) = delete;
    TZQList& operator=(const TZQList&) = delete;

    // Append; the index of the new item, or -1 when the list holds another kind.
    int Add(double value);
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
    DAYDATA& DayAt(int index) { return days_[static_cast<size_t>(index)]; }
    const DAYDATA& DayAt(int index) const { return days_[static_cast<size_t>(index)]; }
    TZQList* ListAt(int index) const { return lists_[static_cast<size_t>(index)]; }
    // Overwrites the last double (the update forms' same-bar path).
    void SetLast(double value) { doubles_.back() = value; }
    void PopLast();
    // Appends count zeroed doubles and gives the first of them (null when the list
    // holds another kind): bulk output without a call per value.
    double* Grow(int count);
    // The same without zeroing: the caller writes every one of the count values.
    double* Extend(int count);

    // Per-list real-time record; the chart component owns its layout and sets it.
    void* RealData = nullptr;

private:
    bool Accept(TItemKind kind);

    TItemKind kind_ = ikNone;
    int count_ = 0;
    std::vector<double, TDefaultInitAllocator<double>> doubles_;
    std::vector<DAYDATA> days_;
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
