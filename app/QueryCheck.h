#pragma once
// Dovantrix --check, until the query components and the main frame exist: after the login,
// asks the query server of the login record for a few daily bars and the news list over the
// query link and prints what came back. Also the login the check uses, which tools/run hands
// over on standard input.
#include "core/Zqcom.h"
#include "core/Zqcommon.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"

#include <iostream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace querycheck {

constexpr int32_t kSymbol = 10000010;
constexpr int kWaitMs = 5000;
// The bytes of a bar row that are printed: date (4) to volume (28), from the row's start.
constexpr int kBarPrinted = 32;

// The account of the check. It never travels on the command line or in the environment,
// where other local users could read it: tools/run writes it to the program's standard
// input as "user=NAME" and "password=SECRET" lines, and "site=N" when the login server
// wants another site than 100.
struct TCheckLogin {
    std::string User;
    std::string Password;
    int Site = 100;
};

// Reads the lines up to the end of the input; an empty answer when the account is whole,
// else what is wrong with it.
inline std::string ReadLogin(std::istream& In, TCheckLogin& Login)
{
    std::string line;
    while (std::getline(In, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return "a line of the account is not key=value";
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "user")
            Login.User = value;
        else if (key == "password")
            Login.Password = value;
        else if (key == "site")
            Login.Site = StrToIntDef(value, -1);
        else
            return "unknown account line: " + key;
    }
    if (Login.User.empty() || Login.Password.empty())
        return "no user and password on standard input";
    if (Login.Site < 0)
        return "not a site number";
    return "";
}

inline std::vector<uint8_t> Request(uint16_t tr, int32_t key, size_t total)
{
    std::vector<uint8_t> p(total, 0);
    ZQCommon::PutTRFrame(p.data(), total, tr, key);
    return p;
}

inline void PrintReply(const TSockQueueData& d, std::ostream& out)
{
    const uint8_t* b = d.Buffer();
    int n = d.Length();
    out << "query reply:   TR " << d.TR << ", " << n << " bytes, key " << d.BCode << "\n";
    if (d.TR == 12001 && n >= 44) {
        int count = LE::GetI32(b + 36);
        int rowSize = count > 0 ? (n - LE::Get16(b + 2) - 20) / count : 0;
        out << "  bars of " << LE::GetI32(b + 16) << ": " << count << ", last price "
            << LE::GetI32(b + 24) << "\n";
        // A row is printed when the bytes printed from it lie before the trailer; the last
        // row's unused tail may reach into the trailer.
        for (int i = 0; i < count && rowSize >= kBarPrinted && 44 + i * rowSize + kBarPrinted <= n - 3; ++i) {
            const uint8_t* r = b + 44 + i * rowSize;
            out << "    " << LE::GetI32(r + 4) << "  open " << LE::GetI32(r + 16) << "  high "
                << LE::GetI32(r + 20) << "  low " << LE::GetI32(r + 24) << "  close "
                << LE::GetI32(r + 12) << "  volume " << LE::GetI32(r + 28) << "\n";
        }
    } else if (d.TR == 12111 && n >= 24) {
        int count = LE::GetI32(b + 16);
        out << "  news: " << count << "\n";
        for (int i = 0; i < count && 24 + (i + 1) * 176 <= n - 3; ++i) {
            const uint8_t* r = b + 24 + i * 176;
            std::string title(reinterpret_cast<const char*>(r + 40), 136);
            title.resize(title.find('\0') == std::string::npos ? title.size() : title.find('\0'));
            out << "    " << LE::GetI32(r + 24) << "  " << FromCp949(title) << "\n";
        }
    }
}

// 0 when both queries were answered.
inline int Run(const ZQCommon::CLIENT_INFO_CLIENT& info)
{
    TZQQueryCom link;
    link.SetHost(0, info.QueryHost1());
    link.SetHost(1, info.QueryHost2());
    link.SetPort(info.QueryPort());
    int answered = 0;
    link.OnPacket = [&](TSockQueueData* d) {
        PrintReply(*d, std::cout);
        ++answered;
    };
    link.OnError = [](TObject*, TCustomWinSocket*, TErrorEvent, int& code) {
        std::cout << "query link error " << code << "\n";
    };

    std::vector<uint8_t> bars = Request(12000, link.Handle(), 44);
    LE::PutI32(bars.data() + 16, kSymbol);
    LE::PutI32(bars.data() + 20, 5);
    bars[36] = '1';
    std::vector<uint8_t> news = Request(12110, link.Handle(), 84);
    LE::PutI32(news.data() + 72, 3);

    std::cout << "query server:  " << link.SockHost() << ":" << link.SockPort() << "\n";
    int sent = 0;
    for (const auto* q : {&bars, &news})
        sent += link.SendData(q->data(), int(q->size())) > 0;
    DWORD start = GetTickCount();
    while (answered < sent && GetTickCount() - start < DWORD(kWaitMs))
        Sleep(5, true);
    std::cout << "queries:       " << sent << " sent, " << answered << " answered\n";
    link.Disconnect(false);
    return sent == 2 && answered == 2 ? 0 : 1;
}

} // namespace querycheck
