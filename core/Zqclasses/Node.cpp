/*
 * Holds a tree of nodes and converts a node's direct children to and from one string. The setters
 * clear the node, let Split cut the string at the limiter and add one child per piece; the getters
 * join the children again. Stream loading and saving wrap SetText and GetText in a code page 949
 * conversion. Comparison is layered: the base knows kinds 1 and 2, the text node 4 to 12, the
 * favourite node 13 to 26, and -2 from one level hands the kind to the next.
 */
#include "core/Zqclasses/Node.h"

#include <cstring>

#include "core/Zqstrutils.h"
#include "platform/Codec.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace {

// Bytes of the longest UTF-8 prefix whose code page 949 form fits in maxBytes: ASCII
// takes one byte there, every other character two.
std::size_t Cp949Prefix(std::string_view s, std::size_t maxBytes)
{
    // i counts UTF-8 bytes, used counts code page bytes. With maxBytes 3 and two Hangul syllables
    // of three bytes each, the first gives used 2 and i 3; the second would need 4, so the result
    // is 3 and no character is split.
    std::size_t i = 0, used = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::size_t w = c < 0x80 ? 1 : 2;
        if (used + w > maxBytes || i + len > s.size())
            break;
        used += w;
        i += len;
    }
    return i;
}

template <class T>
int Cmp(T a, T b) { return a > b ? 1 : (a < b ? -1 : 0); }

int TextCmp(const char* a, const char* b)
{
    // An unset text equals an empty one. strcmp promises only a sign, so its result is reduced to
    // 1, 0 or -1; a raw -2 would read as an unknown kind.
    int r = std::strcmp(a ? a : "", b ? b : "");
    return r > 0 ? 1 : (r < 0 ? -1 : 0);
}

// First occurrence of sep at or after pos, letters compared without regard to case.
std::size_t FindSeparator(std::string_view text, std::string_view sep, std::size_t pos)
{
    // Setting bit 0x20 folds an ASCII capital onto its small letter. The default separators hold
    // no letters and so take the plain search.
    bool letters = false;
    for (char c : sep)
        letters = letters || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    if (!letters)
        return text.find(sep, pos);
    int p = ZQStrUtils::ZQPosLeft(sep, text, int(pos), 1, false);
    return p < 0 ? std::string_view::npos : std::size_t(p);
}

// Delimiter value: an optional "-" and digits only; anything else is 0.
int ParseValue(std::string_view rest)
{
    return ZQStrUtils::ZQStrToInt(rest, 0);
}

} // namespace

TZQNode::TZQNode() = default;

TZQNode::~TZQNode() { Clear(); }

TZQPack* TZQNode::CreateItem() { return new TZQNode(); }

TZQPack* TZQNode::Create() { return new TZQNode(); }

void TZQNode::Clear()
{
    TZQPack::Clear();
    FCall.reset();
    FNick.reset();
    FTitle.reset();
}

void TZQNode::SetDefault()
{
    Data1 = Data2 = Data3 = Value = -1;
    Real1 = Real2 = 0;
    Data4 = 0;
}

void TZQNode::Assign(TPersistent* Source)
{
    TZQPack::Assign(Source);
    auto* src = dynamic_cast<TZQNode*>(Source);
    if (!src || src == this)
        return;
    // The pointer overloads carry an unset text over as unset, where the views would make it an
    // empty one. Children are not copied.
    SetCall(src->GetCall());
    SetNick(src->GetNick());
    SetTitle(src->GetTitle());
    Data1 = src->Data1;
    Data2 = src->Data2;
    Value = src->Value;
    Data3 = src->Data3;
    Real1 = src->Real1;
    Real2 = src->Real2;
    Data4 = src->Data4;
    FDelimiter = src->FDelimiter;
    FLimiter = src->FLimiter;
}

void TZQNode::SetText(std::optional<std::string>& slot, const char* text)
{
    if (!text) {
        slot.reset();
        return;
    }
    SetText(slot, std::string_view(text));
}

void TZQNode::SetText(std::optional<std::string>& slot, std::string_view text)
{
    if (slot && *slot == text)
        return;
    slot.emplace(text);
}

void TZQNode::SetDelimiter(std::string_view text)
{
    // A separator ends at its first zero byte, as the searches that use it read it.
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        throw Exception("Invalid Delimiter");
    FDelimiter.assign(text);
}

void TZQNode::SetDelimiter(const char* text)
{
    SetDelimiter(std::string_view(text ? text : ""));
}

void TZQNode::SetLimiter(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        throw Exception("Invalid Limiter");
    FLimiter.assign(text);
}

void TZQNode::SetLimiter(const char* text)
{
    SetLimiter(std::string_view(text ? text : ""));
}

template <class F>
void TZQNode::Split(std::string_view text, bool withTail, F&& onItem) const
{
    auto cut = [&](std::string_view item) {
        onItem(item.substr(0, Cp949Prefix(item, MaxItemBytes)));
    };
    // With limiter CR LF, "A=1" CR LF "B" gives "A=1", then pos 5, and "B" is the tail. Two
    // limiters in a row yield an empty item. The limiter must not be empty, or pos would stop
    // advancing and the loop would not end; SetLimiter refuses such a value.
    std::size_t pos = 0;
    const std::string_view lim(FLimiter);
    for (;;) {
        std::size_t p = FindSeparator(text, lim, pos);
        if (p == std::string_view::npos)
            break;
        cut(text.substr(pos, p - pos));
        pos = p + lim.size();
    }
    if (withTail && pos < text.size())
        cut(text.substr(pos));
}

std::string TZQNode::GetText() const
{
    std::string r;
    for (TZQPack* p : Items()) {
        auto* n = static_cast<TZQNode*>(p);
        r.append(n->Call());
        if (n->Value != 0)
            r.append(FDelimiter).append(std::to_string(n->Value));
        r.append(FLimiter);
    }
    return r;
}

void TZQNode::SetText(std::string_view text)
{
    // This also unsets the node's own call, nick and title, so text must not point into them or
    // into a child.
    Clear();
    // The text ends at its first zero byte, as the zero-terminated original did.
    text = text.substr(0, text.find('\0'));
    const std::string_view del(FDelimiter);
    Split(text, true, [&](std::string_view item) {
        // AddNode goes through the virtual CreateItem, so a favourite node gets favourite children
        // here.
        TZQNode* child = AddNode();
        std::size_t p = FindSeparator(item, del, 0);
        if (p == std::string_view::npos) {
            child->SetCall(item);
            // A new child starts with -1, which GetText would write out as a value.
            child->Value = 0;
        } else {
            child->SetCall(item.substr(0, p));
            child->Value = ParseValue(item.substr(p + del.size()));
        }
    });
}

std::string TZQNode::GetCallText() const
{
    std::string r;
    for (TZQPack* p : Items())
        r.append(static_cast<TZQNode*>(p)->Call()).append(FLimiter);
    return r;
}

void TZQNode::SetCallText(std::string_view text)
{
    // Equal calls keep the children with their values and numbers. The comparison includes the
    // final limiter, so the same calls without it still rebuild the list.
    if (text == GetCallText())
        return;
    Clear();
    Split(text, true, [&](std::string_view item) { AddNode()->SetCall(item); });
}

std::string TZQNode::GetValueText() const
{
    std::string r;
    for (TZQPack* p : Items())
        r.append(std::to_string(static_cast<TZQNode*>(p)->Value)).append(FLimiter);
    return r;
}

void TZQNode::SetValueText(std::string_view text)
{
    Clear();
    // A last item without its limiter is dropped: "5" CR LF "7" gives one child, with value 5.
    Split(text, false, [&](std::string_view item) { AddNode()->Value = ParseValue(item); });
}

void TZQNode::SaveToStream(TStream* stream, bool)
{
    std::string bytes = ToCp949(GetText());
    if (!bytes.empty())
        stream->WriteBuffer(bytes.data(), bytes.size());
}

void TZQNode::LoadFromStream(TStream* stream, bool)
{
    std::int64_t n = stream->Size() - stream->Position();
    std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
    if (!bytes.empty())
        stream->ReadBuffer(bytes.data(), bytes.size());
    // The bytes are cut at the first zero before the conversion. An empty result still clears the
    // children.
    bytes.resize(std::strlen(bytes.c_str()));
    SetText(FromCp949(bytes));
}

int TZQNode::CompareItem(int kind, TZQPack* a, TZQPack* b)
{
    int r = TZQPack::CompareItem(kind, a, b);
    // A result from -1 to 1 is the base's final answer; only -2 with both items present goes on.
    // The casts rely on both items being text nodes.
    if (r >= -1 || !a || !b)
        return r;
    auto* x = static_cast<TZQNode*>(a);
    auto* y = static_cast<TZQNode*>(b);
    switch (kind) {
    case ckCall: return TextCmp(x->GetCall(), y->GetCall());
    case ckNick: return TextCmp(x->GetNick(), y->GetNick());
    case ckTitle: return TextCmp(x->GetTitle(), y->GetTitle());
    case ckData3: return Cmp(x->Data3, y->Data3);
    case ckValue: return Cmp(x->Value, y->Value);
    case ckReal1: return Cmp(x->Real1, y->Real1);
    case ckReal2: return Cmp(x->Real2, y->Real2);
    case ckData1: return Cmp(x->Data1, y->Data1);
    case ckData2: return Cmp(x->Data2, y->Data2);
    default: return -2;
    }
}

int TZQNode::CompareData(int kind, const void* data, TZQPack* item)
{
    // Only the base's own kinds go there: it reads its key as an int, and a text key
    // may be shorter than that.
    if (kind == 1 || kind == 2)
        return TZQPack::CompareData(kind, data, item);
    if (!data || !item)
        return -2;
    auto* y = static_cast<TZQNode*>(item);
    // The key is read only inside the chosen case, so the caller must pass an int, a double or a
    // zero-terminated text to suit the kind.
    auto i = [&] { return *static_cast<const int*>(data); };
    auto d = [&] { return *static_cast<const double*>(data); };
    auto t = [&] { return static_cast<const char*>(data); };
    switch (kind) {
    case ckCall: return TextCmp(t(), y->GetCall());
    case ckNick: return TextCmp(t(), y->GetNick());
    case ckTitle: return TextCmp(t(), y->GetTitle());
    case ckData3: return Cmp(i(), y->Data3);
    case ckValue: return Cmp(i(), y->Value);
    case ckReal1: return Cmp(d(), y->Real1);
    case ckReal2: return Cmp(d(), y->Real2);
    case ckData1: return Cmp(i(), y->Data1);
    case ckData2: return Cmp(i(), y->Data2);
    default: return -2;
    }
}

// --- TZQFavoriteNode -------------------------------------------------------------

TZQPack* TZQFavoriteNode::CreateItem() { return new TZQFavoriteNode(); }

TZQPack* TZQFavoriteNode::Create() { return new TZQFavoriteNode(); }

void TZQFavoriteNode::Assign(TPersistent* Source)
{
    TZQNode::Assign(Source);
    // From a plain text node only the inherited part is copied.
    auto* src = dynamic_cast<TZQFavoriteNode*>(Source);
    if (!src || src == this)
        return;
    BuyAim = src->BuyAim;
    SellAim = src->SellAim;
    BuyAimTag = src->BuyAimTag;
    SellAimTag = src->SellAimTag;
    std::memcpy(FReserved, src->FReserved, sizeof FReserved);
    std::memcpy(FCalced, src->FCalced, sizeof FCalced);
}

int TZQFavoriteNode::GetReserved(int index) const
{
    return (index >= 0 && index < 5) ? FReserved[index] : -1;
}

int TZQFavoriteNode::GetCalced(int index) const
{
    return (index >= 0 && index < 5) ? FCalced[index] : -1;
}

void TZQFavoriteNode::SetReserved(int index, int value)
{
    if (index >= 0 && index < 5)
        FReserved[index] = value;
}

void TZQFavoriteNode::SetCalced(int index, int value)
{
    if (index >= 0 && index < 5)
        FCalced[index] = value;
}

int TZQFavoriteNode::IntKey(int kind) const
{
    switch (kind) {
    case ckBuyAim: return BuyAim;
    case ckSellAim: return SellAim;
    case ckBuyAimTag: return BuyAimTag;
    case ckSellAimTag: return SellAimTag;
    // The callers admit only 13 to 26, which keeps both subscripts within 0 to 4: 19 reads
    // FReserved[2] and 24 reads FCalced[2].
    default: return kind < ckCalced ? FReserved[kind - ckReserved] : FCalced[kind - ckCalced];
    }
}

int TZQFavoriteNode::CompareItem(int kind, TZQPack* a, TZQPack* b)
{
    int r = TZQNode::CompareItem(kind, a, b);
    if (r >= -1 || !a || !b || kind < ckBuyAim || kind > ckCalced + 4)
        return r;
    return Cmp(static_cast<TZQFavoriteNode*>(a)->IntKey(kind),
               static_cast<TZQFavoriteNode*>(b)->IntKey(kind));
}

int TZQFavoriteNode::CompareData(int kind, const void* data, TZQPack* item)
{
    int r = TZQNode::CompareData(kind, data, item);
    if (r >= -1 || !data || !item || kind < ckBuyAim || kind > ckCalced + 4)
        return r;
    // The key must be an int for all the kinds that get here.
    return Cmp(*static_cast<const int*>(data), static_cast<TZQFavoriteNode*>(item)->IntKey(kind));
}
