/*
 * Checks the text form format from end to end: published property tables, the parser and printer,
 * reading text into live component trees, writing them back, and refusing damaged input.
 * PublishProbes makes the probe classes known, and the fixture calls it and clears gLoaded before
 * each of its tests. Many tests share a pattern: build a form, write it with WriteFormText, edit
 * the string where needed, read it into a fresh form and compare. The Loaded overrides append to
 * gLoaded, which shows both that the call came and in which order.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/FormFile.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"
#include "platform/TypInfo.h"
#include "platform/testing/TempDir.h"

namespace {

// Of the classes here, TProbePanel and TProbeForm add to this, so a button, list or timer that was
// read leaves no entry and is absent from the expected lists.
std::vector<std::string> gLoaded;

// A container with pseudo-properties: a 4-byte binary block and a list of floats
// whose length comes from a counter written before it.
class TProbePanel : public TCustomControl {
public:
    explicit TProbePanel(TComponent* AOwner) : TCustomControl(AOwner) { ControlStyle().Include(csAcceptsControls); }
    std::string ClassName() const override { return "TProbePanel"; }
    std::vector<std::uint8_t> Block;     // empty until set or read
    std::vector<double> Ratios;
    int Level = 0;
    TComponent* Buddy = nullptr;
    void SetBuddy(TComponent* c) { Buddy = c; }
    TComponent* GetBuddy() const { return Buddy; }
    int GetLevel() const { return Level; }
    void SetLevel(int v) { Level = v; }
    // Taken inside Loaded, because a look at Buddy after reading could not tell whether the
    // reference was resolved before or after that call.
    bool BuddyKnownAtLoaded = false;

protected:
    // Serves both directions: a filer that reads calls the first function of a property, one that
    // writes calls the second, and the last argument says whether there is anything to write. An
    // empty Block or Ratios therefore leaves no line in the text.
    void DefineProperties(TFiler& Filer) override
    {
        TCustomControl::DefineProperties(Filer);
        Filer.DefineBinaryProperty(
            "Block",
            [this](TStream& s) {
                // The size is fixed at four bytes. Text with two bytes makes ReadBuffer run short
                // and text with five leaves one unread; BadTreesLeaveTheFormAsItWas expects both
                // to be refused.
                Block.assign(4, 0);
                s.ReadBuffer(Block.data(), 4);
            },
            [this](TStream& s) { s.WriteBuffer(Block.data(), int(Block.size())); }, !Block.empty());
        Filer.DefineProperty(
            "Ratios",
            [this](TReader& r) {
                // Reading replaces the old numbers instead of adding to them. The loop stops at
                // the end of the list, so the text carries whatever number of values the writer
                // put between its begin and end.
                Ratios.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    Ratios.push_back(r.ReadFloat());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (double d : Ratios)
                    w.WriteFloat(d);
                w.WriteListEnd();
            },
            !Ratios.empty());
    }
    void Loaded() override
    {
        TCustomControl::Loaded();
        BuddyKnownAtLoaded = Buddy != nullptr;
        gLoaded.push_back(Name());
    }
};

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    std::string ClassName() const override { return "TProbeForm"; }
    void ButtonClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
    // Has no body because binding by name depends on the signature: this one fits OnDrawItem,
    // while ButtonClick offered to OnKeyPress is refused.
    void ListDraw(TWinControl*, int, TRect, TOwnerDrawState) {}
    void FormShow(TObject*) {}
    std::vector<std::string> Clicks;
    void Loaded() override
    {
        TForm::Loaded();
        gLoaded.push_back("form");
    }
};

void PublishProbes()
{
    // SetUp calls this before each test, but the tables and class registrations outlive a test, so
    // the flag lets them be made once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Level has the default 3, and a value equal to its default is left out of the text; the 7 set
    // by Build differs and is written.
    Publish<TProbePanel>("TProbePanel", "TCustomControl")
        .Int("Level", &TProbePanel::GetLevel, &TProbePanel::SetLevel).Default(3)
        .Component<TComponent>("Buddy", "TComponent", &TProbePanel::GetBuddy, &TProbePanel::SetBuddy)
        .Str("Caption", &TControl::Caption, &TControl::SetCaption);
    Publish<TProbeForm>("TProbeForm", "TForm")
        .Method("ButtonClick", &TProbeForm::ButtonClick)
        .Method("ListDraw", &TProbeForm::ListDraw)
        .Method("FormShow", &TProbeForm::FormShow);
    RegisterComponentClass<TProbePanel>("TProbePanel");
    RegisterComponentClass<TProbeForm>("TProbeForm");
}

class FormFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PublishProbes();
        gLoaded.clear();
    }

    // A form with a panel holding a button and a list, a timer at form level.
    void Build(TProbeForm& f)
    {
        f.SetName("ProbeForm");
        f.SetCaption("주문 창");
        f.SetBounds(10, 20, 400, 300);
        auto* panel = new TProbePanel(&f);
        panel->SetName("Panel1");
        panel->SetParent(&f);
        panel->SetBounds(0, 0, 200, 100);
        // Quote, line break and backslash each need an escape in the text, so this caption shows
        // that printer and parser agree on them.
        panel->SetCaption("say \"hi\"\n\\");
        panel->Level = 7;
        panel->Block = {1, 2, 0xAB, 0xFF};
        panel->Ratios = {0.5, 0.25, 1e-7};
        auto* button = new TButton(panel);   // owned by the panel: not part of the form's tree
        button->SetName("Inner");
        auto* ok = new TButton(&f);
        ok->SetName("OkButton");
        ok->SetParent(panel);
        ok->SetCaption("확인");
        ok->SetEnabled(false);
        ok->Font()->SetStyle({fsBold, fsUnderline});
        ok->SetParentFont(false);
        SetOrdProp(ok, "ModalResult", mrOk);
        auto* list = new TListBox(&f);
        list->SetName("List1");
        list->SetParent(&f);
        list->Items()->Add("하나");
        list->Items()->Add("");
        list->SetStyle(lbOwnerDrawFixed);
        auto* timer = new TTimer(&f);
        timer->SetName("Timer1");
        timer->SetInterval(250);
        // Written as the name Timer1, not as a nested object. The timer is created after the
        // panel, so the reader must cope with a name whose component may not exist yet.
        panel->Buddy = timer;
    }
};

TEST_F(FormFileTest, TablesAreInheritedAndFoundByName)
{
    TButton b(nullptr);
    // Asked in lower case and answered with the declared spelling: the lookup ignores case.
    const TPropInfo* left = GetPropInfo(&b, "left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Name, "Left");
    EXPECT_EQ(left->Kind, tkInteger);
    EXPECT_EQ(GetPropInfo("TButton", "ModalResult")->TypeName, "TModalResult");
    EXPECT_EQ(GetPropInfo("TButton", "Nothing"), nullptr);
    EXPECT_EQ(GetPropInfo("TNoSuchClass", "Left"), nullptr);
    // The form redeclares Visible with another default; the list keeps one entry.
    const auto props = GetPropList(GetClassInfo("TForm"));
    int visible = 0;
    for (auto* p : props)
        visible += p->Name == "Visible";
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(std::get<std::int64_t>(*GetPropInfo("TForm", "Visible")->Default), 0);
    EXPECT_EQ(std::get<std::int64_t>(*GetPropInfo("TButton", "Visible")->Default), 1);

    SetStrProp(&b, "Caption", "가나");
    EXPECT_EQ(b.Caption(), "가나");
    SetOrdProp(&b, "Width", 77);
    EXPECT_EQ(GetOrdProp(&b, "Width"), 77);
    // The three refusals differ: 99 is no value of the enumeration, Width does not take a string,
    // and Nothing is no property at all. The same missing name given to GetPropInfo returns a null
    // pointer instead of throwing.
    EXPECT_THROW(SetOrdProp(&b, "Align", 99), EPropertyError);
    EXPECT_THROW(SetStrProp(&b, "Width", "x"), EPropertyError);
    EXPECT_THROW(GetOrdProp(&b, "Nothing"), EPropertyError);
    // A class that is not published itself gets its nearest published base's table.
    class TLocal : public TButton {
    public:
        using TButton::TButton;
        std::string ClassName() const override { return "TLocal"; }
    } local(nullptr);
    EXPECT_EQ(ClassInfoOf(&local)->Name, "TButton");
    // A withdrawn table is gone, and its subclasses fall back to what is left.
    Publish<TLocal>("TLocal", "TButton").Int("Extra", [](TLocal&) { return 1; });
    EXPECT_NE(GetPropInfo(&local, "Extra"), nullptr);
    UnRegisterClassInfo("TLocal");
    EXPECT_EQ(GetPropInfo(&local, "Extra"), nullptr);
    EXPECT_EQ(ClassInfoOf(&local)->Name, "TButton");
}

TEST_F(FormFileTest, TextParsesAndPrintsEveryValueKind)
{
    const std::string text =
        "object F: TProbeForm\n"
        "  A = -12\n"
        "  B = $00FF00AA\n"
        "  C = 0.5\n"
        "  D = \"x\\\"y\\\\z\\n\\t\\x01한글\"\n"
        "  E = alClient\n"
        "  F.G = [fsBold, fsItalic]\n"
        "  H = ()\n"
        "  I = (\n"
        "    1\n"
        "    \"a\"\n"
        "    (\n"
        "      2.0\n"
        "    )\n"
        "  )\n"
        "  J = {\n"
        "    00FFAB\n"
        "  }\n"
        "  K = []\n"
        "  L = NaN\n"
        "  object TTimer\n"
        "  end\n"
        "end\n";
    TFormObject o = ParseFormText(text);
    ASSERT_EQ(o.Props.size(), 11u);
    EXPECT_EQ(o.Props[0].Value.Int, -12);
    EXPECT_EQ(o.Props[1].Value.Int, 0xFF00AA);
    EXPECT_EQ(o.Props[3].Value.Str, "x\"y\\z\n\t\x01한글");
    EXPECT_EQ(o.Props[5].Name, "F.G");
    EXPECT_EQ(o.Props[5].Value.Names, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(o.Props[7].Value.Items.size(), 3u);
    EXPECT_EQ(o.Props[8].Value.Bytes, (std::vector<std::uint8_t>{0, 0xFF, 0xAB}));
    EXPECT_EQ(o.Props[8].Line, 16);
    EXPECT_EQ(o.Children.size(), 1u);
    // Printing is stable: the printed text parses to the same text again.
    const std::string once = FormObjectToText(o);
    EXPECT_EQ(FormObjectToText(ParseFormText(once)), once);
    EXPECT_NE(once.find("I = (\n    1\n    \"a\"\n    (\n      2.0\n    )\n  )\n"), std::string::npos);
}

TEST_F(FormFileTest, TextErrorsNameTheLine)
{
    struct Case {
        const char* text;
        int line;
        const char* words;
    } cases[] = {
        {"", 1, "empty"},
        {"object F: TProbeForm\n  Left = 1\n", 3, "ends inside"},
        {"object F: TProbeForm\n  Left = \"open\nend\n", 2, "unterminated"},
        {"object F: TProbeForm\n  Left 1\nend\n", 2, "\"=\" expected"},
        {"object F: TProbeForm\n  B = {\n 0A1\n }\nend\n", 4, "odd number"},
        {"object F: TProbeForm\n  B = {\n 0G\n }\nend\n", 3, "hex digit"},
        {"object F: TProbeForm\n  B = { 00\n", 2, "unterminated binary"},
        {"object F: TProbeForm\n  B = 99999999999999999999\nend\n", 2, "out of range"},
        {"object F: TProbeForm\n  B = 12ab\nend\n", 2, "bad number"},
        {"object F: TProbeForm\n  B = \"\xC3\x28\"\nend\n", 2, "UTF-8"},
        {"object F: TProbeForm\n  B = \"\\x80\"\nend\n", 2, "escape"},
        {"object F: TProbeForm\n  B = (1\nend\n", 4, "inside a list (line 2)"},
        {"object F: TProbeForm\nend\nend\n", 3, "after the end"},
        {"object F: TProbeForm\n  B = @\nend\n", 2, "unexpected character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseFormText(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Line, c.line) << e.Message;
            EXPECT_NE(e.Message.find(c.words), std::string::npos) << e.Message;
            // rfind with start position 0 can match at the very beginning alone, so the message
            // has to start with this prefix.
            EXPECT_EQ(e.Message.rfind("Form file line " + std::to_string(c.line) + ": ", 0), 0u) << e.Message;
        }
    }
    // Deep nesting is refused, not a stack overflow.
    std::string deep = "object F: TProbeForm\n  A = ";
    for (int i = 0; i < 10000; ++i)
        deep += "(";
    EXPECT_THROW(ParseFormText(deep), EFormFileError);
    std::string objects;
    for (int i = 0; i < 10000; ++i)
        objects += "object T: TTimer\n";
    EXPECT_THROW(ParseFormText(objects), EFormFileError);
}

TEST_F(FormFileTest, TreeRoundTripsWithParentsEventsReferencesAndPseudoProperties)
{
    TProbeForm f;
    Build(f);
    // Events bind by name through the reader only; they are added to the text below.
    const std::string text = WriteFormText(&f);
    EXPECT_EQ(text, WriteFormText(&f));   // deterministic
    // The button owned by the panel is the panel's business, not the form's.
    EXPECT_EQ(text.find("Inner"), std::string::npos);
    EXPECT_NE(text.find("  Caption = \"주문 창\"\n"), std::string::npos);
    // The bytes 1, 2, 0xAB and 0xFF print as two digits each. The indentation shows the level: two
    // spaces per object, and two more for the contents of the block.
    EXPECT_NE(text.find("    Block = {\n      0102ABFF\n    }\n"), std::string::npos);
    EXPECT_NE(text.find("    Buddy = Timer1\n"), std::string::npos);
    EXPECT_NE(text.find("      Font.Style = [fsBold, fsUnderline]\n"), std::string::npos);
    EXPECT_NE(text.find("      ModalResult = 1\n"), std::string::npos);
    // Defaults are not written: the button's Visible, the list's Sorted, the form's Tag.
    EXPECT_EQ(text.find("Visible"), std::string::npos);
    EXPECT_EQ(text.find("Sorted"), std::string::npos);
    EXPECT_EQ(text.find("Tag ="), std::string::npos);

    std::string withEvents = text;
    // Each line goes in front of something already in the text, with the indentation of the object
    // it belongs to. The position is searched anew for every insert because the previous one may
    // have shifted the text.
    withEvents.insert(withEvents.find("      Caption = \"확인\""), "      OnClick = ButtonClick\n");
    withEvents.insert(withEvents.find("    Style = lbOwnerDrawFixed"), "    OnDrawItem = ListDraw\n");
    withEvents.insert(withEvents.find("  object Panel1"), "  OnShow = FormShow\n");

    TProbeForm g;
    ReadFormText(&g, withEvents);
    EXPECT_EQ(g.Name(), "ProbeForm");
    EXPECT_EQ(g.Caption(), "주문 창");
    EXPECT_EQ(g.Width(), 400);
    auto* panel = dynamic_cast<TProbePanel*>(g.FindComponent("Panel1"));
    auto* ok2 = dynamic_cast<TButton*>(g.FindComponent("OkButton"));
    auto* list = dynamic_cast<TListBox*>(g.FindComponent("List1"));
    ASSERT_TRUE(panel && ok2 && list);
    EXPECT_EQ(panel->Parent(), &g);
    // Nesting in the text gives the Parent; the Owner is the form being read, even for a button
    // inside a panel.
    EXPECT_EQ(ok2->Parent(), panel);
    EXPECT_EQ(ok2->Owner(), &g);
    EXPECT_EQ(panel->Caption(), "say \"hi\"\n\\");
    EXPECT_EQ(panel->Level, 7);
    EXPECT_EQ(panel->Block, (std::vector<std::uint8_t>{1, 2, 0xAB, 0xFF}));
    EXPECT_EQ(panel->Ratios, (std::vector<double>{0.5, 0.25, 1e-7}));
    EXPECT_EQ(panel->Buddy, g.FindComponent("Timer1"));
    EXPECT_TRUE(panel->BuddyKnownAtLoaded);   // references are resolved before Loaded
    EXPECT_FALSE(ok2->Enabled());
    EXPECT_EQ(ok2->ModalResult(), mrOk);
    EXPECT_TRUE(ok2->Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(list->Items()->Count(), 2);
    EXPECT_EQ(list->Items()->Strings(0), "하나");
    EXPECT_EQ(static_cast<TTimer*>(g.FindComponent("Timer1"))->Interval(), 250u);
    // Loaded once for each component read, the form last.
    EXPECT_EQ(gLoaded, (std::vector<std::string>{"Panel1", "form"}));
    EXPECT_FALSE(g.ComponentState().Contains(csLoading));
    EXPECT_FALSE(panel->ComponentState().Contains(csReading));
    // The event calls the form's method, and the binding is written back by name.
    ASSERT_TRUE(bool(ok2->OnClick));
    ok2->OnClick(ok2);
    EXPECT_EQ(g.Clicks, (std::vector<std::string>{"OkButton"}));
    EXPECT_TRUE(bool(list->OnDrawItem));
    const std::string again = WriteFormText(&g);
    EXPECT_NE(again.find("      OnClick = ButtonClick\n"), std::string::npos);
    EXPECT_NE(again.find("  OnShow = FormShow\n"), std::string::npos);
    TProbeForm h;
    ReadFormText(&h, again);
    EXPECT_EQ(WriteFormText(&h), again);
}

TEST_F(FormFileTest, BadTreesLeaveTheFormAsItWas)
{
    const std::string good =
        "object ProbeForm: TProbeForm\n"      // 1
        "  Caption = \"new\"\n"                // 2
        "  object Panel1: TProbePanel\n"       // 3
        "    Level = 5\n"                      // 4
        "    object Ok: TButton\n"             // 5
        "      Caption = \"OK\"\n"             // 6
        "    end\n"                            // 7
        "  end\n"                              // 8
        "end\n";                               // 9
    struct Case {
        const char* what;
        std::string from, to;
        int line;
        const char* words;
    } cases[] = {
        {"unknown class", "TButton", "TEvilThing", 5, "unknown class TEvilThing"},
        {"unknown property", "Level = 5", "Lvl = 5", 4, "unknown property Lvl"},
        {"wrong type", "Level = 5", "Level = \"five\"", 4, "wrong type"},
        {"bad enum", "Level = 5", "Align = alSideways", 4, "unknown value alSideways"},
        {"object as value", "Level = 5", "Font = 3", 4, "is an object"},
        {"long block", "Level = 5", "Block = {0102030405}", 4, "wrong length"},
        {"short block", "Level = 5", "Block = {0102}", 4, "too short"},
        {"not a block", "Level = 5", "Block = 1", 4, "binary block"},
        {"list too long", "Level = 5", "Ratios = (1 2)\n    Ratios = 1", 5, "a list"},
        {"duplicate name", "Ok: TButton", "Panel1: TButton", 5, "used twice"},
        {"unknown method", "Caption = \"OK\"", "OnClick = DeleteAllFiles", 6, "no published method DeleteAllFiles"},
        {"method of the wrong type", "Caption = \"OK\"", "OnKeyPress = ButtonClick", 6, "does not fit"},
        {"unknown reference", "Level = 5", "Buddy = Nobody", 4, "no component named Nobody"},
        {"setter refuses", "Caption = \"new\"", "Name = \"1x\"", 2, "Name"},
        {"control in a non-container", "object Ok: TButton\n      Caption = \"OK\"\n    end",
         "object T: TTimer\n      object Ok: TButton\n      end\n    end", 6, "holds no controls"},
        {"wrong root", "ProbeForm: TProbeForm", "ProbeForm: TForm", 1, "not a TProbeForm"},
        {"truncated", "  end\nend\n", "  end\n", 9, "ends inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        const auto at = text.find(c.from);
        // A from text that no longer occurs in good would otherwise make replace throw, with npos
        // as its position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        TProbeForm f;
        f.SetName("Before");
        f.SetCaption("old");
        // One component that was there before the read. A count of 1 afterwards shows that it
        // stayed and that nothing from the text was left beside it; it has no parent, so
        // ControlCount is 0.
        auto* keep = new TEdit(&f);
        keep->SetName("Keep");
        gLoaded.clear();
        try {
            ReadFormText(&f, text);
            ADD_FAILURE() << "no error";
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Line, c.line) << e.Message;
            EXPECT_NE(e.Message.find(c.words), std::string::npos) << e.Message;
        }
        EXPECT_EQ(f.ComponentCount(), 1);
        EXPECT_EQ(f.ControlCount(), 0);
        EXPECT_EQ(f.Caption(), "old");
        EXPECT_EQ(f.Name(), "Before");
        EXPECT_TRUE(gLoaded.empty());
        EXPECT_FALSE(f.ComponentState().Contains(csLoading));
        EXPECT_FALSE(f.ComponentState().Contains(csReading));
    }
    // A name already on the form counts as used.
    TProbeForm f;
    (new TEdit(&f))->SetName("Ok");
    EXPECT_THROW(ReadFormText(&f, good), EFormFileError);
    EXPECT_EQ(f.ComponentCount(), 1);
}

TEST_F(FormFileTest, StreamsFilesAndCreationByClassName)
{
    TProbeForm f;
    Build(f);
    TempDir dir;
    WriteFormFile(&f, dir.File("probe.frm"));
    TProbeForm g;
    ReadFormFile(&g, dir.File("probe.frm"));
    EXPECT_EQ(WriteFormText(&g), WriteFormText(&f));

    TMemoryStream ms;
    WriteForm(&f, ms);
    // Writing leaves the stream at its end, and reading starts at the current position.
    ms.SetPosition(0);
    TProbeForm h;
    ReadForm(&h, ms);
    EXPECT_EQ(h.ComponentCount(), f.ComponentCount() );

    std::unique_ptr<TComponent> made(CreateFormFromText(WriteFormText(&f)));
    ASSERT_NE(dynamic_cast<TProbeForm*>(made.get()), nullptr);
    // Panel1, OkButton, List1 and Timer1. Inner is owned by the panel and did not reach the text.
    EXPECT_EQ(made->ComponentCount(), 4);
    EXPECT_THROW(CreateFormFromText("object X: TNotRegistered\nend\n"), EFormFileError);
    EXPECT_THROW(CreateFormFromText("object X: TProbeForm\n  Bad = 1\nend\n"), EFormFileError);
}

TEST_F(FormFileTest, BitmapsAndFontsNest)
{
    TProbeForm f;
    f.SetName("F");
    auto* picHolder = new TProbePanel(&f);
    picHolder->SetName("P");
    picHolder->SetParent(&f);
    picHolder->SetParentFont(false);
    picHolder->Font()->SetName("굴림");
    picHolder->Font()->SetHeight(-12);
    TBitmap bmp(3, 2);
    bmp.Canvas()->SetPixel(1, 1, clRed);
    {
        // Write the picture's properties through a one-off class that publishes it.
        class TPicHolder : public TComponent {
        public:
            using TComponent::TComponent;
            std::string ClassName() const override { return "TPicHolderProbe"; }
            TPicture Picture;
            TPicture* GetPicture() { return &Picture; }
        };
        Publish<TPicHolder>("TPicHolderProbe", "TComponent").Object("Picture", "TPicture", &TPicHolder::GetPicture);
        RegisterComponentClass<TPicHolder>("TPicHolderProbe");
        auto* ph = new TPicHolder(&f);
        ph->SetName("Pics");
        ph->Picture.SetBitmap(&bmp);
        const std::string text = WriteFormText(&f);
        // The block starts with width and height as 4-byte numbers, low byte first: 03000000 is 3
        // and 02000000 is 2.
        EXPECT_NE(text.find("    Picture.Bitmap.Data = {\n      0300000002000000"), std::string::npos) << text;
        EXPECT_NE(text.find("    Font.Name = \"굴림\"\n"), std::string::npos) << text;
        TProbeForm g;
        ReadFormText(&g, text);
        auto* ph2 = dynamic_cast<TPicHolder*>(g.FindComponent("Pics"));
        ASSERT_NE(ph2, nullptr);
        EXPECT_EQ(ph2->Picture.Width(), 3);
        EXPECT_EQ(ph2->Picture.Bitmap()->Canvas()->Pixel(1, 1), clRed);
        EXPECT_EQ(g.FindComponent("P") ? static_cast<TControl*>(g.FindComponent("P"))->Font()->Height() : 0, -12);
        // A block whose size does not match its pixels is refused.
        std::string bad = text;
        // The 16 digits replaced are those two numbers. The header now claims 4 by 2 while the
        // pixels are still those of 3 by 2.
        bad.replace(bad.find("0300000002000000"), 16, "0400000002000000");
        TProbeForm h;
        EXPECT_THROW(ReadFormText(&h, bad), EFormFileError);
        EXPECT_EQ(h.ComponentCount(), 0);
    }
}

TEST_F(FormFileTest, DamagedFilesGiveAnErrorOrAWholeForm)
{
    TProbeForm f;
    Build(f);
    const std::string good = WriteFormText(&f);
    // The fixed seed makes the same damage on every run, so a failure can be repeated.
    std::mt19937 rng(20261226);
    // Characters with a meaning in the format, so that damage hits the structure. The last three
    // are the bytes of one Korean syllable; placed singly they give broken UTF-8. sizeof counts
    // the closing zero, which is why 1 is taken off below.
    const char alphabet[] = "object end = : ( ) [ ] { } , \" \\ $ - 0 9 A F x . \n\xED\x95\x9C";
    int errors = 0;
    for (int round = 0; round < 600; ++round) {
        std::string text = good;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            }
            // The next edit takes a random number modulo the size, which must not be 0.
            if (text.empty())
                text = "x";
        }
        TProbeForm g;
        // Having no error is allowed, as a changed letter in a caption still gives a valid form.
        // Another exception type is not caught and fails the test.
        try {
            ReadFormText(&g, text);
        } catch (const EFormFileError& e) {
            ++errors;
            EXPECT_GT(e.Line, 0);
            EXPECT_EQ(g.ComponentCount(), 0) << text;
        }
    }
    EXPECT_GT(errors, 100);   // most damage is caught
}

TEST_F(FormFileTest, ImageListsKeepTheirPictures)
{
    TProbeForm f;
    f.SetName("F");
    auto* list = new TImageList(&f);
    list->SetName("Images");
    list->SetWidth(4);
    list->SetHeight(3);
    TBitmap red(4, 3), blue(4, 3);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect({0, 0, 4, 3});
    blue.Canvas()->Brush()->SetColor(clBlue);
    blue.Canvas()->FillRect({0, 0, 4, 3});
    list->Add(&red);
    list->Add(&blue);
    const std::string text = WriteFormText(&f);
    // The block begins with the number of pictures as a 4-byte value, low byte first: 02000000 is
    // 2.
    EXPECT_NE(text.find("    Bitmap = {\n      02000000"), std::string::npos) << text;
    TProbeForm g;
    ReadFormText(&g, text);
    auto* back = static_cast<TImageList*>(g.FindComponent("Images"));
    ASSERT_EQ(back->Count(), 2);
    TBitmap out(4, 3);
    // Index 1 is the second picture added, so blue also proves that the order was kept.
    back->GetBitmap(1, &out);
    EXPECT_EQ(out.Canvas()->Pixel(2, 1), clBlue);
    // A count that does not match the pixels is refused.
    std::string bad = text;
    // The 16 characters are the brace, the line break, six spaces and eight digits. The count
    // becomes 3 with pixels for two pictures.
    bad.replace(bad.find("{\n      02000000"), 16, "{\n      03000000");
    TProbeForm h;
    EXPECT_THROW(ReadFormText(&h, bad), EFormFileError);
    EXPECT_EQ(h.ComponentCount(), 0);
}

TEST_F(FormFileTest, MenusKeepTheirItemTree)
{
    TProbeForm f;
    f.SetName("F");
    auto* menu = new TPopupMenu(&f);
    menu->SetName("Popup1");
    // The form owns each item; its place in the menu comes from Add afterwards. The form read back
    // is expected to show the same split.
    auto item = [&f](const char* name, const char* caption) {
        auto* m = new TMenuItem(&f);
        m->SetName(name);
        m->SetCaption(caption);
        return m;
    };
    TMenuItem* open = item("mnuOpen", "열기");
    TMenuItem* line = item("N1", "-");
    TMenuItem* more = item("mnuMore", "더보기");
    TMenuItem* sub = item("mnuSub", "하위");
    sub->SetChecked(true);
    menu->Items()->Add(open);
    menu->Items()->Add(line);
    menu->Items()->Add(more);
    more->Add(sub);
    std::string text = WriteFormText(&f);
    // Items stand directly under the menu; the root that Items() returns has no object line of its
    // own.
    EXPECT_NE(text.find("  object Popup1: TPopupMenu\n    object mnuOpen: TMenuItem\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    object mnuMore: TMenuItem\n      Caption = \"더보기\"\n      object mnuSub: TMenuItem\n"),
              std::string::npos) << text;
    text.insert(text.find("      Caption = \"열기\""), "      OnClick = ButtonClick\n");

    TProbeForm g;
    ReadFormText(&g, text);
    auto* menu2 = static_cast<TPopupMenu*>(g.FindComponent("Popup1"));
    ASSERT_EQ(menu2->Items()->Count(), 3);
    EXPECT_TRUE(menu2->Items()->Items(1)->IsLine());
    TMenuItem* more2 = menu2->Items()->Items(2);
    ASSERT_EQ(more2->Count(), 1);
    EXPECT_TRUE(more2->Items(0)->Checked());
    EXPECT_EQ(more2->Items(0)->Owner(), &g);
    menu2->Items()->Items(0)->Click();
    EXPECT_EQ(g.Clicks, (std::vector<std::string>{"mnuOpen"}));

    // An item only stands inside a menu or an item; a control never inside a menu.
    for (const char* bad : {"object F: TProbeForm\n  object T: TTimer\n    object I: TMenuItem\n    end\n  end\nend\n",
                            "object F: TProbeForm\n  object M: TPopupMenu\n    object T: TTimer\n    end\n  end\nend\n",
                            "object F: TProbeForm\n  object M: TPopupMenu\n    object B: TButton\n    end\n  end\nend\n"}) {
        TProbeForm h;
        try {
            ReadFormText(&h, bad);
            ADD_FAILURE() << bad;
        } catch (const EFormFileError& e) {
            EXPECT_EQ(e.Line, 3) << e.Message;
        }
        EXPECT_EQ(h.ComponentCount(), 0);
    }
}

// A form whose constructor reads its own file inside the loading protocol.
class TSelfLoadingForm : public TProbeForm {
public:
    explicit TSelfLoadingForm(const std::string& Text) : TProbeForm(nullptr)
    {
        // The pair around the read holds Loaded back. Without it ReadFormText would call Loaded
        // itself, as in the other tests, while the constructor is still running.
        BeginLoading();
        ReadFormText(this, Text);
        LoadedSeenInside = gLoaded.size();
        EndLoading();
    }
    // Must give the class named in the text, or the read would refuse the root object as the wrong
    // class.
    std::string ClassName() const override { return "TProbeForm"; }
    // Starts at a value the test does not expect, so the 0 found later has to come from the
    // constructor.
    std::size_t LoadedSeenInside = 99;
};

TEST_F(FormFileTest, AFormReadingItsFileInItsConstructorGetsLoadedOnceAtTheEnd)
{
    TSelfLoadingForm f("object Self: TProbeForm\n  object P: TProbePanel\n  end\nend\n");
    EXPECT_EQ(f.LoadedSeenInside, 0u);   // not while the constructor still builds
    EXPECT_EQ(gLoaded, (std::vector<std::string>{"P", "form"}));
    EXPECT_FALSE(f.ComponentState().Contains(csLoading));
}

TEST(DesignState, ComponentsOfADesignedFormAreDesignedWhileTheyAreBuilt)
{
    struct TSeesState : TComponent {
        // The base constructor has to run first: it ties the component to its owner, and the
        // design state must be there by the time this body looks.
        explicit TSeesState(TComponent* o) : TComponent(o) { Designing = ComponentState().Contains(csDesigning); }
        bool Designing = false;
    };
    TComponent form;
    TSeesState atRunTime(&form);
    EXPECT_FALSE(atRunTime.Designing);
    form.SetDesigning(true);
    TSeesState dropped(&form);
    EXPECT_TRUE(dropped.Designing);
}

} // namespace
