#include "app/Loginfrm.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Downloaderunit.h"
#include "app/Zqaccountcache.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "platform/Graphics.h"
#include "platform/IniFiles.h"
#include "platform/testing/InputSim.h"
#include "platform/Zip.h"
#include "platform/testing/Pump.h"
#include "LoginFixture.h"

namespace {

using namespace logintest;

// The user types an id and a password and presses the login button.
void TypeAndLogin(TfrmLogin* w, const std::string& id, const std::string& pw)
{
    // Both fields are emptied first because they may already hold text, from the settings or, as
    // in the second try of the "busy" test, from the attempt before.
    w->edtID->SetText("");
    w->edtPW->SetText("");
    SimulateCommit(w->edtID, id);
    SimulateCommit(w->edtPW, pw);
    SimulateClick(w->btnLoginNew, TPoint{10, 10});
}

// The port is known only once a server runs, so it is set on the finished window; this has to
// happen before the login is pressed.
std::unique_ptr<TfrmLogin> Window(const Install& inst, int port, std::vector<std::string> args = {})
{
    auto w = std::make_unique<TfrmLogin>(nullptr, inst.program, args);
    w->LoginCom->SetPort(port);
    return w;
}

const char* kNoPatch = "[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\nPatch_skip = 1\n";

TEST(LoginWindow, UpdatesThenRestartsAndLogsInFromTheCacheWithoutShowingItself)
{
    Install inst;
    inst.Master({{.Name = "s-master.mst", .Data = "master-bytes", .Time = kServerTime}});
    Put(inst.bin / "inuse.so", "old code");
    // The library named here is the one whose old copy is expected in Temp after the update, with
    // the new code in its place.
    Put(inst.bin / "Patch.dat", "inuse.so\r\n");
    Put(inst.inst / "Data" / "same.dat", "same");
    // Size and date must both match the list line below: "same" has 4 bytes and the date is
    // kServerTime. The file then counts as current, and the log must show no request for its
    // archive.
    FileSetDate((inst.inst / "Data" / "same.dat").string(), UnixToFileDate(kServerTime));
    // ServerFile writes each archive while the list is being built. same.dat gets a handwritten
    // line and no archive. dup.txt and DUP.TXT are two files on the server but one name to the
    // updater, so only the later line may take effect.
    inst.List({inst.ServerFile("zqhelp.txt", "help v2 xyz", "Bin"), inst.ServerFile("inuse.so", "new code", "Bin"),
               "same.dat,4," + std::to_string(UnixToFileDate(kServerTime)) + ",Data",
               inst.ServerFile("dup.txt", "older", "Data/old"), inst.ServerFile("DUP.TXT", "newer", "Data/new")});
    inst.Settings("[Login]\nDomain = 127.0.0.1\nAlterIP = 127.0.0.1\n");
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;

    {
        auto w = Window(inst, server.Port("login"));
        EXPECT_FALSE(w->AutoMode());
        Script user;
        // The action is queued before ShowModal, which does not return until the window closes.
        user.At(50, [&] { TypeAndLogin(w.get(), "abc", "pw1"); });
        EXPECT_EQ(w->ShowModal(), mrOk);
        // mrOk here means that the update is done, not that the user is logged in; the log check
        // below confirms that no login was sent.
        EXPECT_TRUE(w->RestartNeeded);
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{}) << server.Log();
    }
    // Each file in its folder, the one in use moved aside, the last of equal names taken.
    EXPECT_EQ(Read(inst.inst / "Data/Master/s-master.mst"), "master-bytes");
    EXPECT_FALSE(fs::exists(inst.inst / "Data/Master/master.zip"));
    EXPECT_FALSE(fs::exists(inst.inst / "Data/Master/BrevanFile.lst"));
    EXPECT_EQ(Read(inst.bin / "zqhelp.txt"), "help v2 xyz");
    EXPECT_EQ(Read(inst.bin / "inuse.so"), "new code");
    EXPECT_EQ(Read(inst.inst / "Temp/inuse.so"), "old code");
    EXPECT_EQ(Read(inst.inst / "Data/new/DUP.TXT"), "newer");
    EXPECT_FALSE(fs::exists(inst.inst / "Data/old/dup.txt"));
    EXPECT_FALSE(fs::exists(inst.inst / "Temp/zqhelp.txt.zip"));
    EXPECT_EQ(server.Log().find("same.dat.zip"), std::string::npos);
    EXPECT_EQ(server.Log().find("login: ZQabc"), std::string::npos) << "logged in before the restart";
    EXPECT_EQ(inst.Strays(), std::vector<std::string>{});

    // The account cache holds the id as typed and the password, sealed.
    TZQAccountCache cache;
    // The fixture never creates Dovantrix.alt, so an id found in it was written by the window
    // above. File name and marker are set before Load.
    cache.SetFileName((inst.bin / "Dovantrix.alt").string());
    cache.SetMarker(AccountCacheMarker());
    cache.Load();
    EXPECT_EQ(cache.Id(), "abc");
    EXPECT_EQ(cache.Password(), "pw1");
    EXPECT_EQ(Read(inst.bin / "Dovantrix.alt").find("pw1"), std::string::npos);

    // The main frame marks the restart; the new program logs in by itself, unseen.
    TIniFile(inst.ini).WriteBool("Login", "Restart", true);
    // The dialog service looks up this function at each call, so replacing it takes effect at
    // once. From here a message box ends in an exception instead of a button.
    dialogs.answer = [](const TDialogRequest&) -> int { throw Exception("nobody may be asked"); };
    auto w = Window(inst, server.Port("login"));
    EXPECT_TRUE(w->AutoMode());
    EXPECT_EQ(w->edtID->Text(), "abc");
    // No scripted user is running now, so only the cached account can bring the loop to mrOk.
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_FALSE(w->RestartNeeded);
    EXPECT_TRUE(w->AutoMode()) << "the window became visible";
    EXPECT_EQ(w->LoginId(), "ZQabc");
    EXPECT_EQ(w->LoginCom->ClientInfo->UserKey(), "0100ZQabc");
    // The default is true, so this passes only if the flag is stored as off; a missing key would
    // read as true.
    EXPECT_FALSE(TIniFile(inst.ini).ReadBool("Login", "Restart", true));
    EXPECT_NE(server.Log().find("login: ZQabc accepted"), std::string::npos);
    EXPECT_TRUE(dialogs.Texts().empty());
}

TEST(LoginWindow, AnUnreadableCacheAfterARestartLeavesTheWindowToTheUser)
{
    Install inst;
    inst.Settings("[Login]\nRestart = 1\n");
    Put(inst.bin / "Dovantrix.alt", "no area in here");
    TfrmLogin w(nullptr, inst.program);
    EXPECT_FALSE(w.AutoMode());
    EXPECT_EQ(w.edtID->Text(), "");
    // The flag must not survive the failed attempt, or the next start would try the unusable cache
    // again.
    EXPECT_FALSE(ReadRestartFlag(inst.ini, false));
}

TEST(LoginWindow, RefusedLoginShowsTheServersMessageAndStaysOpen)
{
    Install inst;
    inst.Settings(kNoPatch);
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;
    auto w = Window(inst, server.Port("login"));
    Script user;
    user.At(50, [&] { TypeAndLogin(w.get(), "locked", "pw3"); });
    // Still open after the message: the user closes it.
    dialogs.answer = [&](const TDialogRequest&) {
        // Queued while the box is still being answered, so the click needs a window that is alive
        // 200 ms later. mrCancel below then comes from the user's close.
        user.At(200, [&] { SimulateClick(w->BtnClose, TPoint{5, 5}); });
        return int(IDOK);
    };
    EXPECT_EQ(w->ShowModal(), mrCancel);
    // Stops the test here if there is no request, since the next lines index the first one.
    ASSERT_EQ(TDialogService::Requests().size(), 1u);
    EXPECT_EQ(TDialogService::Requests()[0].Text, "아이디 또는 비밀번호가 올바르지 않습니다.");
    EXPECT_EQ(TDialogService::Requests()[0].Caption, "서버알림");
    EXPECT_TRUE(w->BtnLogin->Enabled());
    EXPECT_FALSE(w->TmLoader->Enabled());

    // Empty fields are asked for before anything is sent.
    dialogs.answer = [](const TDialogRequest&) { return IDOK; };
    // Drops the refusal recorded above, so that the next check sees only the request for the id.
    TDialogService::ClearRequests();
    w->edtID->SetText("");
    // The modal loop has ended, so the handler is called directly. Only the id was emptied.
    w->BtnLoginClick(w.get());
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"아이디를 입력해주십시오"});
}

TEST(LoginWindow, ElsewhereCancelledStaysThenForcedLogsIn)
{
    Install inst;
    inst.Settings(kNoPatch);
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;
    int asked = 0;
    bool force = false;
    auto w = Window(inst, server.Port("login"));
    Script user;
    dialogs.answer = [&](const TDialogRequest& r) {
        if (r.Text.find("이미 다른 곳에서") == std::string::npos)
            return int(IDOK);
        // The first question finds force still false and gets IDNO. The retry queued here sets
        // force before it logs in, so the second question gets IDYES and asked ends at 2.
        if (++asked == 1) {
            // Declined: the window stays; the user tries again and takes the login over.
            user.At(200, [&] {
                EXPECT_TRUE(w->BtnLogin->Enabled());
                force = true;
                TypeAndLogin(w.get(), "busy", "pw2");
            });
        }
        return force ? int(IDYES) : int(IDNO);
    };
    user.At(50, [&] { TypeAndLogin(w.get(), "busy", "pw2"); });
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(server.Log().find("ZQbusy cancelled"), std::string::npos);
    EXPECT_NE(server.Log().find("ZQbusy forced"), std::string::npos);
}

// Listens on an address and takes connections that it never answers; counts them.
struct SilentHost {
    int fd = -1;
    // Atomic because the test reads it while the taker thread is still counting.
    std::atomic<int> connections{0};
    std::atomic<bool> stop{false};
    // Accepted sockets stay open here, since closing one would show the client a disconnect
    // instead of silence. Only the taker thread adds to the list, and the destructor reads it
    // after the join, so it needs no lock.
    std::vector<int> held;
    std::thread taker;
    // A constructor cannot stop a test, so the result is kept for the test to assert.
    bool bound = false;
    SilentHost(const char* address, int port)
    {
        // Non-blocking, so accept returns at once when nobody connects and the loop gets to look
        // at stop. A blocking accept could keep the destructor's join waiting forever.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &a.sin_addr);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0;
        taker = std::thread([this] {
            while (!stop) {
                int c = ::accept(fd, nullptr, nullptr);
                if (c >= 0) {
                    held.push_back(c);
                    ++connections;
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
        });
    }
    ~SilentHost()
    {
        // The order matters: the thread has to end before its list is walked and before the
        // listening socket it uses is closed.
        stop = true;
        taker.join();
        for (int c : held)
            ::close(c);
        ::close(fd);
    }
};

TEST(LoginWindow, AHostThatNeverAnswersIsLeftAfterTenSecondsForTheNext)
{
    Install inst;
    inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.2\nAlterIP = 127.0.0.1\nPatch_skip = 1\n");
    testpeers::StandInServer server(inst.ServerSettings());
    SilentHost silent("127.0.0.2", server.Port("login"));
    ASSERT_TRUE(silent.bound);
    Dialogs dialogs;
    // Ten times fast: the ten-second wait takes one real second, and the login to the
    // second host has another real second before the upper bound, even on a loaded machine.
    SetClock(std::make_shared<TScaledClock>(10));
    auto w = Window(inst, server.Port("login"));
    Script user;
    std::int64_t clicked = 0;
    user.At(1000, [&] {
        // Taken just before the click, so the delay before typing does not count towards the wait.
        clicked = Clock().Milliseconds();
        TypeAndLogin(w.get(), "abc", "pw1");
    });
    TModalResult r = w->ShowModal();
    std::int64_t took = Clock().Milliseconds() - clicked;
    // Both times were read from the fast clock; a difference taken across two clocks would mean
    // nothing.
    SetClock(nullptr);
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(silent.connections, 1);
    EXPECT_EQ(w->LoginCom->Host(), "127.0.0.1");
    EXPECT_GE(took, 10000);
    EXPECT_LT(took, 20000);
    EXPECT_TRUE(dialogs.Texts().empty());
}

TEST(LoginWindow, TwoSilentHostsAlternateEveryTenSecondsAndTheSeventhAttemptGivesUp)
{
    Install inst;
    inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.2\nAlterIP = 127.0.0.3\nPatch_skip = 1\n");
    int port = testpeers::ClosedPort();
    SilentHost first("127.0.0.2", port), second("127.0.0.3", port);
    ASSERT_TRUE(first.bound && second.bound);
    Dialogs dialogs;
    std::int64_t clicked = 0, gaveUp = 0;
    auto w = Window(inst, port);
    Script user;
    dialogs.answer = [&](const TDialogRequest&) {
        gaveUp = Clock().Milliseconds();
        user.At(10, [&] { w->BtnClose->Click(); });
        return int(IDOK);
    };
    // At twenty times the speed, the 65 seconds until the window gives up take about 3.25 real
    // seconds.
    SetClock(std::make_shared<TScaledClock>(20));
    user.At(1000, [&] {
        clicked = Clock().Milliseconds();
        TypeAndLogin(w.get(), "abc", "pw1");
    });
    EXPECT_EQ(w->ShowModal(), mrCancel);
    SetClock(nullptr);
    // Attempts 1, 3, 5 and 7 go to the first host and 2, 4 and 6 to the second.
    EXPECT_EQ(first.connections, 4);
    EXPECT_EQ(second.connections, 3);
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"네트워크 상태가 좋지않아 접속되지 않았습니다. 확인 후 다시 시도 해 주세요."});
    // The seventh attempt starts 60 s after the first and waits 5 s for its reply; an
    // eighth would have come at 70 s (the counts above would show it).
    EXPECT_GE(gaveUp - clicked, 65000);
    EXPECT_LT(gaveUp - clicked, 80000);
}

TEST(LoginWindow, LogsArriveAtTheServerAsOneArchiveAndAreDeleted)
{
    Install inst;
    inst.Settings(kNoPatch);
    fs::path user = inst.inst / "User" / "0100ZQabc";
    Put(user / "Log" / "Dovantrix.log", "[2026-12-26 10:00:00.000] a line\r\n");
    Put(user / "Log" / "older.log", "older");
    Put(user / "차트설정" / "일봉.dat", "chart settings");
    // A temporary screen must neither reach the archive nor survive the login.
    Put(user / "분석툴" / "화면" / "temp.scr", "temporary screen");
    // Starts beside the program, is moved into the user's Log folder and therefore appears in the
    // archive as Log/Dovantrix.elf.
    Put(inst.bin / "Dovantrix.elf", "error list");
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;
    auto w = Window(inst, server.Port("login"));
    Script script;
    script.At(50, [&] { TypeAndLogin(w.get(), "abc", "pw1"); });
    EXPECT_EQ(w->ShowModal(), mrOk);

    std::vector<fs::path> arrived;
    for (const auto& e : fs::directory_iterator(inst.uploads))
        arrived.push_back(e.path());
    ASSERT_EQ(arrived.size(), 1u) << server.Log();
    std::string name = arrived[0].filename().string();
    EXPECT_EQ(name.rfind("0100ZQabc_", 0), 0u) << name;
    // Only the length is compared, because the time in the name varies from run to run.
    EXPECT_EQ(name.size(), std::string("0100ZQabc_20261226_100000_000.zip").size());
    std::vector<std::string> entries;
    for (const TZipEntry& e : TZipBuilder::List(arrived[0].string()))
        entries.push_back(e.Name);
    // Makes the check independent of the order inside the archive. Sorting is by bytes: "D" comes
    // before "o", and the Korean folder name comes after the ASCII ones.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Log/Dovantrix.elf", "Log/Dovantrix.log", "Log/older.log",
                                                 "차트설정/일봉.dat"}));
    // Sent and acknowledged: the logs listed before the upload go; the error list moved in
    // stays (the next one pushes it to ".el2"), and so do the chart settings.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(user / "Log"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Dovantrix.elf"});
    EXPECT_FALSE(fs::exists(inst.bin / "Dovantrix.elf"));
    EXPECT_TRUE(fs::exists(user / "차트설정" / "일봉.dat"));
    EXPECT_FALSE(fs::exists(user / "분석툴" / "화면" / "temp.scr"));
    EXPECT_TRUE(fs::is_empty(inst.inst / "Temp"));
    // Settings stored on closing; the password only when asked for, and only sealed.
    TIniFile ini(inst.ini);
    // The id is stored with its site prefix, although only "abc" was typed.
    EXPECT_EQ(ini.ReadString("Login", "id_temp", ""), "ZQabc");
    EXPECT_EQ(ini.ReadString("Login", "pw", "none"), "none");
}

TEST(LoginWindow, UploadRefusedByTheServerKeepsTheLogs)
{
    Install inst;
    inst.Settings(kNoPatch);
    fs::path user = inst.inst / "User" / "0100ZQabc";
    Put(user / "Log" / "Dovantrix.log", "a line");
    testpeers::StandInServer server(inst.ServerSettings("max_upload = 10\n"));
    Dialogs dialogs;
    auto w = Window(inst, server.Port("login"));
    Script script;
    script.At(50, [&] { TypeAndLogin(w.get(), "abc", "pw1"); });
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_TRUE(fs::exists(user / "Log" / "Dovantrix.log"));
    // The temporary folder has to be empty after a refusal too, while the log itself stays for a
    // later try.
    EXPECT_TRUE(fs::is_empty(inst.inst / "Temp"));
}

TEST(LoginWindow, SavedPasswordIsSealedAndAClearOneIsNotTaken)
{
    Install inst;
    // The appended keys join [Login], the section kNoPatch ends with. The password is deliberately
    // in clear here.
    inst.Settings(std::string(kNoPatch) + "Save_id = 1\nSave_pw = 1\nid = abc\npw = pw1\n");
    testpeers::StandInServer server(inst.ServerSettings());
    Dialogs dialogs;
    {
        auto w = Window(inst, server.Port("login"));
        EXPECT_EQ(w->edtID->Text(), "abc");
        EXPECT_EQ(w->edtPW->Text(), "") << "a password in clear was taken";
        Script script;
        script.At(50, [&] {
            // Only the password is typed; the id is already there from the settings.
            SimulateCommit(w->edtPW, "pw1");
            SimulateClick(w->btnLoginNew, TPoint{10, 10});
        });
        EXPECT_EQ(w->ShowModal(), mrOk);
    }
    std::string stored = TIniFile(inst.ini).ReadString("Login", "pw", "");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("pw1"), std::string::npos);
    EXPECT_EQ(Read(inst.ini).find("pw1"), std::string::npos);
    // A new window on the same settings shows that the sealed value can be turned back into the
    // password.
    auto w = Window(inst, server.Port("login"));
    EXPECT_EQ(w->edtPW->Text(), "pw1");
}

TEST(LoginWindow, CommandLineAddressOnlyInDebugModeAndHelpers)
{
    Install inst;
    inst.Settings("[Login]\nDomain = 127.0.0.9\n");
    {
        TfrmLogin w(nullptr, inst.program, {"10.0.0.1"});
        // Called directly, without showing the window; the host list is read only after it.
        w.FormShow(&w);
        EXPECT_EQ(w.Hosts.Strings(0), "127.0.0.9");
    }
    inst.Settings("[Main]\nDebug = 1\n[Login]\nDomain = 127.0.0.9\n");
    // Blanks around an address are trimmed. A part above 255, letters, or three parts instead of
    // four make the argument invalid, and the configured domain is used.
    for (const auto& [arg, host] : std::vector<std::pair<std::string, std::string>>{
             {" 10.0.0.1 ", "10.0.0.1"}, {"10.0.0.256", "127.0.0.9"}, {"a.b.c.d", "127.0.0.9"}, {"1.2.3", "127.0.0.9"}}) {
        TfrmLogin w(nullptr, inst.program, {arg});
        w.FormShow(&w);
        EXPECT_EQ(w.Hosts.Strings(0), host) << arg;
        EXPECT_EQ(w.LoginCom->Host(), host);
    }
    // The site buttons choose the prefix of the login id.
    TfrmLogin w(nullptr, inst.program);
    w.edtID->SetText("abc");
    EXPECT_EQ(w.LoginId(), "ZQabc");
    w.btnXVDie->Click();
    EXPECT_EQ(w.LoginId(), "XVabc");
    // After the switch, the chosen site shows its live button and the other one its die button.
    EXPECT_TRUE(w.btnXVLive->Visible() && w.btnZQDie->Visible() && !w.btnZQLive->Visible());
    w.btnZQDie->Click();
    EXPECT_EQ(w.LoginId(), "ZQabc");
    // The result has to be a single folder name: a slash becomes an underscore, while dots inside
    // a longer name stay. A bare ".." or an empty name would point to another folder, so they
    // become "__" and "_".
    EXPECT_EQ(UserFolderName("0100ZQ../x"), "0100ZQ.._x");
    EXPECT_EQ(UserFolderName(".."), "__");
    EXPECT_EQ(UserFolderName(""), "_");
    // A last folder named Bin, in either spelling, is dropped; otherwise the program's own folder
    // is the root.
    EXPECT_EQ(InstallRoot("/opt/d/Bin/Dovantrix"), "/opt/d/");
    EXPECT_EQ(InstallRoot("/opt/d/bin/Dovantrix"), "/opt/d/");
    EXPECT_EQ(InstallRoot("/opt/d/Dovantrix"), "/opt/d/");
}

TEST(LoginWindow, Screenshot)
{
    Install inst;
    inst.Settings("[Login]\nSave_id = 1\nid = abc\n");
    TfrmLogin w(nullptr, inst.program);
    // Show returns at once, unlike ShowModal, so the test can fill the password and take the
    // picture while the window is open. No server is needed because nobody logs in.
    w.Show();
    w.edtPW->SetText("secret");
    // Lets pending messages, painting among them, be handled before the picture is taken.
    PumpFor(100);
    TBitmap image;
    SaveScreenshot(&w, "loginwindow.png", &image);
    EXPECT_EQ(image.Width(), 700);
    EXPECT_EQ(image.Height(), 448);
    w.Hide();
}

} // namespace
