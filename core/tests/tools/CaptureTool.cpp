// zq-capture-tool: the capture monitor in a process of its own, as the diagnostic tool
// runs it. It waits for the runtime's window in the registry value "Link", introduces
// itself, counts the copies that arrive and, when the runtime's end record closes the
// channel, prints what it got and ends.
//
//   zq-capture-tool --registry FILE [--life MS]
//       prints "connected <runtime window>" once the handshake went through, then
//       "got brevan=<packets received from the real-time daemon> user=<packets sent to
//       the user daemon> log=<trace texts>" after the end record.
#include "core/Zqdebug.h"
#include "platform/Application.h"
#include "platform/Registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    std::string registry;
    int life = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--registry")
            registry = argv[i + 1];
        else if (a == "--life")
            life = std::atoi(argv[i + 1]);
    }
    TApplication app(argc, argv);
    if (!registry.empty())
        SetRegistryFile(registry);
    ZQDebug::TZQTRMonitor monitor;
    int brevan = 0, user = 0, log = 0;
    monitor.OnReceivePacketBrevanD = [&](TObject*) { ++brevan; };
    monitor.OnSendTRUserD = [&](TObject*) { ++user; };
    monitor.OnLog = [&](TObject*) { ++log; };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(life);
    bool connected = false;
    while (std::chrono::steady_clock::now() < end) {
        if (!connected) {
            try {
                if (monitor.LoadLink() != 0)
                    monitor.Connect();
            } catch (const Exception&) {
                // the key is there before its value
            }
            if (monitor.Connected()) {
                connected = true;
                std::printf("connected %d\n", int(monitor.RuntimeWindow()));
                std::fflush(stdout);
            }
        } else if (!monitor.Connected()) {
            std::printf("got brevan=%d user=%d log=%d\n", brevan, user, log);
            std::fflush(stdout);
            return 0;
        }
        app.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("timed out\n");
    return 1;
}
