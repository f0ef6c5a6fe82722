// The capture channel's sending side: the runtime's window is published for the capture
// tool, which introduces itself with the handshake text; from then on every packet the
// links send or receive and every trace text is copied to the tool's window.
#include "core/Zqdebug.h"
#include "core/Zqglobal/Global.h"
#include "platform/Registry.h"
#include "platform/WindowStation.h"

#include <cstdio>
#include <cstring>

void TZQGlobal::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_COPYDATA)
        UmCopyData(Message);
    TZQComponent::WndProc(Message);
}

void TZQGlobal::UmCopyData(TMessage& Message)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(Message.LParam);
    // The data is read as a zero-terminated text within the block that came.
    std::string text;
    if (data && data->lpData && data->cbData > 0) {
        const char* bytes = static_cast<const char*>(data->lpData);
        text.assign(bytes, strnlen(bytes, data->cbData));
    }
    CaptureWindow = text == ZQDebug::CaptureHandshake() ? static_cast<HWND>(Message.WParam) : 0;
    Message.Result = 1;
}

void TZQGlobal::SaveLink(bool On)
{
    if (On)
        SetWindowClass(Handle(), "TZQGlobal");
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(ZQDebug::CaptureKey, true))
            reg.WriteInteger(ZQDebug::CaptureLinkValue, On ? int(Handle()) : 0);
        reg.CloseKey();
    } catch (const Exception& e) {
        // Without the value the capture tool cannot find the program; the program runs on.
        ReportError(std::string("capture link not written: ") + e.Message);
    }
}

void TZQGlobal::DoSendDebuger(int16_t Channel, int16_t Kind, const uint8_t* Data, int Length)
{
    if (CaptureWindow == 0)
        return;
    COPYDATASTRUCT record{0, static_cast<DWORD>(Data && Length > 0 ? Length : 0),
                          Data && Length > 0 ? Data : nullptr};
    WPARAM word = WPARAM(uint16_t(Kind)) * 65536 + uint16_t(Channel);
    LRESULT answer = 0;
    bool sent = false;
    try {
        sent = SendMessageTimeout(CaptureWindow, WM_COPYDATA, word, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL,
                                  CrossProcessSendTimeout(), &answer) != 0;
    } catch (...) {
        sent = false;
    }
    if (!sent)
        CaptureWindow = 0; // the tool is gone: the channel stays closed until it comes back
}

void TZQGlobal::DoSendLog(const char* Format, ...)
{
    if (CaptureWindow == 0 || !Format)
        return;
    char buffer[4100];
    va_list args;
    va_start(args, Format);
    int n = std::vsnprintf(buffer, sizeof buffer, Format, args);
    va_end(args);
    if (n < 0)
        return;
    int length = n < int(sizeof buffer) ? n : int(sizeof buffer) - 1;
    DoSendDebuger(8, 0, reinterpret_cast<const uint8_t*>(buffer), length);
}
