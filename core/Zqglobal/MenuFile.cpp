/*
 * Turns a menu text file into menu entries, the screens they open and the modules that serve those
 * screens. SetupMenuFile reads the lines into a flat temporary list, LoadScenePack derives screens
 * and modules from it, and MoveMenuPack then hangs the entries into the real tree by their parent
 * numbers. That order matters, because the move empties the flat list that LoadScenePack walks. A
 * screen and its module are linked both ways: the module lists the commands, and the screen keeps
 * the module's id.
 */
#include "core/Zqglobal/MenuFile.h"

#include <vector>

#include "core/Zqcommon/Host.h"
#include "core/Zqglobal/SafePath.h"
#include "core/Zqstrutils.h"
#include "platform/Debugger.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

namespace ZQGlobalMenu {

// Null and "" are different states: null removes the text, "" stores an empty one.
void TOwnedText::Set(const char* text)
{
    if (!text) {
        FText.reset();
        return;
    }
    // Also covers a text set to itself through its own pointer: emplace destroys the old string
    // before it reads the new one.
    if (FText && *FText == text)
        return;
    FText.emplace(text);
}

// Puts the texts back to null rather than to "".
void TMenuTexts::ResetTexts()
{
    FTitle.Reset();
    FShort.Reset();
    FURL.Reset();
    FFile.Reset();
}

// Works between different classes that share these texts: LoadScenePack uses it to copy a menu
// entry's texts into a screen.
void TMenuTexts::AssignTexts(const TMenuTexts& other)
{
    SetTitle(other.Title());
    SetShort(other.Short());
    SetURL(other.URL());
    SetFile(other.File());
}

} // namespace ZQGlobalMenu

// --- TMenuPack ---------------------------------------------------------------------

void TMenuPack::Clear()
{
    TZQPack::Clear();
    ResetTexts();
}

void TMenuPack::Assign(TPersistent* Source)
{
    // The base part runs first, then this class's own fields follow one by one. A field added to
    // the class has to be added here as well, or copies will lack it.
    TZQPack::Assign(Source);
    auto* s = dynamic_cast<TMenuPack*>(Source);
    if (!s || s == this)
        return;
    AssignTexts(*s);
    Number = s->Number;
    ParentNumber = s->ParentNumber;
    ImageIndex = s->ImageIndex;
    Command = s->Command;
    NoScene = s->NoScene;
    Extra = s->Extra;
    SceneKind = s->SceneKind;
    MaxScene = s->MaxScene;
    NeedLevel = s->NeedLevel;
    MenuKind = s->MenuKind;
    IsScene = s->IsScene;
    Chart = s->Chart;
    ExtraFlag = s->ExtraFlag;
}

void TMenuPack::SetMenuPacks(int index, TMenuPack* entry) { SetItems(index, entry); }

// Looks at direct children only and returns the first with the number.
int TMenuPack::IndexOfNumber(int number) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetMenuPacks(i)->Number == number)
            return i;
    return -1;
}

// Asks the children instead of this object, so it reaches one level deeper than MenuOfNumber.
// MoveMenuPack needs it for its third pass.
TMenuPack* TMenuPack::SubMenuOfNumber(int number) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (TMenuPack* m = GetMenuPacks(i)->MenuOfNumber(number))
            return m;
    return nullptr;
}

// --- TScenePack, TScenePackList --------------------------------------------------------

TScenePack::TScenePack()
    : DataList1(std::make_unique<TZQDataList>()), DataList2(std::make_unique<TZQDataList>())
{
}

void TScenePack::Clear()
{
    TZQPack::Clear();
    ResetTexts();
    // With the command at 0 the screen is no longer found under its former command.
    Command = 0;
}

TScenePack* TScenePackList::ScenePackOf(int command) const
{
    // The first match wins. LoadScenePack asks here before it adds a menu's screen, which keeps
    // those screens to one per command.
    for (int i = 0; i < GetCount(); ++i)
        if (GetScenePacks(i)->Command == command)
            return GetScenePacks(i);
    return nullptr;
}

// --- TDLLPack ----------------------------------------------------------------------

TDLLPack::TDLLPack() : Commands(std::make_unique<TZQNode>()) {}

void TDLLPack::Clear()
{
    TZQPack::Clear();
    FDLLName.Reset();
    FExeName.Reset();
    // CreateFrame is nulled together with the unload, so a cleared entry offers nothing to call.
    UnLoad();
    CreateFrame = nullptr;
}

TDLLPack* TDLLPack::DLLPackOf(std::string_view fileName) const
{
    // The comparison is exact, so names that differ only in letter case count as different
    // modules. Entries without a name are skipped.
    for (int i = 0; i < GetCount(); ++i)
        if (const char* n = GetDLLPacks(i)->DLLName(); n && fileName == n)
            return GetDLLPacks(i);
    return nullptr;
}

TDLLPack* TDLLPack::DLLPackOfCommand(int command) const
{
    // The key goes in as a pointer to the int, and the entry whose Commands hold that value is
    // returned.
    for (int i = 0; i < GetCount(); ++i)
        if (GetDLLPacks(i)->Commands->IndexOf(TZQNode::ckValue, &command) >= 0)
            return GetDLLPacks(i);
    return nullptr;
}

// --- loading -----------------------------------------------------------------------

TMenuSetup TMenuSetup::ForThisMachine(std::string execPath, std::string workPath, int userLevel)
{
    TMenuSetup s;
    s.ExecPath = std::move(execPath);
    s.WorkPath = std::move(workPath);
    s.UserLevel = userLevel;
    // Both questions are stored as functions, so they are asked only when a menu line depends on
    // the answer.
    s.DebuggerAttached = [] { return IsDebuggerPresent(); };
    s.LocalNetwork = [] { return ZQCommon::TrimAddress(ZQCommon::GetNetworkAddress(0xFFFFFF)); };
    return s;
}

namespace ZQGlobalMenu {
namespace {

// Lines with fewer fields are ignored; fields beyond these are accepted but not read.
constexpr int FieldCount = 16;
constexpr int ChartCommand = 101001;
constexpr int SceneCommandFloor = 100000;

// The fields of a line, each ended by ';'; a last field without its ';' counts too.
std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Empty fields are kept, since the fields are read by position: "AC;10;;" gives "AC", "10" and
    // "".
    for (std::size_t p; (p = line.find(';', start)) != std::string_view::npos; start = p + 1)
        fields.emplace_back(line.substr(start, p - start));
    std::string_view rest = line.substr(start);
    // Blanks after the last ';' are not a field, so they cannot lift a short line to the required
    // count.
    if (rest.find_first_not_of(" \t") != std::string_view::npos)
        fields.emplace_back(rest);
    return fields;
}

int Int(const std::string& text) { return ZQStrUtils::ZQStrToInt(text, 0); }

// The match is exact, so other spellings, including lower case, give mkNone.
int KindOf(const std::string& text)
{
    if (text == "AC")
        return TMenuPack::mkActive;
    if (text == "DE")
        return TMenuPack::mkHidden;
    if (text == "DI")
        return TMenuPack::mkDisabled;
    return TMenuPack::mkNone;
}

} // namespace

std::string MenuFilePath(const std::string& execPath, const std::string& fileName)
{
    return ZQGlobalPaths::ChildPath(execPath + "/../Data/Menu", fileName, false);
}

int LoadMenuPackFile(TMenuPack* tree, const std::string& fileName, const TMenuSetup& setup)
{
    std::string path = MenuFilePath(setup.ExecPath, fileName);
    // -1 tells a refused name or missing file apart from an empty file, which gives 0 entries.
    if (path.empty() || !FileExists(ResolvePath(path)))
        return -1;
    // Others may read the file meanwhile but not write to it, so the size taken next still fits
    // when the bytes are read.
    TFileStream file(ResolvePath(path).string(), fmOpenRead | fmShareDenyWrite);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    if (!bytes.empty())
        file.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return LoadMenuPackBytes(tree, bytes, setup);
}

int LoadMenuPackBytes(TMenuPack* tree, std::string_view bytes, const TMenuSetup& setup)
{
    // Every line becomes a child whose call is the text before "###"; lines are split at
    // LF so that a file saved with bare line feeds reads the same.
    TZQNode lines;
    // The separators have to be set before loading, because they decide how the stream is cut up.
    lines.SetLimiter("\n");
    lines.SetDelimiter("###");
    TMemoryStream stream;
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end; without going back there would be nothing to read.
    stream.SetPosition(0);
    lines.LoadFromStream(&stream);

    int added = 0;
    // Answers are kept for the rest of this load, so each question is asked at most once however
    // many lines need it.
    std::optional<bool> debugger;
    std::optional<bool> internal;
    for (int i = 0; i < lines.GetCount(); ++i) {
        std::string line(lines.GetNodes(i)->Call());
        // A file with CR LF line ends leaves a CR here. SplitFields would count it as a field of
        // its own after a closing ';', and a line one field short would pass.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("//", 0) == 0)
            continue;
        std::vector<std::string> f = SplitFields(line);
        if (f.size() < FieldCount)
            continue;
        // The last field limits who sees the entry: 1 needs a debugger, 2 the internal network,
        // and other values set no limit. A question with no function behind it counts as no.
        const int visibility = Int(f[15]);
        if (visibility == 1) {
            if (!debugger)
                debugger = setup.DebuggerAttached && setup.DebuggerAttached();
            if (!*debugger)
                continue;
        } else if (visibility == 2) {
            if (!internal)
                internal = setup.LocalNetwork && setup.LocalNetwork() == setup.InternalNetwork;
            if (!*internal)
                continue;
        }
        // An entry at the user's own level stays: for level 2, a line with 2 is loaded and one
        // with 3 is dropped. The tests come before AddMenu, so a rejected line leaves nothing in
        // the tree.
        if (Int(f[13]) > setup.UserLevel)
            continue;

        TMenuPack* m = tree->AddMenu();
        m->MenuKind = KindOf(f[0]);
        m->Number = Int(f[1]);
        m->ParentNumber = Int(f[2]);
        m->ImageIndex = Int(f[3]);
        m->Command = Int(f[4]);
        m->NoScene = Int(f[5]);
        // Entries with limited visibility carry a mark in the title, so those who do see them can
        // tell them apart.
        std::string title = visibility == 1   ? "(개발) " + f[6]
                            : visibility == 2 ? "(내부) " + f[6]
                                              : f[6];
        m->SetTitle(title.c_str());
        m->SetShort(f[7].c_str());
        m->Extra = Int(f[8]);
        m->SceneKind = Int(f[9]);
        m->SetURL(f[10].c_str());
        m->SetFile(f[11].c_str());
        m->MaxScene = Int(f[12]);
        m->NeedLevel = Int(f[13]);
        m->ExtraFlag = Int(f[14]) != 0;
        // The floor itself is not a screen: 100001 is the lowest command that counts.
        m->IsScene = m->Command > SceneCommandFloor;
        m->Chart = m->IsScene && m->Command == ChartCommand;
        ++added;
    }
    return added;
}

int LoadScenePack(TMenuPack* tree, TScenePackList* scenes, TDLLPack* modules,
                  const std::string& workPath)
{
    // Looks at direct children only, so it needs the flat list as loaded, before the entries are
    // nested.
    for (int i = 0; i < tree->GetCount(); ++i) {
        TMenuPack* m = tree->GetMenuPacks(i);
        if (!m->IsScene)
            continue;
        TScenePack* d = scenes->ScenePackOf(m->Command);
        if (!d) {
            // The first entry of a command defines its screen.
            d = scenes->AddScenePack();
            d->Command = m->Command;
            d->NoScene = m->NoScene;
            d->Extra = m->Extra;
            d->SceneKind = m->SceneKind;
            d->MaxScene = m->MaxScene;
            d->NeedLevel = m->NeedLevel;
            d->Chart = m->Chart;
            d->AssignTexts(*m);
            d->NotActive = m->MenuKind != TMenuPack::mkActive;
        }
        // A module is looked up only for entries of kind 0 whose screen has NoScene at 0. Other
        // screens are still listed, but get no module here.
        if (m->SceneKind != 0 || d->NoScene != 0)
            continue;
        // The module lies below the installation root: the module folder, then the file.
        // A folder or file name that would leave the root gives no module entry, and the
        // screen then reports that its module is unknown.
        std::string_view file = m->File() ? m->File() : "";
        std::string_view folder = m->URL() ? m->URL() : "";
        std::string relative(folder);
        // Folder "chart" and file "a.dll" give "chart/a.dll"; without a folder the file stands
        // alone.
        if (!file.empty())
            relative = folder.empty() ? std::string(file) : relative + "/" + std::string(file);
        std::string modulePath = ZQGlobalPaths::ChildPath(workPath, relative, true);
        if (modulePath.empty())
            continue;
        // Modules are shared by file name: the first entry creates the module and fixes its path,
        // and later ones just add their command.
        TDLLPack* e = modules->DLLPackOf(file);
        if (!e) {
            e = modules->AddDLLPack();
            e->SetDLLName(std::string(file).c_str());
            e->SetExeName(modulePath.c_str());
        }
        // DLLPackOfCommand finds the module through this list, while the screen goes by the id. If
        // a command occurs again, the screen keeps the module of the last such entry.
        e->Commands->AddNode()->Value = m->Command;
        d->DLLPackID = e->LowID();
    }
    // The user's own screen: no module serves it.
    TScenePack* user = scenes->AddScenePack();
    // 1004 is below the screen floor, so no menu entry can claim the same command. The screen is
    // appended on every call, even when the menu holds no screens.
    user->Command = 1004;
    user->NoScene = 0;
    user->Extra = 1;
    user->SceneKind = 0;
    user->MaxScene = 0;
    user->NeedLevel = 2;
    user->NotActive = true;
    user->Chart = false;
    user->SetTitle("사용자 화면");
    user->DLLPackID = -1;
    return scenes->GetCount();
}

int MoveMenuPack(TMenuPack* target, TMenuPack* loaded)
{
    // Each pass goes from the last entry to the first and inserts at position 0, so the
    // entries keep their file order under their new parent.
    auto pass = [&](auto parentOf) {
        // Going backwards also keeps the remaining indexes valid, as CutOff takes the entry out of
        // the list being walked.
        for (int i = loaded->GetCount() - 1; i >= 0; --i) {
            TMenuPack* m = loaded->GetMenuPacks(i);
            if (TMenuPack* parent = parentOf(m)) {
                m->CutOff(false);
                parent->ReInsertItem(0, m);
            }
        }
    };
    // The passes go from the top down, because a parent must be in the target before its children
    // can find it. With 10 under 0, 11 under 10 and 12 under 11, they place 10, then 11, then 12.
    // An entry whose parent is not found stays in the loaded list.
    pass([&](TMenuPack* m) { return m->ParentNumber <= 0 ? target : nullptr; });
    pass([&](TMenuPack* m) { return target->MenuOfNumber(m->ParentNumber); });
    pass([&](TMenuPack* m) { return target->SubMenuOfNumber(m->ParentNumber); });
    return target->GetCount();
}

void SetupMenuFile(TMenuPack* menuPack, TScenePackList* scenes, TDLLPack* modules,
                   const std::string& fileName, const TMenuSetup& setup)
{
    TMenuPack loaded;
    // Without a file nothing is touched, and not even the user's own screen is added; an empty
    // file does add it.
    if (LoadMenuPackFile(&loaded, fileName, setup) < 0)
        return;
    LoadScenePack(&loaded, scenes, modules, setup.WorkPath);
    MoveMenuPack(menuPack, &loaded);
}

} // namespace ZQGlobalMenu
