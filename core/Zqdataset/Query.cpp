/*
 * Builds query requests from a parameter record and parses the replies into a head set and a body
 * set, both driven by the layout table of the query kind. Replies come either through the queue,
 * drained on UM_PACKET, or directly through SetData; both ways lead to DoParser, which checks the
 * reply, lets Parse fill the sets and then notifies handlers and data links. The kind must be set
 * before parameters are filled in, because changing it rebuilds all three sets.
 */
#include "core/Zqdataset/Query.h"

#include "core/Zqcom/LinkEvents.h"
#include "core/Zqdataset/Layouts.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ZQCommon;
using ZQLayouts::TField;
using ZQLayouts::TQueryLayout;

namespace {

constexpr int kReplyHead = 20; // reply bytes after the header that are not rows

[[noreturn]] void RowsDoNotFit() { throw Exception("Can't devide Data size"); }

void Fill(TZQRecordSet* set, int index, const std::vector<TField>& fields, const uint8_t* at,
          int available)
{
    ZQLayouts::ReadRecord(set, index, fields, at, available, 0);
}

// The bytes a row must have to hold all its fields: an Int32 at 0 and a 20-byte text at 4 need 24.
// The server's row size may be larger.
int RowExtent(const std::vector<TField>& fields)
{
    int end = 0;
    for (const TField& f : fields)
        end = std::max(end, ZQLayouts::FieldEnd(f));
    return end;
}

} // namespace

TZQQuery::TZQQuery(TComponent* AOwner)
    : TZQComponent(AOwner), FParamSet(new TZQRecordSet(this)), FHeadSet(new TZQRecordSet(this)),
      FBodySet(new TZQRecordSet(this))
{
}

TZQQuery::~TZQQuery() = default;

void TZQQuery::Loaded()
{
    TZQComponent::Loaded();
    ApplyLayouts();
}

void TZQQuery::ApplyLayouts()
{
    // Applying a schema drops the records, so parameters and head each get one empty record again
    // to write into. The body stays without records until a reply brings rows.
    ZQDataset::ApplySchema(FParamSet, *FParamSet->Schema());
    FParamSet->Append();
    ZQDataset::ApplySchema(FHeadSet, *FHeadSet->Schema());
    FHeadSet->Append();
    ZQDataset::ApplySchema(FBodySet, *FBodySet->Schema());
}

void TZQQuery::WndProc(TMessage& Message)
{
    if (Message.Msg == UM_PACKET) {
        // The packet is only lent to the handler and is freed after this call. If parsing or the
        // handler raises, the error leaves WndProc and the remaining packets wait for the next
        // UM_PACKET.
        ZQDataset::DrainQueue(FQueue, [this](TSockQueueData* p) {
            DoParser(p);
            if (OnReceivePacket)
                OnReceivePacket(this, p->Buffer(), p->Length());
        });
        Message.Result = 1;
        return;
    }
    TZQComponent::WndProc(Message);
}

std::string TZQQuery::GetParamSchemaText(EQueryTR AKind)
{
    return ZQLayouts::LayoutText(ZQLayouts::QueryLayout(AKind).Param);
}

std::string TZQQuery::GetHeadSchemaText(EQueryTR AKind)
{
    return ZQLayouts::LayoutText(ZQLayouts::QueryLayout(AKind).Head);
}

std::string TZQQuery::GetBodySchemaText(EQueryTR AKind)
{
    return ZQLayouts::LayoutText(ZQLayouts::QueryLayout(AKind).Body);
}

void TZQQuery::SetTR(EQueryTR AKind)
{
    // Setting the same kind again keeps the parameter values and any schema replaced by hand.
    if (AKind == FTR)
        return;
    FTR = AKind;
    FParamSet->Schema()->SetText(GetParamSchemaText(AKind));
    FHeadSet->Schema()->SetText(GetHeadSchemaText(AKind));
    FBodySet->Schema()->SetText(GetBodySchemaText(AKind));
    ApplyLayouts();
}

void TZQQuery::SetParamSchema(std::string_view AText)
{
    ZQDataset::LoadSchema(FParamSet, AText);
    FParamSet->Append();
}

void TZQQuery::SetHeadSchema(std::string_view AText)
{
    ZQDataset::LoadSchema(FHeadSet, AText);
    FHeadSet->Append();
}

void TZQQuery::SetBodySchema(std::string_view AText) { ZQDataset::LoadSchema(FBodySet, AText); }

// --- request -------------------------------------------------------------------------

void TZQQuery::Request()
{
    const TQueryLayout& layout = ZQLayouts::QueryLayout(FTR);
    // Zero-filled, so bytes no slot writes, and the rest of a short text, go out as zeros. A kind
    // without a request length gives an empty packet, and OnRequest is still called.
    std::vector<uint8_t> packet(size_t(std::max(layout.RequestLength, 0)), 0);
    if (layout.RequestLength > 0) {
        uint8_t* b = packet.data();
        PutTRFrame(b, packet.size(), uint16_t(GetQueryRequestTR(FTR)), int32_t(Handle()), 0);
        TZQRecord* params = FParamSet->Current() ? FParamSet->Current() : FParamSet->GetRecords(0);
        static const TZQField empty;
        for (const ZQLayouts::TParamSlot& slot : layout.Request) {
            const TZQField* f = params && slot.Field >= 0 ? params->GetFields(slot.Field) : nullptr;
            if (!f)
                f = &empty;
            uint8_t* at = b + slot.Offset;
            switch (slot.Send) {
            case ZQLayouts::TSend::Int32: LE::PutI32(at, f->GetAsInt()); break;
            case ZQLayouts::TSend::Int16: LE::PutI16(at, f->GetAsShort()); break;
            case ZQLayouts::TSend::Byte: *at = uint8_t(f->GetAsChar()); break;
            case ZQLayouts::TSend::Site: LE::PutI16(at, int16_t(Site)); break;
            case ZQLayouts::TSend::Text20: {
                // A 26-byte text is cut to 20 bytes, or to 19 if the 20th would be the first half
                // of a two-byte character.
                std::string_view text = CutCp949(f->GetAsRawString(), 20);
                if (!text.empty())
                    std::memcpy(at, text.data(), text.size());
                break;
            }
            }
        }
    }
    if (OnRequest)
        OnRequest(this, packet.data(), int(packet.size()));
}

// --- replies -------------------------------------------------------------------------

void TZQQuery::SetData(const uint8_t* ABytes, int ALength)
{
    std::unique_ptr<TSockQueueData> copy(ZQDataset::CopyPacket(ABytes, ALength));
    // A reply of 156 bytes with a 16-byte header leaves 156 - 16 - 20 = 120 bytes of rows. Parse
    // divides this by the row count, so it must be set before DoParser runs.
    copy->BodyLength = ZQDataset::TotalLength(*copy) - copy->HeaderLength - kReplyHead;
    if (TRCheck && GetLocalQueryTR(copy->TR) != FTR)
        return; // another kind's reply: not for this component
    DoParser(copy.get());
    if (OnReceivePacket)
        OnReceivePacket(this, copy->Buffer(), copy->Length());
}

int TZQQuery::DoParser(TSockQueueData* AReply)
{
    ZQDataset::ResetRecords(FHeadSet, 1);
    EQueryTR kind = AReply ? GetLocalQueryTR(AReply->TR) : QUERY_UNKNOWN;
    if (kind != QUERY_UNKNOWN) {
        const uint8_t* reply = AReply->Buffer();
        int total = ZQDataset::TotalLength(*AReply);
        if (TRCheck && (kind == QUERY_B1 || kind == QUERY_B2)) {
            // For these two kinds the code at offset 16 must equal the first parameter, so that a
            // late reply for an earlier code is not shown. On a mismatch both sets are left empty
            // and no calculation, filter, link or OnNewTR notice follows.
            TZQField* wanted = FParamSet->FieldByIndex(0);
            int bcode = total >= 20 ? LE::GetI32(reply + 16) : 0;
            if (bcode != (wanted ? wanted->GetAsInt() : 0)) {
                FBodySet->Clear();
                return -1;
            }
        }
        try {
            Parse(AReply);
        } catch (...) {
            // A refused reply must not leave the rows of the previous one standing beside the new
            // head. The error goes on to the caller, and the notices below are skipped.
            FBodySet->Clear();
            throw;
        }
    } else {
        FBodySet->Clear();
    }
    // Calculation and filtering come before the broadcast, so linked controls are notified after
    // both handlers have run. An unknown kind gets here too, with an emptied head and no body.
    if (Calculated && OnCalcTR)
        OnCalcTR(this);
    if (Filtered && OnFilterTR)
        OnFilterTR(this);
    FDataLinks.Broadcast(this);
    if (OnNewTR) {
        try {
            OnNewTR(this);
        } catch (...) {
            FQueue.Clear();
            FQueue.Busy = false;
        }
    }
    return 1;
}

void TZQQuery::Parse(TSockQueueData* AReply)
{
    const TQueryLayout& layout = ZQLayouts::QueryLayout(GetLocalQueryTR(AReply->TR));
    const uint8_t* reply = AReply->Buffer();
    int total = ZQDataset::TotalLength(*AReply);
    int beforeTrailer = std::max(0, total - int(TR_TRAILER_SIZE));
    // Reading stops before the trailer, so its bytes cannot end up in a field.
    Fill(FHeadSet, 0, layout.Head, reply, beforeTrailer);

    if (layout.SingleRecord) {
        // The article's length comes from the server: it is held to what arrived.
        ZQDataset::ResetRecords(FBodySet, 1);
        // A copy, because the content width is set per reply while the layout table is shared.
        std::vector<TField> fields = layout.Body;
        if (layout.ContentLengthField >= 0 && size_t(layout.ContentLengthField + 1) < fields.size()) {
            const TField& lengthField = fields[size_t(layout.ContentLengthField)];
            TField& content = fields[size_t(layout.ContentLengthField + 1)];
            int claimed = beforeTrailer >= lengthField.Offset + 4 ? LE::GetI32(reply + lengthField.Offset) : 0;
            // With 500 bytes before the trailer and the content at offset 120, a claimed length of
            // 9000 becomes 380, and a negative one becomes 0.
            content.Width = std::clamp(claimed, 0, std::max(0, beforeTrailer - content.Offset));
        }
        Fill(FBodySet, 0, fields, reply, beforeTrailer);
        return;
    }

    int count = 0;
    // The count is taken from the head record just filled; if the head schema lacks that field, it
    // stays 0 and the body is cleared.
    if (layout.CountField >= 0)
        if (TZQField* f = FHeadSet->FieldByIndex(layout.CountField))
            count = f->GetAsInt();
    if (count < 1) {
        FBodySet->Clear();
        return;
    }
    // Rows of BodyLength / COUNT bytes from the kind's first-row offset, every one of
    // them inside the reply: a count or a length that says otherwise is refused before
    // anything is read.
    int body = AReply->BodyLength;
    // 120 bytes in 3 rows make 40 each; 130 bytes in 3 rows are refused. Since the count must
    // divide the body length, it cannot exceed it, which bounds the records created below.
    if (body <= 0 || body % count != 0)
        RowsDoNotFit();
    int size = body / count;
    int extent = RowExtent(layout.Body);
    // The last row needs only its extent, not its full size. With rows from offset 33, size 40,
    // extent 38 and 3 rows, reading ends at 33 + 80 + 38 = 151, which fits before a trailer at
    // 153.
    if (size < extent ||
        int64_t(layout.RowStart) + int64_t(count - 1) * size + extent > int64_t(beforeTrailer))
        RowsDoNotFit();
    ZQDataset::ResetRecords(FBodySet, count);
    for (int r = 0; r < count; ++r)
        Fill(FBodySet, r, layout.Body, reply + layout.RowStart + int64_t(r) * size, size);
}
