// The published properties of the data, link and frame components, the runtime, the
// screen manager and the symbol box, and their registration by class name so that form
// files can create them. Version texts are published read-only and never stored; the
// speed button's Space, ComboSize and ColorBorder (and the favourite node's targets)
// start away from their declared stream default 0, so a 0 is left out of the file and
// loads as the initial value.
#include "core/Zqclasses/Node.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqcom/LoginCom.h"
#include "core/Zqcom/QueryCom.h"
#include "core/Zqcom/RealCom.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqdebug.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqhtsctrls.h"
#include "core/Zqlogmanager.h"
#include "core/Zqmainctrls.h"
#include "core/Zqpublished.h"

#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "platform/Published.h"
#include "platform/StdCtrls.h"
#include "platform/TypInfo.h"

using ZQDebug::TZQTRMonitor;

namespace {

// Begins a class entry with its Version text and returns it so that the caller can go on adding
// properties. T needs both Version and SetVersion; the speed button and the symbol box discard the
// text they are given.
template <class T>
Publish<T> WithVersion(const std::string& Name, const std::string& Parent)
{
    Publish<T> p(Name, Parent);
    p.Str("Version", &T::Version, &T::SetVersion).NotStored();
    return p;
}

// Joins the prefix to each tail and keeps the order. An enum property finds a name by its place in
// the list, so with the tails NO and J1 the names REAL_NO and REAL_J1 stand for 0 and 1; a new
// name must take the place of its enum value.
std::vector<std::string> Names(const char* Prefix, const std::vector<std::string>& Tails)
{
    std::vector<std::string> out;
    for (const auto& t : Tails)
        out.push_back(Prefix + t);
    return out;
}

// The eighteen names cover the values 0 to 17. This list and the query list are filled during
// start-up and read by RegisterAll, which kPublished calls further down; they have to stay above
// kPublished, because such objects of one source file are initialised in the order of their
// definition.
const std::vector<std::string> RealTRNames = Names("REAL_", {"NO", "J1", "S1", "S3", "F1", "F3", "O1", "O3", "T1", "PC1",
                                                             "P1", "U1", "N1", "R1", "C1", "C2", "ST2", "UP1"});
// Query kinds start at QUERY_NO = 0; QUERY_UNKNOWN (-1) is written as a number.
const std::vector<std::string> QueryTRNames = Names("QUERY_", {"NO", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9",
                                                               "B10", "B11", "B12", "B13", "B14", "B15", "B16", "B17",
                                                               "B18", "B19"});

// A schema property: the record set's lines, written back through the component's
// setter so that it rebuilds its layout.
template <class T, class G, class S>
void Schema(Publish<T>& p, const std::string& Name, G Get, S Set)
{
    // The lambda lives on in the property entry after this call returns, so it holds its own copy
    // of the member pointer Set. The lines reach the setter as one text.
    p.Strings(Name, Get, [Set](T& c, TStrings* lines) { (c.*Set)(lines->Text()); });
}

void PublishDataComponents()
{
    // These two entries add no properties of their own. They are links in the chain of parent
    // names, such as TZQReal to TZQComponent to TComponent, and classes in the later functions
    // name TZQComponent too.
    Publish<TZQPack>("TZQPack", "TComponent");
    Publish<TZQComponent>("TZQComponent", "TComponent");

    Publish<TZQRecordSet>("TZQRecordSet", "TComponent")
        .Strings("Schema", &TZQRecordSet::Schema);
    // A declared default only steers the writing of a form file: a value equal to it is left out,
    // and a loaded object keeps what it started with. An inactive table therefore has no Active
    // line. State is published without a setter, so a stored value could not be loaded. CalcField
    // and Filtered are plain members, hence the lambdas in place of accessor methods.
    WithVersion<TZQTable>("TZQTable", "TZQRecordSet")
        .Enum("State", "EDataSetState", {"dsInactive", "dsBrowse", "dsEdit", "dsInsert"}, &TZQTable::State).NotStored()
        .Bool("Active", &TZQTable::Active, &TZQTable::SetActive).Default(false)
        .Bool("CalcField", [](TZQTable& t) { return t.CalcField; }, [](TZQTable& t, bool v) { t.CalcField = v; }).Default(true)
        .Bool("Filtered", [](TZQTable& t) { return t.Filtered; }, [](TZQTable& t, bool v) { t.Filtered = v; }).Default(true)
        .Event("OnNewRecord", &TZQTable::OnNewRecord, "TZQRecordEvent")
        .Event("OnCalcRecord", &TZQTable::OnCalcRecord, "TZQRecordEvent")
        .Event("OnFilterRecord", &TZQTable::OnFilterRecord, "TZQRecordEvent")
        .Event("OnBeforeAppend", &TZQTable::OnBeforeAppend, "TZQRecordEvent")
        .Event("OnAfterAppend", &TZQTable::OnAfterAppend, "TZQRecordEvent")
        .Event("OnBeforeEdit", &TZQTable::OnBeforeEdit, "TZQRecordEvent")
        .Event("OnAfterEdit", &TZQTable::OnAfterEdit, "TZQRecordEvent")
        .Event("OnBeforeCancel", &TZQTable::OnBeforeCancel, "TZQRecordEvent")
        .Event("OnAfterCancel", &TZQTable::OnAfterCancel, "TZQRecordEvent")
        .Event("OnBeforeDelete", &TZQTable::OnBeforeDelete, "TZQRecordEvent")
        .Event("OnAfterDelete", &TZQTable::OnAfterDelete, "TZQRecordEvent");

    // The layouts follow TR; the schema lines are written after it and replace them.
    auto real = WithVersion<TZQReal>("TZQReal", "TZQComponent");
    real.Enum("TR", "ERealTR", RealTRNames, &TZQReal::TR, &TZQReal::SetTR);
    Schema(real, "BodySchema", &TZQReal::BodySchema, &TZQReal::SetBodySchema);
    Schema(real, "DataSchema", &TZQReal::DataSchema, &TZQReal::SetDataSchema);
    real.Bool("Calculated", [](TZQReal& r) { return r.Calculated; }, [](TZQReal& r, bool v) { r.Calculated = v; }).Default(true)
        .Bool("Filtered", [](TZQReal& r) { return r.Filtered; }, [](TZQReal& r, bool v) { r.Filtered = v; }).Default(true)
        .Event("OnCalcTR", &TZQReal::OnCalcTR)
        .Event("OnFilterTR", &TZQReal::OnFilterTR)
        .Event("OnNewTR", &TZQReal::OnNewTR)
        .Event("OnReceivePacket", &TZQReal::OnReceivePacket, "TZQPacketEvent");

    auto query = WithVersion<TZQQuery>("TZQQuery", "TZQComponent");
    query.Int("Site", [](TZQQuery& q) { return q.Site; }, [](TZQQuery& q, int v) { q.Site = v; }).Default(0)
        .Enum("TR", "EQueryTR", QueryTRNames, &TZQQuery::TR, &TZQQuery::SetTR)
        .Bool("Calculated", [](TZQQuery& q) { return q.Calculated; }, [](TZQQuery& q, bool v) { q.Calculated = v; }).Default(true)
        .Bool("Filtered", [](TZQQuery& q) { return q.Filtered; }, [](TZQQuery& q, bool v) { q.Filtered = v; }).Default(true)
        .Bool("TRCheck", [](TZQQuery& q) { return q.TRCheck; }, [](TZQQuery& q, bool v) { q.TRCheck = v; }).Default(true);
    // The same order as for TZQReal: TR first, then the schema lines, so that lines customised in
    // the designer have the last word over a layout chosen by TR.
    Schema(query, "ParamSchema", &TZQQuery::ParamSchema, &TZQQuery::SetParamSchema);
    Schema(query, "HeadSchema", &TZQQuery::HeadSchema, &TZQQuery::SetHeadSchema);
    Schema(query, "BodySchema", &TZQQuery::BodySchema, &TZQQuery::SetBodySchema);
    query.Event("OnCalcTR", &TZQQuery::OnCalcTR)
        .Event("OnFilterTR", &TZQQuery::OnFilterTR)
        .Event("OnNewTR", &TZQQuery::OnNewTR)
        .Event("OnReceivePacket", &TZQQuery::OnReceivePacket, "TZQPacketEvent");

    auto node = Publish<TZQFavoriteNode>("TZQFavoriteNode", "TZQPack");
    node.Int("BuyAim", [](TZQFavoriteNode& n) { return n.BuyAim; }, [](TZQFavoriteNode& n, int v) { n.BuyAim = v; }).Default(0)
        .Int("SellAim", [](TZQFavoriteNode& n) { return n.SellAim; }, [](TZQFavoriteNode& n, int v) { n.SellAim = v; }).Default(0)
        .Int("BuyAimTag", [](TZQFavoriteNode& n) { return n.BuyAimTag; }, [](TZQFavoriteNode& n, int v) { n.BuyAimTag = v; }).Default(0)
        .Int("SellAimTag", [](TZQFavoriteNode& n) { return n.SellAimTag; }, [](TZQFavoriteNode& n, int v) { n.SellAimTag = v; }).Default(0);
    // The published names count from 1 and the accessors from 0: Reserved1 reads GetReserved(0)
    // and Reserved5 reads GetReserved(4). The lambdas copy i because they are called after the
    // loop has ended; a reference would then point to a dead variable. The Calced names below work
    // the same way.
    for (int i = 0; i < 5; ++i) {
        node.Int("Reserved" + std::to_string(i + 1), [i](TZQFavoriteNode& n) { return n.GetReserved(i); },
                 [i](TZQFavoriteNode& n, int v) { n.SetReserved(i, v); }).Default(0);
    }
    for (int i = 0; i < 5; ++i) {
        node.Int("Calced" + std::to_string(i + 1), [i](TZQFavoriteNode& n) { return n.GetCalced(i); },
                 [i](TZQFavoriteNode& n, int v) { n.SetCalced(i, v); }).Default(0);
    }
}

void PublishLinks()
{
    WithVersion<TZQLoginCom>("TZQLoginCom", "TZQComponent")
        .Str("Host", &TZQLoginCom::Host, &TZQLoginCom::SetHost)
        .Int("Port", &TZQLoginCom::Port, &TZQLoginCom::SetPort)
        .Int("Site", &TZQLoginCom::Site, &TZQLoginCom::SetSite).Default(0)
        .Event("OnLoginQuery", &TZQLoginCom::OnLoginQuery, "TLoginQueryEvent");

    WithVersion<TZQRealCom>("TZQRealCom", "TZQComponent")
        .Str("BrevanHost", &TZQRealCom::GetBrevanHost, &TZQRealCom::SetBrevanHost)
        .Int("BrevanPort", &TZQRealCom::GetBrevanPort, &TZQRealCom::SetBrevanPort)
        .Int("Site", &TZQRealCom::Site, &TZQRealCom::SetSite).Default(0)
        .Event("OnDone", &TZQRealCom::OnDone)
        .Event("OnConnect", &TZQRealCom::OnConnect)
        .Event("OnDisconnect", &TZQRealCom::OnDisconnect)
        .Event("OnUserError", &TZQRealCom::OnUserError, "TSocketErrorEvent")
        .Event("OnBrevanError", &TZQRealCom::OnBrevanError, "TSocketErrorEvent")
        .Event("OnMasterUpdate", &TZQRealCom::OnMasterUpdate, "TMasterUpdateEvent");

    // LogManager is a reference to a separate component, so it is published with Component; Object
    // is used further down for parts that the button and the symbol box own themselves. SockHost
    // and SockPort have a getter only, so they can be inspected but not loaded, and are kept out
    // of the file.
    WithVersion<TZQQueryCom>("TZQQueryCom", "TZQComponent")
        .Component<TZQLogManager>("LogManager", "TZQLogManager", &TZQQueryCom::LogManager, &TZQQueryCom::SetLogManager)
        .Int("Site", &TZQQueryCom::Site, &TZQQueryCom::SetSite).Default(0)
        // Host is indexed by 0 or 1: one published entry per index.
        .Str("Host0", [](TZQQueryCom& q) { return q.Host(0); }, [](TZQQueryCom& q, const std::string& v) { q.SetHost(0, v); })
        .Str("Host1", [](TZQQueryCom& q) { return q.Host(1); }, [](TZQQueryCom& q, const std::string& v) { q.SetHost(1, v); })
        .Int("Port", &TZQQueryCom::Port, &TZQQueryCom::SetPort)
        .Str("SockHost", &TZQQueryCom::SockHost).NotStored()
        .Int("SockPort", &TZQQueryCom::SockPort).NotStored()
        .Event("OnBeforeConnect", &TZQQueryCom::OnBeforeConnect)
        .Event("OnAfterConnect", &TZQQueryCom::OnAfterConnect)
        .Event("OnBeforeDisconnect", &TZQQueryCom::OnBeforeDisconnect)
        .Event("OnAfterDisconnect", &TZQQueryCom::OnAfterDisconnect)
        .Event("OnError", &TZQQueryCom::OnError, "TSocketErrorEvent")
        .Bool("KeepConnection", &TZQQueryCom::KeepConnection, &TZQQueryCom::SetKeepConnection).Default(false);

    // SetIndentDepth turns a negative number into 0, so a file asking for -2 loads as 0, and since
    // 0 is also the default it is not written again. Handlers of both events have the same type,
    // but only OnSyncAddLog runs under the manager's lock.
    Publish<TZQLogManager>("TZQLogManager", "TComponent")
        .Int("IndentDepth", &TZQLogManager::IndentDepth, &TZQLogManager::SetIndentDepth).Default(0)
        .Event("OnAddLog", &TZQLogManager::OnAddLog, "TZQAddLogEvent")
        .Event("OnSyncAddLog", &TZQLogManager::OnSyncAddLog, "TZQAddLogEvent");

    auto monitor = WithVersion<TZQTRMonitor>("TZQTRMonitor", "TZQComponent");
    // These events share the type TNotifyEvent, so a table of names and member pointers serves
    // them all; an event of another type would not fit and needs its own Event call. Form files
    // connect handlers by the text on the left, so changing that text breaks existing forms, while
    // a member can be renamed freely.
    for (auto [name, member] : std::initializer_list<std::pair<const char*, TNotifyEvent TZQTRMonitor::*>>{
             {"OnSendLoginD", &TZQTRMonitor::OnSendLoginD},
             {"OnReceiveLoginD", &TZQTRMonitor::OnReceiveLoginD},
             {"OnReceivePacketBrevanD", &TZQTRMonitor::OnReceivePacketBrevanD},
             {"OnReceiveErrorPacketBrevanD", &TZQTRMonitor::OnReceiveErrorPacketBrevanD},
             {"OnSendPacketBrevanD", &TZQTRMonitor::OnSendPacketBrevanD},
             {"OnReceivePacketUserD", &TZQTRMonitor::OnReceivePacketUserD},
             {"OnReceiveErrorPacketUserD", &TZQTRMonitor::OnReceiveErrorPacketUserD},
             {"OnSendPacketUserD", &TZQTRMonitor::OnSendPacketUserD},
             {"OnSendPacketChartD", &TZQTRMonitor::OnSendPacketChartD},
             {"OnReceivePacketChartD", &TZQTRMonitor::OnReceivePacketChartD},
             {"OnReceiveErrorPacketChartD", &TZQTRMonitor::OnReceiveErrorPacketChartD},
             {"OnSendTRUserD", &TZQTRMonitor::OnSendTRUserD},
             {"OnReceiveTRBrevanD", &TZQTRMonitor::OnReceiveTRBrevanD},
             {"OnReceiveTRUserD", &TZQTRMonitor::OnReceiveTRUserD},
             {"OnReceiveTRChartD", &TZQTRMonitor::OnReceiveTRChartD},
             {"OnSendHelloBrevanD", &TZQTRMonitor::OnSendHelloBrevanD},
             {"OnSendHelloUserD", &TZQTRMonitor::OnSendHelloUserD},
             {"OnReceiveHelloBrevanD", &TZQTRMonitor::OnReceiveHelloBrevanD},
             {"OnReceiveHeartBeatBrevanD", &TZQTRMonitor::OnReceiveHeartBeatBrevanD},
             {"OnSendHeartBeatUserD", &TZQTRMonitor::OnSendHeartBeatUserD},
             {"OnUserDump", &TZQTRMonitor::OnUserDump},
             {"OnBrevanDump", &TZQTRMonitor::OnBrevanDump},
             {"OnChartDump", &TZQTRMonitor::OnChartDump},
             {"OnLog", &TZQTRMonitor::OnLog},
         })
        monitor.Event(name, member);
}

void PublishSpeed()
{
    // Enum names stand at the position of their value: smToolButton is fourth and has the value 3.
    // An untouched Margin of 2 equals its default and is not written, whereas an untouched Space
    // of 4 is. Pictures and fonts are published by getter alone, so loading fills the button's own
    // objects without the resizing that SetPicNormal does. AllowDown must also precede Down,
    // because SetDown returns at once while AllowDown is off. An image index set before ImageList
    // is only stored, and no picture is fetched.
    WithVersion<TZQSpeed>("TZQSpeed", "TCustomControl")
        .Enum("Alignment", "TAlignment", Published::AlignmentNames, &TZQSpeed::Alignment, &TZQSpeed::SetAlignment)
        .Default(taLeftJustify)
        .Object("PicNormal", "TBitmap", &TZQSpeed::PicNormal)
        .Object("PicDown", "TBitmap", &TZQSpeed::PicDown)
        .Object("PicOver", "TBitmap", &TZQSpeed::PicOver)
        .Object("PicDisable", "TBitmap", &TZQSpeed::PicDisable)
        .Object("FontNormal", "TFont", &TZQSpeed::FontNormal)
        .Object("FontDown", "TFont", &TZQSpeed::FontDown)
        .Int("Margin", &TZQSpeed::Margin, &TZQSpeed::SetMargin).Default(2)
        .Int("Space", &TZQSpeed::Space, &TZQSpeed::SetSpace).Default(0)
        .Enum("SpeedMode", "ESpeedMode", {"smLabel", "smImage", "smButton", "smToolButton", "smTab"}, &TZQSpeed::SpeedMode,
              &TZQSpeed::SetSpeedMode).Default(smImage)
        .Enum("SpeedState", "ESpeedState", {"ssNormal", "ssDown", "ssOver", "ssDisable"}, &TZQSpeed::SpeedState,
              &TZQSpeed::SetSpeedState).Default(ssNormal)
        .Color("ColorBorder", &TZQSpeed::ColorBorder, &TZQSpeed::SetColorBorder).Default(0)
        .Bool("ShowCombo", &TZQSpeed::ShowCombo, &TZQSpeed::SetShowCombo).Default(false)
        .Int("ComboSize", &TZQSpeed::ComboSize, &TZQSpeed::SetComboSize).Default(0)
        // AllowDown before Group: Group refuses a value while AllowDown is off.
        .Bool("AllowDown", &TZQSpeed::AllowDown, &TZQSpeed::SetAllowDown).Default(false)
        .Bool("AllowAllUp", &TZQSpeed::AllowAllUp, &TZQSpeed::SetAllowAllUp).Default(false)
        .Bool("Down", &TZQSpeed::Down, &TZQSpeed::SetDown).Default(false)
        .Int("Group", &TZQSpeed::Group, &TZQSpeed::SetGroup).Default(0)
        .Component<TCustomImageList>("ImageList", "TCustomImageList", &TZQSpeed::ImageList, &TZQSpeed::SetImageList)
        .Int("ImageIndexNormal", &TZQSpeed::ImageIndexNormal, &TZQSpeed::SetImageIndexNormal).Default(-1)
        .Int("ImageIndexDown", &TZQSpeed::ImageIndexDown, &TZQSpeed::SetImageIndexDown).Default(-1)
        .Int("ImageIndexOver", &TZQSpeed::ImageIndexOver, &TZQSpeed::SetImageIndexOver).Default(-1)
        .Int("ImageIndexDisable", &TZQSpeed::ImageIndexDisable, &TZQSpeed::SetImageIndexDisable).Default(-1)
        .Str("Caption", &TControl::Caption, &TControl::SetCaption)
        .Event("OnDrawLayout", &TZQSpeed::OnDrawLayout)
        .Event("OnComboClick", &TZQSpeed::OnComboClick)
        .Event("OnUserDrawText", &TZQSpeed::OnUserDrawText);
}

void PublishRuntime()
{
    // RealCom and QueryCom are references to separate link components, not parts of the runtime,
    // and go through their setters. MaxChartCount is a plain member; a value of 20 is left out of
    // the file, so the class has to start with 20 for such forms to load unchanged.
    WithVersion<TZQGlobal>("TZQGlobal", "TZQComponent")
        .Component<TZQRealCom>("RealCom", "TZQRealCom", &TZQGlobal::RealCom, &TZQGlobal::SetRealCom)
        .Component<TZQQueryCom>("QueryCom", "TZQQueryCom", &TZQGlobal::QueryCom, &TZQGlobal::SetQueryCom)
        .Event("OnDefaultSetup", &TZQGlobal::OnDefaultSetup)
        .Event("OnGetMemo", &TZQGlobal::OnGetMemo, "TZQGetMemoEvent")
        .Int("MaxChartCount", [](TZQGlobal& g) { return g.MaxChartCount; },
             [](TZQGlobal& g, int v) { g.MaxChartCount = v; }).Default(20);

    // Apart from Version only events are published, so a form file carries the manager's handler
    // names and no settings.
    WithVersion<TZQManager>("TZQManager", "TZQComponent")
        .Event("OnSetData", &TZQManager::OnSetData, "TZQSetDataEvent")
        .Event("OnCodeChange", &TZQManager::OnCodeChange, "TZQCodeChangeEvent")
        .Event("OnAfterCreate", &TZQManager::OnAfterCreate)
        .Event("OnSetupDefault", &TZQManager::OnSetupDefault)
        .Event("OnBeforeDestroy", &TZQManager::OnBeforeDestroy)
        .Event("OnControlCode", &TZQManager::OnControlCode, "TZQControlCodeEvent")
        .Event("OnGetConfig", &TZQManager::OnGetConfig, "TZQConfigEvent")
        .Event("OnSetConfig", &TZQManager::OnSetConfig, "TZQConfigEvent")
        .Event("OnFavoriteChange", &TZQManager::OnFavoriteChange, "TZQFavoriteChangeEvent")
        .Event("OnInterData", &TZQManager::OnInterData, "TZQInterDataEvent");

    // The edit, the drop-down and the buttons are the box's own parts: their properties
    // are written nested under the box's, never as child objects. The drop-down's open
    // state is a moment of the running box and is not stored.
    using Box = TZQJongmokComboBox;
    auto box = WithVersion<Box>("TZQJongmokComboBox", "TCustomControl");
    // The parts are published by getter only, so loading sets properties on the existing objects
    // and never replaces one. Storing them as children as well would make loading create a second
    // set. A Height of 21 is not written, and the box then keeps the height it started with.
    box.ChildrenNotStored()
        .Object("JongmokComboBox", "TComboBox", &Box::JongmokComboBox)
        .Object("JongmokEdit", "TEdit", &Box::JongmokEdit)
        .Object("ButtonCombo", "TZQSpeed", &Box::ButtonCombo)
        .Object("ButtonQuery", "TZQSpeed", &Box::ButtonQuery)
        .Object("ButtonMemo", "TZQSpeed", &Box::ButtonMemo)
        .Object("LabelScript", "TZQSpeed", &Box::LabelScript)
        .Object("ImgMemoEmpty", "TBitmap", &Box::ImgMemoEmpty)
        .Object("ImgMemoExist", "TBitmap", &Box::ImgMemoExist)
        .Str("Text", &Box::GetText, &Box::SetText)
        .Int("Height", &TControl::Height, &TControl::SetHeight).Default(21)
        .Bool("DroppedDown", &Box::GetDroppedDown, &Box::SetDroppedDown).NotStored();
    // The number is the slot in FShows, whose element 0 is not published. The three slots start as
    // true in the class, matching the default, so only a part that is switched off leaves a line
    // in the file.
    for (const auto& [name, slot] : std::initializer_list<std::pair<const char*, int>>{
             {"ShowQuery", Box::shQuery}, {"ShowMemo", Box::shMemo}, {"ShowScript", Box::shScript}}) {
        int index = slot; // clang 14 cannot capture a structured binding
        box.Bool(name, [index](Box& b) { return b.GetShows(index); },
                 [index](Box& b, bool v) { b.SetShows(index, v); }).Default(true);
    }
    // Each name carries its slot explicitly because the numbers have gaps: UseOldOption is 5,
    // UseInvest 9 and UseFavorite 12, which is why FUses has 13 elements. GetUse indexes the array
    // without a check, so a higher number needs a larger array first. The slots start as false, as
    // the default says.
    for (const auto& [name, slot] : std::initializer_list<std::pair<const char*, int>>{
             {"UseStock", Box::usStock}, {"UseJisu", Box::usJisu}, {"UseFuture", Box::usFuture},
             {"UseOption", Box::usOption}, {"UseOldOption", Box::usOldOption}, {"UseInvest", Box::usInvest},
             {"UsePCR", Box::usPCR}, {"UsePosition", Box::usPosition}, {"UseFavorite", Box::usFavorite}}) {
        int index = slot;
        box.Bool(name, [index](Box& b) { return b.GetUse(index); },
                 [index](Box& b, bool v) { b.SetUse(index, v); }).Default(false);
    }
    // The other events here are members of the box, while a key-down handler lives in the edit's
    // own event, where SetOnKeyDown puts it. EventAt is therefore given a function that finds the
    // event's address, or null when the box has no edit.
    box.Event("OnCodeChange", &Box::OnCodeChange, "TZQCodeChangeEvent")
        .Event("OnChange", &Box::OnChange)
        // Key-down handlers go to the edit, which has the keys.
        .EventAt<TKeyEvent>("OnKeyDown", [](Box& b) { return b.JongmokEdit() ? &b.JongmokEdit()->OnKeyDown : nullptr; },
                            "TKeyEvent")
        .Event("OnKeyUp", &Box::OnKeyUp, "TKeyEvent")
        .Event("OnKeyPress", &Box::OnKeyPress, "TKeyPressEvent");
}

// The classes a form file of the system may create (a favourite node belongs to its
// tree, not to a form: it is published for lookup by name only).
const char* const kRegistered[] = {"TZQRecordSet", "TZQTable", "TZQReal", "TZQQuery", "TZQLoginCom", "TZQRealCom",
                                   "TZQQueryCom", "TZQLogManager", "TZQTRMonitor", "TZQSpeed", "TZQGlobal",
                                   "TZQManager", "TZQJongmokComboBox"};

// RegisterPlatform comes first because the entries below name TComponent and TCustomControl as
// parents. Publishing describes the properties, and RegisterComponentClass makes a class known by
// name for creation. A new component needs both steps and its name in kRegistered, which feeds
// CoreClasses; nothing here compares the lists, so an omission goes unnoticed.
void RegisterAll()
{
    Published::RegisterPlatform();
    PublishDataComponents();
    PublishLinks();
    PublishSpeed();
    PublishRuntime();
    RegisterComponentClass<TZQRecordSet>("TZQRecordSet");
    RegisterComponentClass<TZQTable>("TZQTable");
    RegisterComponentClass<TZQReal>("TZQReal");
    RegisterComponentClass<TZQQuery>("TZQQuery");
    RegisterComponentClass<TZQLoginCom>("TZQLoginCom");
    RegisterComponentClass<TZQRealCom>("TZQRealCom");
    RegisterComponentClass<TZQQueryCom>("TZQQueryCom");
    RegisterComponentClass<TZQLogManager>("TZQLogManager");
    RegisterComponentClass<TZQTRMonitor>("TZQTRMonitor");
    RegisterComponentClass<TZQSpeed>("TZQSpeed");
    RegisterComponentClass<TZQGlobal>("TZQGlobal");
    RegisterComponentClass<TZQManager>("TZQManager");
    RegisterComponentClass<TZQJongmokComboBox>("TZQJongmokComboBox");
}

// The comma expression exists for its side effect: RegisterAll runs during static initialisation,
// so no start-up code has to call it. An exception that escapes such an initialiser ends the
// program, so the publishing code must not throw, and the registries it fills must already be
// usable this early.
const bool kPublished = (RegisterAll(), true);

} // namespace

namespace ZQPublished {

// Builds a fresh list in kRegistered order, so the caller may change its copy. If this code is
// linked from a static library, a reference to this function also pulls in the object file and
// with it the registration above.
std::vector<std::string> CoreClasses() { return {std::begin(kRegistered), std::end(kRegistered)}; }

} // namespace ZQPublished
