// The query-count notices to the outside debug list window: sent from a thread of their
// own, so that the user-interface thread never waits on a process that may not answer.
#include "core/Zqcommon/Host.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Messages.h"
#include "platform/WindowStation.h"
#include "platform/testing/Pump.h"

using namespace ZQCommon;

namespace {

// A process of the user that takes connections and never answers: a peer socket in the
// station folder with a listener that accepts nothing.
class HungPeer {
public:
    HungPeer()
    {
        std::string folder = WindowStationFolder();
        if (folder.empty())
            return;
        path_ = folder + "/w2147480001.sock";
        ::unlink(path_.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HungPeer()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    bool Ok() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

struct Notice {
    WPARAM w;
    std::uintptr_t number;
    std::string text;
};

// A debug list window of this process, recording what reaches it.
struct DebugList {
    std::vector<Notice> got;
    HWND handle = AllocateHWnd([this](TMessage& m) {
        if (m.Msg != WM_COPYDATA)
            return;
        const auto* d = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
        got.push_back({m.WParam, d->dwData, std::string(static_cast<const char*>(d->lpData), d->cbData)});
        m.Result = 1;
    });
    DebugList() { SetWindowClass(handle, "TfmDebugList"); }
    ~DebugList() { DeallocateHWnd(handle); }
};

} // namespace

TEST(DebugList, AnUnansweringProcessNeverStallsTheCaller)
{
    HungPeer hung;
    if (!hung.Ok())
        GTEST_SKIP() << "no window station folder";
    ForgetDebugListWindow();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        SendDebugMessage(1, "QueryCount", i);
    auto took = std::chrono::steady_clock::now() - start;
    // A look across the user's processes waits up to a second on each peer.
    EXPECT_LT(took, std::chrono::milliseconds(200));
    FlushDebugMessages();
}

TEST(DebugList, TheWindowIsLookedUpOnceAndForgottenWhenItGoes)
{
    ForgetDebugListWindow();
    std::vector<Notice> first;
    {
        DebugList a;
        SendDebugMessage(77, "QueryCount", 3);
        ASSERT_TRUE(PumpUntil([&] { return a.got.size() == 1; }));
        EXPECT_EQ(a.got[0].w, 77u);
        EXPECT_EQ(a.got[0].number, 3u);
        EXPECT_EQ(a.got[0].text, "QueryCount");
        // Known now: found again by nobody, it still gets the next notice.
        SetWindowClass(a.handle, "TfmSomethingElse");
        SendDebugMessage(77, "QueryCount", 4);
        ASSERT_TRUE(PumpUntil([&] { return a.got.size() == 2; }));
        EXPECT_EQ(a.got[1].number, 4u);
    }
    // The window went: the next notice finds the new one. The send to the freed handle
    // first asks the user's other processes, which a loaded machine answers slowly.
    DebugList b;
    SendDebugMessage(78, "QueryCount", 5);
    ASSERT_TRUE(PumpUntil([&] { return b.got.size() == 1; }, 30000));
    EXPECT_EQ(b.got[0].number, 5u);
    FlushDebugMessages();
}
