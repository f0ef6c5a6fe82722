/*
 * Implements string lists in two layers: TStrings builds name and value lookup, delimited text,
 * line text and file exchange on a few primitives such as Get, Insert and Delete, and TStringList
 * supplies these over a vector of string and object pairs. Loaded bytes are decoded from code page
 * 949, split by SetText and added line by line; saving runs the other way. Bulk changes sit
 * between BeginUpdate and EndUpdate, which share a nesting count, so OnChange waits for the
 * outermost EndUpdate. A sorted TStringList finds its places by binary search, so its order has to
 * agree with CompareStrings.
 */
#include "platform/Classes/Strings.h"

#include <algorithm>

#include "platform/Codec.h"
#include "platform/Streams.h"

// ---- TStrings ----

void TStrings::Error(const char* Fmt, int Data) const { throw EStringListError(Format(Fmt, Data)); }
// For messages without a number; the text is thrown as it is and does not pass through Format.
void TStrings::ErrorText(const std::string& Message) const { throw EStringListError(Message); }

void TStrings::Put(int Index, const std::string& S)
{
    // The object is read before Delete, which takes the whole entry away; InsertObject then puts
    // it back beside the new string.
    TObject* obj = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

// The base stores no objects: reads give null and writes are dropped. A descendant that keeps
// objects overrides both, and AddObject, InsertObject and Exchange then work for it unchanged.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& S)
{
    int i = Count();
    Insert(i, S);
    return i;
}

int TStrings::AddObject(const std::string& S, TObject* AObject)
{
    int i = Add(S);
    PutObject(i, AObject);
    return i;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings& Strings)
{
    BeginUpdate();
    try {
        // Only the object pointers are copied, so both lists refer to the same objects afterwards.
        for (int i = 0; i < Strings.Count(); ++i)
            AddObject(Strings.Get(i), Strings.GetObject(i));
    } catch (...) {
        // Without this the nesting count would stay raised and the list would never report a
        // change again. Strings added before the exception remain.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const std::string& S) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        auto p = s.find(FNameValueSeparator);
        // Only the part before the first separator is compared, and a line without a separator
        // never matches, not even by its whole text.
        if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const
{
    // A null AObject finds the first entry that has no object.
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TStrings::Exchange(int Index1, int Index2)
{
    std::string s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    std::string s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
}

bool TStrings::Equals(const TStrings& Strings) const
{
    if (Count() != Strings.Count())
        return false;
    // Compares exactly, case included, whatever CompareStrings would say; objects are not looked
    // at.
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != Strings.Get(i))
            return false;
    return true;
}

void TStrings::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Assigning a list to itself must stop here, since the Clear below would empty the source
        // before it is read.
        if (src == this)
            return;
        BeginUpdate();
        try {
            Clear();
            FNameValueSeparator = src->FNameValueSeparator;
            FDelimiter = src->FDelimiter;
            FQuoteChar = src->FQuoteChar;
            FStrictDelimiter = src->FStrictDelimiter;
            AddStrings(*src);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    // A source of another kind, or null, goes to the general protocol, which asks the source to
    // copy itself or raises EConvertError.
    TPersistent::Assign(Source);
}

std::string TStrings::Names(int Index) const
{
    std::string s = Get(Index);
    auto p = s.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::ValueFromIndex(int Index) const
{
    std::string s = Get(Index);
    auto p = s.find(FNameValueSeparator);
    // The first separator splits the line, so with '=' the line "a=b=c" has the name "a" and the
    // value "b=c". A line without one gives an empty value.
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

std::string TStrings::Values(const std::string& Name) const
{
    // An absent name and a name with an empty value both answer an empty string; IndexOfName tells
    // them apart.
    int i = IndexOfName(Name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value)
{
    int i = IndexOfName(Name);
    // An empty Value removes the line instead of storing a name with nothing after it; for an
    // unknown name it does nothing.
    if (!Value.empty()) {
        if (i < 0)
            i = Add("");
        Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

std::string TStrings::Text() const
{
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        // The last line gets a line end too, and SetText adds no empty line for it, so an empty
        // last string survives the round trip.
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(std::string_view Value)
{
    BeginUpdate();
    try {
        Clear();
        std::size_t i = 0;
        while (i < Value.size()) {
            std::size_t start = i;
            while (i < Value.size() && Value[i] != '\r' && Value[i] != '\n')
                ++i;
            Add(std::string(Value.substr(start, i - start)));
            // CR, LF and the pair CR LF each count as one line end, so "a\n\nb" gives "a", "" and
            // "b". The CR has to be tested first for the pair to be taken together.
            if (i < Value.size() && Value[i] == '\r')
                ++i;
            if (i < Value.size() && Value[i] == '\n')
                ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::GetDelimited(char Delim) const
{
    int n = Count();
    // A single empty string is written as two quote characters, because an empty result would read
    // back as an empty list.
    if (n == 1 && Get(0).empty())
        return std::string(2, FQuoteChar);
    std::string r;
    for (int i = 0; i < n; ++i) {
        std::string s = Get(i);
        bool quote = false;
        for (char c : s) {
            // Compared unsigned, so that bytes above 127, as in multibyte characters, do not pass
            // for control characters and force quotes.
            auto u = static_cast<unsigned char>(c);
            if ((!FStrictDelimiter && u <= ' ') || c == FQuoteChar || c == Delim) {
                quote = true;
                break;
            }
        }
        if (i > 0)
            r += Delim;
        r += quote ? AnsiQuotedStr(s, FQuoteChar) : s;
    }
    return r;
}

void TStrings::SetDelimited(std::string_view Value, char Delim, bool Strict)
{
    auto blank = [](char c) { auto u = static_cast<unsigned char>(c); return u >= 1 && u <= ' '; };
    // The text ends at its first zero byte, as the zero-terminated original read it (past
    // it the split would find neither a field nor a separator and never move on).
    Value = Value.substr(0, Value.find('\0'));
    BeginUpdate();
    try {
        Clear();
        std::size_t p = 0, n = Value.size();
        if (!Strict)
            while (p < n && blank(Value[p]))
                ++p;
        while (p < n) {
            std::string s;
            if (Value[p] == FQuoteChar) {
                ++p;
                while (p < n) {
                    if (Value[p] == FQuoteChar) {
                        // A doubled quote inside a quoted field stands for one, so "a""b" reads as
                        // a"b. A field whose closing quote is absent runs to the end of the text.
                        if (p + 1 < n && Value[p + 1] == FQuoteChar) {
                            s += FQuoteChar;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += Value[p++];
                }
            } else {
                std::size_t start = p;
                while (p < n && (Strict || static_cast<unsigned char>(Value[p]) > ' ') && Value[p] != Delim)
                    ++p;
                s.assign(Value.substr(start, p - start));
            }
            Add(s);
            // Outside strict mode blanks also part fields: after "a" in "a b,c" the blank is
            // skipped, no delimiter follows, and the outer loop starts a new field at "b", giving
            // three strings.
            if (!Strict)
                while (p < n && blank(Value[p]))
                    ++p;
            if (p < n && Value[p] == Delim) {
                // A delimiter at the very end has an empty field after it, which the outer loop
                // would not reach: "a," gives "a" and "".
                if (p + 1 == n)
                    Add("");
                do
                    ++p;
                while (!Strict && p < n && blank(Value[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const { return GetDelimited(','); }
void TStrings::SetCommaText(std::string_view Value) { SetDelimited(Value, ',', false); }
std::string TStrings::DelimitedText() const { return GetDelimited(FDelimiter); }
void TStrings::SetDelimitedText(std::string_view Value) { SetDelimited(Value, FDelimiter, FStrictDelimiter); }

void TStrings::LoadFromFile(const std::string& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& FileName) const
{
    // Encode first, so that a text the code page cannot hold leaves the file alone.
    std::string bytes = ToCp949(Text());
    TFileStream stream(FileName, fmCreate);
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TStrings::LoadFromStream(TStream& Stream)
{
    // Reads from the current position to the end of the stream, so a caller may consume a header
    // first. The decoded text replaces the present lines.
    std::int64_t size = Stream.Size() - Stream.Position();
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (!bytes.empty())
        Stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    SetText(FromCp949(bytes));
}

void TStrings::SaveToStream(TStream& Stream) const
{
    std::string bytes = ToCp949(Text());
    Stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot go negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const { return CompareText(S1, S2); }

// ---- TStringList ----

TStringList::~TStringList()
{
    // The handlers go before the objects, so nothing that happens while owned objects are deleted
    // can reach them.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects)
        for (Item& it : FList)
            delete it.Object;
}

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed()
{
    // Silent while an update is open; the closing EndUpdate gets here through SetUpdateState with
    // the count back at zero and fires once for the batch.
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

std::string TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].S;
}

void TStringList::Put(int Index, const std::string& S)
{
    // Overwriting in place could break the order that Find relies on, so a sorted list takes new
    // strings through Add only.
    if (FSorted)
        ErrorText("Operation not allowed on sorted list");
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].S = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].Object;
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    // The object replaced here is not deleted, even when the list owns its objects; it is left to
    // the caller.
    FList[static_cast<std::size_t>(Index)].Object = AObject;
    Changed();
}

void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject)
{
    // Index is not checked here: Insert has tested it, and AddObject passes Count or the place
    // Find gave, both within 0..Count.
    Changing();
    FList.insert(FList.begin() + Index, Item{S, AObject});
    Changed();
}

void TStringList::Insert(int Index, const std::string& S)
{
    if (FSorted)
        ErrorText("Operation not allowed on sorted list");
    if (Index < 0 || Index > Count())
        Error("List index out of bounds (%d)", Index);
    InsertItem(Index, S, nullptr);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject)
{
    int index;
    if (!FSorted) {
        index = Count();
    } else if (Find(S, index)) {
        // Duplicates are looked for only in a sorted list. With dupIgnore the existing entry keeps
        // its own object and AObject is not stored; with dupAccept the new entry goes in front of
        // its equals.
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            ErrorText("String list does not allow duplicates");
        case dupAccept:
            break;
        }
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    // The pointer is saved because erase destroys the entry. The object dies after the erase, so
    // its destructor finds the list already without it.
    TObject* obj = FList[static_cast<std::size_t>(Index)].Object;
    FList.erase(FList.begin() + Index);
    if (FOwnsObjects)
        delete obj;
    Changed();
}

void TStringList::Clear()
{
    if (FList.empty())
        return;
    Changing();
    std::vector<Item> old;
    // Emptying the list before deleting means that an owned object's destructor sees no entries
    // that are about to dangle.
    old.swap(FList);
    if (FOwnsObjects)
        for (Item& it : old)
            delete it.Object;
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    // Swaps string and object together with one change notice, where the base version would make
    // four separate writes.
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(const std::string& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int index;
    return Find(S, index) ? index : -1;
}

bool TStringList::Find(const std::string& S, int& Index) const
{
    // The first of equal strings, as the library's search leaves it with dupAccept.
    bool found = false;
    // Needs a list ordered by the current CompareStrings. When nothing matches, lo ends at the
    // insertion place: for "d" in "a", "c", "e", mid 1 moves lo to 2, mid 2 moves hi to 1, and
    // Index is 2. An empty list gives 0.
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(FList[static_cast<std::size_t>(mid)].S, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Setting lo above hi ends the search at this match; with dupAccept it goes on to
                // the left instead.
                if (FDuplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    Index = lo;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->FList[static_cast<std::size_t>(a)].S,
                                    list->FList[static_cast<std::size_t>(b)].S);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation, since the compare reads the list by index.
    std::vector<int> order(FList.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Stable, so strings that compare equal keep their relative order. Nothing has moved yet, so a
    // Compare that throws leaves the entries in place.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FList.size());
    for (int i : order)
        sorted.push_back(std::move(FList[static_cast<std::size_t>(i)]));
    FList = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Sorting comes before the flag, so a sort that throws does not leave an unordered list marked
    // as sorted. Equal strings already present stay; FDuplicates acts when strings are added.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    // Set before sorting, because CompareStrings reads it. A sorted list must be reordered at
    // once, or Find would search by one rule a list ordered by another.
    FCaseSensitive = Value;
    if (FSorted)
        Sort();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const
{
    // The base lookups call this too, so the case setting also governs IndexOf and IndexOfName.
    return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}
