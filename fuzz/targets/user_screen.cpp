// The user-screen file: a saved set of screen records read back, each record's command,
// symbol, window state, size and chart file name checked before a screen would open.
#include "fuzz/FuzzTarget.h"

#include "app/Userscreen.h"
#include "platform/FileOps.h"
#include "platform/Forms.h"

#include <fstream>

FUZZ_TARGET(user_screen)
{
    fuzzing::StartApplication();
    static fuzzing::TempFolder root;
    static TZQGlobal* global = [] {
        auto* g = new TZQGlobal(nullptr);
        g->SetDefault(root.Path() + "/Bin");
        return g;
    }();
    fuzzing::Input in(Data, Size);
    const std::uint8_t flags = in.Byte();
    const std::string bytes = in.Rest();
    static const std::string file = UserScreen::UserScreenFile(global, "set");
    ForceDirectories(UserScreen::UserScreenFolder(global));
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    UserScreen::TUserScreenHost host;
    host.Global = global;
    host.PumpSteps = 0;
    global->MaxChartCount = flags & 0x1F;
    // No screen opens: every record goes through its checks and is then refused.
    host.CreateScene = [](int) -> TScene* { return nullptr; };
    try {
        UserScreen::LoadUserScreen(host, "set");
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
