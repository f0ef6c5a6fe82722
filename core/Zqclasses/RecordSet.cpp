/*
 * Turns schema lines into field descriptions and keeps records whose fields match those
 * descriptions by position. Applying a schema therefore drops the records before it rebuilds the
 * descriptions. The table puts an edit cycle on top: once active, it fills a separate buffer on
 * Append or Edit, and Post copies that buffer into the record list while Cancel discards it.
 * Moving to another record posts a pending edit first. Update brackets silence the table's events
 * and hooks until the outermost one ends.
 */
#include "core/Zqclasses/RecordSet.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "core/Zqstrutils.h"
#include "platform/Codec.h"
#include "platform/DateText.h"
#include "platform/NumberText.h"
#include "platform/SysUtils.h"

// --- descriptions -----------------------------------------------------------------

TZQPack* TZQFieldInfo::Create() { return new TZQFieldInfo(); }

void TZQFieldInfo::SetFieldName(std::string_view name) { FFieldName = UpperCase(name); }

TZQPack* TZQRecordInfo::CreateItem() { return new TZQFieldInfo(); }
TZQPack* TZQRecordInfo::Create() { return new TZQRecordInfo(); }

int TZQRecordInfo::FindField(std::string_view name) const
{
    // The cast relies on this list holding only field descriptions, which CreateItem and the typed
    // setter ensure.
    return FindInfoByName(*this, name, [](const TZQPack* p) -> const std::string& {
        return static_cast<const TZQFieldInfo*>(p)->FieldName();
    });
}

// --- record set -------------------------------------------------------------------

TZQRecordSet::TZQRecordSet(TComponent* AOwner) : TComponent(AOwner) {}

TZQRecordSet::~TZQRecordSet() { ClearAll(); }

void TZQRecordSet::Loaded()
{
    TComponent::Loaded();
    // Lines put straight into the list that Schema() returns are not parsed until ApplySchema
    // runs, so it has to run once loading is done.
    ApplySchema();
}

void TZQRecordSet::SetSchema(const TStrings& lines)
{
    FSchema.Assign(const_cast<TStrings*>(&lines));
    ApplySchema();
}

void TZQRecordSet::SetSchema(std::string_view text)
{
    FSchema.SetText(text);
    ApplySchema();
}

void TZQRecordSet::ApplySchema()
{
    ClearAll();
    // The lines already sit in FSchema, hence false: adding each one again would raise Count(),
    // which is read on every pass, and the loop would not end.
    for (int i = 0; i < FSchema.Count(); ++i)
        AddField(FSchema.Get(i), false);
}

void TZQRecordSet::AddField(std::string_view line, bool addToSchema)
{
    ZQStrUtils::TZQTokenizer tok;
    tok.Start(line);
    std::string part;
    if (!tok.Next(";", part))
        return;
    TZQFieldInfo* info = FFieldInfos.Add();
    info->SetFieldName(part);
    std::size_t nameLength = part.size();
    if (tok.Next(";", part))
        info->FieldType = GetFieldType(part);
    if (tok.Next(";", part))
        info->Size = ZQStrUtils::ZQStrToInt(part, 0);
    if (tok.Next(";", part)) {
        bool visible;
        if (!TryStrToBool(part, visible)) {
            // The description is already in the list at this point, so it is taken out again
            // before raising. When this happens inside ApplySchema, the fields of earlier lines
            // stay and later lines are not parsed.
            FFieldInfos.DeleteItem(FFieldInfos.GetCount() - 1);
            throw EConvertError("'" + part + "' is not a valid boolean value");
        }
        info->Visible = visible;
    }
    if (tok.Next(";", part))
        info->SetScript(part);
    if (addToSchema) {
        std::string stored(line);
        // Only the name is upper-cased, so the type and the text that follow keep their spelling
        // in the stored line.
        ZQStrUtils::ZQUpper(stored, int(nameLength));
        if (nameLength == 0)
            stored.assign(line); // an empty name upper-cases nothing
        FSchema.Add(stored);
    }
}

void TZQRecordSet::ClearAll()
{
    FNav.Records.Clear();
    // The current record belonged to the list just emptied, so the pointer must not outlive it.
    FNav.Current = nullptr;
    FFieldInfos.Clear();
}

// The field count is taken at this moment; a description added later does not extend records that
// already exist.
TZQRecord* TZQRecordSet::AddRecord() { return FNav.AddRecord(FFieldInfos.GetCount()); }

TZQRecord* TZQRecordSet::Append()
{
    FNav.Current = AddRecord();
    return FNav.Current;
}

void TZQRecordSet::Delete() { FNav.Delete(FNav.CurrentIndex()); }
void TZQRecordSet::First() { FNav.First(); }
void TZQRecordSet::Last() { FNav.Last(); }
void TZQRecordSet::Next() { FNav.Next(); }
void TZQRecordSet::Prior() { FNav.Prior(); }

TZQField* TZQRecordSet::FieldByIndex(int i)
{
    if (IsEmpty() || !FFieldInfos.IsIndex(i) || !FNav.Current)
        return nullptr;
    return FNav.Current->GetFields(i);
}

TZQField* TZQRecordSet::FieldByName(std::string_view name)
{
    int i = FindField(name);
    if (i < 0)
        throw Exception(Format("Can't find %s field.", std::string(name).c_str()));
    // An unknown name raises, but a known one still gives null when there is no current record.
    return FieldByIndex(i);
}

std::string TZQRecordSet::GetFieldNameList() const
{
    std::string r;
    for (int i = 0; i < FFieldInfos.GetCount(); ++i)
        r.append(FFieldInfos.GetFieldInfos(i)->FieldName()).append("\r\n");
    return r;
}

std::string TZQRecordSet::FieldTextOf(const TZQRecord* record, int field) const
{
    const TZQField* f = record->GetFields(field);
    if (!f)
        return {};
    char buf[64];
    switch (FFieldInfos.GetFieldInfos(field)->FieldType) {
    case EFieldType::CHAR: {
        // A zero character becomes an empty text instead of a string holding one NUL.
        char c = f->GetAsChar();
        return FromCp949(std::string_view(&c, c ? 1 : 0));
    }
    case EFieldType::UCHAR:
    case EFieldType::USHORT:
    case EFieldType::UINT:
        std::snprintf(buf, sizeof buf, "%u", f->GetAsUInt());
        return buf;
    case EFieldType::BOOL: return BoolToStr(f->GetAsBool());
    case EFieldType::SHORT:
    case EFieldType::INT:
        std::snprintf(buf, sizeof buf, "%d", f->GetAsInt());
        return buf;
    case EFieldType::DOUBLE: {
        // "%f" of the C locale, and room for every digit of the largest double.
        char wide[400];
        // The largest double has 309 digits before the point; with sign, point and six decimals
        // that makes 317 characters, so the buffer cannot run out and the error code needs no
        // check. 1.5 becomes "1.500000".
        auto r = std::to_chars(wide, wide + sizeof wide, f->GetAsDouble(), std::chars_format::fixed, 6);
        return std::string(wide, r.ptr);
    }
    case EFieldType::DATE: return DateToStr(f->GetAsDate());
    case EFieldType::TIME: return TimeToStr(f->GetAsTime());
    case EFieldType::DATETIME: return DateTimeToStr(f->GetAsDateTime());
    case EFieldType::STRING: return f->GetAsString();
    default: return {};
    }
}

std::string TZQRecordSet::FieldText(int record, int field) const
{
    if (!FNav.Records.IsIndex(record))
        throw Exception("Record Index is Out Range.");
    if (!FFieldInfos.IsIndex(field))
        throw Exception("Field Index is Out Range.");
    return FieldTextOf(FNav.Records.GetRecords(record), field);
}

std::string TZQRecordSet::FieldText(int field) const
{
    return FieldText(FNav.CurrentIndex(), field);
}

void TZQRecordSet::CopyRecord(TZQRecord* destination, TZQRecord* source)
{
    CopyRecordValues(destination, source);
}

// --- table ------------------------------------------------------------------------

TZQTable::TZQTable(TComponent* AOwner) : TZQRecordSet(AOwner) {}

TZQTable::~TZQTable() = default;

void TZQTable::SetActive(bool value)
{
    if (value == FActive)
        return;
    FActive = value;
    if (value) {
        FState = dsBrowse;
        // Activation starts with no records, because applying the schema drops them. Deactivation
        // below clears the records and any pending edit but keeps the descriptions.
        ApplySchema();
    } else {
        FState = dsInactive;
        Clear();
        FBuffer.reset();
    }
}

void TZQTable::Fire(const TZQRecordEvent& event, TZQRecord* record)
{
    // A copy runs: the handler may set another one in its place.
    if (event && FUpdateDepth == 0) {
        TZQRecordEvent handler = event;
        handler(this, record);
    }
}

// Runs before the buffer is copied to its record, so whatever a hook changes in the buffer is
// stored. The filter hook returns no verdict: posting goes on after it. Records posted inside an
// update bracket pass neither hook.
void TZQTable::RunHooks(TZQRecord* buffer)
{
    if (FUpdateDepth > 0)
        return;
    if (CalcField && OnCalcRecord)
        OnCalcRecord(this, buffer);
    if (Filtered && OnFilterRecord)
        OnFilterRecord(this, buffer);
}

void TZQTable::MakeBuffer()
{
    FBuffer = std::make_unique<TZQRecord>();
    for (int i = 0; i < FFieldInfos.GetCount(); ++i)
        FBuffer->Add();
}

void TZQTable::RequireBrowse(const char* message) const
{
    if (FState != dsBrowse)
        throw Exception(message);
}

// Returns the edit buffer, not a record of the list. The list and the current record stay as they
// are until Post, which is why Cancel only has to drop the buffer.
TZQRecord* TZQTable::Append()
{
    if (!FActive)
        return nullptr;
    RequireBrowse("Table State is not Browse mode.");
    MakeBuffer();
    FState = dsAppend;
    return FBuffer.get();
}

void TZQTable::Edit()
{
    if (!FActive)
        return;
    RequireBrowse("Table State is not Browse mode.");
    if (!FNav.Current)
        throw Exception("Table is Empty.");
    MakeBuffer();
    // Editing works on a copy, so the current record keeps its old values until Post.
    CopyRecord(FBuffer.get(), FNav.Current);
    FState = dsEdit;
}

// If a Before event or a hook raises, the buffer and the state survive, and the caller can post
// again or cancel.
void TZQTable::Post()
{
    // An inactive table has nothing to post and stays inactive.
    if (!FActive)
        return;
    if (FState == dsAppend && FBuffer) {
        Fire(OnBeforeAppend, FBuffer.get());
        RunHooks(FBuffer.get());
        // The base version is named explicitly: it creates the real record and makes it current. A
        // virtual call would come back to the table's own Append, which raises because the state
        // is not dsBrowse.
        TZQRecord* r = TZQRecordSet::Append();
        CopyRecord(r, FBuffer.get());
        Fire(OnAfterAppend, r);
    } else if (FState == dsEdit && FBuffer && FNav.Current) {
        Fire(OnBeforeEdit, FBuffer.get());
        RunHooks(FBuffer.get());
        CopyRecord(FNav.Current, FBuffer.get());
        Fire(OnAfterEdit, FNav.Current);
    }
    FBuffer.reset();
    FState = dsBrowse;
}

void TZQTable::Cancel()
{
    if (!FActive)
        return;
    if (FState != dsAppend && FState != dsEdit)
        throw Exception("Table State is not Append or Edit mode");
    Fire(OnBeforeCancel, FBuffer.get());
    FBuffer.reset();
    // The buffer is gone by now, so the handler gets null. State() still reports the cancelled
    // mode until the handler returns.
    Fire(OnAfterCancel, nullptr);
    FState = dsBrowse;
}

void TZQTable::Delete()
{
    if (!FActive)
        return;
    RequireBrowse("Table State is not Browse mode");
    if (!FNav.Current)
        throw Exception("Table is Empty.");
    // The first event still sees the record; the second gets null because the record has left the
    // list.
    Fire(OnBeforeDelete, FNav.Current);
    TZQRecordSet::Delete();
    Fire(OnAfterDelete, nullptr);
}

// Navigation posts a pending edit first; an inactive table does not move.
void TZQTable::Navigate(void (TZQRecordCursor::*step)())
{
    if (!FActive)
        return;
    // After a pending append the step starts from the new record, since Post has made it current.
    if (FState == dsAppend || FState == dsEdit)
        Post();
    (FNav.*step)();
}

void TZQTable::First() { Navigate(&TZQRecordCursor::First); }
void TZQTable::Prior() { Navigate(&TZQRecordCursor::Prior); }
void TZQTable::Next() { Navigate(&TZQRecordCursor::Next); }
void TZQTable::Last() { Navigate(&TZQRecordCursor::Last); }

TZQField* TZQTable::FieldByName(std::string_view name)
{
    int i = FindField(name);
    if (i < 0)
        return nullptr;
    if (FBuffer)
        return FBuffer->GetFields(i);
    return FNav.Current ? FNav.Current->GetFields(i) : nullptr;
}

TZQField* TZQTable::FieldByIndex(int i)
{
    if (IsEmpty() || !FFieldInfos.IsIndex(i))
        return nullptr;
    if (FBuffer)
        return FBuffer->GetFields(i);
    return FNav.Current ? FNav.Current->GetFields(i) : nullptr;
}

void TZQTable::BeginUpdate()
{
    if (FActive)
        ++FUpdateDepth;
}

void TZQTable::EndUpdate()
{
    if (!FActive || FUpdateDepth == 0)
        return;
    // Brackets nest: at depth 2 the first call only lowers the count to 1, and the second reaches
    // 0 and fires a single OnNewRecord for the whole batch. The check above keeps a surplus call
    // from going below 0.
    if (--FUpdateDepth == 0 && OnNewRecord)
        OnNewRecord(this, nullptr);
}

bool TZQTable::Locate(std::string_view fieldNames, std::string_view values)
{
    TStringList names, vals;
    names.SetDelimiter(';');
    vals.SetDelimiter(';');
    names.SetDelimitedText(fieldNames);
    vals.SetDelimitedText(values);
    if (names.Count() == 0 || vals.Count() == 0)
        throw Exception("Fields or Values is empty.");
    if (names.Count() != vals.Count())
        throw Exception("Fields count and Values count is not equal.");
    // Names are resolved before any record is read, so an unknown field raises with the current
    // record unmoved.
    std::vector<int> fields;
    for (int k = 0; k < names.Count(); ++k) {
        int f = FindField(names.Get(k));
        if (f < 0)
            throw Exception(Format("Can't find %s field.", names.Get(k).c_str()));
        fields.push_back(f);
    }
    for (int r = 0; r < FNav.Records.GetCount(); ++r) {
        bool all = true;
        // Values are compared as text in the exact form FieldTextOf gives: a DOUBLE of 1.5 is
        // found by "1.500000", not by "1.5".
        for (std::size_t k = 0; k < fields.size() && all; ++k)
            all = FieldTextOf(FNav.Records.GetRecords(r), fields[k]) == vals.Get(int(k));
        if (all) {
            // The scan starts at the first record each time, so repeating a search finds the same
            // record again. Without a match the current record stays.
            FNav.Current = FNav.Records.GetRecords(r);
            return true;
        }
    }
    return false;
}
