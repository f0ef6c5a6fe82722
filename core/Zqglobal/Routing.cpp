// Reply routing, real-time registrations and the remote log: packets of the real-time
// link reach the TZQReal components registered for them, query replies the TZQQuery whose
// window asked; the registrations of all components are kept here and told to the user
// daemon with registration packets (TR 11000); log lines go there as TR 11010.
#include "core/Zqcom/QueryCom.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqstrutils.h"
#include "core/Zqutils.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <exception>

using namespace ZQCommon;

namespace {

// The log packet's 324 bytes are fixed by SendLog's layout: 16 of header, 16 for the name at 16,
// 32 for the user key at 32, 256 for the text at 64, and 4 left after the text. Changing one of
// these fields means changing the size with it.
constexpr int kRegistTR = 11000, kLogTR = 11010, kLogSize = 324;
// DoRealReply gives each of these TRs a route of its own; any other TR is routed by the packet's
// BCode. kNewsTR also serves as a registration code, and such registrations are kept here only:
// the senders below leave them out of the pairs for the user daemon.
constexpr int kControlTR1 = 10020, kControlTR2 = 10021, kNewsTR = 11180, kStatusTR = 11191, kUpDownTR = 11210;

bool IsControl(int code) { return code == kControlTR1 || code == kControlTR2; }

struct TItem {
    int Code;
    int Detail;
};

// "code=detail" items joined by ","; a code that is no integer counts as 0, a missing
// detail as 0. Items whose code is no symbol at all (not a positive number) are left out
// and named in `refused`.
std::vector<TItem> ParseItems(const char* text, std::string& refused)
{
    // For "5930=1,,abc,7" the result is {5930,1} and {7,0}, with "abc" in `refused`. Order and
    // duplicates are kept, so callers have to cope with the same pair twice. A null text gives no
    // items.
    std::vector<TItem> items;
    if (!text)
        return items;
    TZQNode node;
    node.SetLimiter(",");
    node.SetText(text);
    for (int i = 0; i < node.GetCount(); ++i) {
        const TZQNode* n = node.GetNodes(i);
        std::string call(n->Call());
        // An empty piece, as between two commas or after the last one, is skipped without being
        // reported as refused.
        if (Trim(call).empty())
            continue;
        int code = ZQStrUtils::ZQStrToInt(call, 0);
        int detail = n->Value;
        if (code <= 0) {
            refused += (refused.empty() ? "" : ",") + call;
            continue;
        }
        items.push_back({code, detail});
    }
    return items;
}

} // namespace

// --- registrations -------------------------------------------------------------------------

TZQRealReg* TZQGlobal::AddRegistration(int ACode, int ADetail)
{
    // The list and the index by code hold the same registrations and must change together: the
    // list is searched by code and detail, the index finds every detail of a code when a packet
    // arrives.
    TZQRealReg* r = FRealRegs.Append();
    r->BCode = ACode;
    r->Detail = ADetail;
    FRegsByCode[ACode].push_back(r);
    return r;
}

void TZQGlobal::RemoveRegistration(TZQRealReg* AReg)
{
    // The index holds plain pointers, so the entry leaves it before the list deletes it. Callers
    // must take code and detail from the registration beforehand and not touch it afterwards.
    auto it = FRegsByCode.find(AReg->BCode);
    if (it != FRegsByCode.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), AReg), v.end());
        // A code without registrations keeps no empty vector in the index, so a failed lookup by
        // code means that nobody registered it.
        if (v.empty())
            FRegsByCode.erase(it);
    }
    FRealRegs.DeleteItem(AReg->GetIndex());
}

void TZQGlobal::SendRegistration(const std::vector<std::pair<int, int>>& APairs, uint8_t AFlag)
{
    // The count stands at 16, the pairs start at 20 with 8 bytes each, and the flag byte follows
    // the last pair. Two pairs make 40 bytes: pairs at 20 and 28, flag at 36. The flag is 1 to
    // register and 2 to withdraw.
    std::vector<uint8_t> p(24 + 8 * APairs.size(), 0);
    PutTRFrame(p.data(), p.size(), kRegistTR);
    LE::PutI32(p.data() + 16, int32_t(APairs.size()));
    for (size_t i = 0; i < APairs.size(); ++i) {
        LE::PutI32(p.data() + 20 + 8 * i, APairs[i].first);
        LE::PutI32(p.data() + 24 + 8 * i, APairs[i].second);
    }
    p[20 + 8 * APairs.size()] = AFlag;
    DoSendDebuger(2, 7, p.data(), int(p.size()));
    if (FRealCom)
        FRealCom->SendUserData(p.data(), int(p.size()));
}

void TZQGlobal::DoRealRegist(TObject* Sender, const char* AText, bool ARegist, bool AForce)
{
    // Both registering and withdrawing throw while not logged in, before the sender is looked at
    // and before any list changes.
    if (!LinkInfo.LoggedIn())
        throw Exception("System is not logined.");
    auto* real = dynamic_cast<TZQReal*>(Sender);
    if (!real) {
        ReportError("registration from a component that is no real-time component: ignored");
        return;
    }
    // A null text means different things by direction: registering it adds nothing, withdrawing it
    // drops everything the component's window holds.
    if (ARegist)
        RegistJongmokList(real, AText, AForce);
    else if (AText)
        UnRegistJongmokList(real->Handle(), AText);
    else
        UnRegistJongmokList(real->Handle());
}

void TZQGlobal::RegistJongmokList(TZQReal* AReal, const char* AText, bool AForce)
{
    if (!FRealCom || !AReal)
        return;
    std::string refused;
    std::vector<TItem> items = ParseItems(AText, refused);
    bool send = false;
    // Items are entered from last to first, so new registrations for "1,2" stand in the list as 2,
    // 1. The packet further down still names them in the order of the text.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TZQRealReg* r = FRealRegs.RealRegOfExt(it->Code, it->Detail);
        bool isNew = !r;
        if (!r)
            r = AddRegistration(it->Code, it->Detail);
        // A component is entered once per code and detail; a repeated item in the text or a second
        // call finds its handle and adds nothing.
        if (isNew || r->IndexOf(AReal->Handle()) < 0) {
            DoSendLog("[Regist Real] Real: %d, BCode: %d, Detail: %d", int(AReal->Handle()), it->Code, it->Detail);
            r->Append()->Real = AReal;
            // The entry keeps a bare pointer to the component, so its destruction has to be
            // announced; ForgetReal is what then takes such entries out.
            FreeNotification(AReal);
            send = send || it->Code != kNewsTR;
        } else if (AForce && it->Code != kNewsTR) {
            // With AForce a registration the component already holds is told to the user daemon
            // again.
            send = true;
        }
    }
    if (send) {
        std::vector<std::pair<int, int>> pairs;
        // One new item is enough to send the whole text's list, items already registered included.
        // Control and news codes stay out of it.
        for (const TItem& i : items)
            if (!IsControl(i.Code) && i.Code != kNewsTR)
                pairs.emplace_back(i.Code, i.Detail);
        SendRegistration(pairs, 1);
    }
    // Refused items don't stop the others: by now the valid ones are registered and sent.
    if (!refused.empty())
        ReportError(Format("registration of %s refused: no symbol code (%s)",
                           AReal->Name().c_str(), refused.c_str()));
}

void TZQGlobal::UnRegistJongmokList(HWND AHandle, const char* AText)
{
    if (!FRealCom)
        return;
    std::string refused;
    std::vector<TItem> items = ParseItems(AText, refused);
    std::vector<bool> stays(items.size(), false);
    // With the same pair twice, the later one removes the registration and the earlier one then
    // finds none, so the pair is sent once.
    for (size_t k = items.size(); k-- > 0;) {
        TZQRealReg* r = FRealRegs.RealRegOfExt(items[k].Code, items[k].Detail);
        if (!r || !r->RealRegOf(AHandle))
            continue;
        DoSendLog("[URegist Real] Real: %d, BCode: %d, Detail: %d", int(AHandle), r->BCode, r->Detail);
        r->Delete(AHandle);
        if (r->GetCount() > 0)
            continue; // other components still need it
        DoSendLog("[URegist Real TR] BCode: %d, Detail: %d", r->BCode, r->Detail);
        RemoveRegistration(r);
        // Marks an item whose registration lost its last component and was removed; just these are
        // withdrawn at the user daemon.
        stays[k] = true;
    }
    std::vector<std::pair<int, int>> pairs;
    int staying = 0;
    bool onlyNews = true;
    for (size_t k = 0; k < items.size(); ++k)
        if (stays[k]) {
            ++staying;
            onlyNews = onlyNews && items[k].Code == kNewsTR;
            if (items[k].Code != kNewsTR)
                pairs.emplace_back(items[k].Code, items[k].Detail);
        }
    if (staying == 0 || (staying == 1 && onlyNews))
        return;
    SendRegistration(pairs, 2);
}

void TZQGlobal::UnRegistJongmokList(HWND AHandle)
{
    if (!FRealCom)
        return;
    std::vector<std::pair<int, int>> noted;
    // Walked from the end because RemoveRegistration shortens the list; the indexes still to come
    // stay valid.
    for (int i = FRealRegs.GetCount() - 1; i >= 0; --i) {
        TZQRealReg* r = FRealRegs.GetRealRegs(i);
        if (!r->RealRegOf(AHandle))
            continue;
        DoSendLog("[URegist Real] Real: %d, BCode: %d, Detail: %d", int(AHandle), r->BCode, r->Detail);
        r->Delete(AHandle);
        if (r->GetCount() > 0)
            continue;
        // Copied before the removal, after which r must not be read.
        noted.emplace_back(r->BCode, r->Detail);
        DoSendLog("[URegist Real TR] BCode: %d, Detail: %d", r->BCode, r->Detail);
        RemoveRegistration(r);
    }
    std::reverse(noted.begin(), noted.end()); // list order
    if (noted.empty() || (noted.size() == 1 && noted[0].first == kNewsTR))
        return;
    std::vector<std::pair<int, int>> pairs;
    for (const auto& p : noted)
        if (p.first != kNewsTR)
            pairs.push_back(p);
    SendRegistration(pairs, 2);
}

void TZQGlobal::ForgetReal(TComponent* AComponent)
{
    // A component freed while it still holds registrations (its own withdrawal was
    // refused because the link was down) leaves the list; the user daemon is told when
    // the link is up.
    std::vector<std::pair<int, int>> emptied;
    for (int i = FRealRegs.GetCount() - 1; i >= 0; --i) {
        TZQRealReg* r = FRealRegs.GetRealRegs(i);
        bool had = false;
        // Entries are matched by pointer, not by window handle, and from the end because
        // DeleteItem shifts those behind.
        for (int e = r->GetCount() - 1; e >= 0; --e)
            if (r->GetRealRegs(e)->Real == AComponent) {
                r->DeleteItem(e);
                had = true;
            }
        if (had && r->GetCount() == 0) {
            if (r->BCode != kNewsTR)
                emptied.emplace_back(r->BCode, r->Detail);
            RemoveRegistration(r);
        }
    }
    // The local lists are cleaned in any case; only the packet depends on the link and the login.
    if (!emptied.empty() && FRealCom && LinkInfo.LoggedIn()) {
        std::reverse(emptied.begin(), emptied.end());
        SendRegistration(emptied, 2);
    }
}

// --- queries -----------------------------------------------------------------------------

int TZQGlobal::DoQueryRequest(TObject*, const uint8_t* ABytes, int ALength)
{
    if (!LinkInfo.LoggedIn())
        throw Exception("System is not logined.");
    return FQueryCom ? FQueryCom->SendData(ABytes, ALength) : 0;
}

void TZQGlobal::DoQueryReply(TSockQueueData* APacket)
{
    if (!APacket)
        return;
    const int tr = APacket->TR;
    // In a query reply the BCode field carries the window handle of the query that asked. The main
    // frame's queries are searched before those of the scenes.
    const HWND handle = HWND(APacket->BCode);
    DoSendLog("[Received New Real TR] TR Type: %d, Handle: %d", tr, int(handle));
    TZQQuery* query = FMainManager ? FMainManager->FindQuery(handle) : nullptr;
    if (!query)
        query = SceneList->FindQuery(handle);
    if (!query) {
        ReportError(Format("query reply TR %d for window %d, which is gone: dropped", tr, int(handle)));
        return;
    }
    DoSendLog("[Deliver New Query TR] Handle: %d, TR Type: %d", int(handle), tr);
    query->SetData(APacket->Buffer(), APacket->Length());
}

// --- real-time packets ---------------------------------------------------------------------

std::vector<TZQGlobal::TTarget>& TZQGlobal::Targets()
{
    // One list per nesting depth: a receiver that causes another DoRealReply during delivery gets
    // the next list, so the one being walked isn't cleared. The lists are kept for reuse by later
    // packets.
    while (int(FTargets.size()) <= FRouteDepth)
        FTargets.emplace_back();
    std::vector<TTarget>& t = FTargets[size_t(FRouteDepth)];
    t.clear();
    return t;
}

void TZQGlobal::AddTarget(std::vector<TTarget>& ATargets, TZQComponent* AReal)
{
    auto* real = static_cast<TZQReal*>(AReal);
    // A component registered under several details of the code gets the packet once.
    for (const TTarget& t : ATargets)
        if (t.Real == real)
            return;
    // The life token lets Deliver notice that a receiver was freed after the targets were
    // collected.
    ATargets.push_back({real, real->LifeToken()});
}

void TZQGlobal::AddKindTargets(std::vector<TTarget>& ATargets, TZQManager* AManager, ERealTR AKind)
{
    if (!AManager)
        return;
    for (int i = 0; i < AManager->GetRealCount(); ++i)
        if (TZQReal* r = AManager->GetReals(i); r && r->TR() == AKind)
            AddTarget(ATargets, r);
}

void TZQGlobal::Deliver(std::vector<TTarget>& ATargets, const TSockQueueData& APacket)
{
    auto life = LifeToken();
    std::exception_ptr first;
    for (size_t i = 0; i < ATargets.size(); ++i) {
        TTarget t = ATargets[i];
        if (t.Life.expired())
            continue; // freed by an earlier receiver
        DoSendLog("[Deliver New Real TR] Handle: %d, TR Type: %d, BCode: %d", int(t.Real->Handle()), APacket.TR,
                  APacket.BCode);
        try {
            t.Real->SetData(APacket.Buffer(), APacket.Length());
        } catch (...) {
            // The other receivers still get the packet; the first error goes on after.
            if (!first)
                first = std::current_exception();
        }
        if (life.expired())
            break;
    }
    if (first)
        std::rethrow_exception(first);
}

void TZQGlobal::DoRealReply(TSockQueueData* APacket)
{
    if (!APacket)
        return;
    const uint8_t* bytes = APacket->Buffer();
    const int length = APacket->Length();
    // The minimum length is tested first, so header and trailer are read only from a buffer long
    // enough to hold both.
    if (!bytes || length < int(TR_HEADER_SIZE + TR_TRAILER_SIZE) ||
        TR_HEADER::Read(bytes).TotalLength != length || !HasTRTrailer(bytes, size_t(length))) {
        ReportError(Format("malformed real-time packet (TR %d, %d bytes): dropped", APacket->TR, length));
        return;
    }
    const int tr = APacket->TR, code = APacket->BCode, detail = APacket->Detail;
    DoSendLog("[Received New Real TR] TR Type: %d, BCode: %d", tr, code);

    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) {}
        ~Depth() { --depth; }
    };
    // Targets picks the list by the current depth, so it must run before the increment. Depth
    // takes the increment back on every exit, also when Deliver throws.
    std::vector<TTarget>& targets = Targets();
    ++FRouteDepth;
    Depth depth(FRouteDepth);

    // Receivers are only collected here and called later by Deliver, because a receiver may
    // register or withdraw in its SetData and so change the containers walked here.
    auto registered = [&](int key, auto&& accepts) {
        auto it = FRegsByCode.find(key);
        if (it == FRegsByCode.end())
            return;
        for (TZQRealReg* r : it->second)
            if (accepts(r))
                for (int e = 0; e < r->GetCount(); ++e)
                    if (TZQComponent* c = r->GetRealRegs(e)->Real)
                        AddTarget(targets, c);
    };
    auto any = [](TZQRealReg*) { return true; };

    if (tr == kNewsTR) {
        registered(kNewsTR, any);
    } else if (IsControl(tr)) {
        // The frame's control component takes them; without it, the components that
        // registered the control code.
        TZQReal* control = nullptr;
        if (FMainManager)
            for (int i = 0; i < FMainManager->GetRealCount() && !control; ++i)
                if (TZQReal* r = FMainManager->GetReals(i); r && r->Name() == "ControlReal")
                    control = r;
        if (control)
            AddTarget(targets, control);
        else
            registered(tr, any);
    } else if (tr == kStatusTR || tr == kUpDownTR) {
        // Broadcast to every component of the kind: the frame's first, then the scenes'.
        ERealTR kind = tr == kStatusTR ? REAL_ST2 : REAL_UP1;
        AddKindTargets(targets, FMainManager, kind);
        for (int i = 0; i < SceneList->GetCount(); ++i)
            if (TScene* s = SceneList->GetScenes(i))
                AddKindTargets(targets, s->Manager(), kind);
    } else {
        // A detail below 2 reaches every registration of the code, a higher one only its equal.
        // With details 0 and 3 registered, a packet of detail 1 goes to both and one of detail 3
        // only to the second.
        registered(code, [&](TZQRealReg* r) { return detail < 2 || r->Detail == detail; });
    }
    Deliver(targets, *APacket);
}

// --- remote log ------------------------------------------------------------------------------

void TZQGlobal::SendLog(const std::string& AName, const std::string& AText)
{
    // Without the real-time link the line is dropped, and no capture copy is made either.
    if (!FRealCom)
        return;
    uint8_t p[kLogSize] = {};
    PutTRFrame(p, kLogSize, kLogTR);
    WriteRawField(p + 16, 16, ToCp949Lossy(AName));
    WriteRawField(p + 64, 256, ToCp949Lossy(AText));
    // The capture copy leaves the user key out; only the user daemon needs it.
    DoSendDebuger(2, 7, p, kLogSize);
    WriteRawField(p + 32, 32, RawField(LinkInfo.Bytes + CLIENT_LINKINFO::UserKeyAt, CLIENT_LINKINFO::TextSize));
    FRealCom->SendUserData(p, kLogSize);
    std::fill(p + 32, p + 64, uint8_t(0));
}
