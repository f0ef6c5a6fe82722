// The one-second clock, the first tick, the first show and the reload of the last screens.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "app/Mainfrm/Heartbitthd.h"
#include "controls/Zqlabel.h"
#include "core/Zqcommon.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/WindowStation.h"


void TfrmAMain::OnLoginFinished()
{
    WriteLog("LoginFinished");
    tmClock->SetEnabled(true);
}

void TfrmAMain::RealComDone(TObject*) { OnLoginFinished(); }

void TfrmAMain::tmClockTimer(TObject* Sender)
{
    auto* timer = dynamic_cast<TTimer*>(Sender);
    if (Application->Terminated() || !timer || !timer->Enabled())
        return;
    TDateTime now = Now();
    lblClock->SetCaption(FormatDateTime("mm-dd hh:nn", now));
    lblClock2->SetCaption(FormatDateTime("hh:nn:ss", now));
    // Monday is day 1; day 0 of the date count (1899-12-30) was a Saturday.
    std::string day;
    DayOfWeekText(static_cast<int>((static_cast<long long>(now) % 7 + 12) % 7) + 1, day);
    lblClock3->SetCaption(FormatDateTime("mm-dd", now) + " (" + day + ")");
    if (FirstTick) {
        FirstTick = false;
        Times.FirstTick = Clock().Milliseconds();
        // A link that went down meanwhile refuses the registration; the frame is still
        // shown (the reconnect registers everything again).
        try {
            rlNews->AppendJongmok(11180, 0);
            SendFirstQueries();
        } catch (const Exception& e) {
            ReportException(this, e, "exception");
        }
        auto life = LifeToken();
        Show();
        if (life.expired())
            return;
        Times.Shown = Clock().Milliseconds();
        if (jcbJongmok->CanFocus()) {
            jcbJongmok->SetFocus();
            jcbJongmok->SelectAll();
        }
    }
    ReconnectStep();
}

void TfrmAMain::SendFirstQueries()
{
    // The tickers ask for their minute lines; the news query fills the news line.
    Market->RequestTickerAndNews();
}

void TfrmAMain::FormShow(TObject*)
{
    if (Application->Terminated() || FShownOnce)
        return;
    FShownOnce = true;
    // 2. The companion: started, watched, its control window looked up.
    if (LaunchAnalyzer()) {
        Heartbit = new HearttBit(&Analyzer, Handle());
    } else {
        MessageBox("Analyzer 파일을 찾을 수 없습니다.", "오류", MB_OK);
        // Ending goes through the close, so the closing saves run (see FormClose).
        Close();
        Application->Terminate();
        return;
    }
    // 4. Once per run: the reload timer; the chrome's timer.
    if (tmLoadScene->Tag() == 0) {
        tmLoadScene->SetTag(1);
        tmLoadScene->SetEnabled(true);
        SetWidth(Width() + 1);
        SetWidth(Width() - 1);
        Timer1->SetEnabled(true);
    }
}

void TfrmAMain::tmLoadSceneTimer(TObject* Sender)
{
    auto* timer = dynamic_cast<TTimer*>(Sender);
    if (Application->Terminated() || !timer || !timer->Enabled())
        return;
    timer->SetEnabled(false);
    if (OnLoadUserScreen)
        OnLoadUserScreen(this, "LastScene");
    OpenStartPage();
    Ready = true;
}

void TfrmAMain::OpenStartPage()
{
    // No browser control here yet: the address is kept for the hidden page.
    StartPageUrl = Format("http://%s/brevan20_popup/popup_start.php?pop_mode=1&site=%04d",
                          StartPageHost.c_str(), RealCom->Site());
}
