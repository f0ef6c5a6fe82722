/*
 * Drives the login setup dialog as a user would, against a temporary installation, and checks the
 * server list file it leaves behind. Execute blocks, so each test queues timed steps first and
 * they click and inspect the dialog while its loop runs. One test covers ordering, selecting,
 * adding, deleting and saving servers; the other covers the recovery box, where a shell script
 * stands in for the program to be started.
 */
#include "app/Loginsetupfrm.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/Addserverfrm.h"
#include "controls/Zqbitcombobox.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "platform/Codec.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"
#include "LoginFixture.h"

namespace {

using namespace logintest;

void Screenshot(TWinControl* w, const std::string& name)
{
    SaveScreenshot(w, name);
}

std::vector<std::string> Items(TfrmLoginSetup& d)
{
    std::vector<std::string> r;
    for (int i = 0; i < d.cbServer->Items()->Count(); ++i)
        r.push_back(d.cbServer->Items()->Strings(i));
    return r;
}

TEST(ServerList, AutoComesFirstTheIndexOrTheCurrentHostIsSelectedAndAddedEntriesAreSaved)
{
    Install inst;
    // A string-list file: code page 949 on disk.
    Put(inst.bin / "Dovantrix.cms", ToCp949("10.0.0.1\r\n10.0.0.2\r\n자동\r\n10.0.0.3\r\n"));
    inst.Settings("[Login]\nIPIndex = 9\n");
    Dialogs dialogs;
    TfrmLoginSetup d(nullptr, inst.program);
    d.SelectedServer = "10.0.0.2";
    Script user;
    user.At(30, [&] {
        EXPECT_EQ(Items(d), (std::vector<std::string>{"자동", "10.0.0.1", "10.0.0.2", "10.0.0.3"}));
        EXPECT_EQ(d.SelectedIndex(), 2);
        Screenshot(&d, "loginsetup.png");
        SimulateClick(d.btnAdd, TPoint{5, 5});
    });
    // Inside the add-server dialog.
    user.At(120, [&] {
        ASSERT_NE(frmAddServer, nullptr);
        SimulateCommit(frmAddServer->edtIP, "192.168.0.7");
        Screenshot(frmAddServer, "addserver.png");
        SimulateClick(frmAddServer->btnOk, TPoint{5, 5});
    });
    // This step must come after the add dialog has closed. The new address is then last of five
    // entries, at index 4, and already selected.
    user.At(250, [&] {
        EXPECT_EQ(frmAddServer, nullptr);
        EXPECT_EQ(d.SelectedIndex(), 4);
        d.cbServer->SetItemIndex(0);
        d.btnDelete->Click(); // "자동" stays
        EXPECT_EQ(d.cbServer->Items()->Count(), 5);
        d.cbServer->SetItemIndex(1);
        d.btnDelete->Click();
        EXPECT_EQ(d.SelectedIndex(), 0);
        d.cbServer->SetItemIndex(3);
        SimulateClick(d.btnOk, TPoint{5, 5});
    });
    EXPECT_EQ(d.Execute(), mrOk);
    EXPECT_EQ(d.SelectedServer, "192.168.0.7");
    EXPECT_EQ(Read(inst.bin / "Dovantrix.cms"), ToCp949("자동\r\n10.0.0.2\r\n10.0.0.3\r\n192.168.0.7\r\n"));
    EXPECT_TRUE(dialogs.Texts().empty());

    // "자동" chosen stands for the built-in server; no list file keeps the built-in entry.
    fs::remove(inst.bin / "Dovantrix.cms");
    inst.Settings("");
    TfrmLoginSetup plain(nullptr, inst.program);
    user.At(30, [&] { plain.btnCancel->Click(); });
    EXPECT_EQ(plain.Execute(), mrCancel);
    EXPECT_EQ(Items(plain), std::vector<std::string>{"자동"});
    EXPECT_EQ(plain.SelectedServer, TfrmLoginSetup::AutoServer);
}

TEST(ServerList, RecoveryCancelledClosesWithoutSavingConfirmedStartsTheRecoveryProgram)
{
    Install inst;
    Put(inst.bin / "Dovantrix.cms", "10.0.0.1\r\n");
    std::string marker = (inst.root / "recovery-started").string();
    Put(inst.bin / "DownLoader", "#!/bin/sh\necho started > '" + marker + "'\n");
    ::chmod((inst.bin / "DownLoader").c_str(), 0700);
    // Cancel has to come first: the marker stays once the script has run, so the check that it is
    // absent would fail in the other order.
    for (int answer : {IDCANCEL, IDOK}) {
        Dialogs dialogs;
        dialogs.answer = [answer](const TDialogRequest&) { return answer; };
        TfrmLoginSetup d(nullptr, inst.program);
        Script user;
        user.At(30, [&] {
            // An unsaved entry makes the later file comparison meaningful, since a save would have
            // written it out.
            d.cbServer->Items()->Add("not saved");
            d.cbRecorvery->SetChecked(true);
            d.btnOk->Click();
        });
        TModalResult r = d.Execute();
        ASSERT_EQ(dialogs.Texts().size(), 1u);
        EXPECT_EQ(dialogs.Texts()[0].rfind("도반트릭스 복구를 위해", 0), 0u);
        EXPECT_EQ(Read(inst.bin / "Dovantrix.cms"), "10.0.0.1\r\n");
        if (answer == IDCANCEL) {
            // The results run against the answers: refusing recovery still ends the dialog with
            // mrOk, while agreeing to it gives something else.
            EXPECT_EQ(r, mrOk);
            EXPECT_FALSE(fs::exists(marker));
        } else {
            EXPECT_NE(r, mrOk);
            EXPECT_TRUE(PumpUntil([&] { return fs::exists(marker); }, 5000));
            // The application was told to end.
            Application->ProcessMessages();
            EXPECT_TRUE(Application->Terminated());
            // Application is shared by the tests, so a termination flag left set would carry over
            // into the next one.
            Application->ResetTerminated();
        }
    }
}

} // namespace
