// The account list: TZQAccountData records of three texts, owned by the list.
#pragma once

#include <string>
#include <string_view>

#include "platform/Classes.h"

class TZQAccountData {
public:
    TZQAccountData() = default;
    TZQAccountData(std::string_view text1, std::string_view text2, std::string_view text3)
        : Text1(text1), Text2(text2), Text3(text3) {}

    std::string Text1, Text2, Text3;
};

// A record is freed when it is deleted, removed or cleared, or with the list; an
// extracted record belongs to the caller. Assign copies the records, so each list owns
// its own (two lists holding the same records would free them twice).
class TZQAccountList : public TList {
public:
    TZQAccountList() = default;
    ~TZQAccountList() override;
    std::string ClassName() const override { return "TZQAccountList"; }

    TZQAccountData* Add();
    TZQAccountData* Add(std::string_view text1, std::string_view text2, std::string_view text3);
    int Add(TZQAccountData* record) { return TList::Add(record); }
    TZQAccountData* Insert(int index);
    void Insert(int index, TZQAccountData* record) { TList::Insert(index, record); }
    TZQAccountData* Get(int index) const { return static_cast<TZQAccountData*>(Items(index)); }
    // The record that was there is freed.
    void Put(int index, TZQAccountData* record);
    void Delete(int index);
    int Remove(TZQAccountData* record);
    TZQAccountData* Extract(TZQAccountData* record)
    {
        return static_cast<TZQAccountData*>(TList::Extract(record));
    }
    int IndexOf(const TZQAccountData* record) const
    {
        return TList::IndexOf(const_cast<TZQAccountData*>(record));
    }
    TZQAccountData* First() const { return Count() ? Get(0) : nullptr; }
    TZQAccountData* Last() const { return Count() ? Get(Count() - 1) : nullptr; }
    TZQAccountList* Expand()
    {
        if (Capacity() == Count())
            SetCapacity(Count() < 4 ? Count() + 4 : Count() * 2);
        return this;
    }
    void Clear() override;
    // Replaces the records by copies of source's.
    void Assign(const TZQAccountList* source);
};
