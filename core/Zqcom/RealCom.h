#pragma once
// TZQRealCom: the two long-lived connections of the real-time feed. BrevanSock goes to the
// real-time daemon (address from the login record); its hello reply names the user daemon,
// to which UserSock then connects. The link cuts both byte streams into packets, answers
// the hello exchange itself, forwards the real-time daemon's heartbeat to the user daemon
// and hands every other packet to OnPacket. Every packet sent or received is offered to
// OnCapture as well.
//
// Lifecycle: Connect -> BrevanSock connected, hello sent -> hello reply, UserSock opened
// -> UserSock connected, hello sent, LoggedIn set, OnDone, OnConnect -> running. Whichever
// side closes or fails, both connections end and OnDisconnect is raised once. A handshake
// step that gets no answer within HelloTimeout ends the link the same way.
#include "core/Zqclasses.h"
#include "core/Zqcommon/ClientInfo.h"
#include "core/Zqcommon/PacketCollector.h"
#include "core/Zqcommon/SockQueue.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Sockets.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TTimer;

namespace ZQCommon {

// The 188-byte link record shared by the runtime, the main frame and the link. It crosses
// deliverables, so it stays a byte record read and written by offset (little-endian
// integers, zero-terminated code page 949 texts).
struct CLIENT_LINKINFO {
    static constexpr size_t Size = 188;
    static constexpr size_t UserKeyAt = 0, Text2At = 32, Text3At = 64, TextSize = 32;
    static constexpr size_t HelloValueAt = 96;
    static constexpr size_t UserDHostAt = 160, HostSize = 16;
    static constexpr size_t UserDPortAt = 176;
    static constexpr size_t HelloWord1At = 180, HelloWord2At = 182;
    static constexpr size_t LoggedInAt = 184;

    uint8_t Bytes[Size] = {};

    // Texts decoded to UTF-8; never read past their field.
    std::string UserKey() const { return ReadCp949Field(Bytes + UserKeyAt, TextSize); }
    std::string Text2() const { return ReadCp949Field(Bytes + Text2At, TextSize); }
    std::string Text3() const { return ReadCp949Field(Bytes + Text3At, TextSize); }
    std::string UserDHost() const { return ReadCp949Field(Bytes + UserDHostAt, HostSize); }
    int32_t HelloValue() const { return LE::GetI32(Bytes + HelloValueAt); }
    int32_t UserDPort() const { return LE::GetI32(Bytes + UserDPortAt); }
    uint16_t HelloWord1() const { return LE::Get16(Bytes + HelloWord1At); }
    uint16_t HelloWord2() const { return LE::Get16(Bytes + HelloWord2At); }
    bool LoggedIn() const { return LE::GetI32(Bytes + LoggedInAt) != 0; }

    void SetHelloValue(int32_t v) { LE::PutI32(Bytes + HelloValueAt, v); }
    void SetLoggedIn(bool v) { LE::PutI32(Bytes + LoggedInAt, v ? 1 : 0); }
    // What the main frame copies after login: the key and the two texts as raw bytes, and
    // the user level as the first hello value.
    void AssignLogin(const CLIENT_INFO_CLIENT& Info);
};

} // namespace ZQCommon

using TPacketEvent = std::function<void(TSockQueueData* Packet)>;
using TCaptureEvent = std::function<void(uint16_t Channel, uint16_t Kind, const uint8_t* Bytes, int Length)>;
using TMasterUpdateEvent = std::function<void(const uint8_t* Packet)>;

class TZQRealCom : public TZQComponent {
public:
    explicit TZQRealCom(TComponent* AOwner = nullptr);
    ~TZQRealCom() override;
    std::string ClassName() const override { return "TZQRealCom"; }

    static constexpr uint16_t HelloTR = 10010;
    static constexpr uint16_t HeartbeatTR = 10011;
    static constexpr int HelloSize = 96;
    // Packet sources and capture channels.
    static constexpr int SourceBrevan = 1, SourceUser = 2;
    // Capture record kinds.
    enum : uint16_t {
        CapturePacket = 0,
        CaptureSent = 2,
        CaptureHelloSent = 3,
        CaptureHello = 4,
        CaptureHeartbeat = 5,
        CaptureHeartbeatForward = 6,
    };

    // Opens BrevanSock, or UserSock when BrevanSock is open already; nothing when both are.
    void Connect();
    // Closes BrevanSock, then UserSock, and empties both collectors.
    void Disconnect();
    // 0 when the socket is not active; otherwise the bytes the socket accepted.
    int SendBrevanData(const void* Bytes, int Count);
    int SendUserData(const void* Bytes, int Count);

    // What the read events hand over: bytes of one connection (SourceBrevan or
    // SourceUser), cut into packets and handled. Also the entry of a recorded stream.
    void Receive(int Source, const uint8_t* Bytes, int Count);

    // The reader-thread path: a hello or heartbeat acted on without capture records, and
    // any packet passed to OnPacket.
    void DoBrevanComThreadRead(TObject* Sender, TSockQueueData* Data);
    void DoBrevanDataThreadRead(TObject* Sender, TSockQueueData* Data);

    // The hello to the real-time daemon (with ToUser false) or to the user daemon.
    void BuildHello(bool ToUser, uint8_t (&Out)[HelloSize]) const;

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {} // fixed
    // New values are taken only while BrevanSock is not active.
    std::string GetBrevanHost() const;
    void SetBrevanHost(const std::string& Value);
    int GetBrevanPort() const;
    void SetBrevanPort(int Value);
    int Site() const { return FSite; }
    void SetSite(int Value) { FSite = Value; }
    // Milliseconds a handshake step may take: the hello reply after the hello went out,
    // and the user daemon's connect after the reply. 0: no limit.
    int HelloTimeout() const { return FHelloTimeout; }
    void SetHelloTimeout(int Value) { FHelloTimeout = Value; }

    TClientSocket* UserSock() const { return FUserSock; }
    TClientSocket* BrevanSock() const { return FBrevanSock; }
    const TZQPacketCollector& Collector(int Source) const { return Source == SourceBrevan ? FBrevanIn : FUserIn; }

    TSocketErrorEvent OnUserError;
    TSocketErrorEvent OnBrevanError;
    TNotifyEvent OnDone;
    TNotifyEvent OnConnect;
    TNotifyEvent OnDisconnect;
    // Declared for the main frame; the link does not raise it.
    TMasterUpdateEvent OnMasterUpdate;

    // Not owned.
    ZQCommon::CLIENT_LINKINFO* LinkInfo = nullptr;
    TPacketEvent OnPacket;
    TCaptureEvent OnCapture;

    void WndProc(TMessage& Message) override;

private:
    void Capture(int Channel, int Kind, const uint8_t* Bytes, int Length);
    void HandlePacket(int Source, const uint8_t* Bytes, int Length);
    void StoreHelloReply(const uint8_t* Bytes, int Length);
    void ForwardHeartbeat(const uint8_t* Bytes, int Length, bool WithCapture);
    void Deliver(TSockQueueData* Data, int Slot);
    void ReadEvent(int Source);
    void BrevanConnected();
    void UserConnected();
    void SocketClosed(TClientSocket* Closed, TClientSocket* Other);
    void SocketError(TClientSocket* Sock, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
    void ArmHandshake(bool On);
    void HandshakeExpired();

    TClientSocket* FUserSock;
    TClientSocket* FBrevanSock;
    TTimer* FHandshake;
    TZQPacketCollector FBrevanIn;
    TZQPacketCollector FUserIn;
    std::unique_ptr<uint8_t[]> FReadBuffer[2]; // one per connection: a handler may read the other
    // Packet objects reused while no handler holds them, so that a steady feed of a few
    // packet sizes allocates nothing (a handler that pumps messages may receive the next
    // packet meanwhile; that one gets a free slot or its own object).
    static constexpr int PacketSlots = 4;
    TSockQueueData FPackets[PacketSlots];
    bool FPacketBusy[PacketSlots] = {};
    int FNextSlot = 0;
    bool FReading[3] = {};
    bool FReadAgain[3] = {};
    bool FRepointing = false; // UserSock moves to a new address: no disconnect chain
    bool FDestroying = false;
    std::string FVersion = "1.0.0.1.";
    int FSite = 0;
    int FHelloTimeout = 10000;
};
