// Loading the design packages: their palette pages and editors, and the loads refused.
#include "design/tests/DesignFixture.h"

#include "controls/Zqcommonvcl.h"
#include "design/ZQBrevan2DataDcl/Aboutbox.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Application.h"

using namespace DesignIntf;
using namespace designtest;

// Checks what loading the two design packages leaves behind: palette pages, component editors and
// property editors, then the loads and registrations that are refused, then the about box opened
// from a grid's verb. No test here completes a load itself, so they all need both packages loaded
// before their bodies run. The registries are compared as whole ordered lists, so a class added,
// dropped or moved fails the first test.
TEST_F(DesignTest, BothPackagesPutTheirClassesOnTheirPagesAndAttachTheirEditors)
{
    ASSERT_NE(FindPalettePage("ZQ_Component"), nullptr);
    EXPECT_EQ(FindPalettePage("ZQ_Component")->Classes,
              (std::vector<std::string>{"TZQAccountPanel", "TZQDLLPanel", "TZQCheGrid", "TZQLabelGrid", "TZQGrid", "TZQOrderGrid"}));
    EXPECT_EQ(FindPalettePage("ZQ_Component")->Package, "ZQBrevan2DataDcl");
    ASSERT_NE(FindPalettePage("ZQ_Platform"), nullptr);
    EXPECT_EQ(FindPalettePage("ZQ_Platform")->Classes,
              (std::vector<std::string>{"TZQGlobal", "TZQLoginCom", "TZQRealCom", "TZQQueryCom", "TZQManager", "TZQRecordSet",
                                        "TZQTable", "TZQReal", "TZQQuery", "TZQTRMonitor", "TZQJongmokComboBox", "TZQSpeed",
                                        "TZQLogManager"}));

    std::vector<std::string> editors;
    // Each entry becomes one "class=editor" string, so a single comparison covers both names and a
    // failure prints the pairs in readable form.
    for (const auto& e : ComponentEditors())
        editors.push_back(e.ClassName + "=" + e.EditorName);
    EXPECT_EQ(editors, (std::vector<std::string>{"TZQCheGrid=TZQCheGridComponentEditor", "TZQLabelGrid=TZQLabelGridComponentEditor",
                                                 "TZQGrid=TZQGridComponentEditor", "TZQOrderGrid=TZQOrderGridEditor"}));
    std::vector<std::string> props;
    for (const auto& e : PropertyEditors())
        props.push_back(e.ClassName + "." + e.PropertyName + "=" + e.EditorName);
    // The record set's Schema entry is expected twice: a repeated registration stays in the list
    // as a second entry and is not merged.
    EXPECT_EQ(props, (std::vector<std::string>{"TZQRecordSet.Schema=TFieldEditor", "TZQRecordSet.Schema=TFieldEditor",
                                               "TZQReal.BodySchema=TRealBodyEditor", "TZQReal.DataSchema=TRealDataEditor",
                                               "TZQQuery.HeadSchema=TQueryHeadEditor", "TZQQuery.BodySchema=TQueryBodyEditor",
                                               "TZQQuery.ParamSchema=TQueryParamEditor"}));

    // The panels have no editor of their own: the default one, without verbs.
    TComponent* panel = Designer->PlaceComponent("TZQAccountPanel");
    EXPECT_EQ(Designer->EditorOf(panel)->ClassName(), "TDefaultEditor");
    EXPECT_EQ(Designer->EditorOf(panel)->GetVerbCount(), 0);
    auto grid = Designer->EditorOf(Designer->PlaceComponent("TZQCheGrid"));
    ASSERT_EQ(grid->GetVerbCount(), 2);
    EXPECT_EQ(grid->GetVerb(0), "&Edit...");
    EXPECT_EQ(grid->GetVerb(1), "&About...");
    // With two verbs, index 2 is the first one past the end; it must give an empty text and not
    // throw.
    EXPECT_EQ(grid->GetVerb(2), "");
    auto order = Designer->EditorOf(Designer->PlaceComponent("TZQOrderGrid"));
    ASSERT_EQ(order->GetVerbCount(), 1);
    EXPECT_EQ(order->GetVerb(0), "Order Editor");
}

TEST_F(DesignTest, ASecondLoadAPackageWithoutAnEntryAndAMissingFileAreRefused)
{
    // Taken before the refused loads, so that the comparison below shows none of them left a page
    // behind.
    const auto pages = PalettePages().size();
    // FAIL leaves the test body if the load returns normally. The handler is there to check the
    // message, since EXPECT_THROW alone would check only the type.
    try {
        LoadDesignPackage(Package("libZQDdeLib.so"));
        FAIL() << "loaded twice";
    } catch (const EDesignPackageError& e) {
        EXPECT_EQ(e.Message, "Package ZQDdeLib is already loaded");
    }
    try {
        LoadDesignPackage(Package("libDesignPackageNoEntry.so"));
        FAIL() << "loaded without an entry";
    } catch (const EDesignPackageError& e) {
        // This message names the file, while the one for a second load names the package without
        // "lib" and ".so".
        EXPECT_EQ(e.Message, "Package libDesignPackageNoEntry.so has no registration entry");
    }
    EXPECT_THROW(LoadDesignPackage(Package("libNoSuchPackage.so")), EDesignPackageError);
    EXPECT_EQ(PalettePages().size(), pages);
    EXPECT_EQ(LoadedPackages(), (std::vector<std::string>{"ZQBrevan2DataDcl", "ZQDdeLib"}));
    // Registration is for package entries only, and a class off the palette is not placed.
    EXPECT_THROW(RegisterComponents("Mine", {"TZQGrid"}), EDesignPackageError);
    EXPECT_THROW(Designer->PlaceComponent("TDesignForm"), EDesignPackageError);
}

TEST_F(DesignTest, TheAboutVerbShowsTheAboutBoxWithThePackageTextsAndFreesItOnClose)
{
    auto* grid = Designer->PlaceComponent("TZQGrid");
    auto ed = Designer->EditorOf(grid);
    const auto asked = Messages.size();
    // A weak pointer can tell that the form is gone without touching it or keeping it alive.
    std::weak_ptr<void> life;
    // Scheduled before the verb runs, because ExecuteVerb returns only after the box is closed;
    // the OK click at the end is what lets it return.
    User.At(30, [&] {
        ASSERT_NE(AboutBox, nullptr);
        EXPECT_EQ(GetAboutBox(), AboutBox) << "one at a time";
        EXPECT_EQ(AboutBox->Caption(), "About");
        EXPECT_EQ(AboutBox->ClientWidth(), 331);
        EXPECT_EQ(AboutBox->ClientHeight(), 201);
        EXPECT_EQ(AboutBox->ProductName->Caption(), "ZQBrevan2 component library package");
        EXPECT_EQ(AboutBox->Version->Caption(), "Version 0.0.0.1");
        EXPECT_EQ(AboutBox->Copyright->Caption(), ZQBrevan2::ZQCopyright);
        EXPECT_EQ(AboutBox->Comments->Caption(), ZQBrevan2::ZQComments);
        EXPECT_TRUE(AboutBox->OKButton->Default());
        life = AboutBox->LifeToken();
        AboutBox->SaveScreenshot(Shot("TAboutBox"));
        AboutBox->OKButton->Click();
    });
    ed->ExecuteVerb(1);
    EXPECT_EQ(AboutBox, nullptr);
    EXPECT_EQ(Messages.size(), asked) << "a message box instead of the about box";
    // AboutBox is already null here, but the form itself may still wait on a queued message to be
    // destroyed, so the queue is emptied before the token is read.
    Application->ProcessMessages();
    EXPECT_TRUE(life.expired()) << "the closed about box was not freed";
}
