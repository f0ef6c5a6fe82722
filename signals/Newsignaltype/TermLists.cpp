/*
 * Holds the working lists of one term calculation and the helpers that read, copy and compare
 * series. A term adds its lists to TTermLists, fills them and reports the ones that form the
 * result; reported lists pass to the output, and the destructor deletes the rest. Field makes a
 * new price list for the caller to own, usually by adding it to the holder. Series of different
 * length are matched at their ends by AlignedChange.
 */
#include "signals/Newsignaltype/TermLists.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>

namespace SignalTerms {

TTermLists::TTermLists(TZQList* out, int count) : out_(out)
{
    if (out_) out_->Clear();
    for (int i = 0; i < count; ++i) Add(new TZQList);
}

TTermLists::~TTermLists()
{
    for (size_t i = 0; i < lists_.size(); ++i)
        if (!kept_[i]) delete lists_[i];
}

int TTermLists::Add(TZQList* list)
{
    lists_.push_back(list);
    kept_.push_back(false);
    return static_cast<int>(lists_.size()) - 1;
}

void TTermLists::Report(int i)
{
    // An invalid index or a null output leaves the list unkept, so it is still freed.
    if (i < 0 || i >= Size() || !out_) return;
    out_->Add(lists_[static_cast<size_t>(i)]);
    kept_[static_cast<size_t>(i)] = true;
}

void TTermLists::Unreport()
{
    if (out_) out_->Clear();
    // Clearing the marks hands every list back to the destructor.
    std::fill(kept_.begin(), kept_.end(), false);
}

bool ReadItem(const TZQList* list, int index, void* dst, size_t size)
{
    // The bytes are zeroed first, so a failed or partial read leaves zeros. A 16-byte read at the
    // last double copies 8 bytes and keeps 8 zero.
    std::memset(dst, 0, size);
    if (!list || index < 0 || index >= list->GetCount()) return false;
    const char* first;
    size_t available;
    switch (list->Kind()) {
    case TZQList::ikDouble:
        first = reinterpret_cast<const char*>(list->Doubles() + index);
        available = sizeof(double) * static_cast<size_t>(list->GetCount() - index);
        break;
    case TZQList::ikDayData:
        first = reinterpret_cast<const char*>(list->Days() + index);
        available = sizeof(DAYDATA) * static_cast<size_t>(list->GetCount() - index);
        break;
    default: return false;
    }
    std::memcpy(dst, first, std::min(size, available));
    return true;
}

double ItemDouble(const TZQList* list, int index)
{
    double v = 0.0;
    ReadItem(list, index, &v, sizeof v);
    return v;
}

TZQList* Field(TZQList* data, int type, long long count, int start)
{
    auto* list = new TZQList;
    long long bars = Bars(data);
    // A start beyond the data gives a negative difference, which is clamped to zero.
    long long have = std::clamp<long long>(std::min(count, bars - start), 0, INT_MAX);
    list->Reserve(static_cast<int>(have));
    SignalRules::CopyDayField(list, data, static_cast<int>(std::clamp<long long>(count, 0, INT_MAX)),
                              type, start);
    return list;
}

void WindowExtremes(const TZQList* series, long long w, std::vector<double>& hi, std::vector<double>& lo)
{
    long long n = Length(series);
    // Entry e covers items e - w to e - 1, and entry 0 an empty window. Series 5, 3, 4 with w = 2
    // gives highs 0, 5, 5, 4.
    hi.assign(static_cast<size_t>(n + 1), 0.0);
    lo.assign(static_cast<size_t>(n + 1), 99999999.0);
    if (w <= 0) return;
    std::deque<long long> up, down;  // indexes of decreasing and increasing values
    for (long long e = 1; e <= n; ++e) {
        long long j = e - 1;  // the item entering the window [e - w, e - 1]
        double x = At(series, j);
        while (!up.empty() && At(series, up.back()) <= x) up.pop_back();
        up.push_back(j);
        while (!down.empty() && At(series, down.back()) >= x) down.pop_back();
        down.push_back(j);
        while (up.front() < e - w) up.pop_front();
        while (down.front() < e - w) down.pop_front();
        hi[static_cast<size_t>(e)] = std::max(0.0, At(series, up.front()));
        lo[static_cast<size_t>(e)] = std::min(99999999.0, At(series, down.front()));
    }
}

void AlignedChange(TZQList* out, const TZQList* a, const TZQList* b, long long m)
{
    long long la = Length(a), lb = Length(b);
    // Lengths 5 and 3 with m = 10 give three pairs, starting at a[2] and b[0].
    m = std::min({m, la, lb});
    for (long long j = 0; j < m; ++j)
        out->Add(SignalRules::PercentChange(At(b, lb - m + j), At(a, la - m + j)));
}

}  // namespace SignalTerms
