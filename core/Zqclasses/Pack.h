#pragma once
// TZQPack: an ordered tree of items. Each item owns its children, knows its parent, carries
// a process-wide unique id and a cursor over its children. Fields, records, text nodes,
// packet queues, scenes, menu entries and master tables all derive from it.
//
// Subclasses: override CreateItem so that AddItem makes the family's own child class, and
// extend CompareItem/CompareData by calling the base first (a result of -2 means "kind not
// known here"). The destructor of TZQPack can only run TZQPack::Clear; a subclass whose Clear
// frees more must call Clear() in its own destructor.
#include "platform/Classes.h"

#include <string>
#include <vector>

class TStream;

class TZQPack : public TComponent {
public:
    TZQPack();
    ~TZQPack() override;
    std::string ClassName() const override { return "TZQPack"; }

    // Family hooks.
    virtual TZQPack* CreateItem();
    virtual TZQPack* Create();
    virtual void Clear();
    virtual void SetDefault();
    virtual bool MoveItem(int from, int to);
    virtual bool MoveItemFirst(int index);
    virtual bool MoveItemLast(int index);
    virtual bool MoveItemPrior(int index);
    virtual bool MoveItemNext(int index);
    // The trailing flag is passed through for subclasses.
    virtual void SaveToFile(const std::string& fileName, bool flag = false);
    virtual void SaveToStream(TStream* stream, bool flag = false);
    virtual void LoadFromFile(const std::string& fileName, bool flag = false);
    virtual void LoadFromStream(TStream* stream, bool flag = false);
    // 1, 0 or -1 as a's key is greater, equal or smaller; -2 for a kind not known.
    // Kind 1: LowID, kind 2: UserIndex.
    virtual int CompareItem(int kind, TZQPack* a, TZQPack* b);
    // The same for a key value (an int for both base kinds) against an item's key.
    virtual int CompareData(int kind, const void* data, TZQPack* item);

    // Copies UserIndex only.
    void Assign(TPersistent* Source) override;

    // Tree building; indexes are 0-based.
    TZQPack* AddItem();
    TZQPack* InsertItem(int index);
    bool DeleteItem(int index);
    TZQPack* CutOffItem(int index, bool clearParent);
    void CutOff(bool clearParent);
    // None of the re-inserts takes the item out of a list it still stands in: cut it off first.
    void ReInsertItem(int index, TZQPack* item);
    void ReAddItem(TZQPack* item);
    void ReInsert(int index, TObject* newParent);
    void ReAdd(TObject* newParent);
    void SetInfo(TZQPack* parent);

    int GetIndex() const;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    bool IsIndex(int i) const { return i >= 0 && i < GetCount(); }
    bool HasChild() const { return !FItems.empty(); }
    TZQPack* GetItems(int i) const { return IsIndex(i) ? FItems[static_cast<size_t>(i)] : nullptr; }
    void SetItems(int i, TZQPack* item);
    int LowIDToIndex(int id) const;
    int IndexToLowID(int i) const;

    // Moving, by LowID.
    bool MoveItemEx(int id, int to);
    bool MoveItemFirstEx(int id);
    bool MoveItemLastEx(int id);
    int MoveItemPriorEx(int id);
    int MoveItemNextEx(int id);
    // Moving, from the child's side; -1 (or nothing) without a parent.
    int Move(int to);
    void MoveFirst();
    void MoveLast();
    void MovePrior();
    void MoveNext();
    // A random order; not reproducible from the seed, which is kept for callers only.
    void RandomMix(int seed);
    // Shell sort by CompareItem of the kind; not stable.
    void SortBy(int kind, bool ascending);

    // Cursor over the children.
    int FirstIndex() const;
    int LastIndex() const;
    int First();
    int Last();
    int NextIndex(int step = 1, bool wrap = false) const;
    int PriorIndex(int step = 1, bool wrap = false) const;
    int Next(int step = 1, bool wrap = false);
    int Prior(int step = 1, bool wrap = false);
    bool GetEof() const;
    bool GetBof() const;

    // Search: the LAST child from `start` on whose key CompareData finds equal; -1 or null.
    int IndexOf(int kind, const void* data, int start = 0);
    TZQPack* ItemOf(int kind, const void* data, int start = 0);

    int LowID() const { return FLowID; }
    int Level() const { return FLevel; }
    bool HasParent() const { return FHasParent; }
    TZQPack* Parent() const { return FParent; }
    int Cursor() const { return FCursor; }
    void SetCursor(int value) { FCursor = value; }
    int UserIndex() const { return FUserIndex; }
    void SetUserIndex(int value) { FUserIndex = value; }
    const std::vector<TZQPack*>& Items() const { return FItems; }

    // The id the next item will get.
    static int PeekNextLowID();

private:
    void Detach(TZQPack* child);
    void Place(int index, TZQPack* child);

    int FLowID;
    int FLevel = 0;
    bool FHasParent = false;
    std::vector<TZQPack*> FItems;
    TZQPack* FParent = nullptr;
    int FCursor = -1;
    int FUserIndex = -1;
};
