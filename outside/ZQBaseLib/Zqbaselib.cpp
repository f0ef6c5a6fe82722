#include "outside/ZQBaseLib/Zqbaselib.h"

#include <algorithm>

bool TZQList::Accept(TItemKind kind)
{
    if (kind_ == ikNone || count_ == 0) {
        kind_ = kind;
        return true;
    }
    return kind_ == kind;
}

int TZQList::Add(double value)
{
    if (!Accept(ikDouble)) return -1;
    doubles_.push_back(value);
    return count_++;
}

int TZQList::Add(const DAYDATA& value)
{
    if (!Accept(ikDayData)) return -1;
    days_.push_back(value);
    return count_++;
}

int TZQList::Add(TZQList* list)
{
    if (!Accept(ikList)) return -1;
    lists_.push_back(list);
    return count_++;
}

int TZQList::Add(const tagSignal& value)
{
    if (!Accept(ikSignal)) return -1;
    signals_.push_back(value);
    return count_++;
}

int TZQList::Insert(int index, const DAYDATA& value)
{
    if (!Accept(ikDayData)) return -1;
    if (index < 0) index = 0;
    if (index > count_) index = count_;
    days_.insert(days_.begin() + index, value);
    ++count_;
    return index;
}

int TZQList::Insert(int index, double value)
{
    if (!Accept(ikDouble)) return -1;
    if (index < 0) index = 0;
    if (index > count_) index = count_;
    doubles_.insert(doubles_.begin() + index, value);
    ++count_;
    return index;
}

void* TZQList::Items(int index)
{
    return const_cast<void*>(static_cast<const TZQList*>(this)->Items(index));
}

const void* TZQList::Items(int index) const
{
    if (index < 0 || index >= count_) return nullptr;
    switch (kind_) {
    case ikDouble: return &doubles_[static_cast<size_t>(index)];
    case ikDayData: return &days_[static_cast<size_t>(index)];
    case ikList: return lists_[static_cast<size_t>(index)];
    case ikSignal: return &signals_[static_cast<size_t>(index)];
    default: return nullptr;
    }
}

void TZQList::Clear()
{
    doubles_.clear();
    days_.clear();
    lists_.clear();
    signals_.clear();
    count_ = 0;
    kind_ = ikNone;
}

void TZQList::Delete(int index)
{
    if (index < 0 || index >= count_) return;
    switch (kind_) {
    case ikDouble: doubles_.erase(doubles_.begin() + index); break;
    case ikDayData: days_.erase(days_.begin() + index); break;
    case ikList: lists_.erase(lists_.begin() + index); break;
    case ikSignal: signals_.erase(signals_.begin() + index); break;
    default: return;
    }
    --count_;
}

void TZQList::PopLast()
{
    if (count_ > 0) Delete(count_ - 1);
}

double* TZQList::Extend(int count)
{
    if (count <= 0 || !Accept(ikDouble)) return nullptr;
    const size_t at = doubles_.size();
    doubles_.resize(at + static_cast<size_t>(count));
    count_ += count;
    return doubles_.data() + at;
}

double* TZQList::Grow(int count)
{
    double* p = Extend(count);
    if (p) std::fill(p, p + count, 0.0);
    return p;
}

void TZQList::Reserve(int capacity)
{
    if (capacity <= 0) return;
    const auto n = static_cast<size_t>(capacity);
    switch (kind_) {
    case ikDayData: days_.reserve(n); break;
    case ikList: lists_.reserve(n); break;
    case ikSignal: signals_.reserve(n); break;
    default: doubles_.reserve(n); break;
    }
}

void TChartData::AddList(TZQList* list)
{
    if (list) lists_.push_back(list);
}

TZQList* TChartData::GetDataList(int index) const
{
    if (index < 0 || index >= GetDataNum()) return nullptr;
    return lists_[static_cast<size_t>(index)];
}

void TChartData::ClearData()
{
    for (TZQList* list : lists_) delete list;
    lists_.clear();
}
