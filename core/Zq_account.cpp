/*
 * Implements a list that owns its heap-allocated records, deleting them whenever they are
 * replaced, removed or cleared, and when the list itself is destroyed.
 */
#include "core/Zq_account.h"

TZQAccountList::~TZQAccountList() { Clear(); }

TZQAccountData* TZQAccountList::Add()
{
    auto* r = new TZQAccountData();
    TList::Add(r);
    return r;
}

TZQAccountData* TZQAccountList::Add(std::string_view text1, std::string_view text2,
                                    std::string_view text3)
{
    auto* r = new TZQAccountData(text1, text2, text3);
    TList::Add(r);
    return r;
}

TZQAccountData* TZQAccountList::Insert(int index)
{
    auto* r = new TZQAccountData();
    // A throwing insert would otherwise leak the new record.
    try {
        TList::Insert(index, r);
    } catch (...) {
        delete r;
        throw;
    }
    return r;
}

void TZQAccountList::Put(int index, TZQAccountData* record)
{
    TZQAccountData* old = Get(index);
    TList::Put(index, record);
    // Putting the same pointer back must not free it, or the slot would dangle.
    if (old != record)
        delete old;
}

void TZQAccountList::Delete(int index)
{
    TZQAccountData* r = Get(index);
    TList::Delete(index);
    delete r;
}

int TZQAccountList::Remove(TZQAccountData* record)
{
    int i = TList::Remove(record);
    // A record not found here stays with the caller.
    if (i >= 0)
        delete record;
    return i;
}

void TZQAccountList::Clear()
{
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
    TList::Clear();
}

void TZQAccountList::Assign(const TZQAccountList* source)
{
    // Clearing first would empty the source on self-assignment. Null entries are skipped, so the
    // copy can be shorter.
    if (!source || source == this)
        return;
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        if (const TZQAccountData* r = source->Get(i))
            Add(r->Text1, r->Text2, r->Text3);
}
