// Dovantrix --login-only [ARG...]: the login window on its own, until the main frame exists.
// It shows the window (updater first, then the login), and after a login prints the main
// fields of the login record (never the password). When the updater replaced files in use
// it marks the restart in the settings file and starts itself again, as the main frame
// will, so the restarted program logs in by itself from the account cache.
//
// The window's settings are the program's ".ini" beside it ([Login] Domain, AlterIP,
// ...). ARGs after --login-only are the window's command line (in debug mode the first may
// be the login host's IPv4 address). DOVANTRIX_LOGIN_PORT, when set, replaces the login
// server's port 14000 (the stand-in servers of tools/run take free ports).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/Loginfrm.h"
#include "core/Zqcommon.h"
#include "platform/DateText.h"
#include "platform/Forms.h"
#include "platform/IniFiles.h"
#include "platform/Process.h"

// The main fields of a login record, one a line, from the message to the query servers.
void PrintLoginRecord(std::ostream& out, const ZQCommon::CLIENT_INFO_CLIENT& info)
{
    out << "message:       " << info.Message() << "\n"
        << "user key:      " << info.UserKey() << "\n"
        << "trade date:    " << info.TradeDate() << "\n"
        << "user level:    " << info.UserLevel() << "\n"
        << "login time:    " << FormatDateTime("yyyy-mm-dd hh:nn:ss", info.LoginTime()) << "\n"
        << "real-time:     " << info.RealHost() << ":" << info.RealPort() << "\n"
        << "query:         " << info.QueryHost1() << ", " << info.QueryHost2() << " port " << info.QueryPort()
        << "\n";
}

int RunLoginOnly(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("도반트릭스");
    std::vector<std::string> args;
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);

    // While the login window exists every failure goes back to its own handlers.
    Application->OnException = [](TObject*, Exception& E) {
        if (frmLogin)
            throw Exception(E.Message);
        std::cerr << "Dovantrix: " << E.Message << "\n";
    };
    int code = 1;
    try {
        frmLogin = new TfrmLogin(nullptr, ParamStr0(), args);
        frmLogin->SetColor(RGB(232, 232, 232));
        if (const char* port = std::getenv("DOVANTRIX_LOGIN_PORT"); port && StrToIntDef(port, 0) > 0)
            frmLogin->LoginCom->SetPort(StrToIntDef(port, 0));
        TModalResult result = frmLogin->ShowModal();
        if (result == mrOk && !frmLogin->RestartNeeded) {
            const ZQCommon::CLIENT_INFO_CLIENT& info = *frmLogin->LoginCom->ClientInfo;
            std::cout << "logged in:     " << frmLogin->LoginId() << " at " << frmLogin->LoginCom->Host() << ":"
                      << frmLogin->LoginCom->Port() << ", site " << frmLogin->LoginCom->Site() << "\n";
            PrintLoginRecord(std::cout, info);
            code = 0;
        } else if (result == mrOk) {
            TIniFile(frmLogin->SettingsFile()).WriteBool("Login", "Restart", true);
            std::cout << "files in use were replaced: restarting\n";
            std::vector<std::string> again{"--login-only"};
            again.insert(again.end(), args.begin(), args.end());
            code = StartProgram(ParamStr0(), again) ? 0 : 1;
        } else {
            std::cout << "login cancelled\n";
        }
    } catch (const Exception& e) {
        std::cerr << "Dovantrix: " << e.Message << "\n";
    }
    delete frmLogin;
    frmLogin = nullptr;
    return code;
}
