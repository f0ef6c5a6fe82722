// The frame's components, its construction and its destruction.
#include "app/Mainfrm.h"

#include "app/Mainfrm/Heartbitthd.h"
#include "app/Framemarket.h"
#include "app/_ulinkface.h"
#include "app/Rotationunit.h"
#include "app/Zqregistry.h"
#include "controls/Zqtickercontrol.h"
#include "controls/Zqlabel.h"
#include "platform/FileOps.h"
#include "platform/TextFader.h"
#include "platform/WindowStation.h"

TfrmAMain* frmAMain = nullptr;
bool TfrmAMain::MasterReceiveExecuted = false;

const char* const PeluMessageNames[pmCount] = {
    "__BREVANCHART2_SETBCODE__", "__PELU_SETBCODE__", "__PELU_STARTTIME__",
    "__PELU_FINDCODE__",         "__PELU_FINDPOPUP__", "__PELU_POSITION__",
    "__PELU_SAVE__",             "__PELU_END__",       "__PELU_USER__"};

const char* const AnalyzerMarker = "DovantrixCompanio";
static_assert(std::char_traits<char>::length("DovantrixCompanio") == 17);

namespace {

// Registered once, in the table's order, when the unit is first used.
const std::vector<UINT>& Messages()
{
    static const std::vector<UINT> numbers = [] {
        std::vector<UINT> n;
        for (const char* name : PeluMessageNames)
            n.push_back(RegisterWindowMessage(name));
        return n;
    }();
    return numbers;
}

} // namespace

UINT PeluMessage(TPeluMessage Which)
{
    return Which >= 0 && Which < pmCount ? Messages()[static_cast<size_t>(Which)] : 0;
}

const std::string& MainSettingsFile()
{
    static const std::string path = ChangeFileExt(ParamStr0(), ".ini");
    return path;
}

TfrmAMain::TfrmAMain(TComponent* AOwner, const std::string& ProgramFile, const std::vector<std::string>& Args)
    : TForm(AOwner), FProgramFile(ProgramFile), FArgs(Args)
{
    Messages();
    frmAMain = this;
    Times.Created = Clock().Milliseconds();
    BeginLoading();
    BuildComponents();
    EndLoading();
    BindUserScreens();
    BindChartWindows();

    // 1. State; the code box echoes its changes to the companion, the side bar is on.
    RestartFlag = Ready = DebugMode = LinkLost = false;
    FirstTick = true;
    EchoFlag = true;
    SideBarFlag = true;
    // 3. The minimized-window metrics are a setting of another system; nothing to keep.
    // 4. The kinds of the news and ticker components.
    qryNews->SetTR(ZQCommon::QUERY_B12);
    rlNews->SetTR(ZQCommon::REAL_N1);
    rlTicker->SetTR(ZQCommon::REAL_F1);
    // 8. The temporary folder beside the program folder.
    ForceDirectories(ProgramFolder() + "../Temp/");
    // 9. The installation root (the program folder's parent) goes to the registry.
    std::string folder = ProgramFolder();
    folder.pop_back();
    std::string root = ExtractFilePath(folder);
    Registry = std::make_unique<TZQRegistry>();
    Registry->SetMainPath(root);
    FutureMonths.Clear();
    // 10.
    LastScene.clear();
    SetBounds(0, 0, Width(), Height());
    lblState->SetCaption("");

    FormCreate(this);
}

void TfrmAMain::BuildComponents()
{
    SetName("frmAMain");
    SetBorderStyle(bsNone);
    SetFormStyle(fsMDIForm);
    SetKeyPreview(true);
    SetCaption("도반트릭스");
    SetColor(RGB(232, 232, 232));
    SetBounds(0, 0, 1024, 120);

    ZQLogManager = new TZQLogManager(this);
    ZQLogManager->SetName("ZQLogManager");
    ZQLogManager->OnAddLog = [this](TObject* S, TObject* L, const std::string& T) { ZQLogManagerAddLog(S, L, T); };

    RealCom = new TZQRealCom(this);
    RealCom->SetName("RealCom");
    RealCom->OnDone = [this](TObject* S) { RealComDone(S); };
    RealCom->OnConnect = [this](TObject* S) { RealComConnect(S); };
    RealCom->OnDisconnect = [this](TObject* S) { RealComDisconnect(S); };
    RealCom->OnMasterUpdate = [this](const uint8_t* P) { RealComMasterUpdate(P); };
    RealCom->OnBrevanError = [this](TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C) {
        RealComBrevanError(S, K, E, C);
    };
    RealCom->OnUserError = [this](TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C) {
        RealComUserError(S, K, E, C);
    };

    QueryCom = new TZQQueryCom(this);
    QueryCom->SetName("QueryCom");
    QueryCom->SetLogManager(ZQLogManager);
    QueryCom->OnError = [this](TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C) { QueryComError(S, K, E, C); };

    Manager = new TZQManager(this);
    Manager->SetName("Manager");

    Global = new TZQGlobal(this);
    Global->SetName("Global");
    Global->SetRealCom(RealCom);
    Global->SetQueryCom(QueryCom);
    Global->MaxChartCount = 20;

    rlNews = new TZQReal(this);
    rlNews->SetName("rlNews");
    rlTicker = new TZQReal(this);
    rlTicker->SetName("rlTicker");
    ControlReal = new TZQReal(this);
    ControlReal->SetName("ControlReal");
    ControlReal->OnReceivePacket = [this](TObject* S, const uint8_t* P, int L) { ControlRealReceivePacket(S, P, L); };
    qryNews = new TZQQuery(this);
    qryNews->SetName("qryNews");
    qryTicker = new TZQQuery(this);
    qryTicker->SetName("qryTicker");
    qryTicker->SetTR(ZQCommon::QUERY_B1);

    auto timer = [this](const char* name, UINT interval, void (TfrmAMain::*handler)(TObject*)) {
        auto* t = new TTimer(this);
        t->SetName(name);
        t->SetEnabled(false);
        t->SetInterval(interval);
        t->OnTimer = [this, handler](TObject* S) { (this->*handler)(S); };
        return t;
    };
    tmClock = timer("tmClock", 1000, &TfrmAMain::tmClockTimer);
    tmLoadScene = timer("tmLoadScene", 500, &TfrmAMain::tmLoadSceneTimer);
    TmBegin = timer("TmBegin", 500, &TfrmAMain::TmBeginTimer);
    Timer1 = new TTimer(this); // the chrome's 100 ms interface timer (Chrome.cpp)
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);

    // The title band: the title, the three clocks, the market state and the code box.
    auto label = [this](const char* name, int left, int width, const std::string& text) {
        auto* l = new TZQLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetBounds(left, 8, width, 18);
        l->SetBorderWidth(0);
        l->SetTransparent(true);
        l->SetCaption(text);
        return l;
    };
    lblTitle = label("lblTitle", 10, 90, "도반트릭스");
    BuildCodeBox();
    lblState = label("lblState", 220, 160, "");
    lblClock = label("lblClock", 640, 120, "");
    lblClock2 = label("lblClock2", 770, 90, "");
    lblClock3 = label("lblClock3", 870, 110, "");
    BuildMenuComponents();

    // The four tickers under the title band and the news line under them.
    Market = new TFrameMarket(this, qryNews, qryTicker, rlNews, rlTicker);
    Market->SetName("Market");
    for (size_t i = 0; i < Market->Tickers.size(); ++i) {
        Market->Tickers[i]->SetParent(this);
        Market->Tickers[i]->SetBounds(10 + static_cast<int>(i) * 252, 34, 248, 52);
    }
    Market->OnOpenChart = [this](int Code, int ControlCode) { OpenTickerChart(Code, ControlCode); };
    cbNewsList = new TZQTextFader(this);
    cbNewsList->SetName("cbNewsList");
    cbNewsList->SetParent(this);
    cbNewsList->SetBounds(10, 92, 1004, 22);
    Market->BindNewsLine(cbNewsList);
    // The analysis toolbar and the lower tool panel, placed below the news line.
    BuildAnalTools();
    // The borderless chrome: panels, window buttons, docks, price bar, ticker bar.
    BuildChrome();

    OnShow = [this](TObject* S) { FormShow(S); };
    OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
    // The application events component: its exception event is the frame's one place.
    Application->OnException = [this](TObject* S, Exception& E) { AppEventsException(S, E); };
}

TfrmAMain::~TfrmAMain()
{
    StopHeartbit();
    // The rotation window works through this frame's manager.
    delete RotationForm;
    // Screens still open (the frame freed without its close) go before the runtime that
    // loaded their modules: a form must not outlive its module's code.
    if (Global && Global->SceneList)
        CloseScenes(true);
    // 1. Both links and the capture channel.
    Global->End();
    // 2. Frame objects.
    FutureMonths.Clear();
    Registry.reset();
    // 3. The program starts again when asked.
    if (RestartFlag)
        StartProgram(FProgramFile, FArgs);
    // 4. The companion hears that the program ends.
    if (Analyzer.Started())
        PostToAnalyzer(pmEnd, 0, 0);
    if (frmAMain == this)
        frmAMain = nullptr;
    Application->OnException = nullptr;
}

std::string TfrmAMain::ProgramFolder() const { return ExtractFilePath(FProgramFile); }

void TfrmAMain::ChartColor(TControl* Control)
{
    if (Control && Control->Color() != RGB(232, 232, 232))
        Control->SetColor(RGB(232, 232, 232));
}

void TfrmAMain::OpenTickerChart(int Code, int ControlCode)
{
    // A chart window like any other, within the chart limit.
    TScene* scene = OpenChartByCode(Code, true);
    if (scene)
        scene->ControlCode(ControlCode, 1, nullptr);
}

void TfrmAMain::DoShow()
{
    TForm::DoShow();
}

void TfrmAMain::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    // Closing the main frame ends the program.
    if (Action != caNone && Application)
        Application->Terminate();
}

void TfrmAMain::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The chart remembered by its code notice (30050) is gone.
    if (Operation == opRemove && AComponent &&
        (AComponent == RememberedForm || AComponent == static_cast<TComponent*>(RememberedScene))) {
        RememberedForm = nullptr;
        RememberedScene = nullptr;
    }
}

void TfrmAMain::FormResize(TObject*)
{
    PlaceAnalDock();
    Invalidate();
}
