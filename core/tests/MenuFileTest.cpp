/*
 * Checks the way from a menu file to the menu tree, the screen definitions and the module list.
 * LoadMenuPackFile turns semicolon-separated lines into a flat list of entries, LoadScenePack
 * derives definitions and modules from that list, and SetupMenuFile goes from the file to the
 * finished tree and definitions in one call, nesting entries by parent number. The fixture tests
 * write their own menu files and describe user level, debugger and network in a TMenuSetup,
 * because these decide which lines are kept. The last tests build trees by hand.
 */
#include "core/Zqglobal.h"

#include <gtest/gtest.h>

#include "core/testing/RuntimeFixtures.h"

using namespace RuntimeFixtures;
using namespace ZQGlobalMenu;

namespace {

// One menu line: kind, number, parent, image, command, no-scene, title, short, extra,
// scene kind, URL, file, max scenes, level, extra flag, visibility.
std::string Line(const std::string& kind, int number, int parent, int command,
                 const std::string& title, int sceneKind = 0, const std::string& url = "",
                 const std::string& file = "", int level = 0, int visibility = 0, int noScene = 0)
{
    // Builds all sixteen fields, each closed by ';'. Image 3, extra 7, two scenes and extra flag 1
    // are fixed, and the short title is the title with a suffix, so tests vary only what they are
    // about.
    return kind + ";" + std::to_string(number) + ";" + std::to_string(parent) + ";3;" +
           std::to_string(command) + ";" + std::to_string(noScene) + ";" + title + ";" + title +
           "짧게;7;" + std::to_string(sceneKind) + ";" + url + ";" + file + ";2;" +
           std::to_string(level) + ";1;" + std::to_string(visibility) + ";";
}

class MenuFileTest : public ::testing::Test {
protected:
    // The defaults describe an ordinary user: level 1, no debugger, and a network that differs
    // from the internal one.
    TMenuSetup Setup(int level = 1, bool debugger = false, std::string network = "192.0.2")
    {
        TMenuSetup s;
        s.ExecPath = inst.Exec();
        s.WorkPath = inst.Root.string();
        s.UserLevel = level;
        // The lambdas copy their arguments because the setup is returned and used later;
        // references to the parameters would dangle.
        s.DebuggerAttached = [debugger] { return debugger; };
        s.LocalNetwork = [network] { return network; };
        // Entries of visibility 2 are shown only when LocalNetwork returns this same text.
        s.InternalNetwork = "10.128.7";
        return s;
    }
    void WriteMenu(const std::vector<std::string>& lines, const std::string& name = "Dovantrix.mnu")
    {
        // The loader gets code page 949 bytes with CR LF line ends, so the conversion runs over
        // the joined text just before writing.
        std::string text;
        for (const std::string& l : lines)
            text += l + "\r\n";
        inst.Write("Data/Menu/" + name, ToCp949(text));
    }
    // Lists the direct children only, in order. To check a deeper level, pass the parent entry
    // itself.
    std::vector<std::string> Titles(const TMenuPack& tree)
    {
        std::vector<std::string> t;
        for (int i = 0; i < tree.GetCount(); ++i)
            t.push_back(tree.GetMenuPacks(i)->Title() ? tree.GetMenuPacks(i)->Title() : "(null)");
        return t;
    }

    TInstall inst;
};

TEST_F(MenuFileTest, AnEntryCarriesEveryField)
{
    WriteMenu({"DI;12;3;5;101001;0;차트;차;9;0;Modules;F101000.so;4;1;1;0;"});
    TMenuPack tree;
    ASSERT_EQ(LoadMenuPackFile(&tree, "Dovantrix.mnu", Setup()), 1);
    TMenuPack* m = tree.GetMenuPacks(0);
    EXPECT_EQ(m->MenuKind, TMenuPack::mkDisabled);
    EXPECT_EQ(m->Number, 12);
    EXPECT_EQ(m->ParentNumber, 3);
    EXPECT_EQ(m->ImageIndex, 5);
    EXPECT_EQ(m->Command, 101001);
    EXPECT_STREQ(m->Title(), "차트");
    EXPECT_STREQ(m->Short(), "차");
    EXPECT_EQ(m->Extra, 9);
    EXPECT_STREQ(m->URL(), "Modules");
    EXPECT_STREQ(m->File(), "F101000.so");
    EXPECT_EQ(m->MaxScene, 4);
    EXPECT_EQ(m->NeedLevel, 1);
    EXPECT_TRUE(m->ExtraFlag);
    // The line has no field for IsScene or Chart; the loader derives both from the other fields.
    EXPECT_TRUE(m->IsScene);
    EXPECT_TRUE(m->Chart);
}

TEST_F(MenuFileTest, WhichLinesBecomeEntries)
{
    const std::string full = Line("AC", 1, 0, 0, "기본");
    // Cuts the last field. The search starts at the character before the final ';', finds the ';'
    // in front of the visibility and keeps everything up to it, so a line ending in ";1;0;" now
    // ends in ";1;".
    const std::string fifteen = full.substr(0, full.rfind(';', full.size() - 2) + 1);
    WriteMenu({
        full,
        fifteen,                                            // 15 fields
        "AC;2;0;3;0;0;잘림;잘림;7;0;;;2;0;1### 0;",         // cut before field 16
        "//" + Line("AC", 3, 0, 0, "주석"),
        Line("AC", 4, 0, 0, "높은등급", 0, "", "", 2),      // level 2 > user level 1
        Line("AC", 5, 0, 0, "개발용", 0, "", "", 0, 1),
        Line("AC", 6, 0, 0, "내부용", 0, "", "", 0, 2),
        Line("AC", 7, 0, 0, "항상", 0, "", "", 0, 3),
        Line("DE", 8, 0, 100000, "숨김") + " ### 설명",
        Line("XX", 9, 0, 0, "없음"),
        "AC;x;0;3;y;0;숫자아님;;7;0;;;2;0;1;0",               // no final ';'
    });
    TMenuPack plain;
    // Eleven lines give five entries: two are too short, one is a comment, and level, debugger and
    // network hold back one each.
    EXPECT_EQ(LoadMenuPackFile(&plain, "Dovantrix.mnu", Setup()), 5);
    EXPECT_EQ(Titles(plain), (std::vector<std::string>{"기본", "항상", "숨김", "없음", "숫자아님"}));
    EXPECT_EQ(plain.GetMenuPacks(2)->MenuKind, TMenuPack::mkHidden);
    EXPECT_FALSE(plain.GetMenuPacks(2)->IsScene);   // 100000 opens no screen
    EXPECT_EQ(plain.GetMenuPacks(3)->MenuKind, TMenuPack::mkNone);
    // Text that is not a number reads as 0 in Number and Command, and the entry is still kept.
    EXPECT_EQ(plain.GetMenuPacks(4)->Number, 0);
    EXPECT_EQ(plain.GetMenuPacks(4)->Command, 0);

    TMenuPack dev;
    // Level 2, a debugger and the internal network bring back the three entries held back above,
    // so 5 + 3 = 8. Two of them get a prefix in the title that tells why they are visible.
    EXPECT_EQ(LoadMenuPackFile(&dev, "Dovantrix.mnu", Setup(2, true, "10.128.7")), 8);
    EXPECT_EQ(Titles(dev), (std::vector<std::string>{"기본", "높은등급", "(개발) 개발용", "(내부) 내부용",
                                                     "항상", "숨김", "없음", "숫자아님"}));
}

TEST_F(MenuFileTest, DefinitionsAndModuleEntries)
{
    WriteMenu({
        Line("AC", 1, 0, 0, "메뉴"),
        Line("AC", 2, 1, 201000, "현재가", 0, "Modules", "F201000.so"),
        Line("DE", 3, 1, 201000, "현재가2", 0, "Modules", "F201900.so"),   // same command
        Line("AC", 4, 1, 202000, "잔고", 0, "Modules", "F201000.so"),      // same module
        Line("AC", 5, 1, 203000, "웹", 1, "https://example.com/"),
        Line("AC", 6, 1, 204000, "폴더", 2, "/srv/share"),
        Line("AC", 7, 1, 205000, "모듈없음", 0, "Modules", "F205000.so", 0, 0, 1),
        Line("DI", 8, 1, 206000, "공유1", 0, "Common"),
        Line("AC", 9, 1, 207000, "공유2", 0, "Other"),
        Line("AC", 10, 1, 208000, "탈출", 0, "..", "evil.so"),
        Line("AC", 11, 1, 209000, "탈출2", 0, "Modules", "../../evil.so"),
        Line("AC", 12, 1, 210000, "루트", 0, "", "F210000.so"),
    });
    TMenuPack tree;
    TScenePackList scenes;
    TDLLPack modules;
    ASSERT_EQ(LoadMenuPackFile(&tree, "Dovantrix.mnu", Setup()), 12);
    // Twelve entries give eleven definitions: the heading has command 0 and makes none, two
    // entries share 201000, and the built-in definition is added to the remaining ten.
    EXPECT_EQ(LoadScenePack(&tree, &scenes, &modules, inst.Root.string()), 11);

    TScenePack* d = scenes.ScenePackOf(201000);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->Title(), "현재가");   // the first entry of a command wins
    EXPECT_FALSE(d->NotActive);
    EXPECT_EQ(d->MaxScene, 2);
    // A DI entry still gets a definition and a module, but the definition is marked as not active.
    EXPECT_TRUE(scenes.ScenePackOf(206000)->NotActive);

    // Four modules: F201000 serves two commands, F201900 also serves 201000, the
    // entries without a file share one module named after the first one's folder, and a
    // module without a folder lies in the installation root.
    ASSERT_EQ(modules.GetCount(), 4);
    EXPECT_EQ(std::string(modules.DLLPackOfCommand(210000)->ExeName()), inst.Root.string() + "/F210000.so");
    TDLLPack* first = modules.DLLPackOf("F201000.so");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->ExeName()), inst.Root.string() + "/Modules/F201000.so");
    EXPECT_EQ(first->Commands->GetCount(), 2);
    EXPECT_EQ(modules.DLLPackOf("F201900.so")->Commands->GetNodes(0)->Value, 201000);
    // Title and module follow opposite rules. The first entry of command 201000 gives the title,
    // while the later entry's module ends up in DLLPackID, although both modules list the command.
    EXPECT_EQ(d->DLLPackID, modules.DLLPackOf("F201900.so")->LowID());
    TDLLPack* shared = modules.DLLPackOf("");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::string(shared->ExeName()), inst.Root.string() + "/Common");
    EXPECT_EQ(modules.DLLPackOfCommand(207000), shared);
    EXPECT_EQ(modules.DLLPackOfCommand(202000), first);

    // Web pages, folders, no-scene commands and names that would leave the installation
    // get a definition but no module.
    for (int command : {203000, 204000, 205000, 208000, 209000}) {
        // DLLPackID -1 means no module, so it must be tested before it is used to look one up.
        EXPECT_EQ(scenes.ScenePackOf(command)->DLLPackID, -1) << command;
        EXPECT_EQ(modules.DLLPackOfCommand(command), nullptr) << command;
    }

    // This definition comes from the loader and not from the file, and is added after the file's
    // own ones.
    TScenePack* user = scenes.GetScenePacks(scenes.GetCount() - 1);
    EXPECT_EQ(user->Command, 1004);
    EXPECT_STREQ(user->Title(), "사용자 화면");
    EXPECT_EQ(user->NeedLevel, 2);
    EXPECT_TRUE(user->NotActive);
    EXPECT_EQ(user->DLLPackID, -1);
}

TEST_F(MenuFileTest, TreeHasThreeLevelsInFileOrderAndDropsOrphans)
{
    // Entry 20 stands before its parent 10, so nesting cannot be done while reading line by line.
    // Parents 0 and -1 both mean the top level, and entry 50 is dropped because no entry has
    // number 99.
    WriteMenu({
        Line("AC", 20, 10, 0, "하위1"),
        Line("AC", 10, 0, 0, "상위1"),
        Line("AC", 30, 20, 301000, "화면1"),
        Line("AC", 40, 30, 0, "너무깊음"),     // a fourth level has no place
        Line("AC", 11, -1, 0, "상위2"),
        Line("AC", 21, 10, 0, "하위2"),
        Line("AC", 50, 99, 0, "고아"),
        Line("AC", 31, 20, 302000, "화면2"),
    });
    TMenuPack menu;
    TScenePackList scenes;
    TDLLPack modules;
    SetupMenuFile(&menu, &scenes, &modules, "Dovantrix.mnu", Setup());
    EXPECT_EQ(Titles(menu), (std::vector<std::string>{"상위1", "상위2"}));
    TMenuPack* top = menu.GetMenuPacks(0);
    EXPECT_EQ(Titles(*top), (std::vector<std::string>{"하위1", "하위2"}));
    EXPECT_EQ(Titles(*top->GetMenuPacks(0)), (std::vector<std::string>{"화면1", "화면2"}));
    EXPECT_EQ(top->GetMenuPacks(0)->GetMenuPacks(0)->Level(), 3);
    EXPECT_EQ(menu.SubMenuOfNumber(21), top->GetMenuPacks(1));
    // The lookup covers the second level: it finds 21 but not the top entry 10.
    EXPECT_EQ(menu.SubMenuOfNumber(10), nullptr);

    // A second file goes in front; the lookups still find the first definition 1004.
    WriteMenu({Line("AC", 60, 0, 0, "추가")}, "Extra.mnu");
    SetupMenuFile(&menu, &scenes, &modules, "Extra.mnu", Setup());
    EXPECT_EQ(Titles(menu), (std::vector<std::string>{"추가", "상위1", "상위2"}));
    // The first file gave 301000, 302000 and 1004; the second has no command and adds only another
    // 1004, which makes four. Index 2 is the older one.
    EXPECT_EQ(scenes.GetCount(), 4);
    EXPECT_EQ(scenes.ScenePackOf(1004), scenes.GetScenePacks(2));
}

TEST_F(MenuFileTest, MissingAndEmptyFiles)
{
    TMenuPack menu;
    TScenePackList scenes;
    TDLLPack modules;
    EXPECT_EQ(LoadMenuPackFile(&menu, "none.mnu", Setup()), -1);
    EXPECT_EQ(LoadMenuPackFile(&menu, "../Menu/none.mnu", Setup()), -1);
    SetupMenuFile(&menu, &scenes, &modules, "none.mnu", Setup());
    EXPECT_EQ(scenes.GetCount(), 0);   // not even the built-in definition

    // The file exists but neither line becomes an entry. Unlike a missing file, it still brings
    // the built-in definition.
    WriteMenu({"// 빈 메뉴", "AC;1;0"});
    SetupMenuFile(&menu, &scenes, &modules, "Dovantrix.mnu", Setup());
    EXPECT_EQ(menu.GetCount(), 0);
    ASSERT_EQ(scenes.GetCount(), 1);
    EXPECT_EQ(scenes.GetScenePacks(0)->Command, 1004);
}

TEST(MenuPackTest, MenuItemsFollowTheTree)
{
    TMenuPack root;
    TMenuPack* top = root.AddMenu();
    top->SetTitle("파일");
    TMenuPack* sub = top->AddMenu();
    sub->SetTitle("열기");
    sub->Command = 201000;
    sub->AddMenu()->SetTitle("최근");
    root.AddMenu()->SetTitle("도움말");

    std::vector<std::string> made;
    // The callback gets the item made for the parent and returns the new one, which is then handed
    // on to the children. Plain strings stand for the items here, so each record shows who was
    // attached to whom.
    int n = BuildMenuItems(&root, std::string("메뉴"), [&](const std::string& parent, const TMenuPack* e) {
        made.push_back(parent + ">" + e->Title());
        return std::string(e->Title());
    });
    // Four items are made, but the result counts only the two at the top level.
    EXPECT_EQ(n, 2);
    // The walk goes depth first: a parent is made before its children, and they before its next
    // sibling.
    EXPECT_EQ(made, (std::vector<std::string>{"메뉴>파일", "파일>열기", "열기>최근", "메뉴>도움말"}));
}

TEST(MenuPackTest, TextsAndClear)
{
    TMenuPack m;
    m.SetTitle("제목");
    const char* before = m.Title();
    m.SetTitle("제목");
    EXPECT_EQ(m.Title(), before);   // an equal text is kept as it is
    m.SetURL("a");
    m.AddMenu();
    m.Clear();
    // Clear sets texts back to null, not to an empty string, and removes the children too.
    EXPECT_EQ(m.Title(), nullptr);
    EXPECT_EQ(m.URL(), nullptr);
    EXPECT_EQ(m.GetCount(), 0);

    TScenePack d;
    d.Command = 5;
    d.SetFile("x");
    d.Clear();
    EXPECT_EQ(d.Command, 0);
    EXPECT_EQ(d.File(), nullptr);
}

} // namespace
