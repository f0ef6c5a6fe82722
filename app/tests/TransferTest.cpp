#include "app/Oxunfiletransunit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/testing/Peers.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/SysUtils.h"
#include "platform/testing/Pump.h"

namespace {

namespace fs = std::filesystem;
using testpeers::ScriptedPeer;
using Bytes = std::vector<uint8_t>;


std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

template <size_t N>
Bytes B(const std::array<uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// The default end is clamped to the size, so Slice(b, 2000) means everything from 2000 on. from
// must not exceed the clamped end.
Bytes Slice(const Bytes& b, size_t from, size_t to = std::string::npos)
{
    to = std::min(to, b.size());
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

// Builds a complete file answer: a 536-byte header, the data, then the 8-byte footer. Length is
// taken from the data, so the record is consistent and a test can spoil just the path.
Bytes FileReply(const std::string& path, const std::string& data)
{
    PATCH_TRANSFER_HEADER h;
    h.Path = path;
    h.Length = static_cast<int32_t>(data.size());
    return Cat({B(h.Pack()), Bytes(data.begin(), data.end()), B(PackPatchShort(PATCH_CODE_TRANSFER_FOOTER))});
}

// The owner window: records every notification with its text.
struct Owner {
    // text is copied while the message is being handled, so tests compare it instead of following
    // the pointer that w or l held.
    struct Note {
        UINT msg;
        WPARAM w;
        LPARAM l;
        std::string text;
    };
    std::vector<Note> notes;
    std::vector<std::string> raised;
    HWND handle;

    // The window procedure and the exception handler both capture this, so an Owner has to stay
    // where it was built. The destructor detaches both before the vectors they fill are gone.
    Owner()
    {
        handle = AllocateHWnd([this](TMessage& m) {
            Note n{m.Msg, m.WParam, m.LParam, {}};
            // Connection messages carry their text in LParam, with the port in WParam for a
            // connect; file, error and failure messages carry it in WParam. Messages of other
            // kinds keep an empty text.
            if (m.Msg == PATCH_MSG_CONNECT || m.Msg == PATCH_MSG_DISCONNECT)
                n.text = reinterpret_cast<const char*>(m.LParam);
            else if (m.Msg == PATCH_MSG_RCV_FILE || m.Msg == PATCH_MSG_ERROR || m.Msg == PATCH_MSG_FAIL)
                n.text = reinterpret_cast<const char*>(m.WParam);
            notes.push_back(n);
        });
        Application->OnException = [this](TObject*, Exception& e) { raised.push_back(e.Message); };
    }
    ~Owner()
    {
        Application->OnException = nullptr;
        DeallocateHWnd(handle);
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const Note& x : notes)
            n += x.msg == msg;
        return n;
    }
    // The result points into notes, so it is good just until the next message is recorded: pumping
    // the loop can move the vector's storage.
    const Note* Last(UINT msg) const
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->msg == msg)
                return &*it;
        return nullptr;
    }
    // Counts run from the creation of the Owner, not from this call. Waiting for a second file
    // therefore needs count = 2, or the first file's message would satisfy it at once.
    bool WaitFor(UINT msg, int count = 1, int ms = 5000)
    {
        return PumpUntil([&] { return Count(msg) >= count; }, ms);
    }
    // Progress messages are left out and repeats in a row are merged, because how many of them
    // arrive depends on how the socket splits the data.
    std::vector<UINT> Sequence() const
    {
        std::vector<UINT> r;
        for (const Note& x : notes)
            if (x.msg != PATCH_MSG_RCVING_FILE && (r.empty() || r.back() != x.msg))
                r.push_back(x.msg);
        return r;
    }
};

// Returns a marker text when nothing is thrown, so a missing exception shows up as a plain
// mismatch in the comparison.
template <class Fn>
std::string Raised(Fn fn)
{
    try {
        fn();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "<nothing raised>";
}

// owner is declared before ftp so that its window handle exists when ftp is built and outlives it
// on destruction. The constructor uses EXPECT because googletest's ASSERT macros return from the
// function, which a constructor does not allow.
struct Connected {
    Owner owner;
    TOxunFTP ftp{nullptr, owner.handle};
    explicit Connected(int port)
    {
        ftp.Open("127.0.0.1", port);
        EXPECT_TRUE(owner.WaitFor(PATCH_MSG_CONNECT));
    }
};

} // namespace

TEST(PatchRecords, GoldenOffsets)
{
    // The command is 528 bytes: code at 0, command at 4, path from 8 to 511, three numbers from
    // 512, a zero at 524 and the closing FF 0D 0A.
    PATCH_CMD c{.Command = 4, .Path = "/dir/파일.zip", .Site = 100, .Kind = 3, .bSynch = 1};
    auto cmd = c.Pack();
    std::string path = ToCp949("/dir/파일.zip");
    EXPECT_EQ(LE::Get16(&cmd[0]), 8001);
    EXPECT_EQ(LE::Get16(&cmd[2]), 0);
    EXPECT_EQ(LE::GetI32(&cmd[4]), 4);
    // Paths travel in code page 949, so lengths must be counted after conversion: "/dir/파일.zip"
    // takes 13 bytes there against 15 in UTF-8, which puts its ending zero at offset 21.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cmd[8]), path.size()), path);
    EXPECT_EQ(cmd[8 + path.size()], 0);
    EXPECT_EQ(LE::GetI32(&cmd[512]), 100);
    EXPECT_EQ(LE::GetI32(&cmd[516]), 3);
    EXPECT_EQ(LE::GetI32(&cmd[520]), 1);
    EXPECT_EQ(cmd[524], 0);
    EXPECT_EQ(Bytes(cmd.begin() + 525, cmd.end()), (Bytes{0xFF, 0x0D, 0x0A}));
    PATCH_CMD back = PATCH_CMD::Unpack(cmd.data());
    EXPECT_EQ(back.Path, c.Path);
    EXPECT_EQ(back.Kind, 3);

    // Date and time are packed as decimal digits: 90503 is 9 * 10000 + 5 * 100 + 3, or 09:05:03,
    // with no leading zero.
    PATCH_TRANSFER_HEADER h{
        .Path = "/up.zip", .Site = 7, .Kind = 3, .Date = 20170707, .Time = 90503, .Length = 1234, .bSynch = 2};
    auto th = h.Pack();
    ASSERT_EQ(th.size(), 536u);
    EXPECT_EQ(LE::Get16(&th[0]), 8004);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&th[4])), "/up.zip");
    EXPECT_EQ(LE::GetI32(&th[508]), 7);
    EXPECT_EQ(LE::GetI32(&th[512]), 3);
    EXPECT_EQ(LE::GetI32(&th[516]), 20170707);
    EXPECT_EQ(LE::GetI32(&th[520]), 90503);
    EXPECT_EQ(LE::GetI32(&th[524]), 1234);
    EXPECT_EQ(LE::GetI32(&th[528]), 2);
    EXPECT_TRUE(PatchTrailerOk(th.data(), th.size()));
    EXPECT_EQ(th[532], 0);

    PATCH_LIST_HEADER lh;
    lh.Count = 3;
    // Integers are little-endian: 0x42, 0x1F is 0x1F42 = 8002, and 0x47, 0x1F below is 8007. A
    // short record is 8 bytes, being the code, two zeros, one more zero and the trailer.
    EXPECT_EQ(B(lh.Pack()), (Bytes{0x42, 0x1F, 0, 0, 3, 0, 0, 0, 0, 0xFF, 0x0D, 0x0A}));
    EXPECT_EQ(B(PackPatchShort(PATCH_CODE_OK)), (Bytes{0x47, 0x1F, 0, 0, 0, 0xFF, 0x0D, 0x0A}));
    PATCH_ERROR e;
    e.Text = "파일이 없습니다";
    auto er = e.Pack();
    ASSERT_EQ(er.size(), 520u);
    EXPECT_EQ(LE::Get16(&er[0]), 8006);
    EXPECT_EQ(PATCH_ERROR::Unpack(er.data()).Text, e.Text);
    EXPECT_EQ(Bytes(er.begin() + 517, er.end()), (Bytes{0xFF, 0x0D, 0x0A}));

    // A path that does not fit is refused, never cut.
    c.Path = std::string(504, 'a');
    EXPECT_THROW(c.Pack(), EPatchRecord);
}

TEST(PatchRecords, ServerFileNames)
{
    // Slash, backslash and colon each end a folder part. A path that ends in a separator gives an
    // empty name, which the receiving side has to refuse.
    struct {
        const char* path;
        const char* name;
    } cases[] = {{"a/b/c.zip", "c.zip"}, {"c.zip", "c.zip"}, {"/BrevanFile.lst", "BrevanFile.lst"},
                 {"d:x.zip", "x.zip"}, {"a\\b", "b"}, {"dir/", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TOxunFTP::ExtractSrvFileName(c.path), c.name) << c.path;
}

TEST(OxunFTP, ListGetAndPutRoundTripWithTheStandInServer)
{
    TempDir root, local;
    fs::create_directories(root.Path() + "/a/b");
    std::string data;
    // Stepping by 7 runs through all 256 byte values, among them zero, CR, LF and 0xFF, so any
    // handling of the data as text would show.
    for (int i = 0; i < 20000; ++i)
        data.push_back(static_cast<char>(i * 7));
    root.Write("a/b/c.zip", data);
    root.Write("empty.dat", "");
    testpeers::StandInServer server("[patch]\nhost = 127.0.0.1\nsite = 100\nroot = " + root.Path() +
                                    "\nupload = " + root.Path() + "/up\n");
    Connected c(server.Port("patch"));
    EXPECT_EQ(c.owner.Last(PATCH_MSG_CONNECT)->text, "127.0.0.1");
    EXPECT_EQ(c.owner.Last(PATCH_MSG_CONNECT)->w, static_cast<WPARAM>(server.Port("patch")));
    c.ftp.SetSite(100);

    EXPECT_TRUE(c.ftp.ReqPatchList("/"));
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_RCV_LIST));
    EXPECT_EQ(c.ftp.RecvState(), 0);
    EXPECT_FALSE(c.ftp.Waiting());

    // Server path a/b/c.zip asked for as x\y.zip lands in x/ as c.zip.
    EXPECT_TRUE(c.ftp.Get("a/b/c.zip", local.Path() + "\\x\\y.zip"));
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_RCV_FILE));
    std::string written = local.Path() + "/x/c.zip";
    EXPECT_EQ(c.owner.Last(PATCH_MSG_RCV_FILE)->text, written);
    EXPECT_EQ(ReadAll(written), data);
    const Owner::Note* progress = c.owner.Last(PATCH_MSG_RCVING_FILE);
    ASSERT_NE(progress, nullptr);
    // The announced total includes the 8-byte footer, 20008 for 20000 bytes of data. Even the last
    // progress message stays below it; completion is told by PATCH_MSG_RCV_FILE instead.
    EXPECT_EQ(progress->l, static_cast<LPARAM>(data.size() + 8));
    EXPECT_LT(progress->w, data.size() + 8);

    EXPECT_TRUE(c.ftp.Get("/empty.dat", local.Path() + "/empty.dat"));
    // An empty file has no data to trigger a write, yet it must still be created and reported.
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_RCV_FILE, 2));
    EXPECT_TRUE(fs::exists(local.Path() + "/empty.dat"));
    EXPECT_EQ(fs::file_size(local.Path() + "/empty.dat"), 0u);

    std::string upload = local.Write("0100ZQabc_20170707_090503_045.zip", data.substr(0, 5000));
    EXPECT_TRUE(c.ftp.Put(upload, "/0100ZQabc_20170707_090503_045.zip"));
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_OK));
    EXPECT_EQ(ReadAll(root.Path() + "/up/0100ZQabc_20170707_090503_045.zip"), data.substr(0, 5000));

    // A missing file: the error record, reported and raised at the loop.
    EXPECT_TRUE(c.ftp.Get("/none.zip", local.Path() + "/none.zip"));
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_ERROR));
    EXPECT_EQ(c.owner.Last(PATCH_MSG_ERROR)->text, "파일이 없습니다 : /none.zip");
    // The message and the exception are separate: the window hears of the error first, so the
    // exception needs a wait of its own.
    ASSERT_TRUE(PumpUntil([&] { return !c.owner.raised.empty(); }));
    EXPECT_EQ(c.owner.raised.back(), "파일이 없습니다 : /none.zip");

    c.ftp.RmFile("/empty.dat");
    // The upload already produced one PATCH_MSG_OK, so the removal is the second.
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_OK, 2));
    EXPECT_FALSE(fs::exists(root.Path() + "/empty.dat"));

    c.ftp.Close();
    EXPECT_FALSE(c.ftp.IsActive());
    // Closing from this side is reported as a disconnect too, and just once.
    EXPECT_EQ(c.owner.Count(PATCH_MSG_DISCONNECT), 1);
}

TEST(OxunFTP, PatchServiceSharesTheLoginPort)
{
    TempDir root, local;
    root.Write("master.zip", "PK master");
    testpeers::StandInServer server("[login]\nhost = 127.0.0.1\n[account dev]\npassword = x\n"
                                    "[patch]\nport = login\nroot = " + root.Path() + "\n");
    ASSERT_GT(server.Port("login"), 0);
    EXPECT_EQ(server.Port("patch"), server.Port("login"));
    Connected c(server.Port("login"));
    // The target folders do not exist yet; receiving the file has to create Data/Master on the
    // way.
    c.ftp.Get("master.zip", local.Path() + "/Data/Master/master.zip");
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_RCV_FILE));
    EXPECT_EQ(ReadAll(local.Path() + "/Data/Master/master.zip"), "PK master");
}

TEST(OxunFTP, CommandAndUploadBytesOnTheWire)
{
    // The upload header is stamped from the clock, not from the file's own date, so a fixed time
    // makes its bytes predictable. The 45 milliseconds are dropped.
    auto clock = std::make_shared<TManualClock>(EncodeDate(2017, 7, 7) + EncodeTime(9, 5, 3, 45));
    SetClock(clock);
    TempDir local;
    std::string upload = local.Write("log.zip", "PK-bytes");
    {
        // The peer reads 1080 bytes in all: a 528-byte command, a 536-byte header, 8 bytes of data
        // and the 8-byte footer. It sends nothing back, and the upload still follows the command
        // without waiting for a reply.
        ScriptedPeer peer(528 + 536 + 8 + 8, {});
        Connected c(peer.Port());
        c.ftp.SetSite(100);
        c.ftp.SetKind(3);
        c.ftp.SetbSynch(1);
        c.ftp.ReqCmd(7, "/dir/a.txt");
        c.ftp.Put(upload, "/log.zip");
        c.ftp.Close();
        Bytes got = peer.Received();
        ASSERT_EQ(got.size(), 528u + 544u + 8u);
        PATCH_CMD cmd{.Command = 7, .Path = "/dir/a.txt", .Site = 100, .Kind = 3, .bSynch = 1};
        EXPECT_EQ(Slice(got, 0, 528), B(cmd.Pack()));
        PATCH_TRANSFER_HEADER h{
            .Path = "/log.zip", .Site = 100, .Kind = 3, .Date = 20170707, .Time = 90503, .Length = 8, .bSynch = 1};
        // The stream is cut at 528, 1064 and 1072, so an extra or missing byte in one record would
        // shift the ones after it and fail their comparisons.
        EXPECT_EQ(Slice(got, 528, 528 + 536), B(h.Pack()));
        EXPECT_EQ(Slice(got, 528 + 536, 528 + 544), (Bytes{'P', 'K', '-', 'b', 'y', 't', 'e', 's'}));
        EXPECT_EQ(Slice(got, 528 + 544), B(PackPatchShort(PATCH_CODE_TRANSFER_FOOTER)));
    }
    SetClock(nullptr);
}

TEST(OxunFTP, RepliesSplitOverReadsAndSeveralInOneRead)
{
    TempDir local;
    std::string data(6000, 'd');
    Bytes file = FileReply("srv/f.bin", data);
    PATCH_ERROR e;
    e.Text = "서버 오류";
    Bytes error = B(e.Pack());
    // The first 300 bytes end inside the 536-byte header. The next 1700 complete it and bring 1464
    // bytes of data. The third send holds the rest of the file, a whole OK record and 300 of the
    // error's 520 bytes, so the client must both wait for missing parts and go on parsing what is
    // left over. The pauses keep the sends from merging into one read.
    ScriptedPeer peer(528, {ScriptedPeer::Send(Slice(file, 0, 300)), ScriptedPeer::Pause(60),
                            ScriptedPeer::Send(Slice(file, 300, 2000)), ScriptedPeer::Pause(60),
                            ScriptedPeer::Send(Cat({Slice(file, 2000), B(PackPatchShort(PATCH_CODE_OK)),
                                                    Slice(error, 0, 300)})),
                            ScriptedPeer::Pause(60), ScriptedPeer::Send(Slice(error, 300))});
    Connected c(peer.Port());
    c.ftp.Get("srv/f.bin", local.Path() + "/f.bin");
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_ERROR));
    // The order proves that each record was handled as it completed, although three of them shared
    // one send.
    EXPECT_EQ(c.owner.Sequence(), (std::vector<UINT>{PATCH_MSG_CONNECT, PATCH_MSG_RCV_FILE, PATCH_MSG_OK,
                                                    PATCH_MSG_ERROR}));
    EXPECT_GE(c.owner.Count(PATCH_MSG_RCVING_FILE), 2);
    EXPECT_EQ(ReadAll(local.Path() + "/f.bin"), data);
    // Only the whole error record was taken: no parse failure on its first 300 bytes.
    EXPECT_EQ(c.owner.raised, (std::vector<std::string>{"서버 오류"}));
}

TEST(OxunFTP, BadRecordsFromTheServer)
{
    TempDir local;
    fs::create_directories(local.Path() + "/in");
    struct Case {
        const char* what;
        Bytes reply;
        const char* raised;
    };
    // Apart from the leading 2 this entry is zeros, so it also lacks the closing FF 0D 0A. The
    // header before it announces one entry, which makes the client parse these 528 bytes as such.
    Bytes badEntry(528, 0);
    LE::PutI32(badEntry.data(), 2);
    PATCH_LIST_HEADER one;
    one.Count = 1;
    Bytes badTrailer = B(PackPatchShort(PATCH_CODE_OK));
    // Byte 7 is the last of the trailer, 0x0A. The refusal of this OK record uses the same text as
    // that of a bad list header.
    badTrailer[7] = 0;
    Case cases[] = {
        {"parent name", FileReply("x/..", "evil"), "파일 패스 오류 : x/.."},
        {"folder name", FileReply("dir/", "evil"), "파일 패스 오류 : dir/"},
        {"list entry", Cat({B(one.Pack()), badEntry, B(PackPatchShort(PATCH_CODE_LIST_FOOTER))}),
         "패치 파일 정보 파싱 실패"},
        {"ok trailer", badTrailer, "패치리스트 해더 파싱실패"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a peer and a connection of its own, so bytes left from one refused reply
        // cannot affect the next.
        ScriptedPeer peer(528, {ScriptedPeer::Send(k.reply)});
        Connected c(peer.Port());
        c.ftp.Get("whatever", local.Path() + "/in/x");
        ASSERT_TRUE(PumpUntil([&] { return !c.owner.raised.empty(); }));
        EXPECT_EQ(c.owner.raised.front(), k.raised);
        EXPECT_EQ(c.owner.Count(PATCH_MSG_RCV_FILE) + c.owner.Count(PATCH_MSG_RCV_LIST) +
                      c.owner.Count(PATCH_MSG_OK), 0);
    }
    // Nothing was written anywhere, inside the folder or above it.
    EXPECT_TRUE(fs::is_empty(local.Path() + "/in"));
    // The single entry counted here is the folder "in" itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(local.Path()), fs::directory_iterator()), 1);

    // A name that climbs out through backslashes is only its last part, inside the folder.
    ScriptedPeer peer(528, {ScriptedPeer::Send(FileReply("..\\..\\evil.txt", "e"))});
    Connected c(peer.Port());
    c.ftp.Get("whatever", local.Path() + "/in/x");
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_RCV_FILE));
    EXPECT_EQ(c.owner.Last(PATCH_MSG_RCV_FILE)->text, local.Path() + "/in/evil.txt");
}

TEST(OxunFTP, UnknownRecordStaysUntilTheNextCommand)
{
    // The code is 0x270F = 9999, which the client does not know, so it cannot tell where the
    // record ends. It keeps the 12 bytes and parses nothing behind them.
    Bytes unknown = {0x0F, 0x27, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    ScriptedPeer peer(528, {ScriptedPeer::Send(unknown), ScriptedPeer::ReadMore(528),
                            ScriptedPeer::Send(B(PackPatchShort(PATCH_CODE_OK)))});
    Connected c(peer.Port());
    c.ftp.ReqPatchList("/");
    ASSERT_TRUE(PumpUntil([&] { return c.ftp.Buffered() == unknown.size(); }));
    PumpFor(50);
    EXPECT_EQ(c.ftp.Buffered(), unknown.size());
    // Sending a command empties the buffer at once, before any reply. Otherwise the OK that
    // follows would queue up behind the unknown record and not be seen.
    c.ftp.RmFile("/x");
    EXPECT_EQ(c.ftp.Buffered(), 0u);
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_OK));
    EXPECT_TRUE(c.owner.raised.empty());
}

TEST(OxunFTP, NoReplyWithinThreeSecondsFailsOnce)
{
    TempDir root;
    root.Write("master.zip", "PK");
    testpeers::StandInServer server("[patch]\nroot = " + root.Path() + "\nsilent = yes\n");
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    {
        Connected c(server.Port("patch"));
        c.ftp.Get("/master.zip", "/tmp/unused/master.zip");
        // 2999 ms must not fail and one more must, which fixes the limit at exactly 3000 ms. The
        // manual clock makes that edge testable without a real wait.
        clock->Advance(2999);
        PumpFor(50);
        EXPECT_EQ(c.owner.Count(PATCH_MSG_FAIL), 0);
        clock->Advance(1);
        ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_FAIL));
        EXPECT_EQ(c.owner.Last(PATCH_MSG_FAIL)->text, "서버로 부터 응답이 없습니다.");
        // Ten more seconds bring no second failure, because the first one switches the timer off.
        clock->Advance(10000);
        PumpFor(50);
        EXPECT_EQ(c.owner.Count(PATCH_MSG_FAIL), 1);
        EXPECT_FALSE(c.ftp.Timer1->Enabled());
    }
    SetClock(nullptr);
}

TEST(OxunFTP, ServerClosingMidTransferWritesNothing)
{
    TempDir root, local;
    root.Write("big.zip", std::string(5000, 'b'));
    testpeers::StandInServer server("[patch]\nhost = 127.0.0.1\nroot = " + root.Path() + "\ncut_after = 1500\n");
    Connected c(server.Port("patch"));
    // The server drops the connection partway through the 5000 bytes. Some data has arrived by
    // then, but no footer, so there is no file and no file message.
    c.ftp.Get("/big.zip", local.Path() + "/big.zip");
    ASSERT_TRUE(c.owner.WaitFor(PATCH_MSG_DISCONNECT));
    EXPECT_GE(c.owner.Count(PATCH_MSG_RCVING_FILE), 1);
    EXPECT_EQ(c.owner.Count(PATCH_MSG_RCV_FILE), 0);
    EXPECT_FALSE(fs::exists(local.Path() + "/big.zip"));
    // A disconnect does not count as an answer: the request is still marked as waiting afterwards.
    EXPECT_TRUE(c.ftp.Waiting());
}

TEST(OxunFTP, RequestsWithoutConnectionOrWithBadPaths)
{
    Owner owner;
    TOxunFTP ftp(nullptr, owner.handle);
    // The four public requests raise when there is no connection, whereas SendPatchCmd below
    // reports the same state through PATCH_MSG_FAIL and does not throw. A caller has to handle
    // both.
    for (auto request : std::initializer_list<std::function<void()>>{
             [&] { ftp.Get("a.zip", "/tmp/a.zip"); }, [&] { ftp.Put("/etc/hostname", "/a"); },
             [&] { ftp.ReqPatchList("/"); }, [&] { ftp.RmFile("/a"); }})
        EXPECT_EQ(Raised(request), "로그인 서버에 접속 안됨");
    ftp.SendPatchCmd(PATCH_CMD{});
    ASSERT_EQ(owner.Count(PATCH_MSG_FAIL), 1);
    EXPECT_EQ(owner.Last(PATCH_MSG_FAIL)->text, "서버와 연결이 되어있지 않아 작업을 수행할 수 없습니다");

    ScriptedPeer peer(0, {});
    Connected c(peer.Port());
    // Get refuses server paths with a backslash or a colon before sending, although
    // ExtractSrvFileName would cut a name out of them.
    EXPECT_EQ(Raised([&] { c.ftp.Get("a\\b.zip", "/tmp/b.zip"); }), "파일 패스 오류 : a\\b.zip");
    EXPECT_EQ(Raised([&] { c.ftp.Get("c:b.zip", "/tmp/b.zip"); }), "파일 패스 오류 : c:b.zip");
    // The length of the local path is checked before the file is opened: this file does not exist
    // either, but the error is about the path, unlike the next one.
    EXPECT_EQ(Raised([&] { c.ftp.Put(std::string(256, 'p'), "/a"); }), std::string(256, 'p') + "Out of File Path");
    EXPECT_EQ(Raised([&] { c.ftp.Put("/nonexistent/file", "/a"); }), "/nonexistent/file패치파일 송신 실패(0)");
    // A refused request must not start the wait for a reply, or the timeout would later report a
    // failure for something that was not sent.
    EXPECT_FALSE(c.ftp.Waiting());
    c.ftp.Close();
    EXPECT_TRUE(peer.Received().empty());
}

TEST(OxunFTP, RefusedConnectionIsReportedAsFailure)
{
    Owner owner;
    TOxunFTP ftp(nullptr, owner.handle);
    ftp.Open("127.0.0.1", testpeers::ClosedPort());
    // Open itself does not throw for a refused connection; the failure arrives later through the
    // loop, and as a message alone.
    ASSERT_TRUE(owner.WaitFor(PATCH_MSG_FAIL));
    EXPECT_EQ(owner.Last(PATCH_MSG_FAIL)->text, "서버와 연결 할 수 없습니다.");
    EXPECT_FALSE(ftp.IsActive());
    EXPECT_TRUE(owner.raised.empty());
}

// What a reply announces is capped before anything is held for it, and a file goes to
// the disk as it comes: a server claiming 2^31-1 bytes does not make the client hold
// what it sends.
TEST(OxunFTP, AnnouncedCountsAndLengthsAreCappedAndFilesStreamToDisk)
{
    TempDir local;
    {
        // Apart from the count the record is well formed, so the count is what gets it refused. No
        // connection is needed because the bytes go straight to Receive.
        PATCH_LIST_HEADER huge;
        huge.Count = 0x7FFFFFFF;
        TOxunFTP ftp;
        EXPECT_EQ(Raised([&] { ftp.Receive(B(huge.Pack()).data(), PATCH_LIST_HEADER::Size); }), "패치리스트 해더 파싱실패");
        PATCH_TRANSFER_HEADER h;
        h.Path = "big.bin";
        h.Length = 0x7FFFFFFF;
        // A fresh client, so the state left by the refused list header plays no part in this
        // check.
        TOxunFTP other;
        other.SetLocalFolder(local.Path() + "/");
        EXPECT_EQ(Raised([&] { other.Receive(B(h.Pack()).data(), PATCH_TRANSFER_HEADER::Size); }), "패치파일 해더 파싱실패");
    }
    EXPECT_TRUE(fs::is_empty(local.Path()));
    {
        // Behind a record that is not taken, only so much is kept.
        TOxunFTP ftp;
        Bytes unknown = {0x0F, 0x27, 0, 0, 1, 2, 3, 4};
        ftp.Receive(unknown.data(), unknown.size());
        Bytes more(1 << 20, 'x');
        ftp.Receive(more.data(), more.size());
        // 8 + 1048576 bytes were offered. The buffer ends exactly at the cap, so the large piece
        // is cut to what fits and not dropped whole.
        EXPECT_EQ(ftp.Buffered(), PATCH_MAX_HELD);
    }

    // A file of 1 MB arriving in pieces: the buffer never holds a piece past its read.
    const size_t length = 1 << 20;
    PATCH_TRANSFER_HEADER h;
    h.Path = "srv/stream.bin";
    h.Length = int32_t(length);
    std::string data(length, '\0');
    for (size_t i = 0; i < length; ++i)
        data[i] = char(i * 31 + 7);
    {
        TOxunFTP ftp;
        ftp.SetLocalFolder(local.Path() + "/");
        ftp.Receive(B(h.Pack()).data(), PATCH_TRANSFER_HEADER::Size);
        // 1 MB in pieces of 65536 makes 16 reads. An empty buffer after each means the piece has
        // already been passed on, so memory use does not grow with the file.
        for (size_t at = 0; at < length; at += 65536) {
            ftp.Receive(reinterpret_cast<const uint8_t*>(data.data() + at), 65536);
            EXPECT_EQ(ftp.Buffered(), 0u) << at;
        }
        EXPECT_FALSE(fs::exists(local.Path() + "/stream.bin")); // not whole until the footer
        Bytes foot = B(PackPatchShort(PATCH_CODE_TRANSFER_FOOTER));
        ftp.Receive(foot.data(), foot.size());
        EXPECT_EQ(ftp.RecvState(), 0);
        EXPECT_EQ(ReadAll(local.Path() + "/stream.bin"), data);

        // Cut short: the bytes written so far go with the transfer.
        ftp.Receive(B(h.Pack()).data(), PATCH_TRANSFER_HEADER::Size);
        // This second transfer of the same file gets 5000 of its 1048576 bytes before the client
        // is destroyed at the end of the block, which has to clean up after it.
        ftp.Receive(reinterpret_cast<const uint8_t*>(data.data()), 5000);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(local.Path()))
        left.push_back(e.path().filename().string());
    // The single name shows two things: no partial file is left over, and the finished copy from
    // the first transfer survived the interrupted second one.
    EXPECT_EQ(left, (std::vector<std::string>{"stream.bin"}));
}

// A link planted in the folder under the file's name is replaced, never written through.
TEST(OxunFTP, AFileFromTheServerDoesNotFollowALinkInItsFolder)
{
    TempDir local, elsewhere;
    std::string victim = elsewhere.Write("victim.txt", "keep me");
    fs::create_symlink(victim, local.Path() + "/f.bin");
    TOxunFTP ftp;
    ftp.SetLocalFolder(local.Path() + "/");
    Bytes reply = FileReply("f.bin", "from the server");
    // Header, 15 bytes of data and footer arrive in one call, 559 bytes in all, so the file is
    // complete when Receive returns and no loop has to run.
    ftp.Receive(reply.data(), reply.size());
    EXPECT_EQ(ReadAll(victim), "keep me");
    // The name must now be a regular file; the content check below alone would also pass if the
    // data had gone through the link.
    EXPECT_FALSE(fs::is_symlink(local.Path() + "/f.bin"));
    EXPECT_EQ(ReadAll(local.Path() + "/f.bin"), "from the server");
}
