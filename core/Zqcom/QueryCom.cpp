#include "core/Zqcom/QueryCom.h"

#include "core/Zqcommon/Host.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqcommon/SockQueue.h"
#include "core/Zqlogmanager.h"
#include "platform/Endian.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/IniFiles.h"
#include "platform/Sockets.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

using namespace ZQCommon;

namespace {

constexpr int kFirstQueryTR = 12000;
constexpr int kQueryTRStep = 10;
constexpr int kQueryKinds = 19;

// The settings file's QueryDisconnect, kept for the life of the process; -1 until read.
std::atomic<int> gQueryDisconnect{-1};

int QueryDisconnectSetting()
{
    if (gQueryDisconnect.load() == -1) {
        TIniFile ini(ChangeFileExt(ParamStr0(), ".ini"));
        gQueryDisconnect = ini.ReadInteger("Main", "QueryDisconnect", 1);
    }
    return gQueryDisconnect.load();
}

// A header the link can cut a reply by. Besides the frame check, a reply must hold its
// own header and trailer, and a length past any real reply is garbage that would
// otherwise be waited for while the buffer grows.
bool UsableHeader(const TR_HEADER& h)
{
    return CheckTRHeader(h) && h.TotalLength >= int32_t(TR_HEADER_SIZE + TR_TRAILER_SIZE) &&
           h.TotalLength <= TZQQueryCom::MaxReplySize;
}

void Detach(TClientSocket& Socket)
{
    Socket.OnConnect = nullptr;
    Socket.OnDisconnect = nullptr;
    Socket.OnRead = nullptr;
    Socket.OnError = nullptr;
}

} // namespace

std::string QueryRequestDescription(const uint8_t* Bytes, int Count)
{
    if (!Bytes || Count <= 0)
        return "(null socket)";
    int tr = Count >= 2 ? LE::Get16(Bytes) : Bytes[0];
    int headerLength = Count >= 4 ? LE::Get16(Bytes + 2) : 0;
    std::string ptype;
    int offset = tr - kFirstQueryTR;
    if (offset >= 0 && offset % kQueryTRStep == 0 && offset / kQueryTRStep < kQueryKinds)
        ptype = Format("B%d(%d)", offset / kQueryTRStep + 1, tr);
    else
        ptype = IntToStr(tr);
    return Format("ptype:%s dtype:%d", ptype.c_str(), headerLength);
}

// The lock, left on every way out.
class TZQQueryCom::TLock {
public:
    explicit TLock(std::shared_ptr<TCriticalSection> Section) : FSection(std::move(Section)) { FSection->Enter(); }
    ~TLock() { FSection->Leave(); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    std::shared_ptr<TCriticalSection> FSection;
};

TZQQueryCom::TZQQueryCom(TComponent* AOwner)
    : TZQComponent(AOwner), FLock(std::make_shared<TCriticalSection>()),
      FCloseTimer(std::make_unique<TTimer>()), FReplyTimer(std::make_unique<TTimer>())
{
    FCloseTimer->SetEnabled(false);
    FCloseTimer->SetInterval(CloseDelay);
    FCloseTimer->OnTimer = [this](TObject*) { CloseTimerFired(); };
    FReplyTimer->SetEnabled(false);
    FReplyTimer->SetInterval(ReplyTimeLimit);
    FReplyTimer->OnTimer = [this](TObject*) { ReplyTimerFired(); };
    CreateSocket();
}

TZQQueryCom::~TZQQueryCom()
{
    Destroying();
    FCloseTimer->SetEnabled(false);
    FCloseTimer->OnTimer = nullptr;
    FReplyTimer->SetEnabled(false);
    FReplyTimer->OnTimer = nullptr;
    {
        TLock lock(FLock);
        FQueryCount = 0;
        // The owner may be half gone already: the socket closes without raising events.
        for (TClientSocket* s : {FSocket.get(), FBackupSocket.get()}) {
            if (s) {
                Detach(*s);
                s->Close();
            }
        }
    }
    SetLogManager(nullptr);
}

void TZQQueryCom::SetLogManager(TZQLogManager* Value)
{
    ReplaceReference(FLogManager, Value);
}

void TZQQueryCom::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLogManager)
        FLogManager = nullptr;
}

std::string TZQQueryCom::Host(int Index) const
{
    return Index == 0 || Index == 1 ? FHosts[Index] : std::string();
}

void TZQQueryCom::SetHost(int Index, const std::string& Value)
{
    if ((Index != 0 && Index != 1) || FHosts[Index] == Value)
        return;
    FHosts[Index] = Value;
    if (Index == FHostIndex && FSocket)
        FSocket->SetHost(Value);
}

void TZQQueryCom::SetPort(int Value)
{
    FPort = Value;
    if (FSocket)
        FSocket->SetPort(Value);
}

std::string TZQQueryCom::SockHost() const { return FSocket ? FSocket->Host() : std::string(); }
int TZQQueryCom::SockPort() const { return FSocket ? FSocket->Port() : 0; }
int TZQQueryCom::Buffered() const { return int(FRecv.size() - FRecvStart); }

void TZQQueryCom::ForgetSettings() { gQueryDisconnect = -1; }

bool TZQQueryCom::Connected()
{
    TLock lock(FLock);
    return FSocket && FSocket->Active();
}

void TZQQueryCom::Log(const std::string& Text)
{
    if (FLogManager)
        FLogManager->Add(this, Text);
}

void TZQQueryCom::LogBegin(const std::string& Text)
{
    Log(Text);
    if (FLogManager)
        FLogManager->IncIndent();
}

void TZQQueryCom::LogEnd(const std::string& Text)
{
    if (FLogManager)
        FLogManager->DecIndent();
    Log(Text);
}

void TZQQueryCom::Capture(uint16_t Channel, uint16_t Kind, const uint8_t* Bytes, int Length)
{
    if (OnCapture)
        OnCapture(Channel, Kind, Bytes, Length);
}

std::string TZQQueryCom::SocketDescription() const
{
    if (!FSocket)
        return "(null socket)";
    return Format("host:%s port:%d", FSocket->Host().c_str(), FSocket->Port());
}

void TZQQueryCom::SetQueryCount(int Value)
{
    FQueryCount = Value;
    SendDebugMessage(WPARAM(Handle()), "QueryCount", FQueryCount);
}

// ---- socket lifecycle ------------------------------------------------------------------

void TZQQueryCom::CreateSocket()
{
    if (FSocket) {
        Log("차트소켓 파괴.");
        FSocket.reset();
    }
    Log("차트소켓 생성.");
    FSocket = std::make_unique<TClientSocket>();
    FSocket->SetName(Name() + "_ChartSock");
    FSocket->SetClientType(ctNonBlocking);
    FSocket->OnConnect = [this](TObject* S, TCustomWinSocket* W) { SocketConnect(S, W); };
    FSocket->OnDisconnect = [this](TObject* S, TCustomWinSocket* W) { SocketDisconnect(S, W); };
    FSocket->OnRead = [this](TObject* S, TCustomWinSocket* W) { SocketRead(S, W); };
    FSocket->OnError = [this](TObject* S, TCustomWinSocket* W, TErrorEvent E, int& Code) {
        SocketError(S, W, E, Code);
    };
    SetQueryCount(0);
    FHostIndex = 0;
    if (!FHosts[0].empty()) {
        FSocket->SetHost(FHosts[0]);
    } else if (!FHosts[1].empty()) {
        FHostIndex = 1;
        FSocket->SetHost(FHosts[1]);
    }
    if (FPort > 0)
        FSocket->SetPort(FPort);
}

void TZQQueryCom::RecreateSocket(TClientSocket* Socket)
{
    if (Socket && Socket == FBackupSocket.get())
        return;
    Log("차트소켓 재생성.");
    if (FBackupSocket) {
        Log("이전 오류 차트소켓 파괴.");
        FBackupSocket.reset();
    }
    TLock lock(FLock);
    FCloseTimer->SetEnabled(false);
    const auto alive = LifeToken();
    Disconnect(false);
    if (alive.expired())
        return; // OnAfterDisconnect freed the link
    FBackupSocket = std::move(FSocket);
    // The old socket says nothing more to this link, and a connect it still had under way
    // is dropped.
    Detach(*FBackupSocket);
    FBackupSocket->Close();
    FBackupSocket->SetName(Name() + "_BackupSock");
    CreateSocket();
}

// ---- sending ---------------------------------------------------------------------------

int TZQQueryCom::SendData(const uint8_t* Bytes, int Count)
{
    Capture(CaptureQuery, KindSend, Bytes, Count);
    TLock lock(FLock);
    auto context = [&] {
        return "(" + QueryRequestDescription(Bytes, Count) + ", " + SocketDescription() +
               ", Q:" + IntToStr(FQueryCount) + ")";
    };
    try {
        IncQuery();
        if (!FSocket->Active())
            return 0;
        Log("차트소켓 요청. " + QueryRequestDescription(Bytes, Count) + ".");
        int written = Bytes && Count > 0 ? FSocket->Socket()->SendBuf(Bytes, Count) : 0;
        if (written < 0)
            written = 0; // nothing went: the send queue is full or the link failed
        Log(Format("차트소켓 %d 바이트 송신완료. (요청: %d 바이트, 잔여: %d 바이트)", written, Count,
                   Count - written));
        return written;
    } catch (Exception& E) {
        E.Message += " " + context();
        Log("예외발생: " + E.Message);
        throw;
    } catch (...) {
        std::string text = "Unknown " + context();
        Log("예외발생: " + text);
        throw Exception(text);
    }
}

void TZQQueryCom::IncQuery()
{
    TLock lock(FLock);
    SetQueryCount(FQueryCount + 1);
    FCloseTimer->SetEnabled(false);
    if (FSocket->Active())
        return;

    Log("차트소켓 연결 시도. (TZQQueryCom.IncQuery)");
    for (int attempt = 0; attempt < ConnectTries; ++attempt) {
        try {
            FSocket->Open();
        } catch (const Exception&) {
            Disconnect(false);
        }
        // The pump may run socket events, timers and other components' requests.
        for (int round = 0; round < ConnectRounds && !FSocket->Active(); ++round) {
            if (!FSocket->Connecting())
                break; // refused or failed: waiting longer changes nothing
            if (Application) {
                Application->ProcessMessages();
                if (Application->Terminated())
                    return;
            }
            if (FSocket->Active())
                break;
            Sleep(1);
        }
        if (FSocket->Active())
            return;
        FHostIndex = (FHostIndex + 1) % 2;
        FSocket->SetHost(FHosts[FHostIndex]);
    }
    // This query went nowhere: a connect still under way must not open a connection
    // that nothing uses.
    FSocket->Close();
}

// ---- receiving -------------------------------------------------------------------------

void TZQQueryCom::SocketRead(TObject*, TCustomWinSocket* Socket)
{
    // The bytes go straight behind those buffered: the buffer grows with what arrived,
    // never by a chunk per read.
    size_t had = FRecv.size();
    unsigned clears = FRecvClears;
    FRecv.resize(had + ReadChunk);
    int got = Socket->ReceiveBuf(FRecv.data() + had, ReadChunk);
    // A failing read raises the error event, which empties the buffer.
    if (clears != FRecvClears)
        return;
    FRecv.resize(had + size_t(got > 0 ? got : 0));
    if (got <= 0)
        return;
    if (FLogManager)
        Log(Format("차트소켓 %d 바이트 수신.", got));
    Capture(CaptureRaw, KindChunk, FRecv.data() + had, got);
    Received();
}

void TZQQueryCom::Receive(const uint8_t* Bytes, int Count)
{
    if (!Bytes || Count <= 0)
        return;
    FRecv.insert(FRecv.end(), Bytes, Bytes + Count);
    Capture(CaptureRaw, KindChunk, Bytes, Count);
    Received();
}

void TZQQueryCom::Received()
{
    WatchReply(false);
    if (FBusy || Buffered() < int(TR_HEADER_SIZE))
        return;
    TR_HEADER header = TR_HEADER::Read(FRecv.data() + FRecvStart);
    // Garbage is announced too, so that it is dropped rather than piled up.
    if (!UsableHeader(header) || Buffered() >= header.TotalLength)
        SendMessage(Handle(), UM_PACKET);
}

void TZQQueryCom::ClearRecv()
{
    // A buffer that held a large reply gives its memory back once it is empty.
    if (FRecv.capacity() > size_t(4 * ReadChunk))
        std::vector<uint8_t>().swap(FRecv);
    else
        FRecv.clear();
    FRecvStart = 0;
    ++FRecvClears;
    WatchReply(false);
}

void TZQQueryCom::ConsumeRecv(size_t Count)
{
    FRecvStart += Count;
    if (FRecvStart >= FRecv.size()) {
        ClearRecv();
    } else if (FRecvStart > FRecv.size() / 2) {
        FRecv.erase(FRecv.begin(), FRecv.begin() + std::ptrdiff_t(FRecvStart));
        FRecvStart = 0;
    }
}

void TZQQueryCom::WatchReply(bool Restart)
{
    // The limit runs from the first byte of a reply: a server that trickles a reply
    // does not stretch it.
    if (Buffered() == 0 || Restart)
        FReplyTimer->SetEnabled(false);
    if (Buffered() > 0 && !FReplyTimer->Enabled())
        FReplyTimer->SetEnabled(true);
}

void TZQQueryCom::ReplyTimerFired()
{
    FReplyTimer->SetEnabled(false);
    if (Buffered() == 0)
        return;
    Log(Format("차트소켓 응답 시간초과. (%d 바이트 미완료)", Buffered()));
    Capture(CaptureQuery, KindBad, FRecv.data() + FRecvStart, Buffered());
    ClearRecv();
    if (FSocket && FSocket->Active())
        FSocket->Close();
    else
        SetQueryCount(0);
}

void TZQQueryCom::WndProc(TMessage& Message)
{
    if (Message.Msg == UM_PACKET) {
        HandOutReplies();
        Message.Result = 1;
        return;
    }
    TZQComponent::WndProc(Message);
}

void TZQQueryCom::HandOutReplies()
{
    if (ComponentState().Contains(csDestroying))
        return;
    struct BusyMark {
        bool& busy;
        std::weak_ptr<void> alive;
        BusyMark(bool& b, std::weak_ptr<void> a) : busy(b), alive(std::move(a)) { busy = true; }
        ~BusyMark()
        {
            if (!alive.expired())
                busy = false;
        }
    } mark(FBusy, LifeToken());

    // A receiver that raises does not keep the replies behind its own from their
    // receivers, nor its reply from being counted; the first exception goes on after.
    std::exception_ptr firstError;
    bool handed = false;
    while (Buffered() >= int(TR_HEADER_SIZE)) {
        TR_HEADER header = TR_HEADER::Read(FRecv.data() + FRecvStart);
        std::vector<uint8_t> dropped;
        if (UsableHeader(header)) {
            if (Buffered() < header.TotalLength)
                break;
            auto reply = std::make_unique<TSockQueueData>();
            reply->SetLength(header.TotalLength);
            std::memcpy(reply->Buffer(), FRecv.data() + FRecvStart, size_t(header.TotalLength));
            ConsumeRecv(size_t(header.TotalLength));
            if (HasTRTrailer(reply->Buffer(), size_t(reply->Length()))) {
                handed = true;
                reply->Source = SourceQuery;
                reply->TR = header.TRCode;
                reply->BCode = header.BCode;
                Capture(CaptureQuery, KindReply, reply->Buffer(), reply->Length());
                Capture(CaptureQuery, KindReplyDone, reply->Buffer(), reply->Length());
                try {
                    if (OnPacket)
                        OnPacket(reply.get());
                } catch (...) {
                    if (!firstError)
                        firstError = std::current_exception();
                }
                reply.reset();
                if (mark.alive.expired())
                    break; // the receiver freed the link
                DecQuery();
                continue;
            }
            // No trailer where the length says: the length is wrong, and so is every
            // boundary after it.
            dropped.assign(reply->Buffer(), reply->Buffer() + reply->Length());
        }
        dropped.insert(dropped.end(), FRecv.begin() + std::ptrdiff_t(FRecvStart), FRecv.end());
        ClearRecv();
        Capture(CaptureQuery, KindBad, dropped.data(), int(dropped.size()));
        break;
    }
    // A reply after a whole one gets its own time.
    if (!mark.alive.expired())
        WatchReply(handed);
    if (firstError)
        std::rethrow_exception(firstError);
}

void TZQQueryCom::DecQuery()
{
    TLock lock(FLock);
    int idleClose = QueryDisconnectSetting();
    SetQueryCount(FQueryCount > 0 ? FQueryCount - 1 : FQueryCount);
    Log(" ");
    if (FQueryCount <= 0 && !FKeepConnection && idleClose == 1) {
        Log("Disconnect 호출. (TZQQueryCom.DecQuery)");
        Disconnect(true);
    }
}

// ---- closing ---------------------------------------------------------------------------

void TZQQueryCom::Disconnect(bool Delayed)
{
    if (Delayed) {
        TLock lock(FLock);
        if (FSocket && FSocket->Active()) {
            Log("차트소켓 연결해제 예약. (TZQQueryCom.Disconnect)");
            FCloseTimer->SetEnabled(false);
            FCloseTimer->SetEnabled(true);
        }
        return;
    }
    FCloseTimer->SetEnabled(false);
    TLock lock(FLock);
    // What arrived and was not handed out goes with the connection (first: the close's
    // handler may free the link).
    ClearRecv();
    if (FSocket && FSocket->Active()) {
        Log("차트소켓 연결해제 시도. (TZQQueryCom.Disconnect)");
        if (OnBeforeDisconnect)
            OnBeforeDisconnect(this);
        FQueryCount = 0;
        FSocket->Close();
    }
}

void TZQQueryCom::CloseTimerFired()
{
    if (!FCloseTimer->Enabled())
        return;
    FCloseTimer->SetEnabled(false);
    Disconnect(false);
}

// ---- socket events ---------------------------------------------------------------------

void TZQQueryCom::SocketConnect(TObject*, TCustomWinSocket*)
{
    LogBegin("차트소켓 연결 완료.");
    if (OnAfterConnect)
        OnAfterConnect(this);
}

void TZQQueryCom::SocketDisconnect(TObject*, TCustomWinSocket*)
{
    {
        TLock lock(FLock);
        SetQueryCount(0);
        ClearRecv();
    }
    LogEnd("차트소켓 연결해제 완료.");
    Log("");
    if (OnAfterDisconnect)
        OnAfterDisconnect(this);
}

void TZQQueryCom::SocketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                              int& ErrorCode)
{
    int code = ErrorCode;
    ErrorCode = 0; // reported here and through OnError; the socket raises nothing
    Log(Format("차트소켓 오류. ECode: %d, QCount: %d", code, FQueryCount));
    const auto alive = LifeToken();
    {
        TLock lock(FLock);
        SetQueryCount(0);
        ClearRecv();
        if (Socket && Socket->Connected()) {
            try {
                FSocket->Close();
            } catch (...) {
            }
        }
    }
    if (!alive.expired() && OnError) {
        try {
            OnError(Sender, Socket, ErrorEvent, code);
        } catch (...) {
        }
    }
}
