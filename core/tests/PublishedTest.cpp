// Form files of the core components: each registered class written with changed values
// reads back equal; the main frame's links bound by name; the speed button's 0 values;
// a screen form with its manager, data components and symbol box.
#include <gtest/gtest.h>

#include "core/Zqclasses/Node.h"
#include "core/Zqcom/QueryCom.h"
#include "core/Zqcom/RealCom.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqhtsctrls.h"
#include "core/Zqlogmanager.h"
#include "core/Zqmainctrls.h"
#include "core/Zqpublished.h"
#include "platform/Forms.h"
#include "platform/testing/PublishedProbe.h"

namespace {

// Compares two texts instead of two objects: the changed component is written, read into an empty
// form and written again. A property that is lost or altered on the way makes the texts differ,
// whatever the class.
TEST(CorePublished, EveryRegisteredClassRoundTripsWithChangedValues)
{
    for (const std::string& cls : ZQPublished::CoreClasses()) {
        // Puts the class name into the failure messages, since one loop covers the whole list.
        SCOPED_TRACE(cls);
        ASSERT_NE(GetClassInfo(cls), nullptr);
        TForm source(nullptr);
        source.SetName("Source");
        // Created with the form as owner, which is what makes it part of the form's text.
        TComponent* c = FindClass(cls).Create(&source);
        c->SetName("Probe");
        // A visual control needs a parent besides its owner; other components have none, so the
        // cast decides.
        if (auto* ctrl = dynamic_cast<TControl*>(c))
            ctrl->SetParent(&source);
        // Values at their defaults are left out of the text, so without a change the comparison
        // would say little.
        Mutate(*c, 1);
        const std::string text = WriteFormText(&source);
        // Version ignores writes, so it has no place in the text even after the values were
        // changed.
        EXPECT_FALSE(Has(text, "Version")) << text;
        TForm copy(nullptr);
        ASSERT_NO_THROW(ReadFormText(&copy, text)) << text;
        const std::string again = WriteFormText(&copy);
        // The plain bool keeps GoogleTest from printing two long texts; LineDiff shows the lines
        // that differ.
        EXPECT_TRUE(again == text) << LineDiff(text, again);
    }
}

// The main frame's links as its form file binds them.
class TLinkForm : public TForm {
public:
    explicit TLinkForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    std::string ClassName() const override { return "TLinkForm"; }
    void RealComDone(TObject*) { ++Done; }
    // Does nothing when called. It gives OnError a name to bind to, and its different parameters
    // serve as the wrong handler for OnDone further down.
    void QueryComError(TObject*, TCustomWinSocket*, TErrorEvent, int&) {}
    void AddLog(TObject*, TObject*, const std::string& ALog) { Logs.push_back(ALog); }
    int Done = 0;
    std::vector<std::string> Logs;
};

TEST(CorePublished, LinksAndTheirEventsComeFromAFormFile)
{
    // A static local is initialized once per process, so repeating the test does not publish the
    // class a second time.
    static const bool published = [] {
        // The names given here are the ones a form file uses. They may differ from the C++ names:
        // ZQLogManagerAddLog leads to AddLog.
        Publish<TLinkForm>("TLinkForm", "TForm")
            .Method("RealComDone", &TLinkForm::RealComDone)
            .Method("QueryComError", &TLinkForm::QueryComError)
            .Method("ZQLogManagerAddLog", &TLinkForm::AddLog);
        return true;
    }();
    (void)published;
    const std::string text =
        "object AMain: TLinkForm\n"
        "  object RealCom: TZQRealCom\n"
        "    OnDone = RealComDone\n"
        "  end\n"
        "  object QueryCom: TZQQueryCom\n"
        "    LogManager = ZQLogManager\n"
        "    KeepConnection = True\n"
        "    OnError = QueryComError\n"
        "  end\n"
        "  object ZQLogManager: TZQLogManager\n"
        "    OnAddLog = ZQLogManagerAddLog\n"
        "  end\n"
        "  object rlTicker: TZQReal\n"
        "    TR = REAL_F1\n"
        "  end\n"
        "  object qryTicker: TZQQuery\n"
        "    TRCheck = False\n"
        "  end\n"
        "end\n";
    TLinkForm f;
    ReadFormText(&f, text);
    // FindComponent returns the base class, and a missing component stays null through the cast,
    // so the ASSERT below has to come before the first use.
    auto* real = static_cast<TZQRealCom*>(f.FindComponent("RealCom"));
    auto* query = static_cast<TZQQueryCom*>(f.FindComponent("QueryCom"));
    auto* log = static_cast<TZQLogManager*>(f.FindComponent("ZQLogManager"));
    ASSERT_TRUE(real && query && log);
    // The reference is resolved though the log manager comes later in the file.
    EXPECT_EQ(query->LogManager(), log);
    EXPECT_TRUE(query->KeepConnection());
    // Calling the event directly proves that it leads to the form's own method, as the counter
    // goes up.
    real->OnDone(real);
    EXPECT_EQ(f.Done, 1);
    // Here the event is raised from within: Add passes the text on to the bound handler.
    log->Add(query, "x");
    EXPECT_EQ(f.Logs, (std::vector<std::string>{"x"}));
    EXPECT_EQ(static_cast<TZQReal*>(f.FindComponent("rlTicker"))->TR(), ZQCommon::REAL_F1);
    EXPECT_FALSE(static_cast<TZQQuery*>(f.FindComponent("qryTicker"))->TRCheck);
    // A handler of the wrong kind, or a method the form does not publish, is refused.
    TLinkForm g;
    std::string bad = text;
    // The 20 characters replaced are exactly "OnDone = RealComDone". The new handler is published
    // but has other parameters, so a check of the name alone would let it through.
    bad.replace(bad.find("OnDone = RealComDone"), 20, "OnDone = QueryComError");
    EXPECT_THROW(ReadFormText(&g, bad), EFormFileError);
    // A failed read leaves no partly built components behind in the form.
    EXPECT_EQ(g.ComponentCount(), 0);
}

TEST(CorePublished, SpeedButtonZeroValuesLoadAsTheirInitialValues)
{
    TForm f(nullptr);
    // The form is the owner and frees the button, so there is no delete here.
    auto* speed = new TZQSpeed(&f);
    speed->SetName("Speed1");
    speed->SetParent(&f);
    // Initial values away from the declared default 0 are written.
    const std::string initial = WriteFormText(&f);
    EXPECT_TRUE(Has(initial, "    Space = 4\n")) << initial;
    EXPECT_TRUE(Has(initial, "    ComboSize = 10\n")) << initial;
    EXPECT_TRUE(Has(initial, "    ColorBorder = clGray\n")) << initial;
    // Zero is the declared default, and a value equal to it is not written. On reading, nothing
    // sets these properties, so the button keeps what its constructor gave it: 4, 10 and gray. A 0
    // therefore does not survive a form file.
    speed->SetSpace(0);
    speed->SetComboSize(0);
    speed->SetColorBorder(0);
    speed->SetAllowDown(true);
    speed->SetGroup(3);
    const std::string text = WriteFormText(&f);
    EXPECT_FALSE(Has(text, "Space")) << text;
    EXPECT_FALSE(Has(text, "ComboSize")) << text;
    EXPECT_FALSE(Has(text, "ColorBorder")) << text;
    // This is about the order in the text. If AllowDown were missing, find would return the
    // largest value and the check would fail; a missing Group shows up when the value is read back
    // below.
    EXPECT_LT(text.find("AllowDown = True"), text.find("Group = 3"));
    TForm copy(nullptr);
    ReadFormText(&copy, text);
    auto* back = static_cast<TZQSpeed*>(copy.FindComponent("Speed1"));
    EXPECT_EQ(back->Space(), 4);
    EXPECT_EQ(back->ComboSize(), 10);
    EXPECT_EQ(back->ColorBorder(), TColor(0x808080));
    EXPECT_EQ(back->Group(), 3);
    // Version ignores writes.
    SetStrProp(back, "Version", "2.0");
    EXPECT_EQ(back->Version(), "1.0.0.1.");
}

TEST(CorePublished, FavouriteNodeValuesByName)
{
    TZQFavoriteNode node;
    EXPECT_EQ(GetOrdProp(&node, "BuyAim"), -1);
    // The published names count from 1 and the accessors from 0, so Reserved3 is slot 2 and
    // Calced5 is slot 4.
    SetOrdProp(&node, "Reserved3", 7);
    EXPECT_EQ(node.GetReserved(2), 7);
    SetOrdProp(&node, "Calced5", 9);
    EXPECT_EQ(node.GetCalced(4), 9);
    // Stored unless 0, the declared stream default.
    const TPropInfo* buy = GetPropInfo(&node, "BuyAim");
    // A fresh node holds -1 in BuyAim, which differs from the declared 0, so even an untouched
    // node has it written.
    EXPECT_TRUE(buy->IsStored(node));
    node.BuyAim = 0;
    EXPECT_FALSE(buy->IsStored(node));
}

TEST(CorePublished, SchemaPropertiesAreFoundByNameWithTheirType)
{
    // What the schema editors look up.
    for (auto [cls, prop] : {std::pair{"TZQRecordSet", "Schema"}, {"TZQReal", "BodySchema"}, {"TZQReal", "DataSchema"},
                             {"TZQQuery", "HeadSchema"}, {"TZQQuery", "BodySchema"}, {"TZQQuery", "ParamSchema"}}) {
        // Looked up by class name alone, with no object made.
        const TPropInfo* p = GetPropInfo(cls, prop);
        // Stops the test on a missing property, because the next lines read through the pointer.
        ASSERT_NE(p, nullptr) << cls << "." << prop;
        EXPECT_EQ(p->Kind, tkStrings);
        EXPECT_EQ(p->TypeName, "TStrings");
    }
}

// A screen form as its form file binds it.
class TScreenForm : public TForm {
public:
    explicit TScreenForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    std::string ClassName() const override { return "TScreenForm"; }
    // The handlers only record what reached them, so the test can tell that a name in the file was
    // bound to the right method.
    void ManagerAfterCreate(TObject*) { ++Created; }
    void ManagerControlCode(int ACommand, int, const char*) { Commands.push_back(ACommand); }
    void BoxCodeChange(TObject*, int ANewBCode, int, int, const char*) { Codes.push_back(ANewBCode); }
    void BoxKeyDown(TObject*, uint16_t& Key, TShiftState) { Keys.push_back(Key); }
    int Created = 0;
    std::vector<int> Commands, Codes, Keys;
};

TEST(CorePublished, ScreenFormWithManagerDataAndSymbolBoxReadsBackAndLinks)
{
    // Published once per process, as with the link form above.
    static const bool published = [] {
        Publish<TScreenForm>("TScreenForm", "TForm")
            .Method("ManagerAfterCreate", &TScreenForm::ManagerAfterCreate)
            .Method("ManagerControlCode", &TScreenForm::ManagerControlCode)
            .Method("BoxCodeChange", &TScreenForm::BoxCodeChange)
            .Method("BoxKeyDown", &TScreenForm::BoxKeyDown);
        return true;
    }();
    (void)published;
    const std::string text =
        "object Screen1: TScreenForm\n"
        "  object ZQManager1: TZQManager\n"
        "    OnAfterCreate = ManagerAfterCreate\n"
        "    OnControlCode = ManagerControlCode\n"
        "  end\n"
        "  object rlPrice: TZQReal\n"
        "    TR = REAL_S1\n"
        "  end\n"
        "  object qryPrice: TZQQuery\n"
        "    TR = QUERY_B2\n"
        "  end\n"
        "  object cbJongmok: TZQJongmokComboBox\n"
        "    Left = 8\n"
        "    Top = 4\n"
        "    ShowQuery = False\n"
        "    UseJisu = True\n"
        "    OnCodeChange = BoxCodeChange\n"
        "    OnKeyDown = BoxKeyDown\n"
        "  end\n"
        "end\n";
    TScreenForm f;
    ReadFormText(&f, text);
    auto* manager = static_cast<TZQManager*>(f.FindComponent("ZQManager1"));
    auto* real = static_cast<TZQReal*>(f.FindComponent("rlPrice"));
    auto* query = static_cast<TZQQuery*>(f.FindComponent("qryPrice"));
    auto* box = static_cast<TZQJongmokComboBox*>(f.FindComponent("cbJongmok"));
    ASSERT_TRUE(manager && real && query && box);
    // The box's parts are its own, not components of the form.
    EXPECT_EQ(f.ComponentCount(), 4);
    // The file sets ShowQuery to False and UseJisu to True, and the use flag is read back through
    // GetUse.
    EXPECT_FALSE(box->ShowQuery());
    EXPECT_TRUE(box->GetUse(TZQJongmokComboBox::usJisu));
    EXPECT_EQ(box->Width(), 189);   // laid out without the list button
    manager->OnAfterCreate(manager);
    // Calling the manager's method raises OnControlCode, so the command number arrives in the
    // form's list.
    manager->ControlCode(50005, 0, nullptr);
    EXPECT_EQ(f.Created, 1);
    EXPECT_EQ(f.Commands, (std::vector<int>{50005}));
    box->OnCodeChange(box, 11, -1, -1, nullptr);
    EXPECT_EQ(f.Codes, (std::vector<int>{11}));
    // The key-down handler sits in the edit, which has the keys.
    ASSERT_TRUE(box->JongmokEdit()->OnKeyDown);
    // A variable is needed, since the handler takes the key by reference and could change it.
    uint16_t key = 13;
    box->JongmokEdit()->OnKeyDown(box->JongmokEdit(), key, TShiftState());
    EXPECT_EQ(f.Keys, (std::vector<int>{13}));

    TZQGlobal g(nullptr);
    // Set before linking, so that the site number is there to be passed on: the query shows 7
    // afterwards.
    g.ClientInfo.SetSiteNumber(7);
    EXPECT_EQ(manager->LinkGlobal(&g), 4);
    // Linking also sorts the form's data components into the manager's lists, one real and one
    // query here.
    EXPECT_EQ(manager->GetRealCount(), 1);
    EXPECT_EQ(manager->GetReals(0), real);
    EXPECT_EQ(manager->GetQueryCount(), 1);
    EXPECT_EQ(manager->GetQuerys(0), query);
    EXPECT_EQ(query->Site, 7);
    EXPECT_EQ(box->Global(), &g);

    // Written again, the form reads back to the same text; the bindings are kept.
    const std::string written = WriteFormText(&f);
    EXPECT_TRUE(Has(written, "OnKeyDown = BoxKeyDown")) << written;
    // The parts inside the box must not appear as objects of their own. The box makes them itself,
    // so reading them from the file would add them a second time.
    EXPECT_FALSE(Has(written, "object ZQJongmokComboBox_")) << written;
    TScreenForm copy;
    ReadFormText(&copy, written);
    // Equal texts also show that the event bindings and changed values came through the second
    // form.
    EXPECT_EQ(WriteFormText(&copy), written);
}

TEST(CorePublished, RuntimeManagerAndBoxWriteNothingAtTheirDefaults)
{
    TForm f(nullptr);
    f.SetName("Main");
    // The components are made in code, so what they hold here are their constructors' values, not
    // values from a file.
    auto* g = new TZQGlobal(&f);
    g->SetName("ZQGlobal1");
    auto* manager = new TZQManager(&f);
    manager->SetName("ZQManager1");
    auto* box = new TZQJongmokComboBox(&f);
    box->SetName("cbJongmok");
    box->SetParent(&f);
    const std::string text = WriteFormText(&f);
    // The four blanks before Height tie the search to a property line of a component. The form's
    // own properties are indented by two, so its Height does not match.
    for (const char* prop : {"Version", "MaxChartCount", "RealCom", "QueryCom", "ShowQuery", "ShowMemo",
                             "ShowScript", "UseStock", "UseFavorite", "DroppedDown", "    Height"})
        EXPECT_FALSE(Has(text, prop)) << prop << "\n" << text;
    // The edit's initial text is the box's text.
    EXPECT_TRUE(Has(text, "    Text = \"종목선택\"\n")) << text;

    // The main frame's runtime names its links; a changed count is written. Made after
    // the runtime, the links are freed before it with the form: it must let go of them.
    auto* realCom = new TZQRealCom(&f);
    realCom->SetName("RealCom");
    auto* queryCom = new TZQQueryCom(&f);
    queryCom->SetName("QueryCom");
    // A link is stored as the name of the other component, which is why both were named before the
    // text is written.
    g->SetRealCom(realCom);
    g->SetQueryCom(queryCom);
    g->MaxChartCount = 12;
    const std::string linked = WriteFormText(&f);
    EXPECT_TRUE(Has(linked, "    RealCom = RealCom\n")) << linked;
    EXPECT_TRUE(Has(linked, "    QueryCom = QueryCom\n")) << linked;
    EXPECT_TRUE(Has(linked, "    MaxChartCount = 12\n")) << linked;
    TForm copy(nullptr);
    ReadFormText(&copy, linked);
    auto* back = static_cast<TZQGlobal*>(copy.FindComponent("ZQGlobal1"));
    ASSERT_NE(back, nullptr);
    // The links must lead to the components of the copy, found by name there, and not to those of
    // the first form.
    EXPECT_EQ(back->RealCom(), copy.FindComponent("RealCom"));
    EXPECT_EQ(back->QueryCom(), copy.FindComponent("QueryCom"));
    EXPECT_EQ(back->MaxChartCount, 12);
    // Version texts ignore writes.
    SetStrProp(back, "Version", "2.0");
    // SetStrProp goes through the published property as a form reader would, and the write is
    // accepted without an error but has no effect.
    SetStrProp(manager, "Version", "2.0");
    SetStrProp(box, "Version", "2.0");
    EXPECT_EQ(back->Version(), "1.0.0.1.");
    EXPECT_EQ(manager->Version(), "1.0.7.8.");
    EXPECT_EQ(box->Version(), "1.0.0.1.");
}

} // namespace
