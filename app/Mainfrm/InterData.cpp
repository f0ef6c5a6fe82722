// Unit Mainfrm, the screens: opening a screen by command (web screens sized to their
// pages, the settings dialogs and the import from the older product), what the screens
// ask of the frame through its manager, and the Insert key giving the top chart's
// symbol to the interest screen.
#include "app/Mainfrm.h"

#include <array>
#include <filesystem>

#include "app/Framemarket.h"
#include "app/Rotationunit.h"
#include "core/Zqcommon.h"
#include "core/Zqutils.h"
#include "platform/Dialogs.h"
#include "platform/Endian.h"
#include "platform/ToolPack.h"
#include "platform/FileOps.h"
#include "platform/NonClient.h"
#include "platform/Registry.h"

namespace {

constexpr int ChartCommand = 101001;

// Screens that hear the interest options' changes (15022).
constexpr int InterestListeners[] = {200000, 202001, 202002, 203001, 203003, 204001, 400101,
                                     403001, 404001, 500101, 500105, 504001, 504002, 504003, 504004};

int PointerInt(void* P) { return static_cast<int>(reinterpret_cast<intptr_t>(P)); }

// A folder from outside (the registry, the user's choice) is used only as an existing,
// absolute folder, without control characters.
bool UsableFolder(const std::string& Folder)
{
    if (Folder.empty())
        return false;
    for (unsigned char c : Folder)
        if (c < ' ')
            return false;
    std::error_code ec;
    const std::filesystem::path p(Folder);
    return p.is_absolute() && std::filesystem::is_directory(p, ec);
}

// The folder of the older product's installation as its registry key names it; empty
// when missing or unreadable, and when it is no folder this system can use (the older
// product kept a path of another system), so that the user is asked.
std::string OlderProductFolder()
{
    std::string folder;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly("BrevanStock\\브레반차트1.5\\path"))
            folder = reg.ReadString("MainPath");
    } catch (...) {
        return "";
    }
    return UsableFolder(folder) ? folder : "";
}

} // namespace

void TfrmAMain::BindChartWindows()
{
    OnKeyUp = [this](TObject* S, uint16_t& Key, TShiftState Shift) { FormKeyUp(S, Key, Shift); };
    Manager->OnCodeChange = [this](TObject* S, int Code, int, int, const char*) { ManagerCodeChange(S, Code); };
}

TScene* TfrmAMain::OpenScreen(int Command, int Code, bool Show)
{
    if (!Global)
        return nullptr;
    // A new chart window of the last chart code, within the chart limit.
    if (Command == ChartCommand) {
        ShowAnalysisTools();
        return OpenChartByCode(0, true);
    }
    if (Command >= 701000 && Command <= 720000) {
        // The web screens about the top chart's symbol.
        if (!TopChart()) {
            MessageBox("열려진 차트가 없습니다.", "안내", MB_OK);
            return nullptr;
        }
        const std::string code = std::to_string(Code);
        TScene* scene = Global->CreateScene(Command, Code > 0 ? code.c_str() : nullptr);
        TCustomForm* form = scene ? scene->ParentForm() : nullptr;
        if (!form)
            return scene;
        if (Show && ZQCommon::CanFormShow(form))
            form->Show();
        if (Command == 701001)
            form->SetClientWidth(1030);
        else if (Command == 701002)
            form->SetClientWidth(760);
        form->SetClientHeight(form->ClientWidth() * 2 / 3);
        return scene;
    }
    if (Command == 602001) {
        if (TScene* top = TopChart())
            top->InterData(this, 30034, 0, 0, nullptr, nullptr);
        else
            MessageBox("현재 열려진 차트가 없습니다.", "안내", MB_OK);
        return nullptr;
    }
    TScene* scene = Global->CreateScene(Command);
    if (!scene)
        return nullptr;
    TCustomForm* form = scene->ParentForm();
    if (!form) {
        Global->SceneList->DeleteScene(scene);
        return nullptr;
    }
    ChartColor(form);
    // The dialogs below run modally; their forms close themselves afterwards, so none of
    // them is handed back.
    switch (Command) {
    case 900101: // chart settings
        RunChartSettings(form);
        return nullptr;
    case 900501: { // ticker settings
        form->ShowModal();
        const TFrameMarket::TTickerOptions o = TFrameMarket::TickerOptionsOf(Global->ChartOptions);
        PlaceTickerBar(o.AtBottom);
        Market->btnTicketTagClick(o.LayoutButtonDown, Global);
        return nullptr;
    }
    case 901005: // store the settings on the server
        if (OnSaveUserScreen)
            OnSaveUserScreen(this, "LastScene");
        form->ShowModal();
        return nullptr;
    case 901001: // fetch the settings from the server
        if (form->ShowModal() == 1) {
            RestartProgram();
        } else {
            Global->LoadMemo();
            LoadHistory();
            Global->Reload(-1);
        }
        return nullptr;
    case 902001: { // import from the older product
        std::string folder = OlderProductFolder();
        if (folder.empty()) {
            const int answer = MessageDlg("도반트릭스 설치폴더를 찾을 수 없습니다. 수동으로 설정하시겠습니까?",
                                          mtConfirmation, TMsgDlgButtons() << mbYes << mbNo << mbCancel, 0);
            if (answer != mrYes || !SelectDirectory("도반트릭스폴더를 선택하세요.", folder))
                folder.clear();
        }
        if (UsableFolder(folder)) {
            scene->InterData(this, 15014, 0, 0, const_cast<char*>(folder.c_str()), nullptr);
            form->ShowModal();
        } else {
            // Nothing to import: the screen goes again instead of staying open unseen.
            form->Close();
        }
        return nullptr;
    }
    default:
        break;
    }
    auto life = scene->LifeToken();
    scene->CodeChange(this, Code > 0 ? Code : LastChartState[0], 0, 0, nullptr);
    if (life.expired() || !scene->ParentForm())
        return nullptr;
    if (form->WindowState() == wsMinimized)
        form->SetWindowState(wsNormal);
    if (Show && ZQCommon::CanFormShow(form))
        form->Show();
    return scene;
}

bool TfrmAMain::ScreenInterData(TObject* Sender, int Code, int A, int B, void* P, void* Q)
{
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    if (!scenes)
        return false;
    switch (Code) {
    case 15001: // close the screens a saved screen set can hold
        CloseScenes(false);
        return true;
    case 15003: {
        TScene* scene = OpenScreen(A, B, P == nullptr);
        if (P)
            *static_cast<TScene**>(P) = scene;
        return true;
    }
    case 15005: { // the symbol's web page beside the top chart
        if (!TopChart())
            return true;
        TScene* scene = Global->CreateScene(701001, static_cast<const char*>(P), A);
        if (TCustomForm* form = scene ? scene->ParentForm() : nullptr) {
            if (ZQCommon::CanFormShow(form))
                form->Show();
            const int w = GetSystemMetrics(SM_CXHTHUMB) + 2 * GetSystemMetrics(SM_CXFRAME) +
                          2 * GetSystemMetrics(SM_CXEDGE) + 1030;
            form->SetBounds(form->Left(), form->Top(), w, w * 2 / 3);
        }
        return true;
    }
    case 15006: { // the rotation window with a code list
        auto* list = static_cast<TZQNode*>(P);
        if (list) {
            int at = std::min(A, list->GetCount() - 1);
            TZQNode* entry = at >= 0 ? list->GetNodes(at) : nullptr;
            SyncRotationCode(list, entry ? StrToIntDef(std::string(entry->Call()), 0) : 0, -1, -1, nullptr, false);
        }
        ::ShowRotationForm(Manager);
        return true;
    }
    case 15013: { // the top chart's memo
        TScene* top = TopChart();
        if (!top) {
            MessageBox("열린 차트가 없습니다.", "알림", MB_OK);
            return true;
        }
        const int kind = ZQUtils::ZQGetMarketKind(top->BCode);
        if (kind == 1 || kind == 2)
            Global->MemoQuery(TPoint{-1, -1}, top->BCode);
        return true;
    }
    case 15016: // the chart options changed
        if (A != 0) {
            if (TScene* top = TopChart())
                top->InterData(this, 15016, A, B, P, Q);
        } else {
            for (int i = 0; i < scenes->GetCount(); ++i)
                if (TScene* s = scenes->GetScenes(i))
                    s->InterData(this, 15016, A, B, P, Q);
        }
        return true;
    case 15017:
        SyncRotationCode(nullptr, B, -1, -1, nullptr, false);
        return true;
    case 15018:
        SyncRotationCode(nullptr, A, B, PointerInt(P), static_cast<const char*>(Q), true);
        if (CodeLink)
            CopyCodeListToCharts();
        return true;
    case 15021:
        SideBarFlag = A != 0;
        for (int i = 0; i < scenes->GetCount(); ++i)
            if (TScene* s = scenes->GetScenes(i); s && s->Command == 999999)
                s->InterData(Manager, 15021, A, 0, nullptr, nullptr);
        return true;
    case 15022:
        for (int i = 0; i < scenes->GetCount(); ++i) {
            TScene* s = scenes->GetScenes(i);
            if (s && std::find(std::begin(InterestListeners), std::end(InterestListeners), s->Command) !=
                         std::end(InterestListeners))
                s->InterData(this, 15022, A, B, P, Q);
        }
        return true;
    case 15041:
        OpenChartList(A, static_cast<TStrings*>(P));
        return true;
    case 30050: { // a chart tells the frame of its code
        TScene* top = TopChart();
        if (!top)
            return true;
        const bool same = CodeLink && RememberedScene && RememberedScene->Fixed == top->Fixed;
        if (!same)
            SyncRotationCode(nullptr, B, -1, -1, nullptr, false);
        if (RememberedForm && RememberedForm != top->ParentForm())
            RememberedForm->RemoveFreeNotification(this);
        RememberedScene = top;
        RememberedForm = top->ParentForm();
        FreeNotification(top);
        if (RememberedForm)
            FreeNotification(RememberedForm);
        return true;
    }
    case 30056:
        if (P)
            *static_cast<int*>(P) = QueryCom->QueryCount();
        return true;
    case 30057:
        if (P)
            *static_cast<int*>(P) = QueryCom->QueryCount() < 20 ? 1 : 0;
        return true;
    case 30072:
        ArrangeCharts(A);
        return true;
    case 30073: { // the top chart's code to the order and price screens that follow it
        TScene* top = TopChart();
        if (!Ready || !top || !Sender || Sender != top->ParentForm())
            return true;
        const int code = B != 0 ? B : top->BCode;
        if (code <= 0)
            return true;
        const int kind = ZQUtils::ZQGetMarketKind(code);
        int commands[2] = {0, 0};
        if (kind == 1)
            commands[0] = 200101, commands[1] = 201001;
        else if (kind == 3 || kind == 4)
            commands[0] = 300101, commands[1] = 301001;
        else
            return true;
        std::vector<std::pair<TScene*, std::weak_ptr<void>>> targets;
        for (int i = 0; i < scenes->GetCount(); ++i)
            if (TScene* s = scenes->GetScenes(i); s && !s->Fixed && (s->Command == commands[0] || s->Command == commands[1]))
                targets.emplace_back(s, s->LifeToken());
        for (auto& [s, life] : targets)
            if (!life.expired())
                s->CodeChange(s, code, -1, -1, nullptr);
        return true;
    }
    default:
        return false;
    }
}

void TfrmAMain::FormKeyUp(TObject*, uint16_t& Key, TShiftState Shift)
{
    if (Key != VK_INSERT || Shift.Contains(ssCtrl) || Shift.Contains(ssShift) || Shift.Contains(ssAlt))
        return;
    TScene* top = TopChart();
    if (!top)
        return;
    const int kind = ZQUtils::ZQGetMarketKind(top->BCode);
    if (kind < 1 || kind > 4)
        return;
    TSceneList* scenes = Global->SceneList.get();
    TScene* interest = scenes->SceneOfCommand(400101);
    if (!interest)
        interest = scenes->SceneOfCommand(403001);
    if (interest) {
        // The chart fills the buffer with its symbol's record for the interest screen.
        uint8_t record[282] = {};
        top->InterData(this, 30040, 0, 0, record, nullptr);
        interest->InterData(this, 15015, 0, top->BCode, record, nullptr);
    } else {
        static char group[] = "임시관심종목";
        top->InterData(this, 30022, 0, 0, group, nullptr);
    }
}

int TfrmAMain::PricesPlace()
{
    if (!tbPrices || !tbPrices->Visible())
        return 2;
    return tbPrices->CurrentDock() == TBDockBottom ? 1 : 0;
}

void TfrmAMain::RunChartSettings(TCustomForm* Form)
{
    uint8_t* O = Global->ChartOptions;
    // "뉴스지표", "선옵분봉표시", "캔들넓이표시방법" and "봉개수": a change of any of them
    // makes the charts rebuild their state, not only repaint.
    auto noted = [O] { return std::array<int, 4>{O[95], O[154], O[155], LE::GetI32(O + 156)}; };
    const std::array<int, 4> before = noted();
    uint8_t place = static_cast<uint8_t>(PricesPlace());
    const uint8_t placeBefore = place;
    Form->SetTag(reinterpret_cast<NativeInt>(&place));
    if (Form->ShowModal() != mrOk)
        return;
    HighLowChecked = O[94] != 0;
    if (tiSign)
        tiSign->SetChecked(O[95] != 0);
    if (place != placeBefore && tbPrices) {
        tbPrices->SetVisible(place != 2);
        if (place == 1)
            tbPrices->SetCurrentDock(TBDockBottom);
        else if (place == 0 && dkTop)
            tbPrices->SetCurrentDock(dkTop);
        if (tiSignal)
            tiSignal->SetChecked(place != 2);
        LayoutChrome();
    }
    Manager->InterData(this, 15016, 0, 0, nullptr, nullptr);
    if (noted() == before)
        BroadcastChartRefresh();
    else
        BroadcastChartState();
}
