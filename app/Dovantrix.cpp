// Dovantrix, until the main frame exists: logs in at the login server and prints the main
// fields of the login record.
//
//   Dovantrix [--force]
//
// The account is the developer account of the stand-in servers' settings file (the file
// named by DOVANTRIX_SERVER_SETTINGS, else outside/servers/servers.ini), never an argument:
// other local users can read a program's arguments. The server is the one in that file's
// [login] section; DOVANTRIX_LOGIN_HOST and DOVANTRIX_LOGIN_PORT override it. --force takes
// the account over when it is in use elsewhere.
#include "core/Zqcom.h"
#include "outside/servers/Settings.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

const char* Outcome(int result)
{
    switch (result) {
    case LOGIN_OK: return "logged in";
    case LOGIN_ELSEWHERE: return "in use elsewhere, not forced";
    case LOGIN_NO_CONNECTION: return "no connection to the login server";
    case LOGIN_TIMEOUT: return "no reply from the login server";
    case LOGIN_SHORT_REPLY: return "the reply was cut short";
    case LOGIN_REFUSED: return "refused";
    case LOGIN_OTHER_SITE: return "the reply belongs to another site";
    case LOGIN_BAD_INPUT: return "the id or password does not fit";
    case LOGIN_BAD_REPLY: return "the reply is not a login reply";
    default: return "answer of the server";
    }
}

std::string Env(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else {
            std::cerr << "usage: Dovantrix [--force]\n";
            return 2;
        }
    }

    std::string settingsPath = Env("DOVANTRIX_SERVER_SETTINGS", "outside/servers/servers.ini");
    std::string user, password;
    std::string host;
    int port = 0, site = 0;
    try {
        standin::Settings settings = standin::Settings::Load(settingsPath);
        for (const std::string& section : settings.Sections("account ")) {
            if (settings.GetBool(section, "developer", false)) {
                user = section.substr(std::strlen("account "));
                password = settings.Get(section, "password");
                break;
            }
        }
        host = Env("DOVANTRIX_LOGIN_HOST", settings.Get("login", "host", "127.0.0.1"));
        port = std::stoi(Env("DOVANTRIX_LOGIN_PORT", std::to_string(settings.GetInt("login", "port", 14000))));
        site = static_cast<int>(settings.GetInt("login", "site", 100));
    } catch (const std::exception& e) {
        std::cerr << "Dovantrix: " << e.what() << "\n";
        return 1;
    }
    if (user.empty()) {
        std::cerr << "Dovantrix: " << settingsPath << " names no developer account\n";
        return 1;
    }

    TApplication app(argc, argv);
    Application->Initialize();
    TZQLoginCom login;
    login.SetHost(host);
    login.SetPort(port);
    login.SetSite(site);
    login.OnLoginQuery = [force](TObject*, const std::string& message, bool& forceLogin) {
        std::cout << "server asks: " << message << "\n"
                  << (force ? "forcing the login\n" : "not forcing (run with --force to take over)\n");
        forceLogin = force;
    };

    std::cout << "logging in as " << user << " at " << host << ":" << port << ", site " << site << "\n";
    int result = login.Login(user, password, false, 0);
    password.assign(password.size(), '\0');

    const ZQCommon::CLIENT_INFO_CLIENT& info = *login.ClientInfo;
    std::cout << "result:        " << result << " (" << Outcome(result) << ")\n";
    if (result != LOGIN_NO_CONNECTION && result != LOGIN_TIMEOUT && result != LOGIN_SHORT_REPLY &&
        result != LOGIN_BAD_INPUT && result != LOGIN_BAD_REPLY) {
        std::cout << "record result: " << info.Result() << "\n"
                  << "message:       " << info.Message() << "\n"
                  << "user key:      " << info.UserKey() << "\n"
                  << "trade date:    " << info.TradeDate() << "\n"
                  << "user level:    " << info.UserLevel() << "\n"
                  << "login time:    " << FormatDateTime("yyyy-mm-dd hh:nn:ss", info.LoginTime()) << "\n"
                  << "real-time:     " << info.RealHost() << ":" << info.RealPort() << "\n"
                  << "query:         " << info.QueryHost1() << ", " << info.QueryHost2() << " port "
                  << info.QueryPort() << "\n"
                  << "service:       " << info.ServiceHost1() << ", " << info.ServiceHost2() << " port "
                  << info.ServicePort() << "\n";
    }
    return result == LOGIN_OK ? 0 : 1;
}
