// Form files of the core components: each registered class written with changed values
// reads back equal; the main frame's links bound by name; the speed button's 0 values.
#include <gtest/gtest.h>

#include "core/Zqclasses/Node.h"
#include "core/Zqcom/QueryCom.h"
#include "core/Zqcom/RealCom.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqlogmanager.h"
#include "core/Zqmainctrls.h"
#include "core/Zqpublished.h"
#include "platform/Forms.h"
#include "platform/testing/PublishedProbe.h"

namespace {

TEST(CorePublished, EveryRegisteredClassRoundTripsWithChangedValues)
{
    for (const std::string& cls : ZQPublished::CoreClasses()) {
        SCOPED_TRACE(cls);
        ASSERT_NE(GetClassInfo(cls), nullptr);
        TForm source(nullptr);
        source.SetName("Source");
        TComponent* c = FindClass(cls).Create(&source);
        c->SetName("Probe");
        if (auto* ctrl = dynamic_cast<TControl*>(c))
            ctrl->SetParent(&source);
        Mutate(*c, 1);
        const std::string text = WriteFormText(&source);
        EXPECT_FALSE(Has(text, "Version")) << text;
        TForm copy(nullptr);
        ASSERT_NO_THROW(ReadFormText(&copy, text)) << text;
        const std::string again = WriteFormText(&copy);
        EXPECT_TRUE(again == text) << LineDiff(text, again);
    }
}

// The main frame's links as its form file binds them.
class TLinkForm : public TForm {
public:
    explicit TLinkForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
    std::string ClassName() const override { return "TLinkForm"; }
    void RealComDone(TObject*) { ++Done; }
    void QueryComError(TObject*, TCustomWinSocket*, TErrorEvent, int&) {}
    void AddLog(TObject*, TObject*, const std::string& ALog) { Logs.push_back(ALog); }
    int Done = 0;
    std::vector<std::string> Logs;
};

TEST(CorePublished, LinksAndTheirEventsComeFromAFormFile)
{
    static const bool published = [] {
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
    auto* real = static_cast<TZQRealCom*>(f.FindComponent("RealCom"));
    auto* query = static_cast<TZQQueryCom*>(f.FindComponent("QueryCom"));
    auto* log = static_cast<TZQLogManager*>(f.FindComponent("ZQLogManager"));
    ASSERT_TRUE(real && query && log);
    // The reference is resolved though the log manager comes later in the file.
    EXPECT_EQ(query->LogManager(), log);
    EXPECT_TRUE(query->KeepConnection());
    real->OnDone(real);
    EXPECT_EQ(f.Done, 1);
    log->Add(query, "x");
    EXPECT_EQ(f.Logs, (std::vector<std::string>{"x"}));
    EXPECT_EQ(static_cast<TZQReal*>(f.FindComponent("rlTicker"))->TR(), ZQCommon::REAL_F1);
    EXPECT_FALSE(static_cast<TZQQuery*>(f.FindComponent("qryTicker"))->TRCheck);
    // A handler of the wrong kind, or a method the form does not publish, is refused.
    TLinkForm g;
    std::string bad = text;
    bad.replace(bad.find("OnDone = RealComDone"), 20, "OnDone = QueryComError");
    EXPECT_THROW(ReadFormText(&g, bad), EFormFileError);
    EXPECT_EQ(g.ComponentCount(), 0);
}

TEST(CorePublished, SpeedButtonZeroValuesLoadAsTheirInitialValues)
{
    TForm f(nullptr);
    auto* speed = new TZQSpeed(&f);
    speed->SetName("Speed1");
    speed->SetParent(&f);
    // Initial values away from the declared default 0 are written.
    const std::string initial = WriteFormText(&f);
    EXPECT_TRUE(Has(initial, "    Space = 4\n")) << initial;
    EXPECT_TRUE(Has(initial, "    ComboSize = 10\n")) << initial;
    EXPECT_TRUE(Has(initial, "    ColorBorder = clGray\n")) << initial;
    speed->SetSpace(0);
    speed->SetComboSize(0);
    speed->SetColorBorder(0);
    speed->SetAllowDown(true);
    speed->SetGroup(3);
    const std::string text = WriteFormText(&f);
    EXPECT_FALSE(Has(text, "Space")) << text;
    EXPECT_FALSE(Has(text, "ComboSize")) << text;
    EXPECT_FALSE(Has(text, "ColorBorder")) << text;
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
    SetOrdProp(&node, "Reserved3", 7);
    EXPECT_EQ(node.GetReserved(2), 7);
    SetOrdProp(&node, "Calced5", 9);
    EXPECT_EQ(node.GetCalced(4), 9);
    // Stored unless 0, the declared stream default.
    const TPropInfo* buy = GetPropInfo(&node, "BuyAim");
    EXPECT_TRUE(buy->IsStored(node));
    node.BuyAim = 0;
    EXPECT_FALSE(buy->IsStored(node));
}

TEST(CorePublished, SchemaPropertiesAreFoundByNameWithTheirType)
{
    // What the schema editors look up.
    for (auto [cls, prop] : {std::pair{"TZQRecordSet", "Schema"}, {"TZQReal", "BodySchema"}, {"TZQReal", "DataSchema"},
                             {"TZQQuery", "HeadSchema"}, {"TZQQuery", "BodySchema"}, {"TZQQuery", "ParamSchema"}}) {
        const TPropInfo* p = GetPropInfo(cls, prop);
        ASSERT_NE(p, nullptr) << cls << "." << prop;
        EXPECT_EQ(p->Kind, tkStrings);
        EXPECT_EQ(p->TypeName, "TStrings");
    }
}

} // namespace
