// zq-station-peer: a window in a process of its own, for the tests of the window
// station and of the capture channel. It prints "ready <handle> <number>" (the number
// is what RegisterWindowMessage gave for "DovantrixStationTest") once its window can
// be reached, and ends on WM_CLOSE or when its life time is over.
//
//   zq-station-peer serve CLASS [--hang] [--life MS] [--caption TEXT]
//       WM_COPYDATA answers 1000000 + the byte count and sends the bytes reversed back
//       to the window in WParam (a send back while the sender waits); the test message
//       answers WParam * 2 + LParam; a posted WM_USER+5 sends "posted" to the window in
//       WParam. With --hang the first message blocks the process for its life time.
//   zq-station-peer capture --registry FILE --handshake TEXT --count N [--life MS]
//       The runtime's end of the capture channel: writes its handle as the value "Link"
//       of the capture key, and after a handshake with TEXT sends N copies (even ones
//       packets on channel 1 kind 0 with their number as symbol code, odd ones trace
//       texts "[trace] <number>" on channel 8), the end record (9, 9), and clears
//       "Link".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Endian.h"
#include "platform/Registry.h"
#include "platform/WindowStation.h"

namespace {

const char* kCaptureKey = "SOFTWARE\\Zeqora\\Brevan20\\Capture";
constexpr UINT kStartBurst = WM_USER + 1;
constexpr UINT kPostedProbe = WM_USER + 5;

struct Options {
    std::string Mode;
    std::string ClassName = "TZQStationPeer";
    std::string Caption = "Peer";
    std::string Registry;
    std::string Handshake;
    int Count = 0;
    int Life = 20000;
    bool Hang = false;
};

Options Parse(int argc, char** argv)
{
    Options o;
    if (argc > 1)
        o.Mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--hang")
            o.Hang = true;
        else if (a == "--caption")
            o.Caption = next();
        else if (a == "--life")
            o.Life = std::atoi(next().c_str());
        else if (a == "--registry")
            o.Registry = next();
        else if (a == "--handshake")
            o.Handshake = next();
        else if (a == "--count")
            o.Count = std::atoi(next().c_str());
        else
            o.ClassName = a;
    }
    return o;
}

void SendBytes(HWND To, HWND From, const std::string& Bytes)
{
    COPYDATASTRUCT data{0, static_cast<DWORD>(Bytes.size()), Bytes.data()};
    SendMessage(To, WM_COPYDATA, static_cast<WPARAM>(From), reinterpret_cast<LPARAM>(&data));
}

class Peer {
public:
    explicit Peer(const Options& o) : FOptions(o), FTest(RegisterWindowMessage("DovantrixStationTest")) {}

    int Run()
    {
        FSelf = AllocateHWnd([this](TMessage& m) { WndProc(m); });
        SetWindowClass(FSelf, FOptions.ClassName, FOptions.Caption);
        SetTimer(FSelf, 1, static_cast<UINT>(FOptions.Life));
        if (FOptions.Mode == "capture") {
            SetRegistryFile(FOptions.Registry);
            SaveLink(true);
        }
        std::printf("ready %d %u\n", FSelf, FTest);
        std::fflush(stdout);
        Application->Run();
        DeallocateHWnd(FSelf);
        return 0;
    }

private:
    void WndProc(TMessage& m)
    {
        if (m.Msg == WM_CLOSE || m.Msg == WM_TIMER) {
            Application->Terminate();
            return;
        }
        if (FOptions.Hang) {
            std::this_thread::sleep_for(std::chrono::milliseconds(FOptions.Life));
            Application->Terminate();
            return;
        }
        if (FOptions.Mode == "capture")
            CaptureProc(m);
        else
            ServeProc(m);
    }

    void ServeProc(TMessage& m)
    {
        if (m.Msg == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
            std::string bytes(static_cast<const char*>(data->lpData), data->cbData);
            m.Result = 1000000 + static_cast<LRESULT>(data->cbData);
            if (m.WParam)
                SendBytes(static_cast<HWND>(m.WParam), FSelf, std::string(bytes.rbegin(), bytes.rend()));
        } else if (m.Msg == FTest) {
            m.Result = static_cast<LRESULT>(m.WParam * 2) + m.LParam;
        } else if (m.Msg == kPostedProbe) {
            SendBytes(static_cast<HWND>(m.WParam), FSelf, "posted");
        }
    }

    // The runtime's side: the handshake opens the channel to its sender, any other
    // text closes it.
    void CaptureProc(TMessage& m)
    {
        if (m.Msg == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
            const char* text = static_cast<const char*>(data->lpData);
            std::string got = text ? std::string(text, strnlen(text, data->cbData)) : std::string();
            FCaptureWindow = got == FOptions.Handshake ? static_cast<HWND>(m.WParam) : 0;
            if (FCaptureWindow)
                PostMessage(FSelf, kStartBurst);
        } else if (m.Msg == kStartBurst) {
            for (int i = 0; i < FOptions.Count && FCaptureWindow; ++i) {
                if (i % 2 == 0) {
                    std::uint8_t packet[23] = {};
                    LE::Put16(packet, 11000);
                    LE::Put16(packet + 2, 16);
                    LE::PutI32(packet + 4, sizeof packet);
                    LE::PutI32(packet + 8, i);
                    LE::PutI32(packet + 16, i);
                    std::memcpy(packet + 20, "\xFF\r\n", 3);
                    Capture(1, 0, packet, sizeof packet);
                } else {
                    std::string text = "[trace] " + std::to_string(i);
                    Capture(8, 0, text.data(), static_cast<int>(text.size()));
                }
            }
            Capture(9, 9, nullptr, 0);
            SaveLink(false);
            Application->Terminate();
        }
    }

    void Capture(int Channel, int Kind, const void* Data, int Length)
    {
        if (!FCaptureWindow)
            return;
        COPYDATASTRUCT data{0, static_cast<DWORD>(Length), Data};
        WPARAM wparam = static_cast<WPARAM>((static_cast<std::uint32_t>(Kind & 0xFFFF) << 16) | (Channel & 0xFFFF));
        LRESULT result = 0;
        if (!SendMessageTimeout(FCaptureWindow, WM_COPYDATA, wparam, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                5000, &result))
            FCaptureWindow = 0;   // a failed send closes the channel
    }

    void SaveLink(bool On)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(kCaptureKey, true))
            reg.WriteInteger("Link", On ? FSelf : 0);
    }

    Options FOptions;
    UINT FTest;
    HWND FSelf = 0;
    HWND FCaptureWindow = 0;
};

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Options options = Parse(argc, argv);
    if (options.Mode != "serve" && options.Mode != "capture") {
        std::fprintf(stderr, "usage: zq-station-peer serve CLASS [--hang] [--life MS]\n"
                             "       zq-station-peer capture --registry FILE --handshake TEXT --count N\n");
        return 2;
    }
    TApplication app(argc, argv);
    Application->Initialize();
    Peer peer(options);
    return peer.Run();
}
