/*
 * Picks a library beside the program, calls its exports by name and fills the toolbar lists,
 * title, icon and menus from them, or fills the tool lists from a built-in table. The constructor
 * settles the library path first and the application type second; that type is the first argument
 * of each export call. Calls run between LoadModule and UnloadModule, which share one reference
 * count, so nested pairs reuse a single handle. The first successful object export adds a
 * reference that lasts until the destructor. Texts are copied before the library can go, and
 * non-empty ones are cached.
 */
#include "app/_ulinkface.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Process.h"
#include "platform/SysUtils.h"
#include "platform/ToolPack.h"

#include <algorithm>
#include <filesystem>
#include <vector>

// The extern declarations in the header give these two constants external linkage; without them a
// const at namespace scope would be private to this file.
const char* const DefaultModuleName = "Vantlet.bpl";
const char* const RelayProgramName = "BrevanRelay";

namespace {

using TStringExport = const wchar_t* (*)(const wchar_t*);

// The built-in screen-toolbar tools: name and command; "----" with 0 is a separator.
const struct {
    const char* Name;
    int Command;
} kBuiltInTools[] = {
    {"새차트", 101001},   {"복수차트", 102001}, {"----", 0},          {"주식현재", 200101},
    {"관심종목", 400101}, {"업종지수", 202001}, {"테마현황", 203001}, {"----", 0},
    {"선옵현재", 300101}, {"주체동향", 303001}, {"포지션", 309001},   {"----", 0},
    {"조건검색", 500101}, {"패턴검색", 501001}, {"재무검색", 502001}, {"신호설정", 600101},
    {"----", 0},          {"뉴스공시", 700101}, {"기업정보", 701001},
};

std::wstring Wide(const std::string& Utf8)
{
    // One wchar_t is made per code point and no surrogate pairs, so this relies on a wchar_t of 32
    // bits, as on Linux.
    std::u32string u = Utf8ToUtf32(Utf8);
    return std::wstring(u.begin(), u.end());
}

std::string Narrow(const wchar_t* W)
{
    std::u32string u;
    // Reads up to the terminating zero, so W must not be null; CallStringExport checks that before
    // it calls.
    for (; *W; ++W)
        u.push_back(char32_t(*W));
    return Utf32ToUtf8(u);
}

// A module name from the ".module" file names one file of the program folder, nothing
// else: no folder part, no way up.
bool OneComponent(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
           Name.find('\\') == std::string::npos;
}

std::vector<TMenuItem*> Children(TMenuItem* m)
{
    // A null menu gives an empty list. The result is a snapshot of the direct children, which
    // stays as it was when the menu later grows.
    std::vector<TMenuItem*> r;
    for (int i = 0; m && i < m->Count(); ++i)
        r.push_back(m->Items(i));
    return r;
}

// The library's help entries carry their address as data; the link gives them their
// clicks (web addresses only, through the platform's browser call).
void BindHelpEntry(TMenuItem* Item)
{
    // Whatever click the entry came with is dropped first, so an entry without a web address ends
    // up with none. The address is captured by value, independent of the item's hint, and submenus
    // are handled by recursion.
    Item->OnClick = nullptr;
    if (auto* t = dynamic_cast<TToolItem*>(Item)) {
        std::string address = t->Hint();
        if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0)
            Item->OnClick = [address](TObject*) { OpenWebPage(address); };
    }
    for (TMenuItem* c : Children(Item))
        BindHelpEntry(c);
}

} // namespace

TLinkFace::TLinkFace(const std::string& ProgramPath)
    : FToolList(std::make_unique<TStringList>()), FImageIndexList(std::make_unique<TStringList>()),
      FFontIndexList(std::make_unique<TStringList>()), FPictureList(std::make_unique<TObjectList>()),
      FFontList(std::make_unique<TObjectList>())
{
    FProgramFolder = ExtractFilePath(ProgramPath);
    FModuleFile = ChangeFileExt(ProgramPath, ".module");
    // Choosing the library: the ".module" file's name when that file exists, else the
    // default name, both in the program folder.
    FModulePath = FProgramFolder + DefaultModuleName;
    if (FileExists(FModuleFile)) {
        TStringList lines;
        lines.LoadFromFile(FModuleFile);
        std::string name = Trim(lines.Values("ModuleName"));
        // An empty name, one with a folder part or one whose file is absent leaves the default
        // path in place.
        if (OneComponent(name) && FileExists(FProgramFolder + name))
            FModulePath = FProgramFolder + name;
    }
    // Must come after the path is settled, because the relay program is looked for in the folder
    // of FModulePath.
    DetectAppType();
}

TLinkFace::~TLinkFace()
{
    // The library's objects go first, then the library.
    FPictureList->Clear();
    FFontList->Clear();
    // Gives back the extra reference taken by CallObjectExport. It is skipped when no object
    // export succeeded, since then there is none to return.
    if (FHoldsObjects)
        UnloadModule();
}

void TLinkFace::DetectAppType()
{
    // An existing ".module" file decides alone: even when its AppType is empty, the relay program
    // is not looked for.
    if (FileExists(FModuleFile)) {
        TStringList lines;
        lines.LoadFromFile(FModuleFile);
        FAppType = Trim(lines.Values("AppType"));
    } else if (FileExists(ExtractFilePath(FModulePath) + RelayProgramName))
        FAppType = RelayProgramName;
}

bool TLinkFace::ModuleAvailable()
{
    // An empty type is looked up again on each call, so a ".module" file that appears later can
    // still supply it. The library path is not chosen again.
    if (FAppType.empty())
        DetectAppType();
    return !FAppType.empty();
}

bool TLinkFace::LoadModule()
{
    if (!FHandle && FileExists(FModulePath))
        FHandle = LoadLibrary(FModulePath);
    // Counted even when loading fails, so every call needs its UnloadModule whatever the result.
    // True needs both a handle and a known application type.
    ++FRefCount;
    return !FAppType.empty() && FHandle;
}

void TLinkFace::UnloadModule()
{
    // A surplus call is ignored, which keeps the count from going below zero.
    if (FRefCount == 0)
        return;
    if (--FRefCount == 0 && FHandle) {
        FreeLibrary(FHandle);
        FHandle = nullptr;
    }
}

std::string TLinkFace::CallStringExport(const std::string& Name)
{
    std::string r;
    if (LoadModule())
        if (auto fn = reinterpret_cast<TStringExport>(GetProcAddress(FHandle, Name))) {
            // The named string keeps the wide text alive for the whole call. The returned text
            // belongs to the library, so it is copied before UnloadModule.
            std::wstring type = Wide(FAppType);
            if (const wchar_t* w = fn(type.c_str()))
                r = Narrow(w);
        }
    UnloadModule();
    return r;
}

std::string TLinkFace::Cached(TCached& c, const char* Export)
{
    if (!c.Fetched) {
        c.Text = CallStringExport(Export);
        // An empty answer is not marked as fetched, so a call made while the library was
        // unavailable is tried again next time.
        c.Fetched = !c.Text.empty();
    }
    return c.Text;
}

std::string TLinkFace::GetAppName() { return Cached(FAppName, "_GetAppName"); }
std::string TLinkFace::GetToolList() { return Cached(FToolText, "_GetToolList"); }
std::string TLinkFace::GetToolImageIndex() { return Cached(FImageText, "_GetToolImageIndex"); }
std::string TLinkFace::GetToolFontIndex() { return Cached(FFontText, "_GetToolFontIndex"); }

template <class Arg>
void TLinkFace::CallObjectExport(const char* Name, Arg* Object)
{
    if (!Object)
        return;
    if (LoadModule())
        if (auto fn = reinterpret_cast<void (*)(const wchar_t*, Arg*)>(GetProcAddress(FHandle, Name))) {
            std::wstring type = Wide(FAppType);
            fn(type.c_str(), Object);
            // Objects of the library now live with the link: keep it loaded for them.
            if (!FHoldsObjects) {
                // Taken once, however many object exports follow. For a first call on its own the
                // count goes 0, 1 on loading, 2 here, and 1 after UnloadModule, so the handle
                // stays.
                FHoldsObjects = true;
                ++FRefCount;
            }
        }
    UnloadModule();
}

void TLinkFace::ExportToolImages(TObjectList* List) { CallObjectExport("_ExportToolImages", List); }
void TLinkFace::ExportToolFontList(TObjectList* List) { CallObjectExport("_ExportToolFontList", List); }
void TLinkFace::ExportMainIcon(TBitmap* Icon) { CallObjectExport("_ExportMainIcon", Icon); }
void TLinkFace::ExportMenuImages(TCustomImageList* Images) { CallObjectExport("_ExportMenuImages", Images); }

void TLinkFace::ConfigHelpMenus(TMenuItem* HelpMenu)
{
    if (!HelpMenu)
        return;
    // The entries are noted before the call so that added ones can be told apart by pointer; the
    // program's own help entries keep their clicks.
    std::vector<TMenuItem*> before = Children(HelpMenu);
    CallObjectExport("_ConfigHelpMenus", HelpMenu);
    for (TMenuItem* c : Children(HelpMenu))
        if (std::find(before.begin(), before.end(), c) == before.end())
            BindHelpEntry(c);
}

void TLinkFace::LoadInfo()
{
    // This outer reference keeps the library loaded across the five fetches, instead of loading
    // and freeing it for each text.
    LoadModule();
    FToolList->SetText(GetToolList());
    FImageIndexList->SetText(GetToolImageIndex());
    ExportToolImages(FPictureList.get());
    FFontIndexList->SetText(GetToolFontIndex());
    ExportToolFontList(FFontList.get());
    UnloadModule();
}

void TLinkFace::UseBuiltInTools()
{
    FToolList->Clear();
    FImageIndexList->Clear();
    for (const auto& t : kBuiltInTools) {
        // The first row gives "새차트=101001" here and "새차트=0" in the image list; a separator becomes
        // "----=0" in both, the same line form the library's texts use.
        FToolList->Add(std::string(t.Name) + "=" + std::to_string(t.Command));
        FImageIndexList->Add(std::string(t.Name) + "=0");
    }
}

bool TLinkFace::SetupModuleInterface(const TModuleTargets& Targets)
{
    // A known application type whose library cannot be loaded would leave the frame
    // with no title and no tools at all: it starts with the built-in ones instead.
    bool usable = false;
    if (ModuleAvailable()) {
        // Null targets are allowed: the frame is tested below, and CallObjectExport returns at
        // once for a null icon, image list or menu.
        usable = LoadModule();
        if (usable) {
            std::string name = GetAppName();
            if (Application)
                Application->SetTitle(name);
            if (Targets.Frame)
                Targets.Frame->SetCaption(name);
            LoadInfo();
            ExportMainIcon(Targets.Icon);
            ExportMenuImages(Targets.MenuImages);
            ConfigHelpMenus(Targets.HelpMenu);
        }
        // Outside the test of usable, because a failed LoadModule was counted too.
        UnloadModule();
    }
    if (!usable)
        UseBuiltInTools();
    return usable;
}
