#pragma once
// The updater dialog: before each login it fetches the symbol master archive into
// Data/Master, the server's file list, one archive per changed file into Temp, and
// unpacks each into its installation folder. A file that the running program holds (named
// in "Patch.dat" beside the program) is moved into Temp first and the run asks for a
// restart.
//
// Everything from the server is untrusted: list names are one file name, list folders
// stay inside the installation, an archive must hold the listed file at the listed size
// and is checked whole before anything is written (platform/Zip). A transfer that makes no
// progress for StallTimeout ends the run like a failure.
//
// ShowModal gives mrOk when the update finished; every failure leaves ShowModal as an
// exception whose text the login window shows.

#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Zip.h"

class TOxunFTP;
class TZQLabel;
class TZQProgressBar;
class TCustomControl;

// The installation root of a program file: its folder with every "/Bin/" (any case)
// replaced by "/", ending with "/".
std::string InstallRoot(const std::string& ProgramFile);
// Appends "[yyyy-mm-dd hh:nn:ss.zzz] " + text + CR LF to a file (code page 949).
void AppendLogLine(const std::string& FileName, const std::string& Text);

// Puts in an application exception handler for a scope and the old one back after it.
class TScopedExceptionHandler {
public:
    explicit TScopedExceptionHandler(TExceptionEvent Handler) : FKeep(Application->OnException)
    {
        Application->OnException = std::move(Handler);
    }
    ~TScopedExceptionHandler() { Application->OnException = FKeep; }
    TScopedExceptionHandler(const TScopedExceptionHandler&) = delete;
    TScopedExceptionHandler& operator=(const TScopedExceptionHandler&) = delete;

private:
    TExceptionEvent FKeep;
};

struct UpdateEntry {
    std::string Name;
    std::string Size;
    std::string Time;
    std::string Folder;
};

// The lines of "BrevanFile.lst": LF between lines (a CR before it dropped), four fields
// separated by commas. Lines without four fields are left out.
std::vector<UpdateEntry> ParseFileList(const std::string& Text);

// Whether two packed file times differ enough to fetch the file: by 12 s or more (six of
// the format's two-second steps), or when either names no date (a missing file has 0).
bool FileTimesDiffer(int ServerTime, int LocalTime);

class TDownLoaderForm : public TForm {
public:
    // ProgramFile: the running program (its folder holds "Patch.dat"; its installation
    // root receives the files).
    explicit TDownLoaderForm(TComponent* AOwner, const std::string& ProgramFile = ParamStr0());
    ~TDownLoaderForm() override;
    std::string ClassName() const override { return "TDownLoaderForm"; }

    // Leaves by an exception on every failure, whatever the application's handler does.
    TModalResult ShowModal() override;

    // Set by the login window before showing.
    std::string LogPath;
    std::string Host;
    int Port1 = 0;
    int Port2 = 0; // no caller supplies one: 0 means no second try
    int SiteNumber = 0;

    bool Finished() const { return FFinished; }
    bool RestartFlag() const { return FRestart; }
    const std::string& Root() const { return FRoot; }
    const TStringList& InUse() const { return FInUse; }
    const TStringList& SelectedNames() const { return FSelectedNames; }
    const TStringList& SelectedFolders() const { return FSelectedFolders; }

    // Largest master archive unpacked, in bytes.
    std::uint64_t MaxMasterBytes = 256ull << 20;
    // Platform clock ms without any progress of a transfer before the run gives up.
    int StallTimeout = 20000;

    TCustomControl* Animate1;
    TCustomControl* GroupBox1;
    TZQLabel* Label1;
    TZQLabel* Label3;
    TZQLabel* Label4;
    TZQLabel* Label5;
    TZQLabel* Label7;
    TZQProgressBar* ProgressBar1;
    TZQProgressBar* ProgressBar2;
    TZipBuilder* Zip;
    TTimer* Timer1;
    TTimer* TmStall;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void WndProc(TMessage& Message) override;

private:
    void Timer1Timer(TObject* Sender);
    void TmStallTimer(TObject* Sender);
    void OnConnect();
    void OnReceivingFile(WPARAM Buffered, LPARAM Total);
    void OnReceivedFile(const std::string& LocalPath);
    void OnDisconnect();
    void OnFail(const std::string& Text);
    void StartSelection();
    void Advance(const std::string& ReceivedName);
    void Fetch(int Index);
    void FinishAll();
    // False when the archive was refused (the installed file stays).
    bool ExtractEntry(int Index);
    bool CheckArchive(const std::string& Archive, const std::string& Name, const std::string& Size);
    void ZipMessage(TObject* Sender, int ErrCode, const std::string& Message);
    void ZipSkipped(TObject* Sender, const std::string& ForFile, TZipSkipReason Reason, int ErrCode);
    void ZipFailed();
    void ClearTemp();
    void Log(const std::string& Text);
    void Progressed();
    std::string MasterFolder() const { return FRoot + "Data/Master/"; }
    std::string TempFolder() const { return FRoot + "Temp/"; }

    std::string FProgramFile;
    std::string FRoot;
    TStringList FInUse;
    std::vector<UpdateEntry> FServerList;
    std::vector<UpdateEntry> FLocalList;
    TStringList FSelectedNames;
    TStringList FSelectedFolders;
    std::vector<std::string> FSelectedSizes;
    std::unique_ptr<TOxunFTP> FFTP;
    std::string FExpected; // lower-case file name of the outstanding request
    std::int64_t FLastProgress = 0;
    std::int64_t FLastPaint = 0;
    bool FFinished = false;
    bool FRestart = false;
    bool FFailed = false;
    bool FZipShown = false;
};
