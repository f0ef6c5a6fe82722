#pragma once
// The main frame against the stand-in servers: an installation with masters and the
// companion stand-in beside the program, a scripted user at the login window, and the
// frame started as the program's entry starts it.
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Loginfrm.h"
#include "app/Mainfrm.h"
#include "platform/Codec.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "core/testing/RuntimeFixtures.h"
#include "platform/Clock.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"
#include "LoginFixture.h"

namespace mainframetest {

using namespace logintest;

// The lines of a file; the program's log is code page 949, the others are ASCII or UTF-8.
inline std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    bool log = file.extension() == ".log";
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(log ? FromCp949(l) : l);
    }
    return lines;
}

inline int CountContaining(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(part) != std::string::npos;
    return n;
}

// The lines as one text, for a failure message.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

inline bool HasLine(const fs::path& file, const std::string& part) { return CountContaining(Lines(file), part) > 0; }

// The stand-in servers: login and patch service, real-time and user daemons, queries.
inline std::string ServerSettings(const Install& inst, const std::string& record, const std::string& brevand = "")
{
    // The feed stamps its packets with the machine's date: the trading date is today.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", &tm);
    return "[login]\nsite = 100\ntrade_date = " + std::string(today) + "\nlevel = 3\nmessage = \n"
           "real_host = 127.0.0.1\nreal_port = brevand\n"
           "query_host1 = 127.0.0.1\nquery_host2 = 127.0.0.1\nquery_port = query\n"
           "service_host1 = 127.0.0.1\nservice_host2 = 127.0.0.2\nservice_port = login\n"
           "[brevand]\nuserd_host = 127.0.0.1\nuserd_port = userd\nheartbeat_ms = 200\nfeed_ms = 100\n"
           "news_every = 5\n" + brevand +
           "\n[userd]\nrecord = " + record +
           "\n[query]\nmax_rows = 20\n"
           "[account ZQabc]\npassword = pw1\n"
           "[patch]\nport = login\nsite = 100\nroot = " + inst.srv.string() + "\nupload = " + inst.uploads.string() +
           "\n";
}

// A started frame: logged in at the stand-ins, shown at the first tick, the companion up.
struct Started {
    Install inst;
    std::string record = (inst.root / "userd.rec").string();
    std::string transcript = (inst.root / "analyzer.txt").string();
    std::unique_ptr<testpeers::StandInServer> server;
    Dialogs dialogs;
    TfrmAMain* frame = nullptr;

    // Brevand: extra lines of the real-time daemon's section; Script: the companion's.
    explicit Started(const std::string& brevand = "", const std::string& script = "wait:50")
    {
        SetRegistryFile((inst.root / "registry.reg").string());
        inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\nPatch_skip = 1\n");
        inst.List({});
        inst.Master({});
        fs::path master = inst.inst / "Data/Master";
        fs::create_directories(master);
        fs::create_directories(inst.inst / "Data/Menu");
        using namespace RuntimeFixtures;
        Put(master / "s-master.mst", File({Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체")}));
        Put(master / "j-master.mst", File({Jisu(30001001, "001", "종합"), Jisu(30002001, "201", "코스닥")}));
        Put(master / "f-master.mst", File({Future(41603000, "1603", "F 2603"), Future(41606000, "1606", "F 2606"),
                                           Future(41609000, "1609", "F 2609"), Future(41903000, "4603", "S 2603")}));
        // The menu file: three menu-bar menus; "화면" opens the sample screen module.
        fs::create_directories(inst.inst / "DLL");
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "modules/ZQSampleScreen.dll",
                      inst.inst / "DLL/ZQSampleScreen.dll");
        std::string menu;
        for (const char* l : {"AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0",
                              "AC;10;1;0;900001;0;샘플 화면;샘플;0;0;DLL;ZQSampleScreen.dll;1;0;0;0",
                              "AC;11;1;0;101001;0;새차트;차트;0;0;DLL;ZQSampleScreen.dll;9;0;0;0",
                              "AC;12;1;0;900009;0;바깥 모듈;바깥;0;0;../../tmp;ZQOutside.dll;0;0;0;0",
                              "AC;2;0;0;0;0;설정;설정;0;0;;;0;0;0;0",
                              "AC;20;2;0;18001;0;화면위치 초기화;초기화;0;0;;;0;0;0;0",
                              "AC;3;0;0;0;0;도움말;도움말;0;0;;;0;0;0;0",
                              "AC;30;3;0;507;0;질문답변;질문;0;0;;;0;0;0;0"})
            menu += ToCp949(l) + "\r\n";
        Put(inst.inst / "Data/Menu/Dovantrix.mnu", menu);
        fs::path analyzer = fs::path(ParamStr0()).parent_path() / "Analyzer";
        fs::create_symlink(analyzer, inst.bin / "Analyzer");
        ::setenv("ANALYZER_TRANSCRIPT", transcript.c_str(), 1);
        ::setenv("ANALYZER_SCRIPT", script.c_str(), 1);
        // This test's fresh config folder starts a new handle counter; the test process
        // still holds handles of earlier counters, and test programs run side by side share
        // the window station, so the new one starts far above them, apart per process.
        static int tests = 0;
        fs::create_directories(inst.keyDir);
        fs::permissions(inst.keyDir, fs::perms::owner_all, fs::perm_options::replace);
        Put(fs::path(inst.keyDir) / "window-handles", std::to_string(50000000 + 64000 * (::getpid() % 20000) + 6400 * ++tests) + "\n");
        server = std::make_unique<testpeers::StandInServer>(ServerSettings(inst, record, brevand));
        ::setenv("DOVANTRIX_LOGIN_PORT", std::to_string(server->Port("login")).c_str(), 1);
    }

    // Constructs the frame with a user who types the account; true once it is shown with
    // the companion's window found.
    bool Start(UINT typeAfterMs = 50)
    {
        Script user;
        user.At(typeAfterMs, [&] {
            frmLogin->edtID->SetText("");
            frmLogin->edtPW->SetText("");
            SimulateCommit(frmLogin->edtID, "abc");
            SimulateCommit(frmLogin->edtPW, "pw1");
            SimulateClick(frmLogin->btnLoginNew, TPoint{10, 10});
        });
        frame = new TfrmAMain(nullptr, inst.program, {});
        Application->SetMainForm(frame);
        auto up = [&] { return frame->Visible() && frame->AnalyzerWindow != 0 && frame->Heartbit; };
        PumpUntil([&] { return up() || Application->Terminated(); }, 15000);
        return up();
    }

    fs::path Log() const { return frame->LogPath(); }

    // The components of a class the frame owns (the notice windows, ...).
    template <class T> std::vector<T*> Owned() const
    {
        std::vector<T*> found;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<T*>(frame->Components(i)))
                found.push_back(c);
        return found;
    }

    ~Started()
    {
        SetClock(nullptr);
        delete frame;
        frmAMain = nullptr;
        PumpUntil([&] { return HasLine(transcript, "end") || !fs::exists(transcript); }, 3000);
        // A quit the frame posted is taken before the next test's loops run.
        PumpUntil([] { return Application->Terminated(); }, 300);
        Application->ResetTerminated();
        ::unsetenv("ANALYZER_SCRIPT");
        ::unsetenv("DOVANTRIX_LOGIN_PORT");
    }
};

} // namespace mainframetest
