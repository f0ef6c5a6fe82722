/*
 * Tests windows that are found and messaged across processes, with a second process serving a
 * window as the peer. The tests look windows up by class and caption, send and post to them, and
 * check time limits, the privacy of the station's folder and how handles are given out. Sends wait
 * for their answer while the sender still handles incoming sends; replies to posts need the
 * message loop to be pumped. Class names carry the process id, so test processes running together
 * do not find each other's windows.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/testing/PeerProcess.h"
#include "platform/testing/TempDir.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "platform/Endian.h"
#include "platform/UserFolders.h"
#include "platform/WindowStation.h"
#include "platform/testing/Pump.h"

namespace {

// A window class name no other test process uses.
std::string UniqueClass(const char* Base) { return std::string(Base) + std::to_string(::getpid()); }

// A hidden window that keeps the WM_COPYDATA bytes it gets.
struct Inbox {
    // Declared before Wnd on purpose of order: the list exists before the window can receive
    // anything, and the destructor removes the window before the list goes. The handler holds a
    // pointer to this object, so an Inbox must not be copied or moved.
    std::vector<std::string> Got;
    HWND Wnd = AllocateHWnd([this](TMessage& m) {
        if (m.Msg != WM_COPYDATA)
            return;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
        // The sender's block is valid only while the message is handled, so the bytes are copied
        // here. Taking the length from cbData keeps zero bytes inside the data.
        Got.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
        m.Result = 7;
    });
    ~Inbox() { DeallocateHWnd(Wnd); }
};


LRESULT SendBytes(HWND To, HWND From, const std::string& Bytes)
{
    // This struct and the bytes it points to live on the caller's side, which works because
    // SendMessage returns only after the receiver is done. A post could not carry them.
    COPYDATASTRUCT data{3, static_cast<DWORD>(Bytes.size()), Bytes.data()};
    return SendMessage(To, WM_COPYDATA, static_cast<WPARAM>(From), reinterpret_cast<LPARAM>(&data));
}

} // namespace

TEST(WindowStation, WindowsWhoseCaptionContainsATextAreFoundInEveryProcess)
{
    std::string cls = UniqueClass("TCaptionPeer");
    PeerProcess peer({"serve", cls, "--caption", "도반트릭스 Peer 2", "--life", "1000"});
    ASSERT_TRUE(peer.Ready());
    Inbox own;
    SetWindowClass(own.Wnd, cls, "Main 도반트릭스");
    Inbox other;
    SetWindowClass(other.Wnd, cls, "other");

    std::vector<HWND> found = FindWindowsContaining(cls.c_str(), "도반트릭스");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], own.Wnd) << "this process's window first";
    EXPECT_EQ(found[1], peer.Handle());
    // Both the class name and the caption part are compared without case: "peer 2" finds "Peer 2".
    // This process's own window is left out because its caption lacks that part.
    EXPECT_EQ(FindWindowsContaining(LowerCase(cls).c_str(), "peer 2"), std::vector<HWND>{peer.Handle()});
    EXPECT_TRUE(FindWindowsContaining(cls.c_str(), "nothing").empty());
    EXPECT_EQ(FindWindow(cls.c_str(), "도반트릭스"), 0) << "FindWindow still wants the whole caption";
}

TEST(WindowStation, AnotherProcessIsFoundByClassAndAnswersSendsAndPosts)
{
    std::string cls = UniqueClass("TStationPeer");
    PeerProcess peer({"serve", cls});
    ASSERT_TRUE(peer.Ready());
    Inbox inbox;

    EXPECT_NE(peer.Handle(), inbox.Wnd);
    EXPECT_EQ(FindWindow(cls.c_str(), nullptr), peer.Handle());
    EXPECT_EQ(FindWindow(LowerCase(cls).c_str(), "PEER"), peer.Handle()) << "names compare without case";
    EXPECT_EQ(FindWindow(cls.c_str(), "Other caption"), 0);
    EXPECT_TRUE(IsWindow(peer.Handle()));

    UINT test = RegisterWindowMessage("DovantrixStationTest");
    EXPECT_EQ(test, peer.Number()) << "one number for one name in every process";
    EXPECT_EQ(RegisterWindowMessage("dovantrixstationtest"), test);
    EXPECT_GE(test, 0xC000u);
    EXPECT_EQ(SendMessage(peer.Handle(), test, 20, 2), 42);

    // The peer sends the bytes back reversed while this send still waits for it.
    std::string big(300000, '\0');
    // The pattern runs through all 256 byte values, zero included, and then repeats. Text handling
    // that stops at a zero byte, or a lost piece, would break the comparison below.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    // The answer is 1000000 plus the number of bytes received, here 1300000.
    EXPECT_EQ(SendBytes(peer.Handle(), inbox.Wnd, big), 1000000 + static_cast<LRESULT>(big.size()));
    // No pumping happened in between: the peer's reply was handled inside the waiting send itself.
    ASSERT_EQ(inbox.Got.size(), 1u);
    EXPECT_EQ(inbox.Got[0], std::string(big.rbegin(), big.rend()));
    EXPECT_EQ(SendBytes(peer.Handle(), 0, ""), 1000000) << "an empty block";

    // A post has no result, so WParam carries the window to answer to. The reply arrives as a
    // second block in the inbox once messages are pumped.
    EXPECT_TRUE(PostMessage(peer.Handle(), WM_USER + 5, static_cast<WPARAM>(inbox.Wnd)));
    EXPECT_TRUE(PumpUntil([&] { return inbox.Got.size() == 2; }));
    EXPECT_EQ(inbox.Got.back(), "posted");

    EXPECT_TRUE(PostMessage(peer.Handle(), WM_CLOSE));
    EXPECT_TRUE(peer.Wait(5000));
    EXPECT_FALSE(IsWindow(peer.Handle()));
    // A living peer would answer 2 * 1 + 1 = 3; a window that is gone gives 0.
    EXPECT_EQ(SendMessage(peer.Handle(), test, 1, 1), 0);
    EXPECT_EQ(FindWindow(cls.c_str(), nullptr), 0);
}

TEST(WindowStation, SendToAReceiverThatNeverAnswersEndsAtItsLimit)
{
    PeerProcess peer({"serve", UniqueClass("THungPeer"), "--hang", "--life", "1000"});
    ASSERT_TRUE(peer.Ready());
    SetCrossProcessSendTimeout(300);
    // A thread of this process sends to a window of ours meanwhile: the waiting
    // application thread still answers it.
    HWND local = AllocateHWnd([](TMessage& m) { m.Result = 5; });
    std::atomic<long long> answeredAfter{-1};
    auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        // Gives the application thread time to enter its send to the hanging peer, so that this
        // send meets a waiting thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (SendMessage(local, WM_USER) == 5)
            answeredAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start).count();
    });
    EXPECT_EQ(SendMessage(peer.Handle(), WM_USER, 1, 2), 0);
    auto took = std::chrono::steady_clock::now() - start;
    // The worker sends to the local window, so it has to finish before that window is destroyed.
    worker.join();
    DeallocateHWnd(local);
    SetCrossProcessSendTimeout(5000);
    EXPECT_GE(took, std::chrono::milliseconds(290));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    EXPECT_GE(answeredAfter.load(), 0);
    // The peer's limit is 300 ms. An answer before 250 ms must have been given during the wait,
    // not after it ended.
    EXPECT_LT(answeredAfter.load(), 250);

    LRESULT result = 99;
    EXPECT_EQ(SendMessageTimeout(peer.Handle(), WM_USER, 0, 0, SMTO_NORMAL, 100, &result), 0);
    // On a timeout the call returns 0 and leaves the caller's result variable as it was.
    EXPECT_EQ(result, 99);
    EXPECT_TRUE(IsWindow(peer.Handle())) << "its station still answers while the window hangs";
}

TEST(WindowStation, WindowsOfAnotherStationFolderAreNeverReached)
{
    TempDir other;
    std::string cls = UniqueClass("TForeignPeer");
    // The environment variable puts the peer's station in another folder. Its handle is known here
    // through the pipe of the test alone, and finding, posting and sending with it must still
    // fail.
    PeerProcess peer({"serve", cls, "--life", "1000"}, {"DOVANTRIX_STATION_DIR=" + other.File("station")});
    ASSERT_TRUE(peer.Ready());
    EXPECT_NE(WindowStationFolder(), other.File("station"));
    EXPECT_EQ(FindWindow(cls.c_str(), nullptr), 0);
    EXPECT_FALSE(IsWindow(peer.Handle()));
    EXPECT_FALSE(PostMessage(peer.Handle(), WM_CLOSE));
    EXPECT_EQ(SendMessage(peer.Handle(), WM_USER), 0);
}

TEST(WindowStation, ItsFolderMustBeTheUsersOwn)
{
    TempDir dir;
    std::string error;

    std::string fresh = dir.File("a/b/station");
    ASSERT_TRUE(PreparePrivateFolder(fresh, error)) << error;
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link, so this confirms a real folder
    // with access for its owner alone. The missing parents a and b were created on the way.
    ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string open = dir.File("open");
    ::mkdir(open.c_str(), 0777);
    ::chmod(open.c_str(), 0777);
    EXPECT_FALSE(PreparePrivateFolder(open, error)) << "a folder others may open";
    ::lstat(open.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0777u) << "and it is left as it is";

    std::string link = dir.File("link");
    ::symlink(fresh.c_str(), link.c_str());
    // The link points to the folder that was accepted above, so the refusal is due to the link
    // itself.
    EXPECT_FALSE(PreparePrivateFolder(link, error));
    WriteBytes(dir.File("file"), "x");
    EXPECT_FALSE(PreparePrivateFolder(dir.File("file"), error));

    // Giving a folder to another user needs root, so this part runs only then.
    if (::geteuid() == 0) {
        std::string foreign = dir.File("foreign");
        ::mkdir(foreign.c_str(), 0700);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(PreparePrivateFolder(foreign, error));
        EXPECT_NE(error.find("another user"), std::string::npos);
    }
}

// The peer check behind the folder's mode: with a peer's folder and socket opened up
// for the test, a process of another user still gets no answer, while one of ours does.
TEST(WindowStation, ConnectionsFromAnotherUserAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start a process as another user";
    TempDir dir;
    std::string folder = dir.File("station");
    PeerProcess peer({"serve", UniqueClass("TOpenedPeer"), "--life", "1500"}, {"DOVANTRIX_STATION_DIR=" + folder});
    ASSERT_TRUE(peer.Ready());
    // Sockets are named after the first handle in a block of 64. For handle 130, (130 - 1) / 64 is
    // 2, and 2 * 64 + 1 gives w129.sock.
    std::string socket = folder + "/w" + std::to_string((peer.Handle() - 1) / 64 * 64 + 1) + ".sock";
    ::chmod(dir.File("").c_str(), 0755);
    ::chmod(folder.c_str(), 0711);
    ::chmod(socket.c_str(), 0666);

    // The test message for the peer's window (it answers 2 * 20 + 2), as the station's
    // wire has it.
    std::vector<std::uint8_t> frame(4 + 4 + 1 + 4 + 4 + 8 + 8 + 1 + 8 + 4);
    // The frame is 46 bytes long and its length field does not count itself, so it holds 42. The
    // fields are packed without padding, and the 13 bytes after the second value stay zero from
    // the vector.
    LE::Put32(frame.data(), static_cast<std::uint32_t>(frame.size() - 4));
    LE::Put32(frame.data() + 4, 0x5357515A);
    frame[8] = 1;
    LE::Put32(frame.data() + 9, static_cast<std::uint32_t>(peer.Handle()));
    LE::Put32(frame.data() + 13, peer.Number());
    LE::Put64(frame.data() + 17, 20);
    LE::Put64(frame.data() + 25, 2);
    // Sends the frame from a forked child, under another user id if asked, and returns the child's
    // exit code: 1 for the right answer, 0 for none, 2 for a failed connection, 3 for a failed
    // change of user. The child leaves by _exit so that it does not run the test program's own
    // clean-up. Death by a signal gives a negative number, such as -109 for signal 9.
    auto attempt = [&](bool asOther) {
        pid_t pid = ::fork();
        if (pid == 0) {
            if (asOther && ::setuid(65534) != 0)
                ::_exit(3);
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                ::_exit(2);
            if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0)
                ::_exit(0);   // cut off before the request was in
            // Without a limit, a connection left open but unanswered would block the child, and
            // the parent's waitpid with it.
            timeval limit{3, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            // A reply is a 4-byte length, one status byte and an 8-byte result, 13 in all.
            // MSG_WAITALL keeps reading until they are complete, the connection ends or the limit
            // passes.
            std::uint8_t reply[13];
            ssize_t n = ::recv(fd, reply, sizeof reply, MSG_WAITALL);
            ::_exit(n == 13 && reply[4] == 0 && LE::Get64(reply + 5) == 42 ? 1 : 0);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
    };
    EXPECT_EQ(attempt(false), 1) << "a process of the same user gets the answer";
    EXPECT_EQ(attempt(true), 0) << "another user's process is cut off unanswered";
}

TEST(WindowStation, RegisteredMessagesRefuseBadNames)
{
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    // A name with a line break is refused, and 0 is the sign of failure, since valid numbers start
    // at 0xC000.
    EXPECT_EQ(RegisterWindowMessage("two\nlines"), 0u);
    UINT a = RegisterWindowMessage("DovantrixStationA");
    UINT b = RegisterWindowMessage("DovantrixStationB");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
}

TEST(WindowStation, HandlesComeFromOneCounterAcrossProcessesAndRuns)
{
    HWND own = AllocateHWnd([](TMessage&) {});
    HWND first = 0, second = 0;
    {
        PeerProcess a({"serve", UniqueClass("TCountA"), "--life", "3000"});
        PeerProcess b({"serve", UniqueClass("TCountB"), "--life", "3000"});
        ASSERT_TRUE(a.Ready() && b.Ready());
        first = a.Handle();
        second = b.Handle();
        PostMessage(a.Handle(), WM_CLOSE);
        PostMessage(b.Handle(), WM_CLOSE);
    }
    PeerProcess later({"serve", UniqueClass("TCountC")});
    ASSERT_TRUE(later.Ready());
    // Handles 1 to 64 fall in block 0 and 65 to 128 in block 1. Different blocks for the three
    // processes mean their handles cannot clash.
    auto block = [](HWND h) { return (h - 1) / 64; };
    EXPECT_NE(block(first), block(second));
    EXPECT_NE(block(first), block(own));
    EXPECT_NE(block(second), block(own));
    EXPECT_GT(later.Handle(), std::max(first, second)) << "a later run never gets an earlier handle";
    PostMessage(later.Handle(), WM_CLOSE);
    DeallocateHWnd(own);
}
