#pragma once
// Ordered pointer lists: TQueue (first in, first out) and TStack (last in, first
// out). Pop and Peek on an empty list raise EListError, as the library does; the
// items are not owned. TObjectList: a list of objects, freed with it by default.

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

class TObjectList : public TObject {
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override { Clear(); }
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    std::string ClassName() const override { return "TObjectList"; }

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool v) { FOwnsObjects = v; }
    int Count() const { return FList.Count(); }
    int Add(TObject* AObject) { return FList.Add(AObject); }
    TObject* Items(int Index) const { return static_cast<TObject*>(FList.Items(Index)); }
    int IndexOf(TObject* AObject) const { return FList.IndexOf(AObject); }
    // Frees the objects when the list owns them.
    void Clear()
    {
        while (FList.Count() > 0) {
            auto* o = static_cast<TObject*>(FList.Last());
            FList.Delete(FList.Count() - 1);
            if (FOwnsObjects)
                delete o;
        }
    }

private:
    TList FList;
    bool FOwnsObjects;
};
