/*
 * Links a capture window to a running program's runtime and turns the WM_COPYDATA messages that
 * come back into events. Connect looks up the runtime's window and sends the handshake, whose
 * wParam carries this monitor's own handle for the replies. Each incoming message becomes a record
 * in FQueue, and a UM_PACKET sent to the same window drains the queue and calls the event EventOf
 * picks. The queue's Busy flag marks a running drain, so that UmCopyData does not start a second
 * one.
 */
#include "core/Zqdebug.h"

#include <exception>

#include "platform/Registry.h"
#include "platform/WindowStation.h"

namespace ZQDebug {

std::string CaptureHandshake()
{
    try {
        TRegistry reg;
        if (reg.OpenKeyReadOnly(HandshakeKey)) {
            std::string text = reg.ReadString(HandshakeValue);
            // A zero inside the text would end it early at the runtime, which compares only up to
            // the first zero, so such a text gives way to the default.
            if (text.size() == HandshakeLength && text.find('\0') == std::string::npos)
                return text;
        }
    } catch (const Exception&) {
        // An unreadable store or a value of another type: the default holds.
    }
    return DefaultHandshake;
}

TZQTRMonitor::TZQTRMonitor(TComponent* AOwner)
    : TZQComponent(AOwner), FHandshake(CaptureHandshake()), FQueue(std::make_unique<TSockQueue>())
{
}

TZQTRMonitor::~TZQTRMonitor()
{
    // Queued records go with the queue; no disconnection notice is sent.
    FQueue.reset();
}

void TZQTRMonitor::SetHandshake(const std::string& Value)
{
    if (Value.size() == HandshakeLength && Value.find('\0') == std::string::npos)
        FHandshake = Value;
}

void TZQTRMonitor::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_COPYDATA)
        UmCopyData(Message);
    else if (Message.Msg == UM_PACKET)
        UmPacket(Message);
    TZQComponent::WndProc(Message);
}

int TZQTRMonitor::LoadLink()
{
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(CaptureKey, false))
        return 0;
    return reg.ReadInteger(CaptureLinkValue);
}

void TZQTRMonitor::Connect()
{
    FRuntimeWindow = LoadLink();
    if (FRuntimeWindow == 0 || !IsWindow(FRuntimeWindow))
        return;
    std::string block = FHandshake;
    block.push_back('\0');
    // The runtime answers nothing either way; a handshake it never got connects nothing.
    if (Send(block.data(), static_cast<int>(block.size())))
        FConnected = true;
}

void TZQTRMonitor::DisConnect()
{
    FConnected = false;
    static const char notice[] = "disconnect";
    // The runtime keeps a capture window only while the last text it got equals the handshake;
    // these 10 characters cannot equal a 13-character one, so it stops sending.
    SendData(notice, sizeof notice);
}

void TZQTRMonitor::SendData(const void* Data, int Length) { Send(Data, Length); }

bool TZQTRMonitor::Send(const void* Data, int Length)
{
    if (FRuntimeWindow == 0)
        return false;
    COPYDATASTRUCT data{0, static_cast<DWORD>(Length > 0 ? Length : 0), Length > 0 ? Data : nullptr};
    return SendMessageTimeout(FRuntimeWindow, WM_COPYDATA, static_cast<WPARAM>(Handle()),
                              reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, CrossProcessSendTimeout(),
                              nullptr) != 0;
}

void TZQTRMonitor::UmCopyData(TMessage& Message)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(Message.LParam);
    auto record = std::make_unique<TSockQueueData>();
    // The upper bound keeps the cast to int from turning negative; a message without usable bytes
    // is still queued, as a record with no bytes set.
    if (data && data->lpData && data->cbData > 0 && data->cbData <= 0x7FFFFFFF)
        record->SetBytes(static_cast<const uint8_t*>(data->lpData), static_cast<int>(data->cbData));
    // For example, wParam 262145 is 4 * 65536 + 1, giving Source 1 and BCode 4, which EventOf maps
    // to OnReceiveHelloBrevanD.
    std::uint32_t word = static_cast<std::uint32_t>(Message.WParam);
    record->Source = static_cast<int>(word & 0xFFFF);
    record->BCode = static_cast<int>(word >> 16);
    if (FQueue->Put(record.get()))
        record.release();   // the queue owns it; a full queue drops it
    // A record that arrives while a handler runs is only queued here; the drain already running
    // picks it up in a later Get.
    if (!FQueue->Busy)
        SendMessage(Handle(), UM_PACKET, 0, 0);
}

void TZQTRMonitor::UmPacket(TMessage& Message)
{
    FQueue->Busy = true;
    // A handler that raises does not stop the drain: the records after it are still
    // delivered and the first error goes on to the loop afterwards.
    std::exception_ptr error;
    while (TSockQueueData* next = FQueue->Get()) {
        // Owning the record here frees it on each way out of the loop body, including the continue
        // and a handler that raises.
        std::unique_ptr<TSockQueueData> record(next);
        if (record->Source == 9 && record->BCode == 9) {
            FConnected = false;
            continue;
        }
        TNotifyEvent* event = EventOf(record->Source, record->BCode);
        if (event && *event) {
            try {
                (*event)(record.get());
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
    }
    Message.Result = 1;
    // Cleared before the rethrow: left set, it would make UmCopyData queue later records without
    // starting a drain for them.
    FQueue->Busy = false;
    if (error)
        std::rethrow_exception(error);
}

TNotifyEvent* TZQTRMonitor::EventOf(int Channel, int Kind)
{
    // Kinds are numbered per channel: kind 0 is a received packet on channels 1 and 2 but a sent
    // one on channel 3.
    switch (Channel) {
    case 0:
        return Kind == 0 ? &OnSendLoginD : Kind == 1 ? &OnReceiveLoginD : nullptr;
    case 1:
        switch (Kind) {
        case 0: return &OnReceivePacketBrevanD;
        case 1: return &OnReceiveErrorPacketBrevanD;
        case 2: return &OnSendPacketBrevanD;
        case 3: return &OnSendHelloBrevanD;
        case 4: return &OnReceiveHelloBrevanD;
        case 5: return &OnReceiveHeartBeatBrevanD;
        case 8: return &OnReceiveTRBrevanD;
        default: return nullptr;
        }
    case 2:
        switch (Kind) {
        case 0: return &OnReceivePacketUserD;
        case 1: return &OnReceiveErrorPacketUserD;
        case 2: return &OnSendPacketUserD;
        case 3: return &OnSendHelloUserD;
        case 6: return &OnSendHeartBeatUserD;
        case 7: return &OnSendTRUserD;
        case 8: return &OnReceiveTRUserD;
        default: return nullptr;   // among them the user daemon's hello (4) and heartbeat (5)
        }
    case 3:
        switch (Kind) {
        case 0: return &OnSendPacketChartD;
        case 1: return &OnReceivePacketChartD;
        case 2: return &OnReceiveErrorPacketChartD;
        case 4: return &OnReceiveTRChartD;
        default: return nullptr;
        }
    case 8:
        return &OnLog;
    case 9:
        return Kind == 0 ? &OnUserDump : Kind == 1 ? &OnBrevanDump : Kind == 2 ? &OnChartDump : nullptr;
    default:
        return nullptr;
    }
}

} // namespace ZQDebug
