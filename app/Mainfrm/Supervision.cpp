// The real-time link's supervision: the reconnect schedule on the one-second clock, the
// re-registration after a reconnect, the master update and the servers' control packets.
#include "app/Mainfrm.h"
#include "app/Pelutokfrm.h"

#include "controls/Zqlabel.h"
#include "core/Zqcommon.h"
#include "platform/Dialogs.h"
#include "platform/Endian.h"

#include <algorithm>

namespace {

// The zero-terminated text of a packet field, held to the bytes that came.
std::string PacketText(const uint8_t* Packet, int Length, int At, int Size)
{
    // A field that starts at or past the end of the packet gives an empty text. Otherwise the size
    // is cut to what came: at 32 with size 1024 and a 40-byte packet, at most 8 bytes are read.
    if (!Packet || Length <= At)
        return "";
    int n = std::min(Size, Length - At);
    const char* p = reinterpret_cast<const char*>(Packet + At);
    return FromCp949(std::string(p, strnlen(p, static_cast<size_t>(n))));
}

// A field that isn't wholly inside the packet reads as 0, which callers can't tell from a real 0.
int16_t PacketShort(const uint8_t* Packet, int Length, int At)
{
    return Packet && Length >= At + 2 ? LE::GetI16(Packet + At) : 0;
}

// Strict splitting at "|": empty fields count.
std::vector<std::string> SplitBars(const std::string& Text)
{
    // "a||b" gives "a", "" and "b", and an empty text gives one empty field, so the result has at
    // least one entry.
    std::vector<std::string> r;
    size_t start = 0;
    for (;;) {
        size_t bar = Text.find('|', start);
        r.push_back(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return r;
        start = bar + 1;
    }
}

} // namespace

void TfrmAMain::RealComDisconnect(TObject*)
{
    if (Application->Terminated())
        return;
    // Tag 1 starts the count that ReconnectStep carries on; 0 means no reconnect is under way.
    RealCom->SetTag(1);
    LinkLost = true;
    WriteLog("TZQRealCom 접속해제");
}

void TfrmAMain::ReconnectStep()
{
    int c = ReconnectCounter();
    if (c == 0)
        return;
    // RealComConnect clears LinkLost, and the next step then ends the count here.
    if (!LinkLost) {
        WriteLog("TZQRealCom 재연결 성공");
        RealCom->SetTag(0);
        return;
    }
    if (c < 62) {
        // Connect is tried at counts 1, 11, 21 and so on up to 61, with the other steps only
        // counting. Once the next count would be 62, the step goes on to the closing below.
        if ((c - 1) % 10 == 0)
            RealCom->Connect();
        RealCom->SetTag(c + 1);
        if (c + 1 < 62)
            return;
    }
    // Given up about a minute after the link went.
    tmClock->SetEnabled(false);
    // The clock is stopped before the box opens, because timers keep firing while a modal box
    // waits and would run this step again.
    MessageBox("네트워크 통신이 원활하지 않아 프로그램을 종료합니다. 다시 접속 해 주세요.", "알림", MB_OK);
    if (Analyzer.Started())
        PostToAnalyzer(pmEnd, 0, 0);
    // The program ends through the close, so the closing saves run.
    Close();
    Application->Terminate();
}

void TfrmAMain::RealComConnect(TObject*)
{
    // A connect with no loss before it, such as the first one, has nothing to register again.
    if (!LinkLost)
        return;
    LinkLost = false;
    WriteLog("TZQRealCom 재접속 성공");
    RefreshReals(Manager);
    TSceneList* scenes = Global->SceneList.get();
    for (int i = 0; i < scenes->GetCount(); ++i) {
        TScene* scene = scenes->GetScenes(i);
        if (!scene)
            continue;
        // The scene's real-time items are renewed before its manager gets 15020. RefreshReals
        // accepts a null manager, while the call after it needs the test.
        RefreshReals(scene->Manager());
        if (TZQManager* m = scene->Manager())
            m->InterData(this, 15020, 0, 0, nullptr, nullptr);
    }
    WriteLog("TZQRealCom 종목 재요청 완료");
}

void TfrmAMain::RefreshReals(TZQManager* AManager)
{
    if (!AManager)
        return;
    for (int i = 0; i < AManager->GetRealCount(); ++i)
        if (TZQReal* r = AManager->GetReals(i))
            r->RefreshJongmokList();
}

// No length is passed, so the caller must supply at least 540 bytes: the record is 524 bytes from
// offset 16. The code at offset 20 lies inside that record.
void TfrmAMain::RealComMasterUpdate(const uint8_t* Packet)
{
    if (!Packet || LE::Get16(Packet) != 11220)
        return;
    int code = LE::GetI32(Packet + 20);
    TStockMaster* stocks = Global->MasterList->Stock.get();
    TZQMaster* entry = stocks->FindBCode(code);
    // An unknown code or an entry of another class is left as it is; no new entry is added.
    if (entry && entry->ClassName() == "TStockMaster")
        entry->SetRecord(Packet + 16, 524);
}

void TfrmAMain::ControlRealReceivePacket(TObject*, const uint8_t* Packet, int Length)
{
    if (!Packet || Length < 2)
        return;
    uint16_t tr = LE::Get16(Packet);
    if (tr == 10021) {
        // Passing Length as the size means "up to the end of the packet", since PacketText cuts it
        // to the bytes left.
        lblState->SetCaption(PacketText(Packet, Length, 28, Length));
        if (lblState->Caption() == "정규장 시작")
            TmBegin->SetEnabled(true);
        return;
    }
    if (tr != 10020)
        return;
    int number = PacketShort(Packet, Length, 28);
    int site = PacketShort(Packet, Length, 30);
    std::string text = PacketText(Packet, Length, 32, 1024);
    WriteLog("ID_C1_PACKET IN");
    WriteLog(Format("(pPacket->body.how_ctrl_num  = %d", number));
    switch (number) {
    case 0: {
        int kind = PacketShort(Packet, Length, 16);
        WriteLog("실시간 공지 패킷 IN");
        WriteLog(Format("spot_type %d", kind));
        // Only notices are filtered by site; the other control numbers act whatever site they
        // carry.
        if (site != RealCom->Site())
            break;
        if (kind == 100) {
            // The notice window shows the notice; the symbol is read for its button.
            std::vector<std::string> fields = SplitBars(Trim(text));
            // The symbol is the fourth field. With fewer fields, or a code that isn't found, the
            // window still opens with the whole text, an empty name and code 0.
            int code = fields.size() > 3 ? Global->MasterList->JCodeToBCode(fields[3]) : 0;
            const char* name = code > 0 ? Global->MasterList->BCodeToJName(code) : nullptr;
            WriteLog(Format("notice: %s (%d %s)", fields.empty() ? "" : fields[0].c_str(), code, name ? name : ""));
            TPeluTokF::Open(this, Trim(text), name ? name : "", code > 0 ? code : 0);
        } else {
            MessageBox(text, "실시간 공지", MB_OK);
        }
        break;
    }
    case 1:
        WriteLog(Format("마스터 재수신 패킷 IN"));
        WriteLog(Format("bExecuted값(false) : %d ", MasterReceiveExecuted ? 1 : 0));
        if (MasterReceiveExecuted)
            return;
        // Set before the message box, so that a second such packet arriving while the box waits
        // returns above.
        MasterReceiveExecuted = true;
        // Stopping the clock first keeps ReconnectStep from reconnecting while the box is open.
        tmClock->SetEnabled(false);
        WriteLog("Disconnect 시도");
        RealCom->Disconnect();
        MessageBox(text, "마스터 재수신", MB_OK);
        WriteLog("마스터 재수신 메시지 호출");
        Close();
        break;
    case 2:
        MessageBox(text, "메세지", MB_OK);
        break;
    case 3:
        // Unlike numbers 1 and 9, this leaves the clock running, so the reconnect schedule stays
        // in force.
        RealCom->Disconnect();
        break;
    case 9:
        tmClock->SetEnabled(false);
        RealCom->Disconnect();
        if (Analyzer.Started())
            PostToAnalyzer(pmEnd, 0, 0);
        MessageBox(text, "안내", MB_OK);
        Close();
        break;
    default:
        break;
    }
}

void TfrmAMain::TmBeginTimer(TObject* Sender)
{
    auto* timer = dynamic_cast<TTimer*>(Sender);
    if (!timer || !timer->Enabled())
        return;
    // The timer is switched off before the loop, so each start by the "정규장 시작" text gives one
    // round. Only scenes with command 101001 are told.
    timer->SetEnabled(false);
    TSceneList* scenes = Global->SceneList.get();
    for (int i = 0; i < scenes->GetCount(); ++i)
        if (TScene* scene = scenes->GetScenes(i); scene && scene->Command == 101001)
            scene->InterData(this, 30047, 0, 0, nullptr, nullptr);
}
