/*
 * Implements the value slots of a field, the copying of records and the cursor that walks them.
 * Text, binary data and 64-bit integers share the byte buffer, so setting one replaces another,
 * while smaller integers and doubles have slots of their own. The cursor finds its place through
 * CurrentIndex, and its moves store the new index as the hint for the next lookup.
 */
#include "core/Zqclasses/Field.h"

#include <algorithm>
#include <cstring>

#include "platform/Codec.h"
#include "platform/SysUtils.h"

TZQField::TZQField() = default;

TZQField::~TZQField() { Clear(); }

TZQPack* TZQField::Create() { return new TZQField(); }

void TZQField::Clear()
{
    TZQPack::Clear();
    FreeBuffer();
}

void TZQField::SetBuffer(const void* bytes, int length)
{
    // A length of zero or less leaves a buffer that is set but empty, which differs from
    // FreeBuffer.
    if (length < 0)
        length = 0;
    FBuffer.assign(static_cast<const char*>(bytes), std::size_t(length));
    FHasBuffer = true;
}

void TZQField::FreeBuffer()
{
    FBuffer.clear();
    FHasBuffer = false;
}

std::string_view TZQField::GetAsRawString() const
{
    if (!FHasBuffer)
        return {};
    // std::string keeps a zero after its bytes, so this never reads past the buffer.
    return std::string_view(FBuffer.data(), std::strlen(FBuffer.data()));
}

void TZQField::SetAsRawString(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    // The size test matters because reading stops at the first zero: a buffer of "ab", a zero and
    // more bytes reads as "ab" but must still be rewritten.
    if (FHasBuffer && GetAsRawString() == bytes && FBuffer.size() == bytes.size() + 1)
        return;
    FBuffer.assign(bytes.data(), bytes.size());
    FBuffer.push_back('\0');
    FHasBuffer = true;
}

std::string TZQField::GetAsString() const
{
    return FHasBuffer ? FromCp949(GetAsRawString()) : std::string();
}

void TZQField::SetAsString(std::string_view text)
{
    SetAsRawString(ToCp949(text));
}

std::int64_t TZQField::GetAsInt64() const
{
    if (!FHasBuffer)
        return 0;
    std::uint64_t v = 0;
    std::size_t n = std::min<std::size_t>(8, FBuffer.size());
    // The lowest byte comes first, and a shorter buffer counts as zero-filled above. The unsigned
    // cast keeps bytes over 127 from spreading their sign into the higher ones.
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint64_t((unsigned char)FBuffer[i]) << (8 * i);
    return std::int64_t(v);
}

void TZQField::SetAsInt64(std::int64_t v)
{
    char bytes[9];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((std::uint64_t(v) >> (8 * i)) & 0xFF);
    // 258 is stored as the bytes 2 and 1, six zeros, then this closing zero.
    bytes[8] = 0;
    SetBuffer(bytes, 9);
}

void TZQField::CopyValue(const TZQField& source)
{
    if (source.FHasBuffer)
        SetBuffer(source.FBuffer.data(), int(source.FBuffer.size()));
    else
        FreeBuffer();
    FIntValue = source.FIntValue;
    FFloatValue = source.FFloatValue;
}

TZQPack* TZQRecord::CreateItem() { return new TZQField(); }
TZQPack* TZQRecord::Create() { return new TZQRecord(); }

TZQPack* TZQRecordList::CreateItem() { return new TZQRecord(); }
TZQPack* TZQRecordList::Create() { return new TZQRecordList(); }

void CopyRecordValues(TZQRecord* destination, const TZQRecord* source)
{
    if (!destination || !source || destination == source)
        return;
    // Surplus fields go from the end, so those that remain keep their indexes.
    while (destination->GetCount() > source->GetCount())
        destination->DeleteItem(destination->GetCount() - 1);
    while (destination->GetCount() < source->GetCount())
        destination->Add();
    for (int i = 0; i < source->GetCount(); ++i)
        destination->GetFields(i)->CopyValue(*source->GetFields(i));
}

int FindInfoByName(const TZQPack& infos, std::string_view name,
                   const std::string& (*nameOf)(const TZQPack*))
{
    std::string up = UpperCase(name);
    for (int i = 0; i < infos.GetCount(); ++i)
        if (nameOf(infos.GetItems(i)) == up)
            return i;
    return -1;
}

int TZQRecordCursor::CurrentIndex() const
{
    if (!Current)
        return -1;
    // Current may have been set from outside, or records moved: the hint is only a guess.
    for (int i : {FHint, FHint + 1, FHint - 1})
        if (Records.GetItems(i) == Current)
            return FHint = i;
    return FHint = Current->GetIndex();
}

TZQRecord* TZQRecordCursor::AddRecord(int fieldCount)
{
    TZQRecord* r = Records.Add();
    for (int i = 0; i < fieldCount; ++i)
        r->Add();
    Eof = Bof = false;
    return r;
}

void TZQRecordCursor::Delete(int index)
{
    if (!Records.IsIndex(index))
        return;
    Records.DeleteItem(index);
    int n = Records.GetCount();
    if (n == 0) {
        Clear();
        return;
    }
    // Deleting index 2 of three records makes index 1 current; deleting index 0 keeps 0, now the
    // next record. This happens even if another record was current before.
    FHint = index < n ? index : n - 1;
    Current = Records.GetRecords(FHint);
}

void TZQRecordCursor::Clear()
{
    Records.Clear();
    Current = nullptr;
    Eof = Bof = true;
}

void TZQRecordCursor::First()
{
    Current = Records.GetRecords(FHint = 0);
    Bof = true;
}

void TZQRecordCursor::Last()
{
    Current = Records.GetRecords(FHint = Records.GetCount() - 1);
    Eof = true;
}

void TZQRecordCursor::Next()
{
    if (Eof)
        return;
    int i = CurrentIndex();
    // Eof rises only on a step past the last record, and Current stays on that record. Without a
    // current one the index is -1, so Next goes to record 0 if there is one.
    if (i >= Records.GetCount() - 1)
        Eof = true;
    else
        Current = Records.GetRecords(FHint = i + 1);
}

void TZQRecordCursor::Prior()
{
    if (Bof)
        return;
    int i = CurrentIndex();
    if (i <= 0)
        Bof = true;
    else
        Current = Records.GetRecords(FHint = i - 1);
}
