// TZQNode: the item tree for small line-oriented texts. Each child carries a call, nick
// and title text, an integer value and spare numbers; a node reads and writes a text of
// items separated by its Limiter (CR LF) whose call and value are split by its
// Delimiter ("="). Menu files, code lists, registration texts and the data-list file go
// through it. TZQFavoriteNode adds the numbers of one favourite entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Zqclasses/Pack.h"

class TZQNode : public TZQPack {
public:
    // Items longer than this (in code page 949 bytes) are cut when a text is parsed.
    static constexpr int MaxItemBytes = 7999;

    TZQNode();
    ~TZQNode() override;
    std::string ClassName() const override { return "TZQNode"; }

    TZQPack* CreateItem() override;
    TZQPack* Create() override;
    // Destroys the children and frees the node's own texts; separators and numbers stay.
    void Clear() override;
    void SetDefault() override;
    void Assign(TPersistent* Source) override;
    void SaveToStream(TStream* stream, bool flag = false) override;
    void LoadFromStream(TStream* stream, bool flag = false) override;
    int CompareItem(int kind, TZQPack* a, TZQPack* b) override;
    int CompareData(int kind, const void* data, TZQPack* item) override;

    // Texts may be unset (null); the views read an unset text as "".
    const char* GetCall() const { return FCall ? FCall->c_str() : nullptr; }
    const char* GetNick() const { return FNick ? FNick->c_str() : nullptr; }
    const char* GetTitle() const { return FTitle ? FTitle->c_str() : nullptr; }
    std::string_view Call() const { return FCall ? std::string_view(*FCall) : std::string_view(); }
    std::string_view Nick() const { return FNick ? std::string_view(*FNick) : std::string_view(); }
    std::string_view Title() const { return FTitle ? std::string_view(*FTitle) : std::string_view(); }
    // A null text unsets; an equal text changes nothing.
    void SetCall(const char* text) { SetText(FCall, text); }
    void SetCall(std::string_view text) { SetText(FCall, text); }
    void SetNick(const char* text) { SetText(FNick, text); }
    void SetNick(std::string_view text) { SetText(FNick, text); }
    void SetTitle(const char* text) { SetText(FTitle, text); }
    void SetTitle(std::string_view text) { SetText(FTitle, text); }

    const std::string& GetDelimiter() const { return FDelimiter; }
    const std::string& GetLimiter() const { return FLimiter; }
    // Empty or null separators raise "Invalid Delimiter" / "Invalid Limiter".
    void SetDelimiter(std::string_view text);
    void SetDelimiter(const char* text);
    void SetLimiter(std::string_view text);
    void SetLimiter(const char* text);

    // Each child as Call, Delimiter, Value and Limiter (Call and Limiter when Value is 0).
    std::string GetText() const;
    // Rebuilds the children from a text; separators are found without regard to case.
    void SetText(std::string_view text);
    std::string GetCallText() const;
    void SetCallText(std::string_view text);
    std::string GetValueText() const;
    void SetValueText(std::string_view text);

    // Typed tree access.
    TZQNode* GetNodes(int i) const { return static_cast<TZQNode*>(GetItems(i)); }
    void SetNodes(int i, TZQNode* node) { SetItems(i, node); }
    TZQNode* AddNode() { return static_cast<TZQNode*>(AddItem()); }
    TZQNode* InsertNode(int i) { return static_cast<TZQNode*>(InsertItem(i)); }
    TZQNode* NodeOf(int kind, const void* data, int start = 0)
    {
        return static_cast<TZQNode*>(ItemOf(kind, data, start));
    }
    TZQNode* ParentNode() const { return dynamic_cast<TZQNode*>(Parent()); }
    TZQNode* FirstNode() const { return GetNodes(0); }
    TZQNode* LastNode() const { return GetNodes(GetCount() - 1); }

    // Compare kinds of the text tree (1 and 2 are the base's).
    enum { ckCall = 4, ckNick = 5, ckData3 = 6, ckValue = 7, ckReal1 = 8, ckReal2 = 9,
           ckData1 = 10, ckData2 = 11, ckTitle = 12 };

    int Data1 = -1;
    int Data2 = -1;
    int Data3 = -1;
    int Value = -1;
    double Real1 = 0;
    double Real2 = 0;
    std::intptr_t Data4 = 0; // an integer or an object kept with the child

private:
    static void SetText(std::optional<std::string>& slot, const char* text);
    static void SetText(std::optional<std::string>& slot, std::string_view text);
    // Splits text at the Limiter; the rest after the last one counts when `withTail`.
    template <class F>
    void Split(std::string_view text, bool withTail, F&& onItem) const;

    std::optional<std::string> FCall, FNick, FTitle;
    std::string FDelimiter = "=";
    std::string FLimiter = "\r\n";
};

class TZQFavoriteNode : public TZQNode {
public:
    std::string ClassName() const override { return "TZQFavoriteNode"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;
    void Assign(TPersistent* Source) override;
    int CompareItem(int kind, TZQPack* a, TZQPack* b) override;
    int CompareData(int kind, const void* data, TZQPack* item) override;

    // Index 0 to 4; -1 (or nothing) for any other index.
    int GetReserved(int index) const;
    int GetCalced(int index) const;
    void SetReserved(int index, int value);
    void SetCalced(int index, int value);

    TZQFavoriteNode* GetNodes(int i) const { return static_cast<TZQFavoriteNode*>(GetItems(i)); }
    void SetNodes(int i, TZQFavoriteNode* node) { SetItems(i, node); }
    TZQFavoriteNode* AddNode() { return static_cast<TZQFavoriteNode*>(AddItem()); }
    TZQFavoriteNode* InsertNode(int i) { return static_cast<TZQFavoriteNode*>(InsertItem(i)); }
    TZQFavoriteNode* NodeOf(int kind, const void* data, int start = 0)
    {
        return static_cast<TZQFavoriteNode*>(ItemOf(kind, data, start));
    }
    TZQFavoriteNode* ParentNode() const { return dynamic_cast<TZQFavoriteNode*>(Parent()); }
    TZQFavoriteNode* FirstNode() const { return GetNodes(0); }
    TZQFavoriteNode* LastNode() const { return GetNodes(GetCount() - 1); }

    // 13..16 the targets and tags, 17..21 reserved 0..4, 22..26 computed 0..4.
    enum { ckBuyAim = 13, ckSellAim = 14, ckBuyAimTag = 15, ckSellAimTag = 16,
           ckReserved = 17, ckCalced = 22 };

    int BuyAim = -1;
    int SellAim = -1;
    int BuyAimTag = -1;
    int SellAimTag = -1;

private:
    int IntKey(int kind) const;

    int FReserved[5] = {};
    int FCalced[5] = {};
};
