// Unit Mainfrm, the code box: the symbol combo box of the title band, a typed or stepped
// code retargets the top chart or opens a chart window (up to the chart limit), and the
// recently used codes are kept in the user folder's history file.
#include "app/Mainfrm.h"

#include "app/Rotationunit.h"
#include "core/Zqhtsctrls.h"
#include "core/Zqutils.h"
#include "platform/Dialogs.h"

namespace {

// Marks a scene as a chart window. OpenChart creates with it and CountCharts filters by it, so
// both must use the same value or the chart limit stops counting.
constexpr int ChartCommand = 101001;

// Keys of the number pad and the main block, as the platform reports them.
constexpr uint16_t KeyPadMultiply = 0x6A, KeyPadAdd = 0x6B, KeyPadSubtract = 0x6D, KeyPlus = 0xBB, KeyMinus = 0xBD;

// Both bounds are exclusive: 10000001 passes, 10000000 and 30000000 do not. Codes outside the
// range still reach the charts, but are neither saved to the history nor posted to the analyzer.
bool IsStockCode(int code) { return code > 10000000 && code < 30000000; }

} // namespace

// Needs Manager to exist, because its present handler is captured and chained below. The box gets
// its data later, in SetupCodeBox.
void TfrmAMain::BuildCodeBox()
{
    jcbJongmok = new TZQJongmokComboBox(this);
    jcbJongmok->SetName("jcbJongmok");
    jcbJongmok->SetParent(this);
    jcbJongmok->SetBounds(110, 5, 90, 22);
    jcbJongmok->SetUse(TZQJongmokComboBox::usStock, true);
    jcbJongmok->SetUse(TZQJongmokComboBox::usJisu, true);
    jcbJongmok->SetUse(TZQJongmokComboBox::usFuture, true);
    jcbJongmok->SetUse(TZQJongmokComboBox::usOption, true);
    jcbJongmok->OnCodeChange = [this](TObject* Sender, int Code, int, int, const char*) {
        jcbJongmokCodeChange(Sender, Code);
    };
    jcbJongmok->OnKeyUp = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        jcbJongmokKeyUp(Sender, Key, Shift);
    };
    jcbJongmok->SetOnKeyDown([this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
        jcbJongmokKeyDown(Sender, Key, Shift);
    });
    jcbJongmok->OnKeyPress = [this](TObject*, char32_t& Key) {
        // A key taken on its way down, and Escape, go no further.
        if (KeyHandled || Key == 27)
            Key = 0;
    };
    // The screens' inter-data about codes and charts; the rest to the handler before.
    TZQInterDataEvent previous = Manager->OnInterData;
    // The first handler that returns true ends the chain. The earlier handler is held by value and
    // may be empty, hence the test before the call.
    Manager->OnInterData = [this, previous](TObject* S, int C, int A, int B, void* P, void* Q) {
        if (!ChartInterData(C, A, B, P, Q) && !ScreenInterData(S, C, A, B, P, Q) && previous)
            previous(S, C, A, B, P, Q);
    };
}

// Returns true when the message is consumed. What A, B, P and Q carry depends on Code, so each
// case does its own casts.
bool TfrmAMain::ChartInterData(int Code, int A, int B, void* P, void* Q)
{
    switch (Code) {
    case 15004:
        ShowAnalysisTools();
        // Q holds a plain number in pointer form and must not be dereferenced. A null P becomes an
        // empty code text. The message counts as handled even when OpenChart refuses.
        OpenChart(P ? static_cast<const char*>(P) : "", A, B, static_cast<int>(reinterpret_cast<intptr_t>(Q)), true);
        return true;
    case 30039:
        if (A > 0)
            jcbJongmok->ChangeJongmok(A, true);
        // B equal to 0 asks for the focus; any other value updates the box without taking it.
        if (B == 0 && jcbJongmok->CanFocus()) {
            jcbJongmok->SetFocus();
            jcbJongmok->SelectAll();
        }
        if (P)
            RememberChartState(static_cast<const int*>(P));
        return true;
    case 30042:
        NextChartCode();
        return true;
    case 30043:
        PriorChartCode();
        return true;
    case 30051:
        // With codes linked the rotation window steps; without it (or unlinked) the step
        // goes to the top chart's codes.
        if (CodeLink && RotationForm)
            RotationForm->Perform(WM_ROTATION_STEP, WPARAM(A), LPARAM(B));
        else if (A != 0)
            StepChartCode(A > 0 ? 1 : -1);
        return true;
    default:
        return false;
    }
}

// State must point to at least eight ints. They are copied, so the sender's array need not outlive
// the call. Slot 0 is the code, slots 1 and 2 the period that OpenChart reuses.
void TfrmAMain::RememberChartState(const int* State)
{
    for (int i = 0; i < 8; ++i)
        LastChartState[i] = State[i];
    // Kinds 3 to 5 map to slots 0 to 2, so state {code, 4, 15} stores 15 in slot 1. The range test
    // also keeps the index inside those slots.
    if (LastChartState[1] >= 3 && LastChartState[1] <= 5)
        PeriodKindCounts[LastChartState[1] - 3] = LastChartState[2];
    // Kind 0 means no market was found for the code, and the last code of the run then stays as it
    // was.
    if (int kind = ZQUtils::ZQGetMarketKind(LastChartState[0]))
        Global->LastCode.SetCode(kind, LastChartState[0]);
}

void TfrmAMain::SetupCodeBox()
{
    // The stock list of the box is read from the masters, loaded by now.
    jcbJongmok->SetGlobal(Global);
}

int TfrmAMain::CountCharts() const
{
    int n = 0;
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    for (int i = 0; scenes && i < scenes->GetCount(); ++i)
        if (TScene* s = scenes->GetScenes(i); s && s->Command == ChartCommand)
            ++n;
    return n;
}

TScene* TfrmAMain::TopChart() const { return Global ? Global->SceneList->TopChart() : nullptr; }

// Returns null when Global is not set, the chart limit is reached or the scene cannot be created.
// The limit is checked first, so a refusal changes nothing on screen.
TScene* TfrmAMain::OpenChart(const std::string& CodeText, int Index, int Term, int TimeUnit, bool Flag)
{
    if (!Global)
        return nullptr;
    if (ChartLimitReached(CountCharts()))
        return nullptr;
    if (ScreenToolbarFlag)
        ShowAnalysisTools();
    // A TimeUnit of 0 means no period was given, and Term is then replaced too, whatever was
    // passed. With a remembered 4 and 15, a call with 0, 0 opens the chart with 4, 15.
    if (TimeUnit == 0) {
        Term = LastChartState[1];
        TimeUnit = LastChartState[2];
    }
    TScene* scene = Global->CreateScene(ChartCommand, CodeText.c_str(), Index, Term, TimeUnit);
    if (!scene)
        return nullptr;
    // A chart window of the frame, filling the chart area, with the adjustment list.
    AdoptChart(scene);
    // Sends the code the scene itself holds, since CodeText may be empty.
    if (Flag)
        Manager->InterData(scene, 15017, scene->BCode, 0, nullptr, nullptr);
    return scene;
}

TScene* TfrmAMain::OpenChartByCode(int Code, bool Flag)
{
    // Code 0 stands for the last remembered chart code; the zero period makes OpenChart take the
    // remembered period as well.
    if (Code == 0)
        Code = LastChartState[0];
    return OpenChart(std::to_string(Code), -1, 0, 0, Flag);
}

void TfrmAMain::GiveCodeToCharts(TObject* Sender, int Code)
{
    if (TScene* top = TopChart()) {
        // The chart keeps its period.
        top->CodeChange(top, Code, -1, -1, nullptr);
        Manager->InterData(Sender, 15018, Code, 0, nullptr, nullptr);
    } else {
        // Called here because OpenChart shows the tools only when ScreenToolbarFlag is set.
        ShowAnalysisTools();
        OpenChartByCode(Code, true);
    }
}

void TfrmAMain::jcbJongmokCodeChange(TObject* Sender, int Code)
{
    if (IsStockCode(Code)) {
        SaveHistory();
        if (EchoFlag)
            PostToAnalyzer(pmSetBCode2, static_cast<WPARAM>(Code), 10);
    }
    // EchoFlag suppresses a single post: clearing it silences the next change only. It is set
    // again outside the stock test, so a change to an index or future code uses up the suppression
    // too.
    EchoFlag = true;
    GiveCodeToCharts(TopChart() ? TopChart() : Sender, Code);
}

void TfrmAMain::OpenCodeInChart(int Code) { GiveCodeToCharts(nullptr, Code); }

void TfrmAMain::StepChartCode(int Step)
{
    // A top chart implies that Global is set, which is why Global is used below without a test.
    TScene* top = TopChart();
    if (!top)
        return;
    int code = 0;
    // A chart without its own code list steps through the master list of its market; otherwise the
    // step stays within the chart's list.
    if (!top->CodeList || top->CodeList->GetCount() == 0) {
        int kind = top->MarketKind ? top->MarketKind : ZQUtils::ZQGetMarketKind(top->BCode);
        code = Step > 0 ? Global->MasterList->GetNextBCode(kind, top->BCode, true)
                        : Global->MasterList->GetPriorBCode(kind, top->BCode, true);
    } else {
        TZQNode* list = top->CodeList.get();
        int at = Step > 0 ? list->Next(1, true) : list->Prior(1, true);
        TZQNode* node = at >= 0 ? list->GetNodes(at) : nullptr;
        // A missing node or a text that is not a number gives 0, and the step is dropped below
        // before the box or chart is touched.
        code = node ? std::atoi(std::string(node->Call()).c_str()) : 0;
    }
    if (code <= 0)
        return;
    jcbJongmok->ChangeJongmok(code, true);
    top->CodeChange(top, code, LastChartState[1], LastChartState[2], nullptr);
    if (IsStockCode(code))
        PostToAnalyzer(pmSetBCode2, static_cast<WPARAM>(code), 10);
}

void TfrmAMain::NextChartCode() { StepChartCode(1); }
void TfrmAMain::PriorChartCode() { StepChartCode(-1); }

void TfrmAMain::jcbJongmokKeyDown(TObject*, uint16_t& Key, TShiftState Shift)
{
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    if (!scenes)
        return;
    if (Key == VK_DELETE) {
        // Deletes the top chart's selected drawing.
        if (TScene* top = TopChart())
            top->InterData(this, 30035, 16091, 0, nullptr, nullptr);
        return;
    }
    // The pad's plus and minus count only without Shift, the main block's only with it; the pad's
    // multiply key counts either way.
    const bool shift = Shift.Contains(ssShift);
    int zoom = -1;
    if ((Key == KeyPadAdd && !shift) || (Key == KeyPlus && shift))
        zoom = 0; // in
    else if ((Key == KeyPadSubtract && !shift) || (Key == KeyMinus && shift))
        zoom = 1; // out
    else if (Key == KeyPadMultiply)
        zoom = 2;
    // Zoom 0 is a real command, so only -1 means no zoom key. The flag outlives this call:
    // OnKeyPress reads it to swallow the character of the same key.
    KeyHandled = zoom >= 0;
    if (!KeyHandled)
        return;
    if (Shift.Contains(ssCtrl))
        scenes->ControlCodeToAllChart(20040, zoom, nullptr);
    else
        scenes->ControlCodeToTopChart(20040, zoom, nullptr);
}

void TfrmAMain::jcbJongmokKeyUp(TObject*, uint16_t& Key, TShiftState)
{
    // While the list is open the arrows move inside it, so they must not also step the chart.
    if (jcbJongmok->GetDroppedDown()) {
        if (Key == VK_UP || Key == VK_DOWN)
            jcbJongmok->SelectAll();
        return;
    }
    if (Key == VK_RETURN) {
        // A futures month label ("101", "103", ...) opens that month's contract.
        std::string text = Trim(jcbJongmok->GetText());
        int at = text.empty() ? -1 : FutureMonths.IndexOf(text);
        if (at >= 0) {
            Key = 0;
            // The object slot of the month list holds the contract code as a number, not an
            // object.
            OpenCodeInChart(static_cast<int>(reinterpret_cast<intptr_t>(FutureMonths.Objects(at))));
        }
        return;
    }
    // Down and Page Down give 1, Up and Page Up give -1; other keys give 0 and pass on unchanged.
    int step = Key == VK_DOWN || Key == VK_NEXT ? 1 : Key == VK_UP || Key == VK_PRIOR ? -1 : 0;
    if (step == 0)
        return;
    // With codes linked the step goes out as message 30051, which ChartInterData hands to the
    // rotation window if there is one.
    if (CodeLink)
        Manager->InterData(Manager, 30051, step, 0, nullptr, nullptr);
    else
        StepChartCode(step);
    Key = 0;
}

void TfrmAMain::SaveHistory()
{
    if (!Global || !Global->History)
        return;
    // Without a user folder nothing is written; an empty one would turn the path into
    // "/History.dat" at the root.
    const char* folder = Global->UserPath();
    if (!folder || !*folder)
        return;
    try {
        Global->History->SaveToFile(std::string(folder) + "/History.dat");
    } catch (const Exception& e) {
        // The error is reported and goes no further, so jcbJongmokCodeChange still passes the code
        // to the chart.
        ReportException(this, e, "history");
    }
}
