// A chart screen of its own: logs in at the servers, opens a mini chart of one symbol
// with its history from the query server and keeps it live from the real-time feed.
//
//   minichart_demo [--code N] [--minute] [--seconds N] [--screenshot FILE]   < account lines
//
// The account comes on standard input as the program's check takes it (user=, password=,
// site= lines), never as an argument; the login server is DOVANTRIX_LOGIN_HOST and
// DOVANTRIX_LOGIN_PORT (127.0.0.1:14000 by default). With --seconds the demo ends after
// that time (saving FILE first when asked); without it, when the window closes.
#include "app/QueryCheck.h"
#include "chart/Zqminichartunit.h"
#include "chart/demo/LiveChart.h"
#include "core/Zqcom.h"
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
    querycheck::TCheckLogin account;
    if (std::string wrong = querycheck::ReadLogin(std::cin, account); !wrong.empty()) {
        std::cerr << "minichart_demo: " << wrong << "\n";
        return 1;
    }
    std::string host = Env("DOVANTRIX_LOGIN_HOST", "127.0.0.1");
    int port = StrToIntDef(Env("DOVANTRIX_LOGIN_PORT", "14000"), -1);
    if (port <= 0 || port > 65535) {
        std::cerr << "minichart_demo: not a login port\n";
        return 1;
    }

    TApplication app(argc, argv);
    Application->Initialize();
    TZQLoginCom login;
    login.SetHost(host);
    login.SetPort(port);
    login.SetSite(account.Site);
    int result = login.Login(account.User, account.Password, false, 0);
    account.Password.assign(account.Password.size(), '\0');
    if (result != LOGIN_OK) {
        std::cerr << "minichart_demo: login at " << host << ":" << port << " failed (" << result << ")\n";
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
