// The menu file and what the runtime builds from it: the menu tree (TMenuPack), the screen
// definitions (TScenePack in a TScenePackList) and one module entry (TDLLPack) per screen
// module file.
//
// The menu file lives in the program's "../Data/Menu" folder, code page 949, one entry a
// line. "###" starts a comment to the end of the line, a line starting with "//" is a
// comment, and every other line holds at least 16 fields separated by ';'.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Zqclasses/DataList.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqclasses/Pack.h"
#include "platform/Libraries.h"
#include "platform/Messages.h"

class TScene;
class TCustomForm;

namespace ZQGlobalMenu {
// An owned, possibly unset text as the menu classes keep them.
class TOwnedText {
public:
    const char* Get() const { return FText ? FText->c_str() : nullptr; }
    std::string_view View() const { return FText ? std::string_view(*FText) : std::string_view(); }
    // A null text unsets; an equal text changes nothing.
    void Set(const char* text);
    void Reset() { FText.reset(); }

private:
    std::optional<std::string> FText;
};

// The four texts of a menu entry and of a screen definition.
class TMenuTexts {
public:
    const char* Title() const { return FTitle.Get(); }
    const char* Short() const { return FShort.Get(); }
    const char* URL() const { return FURL.Get(); }
    const char* File() const { return FFile.Get(); }
    void SetTitle(const char* t) { FTitle.Set(t); }
    void SetShort(const char* t) { FShort.Set(t); }
    void SetURL(const char* t) { FURL.Set(t); }
    void SetFile(const char* t) { FFile.Set(t); }
    // Copies the four texts.
    void AssignTexts(const TMenuTexts& other);

protected:
    void ResetTexts();

private:
    TOwnedText FTitle, FShort, FURL, FFile;
};
} // namespace ZQGlobalMenu

// One menu entry, or the root of the menu tree.
class TMenuPack : public TZQPack, public ZQGlobalMenu::TMenuTexts {
public:
    // Entry kinds of the file's first field: "AC", "DE", "DI", anything else.
    enum { mkActive = 0, mkHidden = 1, mkDisabled = 2, mkNone = 3 };

    std::string ClassName() const override { return "TMenuPack"; }
    TZQPack* CreateItem() override { return new TMenuPack(); }
    TZQPack* Create() override { return new TMenuPack(); }
    ~TMenuPack() override { Clear(); }
    // The children go, and the four texts are unset.
    void Clear() override;

    TMenuPack* GetMenuPacks(int index) const { return static_cast<TMenuPack*>(GetItems(index)); }
    void SetMenuPacks(int index, TMenuPack* entry);
    void Assign(TPersistent* Source) override;
    TMenuPack* AddMenu() { return static_cast<TMenuPack*>(AddItem()); }
    TMenuPack* InsertMenuA(int index) { return static_cast<TMenuPack*>(InsertItem(index)); }
    int IndexOfNumber(int number) const;
    TMenuPack* MenuOfNumber(int number) const { return GetMenuPacks(IndexOfNumber(number)); }
    // The first grandchild with that number, children searched in order.
    TMenuPack* SubMenuOfNumber(int number) const;

    int Number = 0;
    int ParentNumber = 0;
    int ImageIndex = -1;
    int Command = 0;
    int NoScene = 0;
    int Extra = 0;
    int SceneKind = 0;
    int MaxScene = 0;
    int NeedLevel = 0;
    int MenuKind = 0;
    bool IsScene = false; // Command above 100000
    bool Chart = false;   // a scene of command 101001
    bool ExtraFlag = false;
};

// One screen definition. Its children are the scenes open from it, in creation order.
class TScenePack : public TZQPack, public ZQGlobalMenu::TMenuTexts {
public:
    TScenePack();
    ~TScenePack() override { Clear(); }
    std::string ClassName() const override { return "TScenePack"; }
    TZQPack* Create() override { return new TScenePack(); }
    // Children are scenes.
    TZQPack* CreateItem() override;
    void Clear() override;

    TScene* GetScenes(int index) const;
    void SetScenes(int index, TScene* scene);
    // A new scene of this definition, with its command and chart flag.
    TScene* AddScene();

    std::unique_ptr<TZQDataList> DataList1, DataList2; // kept for the modules; unused here
    int DLLPackID = -1;
    int Command = 0;
    int NoScene = 0;
    int Extra = 0;
    int SceneKind = 0;
    int MaxScene = 0;
    int NeedLevel = 0;
    bool NotActive = false;
    bool Chart = false;
};

class TScenePackList : public TZQPack {
public:
    std::string ClassName() const override { return "TScenePackList"; }
    TZQPack* CreateItem() override { return new TScenePack(); }
    TZQPack* Create() override { return new TScenePackList(); }

    TScenePack* GetScenePacks(int index) const { return static_cast<TScenePack*>(GetItems(index)); }
    void SetScenePacks(int index, TScenePack* d) { SetItems(index, d); }
    TScenePack* ScenePackOf(int command) const;
    TScenePack* AddScenePack() { return static_cast<TScenePack*>(AddItem()); }
};

// A screen-module entry: the module file and the commands it serves. Loading the module
// is the runtime's scene creation.
class TDLLPack : public TZQPack {
public:
    TDLLPack();
    ~TDLLPack() override { Clear(); }
    std::string ClassName() const override { return "TDLLPack"; }
    TZQPack* CreateItem() override { return new TDLLPack(); }
    TZQPack* Create() override { return new TDLLPack(); }
    void Clear() override;

    const char* DLLName() const { return FDLLName.Get(); }
    const char* ExeName() const { return FExeName.Get(); }
    void SetDLLName(const char* t) { FDLLName.Set(t); }
    void SetExeName(const char* t) { FExeName.Set(t); }

    TDLLPack* GetDLLPacks(int index) const { return static_cast<TDLLPack*>(GetItems(index)); }
    TDLLPack* AddDLLPack() { return static_cast<TDLLPack*>(AddItem()); }
    // The first child whose DLLName equals the name exactly.
    TDLLPack* DLLPackOf(std::string_view fileName) const;
    // The first child serving the command.
    TDLLPack* DLLPackOfCommand(int command) const;

    // The module's form factory: (application window, command) -> form.
    using TCreateFrame = TCustomForm* (*)(HWND, int);
    using TGetInstance = int32_t (*)();
    // "0x" and Instance as eight upper-case hexadecimal digits.
    std::string GetAddress() const;
    // 0 loaded, -1 ExeName names no file, -2 the library could not be loaded or its
    // GetInstance raised. A module is loaded only by a full path.
    int Load();
    void UnLoad();
    // The module's form for the command (loaded first when needed), or null.
    TCustomForm* Create(HWND AWindow, int ACommand);

    HMODULE Library = nullptr;
    int32_t Instance = 0;
    TCreateFrame CreateFrame = nullptr;
    bool Loaded = false;
    std::string LoadError; // why the last Load failed
    std::unique_ptr<TZQNode> Commands; // one child per command, the command in its Value

private:
    ZQGlobalMenu::TOwnedText FDLLName, FExeName;
};

// What the menu loader needs of the runtime and of the machine.
struct TMenuSetup {
    std::string ExecPath;  // the program folder
    std::string WorkPath;  // the installation root
    int UserLevel = 0;     // of the login record
    // Entries for developers show only while a debugger is attached.
    std::function<bool()> DebuggerAttached;
    // The local host's network as three octets ("a.b.c"); entries for the maker's own
    // network show only when it equals InternalNetwork.
    std::function<std::string()> LocalNetwork;
    std::string InternalNetwork = "10.128.7";

    // The machine's own answers.
    static TMenuSetup ForThisMachine(std::string execPath, std::string workPath, int userLevel);
};

namespace ZQGlobalMenu {

// The menu file's path, or empty when the name would leave the menu folder.
std::string MenuFilePath(const std::string& execPath, const std::string& fileName);
// Appends one flat child per accepted line; the number added, -1 when the file is missing.
int LoadMenuPackFile(TMenuPack* tree, const std::string& fileName, const TMenuSetup& setup);
// The same on the file's bytes in memory (code page 949); the number added.
int LoadMenuPackBytes(TMenuPack* tree, std::string_view bytes, const TMenuSetup& setup);
// Screen definitions and module entries of the flat tree's scene entries, then the
// built-in definition 1004; returns the number of definitions.
int LoadScenePack(TMenuPack* tree, TScenePackList* scenes, TDLLPack* modules,
                  const std::string& workPath);
// Moves the entries of the flat tree into at most three levels of the target; what has no
// parent there stays behind. Returns the target's number of top-level entries.
int MoveMenuPack(TMenuPack* target, TMenuPack* loaded);
// The runtime's SetupMenuFile: all three steps over a temporary tree, which is freed with
// the entries left in it.
void SetupMenuFile(TMenuPack* menuPack, TScenePackList* scenes, TDLLPack* modules,
                   const std::string& fileName, const TMenuSetup& setup);

// The walk of the runtime's SetupMainMenu: add(parent item, entry) makes the item of every
// entry of the three levels, a parent before its children, and returns it as the parent
// of the entry's children. Returns the number of top-level entries.
template <class Item, class Add>
int BuildMenuItems(const TMenuPack* root, Item rootItem, Add add)
{
    auto level = [&](auto& self, const TMenuPack* entries, Item parent, int depth) -> void {
        for (int i = 0; i < entries->GetCount(); ++i) {
            const TMenuPack* e = entries->GetMenuPacks(i);
            Item item = add(parent, e);
            if (depth < 3)
                self(self, e, item, depth + 1);
        }
    };
    level(level, root, rootItem, 1);
    return root->GetCount();
}

} // namespace ZQGlobalMenu
