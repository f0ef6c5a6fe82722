/*
 * Walks chart windows through a list of symbol codes, one step at a time. SetCodeList fills FCodes
 * and the grid, and the grid's check boxes decide which codes a walk may land on. Buttons, timer
 * and window messages all end in Step, which repeats MoveScene (which chart), MoveCode (which
 * code) and Apply (put the code on the chart). FScene, FIndex, FCounter and FDirection carry the
 * walk from one step to the next, so changing the mode resets all four. The mode acts through
 * FMoveCharts, FAdvanceEvery and the number of repeats in Step.
 */
#include "app/Rotationunit.h"

#include <algorithm>

#include "app/Loginskin.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqradiobutton.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqglobal.h"
#include "core/Zqstrutils.h"
#include "platform/Application.h"
#include "platform/CheckGrid.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FileOps.h"
#include "platform/IniFiles.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

TRotationForm* RotationForm = nullptr;

namespace {

constexpr const char* Section = "Rotator";
// The index is the mode number used by rbMode, ImgMode and FMode.
constexpr const char* ModeCaptions[4] = {"1개차트, 한종목씩", "복수차트, 같은종목", "복수차트, 다른종목",
                                         "복수차트, 한종목씩"};
// Seconds, in the order of the cbInterval items, so the combo's ItemIndex indexes this array
// directly.
constexpr int Intervals[TRotationForm::IntervalCount] = {2, 3, 5, 7, 10};

// The integer a code-list child holds, or 0 when its text is no integer.
bool ChildCode(TZQNode* n, int& code)
{
    if (!n)
        return false;
    const std::string text(n->Call());
    char* end = nullptr;
    const long v = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // The empty test must come first: end is still null then and must not be read. A non-zero *end
    // means characters were left over, so "12x" is refused as a whole.
    if (text.empty() || *end)
        return false;
    code = static_cast<int>(v);
    return true;
}

} // namespace

// The picture of a mode: chart boxes and what each shows after a step. A click selects
// the mode.
class TModePicture : public TCustomControl {
public:
    TModePicture(TComponent* AOwner, int AMode) : TCustomControl(AOwner), FMode(AMode) {}
    std::string ClassName() const override { return "TModePicture"; }
    bool Selected = false;

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(Selected ? RGB(255, 236, 236) : clWhite);
        c->Pen()->SetColor(Selected ? clRed : RGB(160, 160, 160));
        c->Rectangle(0, 0, Width(), Height());
        const int boxes = FMode == 0 ? 1 : 3;
        // With the picture 110 wide, w is (110 - 8) / 3 - 2 = 32, and the boxes start at 4, 39 and
        // 74. The last one ends at 106, inside the frame.
        const int w = (Width() - 8) / 3 - 2;
        for (int i = 0; i < boxes; ++i) {
            const int l = 4 + i * (w + 3), t = 4;
            c->Brush()->SetColor(RGB(235, 240, 250));
            c->Pen()->SetColor(RGB(35, 55, 100));
            c->Rectangle(l, t, l + w, Height() - 4);
            // Which code the box takes: the same letter for mode 1, successive ones otherwise.
            const bool changes = FMode != 3 || i == 0;
            // The letters come out as A for mode 0, A A A for mode 1, A B C for mode 2 and A - -
            // for mode 3, where one chart changes per step.
            std::string mark = changes ? std::string(1, char('A' + (FMode == 1 ? 0 : i))) : "-";
            // A clear brush keeps the letter from painting a background over the box; the style
            // goes back to solid for the next box's fill.
            c->Brush()->SetStyle(bsClear);
            c->Font()->SetColor(changes ? clRed : clGray);
            c->TextOut(l + w / 2 - 3, t + 2, mark);
            c->Brush()->SetStyle(bsSolid);
        }
    }

private:
    int FMode;
};

TRotationForm::TRotationForm(TComponent* AOwner, TZQManager* AManager) : TForm(AOwner), FManager(AManager)
{
    BeginLoading();
    SetName("RotationForm");
    SetCaption("돌려보기");
    SetBorderStyle(bsToolWindow);
    SetBounds(0, 0, 290, 420);
    SetColor(RGB(232, 232, 232));
    const TColor grey = RGB(120, 128, 140);
    btnPrev = NewSkinButton(this, "btnPrev", 8, 8, 56, 24, "◀ 이전", grey);
    btnNext = NewSkinButton(this, "btnNext", 68, 8, 56, 24, "다음 ▶", grey);
    btnAuto = NewSkinButton(this, "btnAuto", 128, 8, 56, 24, "자동", grey);
    btnSize = NewSkinButton(this, "btnSize", 246, 8, 30, 24, "▲", grey);
    cbInterval = new TComboBox(this);
    cbInterval->SetName("cbInterval");
    cbInterval->SetParent(this);
    cbInterval->SetStyle(csDropDownList);
    cbInterval->SetBounds(188, 9, 54, 21);
    for (int s : Intervals)
        cbInterval->Items()->AddObject(std::to_string(s) + "초간격", reinterpret_cast<TObject*>(intptr_t(s * 1000)));
    cbNoLoop = new TCheckBox(this);
    cbNoLoop->SetName("cbNoLoop");
    cbNoLoop->SetParent(this);
    // Hidden, so it can't be ticked by hand; TmRotatorTimer still reads it.
    cbNoLoop->SetVisible(false);
    for (int m = 0; m < 4; ++m) {
        rbMode[m] = new TZQRadioButton(this);
        rbMode[m]->SetName("rbMode" + std::to_string(m + 1));
        rbMode[m]->SetParent(this);
        rbMode[m]->SetBounds(8, 42 + m * 34, 150, 17);
        rbMode[m]->SetCaption(ModeCaptions[m]);
        // m is captured by value, so each button keeps its own mode after the loop has ended.
        rbMode[m]->OnClick = [this, m](TObject*) { rbModeClick(m); };
        ImgMode[m] = new TModePicture(this, m);
        ImgMode[m]->SetName("ImgMode" + std::to_string(m + 1) + "_1");
        ImgMode[m]->SetParent(this);
        ImgMode[m]->SetBounds(166, 38 + m * 34, 110, 30);
        ImgMode[m]->OnClick = [this, m](TObject*) {
            if (rbMode[m]->CanFocus())
                rbMode[m]->SetFocus();
            rbModeClick(m);
        };
    }
    GrdView = new TCheckGrid(this);
    GrdView->SetName("GrdView");
    GrdView->SetParent(this);
    GrdView->SetBounds(8, 180, 268, 200);
    GrdView->SetColCount(3);
    GrdView->SetFixedRows(1);
    GrdView->SetDefaultRowHeight(18);
    GrdView->SetColWidths(0, 28);
    GrdView->SetColWidths(1, 70);
    GrdView->SetColWidths(2, 150);
    for (int col = 0; col < 3; ++col)
        GrdView->SetFixedAlignment(col, taCenter);
    GrdView->SetColAlignment(0, taCenter);
    GrdView->SetColAlignment(1, taCenter);
    GrdView->SetColAlignment(2, taLeftJustify);
    GrdView->SetCells(1, 0, "코드");
    GrdView->SetCells(2, 0, "종목명");
    // The check box in the header row sets the whole column; clicks on other rows change nothing
    // else here.
    GrdView->OnCheckBoxClick = [this](TObject*, int ACol, int ARow, bool State) {
        if (ACol == 0 && ARow == 0)
            GrdView->SetColumnChecks(0, State);
    };
    GrdView->OnDblClick = [this](TObject* S) { GrdViewDblClick(S); };
    TmRotator = new TTimer(this);
    TmRotator->SetEnabled(false);
    TmRotator->OnTimer = [this](TObject* S) { TmRotatorTimer(S); };
    btnPrev->OnClick = [this](TObject* S) { btnPrevClick(S); };
    btnNext->OnClick = [this](TObject* S) { btnNextClick(S); };
    btnAuto->OnClick = [this](TObject* S) { btnAutoClick(S); };
    btnSize->OnClick = [this](TObject* S) { btnSizeClick(S); };
    cbInterval->OnChange = [this](TObject* S) { cbIntervalChange(S); };
    // The tag keeps the unfolded height. Folded() compares with it and btnSizeClick restores it,
    // so it must be set before LoadSettings, which may fold the window.
    btnSize->SetTag(Height());
    FillGrid();
    EndLoading();
    // Comes last because it calls rbModeClick, btnSizeClick and cbIntervalChange, which use the
    // controls and the tag made above.
    LoadSettings();
}

TRotationForm::~TRotationForm()
{
    // Clears the global so that the next GetRotationForm builds a new window instead of returning
    // a freed one.
    if (RotationForm == this)
        RotationForm = nullptr;
}

// --- lists and positions ---------------------------------------------------------------

std::string TRotationForm::CodeText(int ACode)
{
    // Codes of fewer than eight digits have no text form. For 10012305 the tail is 5 and 12305 /
    // 100 is 123, giving "001235"; a tail of 10 gives "A" as the last character.
    if (ACode <= 9999999)
        return "";
    const int tail = ACode % 100;
    const char c = tail < 10 ? char('0' + tail) : char('A' + tail - 10);
    return Format("%05d%c", (ACode % 10000000) / 100, c);
}

int TRotationForm::PositionOf(int ACode) const
{
    // When a code is listed twice, the first place wins.
    auto it = std::find(FCodes.begin(), FCodes.end(), ACode);
    return it == FCodes.end() ? -1 : static_cast<int>(it - FCodes.begin());
}

// APos is a place in FCodes; the fixed header row is added to reach the grid row.
bool TRotationForm::RowChecked(int APos) const { return GrdView->GetCheckBoxState(0, GrdView->FixedRows() + APos); }

void TRotationForm::FillGrid()
{
    GrdView->ClearCells();
    const int fixed = GrdView->FixedRows();
    // An empty list still shows six blank rows below the header. Handlers must therefore check a
    // row against FCodes, as GrdViewDblClick does.
    GrdView->SetRowCount(FCodes.empty() ? fixed + 6 : fixed + static_cast<int>(FCodes.size()));
    GrdView->AddCheckBox(0, 0, true);
    GrdView->SetCells(1, 0, "코드");
    GrdView->SetCells(2, 0, "종목명");
    TMasterList* masters = FManager && FManager->Global() ? FManager->Global()->MasterList.get() : nullptr;
    for (size_t i = 0; i < FCodes.size(); ++i) {
        const int row = fixed + static_cast<int>(i);
        GrdView->AddCheckBox(0, row, true);
        GrdView->SetCells(1, row, CodeText(FCodes[i]));
        const char* name = masters ? masters->BCodeToJName(FCodes[i]) : nullptr;
        GrdView->SetCells(2, row, name ? name : "");
    }
}

void TRotationForm::SetCodeList(int ACurrent, TZQNode* ANode)
{
    // Runs before the early returns, so even a null or equal list makes the next step forget the
    // previous direction.
    FDirection = 0;
    if (!ANode)
        return;
    // The node's raw child count is compared with the filtered FCodes. A node with skipped
    // children has a different count and is rebuilt on each call, check boxes included.
    if (ANode->GetCount() == static_cast<int>(FCodes.size())) {
        bool same = true;
        for (int i = 0; i < ANode->GetCount() && same; ++i) {
            int code = 0;
            if (ChildCode(ANode->GetNodes(i), code) && code != FCodes[size_t(i)])
                same = false;
        }
        if (same)
            return;
    }
    FCodes.clear();
    FIndex = -1;
    FCounter = 0;
    FScene = nullptr;
    FIndex = 0;
    TMasterList* masters = FManager && FManager->Global() ? FManager->Global()->MasterList.get() : nullptr;
    for (int i = 0; i < ANode->GetCount(); ++i) {
        int code = 0;
        if (!ChildCode(ANode->GetNodes(i), code) || code <= 9999999)
            continue;
        // With a manager, a code needs an entry in the masters, so missing masters leave the list
        // empty. Without a manager, codes are taken unchecked.
        if (FManager && (!masters || !masters->BCodeToJCode(code)))
            continue;
        // The next step lands on the current code: its place in the list, less one.
        if (code == ACurrent)
            FIndex = static_cast<int>(FCodes.size()) - 1;
        FCodes.push_back(code);
    }
    FillGrid();
}

// The first checked position from p (the current index when p < 0) in steps of one
// forwards or backwards, round the list; p itself when it is the only checked one.
// Without a current index a forward walk starts after the last position, a backward one
// before the first.
int TRotationForm::CheckedFrom(int APos, bool AForward) const
{
    const int n = static_cast<int>(FCodes.size());
    if (n == 0 || GrdView->CheckedCount(0) == 0)
        return -1;
    int p = APos < 0 ? FIndex : APos;
    if (p < 0 || p >= n)
        p = AForward ? n - 1 : 0;
    // k runs up to n, not n - 1, so the walk comes back to p itself last.
    for (int k = 1; k <= n; ++k) {
        // C++ keeps the sign in %, hence the added n: going back from 0 in a list of 3 gives (-1 +
        // 3) % 3 = 2.
        const int q = ((AForward ? p + k : p - k) % n + n) % n;
        if (RowChecked(q))
            return q;
    }
    return -1;
}

int TRotationForm::NextChecked(int APos) const { return CheckedFrom(APos, true); }
int TRotationForm::PreviousChecked(int APos) const { return CheckedFrom(APos, false); }

// --- charts ----------------------------------------------------------------------------

TScene* TRotationForm::TopChart() const
{
    TZQGlobal* g = FManager ? FManager->Global() : nullptr;
    return g && g->SceneList ? g->SceneList->TopChart() : nullptr;
}

// Collected afresh from the scene list on each call, in its order, so no pointer to a closed chart
// is kept. Charts marked Fixed take no part.
std::vector<TScene*> TRotationForm::RotatingCharts() const
{
    std::vector<TScene*> charts;
    TZQGlobal* g = FManager ? FManager->Global() : nullptr;
    for (int i = 0; g && g->SceneList && i < g->SceneList->GetCount(); ++i)
        if (TScene* s = g->SceneList->GetScenes(i); s->Chart && !s->Fixed)
            charts.push_back(s);
    return charts;
}

// The scene the next step changes, while it is still open.
TScene* TRotationForm::CurrentScene() const
{
    TZQGlobal* g = FManager ? FManager->Global() : nullptr;
    // FScene may point to a scene that has been closed, so it is only compared with the open ones
    // and not dereferenced.
    for (int i = 0; FScene && g && g->SceneList && i < g->SceneList->GetCount(); ++i)
        if (g->SceneList->GetScenes(i) == FScene)
            return FScene;
    return nullptr;
}

// The chart the next step changes: mode 0 always the top chart; otherwise the rotating
// chart after the current one (before it, going back), wrapping round the scene list.
void TRotationForm::MoveScene(bool AForward)
{
    if (!FManager)
        return;
    // Drops a closed scene before it is used below. The walk then starts again from the top chart,
    // and in the modes that move charts it goes on to the one after it.
    FScene = CurrentScene();
    if (!FMoveCharts || !FScene) {
        FScene = TopChart();
        if (!FMoveCharts)
            return; // one chart: always the top one
    }
    // With fewer than two rotating charts there is nowhere to move, so the scene found above
    // stays.
    if (RotatingCharts().size() < 2 || !FScene)
        return;
    TSceneList* list = FManager->Global()->SceneList.get();
    const int n = list->GetCount();
    const int at = list->IndexOfSceneID(FScene->LowID());
    for (int k = 1; k < n; ++k) {
        TScene* s = list->GetScenes(((AForward ? at + k : at - k) % n + n) % n);
        if (s && s->Chart && !s->Fixed)
            return void(FScene = s);
    }
    FScene = list->GetScenes(0);
}

// The code of the next step: every step in modes 0, 2 and 3; once per round of the
// charts in mode 1.
void TRotationForm::MoveCode(bool AForward)
{
    const int n = static_cast<int>(RotatingCharts().size());
    // The count is of rotating charts even in mode 0, so the code stays put while no such chart is
    // open.
    if (FCodes.empty() || n == 0)
        return;
    // -1 asks for a walk from the current FIndex. With nothing checked the result is -1, and Apply
    // then leaves the chart alone.
    auto move = [&] { FIndex = AForward ? NextChecked(-1) : PreviousChecked(-1); };
    if (FAdvanceEvery)
        return move();
    if (FCounter == 0)
        move();
    // Counts charts round the circle. With 3 charts going forwards it runs 0, 1, 2, 0, and
    // backwards 0, 2, 1, 0; the code moves just at 0, so the whole round shares one code.
    FCounter = ((FCounter + (AForward ? 1 : -1)) % n + n) % n;
}

void TRotationForm::Apply()
{
    TScene* s = CurrentScene();
    if (!s || FIndex < 0 || FIndex >= static_cast<int>(FCodes.size()))
        return;
    const int code = FCodes[size_t(FIndex)];
    // FSkipSame is set only during a WM_ROTATION_CODE step; other steps call CodeChange even when
    // the chart already has the code.
    if (FSkipSame && s->BCode == code)
        return;
    s->CodeChange(s, code, -1, -1, nullptr);
}

// Tells the main manager that a step begins (1) or has ended (0).
void TRotationForm::Notify(int A)
{
    TZQGlobal* g = FManager ? FManager->Global() : nullptr;
    if (g && g->MainManager())
        g->MainManager()->InterData(this, 30053, A, 0, nullptr, nullptr);
}

void TRotationForm::Step(bool ANext)
{
    if (FCodes.empty())
        return;
    const int bits = (ANext ? bsNext : bsPrev) | bsStep;
    FBusy |= bits;
    // Clears this step's bits only, so bsAuto survives a step made by the timer.
    struct TEnd {
        TRotationForm* F;
        int Bits;
        ~TEnd()
        {
            F->FBusy &= ~Bits;
            F->Notify(0); // also after an exception
        }
    };
    const int n = static_cast<int>(RotatingCharts().size());
    // Makes the first pass of the loop below move the code, whatever the last round left in the
    // counter.
    if (FMode == 1)
        FCounter = 0;
    else if ((FMode == 2 || FMode == 3) && FDirection == (ANext ? 1 : 2))
        for (int i = 0; i < n - 1; ++i) {
            MoveScene(ANext);
            if (ANext || CurrentScene())
                MoveCode(ANext);
        }
    FDirection = ANext ? 2 : 1;
    Notify(1);
    TEnd end{this, bits};
    // Modes 1 and 2 change all rotating charts in one step; modes 0 and 3 change one.
    const int steps = FMode == 1 || FMode == 2 ? n : 1;
    for (int i = 0; i < steps; ++i) {
        MoveScene(ANext);
        if (ANext || CurrentScene())
            MoveCode(ANext);
        Apply();
    }
}

void TRotationForm::btnNextClick(TObject*) { Step(true); }
void TRotationForm::btnPrevClick(TObject*) { Step(false); }

void TRotationForm::rbModeClick(int AMode)
{
    if (AMode < 0 || AMode > 3)
        return;
    FIndex = -1;
    FCounter = 0;
    FDirection = 0;
    FScene = nullptr;
    // A visible window takes the top chart's code as the starting place, or -1 when the list lacks
    // it. A hidden one starts with no place, as during loading.
    if (Visible()) {
        FScene = TopChart();
        if (FScene)
            FIndex = PositionOf(FScene->BCode);
    }
    FMode = AMode;
    // Modes 2 and 3 get the same two flags; they differ in the number of passes in Step.
    FMoveCharts = AMode != 0;
    FAdvanceEvery = AMode != 1;
    for (int m = 0; m < 4; ++m) {
        rbMode[m]->SetChecked(m == AMode);
        rbMode[m]->Font()->SetColor(m == AMode ? clRed : clBlack);
        ImgMode[m]->Selected = m == AMode;
        ImgMode[m]->Invalidate();
    }
}

// --- automatic rotation ----------------------------------------------------------------

void TRotationForm::cbIntervalChange(TObject*)
{
    const int i = cbInterval->ItemIndex();
    // With no item selected the index is -1 and the timer keeps its interval. Item 1 gives 3000
    // ms.
    if (i >= 0 && i < IntervalCount)
        TmRotator->SetInterval(static_cast<UINT>(Intervals[i] * 1000));
}

void TRotationForm::TmRotatorTimer(TObject*)
{
    // Automatic rotation switches itself off once there is no top chart.
    if (!TopChart()) {
        SetAuto(false);
        return;
    }
    btnNextClick(btnNext);
    if (cbNoLoop->Checked() && FIndex == static_cast<int>(FCodes.size()) - 1)
        TmRotator->SetEnabled(false);
}

void TRotationForm::SetAuto(bool On)
{
    if (On)
        FBusy |= bsAuto;
    else
        FBusy &= ~bsAuto;
    FAutoImage = On ? 2 : 0;
    btnAuto->SetCaption(On ? "정지" : "자동");
    // Manual steps, the grid and the mode choice are locked while rotation runs. The timer still
    // steps because it calls btnNextClick directly.
    for (TControl* c : {static_cast<TControl*>(btnPrev), static_cast<TControl*>(btnNext),
                        static_cast<TControl*>(GrdView)})
        c->SetEnabled(!On);
    for (int m = 0; m < 4; ++m) {
        rbMode[m]->SetEnabled(!On);
        ImgMode[m]->SetEnabled(!On);
    }
    // The timer starts before the first step, which is made at once without waiting an interval.
    // That step can then stop the timer again; in the other order its stop would be undone.
    TmRotator->SetEnabled(On);
    if (On)
        TmRotatorTimer(TmRotator);
}

void TRotationForm::btnAutoClick(TObject*) { SetAuto(!(FBusy & bsAuto)); }

// --- the grid, folding, messages -------------------------------------------------------

void TRotationForm::GrdViewDblClick(TObject*)
{
    const int pos = GrdView->Row() - GrdView->FixedRows();
    TScene* chart = TopChart();
    // Refuses the header (negative pos) and the blank filler rows past the end of the codes.
    if (!chart || pos < 0 || pos >= static_cast<int>(FCodes.size()))
        return;
    std::string text;
    for (size_t i = 0; i < FCodes.size(); ++i)
        text += (i ? "," : "") + std::to_string(FCodes[i]);
    // The chart's own code list is replaced with this window's whole list before the main manager
    // is sent the chosen code.
    chart->CodeList->SetLimiter(",");
    chart->CodeList->SetCallText(text);
    // TopChart returned a chart, so FManager and its Global() are known to be set here.
    if (TZQManager* main = FManager->Global()->MainManager())
        main->InterData(chart, 15018, FCodes[size_t(pos)], 0, nullptr, nullptr);
}

// Derived from the height rather than stored, so any height other than the tag counts as folded.
bool TRotationForm::Folded() const { return Height() != btnSize->Tag(); }

void TRotationForm::btnSizeClick(TObject*)
{
    if (!Folded()) {
        // Keeps the frame and title (Height less ClientHeight) plus the button row with equal
        // margins: 2 * 8 + 24 leaves a client area of 40.
        SetHeight(Height() + 2 * btnSize->Top() + btnSize->Height() - ClientHeight());
        btnSize->SetCaption("▼");
    } else {
        SetHeight(static_cast<int>(btnSize->Tag()));
        btnSize->SetCaption("▲");
    }
}

void TRotationForm::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_ROTATION_STEP) {
        const int dir = static_cast<int>(Message.WParam);
        const int code = static_cast<int>(Message.LParam);
        const bool current = FIndex >= 0 && FIndex < static_cast<int>(FCodes.size());
        // A smaller code, such as 0, means none was given, and the walk goes on from where it is.
        // The same holds when the current code is already the one named.
        if (code > 10000000 && (!current || FCodes[size_t(FIndex)] != code)) {
            const int at = PositionOf(code);
            // One less, so that a forward step lands on the code if it is checked. Place 0 gives
            // -1, from which a forward walk wraps to 0.
            FIndex = at < 0 ? -1 : at - 1;
        }
        if (dir > 0)
            btnNextClick(btnNext);
        else if (dir < 0)
            btnPrevClick(btnPrev);
        else
            btnAutoClick(btnAuto);
        Message.Result = 1;
        return;
    }
    if (Message.Msg == WM_ROTATION_CODE) {
        const int code = static_cast<int>(Message.WParam);
        const bool step = Message.LParam != 0;
        if (code > 10000000) {
            const int at = PositionOf(code);
            // Without a step the message only moves the current place, or clears it when the code
            // is not listed.
            FIndex = at;
            if (step) {
                FIndex = at < 0 ? -1 : at - 1;
                // Makes the walk start again from the top chart.
                FScene = nullptr;
            }
        }
        if (step) {
            FSkipSame = true;
            // The flag must not outlive this step, even when it throws; otherwise later steps
            // would skip charts that already have the code.
            try {
                btnNextClick(btnNext);
            } catch (...) {
                FSkipSame = false;
                throw;
            }
            FSkipSame = false;
        }
        Message.Result = 1;
        return;
    }
    TForm::WndProc(Message);
}

// --- settings --------------------------------------------------------------------------

std::string TRotationForm::SettingsFile() const
{
    TZQGlobal* g = FManager ? FManager->Global() : nullptr;
    // Without a user path there is no file: loading takes the defaults and saving writes nothing.
    if (!g || !g->UserPath())
        return "";
    std::string folder = std::string(g->UserPath()) + "/돌려보기";
    // Asking for the name also creates the folder, so the ini file can be written at once.
    ForceDirectories(folder);
    return folder + "/돌려보기.ini";
}

void TRotationForm::LoadSettings()
{
    const std::string file = SettingsFile();
    if (file.empty()) {
        rbModeClick(1);
        cbInterval->SetItemIndex(1);
        // Called directly because setting the item index from code does not raise OnChange, and
        // the timer would keep its old interval.
        cbIntervalChange(cbInterval);
        return;
    }
    TIniFile ini(file);
    SetLeft(ini.ReadInteger(Section, "Left", 0));
    SetTop(ini.ReadInteger(Section, "Top", 0));
    // True stands for unfolded. The window is still unfolded here, so one toggle folds it.
    if (!ini.ReadBool(Section, "Height", true))
        btnSizeClick(btnSize);
    const int mode = ini.ReadInteger(Section, "Mode", 1);
    // A stored mode outside 0 to 3 falls back to 1, since rbModeClick would ignore it and leave no
    // mode selected.
    rbModeClick(mode >= 0 && mode <= 3 ? mode : 1);
    const int interval = ini.ReadInteger(Section, "Interval", 1);
    cbInterval->SetItemIndex(interval >= 0 && interval < IntervalCount ? interval : 1);
    cbIntervalChange(cbInterval);
}

void TRotationForm::SaveSettings()
{
    // Check marks are not saved. Hiding the window checks the whole column and the header again,
    // and this happens even when there is no settings file.
    GrdView->SetColumnChecks(0, true);
    GrdView->SetCheckBoxState(0, 0, true);
    const std::string file = SettingsFile();
    if (file.empty())
        return;
    TIniFile ini(file);
    ini.WriteInteger(Section, "Left", Left());
    ini.WriteInteger(Section, "Top", Top());
    ini.WriteInteger(Section, "Mode", FMode);
    ini.WriteInteger(Section, "Interval", cbInterval->ItemIndex());
    ini.WriteBool(Section, "Height", !Folded());
    ini.UpdateFile();
}

void TRotationForm::DoHide()
{
    SaveSettings();
    TForm::DoHide();
}

// --- the one window --------------------------------------------------------------------

TRotationForm* GetRotationForm(TZQManager* AManager)
{
    // AManager counts only on the call that creates the window; later calls return the existing
    // one whatever they pass. Application owns it.
    if (!RotationForm)
        RotationForm = new TRotationForm(Application, AManager);
    return RotationForm;
}

bool ShowRotationForm(TZQManager* AManager)
{
    TZQGlobal* g = AManager ? AManager->Global() : nullptr;
    if (!g || !g->SceneList || !g->SceneList->TopChart()) {
        MessageBox("열려진 차트가 없습니다.", Application ? Application->Title() : "", MB_OK);
        return false;
    }
    TRotationForm* f = GetRotationForm(AManager);
    f->SetColor(RGB(232, 232, 232));
    // Asked after the window exists, so a refusal returns false but leaves it created and hidden
    // or as it was.
    if (!ZQCommon::CanFormShow(f))
        return false;
    f->Show();
    return true;
}
