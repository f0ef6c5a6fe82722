// The companion program: its start with the command line and the private channel, the
// lookup of its control window, the registered messages both ways.
//
// The command line keeps the nine fields in their places, but only what is not secret
// has its value there: the program, the marker word, this process's id and the main
// frame's window. The login server's two addresses and port and the two record values go
// through the companion's standard input, a pipe only the two processes hold (any local
// user can read a command line); there the placeholders "-" and 0 stand. The pipe stays
// open while this program runs: its end tells the companion that the program is gone.
#include "app/Mainfrm.h"

#include "app/Mainfrm/Heartbitthd.h"
#include "core/Zqcommon.h"
#include "platform/WindowStation.h"

#include <unistd.h>

bool TfrmAMain::LaunchAnalyzer()
{
    const ZQCommon::CLIENT_INFO_CLIENT& info = Global->ClientInfo;
    std::vector<std::string> args{AnalyzerMarker,
                                  "-",
                                  "-",
                                  "0",
                                  Format("%u", static_cast<unsigned>(::getpid())),
                                  Format("%u", static_cast<unsigned>(Handle())),
                                  "0",
                                  "0"};
    std::string channel = "service_host1=" + info.ServiceHost1() + "\n" + "service_host2=" + info.ServiceHost2() +
                          "\n" + Format("service_port=%i\n", info.ServicePort()) +
                          Format("value1=%i\n", info.CompanionNumber1()) +
                          Format("value2=%i\n", info.CompanionNumber2()) + "\n";
    if (!Analyzer.Start(ProgramFolder() + "Analyzer", args, channel))
        return false;
    // Ready for input once its control window is published; the wait has a limit, and a
    // companion that ended in the meantime is not waited for. Only the window of the
    // companion started here counts (another program of the user may run its own).
    int64_t until = Clock().Milliseconds() + AnalyzerWaitMs;
    while ((AnalyzerWindow = FindWindowOfProcess("TControlF", "ControlF", Analyzer.Pid())) == 0 && Clock().Milliseconds() < until &&
           !Analyzer.WaitFor(0)) {
        Sleep(20, true);
    }
    if (AnalyzerWindow == 0)
        WriteLog("Analyzer: no control window");
    return true;
}

void TfrmAMain::StopHeartbit()
{
    delete Heartbit;
    Heartbit = nullptr;
}

void TfrmAMain::PostToAnalyzer(TPeluMessage Which, WPARAM WParam, LPARAM LParam)
{
    if (AnalyzerWindow != 0)
        PostMessage(AnalyzerWindow, PeluMessage(Which), WParam, LParam);
}

void TfrmAMain::ShowStartTime(int Number)
{
    StartTimeText = Format("타이머 기준 : %d", Number);
    if (btnTimerView)
        btnTimerView->SetCaption(StartTimeText);
}

void TfrmAMain::Jongmok_JonghabCodeChange(TObject* Sender, int ACode)
{
    auto* box = dynamic_cast<TComponent*>(Sender);
    if (!box)
        return;
    int code = ACode >= 10000000 && ACode <= 29999999 ? ACode : 0;
    PostToAnalyzer(pmSetBCode2, static_cast<WPARAM>(box->Tag()), code);
}

void TfrmAMain::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_MOUSEWHEEL) {
        FrameMouseWheel(int16_t(uint16_t(Message.WParam >> 16)));
        return;
    }
    for (int i = 0; i < pmCount; ++i) {
        if (Message.Msg != PeluMessage(static_cast<TPeluMessage>(i)) || Message.Msg == 0)
            continue;
        // Taken only from this process (the watch thread) or from the companion it
        // started; any other of the user's programs is not the companion.
        int from = MessageSenderProcess();
        if (from == 0 || (Analyzer.Started() && from == Analyzer.Pid()))
            ApplyCompanionMessage(Message, i);
        else
            WriteLog(Format("companion message %s from process %d ignored", PeluMessageNames[i], from));
        break;
    }
    TForm::WndProc(Message);
}

void TfrmAMain::ApplyCompanionMessage(TMessage& Message, int Which)
{
    int code = static_cast<int>(Message.WParam);
    switch (Which) {
    case pmSetBCode2: {
        // The code shown is not posted back to the companion.
        EchoFlag = false;
        jcbJongmok->ChangeJongmok(code, false);
        EchoFlag = true;
        break;
    }
    case pmSetBCode: {
        TScene* scene = Global->CreateScene(401001);
        if (!scene)
            break;
        if (TCustomForm* form = scene->ParentForm(); form && !form->FormShowing())
            form->SetVisible(true);
        // The code travels in a buffer of the frame's that lives for the call; a screen
        // that keeps it copies it.
        int32_t buffer = code;
        scene->InterData(this, 4001010, 1, 0, &buffer, nullptr);
        break;
    }
    case pmFindCode:
        // The code box takes the runtime's stock list again (a plain edit keeps none).
        break;
    case pmFindPopup:
        PressCompanionCodeBoxQuery(code);
        break;
    case pmStartTime:
        ShowStartTime(code);
        break;
    case pmEnd:
        btn_closeClick(this);
        break;
    default: // position, save, user: not handled here
        break;
    }
}
