/*
 * Moves values from packet bytes into record fields as the layout tables direct: ReadRecord walks
 * a field list and ReadField takes each value at its offset from the base. Every read is held to
 * the available byte count, so a short packet skips numbers and shortens texts. A skipped field
 * keeps what it had, so callers empty the record first.
 */
#include "core/Zqdataset/Layouts.h"

#include "core/Zqclasses/Field.h"
#include "core/Zqclasses/RecordSet.h"
#include "platform/Codec.h"
#include "platform/Endian.h"

#include <cstring>
#include <string_view>

namespace ZQLayouts {

// The offset just behind the field: an Int32 at offset 16 gives 20. A text counts with its full
// width, even if a zero ends it sooner.
int FieldEnd(const TField& f)
{
    switch (f.Read) {
    case TRead::Int32: return f.Offset + 4;
    case TRead::Int16: return f.Offset + 2;
    case TRead::Byte: return f.Offset + 1;
    case TRead::Text: return f.Offset + f.Width;
    default: return 0;
    }
}

std::string LayoutText(const std::vector<TField>& fields)
{
    std::string text;
    for (const TField& f : fields)
        text.append(f.Line).append("\r\n");
    return text;
}

namespace {

// The text at `p`: up to the first zero within `width` bytes, cut on a character
// boundary, with the blanks trimmed as asked.
std::string_view TextAt(const uint8_t* p, int width, TTrim trim)
{
    const char* s = reinterpret_cast<const char*>(p);
    const void* zero = std::memchr(s, 0, size_t(width));
    size_t n = zero ? size_t(static_cast<const char*>(zero) - s) : size_t(width);
    // The width limit can fall inside a two-byte character, hence the cut before any trimming. The
    // result is a view into the packet and is valid only as long as those bytes.
    std::string_view text = CutCp949(std::string_view(s, n), n);
    if (trim != TTrim::None)
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    if (trim == TTrim::Both)
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    return text;
}

} // namespace

void ReadField(TZQRecord* record, const TZQRecordInfo* infos, int index, const TField& f,
               const uint8_t* base, int available, int code)
{
    TZQField* field = record ? record->GetFields(index) : nullptr;
    if (!field || f.Read == TRead::None)
        return;
    // Handled before the offset checks because the code is passed in and needs no packet bytes.
    if (f.Read == TRead::Code) {
        field->SetAsInt(code);
        return;
    }
    if (f.Offset < 0 || available < f.Offset)
        return;
    const uint8_t* p = base + f.Offset;
    int room = available - f.Offset;
    switch (f.Read) {
    case TRead::Int32:
        if (room >= 4)
            field->SetAsInt(LE::GetI32(p));
        break;
    case TRead::Int16:
        if (room >= 2)
            field->SetAsShort(int16_t(LE::Get16(p)));
        break;
    case TRead::Byte:
        if (room >= 1) {
            const TZQFieldInfo* info = infos ? infos->GetFieldInfos(index) : nullptr;
            if (info && info->FieldType == EFieldType::UCHAR)
                field->SetAsUChar(*p);
            else
                field->SetAsChar(char(*p));
        }
        break;
    case TRead::Text:
        // A text cut short by the end of the packet keeps what arrived.
        field->SetAsRawString(TextAt(p, std::min(f.Width, room), f.Trim));
        break;
    default: break;
    }
}

void ReadRecord(TZQRecordSet* set, int index, const std::vector<TField>& fields,
                const uint8_t* base, int available, int code)
{
    TZQRecord* record = set->GetRecords(index);
    // Fields are matched by position. A set whose schema was replaced may have fewer fields than
    // the layout, and the surplus entries are then ignored.
    int n = std::min<int>(int(fields.size()), set->FieldInfos()->GetCount());
    for (int i = 0; i < n; ++i)
        ReadField(record, set->FieldInfos(), i, fields[size_t(i)], base, available, code);
}

} // namespace ZQLayouts
