// The start-up inside construction: the login window, the runtime with its folders,
// capture link, menu file and masters, the last codes and the real-time link.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "app/Loginfrm.h"
#include "controls/Zqimgbutton.h"
#include "platform/Menus.h"
#include "core/Zqcommon.h"
#include "platform/FileOps.h"
#include "platform/IniFiles.h"
#include "platform/WindowMoveSize.h"

#include <cstdlib>

void TfrmAMain::FormCreate(TObject*)
{
    // 1. The frame's window frame is applied again.
    SetBounds(Left(), Top(), Width(), Height());
    // 2. No login: nothing of the runtime is set up and the loop ends at once.
    if (!RunLogin()) {
        PostQuitMessage(0);
        return;
    }
    Times.LoggedIn = Clock().Milliseconds();
    // 4. Folders.
    std::string folder = ProgramFolder();
    folder.pop_back();
    Global->SetDefault(folder);
    // 5. (see ResetFileAttributes)
    ResetFileAttributes(faArchive);
    // 6. Five generations of the favourites files.
    std::string user = Global->UserPath();
    ZQCommon::BackupFile(user + "/Favorite.dat", "과거자료보관", 5);
    ZQCommon::BackupFile(user + "/TempFavorite.dat", "과거자료보관", 5);
    // 7.-9. The capture link and the menu file.
    Global->SaveLink(true);
    std::string menuName = ChangeFileExt(ExtractFileName(FProgramFile), ".mnu");
    Global->SetupMenuFile(menuName);
    LoadManageMenu(menuName);
    // 10. Nine chart windows for every user level.
    Global->MaxChartCount = 9;
    // 11.-12.
    Manager->LinkGlobal(Global);
    LoadMasters();
    SetupCodeBox();
    Times.Masters = Clock().Milliseconds();
    // 13. The last codes: the near futures month, the composite index, a stock.
    TMasterList& masters = *Global->MasterList;
    int nearCode = 41000000 + (masters.Future->FindNearExpire() % 1000) * 1000;
    if (masters.Future->IndexOfBCode(nearCode) == -1)
        nearCode = 41000000;
    Global->LastCode.SetCode(3, nearCode);
    Global->LastCode.SetCode(2, 30001001);
    Global->LastCode.SetCode(1, 10059300);
    // 14.-16. The real-time link connects; screens reach the frame through its manager.
    Global->Start();
    Times.Started = Clock().Milliseconds();
    // 15. The tickers' first values.
    Market->InitTickers(*Global);
    Global->SetMainManager(Manager);
    // 18. Menus and settings (their units bind here).
    // A menu tree too small to build from stops the start-up: the exception handler
    // reports it, asks for a restart and ends the loop.
    try {
        BuildMenus();
    } catch (ELoadException& e) {
        AppEventsException(this, e);
        return;
    }
    if (OnBuildMenus)
        OnBuildMenus(this);
    LoadSettings();
    LoadModifyList();
    LoadHistory();
    // 18.-19. The tool pictures, the remembered tool entries, periods and boxes.
    ApplyToolSettings();
    // The ticker bar's layout as the settings keep it.
    const TFrameMarket::TTickerOptions ticker = TFrameMarket::TickerOptionsOf(Global->ChartOptions);
    PlaceTickerBar(ticker.AtBottom);
    Market->btnTicketTagClick(ticker.LayoutButtonDown, Global);
    Times.Menus = Clock().Milliseconds();
    // 21. Debug mode: [Main] Debug of the settings file.
    DebugMode = TIniFile(ChangeFileExt(FProgramFile, ".ini")).ReadBool("Main", "Debug", false);
    ManageMenu->SetVisible(DebugMode);
    btnManageMenu->SetVisible(DebugMode);
    cbTR->SetVisible(DebugMode);
    if (DebugMode)
        BuildTopMenuButtons(WasForeground); // past the management boxes
    // 22. Outside debug mode the menu files do not stay on disk once read.
    if (!DebugMode) {
        std::string menuFolder = ProgramFolder() + "../Data/Menu/";
        for (const std::string& name : {menuName, std::string("DovanMenu.mnu")}) {
            std::string path = menuFolder + name;
            if (FileExists(path))
                DeleteFile(path);
        }
    }
}

bool TfrmAMain::RunLogin()
{
    frmLogin = new TfrmLogin(Application, FProgramFile, FArgs);
    ChartColor(frmLogin);
    if (const char* port = std::getenv("DOVANTRIX_LOGIN_PORT"); port && StrToIntDef(port, 0) > 0)
        frmLogin->LoginCom->SetPort(StrToIntDef(port, 0));
    if (OnLoginWindow)
        OnLoginWindow(frmLogin);
    TModalResult result = mrCancel;
    try {
        result = frmLogin->ShowModal();
    } catch (...) {
        delete frmLogin;
        frmLogin = nullptr;
        throw;
    }
    bool ok = false;
    if (result == mrOk && !frmLogin->RestartNeeded) {
        TZQLoginCom* login = frmLogin->LoginCom;
        Global->ClientInfo = *login->ClientInfo;
        Global->LinkInfo.AssignLogin(Global->ClientInfo);
        QueryCom->SetSite(login->Site());
        RealCom->SetSite(login->Site());
        Global->ClientInfo.SetSiteNumber(login->Site());
        ok = true;
    } else if (result == mrOk) {
        // The updater replaced files in use: the next start logs in by itself.
        TIniFile(frmLogin->SettingsFile()).WriteBool("Login", "Restart", true);
        for (int i = 0; i < 10; ++i) {
            Sleep(100);
            Application->ProcessMessages();
        }
        RestartFlag = true;
    }
    delete frmLogin;
    frmLogin = nullptr;
    return ok;
}

void TfrmAMain::ResetFileAttributes(int)
{
    // Read-only and hidden are permissions and dot names on this system; the program leaves
    // the installation's files as they were installed instead of rewriting the whole tree.
}

void TfrmAMain::LoadMasters()
{
    Global->SetupStockMaster("s-master.mst");
    Global->SetupJisuMaster("j-master.mst");
    Global->SetupFutureMaster("f-master.mst");
    Global->SetupOptionMaster("o-master.mst");
    Global->SetupOldOptionMaster("o-master_old.mst");
    Global->SetupInvestMaster("t-master.mst");
    Global->SetupPcrMaster("pc-master.mst");
    Global->SetupPositionMaster("pos-master.mst");
    Global->MasterList->Jisu->SortBy(10, true);

    // The futures month list: "101" is the near month; the others are the contracts whose
    // four-character short code spells the month ("F " names, code 1, 3, 4 = label 1, 2, 3).
    FutureMonths.Clear();
    FutureMonths.AddObject("101", reinterpret_cast<TObject*>(static_cast<intptr_t>(41000000)));
    TFutureMaster* futures = Global->MasterList->Future.get();
    for (const char* label : {"103", "106", "109", "112"}) {
        for (int i = 0; i < futures->GetCount(); ++i) {
            TZQMaster* m = futures->GetMasters(i);
            std::string jcode = m->GetJCode() ? m->GetJCode() : "";
            std::string name = m->GetJName() ? m->GetJName() : "";
            if (jcode.size() == 4 && name.rfind("F ", 0) == 0 && jcode[0] == label[0] && jcode[2] == label[1] &&
                jcode[3] == label[2])
                FutureMonths.AddObject(label, reinterpret_cast<TObject*>(static_cast<intptr_t>(m->GetBCode())));
        }
    }
}

void TfrmAMain::LoadSettings()
{
    SettingsFile = ChangeFileExt(FProgramFile, ".ini");
    // The frame's size defaults to its monitor's work area.
    TRect area = MonitorWorkArea(this);
    Settings = LoadMainSettings(SettingsFile, area.Width() > 0 ? area.Width() : 1024,
                                area.Height() > 0 ? area.Height() : 768);
    ApplyMainSettings(Settings, *Global);
    ApplyFrameBounds();
}
