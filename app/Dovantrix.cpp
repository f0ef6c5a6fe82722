// Dovantrix: without a flag the windowed program (the main frame, app/Mainfrm.h). Two more
// starts remain for checking a machine: the command-line check logs in at the login server, prints the main fields of the login record, then opens the
// real-time link to the daemons the record names, prints a line per kind of packet received
// for a few seconds and disconnects; last it asks the query server of that record for a few
// bars and the news list (app/QueryCheck.h).
//
//   Dovantrix [ARG...]                          (the windowed program; ARGs go to the login window)
//   Dovantrix --check [--force] [--seconds N]   < account lines
//   Dovantrix --login-only [ARG...]   (the login window; see app/LoginOnly.cpp)
//
// The account comes on standard input (user=, password=, site= lines; tools/run takes the
// stand-in servers' developer account), never as an argument or in the environment: other
// local users can read a program's arguments. The login server is DOVANTRIX_LOGIN_HOST and
// DOVANTRIX_LOGIN_PORT (127.0.0.1:14000 by default). --force takes the account over when it
// is in use elsewhere.
#include "QueryCheck.h"
#include "app/Mainfrm.h"
#include "core/Zqcom.h"
#include "core/Zqcommon.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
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

// The kind's name for real-time kinds, else the TR code.
std::string KindName(int tr)
{
    ZQCommon::ERealTR kind = ZQCommon::GetLocalRealTR(tr);
    std::string name = kind == ZQCommon::REAL_NO ? "TR" : ZQCommon::GetLocalRealTRStr(kind);
    return name + " (TR " + std::to_string(tr) + ")";
}

// Opens the link with the login record's addresses, runs the loop for `seconds` and
// closes it again. True when the link came up and packets arrived.
bool RunRealTimeLink(const ZQCommon::CLIENT_INFO_CLIENT& info, int seconds)
{
    ZQCommon::CLIENT_LINKINFO linkInfo;
    linkInfo.AssignLogin(info);
    TZQRealCom link;
    link.LinkInfo = &linkInfo;
    link.SetBrevanHost(info.RealHost());
    link.SetBrevanPort(info.RealPort());

    std::map<int, int> seen; // TR -> packets
    int heartbeats = 0, disconnects = 0;
    bool done = false;
    link.OnDone = [&](TObject*) {
        done = true;
        std::cout << "real-time link up: user daemon " << linkInfo.UserDHost() << ":" << linkInfo.UserDPort()
                  << ", logged in " << (linkInfo.LoggedIn() ? "yes" : "no") << "\n";
    };
    link.OnDisconnect = [&](TObject*) {
        ++disconnects;
        std::cout << "real-time link closed\n";
    };
    auto error = [](const char* side) {
        return [side](TObject*, TCustomWinSocket*, TErrorEvent, int& code) {
            std::cout << side << " error: " << SysErrorMessage(code) << " (" << code << ")\n";
        };
    };
    link.OnBrevanError = error("real-time daemon");
    link.OnUserError = error("user daemon");
    link.OnCapture = [&](uint16_t channel, uint16_t kind, const uint8_t*, int) {
        if (channel == TZQRealCom::SourceBrevan && kind == TZQRealCom::CaptureHeartbeat)
            ++heartbeats;
    };
    link.OnPacket = [&](TSockQueueData* packet) {
        if (seen[packet->TR]++ == 0)
            std::cout << "received " << KindName(packet->TR) << ", " << packet->Length() << " bytes, code "
                      << packet->BCode << "\n";
    };

    std::cout << "connecting to the real-time daemon at " << info.RealHost() << ":" << info.RealPort() << "\n";
    link.Connect();
    Sleep(static_cast<DWORD>(seconds) * 1000, true);
    link.Disconnect();

    std::cout << "packets in " << seconds << " s:\n";
    for (const auto& [tr, count] : seen)
        std::cout << "  " << KindName(tr) << ": " << count << "\n";
    std::cout << "  heartbeats: " << heartbeats << "\n";
    return done && !seen.empty() && disconnects == 1;
}

std::string Env(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

} // namespace

// The login window alone (app/LoginOnly.cpp).
int RunLoginOnly(int argc, char** argv);
// The main fields of a login record (app/LoginOnly.cpp).
void PrintLoginRecord(std::ostream& out, const ZQCommon::CLIENT_INFO_CLIENT& info);

namespace {

// The windowed program: the frame's construction runs the whole start-up (login
// included); the frame shows itself at the first clock tick.
int RunWindowed(int argc, char** argv)
{
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::path(ParamStr0()).parent_path(), ec);
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("도반트릭스");
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        auto* frame = new TfrmAMain(Application, ParamStr0(), args);
        Application->SetMainForm(frame);
        if (!Application->Terminated())
            Application->Run();
        delete frame;
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (const std::exception& e) {
        Application->ShowException(Exception(""));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--login-only") == 0)
        return RunLoginOnly(argc, argv);
    if (argc < 2 || std::strcmp(argv[1], "--check") != 0)
        return RunWindowed(argc, argv);
    bool check = false;
    bool force = false;
    int seconds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--force") == 0) {
            force = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            seconds = std::min(std::atoi(argv[++i]), 600);
        } else {
            std::cerr << "usage: Dovantrix --check [--force] [--seconds N]\n";
            return 2;
        }
    }
    if (!check)
        return 2;

    querycheck::TCheckLogin account;
    if (std::string wrong = querycheck::ReadLogin(std::cin, account); !wrong.empty()) {
        std::cerr << "Dovantrix: " << wrong << "\n";
        return 1;
    }
    std::string user = account.User, password = account.Password;
    account.Password.assign(account.Password.size(), '\0');
    std::string host = Env("DOVANTRIX_LOGIN_HOST", "127.0.0.1");
    std::string portText = Env("DOVANTRIX_LOGIN_PORT", "14000");
    int port = StrToIntDef(portText, -1);
    if (port <= 0 || port > 65535) {
        std::cerr << "Dovantrix: not a port number: " << portText << "\n";
        return 1;
    }
    int site = account.Site;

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
        std::cout << "record result: " << info.Result() << "\n";
        PrintLoginRecord(std::cout, info);
        std::cout << "service:       " << info.ServiceHost1() << ", " << info.ServiceHost2() << " port "
                  << info.ServicePort() << "\n";
    }
    if (result != LOGIN_OK)
        return 1;
    bool realTime = RunRealTimeLink(info, seconds);
    int queries = querycheck::Run(info);
    return realTime && queries == 0 ? 0 : 1;
}
