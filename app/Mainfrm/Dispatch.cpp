// The command dispatcher: every menu entry, top-menu button and tool button carries a
// command number in its Tag, and DoMenuClick turns the click into an action (a control
// code for the top chart or all charts, a web page, a companion request or a screen).
#include "app/Mainfrm.h"

#include "app/Menupan.h"
#include "controls/Zqimgbutton.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/Menus.h"
#include "platform/Process.h"

std::string TfrmAMain::SenderTitle(TObject* Sender)
{
    if (auto* item = dynamic_cast<TMenuItem*>(Sender); item && !item->Caption().empty())
        return item->Caption() + "(메뉴)";
    if (auto* button = dynamic_cast<TZQImgButton*>(Sender); button && !button->Caption().empty())
        return button->Caption() + "(버튼)";
    return "";
}

std::string TfrmAMain::WebPageAddress(int Command) const
{
    const std::string site = "https://" + ProductSiteHost;
    switch (Command) {
    case 501: return site + "/guide";
    case 502: return site + "/edu";
    case 503: return site + "/review";
    case 504: return site + "/";
    case 505: return "https://" + CommunitySiteHost + "/dovantrix";
    case 506: return site + "/tip";
    case 507: return site + "/qna";
    case 508: return site + "/notice";
    default: return "";
    }
}

bool TfrmAMain::OpenWebPage(int Command)
{
    std::string url = WebPageAddress(Command);
    if (url.empty())
        return false;
    // The address goes to the browser as one argument, never through a shell.
    return OpenAddress ? OpenAddress(url) : ::OpenWebPage(url);
}

void TfrmAMain::DoMenuClick(TObject* Sender)
{
    auto* component = dynamic_cast<TComponent*>(Sender);
    if (!component)
        return;
    DispatchCommand(static_cast<int>(component->Tag()), SenderTitle(Sender));
}

void TfrmAMain::DispatchCommand(int Command, const std::string& Title)
{
    // Any command but the menu panel's own closes the menu panel.
    if (Command != 102 && fmMenuPan && fmMenuPan->Visible())
        fmMenuPan->Close();
    // Commands answered at once, without a log line.
    if (Command >= 300 && Command <= 599) {
        if (Command >= 300 && Command <= 305) {
            // The menu panel's companion requests.
            void (TfrmAMain::*buttons[6])(TObject*) = {&TfrmAMain::btnM_JongHabClick, &TfrmAMain::btnM_JongmokClick,
                                                       &TfrmAMain::btnM_ChartClick,   &TfrmAMain::btnM_MiNiClick,
                                                       nullptr,                       &TfrmAMain::btnM_DayChartClick};
            if (auto click = buttons[Command - 300])
                (this->*click)(this);
        } else if (Command >= 306 && Command <= 308) {
            PostToAnalyzer(pmPosition, WPARAM(Left()), LPARAM(Top()));
            PostToAnalyzer(pmSetBCode2, WPARAM(Command), 0);
        } else if (Command == 350) {
            OpenAutoCaptureMonitor();
        } else if (Command >= 500) {
            OpenWebPage(Command);
        }
        // The chart arrangements (401-404) come with their own unit.
        return;
    }
    if (Global)
        Global->SendLog("Scene", Title.empty() ? Format("메뉴선택 [Command: %d]", Command)
                                               : Format("메뉴선택 [Title: %s, Command: %d]", Title.c_str(), Command));
    if (Command > 100000) {
        OpenScreen(Command);
        return;
    }
    if (Command <= 0 || Command == 100000)
        return;
    TSceneList* scenes = Global->SceneList.get();
    if ((Command >= 12104 && Command <= 12110) || (Command >= 13011 && Command <= 13013) ||
        (Command >= 13016 && Command <= 13999))
        return;
    if (Command >= 12001 && Command <= 12010) {
        if (ApplyToAllCharts)
            scenes->ControlCodeToAllChart(15000, Command - 12000, nullptr);
        else
            scenes->ControlCodeToTopChart(15000, Command - 12000, nullptr);
        return;
    }
    switch (Command) {
    case 13015: // close every chart window, last first
        for (TScene* top = scenes->TopChart(); top; top = scenes->TopChart()) {
            TCustomForm* form = top->ParentForm();
            if (!form)
                break;
            form->Close();
            if (scenes->TopChart() == top)
                break; // the window refused to close
        }
        return;
    case 14002:
        scenes->ControlCodeToAllChart(14001, 0, nullptr);
        return;
    case 101:
        tiSaveUserSceneClick(nullptr);
        return;
    case 18001:
        ResetWindowPositions();
        return;
    case 10001: // the symbol search of the main code box
        jcbJongmok->ButtonQuery()->Click();
        return;
    case 10003:
        Global->JongmokQuery(jcbJongmok->Handle(), 16, false);
        return;
    case 12101:
    case 12102:
    case 12103: {
        // The analysis tools come up with the chart.
        ShowAnalysisTools();
        static const int codes[] = {90009101, 90009201, 90009308};
        OpenChartByCode(codes[Command - 12101], true);
        return;
    }
    case 13014:
        PrintChartsCommand();
        return;
    case 15013:
        // The frame's own inter-data: its unit binds this through OnFrameCommand.
        if (OnFrameCommand)
            OnFrameCommand(this, Command);
        return;
    default:
        break;
    }
    if (!scenes->TopChart()) {
        MessageBox("열린 차트가 없습니다.", "알림", MB_OK);
        return;
    }
    scenes->ControlCodeToTopChart(Command, 0, Command == 13010 ? TopChartCaption().c_str() : nullptr);
}

void TfrmAMain::OpenAutoCaptureMonitor()
{
    OpenDevScreen(602101);
    // The companion watches the market only while it is open (until 15:30).
    const int hhmm = StrToIntDef(FormatDateTime("hhnn", Now()), 0);
    if (hhmm < 1530)
        PostToAnalyzer(pmSetBCode2, 350, 0);
}

TScene* TfrmAMain::OpenScreen(int Command) { return OpenScreen(Command, 0, true); }

std::string TfrmAMain::TopChartCaption() const
{
    TScene* top = Global ? Global->SceneList->TopChart() : nullptr;
    TCustomForm* form = top ? top->ParentForm() : nullptr;
    return form ? form->Caption() : std::string();
}
