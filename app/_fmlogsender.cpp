/*
 * Runs the log upload as an unseen modal form driven by timers and socket messages. ShowModal's
 * loop lets TmLaunch fire once, which builds the archive and opens the connection; WndProc then
 * sends the file on connect and waits for the server's reply. Each outcome, including the TmWait
 * timeout, goes through Finish, which cleans up and ends the modal loop. UserId, SourcePath,
 * TargetPath and Host must be set before ShowModal.
 */
#include "app/_fmlogsender.h"

#include "app/Downloaderunit.h"
#include "app/Oxunfiletransunit.h"
#include "platform/DateText.h"
#include "platform/FileOps.h"

namespace {

// Already compressed: stored as they are.
const std::vector<std::string> kStoredSuffixes = {".zip", ".rar", ".7z",  ".gz",  ".jpg", ".jpeg", ".png",
                                                  ".gif", ".mp3", ".mp4", ".avi", ".wmv", ".cab"};

} // namespace

TfmLogSender::TfmLogSender(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("fmLogSender");
    SetCaption("ee");
    SetBorderStyle(bsNone);
    // It works unseen: outside every screen.
    SetBounds(-10000, -10000, 116, 28);
    Zip = new TZipBuilder(this);
    Zip->SetName("Zip");
    Zip->AddStoreSuffixes = kStoredSuffixes;
    TmLaunch = new TTimer(this);
    TmLaunch->SetName("TmLaunch");
    TmLaunch->SetInterval(1);
    TmLaunch->SetEnabled(true);
    TmLaunch->OnTimer = [this](TObject* S) { TmLaunchTimer(S); };
    TmWait = new TTimer(this);
    TmWait->SetName("TmWait");
    TmWait->SetEnabled(false);
    TmWait->OnTimer = [this](TObject*) { Finish(mrCancel); };
    EndLoading();
}

TfmLogSender::~TfmLogSender() = default;

TModalResult TfmLogSender::ShowModal()
{
    TScopedExceptionHandler cancel([this](TObject*, Exception&) { Finish(mrCancel); });
    return TForm::ShowModal();
}

// May run more than once for one upload, for example on the reply and again on the disconnect. The
// cleanup can be repeated, and the first result set stays because a later call finds ModalResult
// already taken.
void TfmLogSender::Finish(TModalResult Result)
{
    TmWait->SetEnabled(false);
    if (FFTP) {
        FFTP->Close();
    }
    if (!FArchive.empty() && FileExists(ResolvePath(FArchive)))
        DeleteFile(FArchive);
    if (ModalResult() == mrNone)
        SetModalResult(Result);
}

// Moves the ".elf" file into the log folder so that it is zipped with the logs. One older copy is
// kept: an existing app.elf there becomes app.el2, replacing an earlier app.el2.
void TfmLogSender::CollectElf()
{
    std::string elf = ChangeFileExt(ProgramFile, ".elf");
    if (!FileExists(ResolvePath(elf)))
        return;
    std::string logFolder = SourcePath + "/Log/";
    ForceDirectories(logFolder);
    std::string there = logFolder + ExtractFileName(elf);
    if (FileExists(ResolvePath(there))) {
        std::string el2 = ChangeFileExt(there, ".el2");
        if (FileExists(ResolvePath(el2))) {
            FileSetAttr(el2, faArchive);
            DeleteFile(el2);
        }
        RenameFile(ResolvePath(there).string(), ResolvePath(el2).string());
    }
    RenameFile(ResolvePath(elf).string(), ResolvePath(logFolder).string() + "/" + ExtractFileName(elf));
}

void TfmLogSender::TmLaunchTimer(TObject*)
{
    // The launch happens once, so the 1 ms timer is stopped before the long work begins.
    TmLaunch->SetEnabled(false);
    // Set before zipping, so that Finish can also delete an archive left by a failed attempt.
    FArchive = TargetPath + UserId + "_" + FormatDateTime("yyyymmdd_hhnnss_zzz", Now()) + ".zip";
    ForceDirectories(TargetPath);
    CollectElf();
    Zip->FSpecArgs.Clear();
    // Missing folders are left out; when neither exists there is nothing to send and the form ends
    // with mrCancel.
    for (const char* folder : {"Log", "차트설정"})
        if (DirectoryExists(ResolvePath(SourcePath + "/" + folder)))
            Zip->FSpecArgs.Add(SourcePath + "/" + folder + "/*.*");
    Zip->ZipFileName = FArchive;
    Zip->AddRootDir = SourcePath;
    Zip->AddIncludeHidden = true;
    if (Zip->FSpecArgs.Count() == 0 || Zip->Add() != ZIP_OK || !FileExists(ResolvePath(FArchive)))
        return Finish(mrCancel);
    try {
        if (!FFTP) {
            FFTP = std::make_unique<TOxunFTP>(nullptr, Handle());
            FFTP->SetSite(Site);
            FFTP->SetKind(3);
        }
        // A connection that neither connects nor fails must not hold the login.
        TmWait->SetInterval(static_cast<UINT>(ReplyTimeout));
        // Started before Open, so that a failure raised there finds the timer running and Finish
        // stops it.
        TmWait->SetEnabled(true);
        if (!FFTP->IsActive())
            FFTP->Open(Host, Port);
    } catch (const Exception&) {
        Finish(mrCancel);
    }
}

void TfmLogSender::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case PATCH_MSG_CONNECT:
        // Sending the file is not yet success: FSent records that Put went through, and FResult
        // waits for PATCH_MSG_OK.
        FResult = false;
        try {
            FSent = FFTP->Put(FArchive, "/" + ExtractFileName(FArchive));
        } catch (const Exception&) {
            FSent = false;
        }
        if (!FSent)
            Finish(mrCancel);
        else {
            // The upload counts once the server said so; the wait starts again for that.
            TmWait->SetEnabled(false);
            TmWait->SetEnabled(true);
        }
        return;
    case PATCH_MSG_OK:
        // An OK that arrives without a completed Put does not count as an upload.
        FResult = FSent;
        Finish(FResult ? mrOk : mrCancel);
        return;
    case PATCH_MSG_ERROR:
    case PATCH_MSG_FAIL:
        FResult = false;
        Finish(mrCancel);
        return;
    case PATCH_MSG_DISCONNECT:
        // A disconnect before the acknowledgement gives mrCancel; after it, FResult is still true
        // and the result agrees with mrOk.
        Finish(FResult ? mrOk : mrCancel);
        return;
    default:
        TForm::WndProc(Message);
    }
}
