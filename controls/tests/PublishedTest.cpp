// Form files of the control library: every registered control written with
// non-default values reads back equal, and the library's loading and design rules.
#include <gtest/gtest.h>


#include "controls/Zqbitcombobox.h"
#include "controls/Zqbrevan2vclreg.h"
#include "controls/Zqcaptionbutton.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqedit.h"
#include "controls/Zqhogagrid.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlinetypecombobox.h"
#include "controls/Zqtabcontrol.h"
#include "controls/Zqtrackbar.h"
#include "controls/tests/Fixture.h"
#include "platform/FormFile.h"
#include "platform/TypInfo.h"
#include "platform/testing/PublishedProbe.h"

namespace {

// A name of its own for this group of tests; the form and the helpers come from FormFixture.
class PublishedControls : public FormFixture {};

TEST_F(PublishedControls, EveryRegisteredControlRoundTripsWithChangedValues)
{
    // The list comes from the registration itself, so a newly registered control is tested without
    // a change here. The platform's own classes are not in it and are added by name.
    std::vector<std::string> classes = Zqbrevan2vclreg::PaletteClasses();
    for (const char* platform : {"TEdit", "TButton", "TCheckBox", "TRadioButton", "TListBox", "TComboBox", "TTimer", "TPopupMenu", "TMainMenu", "TMenuItem", "TImageList", "TZipBuilder"})
        classes.push_back(platform);
    for (const std::string& cls : classes) {
        SCOPED_TRACE(cls);
        ASSERT_NE(GetClassInfo(cls), nullptr) << "not published";
        // A new form per class keeps the text down to one component, and a failure down to the
        // class named in the trace.
        TForm source(nullptr);
        source.SetName("Source");
        TComponent* c = FindClass(cls).Create(&source);
        c->SetName("Probe");
        // Timers, menus and image lists are components without a place on the form, so they get
        // neither parent nor bounds.
        if (auto* ctrl = dynamic_cast<TControl*>(c)) {
            ctrl->SetParent(&source);
            ctrl->SetBounds(4, 5, 150, 60);
        }
        Mutate(*c, 1);
        const std::string text = WriteFormText(&source);
        EXPECT_FALSE(Has(text, "B2evanVersion"));
        TForm copy(nullptr);
        ASSERT_NO_THROW(ReadFormText(&copy, text)) << text;
        // What the copy writes is what was read: every stored property came back.
        const std::string again = WriteFormText(&copy);
        // Comparing inside EXPECT_TRUE makes a failure print the differing lines and not two whole
        // form files.
        EXPECT_TRUE(again == text) << LineDiff(text, again);
        TComponent* back = copy.FindComponent("Probe");
        ASSERT_NE(back, nullptr);
        // Equal texts do not show a property that the writer leaves out on both sides, so the
        // values are compared as well. Properties that cannot be both read and set, or that are
        // not stored, are passed over, as the copy has no way to get them from the file.
        for (const TPropInfo* p : GetPropList(ClassInfoOf(c))) {
            if (p->Get && p->Set && !p->NeverStored && p->IsStored(*c)) {
                EXPECT_TRUE(p->Get(*c) == p->Get(*back)) << p->Name;
            }
        }
    }
}

TEST_F(PublishedControls, VersionIsNeverStoredAndIgnoresWrites)
{
    auto* edit = new TZQEdit(form.get());
    edit->SetName("Edit1");
    // The write goes through the type information, as the form reader's would, and must be dropped
    // without an error.
    SetStrProp(edit, "B2evanVersion", "9.9");
    EXPECT_EQ(GetStrProp(edit, "B2evanVersion"), "Version 0.0.0.1");
    const std::string text = WriteFormText(form.get());
    EXPECT_FALSE(Has(text, "B2evanVersion"));
    // A file that holds it anyway loads, and the version stays.
    TForm copy(nullptr);
    std::string forged = text;
    // The line goes in front of the Silent line, which the file holds because a new edit starts
    // with Silent on. If that line were missing, find would return npos and insert would throw.
    forged.insert(forged.find("    Silent"), "    B2evanVersion = \"forged\"\n");
    ReadFormText(&copy, forged);
    EXPECT_EQ(static_cast<TZQEdit*>(copy.FindComponent("Edit1"))->B2evanVersion(), "Version 0.0.0.1");
}

TEST_F(PublishedControls, InitialValuesThatDifferFromTheDeclaredDefaultsAreWritten)
{
    TForm f(nullptr);
    auto* edit = new TZQEdit(&f);
    edit->SetName("Edit1");
    auto* label = new TZQLabel(&f);
    label->SetName("Label1");
    auto* picker = new TZQLineTypeComboBox(&f);
    picker->SetName("Picker1");
    auto* button = new TZQImgButton(&f);
    button->SetName("Button1");
    // Two values matter for each property: the declared default decides whether it is written, and
    // the value set on construction is what a component has if the file leaves it out. The text is
    // taken once, before Silent is changed below, and the later checks still read this first
    // version. They search the whole text, so a component added here must not write one of the
    // lines they look for.
    const std::string text = WriteFormText(&f);
    EXPECT_TRUE(Has(text, "    Silent = True\n")) << text;       // starts true, declared false
    // Turned to the declared default it is left out, and loads as the initial value.
    edit->SetSilent(false);
    EXPECT_FALSE(Has(WriteFormText(&f), "Silent"));
    {
        TForm again(nullptr);
        ReadFormText(&again, WriteFormText(&f));
        EXPECT_TRUE(static_cast<TZQEdit*>(again.FindComponent("Edit1"))->Silent());
    }
    edit->SetSilent(true);
    EXPECT_FALSE(Has(text, "BorderWidth")) << text;             // equal to its default
    EXPECT_TRUE(Has(text, "    Color = clWhite\n")) << text;     // label: white against clWindow
    EXPECT_FALSE(Has(text, "  AutoSize = True")) << text;       // label: equal to its default
    EXPECT_TRUE(Has(text, "    Style = csOwnerDrawFixed\n")) << text;
    EXPECT_TRUE(Has(text, "    AutoSize = False\n")) << text;    // a run-time image button
    TForm copy(nullptr);
    ReadFormText(&copy, text);
    auto* edit2 = static_cast<TZQEdit*>(copy.FindComponent("Edit1"));
    EXPECT_TRUE(edit2->Silent());
    EXPECT_EQ(static_cast<TZQLabel*>(copy.FindComponent("Label1"))->Color(), clWhite);
}

TEST_F(PublishedControls, ADroppedImageButtonGetsItsDesignDefaults)
{
    TForm designed(nullptr);
    // Has to come before the button is made, because the button takes its design-time images on
    // being created for a form that is being designed.
    designed.SetDesigning(true);
    auto* dropped = new TZQImgButton(&designed);
    dropped->SetName("Dropped");
    EXPECT_FALSE(dropped->ButtonImage()->Empty());
    EXPECT_FALSE(dropped->MouseDownImage()->Empty());
    EXPECT_TRUE(dropped->AutoSize());
    const std::string text = WriteFormText(&designed);
    EXPECT_FALSE(Has(text, "AutoSize")) << text;   // the declared default
    EXPECT_TRUE(Has(text, "ButtonImage.Data = {")) << text;
    // At run time the file loads the images it carries; AutoSize, left out, starts off.
    TForm run(nullptr);
    // The second form is not in design mode, so the button made there can get its images only from
    // the file.
    ReadFormText(&run, text);
    auto* loaded = static_cast<TZQImgButton*>(run.FindComponent("Dropped"));
    EXPECT_FALSE(loaded->AutoSize());
    EXPECT_EQ(loaded->ButtonImage()->Width(), dropped->ButtonImage()->Width());
    EXPECT_FALSE(loaded->ComponentState().Contains(csDesigning));

    // Bitmap combo boxes placed at design time get their button images; made at run
    // time they stay empty.
    auto* combo = new TZQBitComboBox(&designed);
    EXPECT_FALSE(combo->ImageDown()->Bitmap()->Empty());
    EXPECT_FALSE(combo->ImageUp()->Bitmap()->Empty());
    // Declared after its owner, so it is destroyed before it, and the form does not outlive its
    // list entry for a local object.
    TZQBitComboBox atRunTime(&run);
    EXPECT_TRUE(atRunTime.ImageUp()->Bitmap()->Empty());
}

TEST_F(PublishedControls, ALoadedTabControlKeepsItsStreamedBitmaps)
{
    auto* t = new TZQTabControl(form.get());
    t->SetName("Tabs1");
    t->SetParent(form.get());
    t->SetTabStyle(tsStyle2);
    // Making the window applies the skin of the chosen style. The changes by hand have to follow
    // it, or the skin would replace them.
    t->HandleNeeded();
    // Change the skin by hand: a red centre bitmap and other margins.
    TBitmap red(7, 5);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect({0, 0, 7, 5});
    t->SetBitmap(TZQCustomTabControl::ActiveCenter, &red);
    t->SetTabCaptionMargin(4);
    t->Tabs()->Add("현재가");
    const std::string text = WriteFormText(form.get());
    // The file records the style as TabStyleVar together with InitCount = 1, and leaves TabStyle
    // itself out. Searching for both lines as one string also fixes their order.
    EXPECT_TRUE(Has(text, "    InitCount = 1\n    TabStyleVar = 1\n")) << text;
    EXPECT_FALSE(Has(text, "    TabStyle =")) << text;

    TForm copy(nullptr);
    copy.SetBounds(0, 0, 240, 160);
    ReadFormText(&copy, text);
    copy.Show();
    auto* back = static_cast<TZQTabControl*>(copy.FindComponent("Tabs1"));
    // Makes the window once more, which is the moment a skin could overwrite the loaded bitmap and
    // margin.
    back->RecreateWnd();
    EXPECT_EQ(back->TabStyle(), tsStyle2);
    EXPECT_EQ(back->TabCaptionMargin(), 4);
    EXPECT_EQ(back->ActiveCenterTabBitmap()->Width(), 7);
    // Width 7 and the red pixel in the middle of the 7 x 5 bitmap show that the changed picture
    // came back.
    EXPECT_EQ(back->ActiveCenterTabBitmap()->Canvas()->Pixel(3, 2), clRed);

    // Made in code, the same settings give way to the skin when the window is made.
    auto* fresh = new TZQTabControl(&copy);
    // Sets the same property the file stores, but on a control that has not read an InitCount.
    // That one takes the skin's margin of 11 in place of the 4.
    fresh->SetTabStyleVar(tsStyle2);
    fresh->SetTabCaptionMargin(4);
    fresh->SetParent(&copy);
    fresh->RecreateWnd();
    EXPECT_EQ(fresh->TabCaptionMargin(), 11);   // the skin's
}

TEST_F(PublishedControls, CollectionsAndNestedObjectsRoundTrip)
{
    TForm f(nullptr);
    auto* grid = new TZQHogaGrid(&f);
    grid->SetName("Hoga1");
    grid->SetParent(&f);
    // Starts from no columns, so the count of 2 and the item numbers below come from this test
    // alone.
    grid->Columns()->Clear();
    grid->Columns()->Add()->SetHeaderName("매도잔량");
    grid->Columns()->Add()->SetFormat("#,##0.00");
    grid->ColorInfo()->SetRiseColor(clRed);
    const std::string text = WriteFormText(&f);
    // The count stands directly before the items, which are numbered from 0. A reader can then
    // make the items before it fills them.
    EXPECT_TRUE(Has(text, "    Columns.Count = 2\n    Columns.Item0.HeaderName = \"매도잔량\"\n")) << text;
    EXPECT_TRUE(Has(text, "    Columns.Item1.Format = \"#,##0.00\"\n")) << text;
    EXPECT_TRUE(Has(text, "    ColorInfo.RiseColor = clRed\n")) << text;
    TForm copy(nullptr);
    ReadFormText(&copy, text);
    auto* back = static_cast<TZQHogaGrid*>(copy.FindComponent("Hoga1"));
    // Stops the test if the count is wrong, since the next line takes item 0.
    ASSERT_EQ(back->Columns()->Count(), 2);
    EXPECT_EQ(back->Columns()->Items(0)->HeaderName(), "매도잔량");
    EXPECT_EQ(back->ColorInfo()->RiseColor(), clRed);
    // An item the count does not cover is an error.
    std::string bad = text;
    // The 13 is the length of "Columns.Item1". With two columns the valid numbers are 0 and 1, so
    // Item7 points past the end.
    bad.replace(bad.find("Columns.Item1"), 13, "Columns.Item7");
    TForm other(nullptr);
    EXPECT_THROW(ReadFormText(&other, bad), EFormFileError);
    // A failed read must leave nothing behind, not even the grid whose first lines were correct.
    EXPECT_EQ(other.ComponentCount(), 0);
}

TEST_F(PublishedControls, CaptionButtonItemsTakeTheirPicturesFromTheFile)
{
    // Different widths, 4 and 5, reveal a mix-up of the two pictures, and the blue pixel shows
    // that the content travels and not just the size.
    TBitmap down(4, 3), up(5, 3);
    up.Canvas()->SetPixel(1, 1, clBlue);
    TForm designed(nullptr);
    designed.SetDesigning(true);
    auto* buttons = new TZQCaptionButton(&designed);
    buttons->SetName("Caption1");
    // The defaults must be in place before Add, because a new item takes them when it is added.
    buttons->DefPicDown()->SetBitmap(&down);
    buttons->DefPicUp()->SetBitmap(&up);
    buttons->ButtonList()->Add()->SetName("Close");   // designed: takes the default pictures
    ASSERT_EQ(buttons->ButtonList()->GetItem(0)->PicUp()->Width(), 5);
    const std::string text = WriteFormText(&designed);
    EXPECT_TRUE(Has(text, "    ButtonList.Item0.PicUp.Bitmap.Data = {")) << text;

    TForm run(nullptr);
    ReadFormText(&run, text);
    auto* back = static_cast<TZQCaptionButton*>(run.FindComponent("Caption1"));
    ASSERT_EQ(back->ButtonList()->Count(), 1);
    TZQButtonItem* item = back->ButtonList()->GetItem(0);
    EXPECT_EQ(item->Name(), "Close");
    // Both pictures come from the item's own entries in the file; no default is set by hand on the
    // second form.
    EXPECT_EQ(item->PicUp()->Width(), 5);
    EXPECT_EQ(item->PicUp()->Bitmap()->Canvas()->Pixel(1, 1), clBlue);
    EXPECT_EQ(item->PicDown()->Width(), 4);
}

TEST_F(PublishedControls, ALabelIsMeasuredOnceItIsLoaded)
{
    // The file's width is read while loading; the label fits its text afterwards.
    const std::string text =
        "object F: TForm\n"
        "  object Label1: TZQLabel\n"
        "    Width = 5\n"
        "    Caption = \"한참 긴 안내 문구입니다\"\n"
        "  end\n"
        "end\n";
    TForm f(nullptr);
    ReadFormText(&f, text);
    auto* label = static_cast<TZQLabel*>(f.FindComponent("Label1"));
    // The Width of 5 stands before the caption in the file, so a label that was not measured again
    // after loading would still be 5 wide.
    EXPECT_GT(label->Width(), 50);
    EXPECT_FALSE(label->ComponentState().Contains(csLoading));
}

TEST_F(PublishedControls, TrackBarRangeIsReadBeforeItsPosition)
{
    TForm f(nullptr);
    auto* bar = new TZQTrackBar(&f);
    bar->SetName("Track1");
    // Max is set first here too, so that 420 lies inside the range when it is assigned. The reader
    // has to keep the same order for the copy.
    bar->SetMax(500);
    bar->SetPosition(420);
    TForm copy(nullptr);
    ReadFormText(&copy, WriteFormText(&f));
    EXPECT_EQ(static_cast<TZQTrackBar*>(copy.FindComponent("Track1"))->Position(), 420);
}

} // namespace
