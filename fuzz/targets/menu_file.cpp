// The menu file: its lines into the flat tree, the screen definitions and module
// entries, and the three levels of the menu.
#include "fuzz/FuzzTarget.h"

#include "core/Zqglobal/MenuFile.h"

using namespace ZQGlobalMenu;

FUZZ_TARGET(menu_file)
{
    static fuzzing::TempFolder root;
    fuzzing::Input in(Data, Size);
    std::uint8_t flags = in.Byte();
    std::string bytes = in.Rest();
    TMenuSetup setup;
    setup.ExecPath = root.Path() + "/Bin";
    setup.WorkPath = root.Path();
    setup.UserLevel = flags & 0x0F;
    setup.DebuggerAttached = [flags] { return (flags & 0x10) != 0; };
    setup.LocalNetwork = [flags] { return (flags & 0x20) ? std::string("10.128.7") : std::string("127.0.0"); };
    try {
        TMenuPack flat, tree;
        TScenePackList scenes;
        TDLLPack modules;
        LoadMenuPackBytes(&flat, bytes, setup);
        LoadScenePack(&flat, &scenes, &modules, setup.WorkPath);
        MoveMenuPack(&tree, &flat);
        BuildMenuItems(&tree, 0, [](int parent, const TMenuPack*) { return parent + 1; });
    } catch (const Exception&) {
    }
}
