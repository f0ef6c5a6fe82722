/*
 * Drives the update form through whole runs against a local test server and checks the installed
 * files, the message boxes and the exception that ended the run. A run test fills an Install with
 * installed files and server files, starts a peer, and hands its port to Update, which returns the
 * outcome as an UpdateRun. Server files and the file list are written before the server object is
 * built from the Install's settings. The last two tests need no peer: one paints the form, the
 * other calls the list parser and the file time comparison directly.
 */
#include "app/Downloaderunit.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include "app/Oxunfiletransunit.h"
#include "controls/Zqlabel.h"
#include "controls/Zqprogressbar.h"
#include "platform/Graphics.h"
#include "LoginFixture.h"

namespace {

using namespace logintest;

// When ShowModal throws, result keeps mrNone and raised holds the message; an empty raised means
// no Exception reached Update.
struct UpdateRun {
    TModalResult result = mrNone;
    std::string raised;
    std::vector<std::string> boxes;
    bool restart = false;
};

// An Exception leaving ShowModal is stored rather than passed on, so a test can check its text and
// the files left behind in one place. Other exception types still go through to the test
// framework.
UpdateRun Update(const Install& inst, int port, int stallTimeout = 20000)
{
    // Declared before the form so that it is destroyed after it and covers the form's whole life.
    Dialogs dialogs;
    TDownLoaderForm form(nullptr, inst.program);
    form.Host = "127.0.0.1";
    form.Port1 = port;
    form.SiteNumber = 100;
    form.StallTimeout = stallTimeout;
    // One millisecond lets the form's timer fire almost at once instead of after its normal delay.
    form.Timer1->SetInterval(1);
    UpdateRun r;
    try {
        r.result = form.ShowModal();
    } catch (const Exception& e) {
        r.raised = e.Message;
    }
    // Read after the catch block, so a failed run reports its boxes and restart flag too.
    r.boxes = dialogs.Texts();
    r.restart = form.RestartFlag();
    return r;
}

// Compared as a whole string when the boxes are counted, so the wording and the CR LF must match
// exactly.
const std::string kZipFailed = "파일다운로드 받기 실패 하였습니다.\r\n재접속하여 주시기 바랍니다.";

// All refusals share one run: good.txt stands behind most of the bad entries in the list, so its
// arrival also proves that a refused archive does not stop the files after it.
TEST(Updater, UntrustedArchivesAndListEntriesAreRefusedAndNothingLeavesTheInstallation)
{
    Install inst;
    inst.Master({{.Name = "s-master.mst", .Data = "m"}, {.Name = "../../master-evil", .Data = "x"}});
    // Writes the archive to the server folder and returns its list line as name, size, date,
    // folder. The listed size is a separate argument so that it can disagree with the data:
    // big.txt is announced with 10 bytes and holds 5000.
    auto archive = [&](const std::string& name, std::vector<zipfixture::Entry> entries, std::size_t listed) {
        for (auto& e : entries)
            e.Time = kServerTime;
        zipfixture::Make((inst.srv / (name + ".zip")).string(), entries);
        return name + "," + std::to_string(listed) + "," + std::to_string(UnixToFileDate(kServerTime)) + ",Bin";
    };
    // Apart from big.txt, the sizes of the archives built here agree with an entry, so a refusal
    // must come from something else. The link's 11, for instance, is the length of its target
    // "/etc/passwd".
    std::vector<std::string> list = {
        archive("climb.txt", {{.Name = "climb.txt", .Data = "1"}, {.Name = "../../evil.txt", .Data = "2"}}, 1),
        archive("abs.txt", {{.Name = "/tmp/dovantrix-evil-abs.txt", .Data = "2"}}, 1),
        archive("link.txt", {{.Name = "link.txt", .Data = "/etc/passwd", .Link = true}}, 11),
        archive("big.txt", {{.Name = "big.txt", .Data = std::string(5000, 'b')}}, 10),
        archive("other.txt", {{.Name = "surprise.txt", .Data = "s"}}, 1),
        "notzip.txt,4," + std::to_string(UnixToFileDate(kServerTime)) + ",Bin",
        "cut.txt,40000," + std::to_string(UnixToFileDate(kServerTime)) + ",Bin",
        "outside.txt,1," + std::to_string(UnixToFileDate(kServerTime)) + ",../../escape",
        "/etc/passwd,1," + std::to_string(UnixToFileDate(kServerTime)) + ",Bin",
        inst.ServerFile("good.txt", "good", "Bin"),
        archive("crc.so", {{.Name = "crc.so", .Data = std::string(3000, 'n'), .Store = true}}, 3000),
    };
    inst.List(list);
    Put(inst.srv / "notzip.txt.zip", "this is not an archive");
    Put(inst.srv / "outside.txt.zip", "never asked for");
    // A zip keeps its central directory at the end, so the first half of a complete archive has
    // data but no directory. full.zip is only the source for the cut and is not in the list.
    zipfixture::Make((inst.srv / "full.zip").string(), {{.Name = "cut.txt", .Data = std::string(40000, 'c')}});
    std::string full = Read(inst.srv / "full.zip");
    Put(inst.srv / "cut.txt.zip", full.substr(0, full.size() / 2));
    // An archive whose data fails its checksum, for a file the program holds: moved aside,
    // then put back when the new one cannot be unpacked.
    std::string crc = Read(inst.srv / "crc.so.zip");
    // Store keeps the data uncompressed, so the run of 'n' can be found in the archive as it is.
    // Changing one byte inside it leaves every length right and breaks only the checksum.
    crc[crc.find(std::string(100, 'n')) + 50] = 'X';
    Put(inst.srv / "crc.so.zip", crc);
    Put(inst.bin / "Patch.dat", "crc.so\r\n");
    // With "old" in place beforehand, unchanged content proves a refusal and "good" proves a
    // replacement.
    for (const char* name : {"climb.txt", "abs.txt", "link.txt", "big.txt", "notzip.txt", "cut.txt", "good.txt", "crc.so"})
        Put(inst.bin / name, "old");

    testpeers::StandInServer server(inst.ServerSettings());
    UpdateRun r = Update(inst, server.Port("login"));
    EXPECT_EQ(r.result, mrOk) << r.raised;
    // Nine archives refused (master, climb, abs, link, big, other, notzip, cut, crc) and two list
    // entries that leave the installation or name no single file.
    EXPECT_EQ(std::count(r.boxes.begin(), r.boxes.end(), kZipFailed), 9) << testing::PrintToString(r.boxes);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the text is free.
    EXPECT_EQ(std::count_if(r.boxes.begin(), r.boxes.end(),
                            [](const std::string& b) { return b.rfind("패치 리스트의 항목이", 0) == 0; }),
              2);
    for (const char* name : {"climb.txt", "abs.txt", "link.txt", "big.txt", "notzip.txt", "cut.txt", "crc.so"})
        EXPECT_EQ(Read(inst.bin / name), "old") << name;
    EXPECT_FALSE(fs::exists(inst.inst / "Temp" / "crc.so"));
    EXPECT_EQ(Read(inst.bin / "good.txt"), "good");
    EXPECT_EQ(Read(inst.inst / "Data/Master/s-master.mst"), "") << "the master archive was refused whole";
    EXPECT_FALSE(fs::exists(inst.bin / "surprise.txt"));
    EXPECT_FALSE(fs::exists(inst.bin / "link.txt.part"));
    // The log shows that this entry was dropped before any request, not merely after the download.
    EXPECT_EQ(server.Log().find("outside.txt.zip"), std::string::npos);
    EXPECT_EQ(inst.Strays(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists("/tmp/dovantrix-evil-abs.txt"));
    EXPECT_FALSE(fs::exists(inst.root / "escape"));
}

TEST(Updater, ADownloadCutOrStalledMidFileLeavesTheInstalledFile)
{
    std::string data;
    // 37 and 251 share no factor, so the bytes run through all values from 0 to 250 before
    // repeating. Stored uncompressed, the 30000 bytes put position 5000 well inside the file data.
    for (int i = 0; i < 30000; ++i)
        data.push_back(char(i * 37 % 251));
    struct Case {
        const char* patch;
        std::string raised;
    } cases[] = {
        {"cut_path = /prog.bin.zip\ncut_after = 5000\n", "서버와 통신이 끊겼습니다\r\n재접속 해주시기 바랍니다."},
        {"cut_path = /prog.bin.zip\nstall_after = 5000\n", "서버로 부터 응답이 없습니다.\n\n 재접속 하시기 바랍니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        Install inst;
        inst.Master({{.Name = "s-master.mst", .Data = "m"}});
        zipfixture::Make((inst.srv / "prog.bin.zip").string(),
                         {{.Name = "prog.bin", .Data = data, .Time = kServerTime, .Store = true}});
        inst.List({"prog.bin," + std::to_string(data.size()) + "," + std::to_string(UnixToFileDate(kServerTime)) +
                   ",Bin"});
        Put(inst.bin / "prog.bin", "installed version");
        testpeers::StandInServer server(inst.ServerSettings(c.patch));
        // The short timeout makes the stalled case end quickly. The cut case runs with the same
        // value but must report the lost connection, not the timeout.
        UpdateRun r = Update(inst, server.Port("login"), 400);
        EXPECT_EQ(r.raised, c.raised);
        EXPECT_EQ(Read(inst.bin / "prog.bin"), "installed version");
        // The existence test comes first because is_empty throws for a path that does not exist.
        EXPECT_TRUE(!fs::exists(inst.inst / "Temp") || fs::is_empty(inst.inst / "Temp"));
    }
}

TEST(Updater, NothingChangedFetchesNothingAndAReceivedNameNotAskedForEndsTheRun)
{
    Install inst;
    inst.Master({{.Name = "s-master.mst", .Data = "m"}});
    inst.List({inst.ServerFile("same.txt", "same", "Bin")});
    Put(inst.bin / "same.txt", "same");
    // Set after the file is written, since writing gives it the current time and it would then
    // count as changed.
    FileSetDate((inst.bin / "same.txt").string(), UnixToFileDate(kServerTime));
    Put(inst.bin / "Patch.dat", "");
    {
        testpeers::StandInServer server(inst.ServerSettings());
        UpdateRun r = Update(inst, server.Port("login"));
        EXPECT_EQ(r.result, mrOk) << r.raised;
        EXPECT_FALSE(r.restart);
        EXPECT_EQ(server.Log().find("same.txt.zip"), std::string::npos);
        EXPECT_FALSE(fs::exists(inst.inst / "Data/Master/BrevanFile.lst"));
    }
    // A server that answers the master archive with another file.
    PATCH_TRANSFER_HEADER h;
    // Header, one data byte and footer agree with each other, so the name is the only thing wrong
    // with this reply.
    h.Path = "other.zip";
    h.Length = 1;
    auto head = h.Pack();
    auto foot = PackPatchShort(PATCH_CODE_TRANSFER_FOOTER);
    std::vector<uint8_t> reply(head.begin(), head.end());
    reply.push_back('x');
    reply.insert(reply.end(), foot.begin(), foot.end());
    // The pause follows the reply, so the run can judge the name before the peer's script is over.
    testpeers::ScriptedPeer peer(528, {testpeers::ScriptedPeer::Send(reply), testpeers::ScriptedPeer::Pause(3000)});
    UpdateRun r = Update(inst, peer.Port());
    EXPECT_EQ(r.raised, "other.zip수신 실패 (master.zip 요청)");
    // No server at all.
    r = Update(inst, testpeers::ClosedPort());
    EXPECT_EQ(r.raised, "서버와 연결 할 수 없습니다.\n\n 재접속 하시기 바랍니다.");
}

// The form is never run; its labels and bars are set by hand to a state in the middle of an
// update, with "3/8" matching the second bar. The size check catches a changed layout.
TEST(Updater, Screenshot)
{
    Install inst;
    TDownLoaderForm form(nullptr, inst.program);
    form.Label5->SetCaption("zqhelp.txt.zip ");
    form.Label7->SetCaption("3/8");
    form.ProgressBar1->SetMax(100);
    form.ProgressBar1->SetPosition(60);
    form.ProgressBar2->SetMax(8);
    form.ProgressBar2->SetPosition(3);
    TBitmap image;
    SaveScreenshot(&form, "updater.png", &image);
    EXPECT_EQ(image.Width(), 358);
    EXPECT_EQ(image.Height(), 191);
}

TEST(Updater, ListParsingAndTheChoiceOfChangedFiles)
{
    // Covers both line endings, blanks around a field, an empty line and a line with too few
    // fields. The last two are dropped, while "c,1,2," stays because its fourth field exists,
    // though empty.
    auto entries = ParseFileList("a.dll,10,123,Bin\r\nb.txt, 5 ,456,Data\\Menu\nshort,line\n\nc,1,2,\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Size, "5");
    EXPECT_EQ(entries[1].Folder, "Data\\Menu");
    EXPECT_EQ(entries[2].Folder, "");

    // Packed times count seconds in steps of two, so base + 5 is ten seconds later. In the last
    // case the time halves are 22397 and 22528: subtracting them gives 131 steps, or 262 seconds,
    // so the values must be unpacked before they are compared.
    int base = UnixToFileDate(kServerTime);
    struct Case {
        int server, local;
        bool differ;
    } cases[] = {
        {base, base, false},
        {base + 5, base, false}, // ten seconds apart
        {base + 6, base, true},  // twelve
        {base, 0, true},         // not installed
        {base, base - 5, false},
        // 10:59:58 and 11:00:00 are two seconds apart though their packed forms are far apart.
        {(base & ~0xFFFF) | (10 << 11) | (59 << 5) | 29, (base & ~0xFFFF) | (11 << 11), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTimesDiffer(c.server, c.local), c.differ) << c.server << " " << c.local;
}

} // namespace
