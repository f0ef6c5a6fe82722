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
// file, exception reports, link errors, debug lines), Heartbitthd.cpp (the watch thread).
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
class TComboBox;
class TToolWindow;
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
