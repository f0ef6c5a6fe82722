#pragma once
// Unit Mainfrm: the main frame TfrmAMain, the borderless MDI window that holds every chart
// window. Its construction runs the whole start-up (login window, runtime, masters, menus,
// settings); it shows itself at the first clock tick after the real-time link is up,
// starts and watches the companion program, keeps the real-time link alive, reports every
// exception, and shuts down or restarts the program.
//
// The parts live in app/Mainfrm/: Frame.cpp (components, construction, destruction),
// Startup.cpp (FormCreate, the login step, masters), Clock.cpp (the clock, first show,
// reload), Shutdown.cpp (closing, restart), Supervision.cpp (lost link, control packets),
// Companion.cpp (the companion program and the registered messages), Logging.cpp (log
// file, exception reports, link errors, debug lines), Heartbitthd.cpp (the watch thread),
// AnalTools.cpp (the analysis toolbar), Periods.cpp (the lower tool panel), Shortcuts.cpp
// (the view switches, shortcut keys and the wheel).
//
// The components are built in code (as the form file would stream them) and their events
// bound in the constructor. The menu bar, toolbars, tickers, news line and settings
// sections come with their own units; the frame already calls their steps where the
// start-up order puts them (see the hooks below).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Zqcom.h"
#include "core/Zqdataset.h"
#include "core/Zqglobal.h"
#include "core/Zqhtsctrls.h"
#include "app/Mainsettings.h"
#include "core/Zqlogmanager.h"
#include "platform/Clock.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Process.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

class TfrmLogin;
class TFrameMarket;
class TZQTextFader;
class TZQLabel;
class TZQRegistry;
class HearttBit;
class TLinkFace;
class TScene;
class TMenuItem;
class TMenuPack;
class TToolItem;
class TToolDock;
class TDockToolbar;
class TZQImgButton;
class TZQSpeed;
class TToolPopupMenu;
class TComboBox;
class TToolWindow;
class TPaintBox;
class TBitmap;
class TCustomControl;
class TGraphicControl;
class TImageList;
namespace UserScreen { struct TUserScreenHost; }

// A start-up step that cannot go on (the menu packs too small): the application's
// exception handler asks for a restart and ends the loop.
class ELoadException : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "ELoadException"; }
};

// The nine registered window messages shared with the companion program, registered by
// name when the unit loads (same names, same numbers in every process of the user).
enum TPeluMessage {
    pmSetBCode2 = 0, // "__BREVANCHART2_SETBCODE__"
    pmSetBCode,      // "__PELU_SETBCODE__"
    pmStartTime,     // "__PELU_STARTTIME__"
    pmFindCode,      // "__PELU_FINDCODE__"
    pmFindPopup,     // "__PELU_FINDPOPUP__"
    pmPosition,      // "__PELU_POSITION__"
    pmSave,          // "__PELU_SAVE__"
    pmEnd,           // "__PELU_END__"
    pmUser,          // "__PELU_USER__"
    pmCount
};
extern const char* const PeluMessageNames[pmCount];
UINT PeluMessage(TPeluMessage Which);

// The word the frame gives the companion as its first argument (17 characters).
extern const char* const AnalyzerMarker;
// The settings file: the program's path with ".ini".
const std::string& MainSettingsFile();

// Sender description of the exception reports: "Form(TForm)-Edit(TEdit)", or
// "Unknown(Class)" for what is not a control.
std::string DescribeSender(TObject* Sender);

// The prices under a chart's cursor, as a chart screen reports them (inter-data 30038,
// pointer P): each string of the list is a name, a comma and a value.
struct TPriceBarReport {
    TStrings* Strings = nullptr;
    int32_t Kind = 0;   // period kind; kinds above 2 are intraday
    double Cursor = 0;  // the value under the cursor
    double Volume = 0;
    int32_t Flags = 0;  // bit 20: the cursor value is a whole number
};

class TfrmAMain : public TForm {
public:
    // ProgramFile: the running program (its folder is the program folder); Args: the
    // command line after the program name, handed to the login window.
    explicit TfrmAMain(TComponent* AOwner, const std::string& ProgramFile = ParamStr0(),
                       const std::vector<std::string>& Args = {});
    ~TfrmAMain() override;
    std::string ClassName() const override { return "TfrmAMain"; }

    // --- components of the form ---------------------------------------------------------
    TZQRealCom* RealCom;
    TZQQueryCom* QueryCom;
    TZQManager* Manager;
    TZQGlobal* Global;
    TZQReal* rlNews;
    TZQReal* rlTicker;
    TZQReal* ControlReal;
    TZQQuery* qryNews;
    TZQQuery* qryTicker;
    TZQLogManager* ZQLogManager;
    TTimer* tmClock;
    TTimer* tmLoadScene;
    TTimer* TmBegin;
    TTimer* Timer1;
    TZQLabel* lblClock;
    TZQLabel* lblClock2;
    TZQLabel* lblClock3;
    TZQLabel* lblState;
    TZQLabel* lblTitle;
    // The main code box.
    TZQJongmokComboBox* jcbJongmok;
    // The news line and the four tickers (the market's), fed by qryNews, qryTicker,
    // rlNews and rlTicker.
    TFrameMarket* Market;
    TZQTextFader* cbNewsList;
    // The user's environment as read at start-up; written back at close once ready.
    TMainSettings Settings;
    std::string SettingsFile;

    // --- life cycle --------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormResize(TObject* Sender);
    bool RunLogin();
    // Leaves the files' permissions as the installation set them (see Startup.cpp).
    void ResetFileAttributes(int Attributes);
    void LoadMasters();
    void OnLoginFinished();
    void tmClockTimer(TObject* Sender);
    void tmLoadSceneTimer(TObject* Sender);
    void OpenStartPage();
    void CloseAll();
    void CloseScenes(bool All);
    void RestartProgram();
    void ChartColor(TControl* Control);
    // Opens a chart of the code and gives it the period control code (a ticker click).
    void OpenTickerChart(int Code, int ControlCode);
    void LoadSettings();
    bool SaveSettings();
    // Sends the first news and ticker queries (the news line's unit fills in the rest).
    void SendFirstQueries();

    // --- link supervision --------------------------------------------------------------
    void RealComDisconnect(TObject* Sender);
    void RealComConnect(TObject* Sender);
    void RealComDone(TObject* Sender);
    void RealComMasterUpdate(const uint8_t* Packet);
    void RefreshReals(TZQManager* AManager);
    void ControlRealReceivePacket(TObject* Sender, const uint8_t* Packet, int Length);
    void TmBeginTimer(TObject* Sender);
    // The reconnect counter's step of every clock tick.
    void ReconnectStep();
    int ReconnectCounter() const { return static_cast<int>(RealCom->Tag()); }

    // --- companion program -------------------------------------------------------------
    bool LaunchAnalyzer();
    void ShowStartTime(int Number);
    // Posts a registered message to the companion's control window (nothing without one).
    void PostToAnalyzer(TPeluMessage Which, WPARAM WParam, LPARAM LParam);
    // Code change of one of the companion's code boxes (Tag 310-314).
    void Jongmok_JonghabCodeChange(TObject* Sender, int ACode);
    void btn_closeClick(TObject* Sender);

    // --- command dispatch (Dispatch.cpp) -------------------------------------------------
    // A click of a menu entry or button whose Tag is the command.
    void DoMenuClick(TObject* Sender);
    // The command with the clicked entry's title for the log line (empty: none).
    void DispatchCommand(int Command, const std::string& Title = "");
    // Commands 501-508: the product site's pages; false for other commands.
    bool OpenWebPage(int Command);
    std::string WebPageAddress(int Command) const;
    // The screen of a command above 100000.
    TScene* OpenScreen(int Command);
    std::string TopChartCaption() const;
    std::string ProductSiteHost = "www.dovantrix.co.kr";
    std::string CommunitySiteHost = "cafe.dovantrix.co.kr";
    // Control code 15000 of the short charts to every chart instead of the top one.
    bool ApplyToAllCharts = false;
    // How web pages are opened (http and https only); unset: the user's browser.
    std::function<bool(const std::string&)> OpenAddress;
    // The frame commands of the units that join later (saved screens, the symbol search,
    // printing, window positions).
    std::function<void(TfrmAMain*, int)> OnFrameCommand;

    // --- printing the chart windows (Print.cpp) ------------------------------------------
    // Command 13014: the printer set-up, then every chart window on one page.
    void PrintChartsCommand();
    // The page of the chart windows over Area (the chart area); false when nothing was
    // printed.
    bool PrintChartWindows(const TRect& Area);
    // The picture that page shows: each window where it stands under its title band.
    std::unique_ptr<TBitmap> ChartWindowsPicture(const TRect& Area);

    // --- the code box and the chart windows (CodeEntry.cpp) -----------------------------
    void BuildCodeBox();
    void SetupCodeBox();
    void jcbJongmokCodeChange(TObject* Sender, int Code);
    void jcbJongmokKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    // Delete and the zoom keys (with Ctrl: every chart).
    void jcbJongmokKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    bool KeyHandled = false;
    TScene* TopChart() const;
    int CountCharts() const;
    // A code of 0: the last chart code.
    TScene* OpenChartByCode(int Code, bool Flag);
    TScene* OpenChart(const std::string& CodeText, int Index, int Term, int TimeUnit, bool Flag);
    // Gives the code to the top chart, or opens a chart of it when none is open.
    void OpenCodeInChart(int Code);
    void NextChartCode();
    void PriorChartCode();
    void SaveHistory();
    // The screens' inter-data about codes and charts; false for the codes it leaves.
    bool ChartInterData(int Code, int A, int B, void* P, void* Q);
    void RememberChartState(const int* State);
    // Symbol code, period kind, period count and five further values of the last chart.
    int LastChartState[8] = {10059300, 0, 1, 0, 0, 0, 0, 0};
    // "종목변경시 돌려보기 적용": the arrow keys step the rotation window.
    bool CodeLink = false;

    // --- chart windows, screens by command and the screens' inter-data ------------------
    // (Charts.cpp, InterData.cpp)
    // One line of the data folder's Master/Modify.dat: five integers that the chart
    // screens read; the frame only passes them on (inter-data 30046, P a TList of these).
    struct TModifyRecord {
        int32_t Values[5] = {};
    };
    std::vector<TModifyRecord> ModifyRecords; // newest line first, as the list holds them
    TList ModifyList;                         // pointers into ModifyRecords
    // Reads "<data>/Master/Modify.dat"; lines of fewer than five fields are left out.
    void LoadModifyList();
    // The records of the file's text (raw bytes), in file order.
    static std::vector<TModifyRecord> ParseModifyList(std::string_view Bytes);
    // Replaces the list with the records of the text; the number of records.
    int LoadModifyListFrom(const std::string& Bytes);
    // Reads "<user>/History.dat" into the runtime's history; codes no master holds go.
    void LoadHistory();
    // The chart windows' area, its top left corner at 0, 0.
    TRect ChartClientRect() const;
    // 0 cascade, 1 rows, 2 columns, 3 one row.
    void ArrangeCharts(int Mode);
    void CloseAllChildren();
    // One chart per code of the list (up to the chart limit), then arranged by the mode.
    void OpenChartList(int Mode, TStrings* List);
    void CopyCodeListToCharts();
    // Keeps the rotation window in step with the top chart.
    void SyncRotationCode(TZQNode* List, int Code, int Term, int TimeUnit, const char* Text, bool Flag);
    void ManagerCodeChange(TObject* Sender, int Code);
    // The screens' inter-data that is not about the code box; false for codes it leaves.
    bool ScreenInterData(TObject* Sender, int Code, int A, int B, void* P, void* Q);
    // Opens the screen of a command with a code (0: none, or the last chart code), shown
    // when Show is set; none when it does not open or is a dialog that has closed.
    TScene* OpenScreen(int Command, int Code, bool Show);
    // Insert: the top chart's symbol to the interest screen, or to the temporary group.
    void FormKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    // The chart window that last told the frame of its code (30050), cleared when freed.
    TScene* RememberedScene = nullptr;
    TCustomForm* RememberedForm = nullptr;
    // A new chart window joins the frame: a child window in the chart area with the
    // adjustment list (also for charts restored from a saved screen set).
    void AdoptChart(TScene* Scene);
    // True, after telling the user, when that many open charts are the limit already.
    bool ChartLimitReached(int Open);
    void BindChartWindows();

    // --- menus and the screen toolbar (Menus.cpp) ---------------------------------------
    // One row of the main-menu list file.
    struct TMenuRow {
        bool Popup = false;
        int Parent = 0, Command = 0, Level = 0;
        bool Active = false;
        std::string Caption, Type;
    };
    void BuildMenuComponents();
    // The module-interface link, the menu bar and the screen toolbar (start-up step 18).
    void BuildMenus();
    void BuildMainMenu();
    TMenuItem* CreateMenuItem(TMenuPack* Entry);
    void SetMenuShortCut(TToolItem* Item);
    void BuildTopMenuPopup(int Row, TMenuItem* Popup);
    void BuildScreenToolbar();
    // The top-menu buttons of the title band, one per qualifying top row (at most 100);
    // an active button opens its row's pop-up below itself.
    void BuildTopMenuButtons(bool Active);
    void fnMainMenuClick(TObject* Sender);
    std::vector<TZQImgButton*> TopMenuButtons;
    std::unique_ptr<TMenuItem> TBPopupMenu;
    // False for comments and rows that do not qualify; a bad row adds a MenuErrors line.
    bool ParseMenuRow(const std::string& Line, int LineNumber, TMenuRow& Row);
    int UserLevel = 0;
    std::vector<std::string> TopMenuEntries; // captions of the qualifying top rows, by number
    std::vector<TMenuRow> MenuRows;          // the qualifying pop-up rows
    std::vector<std::string> MenuErrors;     // the rows left out of the menus and why
    TToolDock* dkTop = nullptr;
    TDockToolbar* tbMenu = nullptr;
    TDockToolbar* tlScenes = nullptr;
    TMenuItem* tiSepaHelp = nullptr;
    std::vector<TZQImgButton*> SceneButtons;
    std::unique_ptr<TLinkFace> LinkFace;

    // --- window chrome, menu panels, price bar, short charts, memos -------------------
    // (Chrome.cpp, PriceBar.cpp) The frame is borderless: it draws its border, moves by
    // its title panel and logo, resizes by its edges, and has its own window buttons.
    TCustomControl* pnlTopMenu = nullptr;    // the title panel
    TCustomControl* pnlCenterMenu = nullptr; // the menu panel's buttons and the news line
    TCustomControl* tbTicker = nullptr;      // the ticker bar (the four tickers)
    TToolDock* TBDockR = nullptr;            // the 5-pixel dock at the right edge
    TToolDock* TBDockBottom = nullptr;       // above the ticker bar: the price bar
    TToolWindow* tbSideBar = nullptr;        // the side bar (screen 999999 inside)
    TPaintBox* FrameBorder = nullptr;        // the frame's own surface: border and margins
    TGraphicControl* imgLogo = nullptr;
    TZQImgButton *btn_minimize = nullptr, *btn_maximize = nullptr, *btn_restore = nullptr, *btn_close = nullptr;
    TZQImgButton *btnOpenChart = nullptr, *btnM_Jongmok = nullptr, *btnM_TukJing = nullptr,
                 *btnM_JongHab = nullptr, *btnM_MiNi = nullptr, *btnM_Chart = nullptr, *btnM_Siwhang = nullptr,
                 *btnM_CurVal = nullptr, *btnM_Gansim = nullptr, *btnM_DayChart = nullptr, *btnLock = nullptr,
                 *btnUnLock = nullptr;
    void BuildChrome();
    // Places the panels, docks and bars (also the left dock of the analysis toolbar).
    void LayoutChrome();
    bool ChromeLayingOut = false;
    // Where a mouse press on a chrome control resizes the frame: a WMSZ_ direction, 0 for
    // none; and the cursor shown there. X, Y in the control, W, H its size.
    enum TChromeArea { caFrame, caTicker, caRightDock, caTitle };
    static int ChromeSizeDirection(TChromeArea Area, int X, int Y, int W, int H);
    static TCursor ChromeCursor(TChromeArea Area, int X, int Y, int W, int H);
    void FormPaint(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void pnlTopMenuMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlTopMenuMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void imgLogoMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void imgLogoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void tbTickerMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void tbTickerMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TBDockRMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TBDockRMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void btn_minimizeClick(TObject* Sender);
    // Also btn_maximize's click and a double click on the title panel or the logo.
    void btn_restoreClick(TObject* Sender);
    // The frame's height changes by one pixel, down and up in turn, after a move.
    void NudgeHeight();
    bool NudgeDown = true;
    TRect NormalBounds{};
    // The frame's bounds from the settings ("Left", "Top", "Width", "Height"), and back
    // (its normal bounds while maximised).
    void ApplyFrameBounds();
    void TakeFrameBounds();

    // The menu panel's companion requests (300-306) and screens.
    void RequestFromAnalyzer(int Request, int Code);
    void btnM_JongHabClick(TObject* Sender);
    void btnM_JongmokClick(TObject* Sender);
    void btnM_ChartClick(TObject* Sender);
    void btnM_MiNiClick(TObject* Sender);
    void btnM_DayChartClick(TObject* Sender);
    void btnM_TukJingClick(TObject* Sender);
    void btnM_CurValClick(TObject* Sender);
    void btnM_GansimClick(TObject* Sender);
    void btnOpenChartClick(TObject* Sender);
    void btnLockClick(TObject* Sender);
    bool Locked = false;
    // The interface timer (100 ms): the lower tool panel's and the analysis toolbar's
    // visibility, and the top-menu buttons when the frame's foreground state changed.
    struct TInterfaceVisibility {
        bool BottomMenu, Anal;
    };
    static TInterfaceVisibility InterfaceVisibility(bool Charts, bool Locked, bool ScreenToolbar, bool AnalTool);
    void Timer1Timer(TObject* Sender);
    // Shows or hides the lower tool panel and the analysis toolbar and lays the chrome
    // out again when either changed.
    void ApplyInterfaceVisibility(const TInterfaceVisibility& Shown);
    bool WasForeground = true;
    // "월" ... "일" for the days 1 (Monday) to 7; Text unchanged for another number.
    static void DayOfWeekText(int Day, std::string& Text);
    void ShowClockLabels(bool Large);

    // The price bar: the prices under the top chart's cursor (inter-data 30038).
    struct TPriceBarData {
        int Kind = 0;
        std::string Date, Time, Open, High, Low, Close, Change, Rate, Volume;
        double Cursor = 0;
        int Flags = 0;
    };
    TPriceBarData PriceBar;
    TDockToolbar* tbPrices = nullptr;
    TPaintBox* pbPrice = nullptr;
    TPaintBox* pbCursor = nullptr;
    std::unique_ptr<TBitmap> PriceBuffer, CursorBuffer;
    void BuildPriceBar();
    // False for a report that is not sound (nothing changes then).
    bool ReadPriceBarData(const void* Report);
    void pbPricePaint(TObject* Sender);
    void pbCursorPaint(TObject* Sender);
    // Each text drawn by the last paint of the price bar, with its x and colour.
    struct TPriceText {
        int X;
        TColor Color;
        std::string Text;
    };
    std::vector<TPriceText> PriceTexts;

    // Short charts and chart windows.
    void ShortCutMenu1Click(TObject* Sender);
    // Shift+F1 to Shift+F10: short charts 1 to 10 on the top chart; true when taken.
    bool FormShortCut(uint16_t Key, TShiftState Shift);
    // The ten captions of the short-chart entries.
    std::vector<std::string> tiShortChartListPopup();
    void ChartReturnMenuClick(TObject* Sender);
    void tiHighLowClick(TObject* Sender);
    bool HighLowChecked = false;
    // Where the price bar is: 2 hidden, 1 docked at the bottom dock, 0 elsewhere.
    int PricesPlace();
    // Shows the chart settings dialog; on OK the menu checks, the price bar and the charts
    // follow what it changed.
    void RunChartSettings(TCustomForm* Form);
    // The ticker bar stands at the bottom of the frame or below the menu bar.
    bool TickerAtBottom = true;
    void PlaceTickerBar(bool AtBottom);

    // The runtime's memo provider: the stock's memo file, as plain text.
    void GlobalGetMemo(TObject* Sender, std::string& Text, int Code);
    // The side bar shown or hidden (its screen opened or closed), and inter-data 15002.
    void tbSideBarVisibleChanged(TObject* Sender);
    // Inter-data 15002 (the side bar) and 30038 (the price bar); false for other codes.
    bool ChromeInterData(int Code, int A, int B, void* P, void* Q);
    // --- analysis toolbar, period panel, view switches, shortcuts -----------------------
    // (AnalTools.cpp, Periods.cpp, Shortcuts.cpp). None of them draws: each sends a code
    // to the charts and, where the choice is a setting, records it in the runtime's option
    // records or in Settings.
    void BuildAnalTools();
    // The "보기" entries and the application's shortcut event.
    void BuildViewSwitches();
    void ApplyViewSettings();
    void ShowTickerBar();
    // The tool numbers of the buttons and pop-up entries (the codes the charts receive).
    void SetToolCommands();
    // Settings applied to the controls after they were loaded (start-up step 18-19).
    void ApplyToolSettings();
    // Shows the lower tool panel and the analysis toolbar and sets the analysis-toolbar flag.
    void ShowAnalysisTools();
    // The left dock between the title band and the lower tool panel.
    void PlaceAnalDock();
    // A code to every chart with apply-to-all on, else to the top chart only.
    void SendToCharts(int Code, int Arg, const char* Data = nullptr);
    void RefreshToolImages();
    void PressToolButton(TZQSpeed* Button, TToolItem* Action);
    void btnAnalClick(TObject* Sender);
    void ToolActionExecute(TObject* Sender);
    void ToolPopupOpen(TObject* Sender);
    void ActAnalAngleExecute(TObject* Sender);
    void btnAnalShapeComboClick(TObject* Sender);
    void ActAnalShapeExecute(TObject* Sender);
    void ActAnalFillColorExecute(TObject* Sender);
    void btnAnalColorClick(TObject* Sender);
    void btnAnalDotClick(TObject* Sender);
    void AnalDotClick(TObject* Sender);
    void btnEraseClick(TObject* Sender);
    void btnAnalSetComboClick(TObject* Sender);
    void ActAnalSetExecute(TObject* Sender);
    void ActAnalDetailExecute(TObject* Sender);
    void btnAnalSetupComboClick(TObject* Sender);
    void ActAnalSetupExecute(TObject* Sender);
    void tbAnalDockChanged(TObject* Sender);
    // The frame's four docks in the settings' numbering (those the frame has).
    TFrameDocks ToolDocks();
    TToolDock* TBDockLeft = nullptr;
    TDockToolbar* tbAnal = nullptr;
    TImageList* ilAnal = nullptr;
    TZQSpeed *btnAnalNormal = nullptr, *btnCrossLine = nullptr, *btnAnalInput = nullptr, *btnAnalSlash = nullptr,
             *btnHorzLine = nullptr, *btnVertLine = nullptr, *btnAnalCircle = nullptr, *btnAnalBox = nullptr,
             *btnAnalDot = nullptr, *btnAnalColor = nullptr, *btnErase = nullptr, *btnUndo = nullptr,
             *btnAnalDaedeung = nullptr, *btnAnalDeungrak = nullptr, *btnAnalEqual = nullptr,
             *btnAnalHighlow = nullptr, *btnCandlePattern = nullptr, *btnAnalCandleDetail = nullptr,
             *btnAnalRSLine = nullptr, *btnVolumeRSLine = nullptr, *btnAnalPibo = nullptr, *btnAnalGan = nullptr,
             *btnAnalEtc = nullptr;
    TToolPopupMenu *PmAnalInput = nullptr, *PmAnalSlash = nullptr, *PmAnalCircle = nullptr, *PmAnalDot = nullptr,
                   *PmAnalSet = nullptr, *PmAnalSetup = nullptr, *PmAnalPibo = nullptr, *PmAnalGan = nullptr,
                   *PmAnalEtc = nullptr;
    // The pop-up entries are the tool actions (Tag the code, ImageIndex the picture).
    TToolItem *ActInputText = nullptr, *ActInputShape = nullptr, *ActAnalSlash = nullptr, *ActAnalAngle = nullptr,
              *ActAnalShape = nullptr, *ActAnalShapeFill = nullptr, *ActAnalFillColor = nullptr,
              *ActAnalSingle = nullptr, *ActAnalMulti = nullptr, *ActAnalDetail = nullptr, *ActAnalSetup = nullptr,
              *ActPiboEllipse = nullptr;
    // Where the charts find the current tool (analysis record, i32) and the candle-pattern
    // mode (chart options, flag).
    static constexpr int CurrentToolOffset = 4, CandlePatternOffset = 114;
    bool ScreenToolbarFlag = true, AnalToolFlag = true, TickerFlag = true;

    void BuildPeriodPanel();
    void ApplyPeriodSettings();
    void SendMinutePeriod(int Count);
    void RefreshPeriodButtons(int PeriodCode);
    void PeriodKindClick(TObject* Sender);     // day, week, month
    void PeriodUnitClick(TObject* Sender);     // minute, second, tick
    void PeriodCountClick(TObject* Sender);    // tiPriod1-5
    void TBItem10Click(TObject* Sender);       // the N-day dialog
    void cbPeriodKeyPress(TObject* Sender, char32_t& Key);
    void cbPeriodChange(TObject* Sender);
    void cbPeriodSelect(TObject* Sender);
    void cbApplyAllClick(TObject* Sender);
    void cbCodeLinkClick(TObject* Sender);
    void BroadcastChartState();
    void BroadcastChartRefresh();
    TToolDock* pnlBottomMenu = nullptr;
    TDockToolbar* TBToolbar1 = nullptr;
    TImageList* ilPeriod = nullptr; // 0-4 the count buttons, 8-11 the arrangements
    TToolItem *tiDay = nullptr, *tiWeek = nullptr, *tiMonth = nullptr, *tiBun = nullptr, *tiSec = nullptr,
              *tiTick = nullptr, *TBItem10 = nullptr, *tiPriod[5] = {};
    TComboBox* cbPeriod = nullptr;
    TCheckBox* cbApplyAll = nullptr;
    TCheckBox* cbCodeLink = nullptr;
    TZQSpeed *btnApplyAll = nullptr, *btnCodeLink = nullptr;

    void tiInterestClick(TObject* Sender);
    void tiInterestPopup(TObject* Sender);
    void tiSignClick(TObject* Sender);
    void ArrangeClick(TObject* Sender);
    // The chart windows arranged in mode 0 cascade, 1 rows, 2 columns, 3 one row.
    void ArrangeChartWindows(int Mode);
    void tiViewToolbarClick(TObject* Sender);
    void tiToolbarClick(TObject* Sender);
    void tiAnalToolClick(TObject* Sender);
    void tiSignalClick(TObject* Sender);
    void tiTickerClick(TObject* Sender);
    void tiSideBarClick(TObject* Sender);
    TToolItem *tiInterest = nullptr, *tiInterestMenu = nullptr, *tiPrint = nullptr, *tiIndicator = nullptr,
              *tiShortChartList = nullptr, *tiSign = nullptr, *MiArrange = nullptr;
    TToolItem *tiViewToolbar = nullptr, *tiToolbar = nullptr, *tiAnalTool = nullptr, *tiSignal = nullptr,
              *tiTicker = nullptr, *tiSideBar = nullptr;

    // The application's shortcut event: true when the key is taken.
    bool AppEventsShortCut(uint16_t Key, TShiftState Shift);
    // Left and right arrows: inter-data 30054 with the option's step to the top chart.
    bool ChartStepKey(uint16_t Key, TShiftState Shift);
    // Alt+1 to Alt+6: the top chart takes the last code with a period kind.
    void ALT1Execute(int Number);
    // A wheel notch on the frame; one within 10 ms of the last taken one is ignored.
    void FrameMouseWheel(int Delta);
    int64_t LastWheelMs = -1000;
    // The active form for the shortcut rules (unset: the one the platform reports).
    std::function<TCustomForm*()> OnActiveForm;
    // The last period counts the charts reported for the kinds 3, 4 and 5.
    int PeriodKindCounts[3] = {1, 1, 1};

    // --- management menu, pop-up specials, window positions, tool pictures, screen sets
    //     and rotation (ManageMenu.cpp, MenuPopups.cpp, UserScreens.cpp) ----------------
    // The fixed menus of the menu bar.
    TMenuItem* ConfigMenu = nullptr;   // "설정"
    TMenuItem* ViewMenu = nullptr;     // "보기"
    TMenuItem* HelpMenu = nullptr;     // "도움말"
    TMenuItem* ManageMenu = nullptr;   // "관리메뉴", shown in debug mode only
    TMenuItem* miUserScene = nullptr;  // "사용자화면 불러오기" of "설정"
    TMenuItem* tiSaveUserScene = nullptr; // "사용자화면 저장"
    TMenuItem* tiRotation = nullptr;   // "돌려보기" of "보기"
    TMenuItem* tiNoWindow = nullptr;   // "(없음)" of "보기", while no chart window is open
    TMenuItem* tiHome = nullptr;       // "홈페이지"
    TMenuItem* tiMovHelp = nullptr;    // "동영상 도움말"
    TMenuItem* tiQNA = nullptr;        // "질문답변 게시판"
    // The management button's pop-up and its timer entry ("타이머기준 : %d").
    std::unique_ptr<TMenuItem> pmManageMenu;
    TMenuItem* btnTimerView = nullptr;
    TZQImgButton* btnManageMenu = nullptr;
    TComboBox* cbTR = nullptr;          // the developer box: a module by its number
    TToolWindow* tbToolDebug = nullptr; // the system message window
    TImageList* ilToolBtn = nullptr;    // the built-in pictures of the screen-toolbar buttons
    void BuildManageComponents();
    // The fixed entries of "설정", "보기" and "도움말" and the built-in tool pictures.
    void BuildFixedMenuEntries();
    // The top-menu pop-up's special submenus ("단축차트", "문제해결", "사용자화면 불러오기")
    // and typed entries ("티커바 보기", "화면툴바+차트툴바", "분석툴", the rest).
    void FillTopMenuSubmenu(TMenuItem* Submenu);
    void BindTopMenuEntry(TMenuItem* Item);
    // The build date and time of the "__DATETIME__" entries and the management pop-up's
    // first entry; then the command lists ".admin" and ".badmin" beside the program.
    void LoadManageMenu(const std::string& MenuFile);
    // The caption the menu-pack file gives a command; empty when none.
    std::string FindMenuTitle(int Command) const;
    std::vector<std::string> MenuPackLines; // the menu-pack file's lines (decoded)
    TScene* OpenDevScreen(int Command);
    void ManageMenuClick(TObject* Sender);
    // The clicked entry's caption with "(메뉴)" or "(버튼)" for the log line; empty when none.
    static std::string SenderTitle(TObject* Sender);
    void cbTRKeyPress(TObject* Sender, char32_t& Key);
    void btnManageMenuClick(TObject* Sender);
    void TBManageItem1Click(TObject* Sender);
    void TBManageItem2Click(TObject* Sender);
    // Pop-ups of the menu bar: "투자정보" enables "기업정보" for stock charts only; the
    // short-chart submenu takes its titles from the chart files.
    void MenuItemPopup(TObject* Sender);
    void ShortChartMenuPopup(TObject* Sender);
    // The "Title" of "<user>/차트설정/Chart<N>.dat", else "단축차트<N>".
    std::string ShortChartTitle(int N) const;
    void UserChartClick(TObject* Sender);
    void ViewMenuPopup(TObject* Sender);
    // Forms left off the screen come back to it, one below the other.
    void ResetWindowPositions();
    void btnInitScreenClick(TObject* Sender);
    void tiHomeClick(TObject* Sender);
    void tiMovHelpClick(TObject* Sender);
    void tiQNAClick(TObject* Sender);
    void TBItem61Click(TObject* Sender);
    void TBItem62Click(TObject* Sender);
    void btnM_SiwhangClick(TObject* Sender);
    // Command 350: the developer's auto-capture monitor, and the companion told before 15:30.
    void OpenAutoCaptureMonitor();
    std::string PartnerSiteHost = "www.dovantrix.co.kr";
    // The screen-toolbar buttons: pictures from the link's picture list (two per index)
    // or, for negative indexes, from ilToolBtn.
    void AddScreenToolButton(const std::string& Name, int Command, int ImageIndex, int FontIndex);
    void PaintToolButton(TZQImgButton* Button, int ImageIndex);
    // The five code boxes of the screen toolbar that only pass codes to the companion
    // (Tag 310-314); the companion asks the frame to press their query buttons.
    TZQJongmokComboBox* Jongmok_Jonghab = nullptr;
    TZQJongmokComboBox* Jongmok_Jongmok = nullptr;
    TZQJongmokComboBox* Jongmok_chart1 = nullptr;
    TZQJongmokComboBox* Jongmok_mini = nullptr;
    TZQJongmokComboBox* Jongmok_chart2 = nullptr;
    void BuildCompanionCodeBoxes();
    void PressCompanionCodeBoxQuery(int Tag);
    // Saved screen sets from the menus, and the rotation window.
    void tiSaveUserSceneClick(TObject* Sender);
    void UserSceneClick(const std::string& Name);
    void BuildUserScreenMenu();
    // With a top chart: the rotation window on the chart's code list.
    bool ShowRotationForm();

    // --- logging -----------------------------------------------------------------------
    void WriteLog(const std::string& Text);
    void ReportException(TObject* Sender, const Exception& E, const std::string& Source);
    void AppEventsException(TObject* Sender, Exception& E);
    void QueryComError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
    void RealComBrevanError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
    void RealComUserError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode);
    void ZQLogManagerAddLog(TObject* Sender, TObject* LogSender, const std::string& ALog);
    void BtnDebugClearClick(TObject* Sender);
    void BtnDebugListClick(TObject* Sender);
    const std::string& LogPath() const { return FLogPath; }

    // --- state -------------------------------------------------------------------------
    const std::string& ProgramFile() const { return FProgramFile; }
    std::string ProgramFolder() const; // with a final "/"
    bool RestartFlag = false;
    bool FirstTick = true;
    bool Ready = false;
    bool DebugMode = false;
    bool LinkLost = false;
    bool EchoFlag = false;
    bool SideBarFlag = false;
    TChildProcess Analyzer;        // the companion's process (Started() once launched)
    HWND AnalyzerWindow = 0;       // its control window, 0 when not found
    HearttBit* Heartbit = nullptr; // the watch thread
    // Companion control window lookup: at most this many platform ms after the start.
    int AnalyzerWaitMs = 10000;
    // The futures month labels ("101", "103", ...) with the futures code as object.
    TStringList FutureMonths;
    std::unique_ptr<TZQRegistry> Registry;
    std::string LastScene;
    std::string StartTimeText;   // caption of the management entry "타이머 기준 : %d"
    TStringList MmDebug;         // the debug memo's lines
    TStringList LvDebug;         // the debug list ("QueryCount=n")
    // The start-page address last navigated to (no browser control on this platform yet).
    std::string StartPageUrl;
    std::string StartPageHost = "www.dovantrix.co.kr";
    // Set once by the master re-receive control packet, for the whole run.
    static bool MasterReceiveExecuted;

    // Hooks for the units that join the frame later (menus, settings, tickers, saved
    // screens): called where the start-up and shutdown order puts their steps.
    std::function<void(TfrmAMain*)> OnBuildMenus;      // menus and settings (start-up step 18)
    std::function<void(TfrmAMain*)> OnSaveSettings;    // the saves of FormClose step 2
    std::function<void(TfrmAMain*, const std::string&)> OnLoadUserScreen;
    std::function<void(TfrmAMain*, const std::string&)> OnSaveUserScreen;
    // Saved screen sets: the host of the user-screen unit on this frame, and the binding
    // of the two hooks above and of the manager's set inter-data (when unset).
    UserScreen::TUserScreenHost UserScreenHost();
    void BindUserScreens();
    // The login window before it is shown (tests set its port; the program's entry sets
    // the port of DOVANTRIX_LOGIN_PORT).
    std::function<void(TfrmLogin*)> OnLoginWindow;

    // Start-up parts, platform ms, for the start-up benchmark.
    struct TStartTimes {
        int64_t Created = 0, LoggedIn = 0, Masters = 0, Menus = 0, Started = 0, FirstTick = 0, Shown = 0;
    } Times;

protected:
    void WndProc(TMessage& Message) override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void BuildComponents();
    void LinkSocketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode,
                         const char* LinkName);
    void WriteHeader();
    void ApplyCompanionMessage(TMessage& Message, int Which);
    void StopHeartbit();
    void GiveCodeToCharts(TObject* Sender, int Code);
    void StepChartCode(int Step);

    std::string FProgramFile;
    std::vector<std::string> FArgs;
    std::string FLogPath;
    bool FShownOnce = false;
    bool FClosing = false;
};

extern TfrmAMain* frmAMain;
