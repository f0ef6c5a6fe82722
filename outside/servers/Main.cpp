// dovantrix-servers: the stand-in servers on loopback, one program with one loop.
//
//   dovantrix-servers --settings FILE [--ephemeral] [--ports-file FILE] [--watch-stdin]
//
// --ephemeral binds every service to a free port instead of its configured one;
// --ports-file writes "NAME HOST PORT" lines once every service listens (written whole,
// then renamed into place, so a reader never sees half a file); --watch-stdin ends the
// program when its standard input closes, so a test's server never outlives the test.
#include "BrevanService.h"
#include "LoginService.h"
#include "QueryService.h"
#include "UserService.h"
#include "PatchService.h"
#include "Loop.h"
#include "Settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace standin;

namespace {

// Every service of the program: its settings section and how to make it. A service runs
// when its section is in the settings file.
struct ServiceKind {
    const char* section;
    int defaultPort;
    std::function<std::unique_ptr<Service>(const Settings&, Loop&, std::vector<std::unique_ptr<Service>>&)> make;
    // A service that can share another's port ("port = NAME") tells its connections apart.
    Loop::Claim claims = nullptr;
};

const std::vector<ServiceKind>& Kinds()
{
    static const std::vector<ServiceKind> kinds = {
        {"login", 14000,
         [](const Settings& s, Loop& l, auto&) { return std::make_unique<LoginService>(s, l); }},
        // The user daemon comes before the real-time daemon, whose feed reads its
        // registrations.
        {"userd", 14011, [](const Settings& s, Loop& l, auto&) { return std::make_unique<UserService>(s, l); }},
        {"brevand", 14010,
         [](const Settings& s, Loop& l, std::vector<std::unique_ptr<Service>>& made) {
             const UserService* users = nullptr;
             for (const auto& m : made)
                 if (auto* u = dynamic_cast<const UserService*>(m.get()))
                     users = u;
             return std::make_unique<BrevanService>(s, l, users);
         }},
        // After the real-time daemon: its answers end at the feed's prices.
        {"query", 14020,
         [](const Settings& s, Loop& l, std::vector<std::unique_ptr<Service>>& made) {
             MarketFeed* feed = nullptr;
             for (const auto& m : made)
                 if (auto* b = dynamic_cast<BrevanService*>(m.get()))
                     feed = &b->Market();
             return std::make_unique<QueryService>(s, feed, &l);
         }},
        {"patch", 14001,
         [](const Settings& s, Loop& l, auto&) { return std::make_unique<PatchService>(s, l); },
         PatchService::Claims},
    };
    return kinds;
}

int Usage()
{
    std::cerr << "usage: dovantrix-servers --settings FILE [--ephemeral] [--ports-file FILE] "
                 "[--watch-stdin]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string settingsPath, portsPath;
    bool ephemeral = false, watchStdin = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--settings" && i + 1 < argc)
            settingsPath = argv[++i];
        else if (a == "--ports-file" && i + 1 < argc)
            portsPath = argv[++i];
        else if (a == "--ephemeral")
            ephemeral = true;
        else if (a == "--watch-stdin")
            watchStdin = true;
        else
            return Usage();
    }
    if (settingsPath.empty())
        return Usage();

    try {
        Settings settings = Settings::Load(settingsPath);
        Loop loop;
        std::vector<std::unique_ptr<Service>> services;
        std::string ports;
        for (const ServiceKind& kind : Kinds()) {
            if (settings.Sections(kind.section).empty())
                continue;
            services.push_back(kind.make(settings, loop, services));
            std::string host = settings.Get(kind.section, "host", "127.0.0.1");
            std::string shareWith = settings.Get(kind.section, "port");
            if (kind.claims && !shareWith.empty() && !std::isdigit(static_cast<unsigned char>(shareWith[0]))) {
                // "port = login": served on that service's port, as the real server does
                host = settings.Get(shareWith, "host", "127.0.0.1");
                int shared = loop.Share(shareWith, *services.back(), kind.claims);
                ports += std::string(kind.section) + " " + host + " " + std::to_string(shared) + "\n";
                std::cerr << kind.section << ": sharing " << shareWith << "'s port " << shared << "\n";
                continue;
            }
            int port = ephemeral ? 0 : static_cast<int>(settings.GetInt(kind.section, "port", kind.defaultPort));
            int bound = loop.Listen(*services.back(), host, port);
            ports += std::string(kind.section) + " " + host + " " + std::to_string(bound) + "\n";
            std::cerr << kind.section << ": listening on " << host << ":" << bound << "\n";
        }
        if (services.empty()) {
            std::cerr << "dovantrix-servers: " << settingsPath << " configures no service\n";
            return 1;
        }
        if (!portsPath.empty()) {
            std::string tmp = portsPath + ".tmp";
            {
                std::ofstream out(tmp, std::ios::trunc);
                out << ports;
                if (!out)
                    throw std::runtime_error("cannot write " + tmp);
            }
            if (std::rename(tmp.c_str(), portsPath.c_str()) != 0)
                throw std::runtime_error("cannot write " + portsPath + ": " + std::strerror(errno));
        }
        if (watchStdin)
            loop.WatchForEof(STDIN_FILENO);
        loop.Run();
    } catch (const std::exception& e) {
        std::cerr << "dovantrix-servers: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
