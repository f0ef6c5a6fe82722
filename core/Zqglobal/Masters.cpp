/*
 * Loads tables of fixed-size binary records and looks symbols up in them. Loading runs from path
 * building through file reading to LoadFromMasterBytes, which makes one child per record, fills it
 * with SetRecord and then lets LoadedRecord tidy the name. SetRecord and SetRawName refresh the
 * decoded texts, and the text lookups, comparisons and the expiry and strike scans work on those
 * copies. TMasterList sits on top: it picks lists by kind, asks them in a fixed order and turns
 * the record found into the wanted code or text. Lists have to be loaded first; until then lookups
 * find nothing.
 */
#include "core/Zqglobal/Masters.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Zqstrutils.h"
#include "core/Zqglobal/SafePath.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/FileOps.h"
#include "platform/NumberText.h"
#include "platform/SysUtils.h"

namespace {

// Null counts as an empty text, since strcmp must not get a null pointer. Texts are compared byte
// by byte, which for UTF-8 is the order of the code points.
int TextCmp(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "");
}

// Up to `count` characters of a UTF-8 text from character `start` on.
std::string CharSlice(std::string_view text, std::size_t start, std::size_t count)
{
    // Moves a byte position forward by whole characters: one lead byte, then the continuation
    // bytes (10xxxxxx) behind it. It stops at the end of the text, so a start beyond the end gives
    // an empty slice and substr cannot throw.
    auto advance = [&](std::size_t pos, std::size_t chars) {
        while (pos < text.size() && chars > 0) {
            ++pos;
            while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
                ++pos;
            --chars;
        }
        return pos;
    };
    std::size_t from = advance(0, start);
    return std::string(text.substr(from, advance(from, count) - from));
}

// Characters before byte position `bytes` of a UTF-8 text.
std::size_t CharIndex(std::string_view text, std::size_t bytes)
{
    // Counts the bytes that start a character. In "가C" the "C" is at byte 3 but is character 1.
    std::size_t n = 0;
    for (std::size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// For every name holding `pattern`: the up to `count` characters that start `offset`
// characters after the pattern's start.
template <class F>
void ForEachNameWith(const TZQMaster& list, std::string_view pattern, std::size_t offset,
                     std::size_t count, F&& onText)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const char* name = list.GetMasters(i)->GetJName();
        if (!name)
            continue;
        // find gives a byte position while offset counts characters, so the position is converted
        // before the two are added. For "가C 200612" and pattern "C" it is byte 3, character 1;
        // with offset 2 the slice starts at character 3, the "2" of 200612. Only the first place
        // in a name that matches is used.
        std::string_view n(name);
        std::size_t p = n.find(pattern);
        if (p != std::string_view::npos)
            onText(CharSlice(n, CharIndex(n, p) + offset, count));
    }
}

// The expiry number that a futures or option name carries one character after `letter`.
int NearExpire(const TZQMaster& list, const char* letter, std::size_t digits)
{
    // 0 means that no number has been taken yet, so the first value replaces it whatever its size
    // and later ones have to be smaller.
    int result = 0;
    ForEachNameWith(list, letter, 2, digits, [&](const std::string& text) {
        int value = ZQStrUtils::ZQStrToInt(text, 0);
        if (result == 0 || value < result)
            result = value;
    });
    return result;
}

// Futures and option names come with the index's name in front.
std::string StripIndexPrefix(std::string_view raw)
{
    // The raw names are code page 949, so the Korean prefix is converted once to the same encoding
    // before the bytes are compared. It includes its trailing blank while the English one does
    // not: "KOSPI200 F 200612" keeps the blank before the "F". The result is a copy, which lets
    // the caller write it back over the field it was read from.
    static const std::string korean = ToCp949("코스피200 ");
    static const std::string english = "KOSPI200";
    if (raw.substr(0, korean.size()) == korean)
        return std::string(raw.substr(korean.size()));
    if (raw.substr(0, english.size()) == english)
        return std::string(raw.substr(english.size()));
    return std::string(raw);
}

} // namespace

// --- TZQMaster ---------------------------------------------------------------------

TZQMaster::TZQMaster(const TMasterLayout& layout)
    : FLayout(layout), FRecord(static_cast<std::size_t>(layout.RecordSize), 0)
{
    // Decoding the zeroed record gives the text fields that exist an empty text, so a null getter
    // result means that the class has no such field.
    DecodeTexts();
}

// Has to run after every change of the record bytes, or lookups would still see the old texts. It
// replaces both strings, so pointers obtained earlier from GetJCode or GetJName must not be used
// afterwards.
void TZQMaster::DecodeTexts()
{
    auto field = [&](int at, int size, std::optional<std::string>& out) {
        if (at < 0)
            out.reset();
        else
            out = ReadCp949Field(FRecord.data() + at, static_cast<std::size_t>(size));
    };
    field(FLayout.JCodeAt, FLayout.JCodeSize, FJCode);
    field(FLayout.JNameAt, FLayout.JNameSize, FJName);
}

// A view into FRecord, not a copy: it changes with the record, so callers that rewrite the name
// copy it first.
std::string_view TZQMaster::RawName() const
{
    if (FLayout.JNameAt < 0)
        return {};
    return RawField(FRecord.data() + FLayout.JNameAt, static_cast<std::size_t>(FLayout.JNameSize));
}

void TZQMaster::SetRawName(std::string_view cp949)
{
    if (FLayout.JNameAt < 0)
        return;
    // The bytes come from the field itself, so they fit and end on a character.
    WriteRawField(FRecord.data() + FLayout.JNameAt, static_cast<std::size_t>(FLayout.JNameSize),
                  cp949, ftFullLength);
    DecodeTexts();
}

void TZQMaster::SetRecord(const void* bytes, std::size_t length)
{
    // Zeroing first clears what a shorter input does not cover, and leaves an all-zero record when
    // bytes is null. It also means that bytes must not point into this object's own record.
    std::fill(FRecord.begin(), FRecord.end(), 0);
    if (bytes)
        std::memcpy(FRecord.data(), bytes, std::min(length, FRecord.size()));
    DecodeTexts();
}

// The readers do not check the offset: the caller passes one of its class's field constants, which
// keeps the whole value inside the record.
std::int32_t TZQMaster::RecordInt(int at) const { return LE::GetI32(FRecord.data() + at); }
std::int16_t TZQMaster::RecordShort(int at) const { return LE::GetI16(FRecord.data() + at); }
std::uint8_t TZQMaster::RecordByte(int at) const { return FRecord[static_cast<std::size_t>(at)]; }

// The code is at byte 4 for all classes that do not override this, which is why the layout has no
// entry for it.
int TZQMaster::GetBCode() const { return RecordInt(4); }
const char* TZQMaster::GetJCode() const { return FJCode ? FJCode->c_str() : nullptr; }
const char* TZQMaster::GetJName() const { return FJName ? FJName->c_str() : nullptr; }

// The cast relies on children being of the list's own class, as the CreateItem overrides make
// them.
TZQMaster* TZQMaster::AddMaster() { return static_cast<TZQMaster*>(AddItem()); }

void TZQMaster::Assign(TPersistent* Source)
{
    TZQPack::Assign(Source);
    auto* src = dynamic_cast<TZQMaster*>(Source);
    // Assigning an object to itself has to be skipped, because SetRecord zeroes the target before
    // it copies. A source with a longer record is cut to this class's size, and a shorter one
    // leaves zeros at the end.
    if (src && src != this)
        SetRecord(src->Record(), static_cast<std::size_t>(src->RecordSize()));
}

void TZQMaster::SetMasters(int index, TZQMaster* master)
{
    // Does nothing when there is no child at the index or no source.
    if (TZQMaster* child = GetMasters(index); child && master)
        child->Assign(master);
}

int TZQMaster::CompareItem(int kind, TZQPack* a, TZQPack* b)
{
    auto* x = dynamic_cast<TZQMaster*>(a);
    auto* y = dynamic_cast<TZQMaster*>(b);
    if (!x || !y)
        return -2;
    switch (kind) {
    case ckJCode: return TextCmp(x->GetJCode(), y->GetJCode());
    // Compared rather than subtracted, because the difference of two distant codes could overflow
    // an int.
    case ckBCode: return x->GetBCode() > y->GetBCode() ? 1 : (x->GetBCode() < y->GetBCode() ? -1 : 0);
    case ckJName: return TextCmp(x->GetJName(), y->GetJName());
    default: return -2;
    }
}

// The key takes the left side, so the signs agree with CompareItem: a key of 7 against a record
// with code 5 gives 1. The kind decides how data is read, and a pointer to the wrong type would be
// misread without notice.
int TZQMaster::CompareData(int kind, const void* data, TZQPack* item)
{
    auto* y = dynamic_cast<TZQMaster*>(item);
    if (!data || !y)
        return -2;
    switch (kind) {
    case ckJCode: return TextCmp(static_cast<const char*>(data), y->GetJCode());
    case ckBCode: {
        int key = *static_cast<const int*>(data);
        return key > y->GetBCode() ? 1 : (key < y->GetBCode() ? -1 : 0);
    }
    case ckJName: return TextCmp(static_cast<const char*>(data), y->GetJName());
    default: return -2;
    }
}

// A plain scan in list order, so the list need not be sorted and the earlier of two equal codes
// wins.
int TZQMaster::IndexOfBCode(int code) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetMasters(i)->GetBCode() == code)
            return i;
    return -1;
}

template <class Getter>
int TZQMaster::IndexOfText(std::string_view text, Getter get) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const char* t = get(GetMasters(i));
        // The whole text has to be equal, byte for byte; a beginning or another letter case does
        // not match.
        if (t && text == t)
            return i;
    }
    return -1;
}

int TZQMaster::IndexOfJCode(std::string_view text) const
{
    // Goes through the virtual getter, so a class that supplies its text in another way is still
    // found.
    return IndexOfText(text, [](const TZQMaster* m) { return m->GetJCode(); });
}

int TZQMaster::IndexOfJName(std::string_view text) const
{
    return IndexOfText(text, [](const TZQMaster* m) { return m->GetJName(); });
}

int TZQMaster::LoadFromMasterFile(const std::string& path)
{
    // The checks come before LoadFromMasterBytes, which clears the list; that is what keeps the
    // old records when the path is empty or the file is missing.
    if (path.empty())
        return -1;
    std::filesystem::path file = ResolvePath(path);
    if (!FileExists(file))
        return -1;
    // Binary mode matters: a translated line-end byte would shift the fields of all the records
    // behind it.
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMasterBytes(bytes.data(), bytes.size());
}

int TZQMaster::LoadFromMasterBytes(const void* bytes, std::size_t length)
{
    Clear();
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    const std::size_t size = static_cast<std::size_t>(RecordSize());
    int n = 0;
    // With 96-byte records, 200 bytes give records at 0 and 96; at 192 only 8 bytes are left and
    // the loop ends with 2. The subtraction cannot wrap, since at advances only past a record that
    // fitted. The size test prevents an endless loop on a layout with no size.
    for (std::size_t at = 0; size > 0 && length - at >= size; at += size) {
        TZQMaster* record = AddMaster();
        // The bytes must be in place before LoadedRecord, which reads and rewrites the name field
        // in them.
        record->SetRecord(p + at, size);
        LoadedRecord(record);
        ++n;
    }
    return n;
}

// --- the master classes ----------------------------------------------------------

void TStockMaster::LoadedRecord(TZQMaster* record)
{
    // Stock names are padded with blanks; a blank is never the second byte of a
    // code page 949 character, so the raw bytes can be trimmed.
    auto* r = static_cast<TStockMaster*>(record);
    // The hook runs on the list object while the name belongs to the child passed in; the cast to
    // this class is what lets it reach the protected name functions. The name is copied because
    // SetRawName writes to the bytes that RawName looks at.
    std::string name(r->RawName());
    std::size_t end = name.find_last_not_of(' ');
    // A name of nothing but blanks becomes empty.
    name.resize(end == std::string::npos ? 0 : end + 1);
    r->SetRawName(name);
}

void TFutureMaster::LoadedRecord(TZQMaster* record)
{
    auto* r = static_cast<TFutureMaster*>(record);
    // The stripped copy lives until SetRawName returns, so source and target do not overlap.
    r->SetRawName(StripIndexPrefix(r->RawName()));
}

void TOptionMaster::LoadedRecord(TZQMaster* record)
{
    auto* r = static_cast<TOptionMaster*>(record);
    // FindNearExpire and FindStrike count characters from the "C", so removing the prefix does not
    // shift what they read.
    r->SetRawName(StripIndexPrefix(r->RawName()));
}

int TFutureMaster::FindNearExpire() const { return NearExpire(*this, "F", 10); }

int TFutureMaster::Price() const
{
    // Builds the contract's code from the last three digits of the expiry: 200612 gives 612 and so
    // 41612000. The record with that code supplies the price.
    int code = 41000000 + (FindNearExpire() % 1000) * 1000;
    auto* near = static_cast<TFutureMaster*>(FindBCode(code));
    if (!near)
        return 0;
    // Adding half a step before the integer division rounds to the nearest step: 18130 gives 18255
    // / 250 = 73 and so 18250, while 18120 gives 18000.
    return ((near->GetPrice() + 125) / 250) * 250;
}

// Six characters end just before the blank and the strike that follow the expiry in an option
// name.
int TOptionMaster::FindNearExpire() const { return NearExpire(*this, "C", 6); }

double TOptionMaster::FindStrike(int expire, bool larger) const
{
    // The expiry is part of the pattern, so names of other months are passed over.
    const std::string pattern = Format("C %d", expire);
    double result = 0;
    // The strike starts nine characters after the "C": "C 200612 215.0".
    ForEachNameWith(*this, pattern, 9, 20, [&](const std::string& text) {
        double value;
        if (!TryStrToFloat(text, value))
            throw EConvertError(Format("'%s' is not a valid floating point value", text.c_str()));
        // A result below 1.0 means that no strike has been taken yet. Without that test the search
        // for the smallest would stay at its starting 0.
        if (result < 1.0 || (larger ? value > result : value < result))
            result = value;
    });
    return result;
}

double TOptionMaster::FindMaxStrike(int expire) const { return FindStrike(expire, true); }
double TOptionMaster::FindMinStrike(int expire) const { return FindStrike(expire, false); }

// Both names are decoded from the record on each call and returned by value, unlike JCode, which
// is kept decoded.
std::string TUsMaster::GetJHanName() const { return ReadCp949Field(Record() + HanNameAt, HanNameSize); }
std::string TUsMaster::GetJEngName() const { return ReadCp949Field(Record() + EngNameAt, EngNameSize); }

int TUsMaster::IndexOfJHanName(std::string_view text) const
{
    // Decodes one name per record until one matches, so a miss costs a decode of the whole list.
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<TUsMaster*>(GetMasters(i))->GetJHanName() == text)
            return i;
    return -1;
}

int TUsMaster::IndexOfJEngName(std::string_view text) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<TUsMaster*>(GetMasters(i))->GetJEngName() == text)
            return i;
    return -1;
}

// --- TMasterList -------------------------------------------------------------------

TMasterList::TMasterList()
    : Stock(std::make_unique<TStockMaster>()), Jisu(std::make_unique<TJisuMaster>()),
      Future(std::make_unique<TFutureMaster>()), Option(std::make_unique<TOptionMaster>()),
      OldOption(std::make_unique<TOptionMaster>()), Invest(std::make_unique<TInvestMaster>()),
      Pcr(std::make_unique<TPcrMaster>()), Position(std::make_unique<TPositionMaster>())
{
}

TMasterList::~TMasterList() = default;

TMasterList::TSearched TMasterList::Searched() const
{
    // The order decides which record wins when two lists hold the same symbol. Invest, Pcr and
    // Position are not searched here; they are reached through MasterOfKind.
    return {Stock.get(), Jisu.get(), Future.get(), Option.get(), OldOption.get()};
}

TMasterList::TSearched TMasterList::SearchedOfKind(int kind) const
{
    // Places not named in the braces become null, and FindIn passes over them. An unknown kind
    // therefore searches nothing and finds nothing.
    switch (kind) {
    case 1: return {Stock.get()};
    case 2: return {Jisu.get()};
    case 3: return {Future.get()};
    case 4: return {Option.get(), OldOption.get()};
    default: return {};
    }
}

TZQMaster* TMasterList::MasterOfKind(int kind) const
{
    switch (kind) {
    case 1: return Stock.get();
    case 2: return Jisu.get();
    case 3: return Future.get();
    case 4: return Option.get();
    case 5: return Invest.get();
    case 6: return Pcr.get();
    case 7: return Position.get();
    default: return nullptr;
    }
}

template <class Find>
TZQMaster* TMasterList::FindIn(const TSearched& lists, Find find)
{
    // Stops at the first list with a match. The record returned still belongs to its list, so it
    // must not be deleted or kept across a reload.
    for (TZQMaster* list : lists)
        if (TZQMaster* m = list ? find(list) : nullptr)
            return m;
    return nullptr;
}

TZQMaster* TMasterList::FindBCode(int code) const
{
    return FindIn(Searched(), [&](TZQMaster* l) { return l->FindBCode(code); });
}

TZQMaster* TMasterList::FindJCode(std::string_view text) const
{
    return FindIn(Searched(), [&](TZQMaster* l) { return l->FindJCode(text); });
}

TZQMaster* TMasterList::FindJName(std::string_view text) const
{
    return FindIn(Searched(), [&](TZQMaster* l) { return l->FindJName(text); });
}

TZQMaster* TMasterList::FindBCode(int kind, int code) const
{
    return FindIn(SearchedOfKind(kind), [&](TZQMaster* l) { return l->FindBCode(code); });
}

TZQMaster* TMasterList::FindJCode(int kind, std::string_view text) const
{
    return FindIn(SearchedOfKind(kind), [&](TZQMaster* l) { return l->FindJCode(text); });
}

TZQMaster* TMasterList::FindJName(int kind, std::string_view text) const
{
    return FindIn(SearchedOfKind(kind), [&](TZQMaster* l) { return l->FindJName(text); });
}

namespace {
// These three let the conversions below chain a finder and a getter without testing for a missing
// record in between.
const char* JCodeOf(const TZQMaster* m) { return m ? m->GetJCode() : nullptr; }
const char* JNameOf(const TZQMaster* m) { return m ? m->GetJName() : nullptr; }
int BCodeOf(const TZQMaster* m) { return m ? m->GetBCode() : 0; }
} // namespace

// The text belongs to the record found, so copy it if it has to outlive a reload. The searched
// classes all have both texts, so null here means that the symbol was not found.
const char* TMasterList::BCodeToJCode(int code) const { return JCodeOf(FindBCode(code)); }
const char* TMasterList::BCodeToJName(int code) const { return JNameOf(FindBCode(code)); }
int TMasterList::JCodeToBCode(std::string_view text) const { return BCodeOf(FindJCode(text)); }
int TMasterList::JNameToBCode(std::string_view text) const { return BCodeOf(FindJName(text)); }
const char* TMasterList::JCodeToJName(std::string_view text) const { return JNameOf(FindJCode(text)); }
const char* TMasterList::JNameToJCode(std::string_view text) const { return JCodeOf(FindJName(text)); }

const char* TMasterList::BCodeToJCode(int kind, int code) const { return JCodeOf(FindBCode(kind, code)); }
const char* TMasterList::BCodeToJName(int kind, int code) const { return JNameOf(FindBCode(kind, code)); }
int TMasterList::JCodeToBCode(int kind, std::string_view text) const { return BCodeOf(FindJCode(kind, text)); }
int TMasterList::JNameToBCode(int kind, std::string_view text) const { return BCodeOf(FindJName(kind, text)); }
const char* TMasterList::JCodeToJName(int kind, std::string_view text) const
{
    return JNameOf(FindJCode(kind, text));
}
const char* TMasterList::JNameToJCode(int kind, std::string_view text) const
{
    return JCodeOf(FindJName(kind, text));
}

int TMasterList::StepBCode(int kind, int code, int step) const
{
    TZQMaster* list = MasterOfKind(kind);
    // An option the current series does not hold is stepped through the old series, also
    // while the current series is empty.
    if (kind == 4 && list->IndexOfBCode(code) < 0)
        list = OldOption.get();
    if (!list || list->GetCount() == 0)
        return 0;
    int i = list->IndexOfBCode(code);
    if (i < 0)
        return 0;
    int n = list->GetCount();
    // Adding n keeps the left side of % from going negative: with 5 records, stepping back from
    // index 0 gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 0. Wrapping stays inside the
    // chosen list, so it does not cross between current and old options. A single record leads to
    // itself.
    return list->GetMasters((i + step + n) % n)->GetBCode();
}

int TMasterList::GetPriorBCode(int kind, int code, bool) const { return StepBCode(kind, code, -1); }
int TMasterList::GetNextBCode(int kind, int code, bool) const { return StepBCode(kind, code, 1); }

std::string TMasterList::MasterFilePath(const std::string& execPath, const std::string& fileName)
{
    return ZQGlobalPaths::ChildPath(execPath + "/../Data/Master", fileName, false);
}

int TMasterList::SetupMaster(TZQMaster* list, const std::string& execPath, const std::string& fileName)
{
    // A refused file name arrives as an empty path, which LoadFromMasterFile answers with -1, the
    // same result as for a null list.
    return list ? list->LoadFromMasterFile(MasterFilePath(execPath, fileName)) : -1;
}

int TMasterList::SetupStockMaster(const std::string& e, const std::string& f) { return SetupMaster(Stock.get(), e, f); }
int TMasterList::SetupJisuMaster(const std::string& e, const std::string& f) { return SetupMaster(Jisu.get(), e, f); }
int TMasterList::SetupFutureMaster(const std::string& e, const std::string& f) { return SetupMaster(Future.get(), e, f); }
int TMasterList::SetupOptionMaster(const std::string& e, const std::string& f) { return SetupMaster(Option.get(), e, f); }
// Old options have a list of their own, so loading them leaves the current series in place.
int TMasterList::SetupOldOptionMaster(const std::string& e, const std::string& f)
{
    return SetupMaster(OldOption.get(), e, f);
}
int TMasterList::SetupInvestMaster(const std::string& e, const std::string& f) { return SetupMaster(Invest.get(), e, f); }
int TMasterList::SetupPcrMaster(const std::string& e, const std::string& f) { return SetupMaster(Pcr.get(), e, f); }
int TMasterList::SetupPositionMaster(const std::string& e, const std::string& f)
{
    return SetupMaster(Position.get(), e, f);
}
