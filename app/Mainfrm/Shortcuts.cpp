// The "보기" switches, the application's shortcut keys, the arrow-key stepping of the top
// chart, Alt+1 to Alt+6 and the mouse wheel over the frame.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqmainctrls.h"
#include "platform/Endian.h"
#include "platform/ToolPack.h"

namespace {

// Bars, panels and commands that other parts of the frame may add: the switches act on
// them when the frame has them and leave them alone otherwise.
#define OPTIONAL_MEMBER(NAME)                                                                   \
    template <class F> auto Optional_##NAME(F* f, int) -> decltype(static_cast<TObject*>(f->NAME)) \
    {                                                                                           \
        return f->NAME;                                                                         \
    }                                                                                           \
    template <class F> TObject* Optional_##NAME(F*, long) { return nullptr; }
// A literal 0 is an int, so a call such as Optional_tbTools(this, 0) prefers the first overload
// when the frame has the member and it converts to TObject*. Otherwise that overload drops out and
// the long one returns nullptr, so the code builds either way.
OPTIONAL_MEMBER(tbTools)
OPTIONAL_MEMBER(TBToolbar3)
OPTIONAL_MEMBER(TBToolbar4)
OPTIONAL_MEMBER(tiSearch)
#undef OPTIONAL_MEMBER

void SetShown(TObject* Control, bool Shown)
{
    // nullptr and objects that are no TControl fail the cast and are skipped, so callers can pass
    // the optional members unchecked.
    if (auto* c = dynamic_cast<TControl*>(Control))
        c->SetVisible(Shown);
}

// Offsets of the chart options: the candle steps of the arrow keys.
enum : int { coArrowStep = 160, coAltStep = 164, coCtrlAltStep = 168 };

} // namespace

TFrameDocks TfrmAMain::ToolDocks()
{
    TFrameDocks docks;
    docks.Left = TBDockLeft;
    docks.Right = TBDockR;
    docks.Top = dkTop; // the menu bar's dock at the top
    docks.Bottom = TBDockBottom;
    return docks;
}

void TfrmAMain::ArrangeChartWindows(int Mode) { ArrangeCharts(Mode); }

// The ticker bar follows the ticker flag.
void TfrmAMain::ShowTickerBar()
{
    // The menu item is used without a null test, so BuildViewSwitches must have run first; the bar
    // itself may be absent. LayoutChrome follows the visibility change so that it works with the
    // new state.
    tiTicker->SetChecked(TickerFlag);
    if (tbTicker) {
        tbTicker->SetVisible(TickerFlag);
        LayoutChrome();
    }
}

// Sets the checks from the flags and settings without flipping anything. Of the bars only the
// ticker bar is shown or hidden here.
void TfrmAMain::ApplyViewSettings()
{
    tiViewToolbar->SetChecked(ScreenToolbarFlag);
    tiAnalTool->SetChecked(AnalToolFlag);
    tiToolbar->SetChecked(Settings.Tools != 0);
    tiSignal->SetChecked(Settings.Prices != 0);
    ShowTickerBar();
}

void TfrmAMain::BuildViewSwitches()
{
    TMenuItem* view = nullptr;
    // Without a menu bar the index starts at -1, the loop is skipped and view stays null. The
    // search runs from the end and stops at the first match.
    for (int i = tbMenu ? tbMenu->Items()->Count() - 1 : -1; i >= 0 && !view; --i)
        if (tbMenu->Items()->Items(i)->Caption() == "보기")
            view = tbMenu->Items()->Items(i);
    // Each position equals the number of switches already inserted, so they keep this order ahead
    // of the menu's earlier entries. Without a "보기" menu the item is still created and returned,
    // because the click handlers and ApplyViewSettings use it.
    auto add = [this, view](int at, const char* name, const char* caption, void (TfrmAMain::*handler)(TObject*)) {
        auto* it = new TToolItem(this);
        it->SetName(name); // the top-menu pop-ups find the switches by name
        it->SetCaption(caption);
        it->OnClick = [this, handler](TObject* S) { (this->*handler)(S); };
        if (view)
            view->Insert(at, it);
        return it;
    };
    tiViewToolbar = add(0, "tiViewToolbar", "화면툴바", &TfrmAMain::tiViewToolbarClick);
    tiToolbar = add(1, "tiToolbar", "도구모음", &TfrmAMain::tiToolbarClick);
    tiAnalTool = add(2, "tiAnalTool", "분석툴", &TfrmAMain::tiAnalToolClick);
    tiSignal = add(3, "tiSignal", "가격표시줄", &TfrmAMain::tiSignalClick);
    tiTicker = add(4, "tiTicker", "지수티커", &TfrmAMain::tiTickerClick);
    tiSideBar = add(5, "tiSideBar", "사이드바", &TfrmAMain::tiSideBarClick);
    if (view)
        view->Insert(6, new TToolSeparatorItem(this));
    // The menu's checks follow what is visible when it opens (the menus' ViewMenuPopup).

    // Every key press of the program passes the frame's shortcut rules first.
    auto life = LifeToken();
    // The handler may outlive the frame, so the token has to be tested before any member is
    // touched. A key that is already handled is left alone.
    SetApplicationShortCut([this, life](uint16_t Key, TShiftState Shift, bool& Handled) {
        if (life.expired() || Handled)
            return;
        Handled = AppEventsShortCut(Key, Shift);
        // The frame's own action keys come after the shortcut rules: Alt+1 to Alt+6.
        if (!Handled && Visible() && Shift == (TShiftState() << ssAlt) && Key >= '1' && Key <= '6') {
            // AppEventsShortCut returns false for Alt with a digit, which lets these keys get
            // here. '4' - '0' passes 4. The key counts as handled even when there is no top chart
            // to change.
            ALT1Execute(Key - '0');
            Handled = true;
        }
    });
}

// --- the "보기" switches -------------------------------------------------------------

void TfrmAMain::tiViewToolbarClick(TObject*)
{
    ScreenToolbarFlag = !ScreenToolbarFlag;
    Settings.ScreenToolbar = ScreenToolbarFlag;
    for (TObject* c : {static_cast<TObject*>(pnlCenterMenu), static_cast<TObject*>(pnlBottomMenu),
                       static_cast<TObject*>(TBToolbar1), Optional_TBToolbar3(this, 0), Optional_TBToolbar4(this, 0)})
        SetShown(c, ScreenToolbarFlag);
    PlaceAnalDock();
    tiViewToolbar->SetChecked(ScreenToolbarFlag);
}

// No separate flag exists for this switch: the item's check is the state, flipped first and then
// copied to the settings and the bar.
void TfrmAMain::tiToolbarClick(TObject*)
{
    tiToolbar->SetChecked(!tiToolbar->Checked());
    Settings.Tools = tiToolbar->Checked();
    SetShown(Optional_tbTools(this, 0), tiToolbar->Checked());
}

void TfrmAMain::tiAnalToolClick(TObject*)
{
    AnalToolFlag = !AnalToolFlag;
    Settings.AnalToolbar = AnalToolFlag;
    tbAnal->SetVisible(AnalToolFlag);
    tiAnalTool->SetChecked(AnalToolFlag);
}

void TfrmAMain::tiSignalClick(TObject*)
{
    tiSignal->SetChecked(!tiSignal->Checked());
    Settings.Prices = Settings.PricesShown = tiSignal->Checked();
    if (tbPrices) {
        tbPrices->SetVisible(tiSignal->Checked());
        LayoutChrome();
    }
}

void TfrmAMain::tiTickerClick(TObject*)
{
    TickerFlag = !TickerFlag;
    Settings.Ticker = TickerFlag;
    ShowTickerBar();
}

void TfrmAMain::tiSideBarClick(TObject*)
{
    // An existing bar's visibility decides, not the setting. The manager gets 0 for a bar now
    // shown and 1 for a hidden one.
    bool shown = tbSideBar ? tbSideBar->Visible() : Settings.SideBar != 0;
    Manager->InterData(Manager, 15002, 0, shown ? 0 : 1, nullptr, nullptr);
    if (!tbSideBar)
        Settings.SideBar = !shown;
    // The visibility is read again after the command, so the check shows what the bar really did
    // rather than what was asked.
    tiSideBar->SetChecked(tbSideBar ? tbSideBar->Visible() : Settings.SideBar != 0);
}

// --- keys and the wheel --------------------------------------------------------------

bool TfrmAMain::ChartStepKey(uint16_t Key, TShiftState Shift)
{
    // Returns false for a key it doesn't use, so that the caller can go on with its other rules.
    if (Key != VK_LEFT && Key != VK_RIGHT)
        return false;
    TScene* top = TopChart();
    if (Shift.Contains(ssShift) || !top)
        return false;
    bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl);
    // Ctrl matters only together with Alt: plain and Ctrl arrows read the step at 160, Alt at 164,
    // Ctrl+Alt at 168.
    int at = alt ? (ctrl ? coCtrlAltStep : coAltStep) : coArrowStep;
    int step = LE::GetI32(Global->ChartOptions + at);
    // The sign carries the direction: with a stored step of 5, Left sends -5 and Right sends 5.
    top->InterData(this, 30054, Key == VK_LEFT ? -step : step, 0, nullptr, nullptr);
    return true;
}

void TfrmAMain::ALT1Execute(int Number)
{
    TScene* top = TopChart();
    if (!top || Number < 1 || Number > 6)
        return;
    // Numbers 1 to 3 give kinds 0 to 2 with count 1, and 4 gives kind 3 with the first entry of
    // PeriodKindCounts. For 5 and 6 both values are -1.
    int kind = Number <= 4 ? Number - 1 : -1;
    int count = Number <= 3 ? 1 : Number == 4 ? PeriodKindCounts[0] : -1;
    top->CodeChange(top, LastChartState[0], kind, count, nullptr);
}

void TfrmAMain::FrameMouseWheel(int Delta)
{
    int64_t now = Clock().Milliseconds();
    // A dropped event doesn't move LastWheelMs, so the gap counts from the last accepted one: of
    // events at 0, 6 and 12 ms, the first and third pass. The size of Delta is ignored; its sign
    // alone picks 0 or 1.
    if (now - LastWheelMs < 10)
        return;
    LastWheelMs = now;
    Global->SceneList->ControlCodeToTopChart(20040, Delta > 0 ? 0 : 1, nullptr);
}

// Returns true when the key is used up. The order matters: arrows come first because they accept
// Ctrl and Alt, then each single modifier has its own block, and the keys at the end are reached
// with no modifier down.
bool TfrmAMain::AppEventsShortCut(uint16_t Key, TShiftState Shift)
{
    if (!Visible())
        return false;
    // A set OnActiveForm hook replaces the search for the active form. With no active form the
    // loop is skipped and frameActive is false.
    TCustomForm* active = OnActiveForm ? OnActiveForm() : FindActiveForm();
    bool child = false;
    for (int i = 0; active && i < MDIChildCount(); ++i)
        child = child || MDIChildren(i) == active;
    // A chart window is part of the frame for these rules.
    const bool frameActive = active == this || child;
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);

    if ((Key == VK_LEFT || Key == VK_RIGHT) && frameActive && ChartStepKey(Key, Shift))
        return true;
    if (ctrl && !shift && !alt) {
        switch (Key) {
        case 'M':
            if (!frameActive)
                return false;
            Manager->InterData(Manager, 15013, 0, 0, nullptr, nullptr);
            return true;
        case 'W':
            // The key is used up even when nothing was closed. Ctrl+M and Ctrl+Z instead return
            // false outside the frame, leaving the key to the active window.
            if (TScene* top = TopChart(); frameActive && top && top->ParentForm())
                top->ParentForm()->Close();
            return true;
        case 'Q':
            Close();
            return true;
        case 'Z':
            if (!frameActive)
                return false;
            btnUndo->Click();
            return true;
        default:
            return false;
        }
    }
    if (shift && !ctrl && !alt)
        return false;
    if (alt && !ctrl && !shift) {
        if (Key == VK_RETURN && MDIChildCount() > 0 && frameActive) {
            TCustomForm* first = MDIChildren(0);
            // Any state other than normal, minimized included, goes back to normal; a normal
            // window is maximized.
            first->SetWindowState(first->WindowState() != wsNormal ? wsNormal : wsMaximized);
            return true;
        }
        return false;
    }
    if (ctrl || shift || alt)
        return false;
    if (Key == VK_SPACE) {
        TWinControl* focused = FindFocusedControl();
        // Focus may sit on a control inside the box rather than on the box itself, so the parent
        // is compared too.
        bool inBox = focused && (focused == jcbJongmok || focused->Parent() == jcbJongmok);
        if (inBox) {
            if (auto* search = dynamic_cast<TMenuItem*>(Optional_tiSearch(this, 0)))
                search->Click();
            else if (jcbJongmok->ButtonQuery())
                jcbJongmok->ButtonQuery()->Click();
            // The space is used up even if neither a search item nor a query button was there to
            // click.
            return true;
        }
        if (frameActive && jcbJongmok->CanFocus()) {
            jcbJongmok->SetFocus();
            // With the old text selected, the next typing replaces it.
            jcbJongmok->SelectAll();
            return true;
        }
        return false;
    }
    // An open drop-down list keeps Escape for itself. The frame and its chart windows are never
    // closed by this key, only another active window.
    if (Key == VK_ESCAPE && !jcbJongmok->GetDroppedDown() && active && !frameActive) {
        active->Close();
        return true;
    }
    return false;
}
