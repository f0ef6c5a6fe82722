/*
 * Keeps an ordered list of owned children per item, with links back to the parent. Children enter
 * through Place, which sets the parent link and the position. They leave through their own
 * destructor, which calls Detach on the parent, or through CutOffItem, which hands them to the
 * caller alive. Moves, sorting and shuffling reorder the pointers and leave the parent links
 * alone. SortBy and IndexOf compare through the virtual CompareItem and CompareData, so a subclass
 * can add keys without touching the algorithms.
 */
#include "core/Zqclasses/Pack.h"

#include "platform/Streams.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>

namespace {

// Ids are never reused nor reset while the process lives.
std::atomic<int> g_nextLowID{1};

int Sign(long long d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

} // namespace

int TZQPack::PeekNextLowID() { return g_nextLowID.load(); }

TZQPack::TZQPack() : TComponent(nullptr), FLowID(g_nextLowID.fetch_add(1)) {}

TZQPack::~TZQPack()
{
    // The item leaves the parent's list before its own children go, so the parent keeps no pointer
    // to a dead item.
    if (FHasParent && FParent)
        FParent->Detach(this);
    FHasParent = false;
    TZQPack::Clear();
}

void TZQPack::Detach(TZQPack* child)
{
    // From the back: Clear frees the last child first.
    auto it = std::find(FItems.rbegin(), FItems.rend(), child);
    // erase needs a forward iterator, and base() of a reverse one points one element further on;
    // stepping once first lands on the child itself.
    if (it != FItems.rend())
        FItems.erase(std::next(it).base());
}

void TZQPack::Place(int index, TZQPack* child)
{
    child->SetInfo(this);
    if (IsIndex(index))
        FItems.insert(FItems.begin() + index, child);
    else
        FItems.push_back(child);
}

TZQPack* TZQPack::CreateItem() { return new TZQPack(); }

TZQPack* TZQPack::Create() { return new TZQPack(); }

void TZQPack::Clear()
{
    // Each delete must remove one entry or the loop would not end; that works because Place set
    // the child's parent link.
    while (!FItems.empty())
        delete FItems.back(); // its destructor takes it out of the list
    FCursor = -1;
}

void TZQPack::SetDefault() { FUserIndex = -1; }

void TZQPack::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TZQPack*>(Source)) {
        FUserIndex = src->FUserIndex;
        return;
    }
    if (Source)
        TComponent::Assign(Source);
}

TZQPack* TZQPack::AddItem() { return InsertItem(-1); }

TZQPack* TZQPack::InsertItem(int index)
{
    // This call is virtual, so the subclass decides the child's class. A null from it adds nothing
    // and is returned.
    TZQPack* child = CreateItem();
    if (child)
        Place(index, child);
    return child;
}

bool TZQPack::DeleteItem(int index)
{
    if (!IsIndex(index))
        return false;
    delete FItems[static_cast<size_t>(index)];
    if (FItems.empty())
        FCursor = -1;
    return true;
}

TZQPack* TZQPack::CutOffItem(int index, bool clearParent)
{
    if (!IsIndex(index))
        return nullptr;
    TZQPack* child = FItems[static_cast<size_t>(index)];
    FItems.erase(FItems.begin() + index);
    // With the flag off, the child's destructor no longer calls back here, and the caller now owns
    // the child. Without clearParent, Parent() still gives the old parent while HasParent() is
    // false.
    child->FHasParent = false;
    if (clearParent)
        child->FParent = nullptr;
    return child;
}

void TZQPack::CutOff(bool clearParent)
{
    if (FHasParent && FParent)
        FParent->CutOffItem(GetIndex(), clearParent);
}

void TZQPack::ReInsertItem(int index, TZQPack* item)
{
    if (item && item != this)
        Place(index, item);
}

void TZQPack::ReAddItem(TZQPack* item) { ReInsertItem(-1, item); }

void TZQPack::ReInsert(int index, TObject* newParent)
{
    if (auto* p = dynamic_cast<TZQPack*>(newParent))
        p->ReInsertItem(index, this);
}

void TZQPack::ReAdd(TObject* newParent) { ReInsert(-1, newParent); }

void TZQPack::SetInfo(TZQPack* parent)
{
    FParent = parent;
    FHasParent = parent != nullptr;
    FLevel = parent ? parent->FLevel + 1 : 0;
}

int TZQPack::GetIndex() const
{
    if (!FHasParent || !FParent)
        return -1;
    const auto& siblings = FParent->FItems;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void TZQPack::SetItems(int i, TZQPack* item)
{
    // The values are copied into the child already there; the list does not change and item is not
    // taken over.
    if (TZQPack* child = GetItems(i))
        child->Assign(item);
}

int TZQPack::LowIDToIndex(int id) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FLowID == id)
            return static_cast<int>(i);
    return -1;
}

int TZQPack::IndexToLowID(int i) const
{
    TZQPack* child = GetItems(i);
    return child ? child->FLowID : -1;
}

bool TZQPack::MoveItem(int from, int to)
{
    if (!IsIndex(from) || !IsIndex(to))
        return false;
    TZQPack* child = FItems[static_cast<size_t>(from)];
    // The target is the position in the finished list: moving 0 to 2 in A B C D first leaves B C
    // D, then gives B C A D.
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, child);
    return true;
}

bool TZQPack::MoveItemFirst(int index) { return MoveItem(index, 0); }
bool TZQPack::MoveItemLast(int index) { return MoveItem(index, GetCount() - 1); }
// From the first child the target is -1, which fails the range check in MoveItem and returns
// false; MoveItemNext ends the same way at the last child.
bool TZQPack::MoveItemPrior(int index) { return MoveItem(index, index - 1); }
bool TZQPack::MoveItemNext(int index) { return MoveItem(index, index + 1); }

bool TZQPack::MoveItemEx(int id, int to)
{
    int i = LowIDToIndex(id);
    return i >= 0 && MoveItem(i, to);
}

bool TZQPack::MoveItemFirstEx(int id)
{
    int i = LowIDToIndex(id);
    return i >= 0 && MoveItemFirst(i);
}

bool TZQPack::MoveItemLastEx(int id)
{
    int i = LowIDToIndex(id);
    return i >= 0 && MoveItemLast(i);
}

int TZQPack::MoveItemPriorEx(int id)
{
    int i = LowIDToIndex(id);
    // -1 means no child has the id, 0 that it could not move, 1 that it moved.
    return i < 0 ? -1 : (MoveItemPrior(i) ? 1 : 0);
}

int TZQPack::MoveItemNextEx(int id)
{
    int i = LowIDToIndex(id);
    return i < 0 ? -1 : (MoveItemNext(i) ? 1 : 0);
}

int TZQPack::Move(int to)
{
    if (!FHasParent || !FParent)
        return -1;
    // The move goes through the parent's virtual MoveItem, so an override there also sees moves
    // started by the child.
    return FParent->MoveItem(GetIndex(), to) ? 1 : 0;
}

void TZQPack::MoveFirst()
{
    if (FHasParent && FParent)
        FParent->MoveItemFirst(GetIndex());
}

void TZQPack::MoveLast()
{
    if (FHasParent && FParent)
        FParent->MoveItemLast(GetIndex());
}

void TZQPack::MovePrior()
{
    if (FHasParent && FParent)
        FParent->MoveItemPrior(GetIndex());
}

void TZQPack::MoveNext()
{
    if (FHasParent && FParent)
        FParent->MoveItemNext(GetIndex());
}

void TZQPack::RandomMix(int /*seed*/)
{
    static std::mt19937 generator{std::random_device{}()};
    std::shuffle(FItems.begin(), FItems.end(), generator);
}

void TZQPack::SortBy(int kind, bool ascending)
{
    int n = GetCount();
    if (n < 2)
        return;
    // For 10 children h climbs 1, 4, 13 and drops back to 4, then 1. With two or more children the
    // last pass has gap 1, which completes the order; the next division gives 0 and ends the loop.
    int h = 1;
    while (h < n)
        h = 3 * h + 1;
    h /= 3;
    while (h > 0) {
        for (int i = 0; i < h; ++i) {
            for (int k = i + h; k < n; k += h) {
                // p is held aside while entries that belong after it slide up by h; an equal key
                // stops the slide.
                TZQPack* p = FItems[static_cast<size_t>(k)];
                int j = k;
                while (j > h - 1) {
                    TZQPack* q = FItems[static_cast<size_t>(j - h)];
                    int c = CompareItem(kind, q, p);
                    if (ascending ? c <= 0 : c >= 0)
                        break;
                    FItems[static_cast<size_t>(j)] = q;
                    j -= h;
                }
                FItems[static_cast<size_t>(j)] = p;
            }
        }
        h /= 3;
    }
}

int TZQPack::FirstIndex() const { return FItems.empty() ? -1 : 0; }
int TZQPack::LastIndex() const { return GetCount() - 1; }
int TZQPack::First() { return FCursor = FirstIndex(); }
int TZQPack::Last() { return FCursor = LastIndex(); }

int TZQPack::NextIndex(int step, bool wrap) const
{
    int n = GetCount();
    if (n == 0)
        return -1;
    // The sum is widened so that it cannot overflow. For 5 children and cursor 4, step 1 gives 5,
    // which wraps to 0 or stays at 4; the initial cursor -1 leads to 0.
    long long i = static_cast<long long>(FCursor) + step;
    if (i < n)
        return static_cast<int>(i);
    return wrap ? static_cast<int>(i % n) : n - 1;
}

int TZQPack::PriorIndex(int step, bool wrap) const
{
    int n = GetCount();
    if (n == 0)
        return -1;
    long long i = static_cast<long long>(FCursor) - step;
    if (i >= 0)
        return static_cast<int>(i);
    // For 5 children, cursor 1 and step 3 give -2, which wraps to 3. The count is added once, so a
    // wrapping step must not exceed it.
    return wrap ? static_cast<int>(i + n) : 0;
}

int TZQPack::Next(int step, bool wrap) { return FCursor = NextIndex(step, wrap); }
int TZQPack::Prior(int step, bool wrap) { return FCursor = PriorIndex(step, wrap); }

// This is true on the last child, not after it, so a loop must handle the current child before
// testing.
bool TZQPack::GetEof() const { return FItems.empty() || FCursor == GetCount() - 1; }
bool TZQPack::GetBof() const { return FItems.empty() || FCursor == 0; }

int TZQPack::IndexOf(int kind, const void* data, int start)
{
    if (!IsIndex(start))
        return -1;
    int found = -1;
    // The loop does not stop at a match, so among duplicates the later one wins.
    for (int i = start; i < GetCount(); ++i)
        if (CompareData(kind, data, FItems[static_cast<size_t>(i)]) == 0)
            found = i;
    return found;
}

TZQPack* TZQPack::ItemOf(int kind, const void* data, int start)
{
    return GetItems(IndexOf(kind, data, start));
}

int TZQPack::CompareItem(int kind, TZQPack* a, TZQPack* b)
{
    if (!a || !b)
        return -2;
    switch (kind) {
    case 1: return Sign(static_cast<long long>(a->FLowID) - b->FLowID);
    case 2: return Sign(static_cast<long long>(a->FUserIndex) - b->FUserIndex);
    default: return -2;
    }
}

int TZQPack::CompareData(int kind, const void* data, TZQPack* item)
{
    if (!data || !item || (kind != 1 && kind != 2))
        return -2;   // the key is read only for the kinds known to hold an int
    const int value = *static_cast<const int*>(data);
    // Key minus item: the same direction as CompareItem with the key in a's place.
    return Sign(static_cast<long long>(value) - (kind == 1 ? item->FLowID : item->FUserIndex));
}

void TZQPack::SaveToFile(const std::string& fileName, bool flag)
{
    // Rendered first: a save that raises (a text the file's code page cannot hold)
    // leaves the old file as it was instead of truncated.
    TMemoryStream bytes;
    SaveToStream(&bytes, flag);
    TFileStream stream(fileName, fmCreate);
    bytes.SaveToStream(stream);
}

// A class that does not override this still gets a file from SaveToFile, but an empty one.
void TZQPack::SaveToStream(TStream*, bool) {}

void TZQPack::LoadFromFile(const std::string& fileName, bool flag)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream, flag);
}

void TZQPack::LoadFromStream(TStream*, bool) {}
