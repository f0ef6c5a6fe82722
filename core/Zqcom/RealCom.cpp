/*
 * Runs a two-step link to a real-time daemon and a user daemon over two non-blocking sockets.
 * Connect opens the real-time socket, whose hello reply carries the user daemon's address; storing
 * that reply opens the second socket, and the link counts as logged in once the second hello has
 * gone out whole. Bytes read from either socket pass through that socket's own collector, which
 * cuts them into packets; hello and heartbeat packets are used up here and the others go to
 * OnPacket. One timer limits the waits of the handshake, and losing one connection takes the other
 * down with it. Handlers may free the component, so the code checks a life token before touching
 * members again.
 */
#include "core/Zqcom/RealCom.h"

#include "core/Zqcommon/Packet.h"
#include "platform/Application.h"
#include "platform/ExtCtrls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace ZQCommon;

namespace ZQCommon {

// The user level becomes the hello value that BuildHello sends. StoreHelloReply later overwrites
// that value with the daemon's, so the level is only back in place after another call of this.
void CLIENT_LINKINFO::AssignLogin(const CLIENT_INFO_CLIENT& Info)
{
    WriteRawField(Bytes + UserKeyAt, TextSize, RawField(Info.Bytes + CLIENT_INFO_CLIENT::UserKeyAt, CLIENT_INFO_CLIENT::UserKeySize));
    WriteRawField(Bytes + Text2At, TextSize, RawField(Info.Bytes + CLIENT_INFO_CLIENT::Text2At, CLIENT_INFO_CLIENT::TextSize));
    WriteRawField(Bytes + Text3At, TextSize, RawField(Info.Bytes + CLIENT_INFO_CLIENT::Text3At, CLIENT_INFO_CLIENT::TextSize));
    SetHelloValue(Info.UserLevel());
}

} // namespace ZQCommon

// ---- TZQRealCom ----

TZQRealCom::TZQRealCom(TComponent* AOwner)
    : TZQComponent(AOwner), FBrevanIn(LifeToken()), FUserIn(LifeToken())
{
    // The sockets and the timer are owned by this component, which frees them; the destructor only
    // silences and closes them.
    FUserSock = new TClientSocket(this);
    FUserSock->SetName("TZQRealCom_FUserSock");
    FUserSock->SetClientType(ctNonBlocking);
    FBrevanSock = new TClientSocket(this);
    FBrevanSock->SetName("TZQRealCom_FBrevanSock");
    FBrevanSock->SetClientType(ctNonBlocking);
    FHandshake = new TTimer(this);
    FHandshake->SetEnabled(false);
    FHandshake->OnTimer = [this](TObject*) { HandshakeExpired(); };
    // The size must match the count ReadEvent passes to ReceiveBuf.
    for (auto& b : FReadBuffer)
        b.reset(new uint8_t[TZQPacketCollector::BufferSize - 1]);

    FBrevanSock->OnConnect = [this](TObject*, TCustomWinSocket*) { BrevanConnected(); };
    FUserSock->OnConnect = [this](TObject*, TCustomWinSocket*) { UserConnected(); };
    FBrevanSock->OnDisconnect = [this](TObject*, TCustomWinSocket*) { SocketClosed(FBrevanSock, FUserSock); };
    FUserSock->OnDisconnect = [this](TObject*, TCustomWinSocket*) { SocketClosed(FUserSock, FBrevanSock); };
    FBrevanSock->OnRead = [this](TObject*, TCustomWinSocket*) { ReadEvent(SourceBrevan); };
    FUserSock->OnRead = [this](TObject*, TCustomWinSocket*) { ReadEvent(SourceUser); };
    FBrevanSock->OnError = [this](TObject*, TCustomWinSocket* S, TErrorEvent E, int& Code) {
        SocketError(FBrevanSock, S, E, Code);
    };
    FUserSock->OnError = [this](TObject*, TCustomWinSocket* S, TErrorEvent E, int& Code) {
        SocketError(FUserSock, S, E, Code);
    };
}

TZQRealCom::~TZQRealCom()
{
    // No event reaches a user while the component goes.
    FDestroying = true;
    FHandshake->OnTimer = nullptr;
    for (TClientSocket* s : {FUserSock, FBrevanSock}) {
        s->OnConnect = nullptr;
        s->OnDisconnect = nullptr;
        s->OnRead = nullptr;
        s->OnError = nullptr;
    }
    FUserSock->Close();
    FBrevanSock->Close();
}

void TZQRealCom::WndProc(TMessage& Message) { TZQComponent::WndProc(Message); }

std::string TZQRealCom::GetBrevanHost() const { return FBrevanSock->Host(); }

void TZQRealCom::SetBrevanHost(const std::string& Value)
{
    // Ignored while connected, so the host that BuildHello puts into both hellos stays the one the
    // connection was opened with.
    if (!FBrevanSock->Active() && Value != FBrevanSock->Host())
        FBrevanSock->SetHost(Value);
}

int TZQRealCom::GetBrevanPort() const { return FBrevanSock->Port(); }

void TZQRealCom::SetBrevanPort(int Value)
{
    if (!FBrevanSock->Active() && Value != FBrevanSock->Port())
        FBrevanSock->SetPort(Value);
}

void TZQRealCom::Connect()
{
    // The first branch opens only the real-time socket; StoreHelloReply opens the user socket
    // later. The second branch serves a link whose real-time side is up alone, and uses the host
    // and port the user socket already holds. With both open nothing happens.
    if (!FBrevanSock->Active()) {
        FBrevanIn.Reset();
        FBrevanSock->Open();
    } else if (!FUserSock->Active()) {
        FUserIn.Reset();
        ArmHandshake(true);
        FUserSock->Open();
    }
}

void TZQRealCom::Disconnect()
{
    ArmHandshake(false);
    const auto alive = LifeToken();
    FBrevanSock->Close();
    if (alive.expired())
        return; // OnDisconnect freed the link
    // Does the work when the real-time socket was not open, because then no close event has taken
    // the user socket down.
    FUserSock->Close();
    // A later connection starts from clean collectors.
    FBrevanIn.Reset();
    FUserIn.Reset();
}

// Returns 0 when not connected or when the send failed, and may return less than Count; the rest
// is not queued here. The capture is made before the send and shows the whole request even then.
int TZQRealCom::SendBrevanData(const void* Bytes, int Count)
{
    if (!FBrevanSock->Active())
        return 0;
    Capture(SourceBrevan, CaptureSent, static_cast<const uint8_t*>(Bytes), Count);
    return std::max(0, FBrevanSock->Socket()->SendBuf(Bytes, Count));
}

int TZQRealCom::SendUserData(const void* Bytes, int Count)
{
    if (!FUserSock->Active())
        return 0;
    Capture(SourceUser, CaptureSent, static_cast<const uint8_t*>(Bytes), Count);
    return std::max(0, FUserSock->Socket()->SendBuf(Bytes, Count));
}

void TZQRealCom::BuildHello(bool ToUser, uint8_t (&Out)[HelloSize]) const
{
    // Clearing comes first: the frame is written over it, and whatever is not filled in stays
    // zero, which without LinkInfo is everything but the frame.
    std::memset(Out, 0, sizeof Out);
    PutTRFrame(Out, HelloSize, HelloTR);
    if (!LinkInfo)
        return;
    // Fields are cut to leave their terminator, whatever the record holds.
    WriteRawField(Out + 16, 32, RawField(LinkInfo->Bytes + CLIENT_LINKINFO::UserKeyAt, CLIENT_LINKINFO::TextSize));
    LE::PutI32(Out + 48, LinkInfo->HelloValue());
    WriteRawField(Out + 52, 16, ToCp949Lossy(FBrevanSock->Host()));
    // Both words come from the real-time daemon's hello reply, at these same offsets, and are
    // handed on to the user daemon. They follow the host field directly: 52 + 16 = 68.
    if (ToUser) {
        LE::Put16(Out + 68, LinkInfo->HelloWord1());
        LE::Put16(Out + 70, LinkInfo->HelloWord2());
    }
}

void TZQRealCom::Capture(int Channel, int Kind, const uint8_t* Bytes, int Length)
{
    if (OnCapture)
        CallProtected(this, [&] { OnCapture(static_cast<uint16_t>(Channel), static_cast<uint16_t>(Kind), Bytes, Length); });
}

void TZQRealCom::Receive(int Source, const uint8_t* Bytes, int Count)
{
    if (Count <= 0)
        return;
    // Each connection has its own collector, since a packet may arrive in pieces and the two
    // streams must not mix. Any Source but SourceBrevan counts as the user daemon.
    TZQPacketCollector& in = Source == SourceBrevan ? FBrevanIn : FUserIn;
    in.Feed(Bytes, static_cast<size_t>(Count), [this, Source](const uint8_t* P, int N) { HandlePacket(Source, P, N); });
}

void TZQRealCom::ReadEvent(int Source)
{
    // A packet handler that pumps messages may see the next read event of the same
    // socket; that read waits until this one has handed out all its packets, so the
    // stream stays in order.
    if (FReading[Source]) {
        // The bytes stay in the socket; the flag makes the outer call's loop fetch them.
        FReadAgain[Source] = true;
        return;
    }
    TClientSocket* sock = Source == SourceBrevan ? FBrevanSock : FUserSock;
    // Buffers are indexed from Source - 1, the flags from Source itself: Source 2 uses buffer 1
    // but FReading[2].
    uint8_t* buffer = FReadBuffer[Source - 1].get();
    FReading[Source] = true;
    // Clears the flag on every way out, an exception included. The flag is a member, so it is left
    // alone once the link is gone.
    struct Done {
        bool& flag;
        std::weak_ptr<void> alive;
        ~Done()
        {
            if (!alive.expired())
                flag = false;
        }
    } done{FReading[Source], LifeToken()};
    do {
        // Cleared before the read, so that an event arriving while the packets are handed out is
        // still seen by the loop condition.
        FReadAgain[Source] = false;
        int n = sock->Socket()->ReceiveBuf(buffer, TZQPacketCollector::BufferSize - 1);
        if (n <= 0)
            break;
        Receive(Source, buffer, n);
    } while (!done.alive.expired() && FReadAgain[Source] && sock->Active());
}

void TZQRealCom::HandlePacket(int Source, const uint8_t* Bytes, int Length)
{
    uint16_t tr = LE::Get16(Bytes);
    Capture(Source, CapturePacket, Bytes, Length);
    if (tr == HelloTR) {
        Capture(Source, CaptureHello, Bytes, Length);
        if (Source == SourceBrevan && LinkInfo)
            StoreHelloReply(Bytes, Length);
        // A hello from the user daemon is captured and otherwise ignored.
        return;
    }
    if (tr == HeartbeatTR) {
        Capture(Source, CaptureHeartbeat, Bytes, Length);
        if (Source == SourceBrevan)
            ForwardHeartbeat(Bytes, Length, true);
        return;
    }
    if (!OnPacket)
        return;

    // A free slot that holds a block of this size already, else any free one.
    int slot = -1;
    // Reusing a block of equal size avoids a new allocation. The second search rotates so that
    // different sizes settle in different slots: with all free and FNextSlot 0, a 100-byte packet
    // takes slot 0, a 200-byte one slot 1, and the next 100-byte one finds slot 0 again.
    for (int i = 0; i < PacketSlots && slot < 0; ++i)
        if (!FPacketBusy[i] && FPackets[i].Length() == Length)
            slot = i;
    for (int i = 0; i < PacketSlots && slot < 0; ++i) {
        int k = (FNextSlot + i) % PacketSlots;
        if (!FPacketBusy[k]) {
            slot = k;
            FNextSlot = (k + 1) % PacketSlots;
        }
    }
    // With every slot busy in nested handlers, a block of its own serves this packet and is freed
    // on return. Either way a receiver must not keep the data after OnPacket returns.
    std::unique_ptr<TSockQueueData> own;
    TSockQueueData* data = slot >= 0 ? &FPackets[slot] : (own = std::make_unique<TSockQueueData>()).get();
    if (data->Length() != Length)
        data->SetLength(Length);
    std::memcpy(data->Buffer(), Bytes, static_cast<size_t>(Length));
    data->Source = Source;
    data->TR = tr;
    data->BCode = LE::GetI32(Bytes + 8);
    data->Detail = LE::GetI32(Bytes + 12);
    // A reused slot may still hold the lengths of an earlier packet.
    data->HeaderLength = 0;
    data->BodyLength = 0;
    Deliver(data, slot);
}

void TZQRealCom::Deliver(TSockQueueData* Data, int Slot)
{
    // A handler that pumps messages can let in packets from the other socket; the mark keeps them
    // from overwriting the data it is still reading.
    if (Slot >= 0)
        FPacketBusy[Slot] = true;
    // A handler's exception goes to the application's handler; the packets after it in
    // the same read are still handed out.
    const auto alive = LifeToken();
    CallProtected(this, [this, Data] { OnPacket(Data); });
    if (!alive.expired() && Slot >= 0)
        FPacketBusy[Slot] = false;
}

// Callers make sure that LinkInfo is set.
void TZQRealCom::StoreHelloReply(const uint8_t* Bytes, int Length)
{
    ArmHandshake(false);
    // Offsets 48 to 91 are read; a shorter reply holds no address.
    if (Length < 92)
        return;
    LinkInfo->SetHelloValue(LE::GetI32(Bytes + 48));
    LE::Put16(LinkInfo->Bytes + CLIENT_LINKINFO::HelloWord1At, LE::Get16(Bytes + 68));
    LE::Put16(LinkInfo->Bytes + CLIENT_LINKINFO::HelloWord2At, LE::Get16(Bytes + 70));
    WriteRawField(LinkInfo->Bytes + CLIENT_LINKINFO::UserDHostAt, CLIENT_LINKINFO::HostSize, RawField(Bytes + 72, 16));
    LE::PutI32(LinkInfo->Bytes + CLIENT_LINKINFO::UserDPortAt, LE::GetI32(Bytes + 88));

    // A user daemon connected already moves to the new address; the real-time daemon's
    // connection stays.
    FRepointing = true;
    // With FRepointing set, SocketClosed clears the logged-in state but neither closes the
    // real-time socket nor raises OnDisconnect.
    FUserSock->Close();
    FRepointing = false;
    FUserSock->SetHost(LinkInfo->UserDHost());
    FUserSock->SetPort(LinkInfo->UserDPort());
    // The rest of a packet cut off on the old connection would otherwise be joined to the new
    // stream.
    FUserIn.Reset();
    // Armed before Open, so that a connect error raised inside Open can still stop the timer.
    ArmHandshake(true);
    FUserSock->Open();
}

void TZQRealCom::ForwardHeartbeat(const uint8_t* Bytes, int Length, bool WithCapture)
{
    if (!FUserSock->Active())
        return;
    if (WithCapture)
        Capture(SourceUser, CaptureHeartbeatForward, Bytes, Length);
    FUserSock->Socket()->SendBuf(Bytes, Length);
}

// Handles hello and heartbeat packets that come as queue data the way HandlePacket does, but
// without captures.
void TZQRealCom::DoBrevanComThreadRead(TObject*, TSockQueueData* Data)
{
    if (!Data || Data->Length() < static_cast<int>(TR_HEADER_SIZE))
        return;
    if (Data->TR == HelloTR && Data->Source == SourceBrevan && LinkInfo)
        StoreHelloReply(Data->Buffer(), Data->Length());
    else if (Data->TR == HeartbeatTR && Data->Source == SourceBrevan)
        ForwardHeartbeat(Data->Buffer(), Data->Length(), false);
}

void TZQRealCom::DoBrevanDataThreadRead(TObject*, TSockQueueData* Data)
{
    // Unlike Deliver, this lets a handler's exception through to the caller.
    if (Data && OnPacket)
        OnPacket(Data);
}

void TZQRealCom::BrevanConnected()
{
    FBrevanIn.Reset();
    uint8_t hello[HelloSize];
    BuildHello(false, hello);
    Capture(SourceBrevan, CaptureHelloSent, hello, HelloSize);
    const auto alive = LifeToken();
    SendBrevanData(hello, HelloSize);
    // A failed send may already have closed the connection, or freed the link through
    // OnDisconnect; the wait for the hello reply starts only if neither happened.
    if (!alive.expired() && FBrevanSock->Active())
        ArmHandshake(true);
}

void TZQRealCom::UserConnected()
{
    ArmHandshake(false);
    FUserIn.Reset();
    uint8_t hello[HelloSize];
    BuildHello(true, hello);
    Capture(SourceUser, CaptureHelloSent, hello, HelloSize);
    const auto alive = LifeToken();
    int sent = SendUserData(hello, HelloSize);
    if (alive.expired() || !FUserSock->Active())
        return; // the send failed and closed the link
    // Logged in once both daemons have the hello: the real-time daemon answered its own.
    if (LinkInfo && sent == HelloSize)
        LinkInfo->SetLoggedIn(true);
    if (OnDone)
        OnDone(this);
    if (!alive.expired() && OnConnect)
        OnConnect(this);
}

void TZQRealCom::SocketClosed(TClientSocket* Closed, TClientSocket* Other)
{
    if (FDestroying)
        return;
    if (LinkInfo)
        LinkInfo->SetLoggedIn(false);
    if (Closed == FUserSock && FRepointing)
        return;
    ArmHandshake(false);
    // Both connections end together; the second one's event raises OnDisconnect.
    if (Other->Active()) {
        // When the real-time daemon drops, this closes the user socket, whose own event then finds
        // the other side inactive and raises OnDisconnect, so it comes once.
        Other->Close();
        return;
    }
    if (Other->Connecting())
        Other->Close(); // a connect under way would leave half a link
    if (OnDisconnect)
        OnDisconnect(this);
}

void TZQRealCom::SocketError(TClientSocket* Sock, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode)
{
    int code = ErrorCode;
    ErrorCode = 0; // reported through the link's events, never raised
    const auto alive = LifeToken();
    // An open connection is closed, and its close event ends the other one. If the real-time
    // connect itself failed, neither branch applies and only OnBrevanError is raised.
    if (Sock->Active()) {
        Sock->Close();
    } else if (Sock == FUserSock && FBrevanSock->Active()) {
        // The user daemon named in the hello reply cannot be reached: the handshake failed.
        ArmHandshake(false);
        Sock->Close();
        FBrevanSock->Close();
    }
    if (alive.expired())
        return; // OnDisconnect freed the link
    const TSocketErrorEvent& handler = Sock == FUserSock ? OnUserError : OnBrevanError;
    if (handler)
        handler(Sock, Socket, ErrorEvent, code);
}

void TZQRealCom::ArmHandshake(bool On)
{
    // Stopping first restarts the full interval, so each step has its own time: with a timeout of
    // 5000 and a hello reply after 4000 ms, the user connect still gets 5000 ms. A timeout of 0 or
    // less means no limit.
    FHandshake->SetEnabled(false);
    if (On && FHelloTimeout > 0 && !FDestroying) {
        FHandshake->SetInterval(static_cast<UINT>(FHelloTimeout));
        FHandshake->SetEnabled(true);
    }
}

void TZQRealCom::HandshakeExpired()
{
    // The timer would fire repeatedly, so it is stopped first.
    ArmHandshake(false);
    // Which step waited: the user daemon's connect, or the hello reply.
    bool userStep = FUserSock->Connecting();
    // The step has to be determined before the closes below, which end the connecting state.
    TClientSocket* sock = userStep ? FUserSock : FBrevanSock;
    if (userStep)
        FUserSock->Close();
    const auto alive = LifeToken();
    if (FBrevanSock->Active())
        FBrevanSock->Close();
    if (alive.expired())
        return; // OnDisconnect freed the link
    // A local variable, because the handler takes the code by reference. Both steps report
    // eeConnect, even when the connection stood and only the hello reply was late.
    int code = ETIMEDOUT;
    const TSocketErrorEvent& handler = userStep ? OnUserError : OnBrevanError;
    if (handler)
        handler(sock, sock->Socket(), eeConnect, code);
}
