#pragma once
// The log upload: after a login it zips the user's "Log" and "차트설정" folders (and the
// program's ".elf" file, moved into the log folder) into one archive named after the user
// and the time, and uploads it to the login server's patch service. ShowModal gives mrOk
// only when the server acknowledged the upload; the caller then deletes the uploaded logs.
//
// What goes out: the files directly inside <user>/Log (the program's and the updater's log
// lines, the ".elf" file) and <user>/차트설정 (chart settings), under those two folder
// names, nothing else of the disk.

#include <memory>
#include <string>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Zip.h"

class TOxunFTP;

class TfmLogSender : public TForm {
public:
    explicit TfmLogSender(TComponent* AOwner);
    ~TfmLogSender() override;
    std::string ClassName() const override { return "TfmLogSender"; }

    // Ends with mrCancel on any failure, also one raised inside a socket event.
    TModalResult ShowModal() override;

    std::string UserId;     // site digits and login id: the user folder's name
    std::string SourcePath; // the user folder, without a final "/"
    std::string TargetPath; // folder of the archive, ending with "/"
    std::string Host;
    int Port = 14000;
    int Site = 0;
    // The program whose ".elf" file is collected.
    std::string ProgramFile = ParamStr0();

    // Platform clock ms to wait for the connection and for the server's answer.
    int ReplyTimeout = 15000;

    const std::string& ArchivePath() const { return FArchive; }
    bool UploadResult() const { return FResult; }

    TZipBuilder* Zip;
    TTimer* TmLaunch;
    TTimer* TmWait;

protected:
    void WndProc(TMessage& Message) override;

private:
    void TmLaunchTimer(TObject* Sender);
    void CollectElf();
    void Finish(TModalResult Result);

    std::string FArchive;
    bool FResult = false;
    bool FSent = false;
    std::unique_ptr<TOxunFTP> FFTP;
};
