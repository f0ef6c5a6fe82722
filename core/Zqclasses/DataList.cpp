/*
 * Converts typed field values to and from text, and builds saving, loading and searching on that
 * conversion. GetTextValue and SetTextValue check both indexes, fetch the field and switch on the
 * column's declared type, which decides the slot of the field that is used. Saving and loading
 * work through the current record and so move it, while a search reads by index and leaves the
 * move to Locate. Columns must be defined before records are added, because a record gets its
 * fields from the column count at that moment.
 */
#include "core/Zqclasses/DataList.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Zqclasses/Node.h"
#include "platform/Codec.h"
#include "platform/DateText.h"
#include "platform/FileOps.h"
#include "platform/NumberText.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace {

// Parts of text, each ended by sep; the rest after the last sep counts when withTail.
std::vector<std::string_view> SplitParts(std::string_view text, std::string_view sep, bool withTail)
{
    // The parts are views into text, so text must outlive the result. With the tail counted, "a;b"
    // and "a;b;" both give two parts, because an empty rest is dropped, while ";;" gives two empty
    // parts.
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    for (;;) {
        std::size_t p = text.find(sep, pos);
        if (p == std::string_view::npos)
            break;
        parts.push_back(text.substr(pos, p - pos));
        pos = p + sep.size();
    }
    if (withTail && pos < text.size())
        parts.push_back(text.substr(pos));
    return parts;
}

int IntPart(std::string_view s) { return StrToIntDef(s, 0); }

// A value the file cannot carry: it has no escaping.
void CheckStorable(std::string_view value, const std::string& what)
{
    for (char c : value)
        if (c == ';' || c == '=' || c == '\r' || c == '\n')
            throw Exception(Format("%s holds '%s', which the data-list file cannot store.",
                                   what.c_str(), c == ';' ? ";" : c == '=' ? "=" : "a line break"));
}

} // namespace

TZQPack* TZQFieldInfoA::Create() { return new TZQFieldInfoA(); }

// FindInfoByName upper-cases only the name it looks for, so a name stored in any other case would
// not be found.
void TZQFieldInfoA::SetFieldName(std::string_view name) { FFieldName = UpperCase(name); }

TZQPack* TZQRecordInfoA::CreateItem() { return new TZQFieldInfoA(); }
TZQPack* TZQRecordInfoA::Create() { return new TZQRecordInfoA(); }

int TZQRecordInfoA::FindField(std::string_view name) const
{
    return FindInfoByName(*this, name, [](const TZQPack* p) -> const std::string& {
        return static_cast<const TZQFieldInfoA*>(p)->FieldName();
    });
}

TZQDataList::TZQDataList() = default;

TZQDataList::~TZQDataList() = default;

TZQFieldInfoA* TZQDataList::AddField(std::string_view name, std::string_view typeName)
{
    TZQFieldInfoA* info = FFieldInfos.Add();
    info->SetFieldName(name);
    // An unrecognised type name raises nothing: the column becomes UNKNOWN, whose values read as
    // empty text and ignore what is set.
    info->FieldType = GetFieldType(UpperCase(typeName));
    return info;
}

int TZQDataList::DeleteField(std::string_view name)
{
    int i = FindField(name);
    if (i >= 0)
        FFieldInfos.DeleteItem(i);
    return i;
}

std::string TZQDataList::GetFieldNameList(const char* separator) const
{
    std::string sep = separator ? separator : "\r\n";
    std::string r;
    for (int i = 0; i < FFieldInfos.GetCount(); ++i)
        r.append(FFieldInfos.GetFieldInfos(i)->FieldName()).append(sep);
    return r;
}

TZQRecord* TZQDataList::AddRecord() { return FNav.AddRecord(FFieldInfos.GetCount()); }

TZQRecord* TZQDataList::Append()
{
    // AddRecord alone leaves the current record where it was; only Append moves to the new one.
    FNav.Current = AddRecord();
    return FNav.Current;
}

void TZQDataList::Delete(int index) { FNav.Delete(index); }
// Without a current record the index is -1, and the cursor ignores it.
void TZQDataList::Delete() { FNav.Delete(FNav.CurrentIndex()); }
void TZQDataList::First() { FNav.First(); }
void TZQDataList::Prior() { FNav.Prior(); }
void TZQDataList::Next() { FNav.Next(); }
void TZQDataList::Last() { FNav.Last(); }

void TZQDataList::ClearAll()
{
    FNav.Records.Clear();
    FNav.Current = nullptr;
    FFieldInfos.Clear();
}

TZQField* TZQDataList::FieldByIndex(int i)
{
    // FieldByName also ends here, so even a known name gives null while no record is current.
    if (IsEmpty() || !FFieldInfos.IsIndex(i) || !FNav.Current)
        return nullptr;
    return FNav.Current->GetFields(i);
}

TZQField* TZQDataList::FieldByName(std::string_view name)
{
    int i = FindField(name);
    if (i < 0)
        throw Exception(Format("Can't find %s field.", std::string(name).c_str()));
    return FieldByIndex(i);
}

void TZQDataList::CheckIndexes(int record, int field) const
{
    if (!FNav.Records.IsIndex(record))
        throw Exception("Record Index is Out Range.");
    if (!FFieldInfos.IsIndex(field))
        throw Exception("Field Index is Out Range.");
}

std::string TZQDataList::GetTextValue(int record, int field) const
{
    CheckIndexes(record, field);
    const TZQField* f = FNav.Records.GetRecords(record)->GetFields(field);
    if (!f) // the record was added before this field
        return {};
    char buf[32];
    switch (FFieldInfos.GetFieldInfos(field)->FieldType) {
    case EFieldType::CHAR: {
        // The character is one code page 949 byte, decoded to UTF-8 for the caller. A zero byte
        // becomes empty text rather than a string holding a zero.
        char c = f->GetAsChar();
        return FromCp949(std::string_view(&c, c ? 1 : 0));
    }
    case EFieldType::UCHAR: return std::to_string(unsigned(f->GetAsUChar()));
    case EFieldType::BOOL: return BoolToStr(f->GetAsBool());
    case EFieldType::SHORT: return std::to_string(int(f->GetAsShort()));
    case EFieldType::USHORT: return std::to_string(unsigned(f->GetAsUShort()));
    case EFieldType::INT: return std::to_string(f->GetAsInt());
    case EFieldType::UINT: return std::to_string(f->GetAsUInt());
    case EFieldType::INT64:
        std::snprintf(buf, sizeof buf, "%" PRId64, f->GetAsInt64());
        return buf;
    case EFieldType::DOUBLE: return FloatToStr(f->GetAsDouble());
    case EFieldType::DATE: return DateToStr(f->GetAsDate());
    case EFieldType::TIME: return TimeToStr(f->GetAsTime());
    case EFieldType::DATETIME: return DateTimeToStr(f->GetAsDateTime());
    case EFieldType::STRING: return f->GetAsString();
    default: return {};
    }
}

void TZQDataList::SetTextValue(int record, int field, std::string_view text)
{
    CheckIndexes(record, field);
    TZQField* f = FNav.Records.GetRecords(record)->GetFields(field);
    if (!f)
        throw Exception("Field Index is Out Range.");
    switch (FFieldInfos.GetFieldInfos(field)->FieldType) {
    case EFieldType::CHAR:
        // Empty text keeps the old value, and the test also protects the [0] below. Only the first
        // code page 949 byte is stored.
        if (!text.empty())
            f->SetAsChar(ToCp949Lossy(text)[0]);
        break;
    case EFieldType::UCHAR:
    case EFieldType::SHORT:
    case EFieldType::USHORT:
    case EFieldType::INT:
        // All four types share the integer slot and narrow only when read: "300" set in a UCHAR
        // column reads back as 44.
        f->SetAsInt(StrToInt(text));
        break;
    case EFieldType::UINT: {
        // Written with "%u", so the whole unsigned range must read back.
        std::int64_t v = StrToInt64(text);
        // Negative values down to INT32_MIN are accepted too and wrap: "-1" is stored as
        // 4294967295.
        if (v < INT32_MIN || v > std::int64_t(UINT32_MAX))
            throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
        f->SetAsUInt(std::uint32_t(v));
        break;
    }
    // Unlike the integer cases, unreadable text here and for DOUBLE falls back to a default, false
    // or 0.
    case EFieldType::BOOL: f->SetAsBool(StrToBoolDef(text, false)); break;
    case EFieldType::DOUBLE: f->SetAsDouble(StrToFloatDef(text, 0)); break;
    case EFieldType::DATE:
    case EFieldType::TIME: {
        bool date = FFieldInfos.GetFieldInfos(field)->FieldType == EFieldType::DATE;
        auto parts = SplitParts(text, date ? "-" : ":", true);
        TDateTime v = 0;
        if (parts.size() >= 3) {
            int a = IntPart(parts[0]), b = IntPart(parts[1]), c = IntPart(parts[2]);
            // Word holds 16 bits, so without this test 65537 would wrap to 1 and pass as a valid
            // part. Text with fewer than three parts, or naming an impossible date such as
            // 2024-02-30, is stored as 0.
            bool inRange = a >= 0 && b >= 0 && c >= 0 && a < 65536 && b < 65536 && c < 65536;
            if (!inRange || !(date ? TryEncodeDate(Word(a), Word(b), Word(c), v)
                                   : TryEncodeTime(Word(a), Word(b), Word(c), 0, v)))
                v = 0;
        }
        f->SetAsDouble(v);
        break;
    }
    case EFieldType::DATETIME: f->SetAsDateTime(StrToDateTime(text)); break;
    case EFieldType::STRING: f->SetAsString(text); break;
    case EFieldType::INT64:
        // Kept, so that a saved INT64 value loads back.
        f->SetAsInt64(StrToInt64Def(text, 0));
        break;
    default: break;
    }
}

std::string TZQDataList::GetTextValues(int field) const
{
    return GetTextValue(FNav.CurrentIndex(), field);
}

void TZQDataList::SetTextValues(int field, std::string_view text)
{
    SetTextValue(FNav.CurrentIndex(), field, text);
}

void TZQDataList::CopyRecord(TZQRecord* destination, TZQRecord* source)
{
    CopyRecordValues(destination, source);
}

void TZQDataList::SaveToFile(const std::string& fileName)
{
    // The whole text is built and checked first: a refused value leaves the file as it was.
    std::string text;
    for (int i = 0; i < FFieldInfos.GetCount(); ++i) {
        const TZQFieldInfoA* info = FFieldInfos.GetFieldInfos(i);
        CheckStorable(info->FieldName(), "Field name " + info->FieldName());
        text += info->FieldName();
        if (info->FieldType != EFieldType::CHAR)
            text += "=" + std::to_string(int(info->FieldType));
        text += ";";
    }
    text += "\r\n";
    for (int r = 0; r < RecordCount(); ++r) {
        // GetTextValues reads the current record, so saving walks it through the table and leaves
        // it on the last one.
        FNav.Current = FNav.Records.GetRecords(r);
        for (int i = 0; i < FFieldInfos.GetCount(); ++i) {
            std::string v = GetTextValues(i);
            CheckStorable(v, Format("The value of field %s in record %d",
                                    FFieldInfos.GetFieldInfos(i)->FieldName().c_str(), r + 1));
            text.append(v).append(";");
        }
        text += "\r\n";
    }
    // Conversion comes before the file is opened, since it can refuse a character and fmCreate
    // empties an existing file.
    std::string bytes = ToCp949(text);
    TFileStream file(ResolvePath(fileName).string(), fmCreate);
    file.WriteBuffer(bytes.data(), int(bytes.size()));
}

void TZQDataList::LoadFromFile(const std::string& fileName)
{
    std::string bytes;
    {
        // The block closes the file before parsing starts, so an exception from the parser cannot
        // leave it open.
        TFileStream file(ResolvePath(fileName).string(), fmOpenRead | fmShareDenyWrite);
        bytes.resize(std::size_t(file.Size()));
        if (!bytes.empty())
            file.ReadBuffer(bytes.data(), int(bytes.size()));
    }
    LoadFromBytes(bytes);
}

void TZQDataList::LoadFromBytes(std::string_view bytes)
{
    // The old contents go before anything is checked, so a failed load leaves the table empty or
    // partly filled, not as it was.
    ClearAll();
    bytes = bytes.substr(0, bytes.find('\0'));
    // The lines and values below are views into this string, so it must live until the loop ends.
    std::string text = FromCp949(bytes);
    // Lines are taken whole: a run of empty values (";;;") keeps the values after it.
    auto lines = SplitParts(text, "\r\n", true);
    if (lines.empty())
        throw Exception("[List Count is zero] Load failure.");

    TZQNode header;
    header.SetLimiter(";");
    header.SetText(lines[0]);
    if (header.GetCount() == 0)
        throw Exception("[Header Count is zero] Load failure.");
    // Every column is created before the first Append, which sizes its record by the column count.
    for (int i = 0; i < header.GetCount(); ++i) {
        TZQFieldInfoA* info = FFieldInfos.Add();
        info->SetFieldName(header.GetNodes(i)->Call());
        // A number outside the known types becomes UNKNOWN, so that column loads but its values
        // are dropped.
        info->FieldType = FieldTypeFromInt(header.GetNodes(i)->Value);
    }
    for (std::size_t l = 1; l < lines.size(); ++l) {
        // "5;;7;" gives three values, the middle one empty. A line with fewer values than columns
        // leaves the remaining fields at their initial state, and a blank line between others
        // still adds a record; the final CR LF adds none.
        auto values = SplitParts(lines[l], ";", true);
        Append();
        for (std::size_t j = 0; j < values.size(); ++j) {
            if (int(j) >= FFieldInfos.GetCount())
                throw Exception("Field Index is Out Range.");
            std::string_view v = values[j];
            // Text from the first '=' on is cut off, so "5=x" loads as "5".
            SetTextValues(int(j), v.substr(0, v.find('=')));
        }
    }
}

int TZQDataList::LocationIndex(std::string_view fieldNames, std::string_view values) const
{
    auto names = SplitParts(fieldNames, ";", true);
    if (names.empty())
        throw Exception("Fields is empty.");
    std::vector<int> fields;
    // Walking backwards while inserting at the front keeps the fields in the order the caller
    // named them, which the joined text depends on.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        if (int f = FindField(*it); f >= 0)
            fields.insert(fields.begin(), f);
    if (fields.empty())
        return -1;
    for (int r = 0; r < RecordCount(); ++r) {
        std::string joined;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (k)
                joined += ";";
            joined += GetTextValue(r, fields[k]);
        }
        // The match is on text as GetTextValue writes it, without a closing ';'. For "NAME;QTY",
        // "bolt;5" can match, but "bolt;05" and "bolt;5;" cannot match a quantity of 5 in an INT
        // column.
        if (joined == values)
            return r;
    }
    return -1;
}

bool TZQDataList::Locate(std::string_view fieldNames, std::string_view values)
{
    int i = LocationIndex(fieldNames, values);
    // A failed search drops the current record instead of keeping the previous one, so callers
    // must test the result before reading fields.
    FNav.Current = i >= 0 ? FNav.Records.GetRecords(i) : nullptr;
    return i >= 0;
}
