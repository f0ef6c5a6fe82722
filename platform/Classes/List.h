#pragma once
// TList: a list of untyped pointers with the class library's index errors
// (EListError "List index out of bounds (5)").

#include <functional>
#include <vector>

#include "platform/SysUtils.h"

using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;
    std::string ClassName() const override { return "TList"; }

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    int Remove(void* Item);          // index the item had, -1 when absent
    void* Extract(void* Item);       // removes and returns it, null when absent
    int IndexOf(void* Item) const;
    void* Items(int Index) const;    // Get
    void* operator[](int Index) const { return Items(Index); }
    void Put(int Index, void* Item);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }
    int Count() const { return static_cast<int>(FList.size()); }
    void SetCount(int NewCount);     // grows with null pointers
    int Capacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int NewCapacity);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void Pack();                     // drops null pointers
    void Sort(const TListSortCompare& Compare);
    virtual void Clear();

    [[noreturn]] static void Error(const char* Fmt, int Data);

protected:
    void CheckIndex(int Index) const;

private:
    std::vector<void*> FList;
};
