// The user's log file, exception reports with the one-minute repeat rule, the link error
// handlers and the debug lines.
#include "app/Mainfrm.h"

#include "app/Downloaderunit.h"
#include "app/Loginfrm.h"
#include "app/Zqversioncheck.h"
#include "controls/Zqtools.h"
#include "core/Zqcommon.h"
#include "platform/DateText.h"
#include "platform/Debugger.h"
#include "platform/FileOps.h"

#include <cerrno>
#include <fstream>

namespace {

// Kept for the whole run.
bool gHeaderWritten = false;
// These three carry the repeat rule from one call of AppEventsException to the next: the last
// message, when it last occurred, and how many repeats were held back since.
std::string gLastMessage;
TDateTime gLastTime = 0;
int gSuppressed = 0;

// Indexed by the integer value of TErrorEvent, so the order must follow that enumeration;
// LinkSocketError checks the index against the seven entries.
const char* const ErrorEventNames[] = {"일반", "전송", "수신", "연결", "해제", "수락", "대기"};

std::string OSText()
{
    return OSVersion().Name + " " + OSVersion().Version;
}

} // namespace

// Gives the path from the enclosing form down to the control, as in
// "Form(TForm)-Panel(TPanel)-Button(TButton)". The nearest form ends the walk, and a sender that
// is no control gives "Unknown(class)", or "Unknown(nil)" when null.
std::string DescribeSender(TObject* Sender)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control)
        return "Unknown(" + (Sender ? Sender->ClassName() : std::string("nil")) + ")";
    std::string text = control->Name() + "(" + control->ClassName() + ")";
    if (dynamic_cast<TCustomForm*>(control))
        return text;
    for (TWinControl* p = control->Parent(); p; p = p->Parent()) {
        text = p->Name() + "(" + p->ClassName() + ")-" + text;
        if (dynamic_cast<TCustomForm*>(p))
            break;
    }
    return text;
}

void TfrmAMain::WriteLog(const std::string& Text)
{
    // The path is worked out only while it is empty, so whether the login window exists at that
    // first write decides the folder for later lines too.
    if (FLogPath.empty()) {
        std::string folder;
        if (frmLogin)
            folder = Format("%s../User/%04d%s/Log/", ProgramFolder().c_str(), frmLogin->LoginCom->Site(),
                            UserFolderName(frmLogin->LoginId()).c_str());
        else
            folder = std::string(Global->UserPath() ? Global->UserPath() : "") + "/Log/";
        ForceDirectories(folder);
        FLogPath = folder + ChangeFileExt(ExtractFileName(FProgramFile), ".log");
    }
    AppendLogLine(FLogPath, Text);
}

void TfrmAMain::WriteHeader()
{
    if (gHeaderWritten)
        return;
    // Set before the lines are written, so a write that throws does not make the next report start
    // the header again.
    gHeaderWritten = true;
    WriteLog("OSVersion: " + OSText());
    WriteLog("LoginTime: " + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Global->ClientInfo.LoginTime()) +
             " (LocalTime)");
}

void TfrmAMain::ReportException(TObject* Sender, const Exception& E, const std::string& Source)
{
    std::string message = E.Message;
    // The match includes the opening quote and just these two spellings; such a message leaves no
    // header, log line or server entry.
    if (message.find("'imekr") != std::string::npos || message.find("'IMEKR") != std::string::npos)
        return;
    // Line breaks are dropped with nothing in their place, so "a\r\nb" becomes "ab" and a report
    // stays on one log line.
    std::string flat;
    for (char c : message)
        if (c != '\r' && c != '\n')
            flat += c;
    WriteHeader();
    // Module names after "in module" are of another system's packages; nothing to load.
    std::string line = Format("[%d] %s: %s", errno, DescribeSender(Sender).c_str(), flat.c_str());
    WriteLog(line);
    Global->SendLog(Source, Format("%s (OS: %s)", line.c_str(), OSText().c_str()));
}

void TfrmAMain::AppEventsException(TObject* Sender, Exception& E)
{
    // The login window's own handlers take what happens while it is open.
    if (frmLogin)
        throw Exception(E.Message);
    TDateTime now = Now();
    // TDateTime counts in days, so a minute is 1/1440.
    const TDateTime oneMinute = 1.0 / (24 * 60);
    if (now - gLastTime < oneMinute && E.Message == gLastMessage) {
        ++gSuppressed;
        // The minute restarts at each repeat. The same message at 0, 40 and 80 seconds is reported
        // once and held back twice; at 150 seconds, 70 after the last, the count of 2 is written
        // and the message is reported again.
        gLastTime = now;
        return;
    }
    // The count comes out only when a later exception gets past the check above, and goes before
    // that exception's own report.
    if (gSuppressed > 0) {
        std::string text = Format("Ignore duplicated exceptions: %d", gSuppressed);
        WriteLog(text);
        Global->SendLog("exception", Format("%s (OS: %s)", text.c_str(), OSText().c_str()));
        gSuppressed = 0;
    }
    gLastMessage = E.Message;
    gLastTime = now;
    ReportException(Sender, E, "exception");
    if (dynamic_cast<ELoadException*>(&E)) {
        ZQBrevan2::ShowInformation(
            "도반트릭스 실행과정에 오류가 발생했습니다. 정상동작하지 않을 수 있으니 재시작 해 주세요.");
        PostQuitMessage(0);
    } else if (IsDebuggerPresent()) {
        // Without a debugger attached the exception is only logged, and the user sees no message.
        Application->ShowException(E);
    }
}

void TfrmAMain::LinkSocketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent, int& ErrorCode,
                                const char* LinkName)
{
    int code = ErrorCode;
    // By the VCL socket convention a zero code marks the error as handled, so the socket raises no
    // exception of its own; the code is saved first for the text.
    ErrorCode = 0;
    int kind = static_cast<int>(ErrorEvent);
    std::string text = Format("%s: %s, %s(%d [H]%s [P]%d)", DescribeSender(Sender).c_str(), LinkName,
                              kind >= 0 && kind < 7 ? ErrorEventNames[kind] : "", code,
                              Socket ? Socket->RemoteAddress().c_str() : "", Socket ? Socket->RemotePort() : 0);
    // Never thrown: it only carries the text into ReportException. Calling that directly bypasses
    // the repeat rule, so repeated link errors are each logged.
    Exception e(text);
    ReportException(Sender, e, "exception");
}

void TfrmAMain::QueryComError(TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C)
{
    LinkSocketError(S, K, E, C, "쿼리");
}

void TfrmAMain::RealComBrevanError(TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C)
{
    LinkSocketError(S, K, E, C, "BrevanD");
}

void TfrmAMain::RealComUserError(TObject* S, TCustomWinSocket* K, TErrorEvent E, int& C)
{
    LinkSocketError(S, K, E, C, "UserD");
}

void TfrmAMain::ZQLogManagerAddLog(TObject*, TObject* LogSender, const std::string& ALog)
{
    if (!DebugMode)
        return;
    // Checked before adding, so the text can pass the limit by one entry before it is emptied.
    if (MmDebug.Text().size() > 65535)
        MmDebug.Clear();
    auto* component = dynamic_cast<TComponent*>(LogSender);
    std::string name = component ? component->Name() : "Unknown";
    if (ALog.empty())
        MmDebug.Add("");
    else
        MmDebug.Add(Format("[%s - %15s] %s", FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", Now()).c_str(), name.c_str(),
                           ALog.c_str()));
}

void TfrmAMain::BtnDebugClearClick(TObject*) { MmDebug.Clear(); }

void TfrmAMain::BtnDebugListClick(TObject*)
{
    LvDebug.Clear();
    LvDebug.Add(Format("QueryCount=%d", QueryCom->QueryCount()));
}
