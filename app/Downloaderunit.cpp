/*
 * Brings an installation up to date over a file-transfer link while a modal dialog shows the
 * progress. The link reports through window messages, and WndProc hands them to handlers that ask
 * for the next file: master.zip, then the list BrevanFile.lst, then one archive per file whose
 * time differs. FExpected holds the one name being waited for and must be set before the Get that
 * asks for it. Archives collect in the temp folder and are unpacked over the installation only
 * after the last has come. FFinished and FFailed decide how the closing of the link is read.
 */
#include "app/Downloaderunit.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Oxunfiletransunit.h"
#include "controls/Zqlabel.h"
#include "controls/Zqprogressbar.h"
#include "platform/Clock.h"
#include "platform/Codec.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/FileDate.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxListBytes = 50000;
constexpr std::int64_t kFrameMs = 40;
constexpr const char* kZipFailed = "파일다운로드 받기 실패 하였습니다.\r\n재접속하여 주시기 바랍니다.";
constexpr const char* kFirewall = "고객님 네트워크 환경에 방화벽이 설치 되어 있어\r\r접속이 되지 않습니다.";
constexpr const char* kFirewallList =
    "고객님 네트워크 환경에 방화벽이 설치 되어 있어\r\r접속이 되지 않습니다.\r\r로그인창에서 설정 버튼을 눌러"
    "\r\rIP 공유기 사용을 체크 하여 접속하여 주세요";

// Asks for one byte more than Max, so that an overlong file shows itself: with Max 50000, a file
// of 50000 bytes passes and one of 50001 sets TooLarge. A file that cannot be opened gives empty
// text.
std::string ReadFile(const std::string& Name, std::size_t Max, bool& TooLarge)
{
    std::ifstream in(ResolvePath(Name), std::ios::binary);
    std::string text;
    text.resize(Max + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    TooLarge = text.size() > Max;
    return text;
}

// A name from the list as one file name: no folder part, nothing that climbs.
bool OneName(const std::string& Name)
{
    // Backslash and colon are refused whatever the platform, so "a\b" or "c:x" cannot bring in a
    // folder or a drive. A NUL inside the name would cut the path short in system calls.
    return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("/\\:") == std::string::npos &&
           Name.find('\0') == std::string::npos;
}

// A folder from the list as a relative folder inside the root ("" is the root itself);
// false when it would leave it.
bool InsideFolder(std::string Folder, std::string& Out)
{
    // Done first, so that the checks below deal with one separator and "..\x" is split just like
    // "../x".
    std::replace(Folder.begin(), Folder.end(), '\\', '/');
    if (!Folder.empty() && Folder[0] == '/')
        return false;
    if (Folder.find(':') != std::string::npos)
        return false;
    Out.clear();
    std::stringstream parts(Folder);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        // Refused wherever it stands, even in "a/../b", which would end inside the root. Empty and
        // "." parts merely drop out: "Data\.\Img" becomes "Data/Img/".
        if (part == "..")
            return false;
        Out += part + "/";
    }
    return true;
}

// Every plain file of a folder (not its sub-folders).
void DeletePlainFiles(const std::string& Folder)
{
    // With an error code, a missing folder gives an empty loop instead of an exception. For a
    // symlink the link itself is removed, not the file it points to.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ResolvePath(Folder), ec))
        if (e.is_regular_file(ec) || e.is_symlink(ec))
            fs::remove(e.path(), ec);
}

// Draws from the position of the bar it is given and has no clock of its own: it moves when
// OnReceivingFile invalidates it. The bar is not owned here and must outlive the painting.
class TFileCopyAnimation : public TCustomControl {
public:
    explicit TFileCopyAnimation(TComponent* AOwner, TZQProgressBar* Bar) : TCustomControl(AOwner), FBar(Bar) {}
    std::string ClassName() const override { return "TAnimate"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clWhite);
        c->FillRect(TRect{0, 0, Width(), Height()});
        auto folder = [&](int x) {
            c->Brush()->SetColor(RGB(240, 200, 80));
            c->Pen()->SetColor(RGB(160, 120, 30));
            c->Rectangle(x, 14, x + 44, 44);
            c->Rectangle(x, 9, x + 18, 15);
        };
        folder(4);
        folder(Width() - 48);
        // The page travels from one folder to the other as the current file arrives.
        int span = Width() - 48 - 4 - 20;
        int done = FBar && FBar->Max() > FBar->Min()
                       ? (FBar->Position() - FBar->Min()) * span / (FBar->Max() - FBar->Min())
                       : 0;
        // At the width of 310 that the form sets, span is 238, so the left edge of the page goes
        // from 16 to 254.
        int x = 4 + 12 + std::clamp(done, 0, span);
        c->Brush()->SetColor(clWhite);
        c->Pen()->SetColor(RGB(90, 90, 90));
        c->Rectangle(x, 16, x + 16, 36);
        for (int y = 21; y < 33; y += 4) {
            c->MoveTo(x + 3, y);
            c->LineTo(x + 13, y);
        }
    }

private:
    TZQProgressBar* FBar;
};

// The frame starts half a text line down, so that its top edge runs through the middle of the
// caption. The caption is drawn last with a solid brush in the control's colour, which blanks the
// edge behind it.
class TFrameBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::string ClassName() const override { return "TGroupBox"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(Color());
        c->FillRect(TRect{0, 0, Width(), Height()});
        int th = c->TextHeight("가");
        c->Pen()->SetColor(RGB(160, 160, 160));
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(0, th / 2, Width(), Height());
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->TextOut(8, 0, Caption());
    }
};

template <class T>
T* Place(TWinControl* Parent, T* C, int L, int T_, int W, int H)
{
    C->SetParent(Parent);
    C->SetBounds(L, T_, W, H);
    return C;
}

TZQLabel* NewLabel(TWinControl* Parent, const std::string& Name, const std::string& Text, int L, int T, int W)
{
    auto* l = Place(Parent, new TZQLabel(Parent), L, T, W, 14);
    l->SetName(Name);
    l->SetAutoSize(false);
    l->SetTransparent(true);
    l->SetBorderStyle(ZQBrevan2::bsNone);
    l->SetCaption(Text);
    return l;
}

} // namespace

// Drops every "/bin/" step from the program's folder, in any case, and makes the result end in one
// more "/" if it lacks it. "C:\App\Bin\Bin\x.exe" gives "C:/App/": each match skips four
// characters and leaves its closing "/" to start the next match or to be copied.
std::string InstallRoot(const std::string& ProgramFile)
{
    std::string folder = ExtractFilePath(ProgramFile);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::string result;
    for (std::size_t i = 0; i < folder.size();) {
        if (i + 5 <= folder.size() && folder[i] == '/' && SameText(folder.substr(i, 5), "/bin/")) {
            i += 4; // the "/" after it stays, and may start another "/Bin/"
            continue;
        }
        result += folder[i++];
    }
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

void AppendLogLine(const std::string& FileName, const std::string& Text)
{
    std::ofstream out(ResolvePath(FileName), std::ios::binary | std::ios::app);
    out << ToCp949Lossy("[" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Now()) + "] " + Text) << "\r\n";
}

// Splits each line at its commas, with no quoting, and keeps the first four fields trimmed.
// "a,b,c" has three fields and is dropped; "a,b,,d" is kept with an empty third field, and a fifth
// field is ignored. The contents are not checked here but in StartSelection.
std::vector<UpdateEntry> ParseFileList(const std::string& Text)
{
    std::vector<UpdateEntry> result;
    std::stringstream lines(Text);
    std::string line;
    while (std::getline(lines, line, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            std::size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (fields.size() < 4)
            continue;
        result.push_back({Trim(fields[0]), Trim(fields[1]), Trim(fields[2]), Trim(fields[3])});
    }
    return result;
}

// Times less than 12 seconds apart count as equal: a gap of 11 leaves the file alone, a gap of 12
// fetches it. A time that cannot be converted counts as different, so in doubt the file is
// fetched.
bool FileTimesDiffer(int ServerTime, int LocalTime)
{
    std::time_t a, b;
    if (!FileDateToUnix(ServerTime, a) || !FileDateToUnix(LocalTime, b))
        return true;
    return std::llabs(static_cast<long long>(a) - static_cast<long long>(b)) >= 12;
}

TDownLoaderForm::TDownLoaderForm(TComponent* AOwner, const std::string& ProgramFile)
    : TForm(AOwner), FProgramFile(ProgramFile), FRoot(InstallRoot(ProgramFile))
{
    BeginLoading();
    SetName("DownLoaderForm");
    SetBorderStyle(bsNone);
    SetColor(clWhite);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 358, 191);

    // Both bars are created before the animation, which takes ProgressBar1 in its constructor, and
    // get their parent and place only once GroupBox1 exists.
    ProgressBar1 = new TZQProgressBar(this);
    ProgressBar1->SetName("ProgressBar1");
    ProgressBar2 = new TZQProgressBar(this);
    ProgressBar2->SetName("ProgressBar2");
    Animate1 = Place(this, new TFileCopyAnimation(this, ProgressBar1), 24, 8, 310, 48);
    Animate1->SetName("Animate1");
    GroupBox1 = Place(this, new TFrameBox(this), 8, 62, 342, 121);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetColor(clWhite);
    GroupBox1->SetCaption(" 진행 상태 ");
    Label1 = NewLabel(GroupBox1, "Label1", "파일 이름", 12, 24, 70);
    Label5 = NewLabel(GroupBox1, "Label5", "파일명", 90, 24, 240);
    Label5->SetAlignment(taRightJustify);
    Label3 = NewLabel(GroupBox1, "Label3", "현재 파일", 12, 50, 70);
    Place(GroupBox1, ProgressBar1, 90, 50, 240, 14);
    Label4 = NewLabel(GroupBox1, "Label4", "전체 파일", 12, 76, 70);
    Place(GroupBox1, ProgressBar2, 90, 76, 240, 14);
    Label7 = NewLabel(GroupBox1, "Label7", "0/0", 90, 98, 240);
    Label7->SetAlignment(taRightJustify);

    Zip = new TZipBuilder(this);
    Zip->SetName("Zip");
    Zip->ExtrOverwrite = true;
    Zip->OnMessage = [this](TObject* S, int Code, const std::string& M) { ZipMessage(S, Code, M); };
    Zip->OnExtractSkipped = [this](TObject* S, const std::string& F, TZipSkipReason R, int C) {
        ZipSkipped(S, F, R, C);
    };
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](TObject* S) { Timer1Timer(S); };
    TmStall = new TTimer(this);
    TmStall->SetName("TmStall");
    TmStall->SetEnabled(false);
    TmStall->SetInterval(1000);
    TmStall->OnTimer = [this](TObject* S) { TmStallTimer(S); };
    EndLoading();

    // Patch.dat beside the program lists names that ExtractEntry must move aside before replacing
    // them. Without the file FInUse stays empty and files are overwritten in place.
    std::string patchDat = ExtractFilePath(ProgramFile) + "Patch.dat";
    if (FileExists(ResolvePath(patchDat)))
        FInUse.LoadFromFile(patchDat);
}

TDownLoaderForm::~TDownLoaderForm() = default;

TModalResult TDownLoaderForm::ShowModal()
{
    // Failures inside socket events must leave the dialog whatever the application's
    // handler would do with them.
    TScopedExceptionHandler rethrow([](TObject*, Exception& E) { throw Exception(E.Message); });
    return TForm::ShowModal();
}

void TDownLoaderForm::Log(const std::string& Text)
{
    // The log file's presence is the switch: nothing is written, and no file is created, unless
    // LogPath names an existing one.
    if (!LogPath.empty() && FileExists(ResolvePath(LogPath)))
        AppendLogLine(LogPath, Text);
}

void TDownLoaderForm::DoShow()
{
    TForm::DoShow();
    // Connecting waits for the first timer tick, so it runs from the message loop after the dialog
    // has been shown.
    Timer1->SetEnabled(true);
}

void TDownLoaderForm::DoClose(TCloseAction& Action)
{
    if (FFTP)
        FFTP->Close();
    TForm::DoClose(Action);
}

void TDownLoaderForm::Progressed() { FLastProgress = Clock().Milliseconds(); }

// Runs once per showing, as it switches its own timer off first. The link gets this form's window
// handle, and WndProc takes its messages. The stall clock is reset before TmStall starts, or an
// old FLastProgress could count as a stall at once.
void TDownLoaderForm::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    if (!FFTP) {
        FFTP = std::make_unique<TOxunFTP>(nullptr, Handle());
        FFTP->SetSite(SiteNumber);
        FFTP->SetKind(1);
    }
    if (FFTP->IsActive())
        return;
    Progressed();
    TmStall->SetEnabled(true);
    try {
        FFTP->Open(Host, Port1);
    } catch (const Exception&) {
        try {
            // Without a second port the first failure is thrown again inside this inner try, so
            // the catch below ends the dialog in the same way for one port or two.
            if (Port2 <= 0)
                throw;
            FFTP->Open(Host, Port2);
        } catch (const Exception&) {
            TmStall->SetEnabled(false);
            Application->Terminate();
            SetModalResult(mrAbort);
        }
    }
}

void TDownLoaderForm::TmStallTimer(TObject*)
{
    // Measures the time since the last Progressed call, not the length of the whole download, so a
    // slow transfer goes on as long as data keeps coming.
    if (FFailed || FFinished || Clock().Milliseconds() - FLastProgress < StallTimeout)
        return;
    TmStall->SetEnabled(false);
    OnFail("서버로 부터 응답이 없습니다.");
}

void TDownLoaderForm::WndProc(TMessage& Message)
{
    // The message carries a character pointer in WParam. It is copied into a string before the
    // handler runs, and a null pointer becomes an empty text.
    auto text = [](WPARAM W) { return std::string(W ? reinterpret_cast<const char*>(W) : ""); };
    switch (Message.Msg) {
    case PATCH_MSG_CONNECT: return OnConnect();
    case PATCH_MSG_DISCONNECT: return OnDisconnect();
    case PATCH_MSG_RCVING_FILE: return OnReceivingFile(Message.WParam, Message.LParam);
    case PATCH_MSG_RCV_FILE: return OnReceivedFile(text(Message.WParam));
    // This and the next case only record the state. The dialog itself ends in OnDisconnect, which
    // reads FFinished.
    case PATCH_MSG_OK:
        FFinished = true;
        return;
    case PATCH_MSG_ERROR:
        FFinished = false;
        return;
    case PATCH_MSG_FAIL: return OnFail(text(Message.WParam));
    default: TForm::WndProc(Message);
    }
}

void TDownLoaderForm::OnConnect()
{
    Log("PATCH_MSG_CONNECT");
    Progressed();
    FFinished = false;
    Label5->SetCaption("master.zip");
    Label7->SetCaption("0/1");
    // Kept in lower case, because OnReceivedFile lowers the received name before comparing.
    FExpected = "master.zip";
    ForceDirectories(MasterFolder());
    FFTP->Get("master.zip", MasterFolder() + "master.zip");
}

void TDownLoaderForm::OnReceivingFile(WPARAM Buffered, LPARAM Total)
{
    Log("PATCH_MSG_RCVING_FILE");
    Progressed();
    // A file arrives in many reads: the bar follows at most every frame time.
    std::int64_t now = Clock().Milliseconds();
    // A report within 40 ms of the last painted one is dropped only while the total stays the
    // same, so a file of another size rescales the bar at once. Progressed has already run, so
    // dropped reports still hold off the stall timer.
    if (now - FLastPaint < kFrameMs && ProgressBar1->Max() == static_cast<int>(std::min<LPARAM>(Total, 0x7FFFFFFF)))
        return;
    FLastPaint = now;
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(static_cast<int>(std::min<LPARAM>(Total, 0x7FFFFFFF)));
    ProgressBar1->SetPosition(static_cast<int>(std::min<WPARAM>(Buffered, 0x7FFFFFFF)));
    Animate1->Invalidate();
}

// Moves the download on by one step. master.zip is unpacked and the list requested; the list leads
// to StartSelection; any later archive leads to Advance. A late file after a failure is ignored.
void TDownLoaderForm::OnReceivedFile(const std::string& LocalPath)
{
    if (FFailed)
        return;
    Log("PATCH_MSG_RCV_FILE");
    Progressed();
    std::string name = ExtractFileName(LocalPath);
    // Only the file asked for is taken; another name would make the fetch loop
    // start over.
    if (LowerCase(name) != FExpected)
        throw Exception(name + "수신 실패 (" + FExpected + " 요청)");
    if (FExpected == "master.zip") {
        ProgressBar1->SetPosition(ProgressBar1->Max());
        Label7->SetCaption("1/1");
        Zip->ZipFileName = MasterFolder() + "master.zip";
        Zip->ExtrBaseDir = MasterFolder();
        Zip->MaxExtractBytes = MaxMasterBytes;
        // Allows one failure box for this archive; ZipFailed sets the flag again when it shows
        // one.
        FZipShown = false;
        Zip->Extract();
        Log("마스터 파일 수신");
        DeleteFile(MasterFolder() + "master.zip");
        Label5->SetCaption("패치 리스트  ");
        Label7->SetCaption("1/1");
        FExpected = "brevanfile.lst";
        try {
            FFTP->Get("/BrevanFile.lst", MasterFolder() + "BrevanFile.lst");
        } catch (const Exception&) {
            MessageBox(kFirewallList, Application->Title(), MB_OK);
            FFTP->Close();
            Application->Terminate();
            SetModalResult(mrAbort);
        }
        return;
    }
    // Errors from the steps below, including those from requesting the next file or unpacking, are
    // thrown on with the name of the file just received in front.
    try {
        if (name == "BrevanFile.lst")
            StartSelection();
        else
            Advance(name);
    } catch (const Exception& e) {
        throw Exception(name + "수신 실패 (" + e.Message + ")");
    }
}

// Turns the server's list into the files to fetch. FServerList and FLocalList are filled in step,
// so one index means the same file in both, and FSelectedNames, FSelectedFolders and
// FSelectedSizes must likewise stay parallel for ExtractEntry.
void TDownLoaderForm::StartSelection()
{
    std::string listFile = MasterFolder() + "BrevanFile.lst";
    bool tooLarge = false;
    std::string text = ReadFile(listFile, kMaxListBytes, tooLarge);
    if (tooLarge)
        throw Exception("패치 리스트가 " + std::to_string(kMaxListBytes) + " 바이트를 넘습니다");
    FServerList.clear();
    // Names and folders come from the server: a name is one file name and a folder
    // stays inside the installation, else the entry is left out.
    for (UpdateEntry e : ParseFileList(text)) {
        std::string folder;
        if (!OneName(e.Name) || !InsideFolder(e.Folder, folder)) {
            Log("패치 리스트 항목 거부: " + e.Name + ", " + e.Folder);
            MessageBox("패치 리스트의 항목이 설치 폴더를 벗어납니다.\r\n(" + e.Folder + "/" + e.Name + ")",
                       Application->Title(), MB_OK | MB_ICONWARNING);
            continue;
        }
        e.Folder = folder;
        FServerList.push_back(e);
    }
    FLocalList.clear();
    for (const UpdateEntry& e : FServerList) {
        UpdateEntry local = e;
        std::string folder = FRoot + e.Folder;
        ForceDirectories(folder);
        std::string installed = folder + e.Name;
        std::error_code ec;
        fs::path resolved = ResolvePath(installed);
        bool exists = fs::is_regular_file(resolved, ec);
        // A file that is not installed gets "0" for size and time. The choice below compares times
        // only; the size listed by the server is used later, to check the archive.
        local.Size = exists ? std::to_string(fs::file_size(resolved, ec)) : "0";
        local.Time = exists ? std::to_string(FileAge(installed)) : "0";
        FLocalList.push_back(local);
    }

    FSelectedNames.Clear();
    FSelectedFolders.Clear();
    FSelectedSizes.clear();
    for (std::size_t i = 0; i < FServerList.size(); ++i) {
        const UpdateEntry& s = FServerList[i];
        bool pick = i >= FLocalList.size();
        if (!pick) {
            std::int64_t serverTime, localTime;
            // An entry whose time is not a number is reported and left out, and the remaining
            // entries are still compared.
            if (!TryStrToInt64(s.Time, serverTime) || !TryStrToInt64(FLocalList[i].Time, localTime)) {
                MessageBox(Format("abs(%s, %s) %s (%d)", s.Time.c_str(), FLocalList[i].Time.c_str(),
                                  "시간 값이 숫자가 아닙니다", static_cast<int>(i)),
                           Application->Title(), MB_OK);
                continue;
            }
            pick = FileTimesDiffer(static_cast<int>(serverTime), static_cast<int>(localTime));
        }
        if (pick) {
            FSelectedNames.Add(s.Name);
            FSelectedFolders.Add(s.Folder);
            FSelectedSizes.push_back(s.Size);
        }
    }
    // The last of equal names (any case) stays.
    for (int i = FSelectedNames.Count() - 1; i >= 0; --i) {
        bool later = false;
        for (int j = i + 1; j < FSelectedNames.Count() && !later; ++j)
            later = LowerCase(FSelectedNames.Strings(i)) == LowerCase(FSelectedNames.Strings(j));
        if (later) {
            FSelectedNames.Delete(i);
            FSelectedFolders.Delete(i);
            FSelectedSizes.erase(FSelectedSizes.begin() + i);
        }
    }
    // With nothing to fetch the dialog goes straight to the normal end, so an installation that is
    // up to date also finishes as a success.
    if (FSelectedNames.Count() == 0)
        return FinishAll();
    ProgressBar2->SetMin(0);
    ProgressBar2->SetMax(FSelectedNames.Count());
    Fetch(0);
}

// Finds the received archive among the selected names and goes on with the one after it. Of three
// names, receiving the second gives next = 2 and fetches the last; receiving the third gives 3,
// the count, and starts the unpacking.
void TDownLoaderForm::Advance(const std::string& ReceivedName)
{
    std::string received = LowerCase(ReceivedName);
    int next = -1;
    for (int i = 0; i < FSelectedNames.Count(); ++i)
        if (LowerCase(Trim(FSelectedNames.Strings(i))) + ".zip" == received)
            next = i + 1;
    if (next < 0)
        throw Exception("요청하지 않은 파일입니다");
    if (next >= FSelectedNames.Count())
        return FinishAll();
    Fetch(next);
}

void TDownLoaderForm::Fetch(int Index)
{
    const std::string name = FSelectedNames.Strings(Index);
    Label5->SetCaption(name + ".zip" + " ");
    Label7->SetCaption(std::to_string(Index + 1) + "/" + std::to_string(FSelectedNames.Count()));
    ProgressBar2->SetPosition(Index + 1);
    // Set before the Get, since OnReceivedFile rejects a file whose name does not match it.
    FExpected = LowerCase(name + ".zip");
    ForceDirectories(TempFolder());
    try {
        FFTP->Get("/" + name + ".zip", TempFolder() + name + ".zip");
    } catch (const Exception&) {
        MessageBox(kFirewall, Application->Title(), MB_OK);
        FFTP->Close();
        Application->Terminate();
        SetModalResult(mrAbort);
    }
}

// Unpacks the archives only now that all have arrived, so a download that breaks off midway has
// replaced none of the selected files. Also reached with an empty selection, when the loop does
// nothing.
void TDownLoaderForm::FinishAll()
{
    Label7->SetCaption("압축해제중");
    for (int i = 0; i < FSelectedNames.Count(); ++i) {
        Label5->SetCaption(Trim(FSelectedNames.Strings(i)));
        ProgressBar2->SetPosition(i + 1);
        ExtractEntry(i);
    }
    std::string listFile = MasterFolder() + "BrevanFile.lst";
    if (FileExists(ResolvePath(listFile)) && !DeleteFile(listFile))
        MessageBox("File Delete Fail!! (BrevanFile.lst)", Application->Title(), MB_OK);
    Label5->SetCaption("패치파일 수신 완료  ");
    Label7->SetCaption("");
    // Must come before Close: OnDisconnect takes a closed link for success only when FFinished is
    // set, and otherwise throws.
    FFinished = true;
    TmStall->SetEnabled(false);
    FExpected.clear();
    FFTP->Close();
}

// Looks for the wanted file in the archive's directory before anything installed is touched. Only
// the last part of an entry's path is compared, ignoring case, and the size must equal the listed
// one; a negative listed size accepts any.
bool TDownLoaderForm::CheckArchive(const std::string& Archive, const std::string& Name, const std::string& Size)
{
    std::int64_t listed = -1;
    TryStrToInt64(Size, listed);
    std::vector<TZipEntry> entries;
    try {
        entries = TZipBuilder::List(Archive);
    } catch (const EZipError& e) {
        // Goes through the handler that the extractor's own errors use, so it is logged and shown
        // in the same way.
        ZipMessage(Zip, ZIP_NOT_AN_ARCHIVE, e.Message);
        return false;
    }
    for (const TZipEntry& e : entries)
        if (!e.Directory && SameText(ExtractFileName(e.Name), Name) &&
            (listed < 0 || e.Size == static_cast<std::uint64_t>(listed)))
            return true;
    ZipMessage(Zip, ZIP_ENTRY_FAILED, Archive + ": " + Name + " of " + Size + " bytes is not in the archive");
    return false;
}

// Installs one archive in a fixed order: check it, move a file in use aside, extract, and put the
// old file back if that failed. A bad archive therefore never reaches the renaming.
bool TDownLoaderForm::ExtractEntry(int Index)
{
    std::string folder = FSelectedFolders.Strings(Index);
    std::string name = LowerCase(Trim(FSelectedNames.Strings(Index)));
    std::string archive = TempFolder() + name + ".zip";
    std::string installed = FRoot + folder + name;
    std::string aside = TempFolder() + name;
    FZipShown = false;
    bool ok = CheckArchive(archive, name, FSelectedSizes[static_cast<std::size_t>(Index)]);
    bool movedAside = false;
    if (ok) {
        bool inUse = false;
        for (int i = 0; i < FInUse.Count() && !inUse; ++i)
            inUse = SameText(Trim(FInUse.Strings(i)), name);
        if (inUse) {
            if (FileExists(ResolvePath(aside))) {
                // Sets the archive attribute alone, which clears a read-only flag that could block
                // the deletion. The old copy has to go to free the name for the rename below.
                FileSetAttr(aside, faArchive);
                DeleteFile(aside);
            }
            // Renaming frees the installed name for the new file while the old one lives on in the
            // temp folder. FRestart is set for a listed name even if no file was there to move.
            if (FileExists(ResolvePath(installed)))
                movedAside = RenameFile(ResolvePath(installed).string(), ResolvePath(aside).string());
            FRestart = true;
        }
        Zip->ZipFileName = archive;
        Zip->ExtrBaseDir = FRoot + folder;
        std::int64_t listed = 0;
        // The listed size caps what may be unpacked: "1200" allows 1200 bytes. A size that is
        // zero, negative or not a number falls back to MaxMasterBytes.
        Zip->MaxExtractBytes = TryStrToInt64(FSelectedSizes[static_cast<std::size_t>(Index)], listed) && listed > 0
                                   ? static_cast<std::uint64_t>(listed)
                                   : MaxMasterBytes;
        ok = Zip->Extract() == ZIP_OK;
        // A refused archive must not leave the program without the file it had.
        if (!ok && movedAside && !FileExists(ResolvePath(installed)))
            RenameFile(ResolvePath(aside).string(), ResolvePath(installed).string());
    }
    // The archive is deleted whether or not it was installed; failing to delete it only shows a
    // message and does not change the result.
    if (FileExists(ResolvePath(archive)) && !DeleteFile(archive))
        MessageBox("File Delete Fail!! (" + archive + ")", Application->Title(), MB_OK);
    return ok;
}

// One archive can raise several errors, yet the user sees one box for it; the callers log each
// error before coming here.
void TDownLoaderForm::ZipFailed()
{
    if (FZipShown)
        return;
    FZipShown = true;
    MessageBox(kZipFailed, Application->Title(), MB_OK);
}

void TDownLoaderForm::ZipMessage(TObject*, int ErrCode, const std::string& Message)
{
    // Code 0 marks a message that is no error; such messages are neither logged nor shown.
    if (ErrCode == 0)
        return;
    Log(Format("TZipBuilder.OnMessage: %s, %s, %d", Message.c_str(), Zip->ZipFileName.c_str(), ErrCode));
    ZipFailed();
}

void TDownLoaderForm::ZipSkipped(TObject*, const std::string& ForFile, TZipSkipReason Reason, int ErrCode)
{
    if (ErrCode == 0)
        return;
    Log(Format("TZipBuilder.OnExtractSkipped: %s, %s, %d", ForFile.c_str(), ZipSkipReasonName(Reason), 0));
    ZipFailed();
}

void TDownLoaderForm::ClearTemp() { DeletePlainFiles(TempFolder()); }

// Reads the closed link by the flags: finished ends the dialog with mrOk, already failed does
// nothing more, and anything else is a lost connection, which clears the temp folder and throws.
void TDownLoaderForm::OnDisconnect()
{
    Log("PATCH_MSG_DISCONNECT");
    TmStall->SetEnabled(false);
    if (FFinished) {
        SetModalResult(mrOk);
        return;
    }
    if (FFailed)
        return;
    FFailed = true;
    ClearTemp();
    // The dialog has no control to leave by: it ends like the other failures.
    throw Exception("서버와 통신이 끊겼습니다\r\n재접속 해주시기 바랍니다.");
}

void TDownLoaderForm::OnFail(const std::string& Text)
{
    if (FFailed)
        return;
    // Set before Close and the throw, so that a disconnect or second failure message arriving
    // afterwards returns quietly instead of throwing again.
    FFailed = true;
    TmStall->SetEnabled(false);
    ClearTemp();
    if (FFTP)
        FFTP->Close();
    throw Exception(Text + "\n\n 재접속 하시기 바랍니다.");
}
