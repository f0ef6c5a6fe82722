#pragma once
// Ordered pointer lists: TQueue (first in, first out) and TStack (last in, first
// out). Pop and Peek on an empty list raise EListError, as the library does; the
// items are not owned.

#include "platform/Classes/List.h"

class TOrderedList : public TObject {
public:
    std::string ClassName() const override { return "TOrderedList"; }
    int Count() const { return FList.Count(); }
    bool AtLeast(int ACount) const { return FList.Count() >= ACount; }
    void* Push(void* AItem)
    {
        PushItem(AItem);
        return AItem;
    }
    void* Pop() { return PopItem(); }
    void* Peek() { return PeekItem(); }

protected:
    virtual void PushItem(void* AItem) = 0;
    virtual void* PopItem()
    {
        void* item = PeekItem();
        FList.Delete(FList.Count() - 1);
        return item;
    }
    virtual void* PeekItem() { return FList.Items(FList.Count() - 1); }
    TList& List() { return FList; }

private:
    TList FList;
};

class TQueue : public TOrderedList {
public:
    std::string ClassName() const override { return "TQueue"; }

protected:
    // The oldest item stays at the end of the list, where Pop takes it.
    void PushItem(void* AItem) override { List().Insert(0, AItem); }
};

class TStack : public TOrderedList {
public:
    std::string ClassName() const override { return "TStack"; }

protected:
    void PushItem(void* AItem) override { List().Add(AItem); }
};
