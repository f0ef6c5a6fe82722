/*
 * Keeps untyped pointers in one vector and raises EListError for a position outside it. Positions
 * are checked before the vector is touched, so a refused call leaves the list as it was. The list
 * does not own what it points to: removing, shrinking or clearing drops pointers and frees no
 * object. Removal by value goes through IndexOf and Delete, so it takes the first match.
 */
#include "platform/Classes/List.h"

#include <algorithm>

TList::~TList() = default;

void TList::Error(const char* Fmt, int Data) { throw EListError(Format(Fmt, Data)); }

void TList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        Error("List index out of bounds (%d)", Index);
}

int TList::Add(void* Item)
{
    FList.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item)
{
    // Index may equal Count, which appends; CheckIndex would refuse that position.
    if (Index < 0 || Index > Count())
        Error("List index out of bounds (%d)", Index);
    FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(int Index)
{
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
}

int TList::Remove(void* Item)
{
    int i = IndexOf(Item);
    if (i >= 0)
        Delete(i);
    return i;
}

void* TList::Extract(void* Item)
{
    int i = IndexOf(Item);
    if (i < 0)
        return nullptr;
    Delete(i);
    return Item;
}

int TList::IndexOf(void* Item) const
{
    auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void* TList::Items(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)];
}

void TList::Put(int Index, void* Item)
{
    CheckIndex(Index);
    FList[static_cast<std::size_t>(Index)] = Item;
}

void TList::SetCount(int NewCount)
{
    if (NewCount < 0)
        Error("List count out of bounds (%d)", NewCount);
    FList.resize(static_cast<std::size_t>(NewCount), nullptr);
}

void TList::SetCapacity(int NewCapacity)
{
    if (NewCapacity < Count())
        Error("List capacity out of bounds (%d)", NewCapacity);
    // reserve only raises the capacity, so a smaller value that still holds Count items is
    // accepted without effect.
    FList.reserve(static_cast<std::size_t>(NewCapacity));
}

void TList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    // Both positions are checked before the erase. NewIndex is the final position: Move(0, 2) on
    // A, B, C erases A, then inserts it at 2, giving B, C, A.
    CheckIndex(NewIndex);
    void* item = Items(CurIndex);
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Sort(const TListSortCompare& Compare)
{
    std::stable_sort(FList.begin(), FList.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Clear()
{
    FList.clear();
    FList.shrink_to_fit();
}
