#include "app/_ulinkface.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/ToolPack.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The stand-in module-interface library, built beside the test program.
fs::path StandIn() { return fs::read_symlink("/proc/self/exe").parent_path() / "Vantlet.bpl"; }

// A program folder of its own: the program's path, what lies beside it.
struct ProgramFolder {
    TempDir dir;
    std::string program = dir.File("Dovantrix");
    void PutLibrary(const std::string& name = "Vantlet.bpl") const { fs::copy_file(StandIn(), dir.Root() / name); }
    void PutRelay() const { dir.Write("BrevanRelay", "#!/bin/true\n"); }
    void PutModuleFile(const std::string& text) const { dir.Write("Dovantrix.module", text); }
};

struct TitleGuard {
    std::string saved = Application->Title();
    TitleGuard() { Application->SetTitle("도반트릭스"); }
    ~TitleGuard() { Application->SetTitle(saved); }
};

int Separators(TStringList* l)
{
    int n = 0;
    for (int i = 0; i < l->Count(); ++i)
        n += l->Strings(i) == "----=0";
    return n;
}

} // namespace

TEST(LinkFace, WithoutTheLibraryTheBuiltInToolsFillTheScreenToolbar)
{
    TitleGuard title;
    ProgramFolder p;
    TLinkFace link(p.program);
    EXPECT_EQ(link.ModulePath(), p.dir.File("Vantlet.bpl"));
    EXPECT_EQ(link.AppType(), "");
    TForm frame(nullptr);
    frame.SetCaption("도반트릭스");
    TMenuItem help(nullptr);
    EXPECT_FALSE(link.SetupModuleInterface({&frame, nullptr, nullptr, &help}));
    EXPECT_EQ(Application->Title(), "도반트릭스");
    EXPECT_EQ(frame.Caption(), "도반트릭스");
    EXPECT_EQ(help.Count(), 0);
    ASSERT_EQ(link.ToolList()->Count(), 19);
    EXPECT_EQ(Separators(link.ToolList()), 4);
    EXPECT_EQ(link.ToolList()->Strings(0), "새차트=101001");
    EXPECT_EQ(link.ToolList()->Strings(18), "기업정보=701001");
    EXPECT_EQ(link.ImageIndexList()->Values("조건검색"), "0");
    EXPECT_EQ(link.PictureList()->Count(), 0);
    EXPECT_EQ(link.RefCount(), 0);

    // A screen toolbar built from the list: its first button carries the new-chart
    // command and hands it over when pressed.
    frame.SetBounds(0, 0, 900, 60);
    frame.Show();
    auto* dock = new TToolDock(&frame);
    dock->SetParent(&frame);
    auto* bar = new TDockToolbar(&frame);
    bar->SetCurrentDock(dock);
    NativeInt clicked = 0;
    for (int i = 0; i < link.ToolList()->Count(); ++i) {
        std::string name = link.ToolList()->Names(i);
        TToolItem* item = name == "----" ? new TToolSeparatorItem(&frame) : new TToolItem(&frame);
        if (name != "----") {
            item->SetCaption(name);
            item->SetTag(std::stoi(link.ToolList()->ValueFromIndex(i)));
            item->OnClick = [&](TObject* s) { clicked = static_cast<TComponent*>(s)->Tag(); };
        }
        bar->Items()->Add(item);
    }
    TRect first = bar->ItemRect(bar->Items()->Items(0));
    SimulateClick(bar, {first.Left + 3, first.Top + 3});
    EXPECT_EQ(clicked, 101001);
}

TEST(LinkFace, TheLibraryBesideTheRelayGivesTitleToolsPicturesIconAndHelp)
{
    TitleGuard title;
    ProgramFolder p;
    p.PutLibrary();
    p.PutRelay();
    TForm frame(nullptr);
    TBitmap icon;
    TImageList menuImages(nullptr);
    TMenuItem help(nullptr);
    help.Add(new TMenuItem(nullptr)); // the frame's own entry stays as it is
    help.Items(0)->SetCaption("도움말 정보");
    bool ownClicked = false;
    help.Items(0)->OnClick = [&](TObject*) { ownClicked = true; };
    {
        TLinkFace link(p.program);
        EXPECT_EQ(link.AppType(), "BrevanRelay");
        EXPECT_TRUE(link.SetupModuleInterface({&frame, &icon, &menuImages, &help}));
        EXPECT_EQ(Application->Title(), "도반트릭스 릴레이");
        EXPECT_EQ(frame.Caption(), "도반트릭스 릴레이");
        ASSERT_EQ(link.ToolList()->Count(), 6);
        EXPECT_EQ(link.ToolList()->Values("주식현재"), "200101");
        EXPECT_EQ(link.ImageIndexList()->Values("관심종목"), "3");
        EXPECT_EQ(link.FontIndexList()->Values("주식현재"), "1");
        ASSERT_EQ(link.PictureList()->Count(), 10); // normal and pressed per tool
        EXPECT_EQ(static_cast<TBitmap*>(link.PictureList()->Items(1))->Width(), 60);
        EXPECT_EQ(link.FontList()->Count(), 2);
        EXPECT_EQ(icon.Width(), 32);
        EXPECT_EQ(menuImages.Count(), 5);
        // The library stays loaded while its objects live in the link.
        EXPECT_TRUE(link.Loaded());
        EXPECT_EQ(link.RefCount(), 1);
    }
    // Help entries are data: bound by the link, usable after the library is gone.
    ASSERT_EQ(help.Count(), 4);
    EXPECT_TRUE(help.Items(1)->IsLine());
    EXPECT_FALSE(help.Items(1)->OnClick);
    EXPECT_EQ(help.Items(2)->Caption(), "온라인 도움말");
    EXPECT_TRUE(help.Items(2)->OnClick);
    help.Items(0)->Click();
    EXPECT_TRUE(ownClicked);
}

TEST(LinkFace, ModuleFileChoosesLibraryAndTypeButOnlyInsideTheProgramFolder)
{
    struct Case {
        const char* moduleFile;
        const char* libraryName; // copy of the stand-in put beside the program
        const char* wantFile;
        const char* wantType;
    };
    const Case cases[] = {
        {"ModuleName=Other.bpl\nAppType=Dovantrix\n", "Other.bpl", "Other.bpl", "Dovantrix"},
        {"ModuleName=Missing.bpl\nAppType=Dovantrix\n", "Vantlet.bpl", "Vantlet.bpl", "Dovantrix"},
        {"ModuleName=../Other.bpl\nAppType=X\n", nullptr, "Vantlet.bpl", "X"},
        {"ModuleName=sub/Other.bpl\n", nullptr, "Vantlet.bpl", ""},
        {"AppType=\n", nullptr, "Vantlet.bpl", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moduleFile);
        ProgramFolder p;
        p.PutModuleFile(c.moduleFile);
        if (c.libraryName)
            p.PutLibrary(c.libraryName);
        // A library one folder up and one below must never be taken.
        fs::create_directories(p.dir.Root() / "sub");
        p.PutLibrary("sub/Other.bpl");
        TLinkFace link(p.program);
        EXPECT_EQ(link.ModulePath(), p.dir.File(c.wantFile));
        EXPECT_EQ(link.AppType(), c.wantType);
    }
}

TEST(LinkFace, KnownTypeWithoutLoadableLibraryStartsWithTheBuiltInTools)
{
    TitleGuard title;
    ProgramFolder p;
    p.PutModuleFile("AppType=Dovantrix\n");
    p.dir.Write("Vantlet.bpl", "not a library");
    TLinkFace link(p.program);
    TForm frame(nullptr);
    frame.SetCaption("도반트릭스");
    EXPECT_TRUE(link.ModuleAvailable());
    EXPECT_FALSE(link.SetupModuleInterface({&frame, nullptr, nullptr, nullptr}));
    EXPECT_EQ(Application->Title(), "도반트릭스");
    EXPECT_EQ(frame.Caption(), "도반트릭스");
    EXPECT_EQ(link.ToolList()->Count(), 19);
    EXPECT_EQ(link.RefCount(), 0);
    EXPECT_EQ(link.CallStringExport("_GetAppName"), "");
}

TEST(LinkFace, EmptyNameIsAskedAgainAndAFetchedOneNever)
{
    ProgramFolder p;
    p.PutModuleFile("AppType=Dovantrix\n");
    TLinkFace link(p.program);
    EXPECT_EQ(link.GetAppName(), ""); // no library yet
    EXPECT_EQ(link.RefCount(), 0);
    p.PutLibrary();
    EXPECT_EQ(link.GetAppName(), "도반트릭스 모듈");
    EXPECT_FALSE(link.Loaded()); // loaded only while the call ran
    fs::remove(p.dir.Root() / "Vantlet.bpl");
    EXPECT_EQ(link.GetAppName(), "도반트릭스 모듈");
    // A missing export or a type the library does not know gives empty texts.
    p.PutLibrary();
    EXPECT_EQ(link.CallStringExport("_NoSuchExport"), "");
    // Loads and unloads pair up, also when the load fails.
    EXPECT_TRUE(link.LoadModule());
    EXPECT_TRUE(link.LoadModule());
    link.UnloadModule();
    EXPECT_TRUE(link.Loaded());
    link.UnloadModule();
    EXPECT_FALSE(link.Loaded());
    link.UnloadModule(); // one too many changes nothing
    EXPECT_EQ(link.RefCount(), 0);
}

TEST(LinkFace, ALibraryWithoutTheExportsGivesEmptyTextsAndFillsNothing)
{
    TitleGuard title;
    ProgramFolder p;
    // A library of another kind (it exports only GetInstance) named as the module.
    fs::copy_file(StandIn().parent_path() / "modules" / "ZQNoEntry.dll", p.dir.Root() / "Other.bpl");
    p.PutModuleFile("ModuleName=Other.bpl\nAppType=Dovantrix\n");
    TLinkFace link(p.program);
    TBitmap icon;
    TMenuItem help(nullptr);
    EXPECT_TRUE(link.SetupModuleInterface({nullptr, &icon, nullptr, &help}));
    EXPECT_EQ(Application->Title(), ""); // the library answered no name
    EXPECT_EQ(link.ToolList()->Count(), 0);
    EXPECT_EQ(link.PictureList()->Count(), 0);
    EXPECT_TRUE(icon.Empty());
    EXPECT_EQ(help.Count(), 0);
    EXPECT_EQ(link.RefCount(), 0); // nothing of it is held
    EXPECT_FALSE(link.Loaded());
}
