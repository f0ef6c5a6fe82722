/*
 * Turns schema lines into a record set's fields, empties sets for refilling, and copies and drains
 * received packets. A schema has to be applied before ResetRecords, which shapes every record by
 * the field list ApplySchema left. A packet returned by CopyPacket belongs to the caller.
 */
#include "core/Zqdataset/Common.h"

#include "core/Zqstrutils.h"
#include "platform/Endian.h"

#include <memory>

namespace ZQDataset {

void ApplySchema(TZQRecordSet* set, const TStrings& lines)
{
    set->ClearAll();
    for (int i = 0; i < lines.Count(); ++i) {
        std::string line = lines.Get(i);
        if (line.empty())
            continue;
        // Each call of part cuts up to the next semicolon, and a used-up line yields empty parts:
        // "a;b" gives a name, a type and an empty size, for which 0 is the default.
        std::string_view rest(line);
        auto part = [&rest]() {
            size_t semi = rest.find(';');
            std::string_view p = rest.substr(0, semi);
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            return p;
        };
        TZQFieldInfo* info = set->FieldInfos()->Add();
        info->SetFieldName(part());
        info->SetFieldType(GetFieldType(part()));
        info->SetSize(ZQStrUtils::ZQStrToInt(part(), 0));
    }
}

void LoadSchema(TZQRecordSet* set, std::string_view text)
{
    set->Schema()->SetText(text);
    ApplySchema(set, *set->Schema());
}

void ResetRecords(TZQRecordSet* set, int count)
{
    if (count <= 0) {
        set->Clear();
        return;
    }
    TZQRecordList* list = set->Records();
    int fields = set->FieldInfos()->GetCount();
    // With 5 records held and 3 wanted, indexes 4 and 3 are deleted and 0 to 2 are emptied for
    // reuse.
    while (list->GetCount() > count)
        list->DeleteItem(list->GetCount() - 1);
    for (int i = 0; i < list->GetCount(); ++i) {
        TZQRecord* r = list->GetRecords(i);
        r->Data = nullptr;
        r->Visible = true;
        while (r->GetCount() > fields)
            r->DeleteItem(r->GetCount() - 1);
        for (int f = 0; f < r->GetCount(); ++f) {
            TZQField* field = r->GetFields(f);
            // A parser skips fields whose bytes did not arrive, so an old value left here would
            // show up as part of the new packet.
            field->FreeBuffer();
            field->SetAsInt(0);
            field->SetAsDouble(0);
        }
        while (r->GetCount() < fields)
            r->Add();
    }
    while (list->GetCount() < count)
        set->AddRecord();
    set->SetCurrent(list->GetRecords(count - 1));
}

TSockQueueData* CopyPacket(const uint8_t* bytes, int length)
{
    auto packet = std::make_unique<TSockQueueData>();
    if (bytes && length > 0)
        packet->SetBytes(bytes, length);
    if (bytes && length >= 4) {
        packet->TR = LE::Get16(bytes);
        packet->HeaderLength = LE::Get16(bytes + 2);
    }
    return packet.release();
}

int TotalLength(const TSockQueueData& packet)
{
    if (packet.Length() < 8)
        return packet.Length();
    int total = LE::GetI32(packet.Buffer() + 4);
    // A header that claims 500 bytes when 120 arrived gives 120; a negative claim gives 0.
    return total < 0 ? 0 : std::min(total, packet.Length());
}

void DrainQueue(TSockQueue& queue, const std::function<void(TSockQueueData*)>& deliver)
{
    if (queue.Busy)
        return;
    struct BusyMark {
        bool& busy;
        explicit BusyMark(bool& b) : busy(b) { busy = true; }
        ~BusyMark() { busy = false; }
    } mark(queue.Busy);
    // Each packet is freed after its delivery, also when deliver raises; the ones behind it then
    // stay queued.
    while (std::unique_ptr<TSockQueueData> packet{queue.Get()})
        deliver(packet.get());
}

} // namespace ZQDataset
