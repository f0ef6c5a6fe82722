#pragma once
// Unit Zqdebug: the capture monitor, the receiving end of the capture channel.
//
// The runtime of a running program mirrors its traffic and trace texts to one window
// of another process, the capture window. A diagnostic tool puts a TZQTRMonitor on its
// form to be that window: Connect finds the runtime's window through the registry value
// "Link" and introduces the monitor with the handshake text; from then on each record
// arrives as a WM_COPYDATA (wParam = kind * 65536 + channel, the bytes of one packet or
// trace text), is queued and handed to the event of its (channel, kind) on the monitor's
// own window. The runtime's end record (9, 9) sets Connected to false.
//
// The handshake text only tells the runtime which window asked; what keeps other users
// out is the window station (a per-user folder, the peer's user checked).
#include <memory>
#include <string>

#include "core/Zqclasses.h"
#include "core/Zqcommon/SockQueue.h"
#include "platform/Messages.h"

namespace ZQDebug {

// Under HKEY_LOCAL_MACHINE: the value "Link" holds the runtime's window handle, 0 after it ended.
inline constexpr const char* CaptureKey = "SOFTWARE\\Zeqora\\Brevan20\\Capture";
inline constexpr const char* CaptureLinkValue = "Link";

// The handshake text travels as 13 characters and a zero byte.
inline constexpr int HandshakeLength = 13;
inline constexpr const char* DefaultHandshake = "BrevanCapture";
// Under HKEY_CURRENT_USER: a user's own handshake text (string value "Handshake"),
// used by both ends when it has 13 bytes.
inline constexpr const char* HandshakeKey = "\\Software\\Zeqora\\Brevan2\\Capture";
inline constexpr const char* HandshakeValue = "Handshake";

// The user's handshake text, or DefaultHandshake.
std::string CaptureHandshake();

class TZQTRMonitor : public TZQComponent {
public:
    explicit TZQTRMonitor(TComponent* AOwner = nullptr);
    ~TZQTRMonitor() override;
    std::string ClassName() const override { return "TZQTRMonitor"; }

    void WndProc(TMessage& Message) override;

    // The registry value "Link"; 0 when the key cannot be opened. A key without the
    // value raises the registry's read error.
    int LoadLink();
    // Reads the runtime's window and, when it is a live window, sends the handshake;
    // Connected turns true once the runtime took it.
    void Connect();
    // Connected turns false and the runtime is told to stop; RuntimeWindow stays.
    void DisConnect();
    // Sends the bytes to RuntimeWindow (nothing while it is 0) and waits, within the
    // window station's time limit, until the runtime handled them.
    void SendData(const void* Data, int Length);

    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string&) {}
    HWND RuntimeWindow() const { return FRuntimeWindow; }
    bool Connected() const { return FConnected; }
    // CaptureHandshake() at creation; a text of another length is not taken.
    const std::string& Handshake() const { return FHandshake; }
    void SetHandshake(const std::string& Value);

    // One event per record kind; the Sender is the record (a TSockQueueData with
    // Source = channel, BCode = kind, Buffer and Length = the bytes), freed when the
    // handler returns.
    TNotifyEvent OnSendLoginD;
    TNotifyEvent OnReceiveLoginD;
    TNotifyEvent OnReceivePacketBrevanD;
    TNotifyEvent OnReceiveErrorPacketBrevanD;
    TNotifyEvent OnSendPacketBrevanD;
    TNotifyEvent OnReceivePacketUserD;
    TNotifyEvent OnReceiveErrorPacketUserD;
    TNotifyEvent OnSendPacketUserD;
    TNotifyEvent OnSendPacketChartD;
    TNotifyEvent OnReceivePacketChartD;
    TNotifyEvent OnReceiveErrorPacketChartD;
    TNotifyEvent OnSendHelloBrevanD;
    TNotifyEvent OnSendHelloUserD;
    TNotifyEvent OnReceiveHelloBrevanD;
    TNotifyEvent OnReceiveHeartBeatBrevanD;
    TNotifyEvent OnSendHeartBeatUserD;
    TNotifyEvent OnSendTRUserD;
    TNotifyEvent OnReceiveTRBrevanD;
    TNotifyEvent OnReceiveTRUserD;
    TNotifyEvent OnReceiveTRChartD;
    TNotifyEvent OnLog;
    TNotifyEvent OnUserDump;
    TNotifyEvent OnBrevanDump;
    TNotifyEvent OnChartDump;

protected:
    // Queues one arriving record and, unless a drain runs, drains the queue at once.
    void UmCopyData(TMessage& Message);
    // Hands out every queued record in arrival order.
    void UmPacket(TMessage& Message);

private:
    // The event of a (channel, kind) pair, null for a pair without one.
    TNotifyEvent* EventOf(int Channel, int Kind);
    bool Send(const void* Data, int Length);

    std::string FVersion = "1.0.0.1.";
    HWND FRuntimeWindow = 0;
    bool FConnected = false;
    std::string FHandshake;
    std::unique_ptr<TSockQueue> FQueue;
};

} // namespace ZQDebug
