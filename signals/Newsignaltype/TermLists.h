#pragma once
// What the indicator terms share: the lists a term creates, which of them it reports,
// and reads of items whatever the list holds.

#include <cstddef>
#include <vector>

#include "signals/Newsignaltype/Compare.h"

namespace SignalTerms {

// The lists of one CalcJipyo call. Clears out on construction; a reported list passes to
// the caller, every other list is freed on destruction.
class TTermLists {
public:
    TTermLists(TZQList* out, int count);
    ~TTermLists();
    TTermLists(const TTermLists&) = delete;
    TTermLists& operator=(const TTermLists&) = delete;

    TZQList* operator[](int i) const { return lists_[static_cast<size_t>(i)]; }
    TZQList** Data() { return lists_.data(); }
    int Size() const { return static_cast<int>(lists_.size()); }
    // A further list owned like the others; its index is returned.
    int Add(TZQList* list);
    TZQList* New() { return (*this)[Add(new TZQList)]; }
    // Reports list i; a selector outside the lists reports nothing.
    void Report(int i);
    void ReportNew(TZQList* list) { Report(Add(list)); }
    // Drops what was reported so far (out is cleared again).
    void Unreport();

private:
    TZQList* out_;
    std::vector<TZQList*> lists_;
    std::vector<bool> kept_;
};

// Copies size bytes of the storage of item index (and the items after it, for records
// longer than one item) into dst, zero-filling what the list does not hold. False when
// the index is outside the list.
bool ReadItem(const TZQList* list, int index, void* dst, size_t size);
// The first eight bytes of an item read as a double; 0.0 outside the list.
double ItemDouble(const TZQList* list, int index);
// Values of a list at an index, -1.0 outside it (the library's missing value).
inline double At(const TZQList* list, long long index)
{
    if (!list || index < 0 || index >= list->GetCount() || list->Kind() != TZQList::ikDouble)
        return -1.0;
    return list->DoubleAt(static_cast<int>(index));
}
inline int Length(const TZQList* list) { return list ? list->GetCount() : 0; }
// Number of day records of a data list (0 for any other kind of list).
inline int Bars(const TZQList* data)
{
    return data && data->Kind() == TZQList::ikDayData ? data->GetCount() : 0;
}
// Field t of bars start + count - 1 down to start, oldest first, into a new list.
TZQList* Field(TZQList* data, int type, long long count, int start);
// Extremes of the windows of a series: hi[e] and lo[e] are the largest and smallest of
// the items max(0, e - w) .. e - 1, for e = 0 .. length, starting from 0.0 and
// 99,999,999.0 (so an empty window gives those). One pass with monotonic queues.
void WindowExtremes(const TZQList* series, long long w, std::vector<double>& hi, std::vector<double>& lo);
// PercentChange of b against a over the last m items of each, oldest first.
void AlignedChange(TZQList* out, const TZQList* a, const TZQList* b, long long m);

}  // namespace SignalTerms
