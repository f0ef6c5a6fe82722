/*
 * Keeps the list of wanted symbols, reports changes to OnRegist as "code=detail" texts, and hands
 * arriving packets to the data links and OnReceivePacket. Packets come either through the queue,
 * drained in WndProc, or directly through SetData; on both ways FCurrentPacket holds the packet
 * just while the receivers run. Neither way parses: DoParser is a separate call that selects the
 * layouts by SetTR, resets both record sets, fills them and then raises the calculation and filter
 * events. Without an OnRegist handler the registration calls return early and change nothing.
 */
#include "core/Zqdataset/Real.h"

#include "core/Zqcom/LinkEvents.h"
#include "core/Zqdataset/Layouts.h"
#include "core/Zqstrutils.h"
#include "platform/Endian.h"
#include "platform/SysUtils.h"

#include <cstdio>

using namespace ZQCommon;

namespace {

constexpr int kIndexMarket = 3; // code / 10,000,000 of an index: registered with detail 0

// Integer division leaves the leading digits: 30001001 / 10000000 is 3, so its detail becomes 0,
// while 10005930 gives 1 and keeps the detail it was passed.
int DetailFor(int code, int detail) { return code / 10000000 == kIndexMarket ? 0 : detail; }

std::string Pair(int code, int detail)
{
    // Two 32-bit numbers take at most 11 characters each, so 100 bytes always hold the pair.
    char buf[100];
    std::snprintf(buf, sizeof buf, "%d=%d", code, detail);
    return buf;
}

// The codes of a comma-separated list; an item that is no number counts as 0.
std::vector<int> Codes(std::string_view list)
{
    TZQNode node;
    node.SetLimiter(",");
    node.SetCallText(list);
    std::vector<int> codes;
    for (int i = 0; i < node.GetCount(); ++i) {
        const char* call = node.GetNodes(i)->GetCall();
        // A null text is replaced by an empty one before the conversion, which then falls back to
        // 0.
        codes.push_back(ZQStrUtils::ZQStrToInt(call ? call : "", 0));
    }
    return codes;
}

// Valid codes start at 1. Callers check before touching FRegs, so a refused code leaves the list
// as it was.
void CheckCode(int code)
{
    if (code < 1)
        throw Exception("Brevan Code is failure");
}

void CheckList(std::string_view list)
{
    if (list.empty())
        throw Exception("BrevanList is failure");
}

} // namespace

TZQReal::TZQReal(TComponent* AOwner)
    : TZQComponent(AOwner), FBodySet(new TZQRecordSet(this)), FDataSet(new TZQRecordSet(this))
{
}

TZQReal::~TZQReal()
{
    // A destructor must not let an exception out, or the program is terminated. Withdrawing calls
    // the outside handler, which may throw, so everything is caught here.
    try {
        DeleteJongmokAll(); // the runtime withdraws this component's registrations
    } catch (...) {
        // Not logged in any more: there is nothing left to withdraw.
    }
}

void TZQReal::Loaded()
{
    TZQComponent::Loaded();
    ApplyLayouts();
}

// Applies the texts now held in the two schemas, so these must be set beforehand. The body set
// then gets one empty record, so that it has a current record before any packet is parsed; the row
// set gets none.
void TZQReal::ApplyLayouts()
{
    ApplySchema(FBodySet, *FBodySet->Schema());
    ApplySchema(FDataSet, *FDataSet->Schema());
    FBodySet->Append();
}

void TZQReal::WndProc(TMessage& Message)
{
    if (Message.Msg == UM_PACKET) {
        ZQDataset::DrainQueue(FQueue, [this](TSockQueueData* p) {
            // The unique_ptr only borrows the packet so that CurrentPacket() can show it. Release
            // gives it up on every way out, an exception in a receiver included; otherwise the
            // packet would be freed twice.
            FCurrentPacket.reset(p);
            struct Release {
                std::unique_ptr<TSockQueueData>& current;
                ~Release() { (void)current.release(); } // the queue's drain frees it
            } release{FCurrentPacket};
            if (FDataLinks.GetCount() > 0)
                FDataLinks.Broadcast(this);
            if (OnReceivePacket)
                OnReceivePacket(this, p->Buffer(), p->Length());
        });
        Message.Result = 1;
        return;
    }
    TZQComponent::WndProc(Message);
}

// --- registrations -------------------------------------------------------------------

void TZQReal::Regist(const std::string& AText, bool ARegist, bool AForce)
{
    // Calls OnRegist without testing it, and an empty std::function would throw, so every caller
    // tests it first. The text pointer is valid only during the call.
    OnRegist(this, AText.c_str(), ARegist, AForce);
}

void TZQReal::AppendJongmok(int ACode, int ADetail)
{
    if (!OnRegist)
        return;
    CheckCode(ACode);
    int detail = DetailFor(ACode, ADetail);
    // A pair is stored once, but the registration below is sent even when it was already there.
    // The stored detail is the mapped one, 0 for an index.
    if (FRegs.IndexOfExt(ACode, detail) < 0) {
        TZQRealReg* r = FRegs.Append();
        r->BCode = ACode;
        r->Detail = detail;
    }
    Regist(Pair(ACode, detail), true, false);
}

void TZQReal::DeleteJongmok(int ACode, int ADetail)
{
    if (!OnRegist)
        return;
    CheckCode(ACode);
    int i = FRegs.IndexOfExt(ACode, ADetail);
    if (i < 0)
        return;
    // The entry is removed before the handler is told, so a handler that looks at the list already
    // sees it without this pair.
    FRegs.DeleteItem(i);
    Regist(Pair(ACode, ADetail), false, false);
}

void TZQReal::AppendJongmokList(std::string_view AList, int ADetail)
{
    if (!OnRegist)
        return;
    CheckList(AList);
    std::string text;
    // The whole list goes out as one text in one call: "101,102" with detail 5 becomes
    // "101=5,102=5,". Codes already stored are not stored again but stay in the text.
    for (int code : Codes(AList)) {
        int detail = DetailFor(code, ADetail);
        if (FRegs.IndexOfExt(code, detail) < 0) {
            TZQRealReg* r = FRegs.Append();
            r->BCode = code;
            r->Detail = detail;
        }
        text += Pair(code, detail) + ",";
    }
    Regist(text, true, false);
}

void TZQReal::DeleteJongmokList(std::string_view AList, int ADetail)
{
    if (!OnRegist)
        return;
    CheckList(AList);
    std::vector<int> kept;
    for (int code : Codes(AList))
        if (FRegs.IndexOfExt(code, ADetail) >= 0 &&
            std::find(kept.begin(), kept.end(), code) == kept.end())
            kept.push_back(code);
    std::string text;
    for (int code : kept)
        text += Pair(code, ADetail) + ",";
    Regist(text, false, false);
}

void TZQReal::DeleteJongmokAll()
{
    if (!OnRegist || FRegs.GetCount() == 0)
        return;
    // The list is emptied first, then a null text withdraws everything of this sender at once.
    // With no registrations the handler is not called at all.
    FRegs.Clear();
    OnRegist(this, nullptr, false, false);
}

void TZQReal::RefreshJongmokList()
{
    if (!OnRegist || FRegs.GetCount() == 0)
        return;
    std::string text;
    for (int i = 0; i < FRegs.GetCount(); ++i) {
        const TZQRealReg* r = FRegs.GetRealRegs(i);
        text += Pair(r->BCode, r->Detail) + ",";
    }
    // Sends every stored pair again with force set, which Append never does. The details were
    // mapped when stored, so they go out unchanged.
    Regist(text, true, true);
}

// --- packets -------------------------------------------------------------------------

void TZQReal::SetData(const uint8_t* ABytes, int ALength)
{
    FCurrentPacket.reset(ZQDataset::CopyPacket(ABytes, ALength));
    // A receiver may free this component (its screen closing at once): then the packet
    // went with it and nothing here is touched again.
    struct Release {
        std::unique_ptr<TSockQueueData>& current;
        std::weak_ptr<void> life;
        ~Release()
        {
            if (!life.expired())
                current.reset();
        }
    } release{FCurrentPacket, LifeToken()};
    // Length behind the header, held at 0 when the total is shorter than the header: a total of
    // 120 with a header of 16 gives 104.
    FCurrentPacket->BodyLength =
        std::max(0, ZQDataset::TotalLength(*FCurrentPacket) - FCurrentPacket->HeaderLength);
    if (FDataLinks.GetCount() > 0)
        FDataLinks.Broadcast(this);
    if (OnReceivePacket && !release.life.expired())
        OnReceivePacket(this, ABytes, ALength);
}

// --- layouts -------------------------------------------------------------------------

void TZQReal::ApplySchema(TZQRecordSet* ASet, const TStrings& ALines)
{
    ZQDataset::ApplySchema(ASet, ALines);
}

std::string TZQReal::GetBodySchemaText(ERealTR AKind)
{
    return ZQLayouts::LayoutText(ZQLayouts::RealLayout(AKind).Body);
}

std::string TZQReal::GetDataSchemaText(ERealTR AKind)
{
    return ZQLayouts::LayoutText(ZQLayouts::RealLayout(AKind).Rows);
}

void TZQReal::SetTR(ERealTR AKind)
{
    // Setting the same kind again does nothing, so schema texts changed by hand and the records
    // survive it. A new kind overwrites both texts, and they must be in place before ApplyLayouts
    // reads them.
    if (AKind == FTR)
        return;
    FTR = AKind;
    FBodySet->Schema()->SetText(GetBodySchemaText(AKind));
    FDataSet->Schema()->SetText(GetDataSchemaText(AKind));
    ApplyLayouts();
}

void TZQReal::SetBodySchema(std::string_view AText)
{
    ZQDataset::LoadSchema(FBodySet, AText);
    FBodySet->Append();
}

void TZQReal::SetDataSchema(std::string_view AText) { ZQDataset::LoadSchema(FDataSet, AText); }

// Parses one body in a fixed order: kind, record counts, emptied sets, values, events. An unknown
// code leaves the current kind and its schemas, yet still empties the sets and raises the events.
int TZQReal::DoParser(int ACode, int ABCode, const uint8_t* ABody, int ALength)
{
    ERealTR kind = GetLocalRealTR(ACode);
    if (kind != REAL_NO)
        SetTR(kind);
    if (!ABody || ALength < 0)
        ALength = 0;
    const ZQLayouts::TRealLayout& layout = ZQLayouts::RealLayout(kind);
    // Whole rows and records only; a count from the peer is held to the records that came.
    int rows = 0, listed = 0;
    if (layout.RecordSize > 0) {
        // The first four bytes hold the count, the records follow. With records of 100 bytes, a
        // body of 254 that claims 5 gives (254 - 4) / 100 = 2. A negative count becomes 0.
        int count = ALength >= 4 ? LE::GetI32(ABody) : 0;
        listed = std::clamp(count, 0, std::max(0, ALength - 4) / layout.RecordSize);
    } else if (layout.RowSize > 0) {
        // A short body gives fewer rows: 40 bytes with rows of 16 give 2, even if the layout has
        // 10.
        rows = std::min(layout.RowCount, ALength / layout.RowSize);
    }
    if (kind == REAL_NO)
        rows = listed = 0;
    ZQDataset::ResetRecords(FDataSet, rows);
    ZQDataset::ResetRecords(FBodySet, std::max(listed, 1)); // at least the one empty record

    const auto fill = ZQLayouts::ReadRecord;
    if (kind != REAL_NO && ALength > 0) {
        if (layout.RecordSize > 0) {
            for (int r = 0; r < listed; ++r)
                fill(FBodySet, r, layout.Body, ABody + 4 + r * layout.RecordSize, layout.RecordSize,
                     ABCode);
        } else {
            for (int r = 0; r < rows; ++r)
                fill(FDataSet, r, layout.Rows, ABody + r * layout.RowSize, layout.RowSize, ABCode);
            // Gets the whole body, not the part behind the rows, because the body offsets already
            // include the space the rows take.
            fill(FBodySet, 0, layout.Body, ABody, ALength, ABCode);
        }
    }
    // Calculation runs before filtering, so the filter handler can use calculated fields. Both run
    // after the sets are filled, and also when the body was empty.
    if (Calculated && OnCalcTR)
        OnCalcTR(this);
    if (Filtered && OnFilterTR)
        OnFilterTR(this);
    return 1;
}
