#pragma once
// An installation in a temporary folder (program file with the account area, settings,
// patch folder of the stand-in servers), a recorder for the message boxes and a scripted
// user for the login tests.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Zqaccountcache.h"
#include "core/testing/Peers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FileDate.h"
#include "platform/testing/ZipFixture.h"
#include "platform/testing/Script.h"

namespace logintest {

// The scripted user of modal windows (platform/testing/Script.h).
using ::Script;

namespace fs = std::filesystem;

inline std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Put(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file.string();
}

// A time the archives and the list agree on (2-second steps).
constexpr std::time_t kServerTime = 1700000000;

// inst/Bin/Dovantrix with its settings; the patch folder srv/ of the stand-in.
struct Install {
    TempDir dir;
    fs::path root = dir.Path();
    fs::path inst = root / "inst";
    fs::path bin = inst / "Bin";
    std::string program = (bin / "Dovantrix").string();
    std::string ini = (bin / "Dovantrix.ini").string();
    fs::path srv = root / "srv";
    fs::path uploads = root / "uploads";
    std::string keyDir = (root / "config").string();

    Install()
    {
        // The program file only has to carry the account cache's area.
        Put(program, std::string("ELF program text ") + std::string(AccountCacheArea(), 13 + 5 + 100) + " end");
        fs::create_directories(srv);
        ::setenv("DOVANTRIX_CONFIG_DIR", keyDir.c_str(), 1);
    }

    void Settings(const std::string& text) const { Put(ini, text); }

    // A per-file archive on the server and its list line.
    std::string ServerFile(const std::string& name, const std::string& data, const std::string& folder,
                           std::time_t when = kServerTime) const
    {
        zipfixture::Make((srv / (name + ".zip")).string(), {{.Name = name, .Data = data, .Time = when}});
        return name + "," + std::to_string(data.size()) + "," + std::to_string(UnixToFileDate(when)) + "," + folder;
    }
    void List(const std::vector<std::string>& lines) const
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\r\n";
        Put(srv / "BrevanFile.lst", text);
    }
    void Master(const std::vector<zipfixture::Entry>& entries) const
    {
        zipfixture::Make((srv / "master.zip").string(), entries);
    }

    // Settings of the stand-in: login and patch service on one port.
    std::string ServerSettings(const std::string& extraPatch = "") const
    {
        return "[login]\nhost = 127.0.0.1\nsite = 100\nmessage = \n"
               "real_port = 0\nquery_port = 0\nservice_port = 0\n"
               "[account ZQabc]\npassword = pw1\n"
               "[account ZQbusy]\npassword = pw2\nstate = elsewhere\n"
               "[account ZQlocked]\npassword = pw3\nstate = refused\n"
               "[patch]\nport = login\nsite = 100\nroot = " + srv.string() + "\nupload = " + uploads.string() +
               "\n" + extraPatch;
    }

    // Every file below the temporary folder that lies outside the installation, the
    // stand-in's folders and the key folder.
    std::vector<std::string> Strays() const
    {
        std::vector<std::string> r;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            fs::path rel = fs::relative(e.path(), root);
            std::string top = rel.begin()->string();
            if (top != "inst" && top != "srv" && top != "uploads" && top != "config")
                r.push_back(rel.string());
        }
        return r;
    }
};

// Answers every message box and keeps what was asked.
struct Dialogs {
    std::function<int(const TDialogRequest&)> answer = [](const TDialogRequest& r) {
        return r.Kind == "MessageBox" ? int(IDOK) : int(mrOk);
    };
    Dialogs()
    {
        TDialogService::ClearRequests();
        TDialogService::SetAnswer([this](const TDialogRequest& r) { return answer(r); });
    }
    ~Dialogs()
    {
        TDialogService::ClearAnswer();
        TDialogService::ClearRequests();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> r;
        for (const TDialogRequest& q : TDialogService::Requests())
            r.push_back(q.Text);
        return r;
    }
};

} // namespace logintest
