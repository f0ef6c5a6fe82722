/*
 * Keeps ordered items of one kind per list, with day records in a block that can grow at both
 * ends, and a chart's owned set of such lists. The first item added to an empty list picks the
 * kind through Accept; adding and deleting then change the container of that kind and the list's
 * count_ together, so the two must stay equal. Growing a container can move its items, which ends
 * pointers taken earlier.
 */
#include "outside/ZQBaseLib/Zqbaselib.h"

#include <algorithm>
#include <cstring>
#include <new>

void TDayBlock::Regrow(int roomBefore, int roomAfter)
{
    const int capacity = roomBefore + count_ + roomAfter;
    auto* buf = static_cast<DAYDATA*>(::operator new(sizeof(DAYDATA) * static_cast<size_t>(capacity)));
    // Reads through the old buf_ and front_, so the copy has to come before the delete and before
    // the fields change.
    if (count_ > 0) std::memcpy(buf + roomBefore, data(), sizeof(DAYDATA) * static_cast<size_t>(count_));
    ::operator delete(buf_);
    buf_ = buf;
    capacity_ = capacity;
    front_ = roomBefore;
}

void TDayBlock::Insert(int index, const DAYDATA& value)
{
    const DAYDATA copy = value;  // value may lie inside the block
    const int before = front_, after = capacity_ - front_ - count_;
    // The shorter side moves, into the spare room on its end; a side without room
    // grows by as many items as the list holds, so that growth stays amortised O(1).
    const bool moveFront = index < count_ - index;
    // With 10 items and no room in front, putting one at index 0 asks for 18 free places there,
    // while the room behind stays as it is.
    if (moveFront ? before == 0 : after == 0) {
        const int room = count_ + 8;
        Regrow(moveFront ? room : before, moveFront ? after : room);
    }
    // Taken after Regrow, which may have replaced the block.
    DAYDATA* d = data();
    if (moveFront) {
        std::memmove(d - 1, d, sizeof(DAYDATA) * static_cast<size_t>(index));
        --front_;
    } else {
        std::memmove(d + index + 1, d + index, sizeof(DAYDATA) * static_cast<size_t>(count_ - index));
    }
    ++count_;
    data()[index] = copy;
}

void TDayBlock::Erase(int index)
{
    DAYDATA* d = data();
    // With 10 items, erasing index 3 shifts the 3 items before it up by one and moves front_ on;
    // erasing index 6 shifts the 3 items after it down.
    if (index < count_ - 1 - index) {
        std::memmove(d + 1, d, sizeof(DAYDATA) * static_cast<size_t>(index));
        ++front_;
    } else {
        std::memmove(d + index, d + index + 1, sizeof(DAYDATA) * static_cast<size_t>(count_ - 1 - index));
    }
    --count_;
}

void TDayBlock::Clear()
{
    // The room stays for the next fill, placed so that both ends can grow.
    count_ = 0;
    front_ = capacity_ / 2;
}

void TDayBlock::Reserve(int capacity)
{
    const int after = capacity_ - front_ - count_;
    // Spare room in front does not count towards the capacity asked for.
    if (capacity > count_ + after) Regrow(front_, capacity - count_);
}

bool TZQList::Accept(TItemKind kind)
{
    // A list emptied by Delete still has its old kind_ but may take a new one, as its container is
    // empty too.
    if (kind_ == ikNone || count_ == 0) {
        kind_ = kind;
        return true;
    }
    return kind_ == kind;
}

int TZQList::AddGrowing(double value)
{
    // Reached from the inline Add for a first value, for a full vector and for a list of another
    // kind, which gives -1.
    if (!Accept(ikDouble)) return -1;
    doubles_.push_back(value);
    return count_++;
}

int TZQList::Add(const DAYDATA& value)
{
    if (!Accept(ikDayData)) return -1;
    days_.Insert(count_, value);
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
    days_.Insert(index, value);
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
    case ikDayData: return days_.data() + index;
    // The stored pointer itself, where the other kinds give the address of the item in the list.
    case ikList: return lists_[static_cast<size_t>(index)];
    case ikSignal: return &signals_[static_cast<size_t>(index)];
    default: return nullptr;
    }
}

void TZQList::Clear()
{
    doubles_.clear();
    days_.Clear();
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
    case ikDayData: days_.Erase(index); break;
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
    // The allocator skips zeroing, so the new doubles have no defined value until they are
    // written.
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
    case ikDayData: days_.Reserve(capacity); break;
    case ikList: lists_.reserve(n); break;
    case ikSignal: signals_.reserve(n); break;
    // A list without a kind also comes here, so reserving before the first day record makes room
    // for doubles only.
    default: doubles_.reserve(n); break;
    }
}

void TChartData::AddList(TZQList* list)
{
    // Null is dropped and leaves the count unchanged. A list may be added once only, since
    // ClearData deletes each entry.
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
