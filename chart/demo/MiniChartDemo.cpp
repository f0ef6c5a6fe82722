// A chart screen of its own: logs in at the servers, opens a mini chart of one symbol
// with its history from the query server and keeps it live from the real-time feed.
//
//   minichart_demo [--code N] [--minute] [--seconds N] [--screenshot FILE]
//
// The account is the developer account of the stand-in servers' settings file (the file
// named by DOVANTRIX_SERVER_SETTINGS, else outside/servers/servers.ini), never an
// argument; DOVANTRIX_LOGIN_HOST and DOVANTRIX_LOGIN_PORT override the login server.
// With --seconds the demo ends after that time (saving FILE first when asked); without
// it, when the window closes.
#include "chart/Zqminichartunit.h"
#include "chart/demo/LiveChart.h"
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

std::string Env(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

struct TAccount {
    std::string user, password, host;
    int port = 0, site = 0;
};

bool ReadAccount(TAccount& a)
{
    std::string path = Env("DOVANTRIX_SERVER_SETTINGS", "outside/servers/servers.ini");
    try {
        standin::Settings settings = standin::Settings::Load(path);
        for (const std::string& section : settings.Sections("account "))
            if (settings.GetBool(section, "developer", false)) {
                a.user = section.substr(std::strlen("account "));
                a.password = settings.Get(section, "password");
                break;
            }
        a.host = Env("DOVANTRIX_LOGIN_HOST", settings.Get("login", "host", "127.0.0.1"));
        a.port = StrToIntDef(Env("DOVANTRIX_LOGIN_PORT", std::to_string(settings.GetInt("login", "port", 14000))), -1);
        a.site = static_cast<int>(settings.GetInt("login", "site", 100));
    } catch (const std::exception& e) {
        std::cerr << "minichart_demo: " << e.what() << "\n";
        return false;
    }
    if (a.user.empty() || a.port <= 0 || a.port > 65535) {
        std::cerr << "minichart_demo: " << path << " names no developer account or login port\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int32_t code = 10000010;
    int seconds = 0;
    bool minute = false;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--code") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            code = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) > 0)
            seconds = std::min(std::atoi(argv[++i]), 3600);
        else if (std::strcmp(argv[i], "--minute") == 0)
            minute = true;
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else {
            std::cerr << "usage: minichart_demo [--code N] [--minute] [--seconds N] [--screenshot FILE]\n";
            return 2;
        }
    }
    TAccount account;
    if (!ReadAccount(account))
        return 1;

    TApplication app(argc, argv);
    Application->Initialize();
    TZQLoginCom login;
    login.SetHost(account.host);
    login.SetPort(account.port);
    login.SetSite(account.site);
    int result = login.Login(account.user, account.password, false, 0);
    account.password.assign(account.password.size(), '\0');
    if (result != LOGIN_OK) {
        std::cerr << "minichart_demo: login at " << account.host << ":" << account.port << " failed (" << result
                  << ")\n";
        return 1;
    }
    const ZQCommon::CLIENT_INFO_CLIENT& info = *login.ClientInfo;

    auto* form = new TForm(nullptr);
    form->SetCaption("미니차트 " + std::to_string(code));
    form->SetBounds(100, 100, 640, 400);
    form->SetColor(clWhite);
    auto* chart = new TZQMiniChart(form);
    chart->SetParent(form);
    chart->SetAlign(alClient);
    chart->SetToday(info.TradeDate());
    form->Show();
    chart->Init();
    if (!chart->ChartForm()) {
        std::cerr << "minichart_demo: the chart module made no chart\n";
        delete form;
        return 1;
    }
    chartfeed::TLiveChart live(chart, code, minute ? chartfeed::TermMinute : chartfeed::TermDay, 1, minute ? 90 : 120);
    if (!live.LoadHistory(info.QueryHost1(), info.QueryHost2(), info.QueryPort())) {
        std::cerr << "minichart_demo: no chart reply from the query server\n";
        delete form;
        return 1;
    }
    live.Follow(info);
    std::cout << "chart of " << code << ": " << chart->ChartData()->GetDataList(0)->GetCount()
              << " bars, following the feed\n";

    int status = 0;
    if (seconds > 0) {
        Sleep(DWORD(seconds) * 1000, true);
        std::cout << live.Packets() << " trades folded, last price " << live.Record().lastPrice << "\n";
        if (!shot.empty()) {
            form->SaveScreenshot(shot);
            std::cout << "saved " << shot << "\n";
        }
        status = live.Packets() > 0 ? 0 : 1;
    } else {
        form->OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
        Application->Run();
    }
    live.Stop();
    delete form;
    return status;
}
