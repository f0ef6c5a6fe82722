// The lower tool panel pnlBottomMenu: the period buttons and the period box that set the
// charts' period, the N-day dialog, the apply-to-all and code-link boxes, and the
// command buttons beside them (interest groups, print, indicators, short charts, news
// indicator, arrangements).
#include "app/Mainfrm.h"

#include "app/N1bongfrm.h"
#include "controls/Zqcommonvcl.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqmainctrls.h"
#include "platform/IniFiles.h"
#include "platform/ToolPack.h"

#include <charconv>
#include <iterator>

namespace {

// These counts label the first five buttons until RefreshPeriodButtons puts a unit's own presets
// in their place, and they return when no minute, second or tick unit is in force.
const int kStandardCounts[5] = {1, 5, 10, 20, 60};
// The last entry must stay last: cbPeriodSelect recognises the setup entry by its position, not by
// its text. The others must parse as whole numbers, because their text is the count that is sent.
const char* const kPeriodItems[] = {"1", "2", "3", "5", "10", "15", "20", "30", "45", "60", "설정"};
constexpr int PeriodPictureWidth = 28, PeriodPictureHeight = 18;

// The whole text as a number.
bool AsNumber(const std::string& Text, int& Value)
{
    // The end check rejects trailing characters, so "12a" fails even though 12 has already been
    // written to Value. Callers must use Value only after a true result. Empty or overflowing text
    // leaves it unchanged.
    auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return !Text.empty() && ec == std::errc() && end == Text.data() + Text.size();
}

// A count button's picture: its caption centred on a light face.
void DrawCountPicture(TBitmap& b, const std::string& Caption, TColor Transparent)
{
    b.SetSize(PeriodPictureWidth, PeriodPictureHeight);
    b.SetTransparentColor(Transparent);
    TCanvas* c = b.Canvas();
    FillRect(c, Rect(0, 0, PeriodPictureWidth, PeriodPictureHeight), RGB(241, 241, 241));
    c->Font()->Assign(ZQBrevan2::ZQDefaultFont);
    c->Font()->SetColor(clBlack);
    c->SetBkMode(TRANSPARENT);
    // The text box sits one pixel lower than the picture, which moves the vertically centred
    // digits down by one.
    TRect r = Rect(0, 1, PeriodPictureWidth, PeriodPictureHeight + 1);
    c->DrawText(Caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The arrangement pictures 8-11.
void DrawArrangePicture(TBitmap& b, int Mode)
{
    b.SetSize(PeriodPictureWidth, PeriodPictureHeight);
    TCanvas* c = b.Canvas();
    FillRect(c, Rect(0, 0, PeriodPictureWidth, PeriodPictureHeight), RGB(241, 241, 241));
    c->Pen()->SetColor(RGB(60, 60, 60));
    c->Brush()->SetColor(clWhite);
    // The modes match the arrangement tags 0 to 3. Mode 0 steps three overlapping 10 by 8 windows
    // by 3 pixels each, the last from (12, 8) to (22, 16). The default draws three columns
    // starting at 5, 11 and 17.
    switch (Mode) {
    case 0:
        for (int i = 0; i < 3; ++i)
            c->Rectangle(6 + 3 * i, 2 + 3 * i, 16 + 3 * i, 10 + 3 * i);
        break;
    case 1:
        c->Rectangle(7, 2, 21, 9);
        c->Rectangle(7, 9, 21, 16);
        break;
    case 2:
        c->Rectangle(7, 2, 14, 16);
        c->Rectangle(14, 2, 21, 16);
        break;
    default:
        for (int i = 0; i < 3; ++i)
            c->Rectangle(5 + 6 * i, 2, 11 + 6 * i, 16);
        break;
    }
}

} // namespace

// Runs before ApplyPeriodSettings, which dereferences the controls made here. Buttons appear in
// the order they are added, and the image list comes first because the toolbar and its buttons
// refer to it by index.
void TfrmAMain::BuildPeriodPanel()
{
    ilPeriod = new TImageList(this);
    ilPeriod->SetName("ilPeriod");
    ilPeriod->SetWidth(PeriodPictureWidth);
    ilPeriod->SetHeight(PeriodPictureHeight);
    // Indexes 0 to 4 are the count buttons, 5 to 7 are blank, and 8 to 11 are the arrangements.
    // Other methods compute 8 + mode, so this layout must not shift.
    for (int i = 0; i < 12; ++i) {
        TBitmap b;
        if (i >= 8)
            DrawArrangePicture(b, i - 8);
        else
            DrawCountPicture(b, i < 5 ? std::to_string(kStandardCounts[i]) : "", clBtnFace);
        ilPeriod->Add(&b);
    }

    pnlBottomMenu = new TToolDock(this);
    pnlBottomMenu->SetName("pnlBottomMenu");
    pnlBottomMenu->SetParent(this);
    pnlBottomMenu->SetPosition(dpBottom);
    TBToolbar1 = new TDockToolbar(this);
    TBToolbar1->SetName("TBToolbar1");
    TBToolbar1->SetImages(ilPeriod);

    // The tag carries the value a handler will need: a period code, a count or an arrangement
    // mode. Handlers shared by several buttons tell them apart by it alone.
    auto item = [this](const std::string& caption, int tag, TNotifyEvent click) {
        auto* it = new TToolItem(this);
        it->SetCaption(caption);
        it->SetTag(tag);
        it->OnClick = std::move(click);
        TBToolbar1->Items()->Add(it);
        return it;
    };
    auto separator = [this] { TBToolbar1->Items()->Add(new TToolSeparatorItem(this)); };
    TNotifyEvent kind = [this](TObject* S) { PeriodKindClick(S); };
    TNotifyEvent unit = [this](TObject* S) { PeriodUnitClick(S); };
    // The tags of these six buttons are the period codes passed to SendToCharts.
    // RefreshPeriodButtons compares against 15020, 15025 and 15030, so a changed code must be
    // changed there too.
    tiDay = item("일", 15005, kind);
    tiWeek = item("주", 15010, kind);
    tiMonth = item("월", 15015, kind);
    tiBun = item("분", 15020, unit);
    tiSec = item("초", 15025, unit);
    tiTick = item("틱", 15030, unit);
    tiSec->SetVisible(false);
    tiTick->SetVisible(false);
    TBItem10 = item("N일봉", 0, [this](TObject* S) { TBItem10Click(S); });
    separator();
    for (int i = 0; i < 5; ++i) {
        // Tag and picture are only starting values. The image index stays i for good, while
        // RefreshPeriodButtons redraws the picture behind it.
        tiPriod[i] = item(std::to_string(kStandardCounts[i]), kStandardCounts[i], [this](TObject* S) { PeriodCountClick(S); });
        tiPriod[i]->SetImageIndex(i);
        tiPriod[i]->SetDisplayMode(tdmImageOnly);
    }
    separator();
    tiInterest = item("관심종목 등록/편집", 0, [this](TObject* S) { tiInterestClick(S); });
    tiInterestMenu = new TToolSubmenuItem(this);
    tiInterestMenu->SetCaption("▼");
    tiInterestMenu->OnPopup = [this](TObject* S) { tiInterestPopup(S); };
    TBToolbar1->Items()->Add(tiInterestMenu);
    tiPrint = item("차트인쇄", 0, [this](TObject*) {
        if (MDIChildCount() > 0)
            Global->SceneList->ControlCodeToTopChart(13010, 0, MDIChildren(0)->Caption().c_str());
    });
    tiIndicator = item("차트지표설정", 0, [this](TObject*) { Global->SceneList->ControlCodeToTopChart(20025, 0, nullptr); });
    tiShortChartList = item("단축차트설정", 0, [this](TObject*) {
        Global->SceneList->ControlCodeToTopChart(15042, 0, nullptr);
    });
    tiSign = item("뉴스지표 적용", 0, [this](TObject* S) { tiSignClick(S); });
    // The arrange button runs the arrangement last chosen in its drop-down.
    MiArrange = item("정렬", 1, [this](TObject*) { ArrangeChartWindows(static_cast<int>(MiArrange->Tag())); });
    // Picture 9 belongs to mode 1, the tag given just above. ArrangeClick and ApplyPeriodSettings
    // keep the same rule, picture = 8 + tag.
    MiArrange->SetImageIndex(9);
    MiArrange->SetDisplayMode(tdmImageOnly);
    auto* arrangeMenu = new TToolSubmenuItem(this);
    arrangeMenu->SetCaption("▼");
    TBToolbar1->Items()->Add(arrangeMenu);
    const char* arrangements[] = {"다단계정렬", "수직정렬", "수평정렬", "세로정렬"};
    for (int mode = 0; mode < 4; ++mode) {
        auto* a = new TToolItem(this);
        a->SetCaption(arrangements[mode]);
        a->SetTag(mode);
        a->SetImageIndex(8 + mode);
        a->OnClick = [this](TObject* S) { ArrangeClick(S); };
        arrangeMenu->Add(a);
    }

    cbPeriod = new TComboBox(this);
    cbPeriod->SetName("cbPeriod");
    cbPeriod->SetWidth(52);
    // Three characters allow up to 999 to be typed; cbPeriodChange then brings anything above 500
    // back down.
    cbPeriod->SetMaxLength(3);
    for (const char* t : kPeriodItems)
        cbPeriod->Items()->Add(t);
    // The starting text is set before the handlers are attached, so it cannot send a period to the
    // charts.
    cbPeriod->SetText("1");
    cbPeriod->OnKeyPress = [this](TObject* S, char32_t& K) { cbPeriodKeyPress(S, K); };
    cbPeriod->OnChange = [this](TObject* S) { cbPeriodChange(S); };
    cbPeriod->OnSelect = [this](TObject* S) { cbPeriodSelect(S); };
    TBToolbar1->AddControl(cbPeriod);

    auto box = [this](const char* name, const char* caption, int width) {
        auto* b = new TCheckBox(this);
        b->SetName(name);
        b->SetCaption(caption);
        b->SetWidth(width);
        TBToolbar1->AddControl(b);
        return b;
    };
    auto toggle = [this](const char* name, const char* caption, TCheckBox* target) {
        auto* b = new TZQSpeed(this);
        b->SetName(name);
        b->SetSpeedMode(smButton);
        b->SetCaption(caption);
        b->SetAlignment(taCenter);
        b->SetWidth(30);
        // The check box pointer is copied when the handler is made, so the box has to exist before
        // its toggle is created.
        b->OnClick = [target](TObject*) { target->SetChecked(!target->Checked()); };
        TBToolbar1->AddControl(b);
        return b;
    };
    cbApplyAll = box("cbApplyAll", "전체적용", 80);
    btnApplyAll = toggle("btnApplyAll", "전체", cbApplyAll);
    cbCodeLink = box("cbCodeLink", "종목변경시 돌려보기 적용", 170);
    btnCodeLink = toggle("btnCodeLink", "연동", cbCodeLink);
    cbApplyAll->OnClick = [this](TObject* S) { cbApplyAllClick(S); };
    // The click handler is not attached yet, so CodeLink is set by hand to agree with the box.
    cbCodeLink->SetChecked(true);
    CodeLink = true;
    cbCodeLink->OnClick = [this](TObject* S) { cbCodeLinkClick(S); };
    TBToolbar1->SetCurrentDock(pnlBottomMenu);
}

// Carries the loaded Settings over to the controls. The click handlers are called directly so that
// the flags and chart options behind the boxes follow too; they only copy the checked state, so
// running them twice does no harm.
void TfrmAMain::ApplyPeriodSettings()
{
    const TMainSettings& s = Settings;
    cbApplyAll->SetChecked(s.ApplyAll != 0);
    cbApplyAllClick(cbApplyAll);
    cbCodeLink->SetChecked(s.CodeLink != 0);
    cbCodeLinkClick(cbCodeLink);
    // Only the check mark is set here. Going through tiSignClick would flip the option and send it
    // to all charts.
    tiSign->SetChecked(Global->ChartOptions[95] != 0);
    tiBun->SetChecked(s.MinuteChecked != 0);
    // Code 0 matches no unit, so the buttons fall back to 1, 5, 10, 20 and 60.
    RefreshPeriodButtons(s.MinuteChecked ? 15020 : 0);
    MiArrange->SetImageIndex(s.Arrange + 8);
    MiArrange->SetTag(s.Arrange);
    pnlBottomMenu->SetVisible(ScreenToolbarFlag);
}

// 15020 is the code of the minute button tiBun.
void TfrmAMain::SendMinutePeriod(int Count) { SendToCharts(15020, Count); }

void TfrmAMain::RefreshPeriodButtons(int PeriodCode)
{
    // ChartPeriods holds five presets per unit in one array: minutes from 0, seconds from 5, ticks
    // from 10. The third tick button therefore shows entry 12.
    const int32_t* presets = PeriodCode == 15020   ? Global->ChartPeriods
                             : PeriodCode == 15025 ? Global->ChartPeriods + 5
                             : PeriodCode == 15030 ? Global->ChartPeriods + 10
                                                   : nullptr;
    for (int i = 0; i < 5; ++i) {
        int count = presets ? presets[i] : kStandardCounts[i];
        // The tag is what PeriodCountClick sends, so it must change together with the caption and
        // the picture.
        tiPriod[i]->SetTag(count);
        tiPriod[i]->SetCaption(std::to_string(count));
        TBitmap b;
        DrawCountPicture(b, tiPriod[i]->Caption(), TBToolbar1->Color());
        // Replacing the picture in place keeps the button's image index valid. The buttons show
        // only their picture, so without this step a new caption would not be seen.
        ilPeriod->Replace(tiPriod[i]->ImageIndex(), &b);
    }
    TBToolbar1->Invalidate();
}

// Day, week and month always go out with a count of 1; whatever stands in the period box is
// ignored.
void TfrmAMain::PeriodKindClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    tiBun->SetChecked(false);
    Settings.MinuteChecked = 0;
    SendToCharts(static_cast<int>(item->Tag()), 1);
}

void TfrmAMain::PeriodUnitClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    // The three units exclude each other, so exactly the clicked one ends up checked.
    for (TToolItem* u : {tiBun, tiSec, tiTick})
        u->SetChecked(u == item);
    Settings.MinuteChecked = item == tiBun;
    RefreshPeriodButtons(static_cast<int>(item->Tag()));
    // An empty or unreadable box counts as 1. With "5" in the box, a click on the minute button
    // sends 15020 with 5.
    SendToCharts(static_cast<int>(item->Tag()), StrToIntDef(cbPeriod->Text(), 1));
}

void TfrmAMain::PeriodCountClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    // The count comes from the tag, so after a refresh the button sends the preset it currently
    // shows.
    int count = static_cast<int>(item->Tag());
    SendToCharts(15020, count);
    cbPeriod->SetText(std::to_string(count));
    tiBun->SetChecked(true);
    Settings.MinuteChecked = 1;
}

void TfrmAMain::TBItem10Click(TObject*)
{
    // Without a settings file name, the ini file next to the program with the same base name is
    // used.
    TIniFile ini(SettingsFile.empty() ? ChangeFileExt(ProgramFile(), ".ini") : SettingsFile);
    // The frame is the dialog's owner, but the unique_ptr destroys it on every way out, including
    // cancel.
    std::unique_ptr<TfrmN1Bong> dialog(new TfrmN1Bong(this));
    dialog->SetColor(RGB(232, 232, 232));
    dialog->SetValue(ini.ReadInteger("메인", "N일봉", 3));
    if (dialog->ShowModal() != mrOk)
        return;
    int days = dialog->Value();
    // The N-day period is the day code with a count above 1: choosing 3 sends 15005 with 3. The
    // number is stored only after OK, so a cancelled dialog leaves the old default.
    SendToCharts(15005, days);
    ini.WriteInteger("메인", "N일봉", days);
}

void TfrmAMain::cbPeriodKeyPress(TObject*, char32_t& Key)
{
    // Enter sends the typed count, then selects the text so that the next digit replaces it.
    // Clearing Key stops the control from handling the key further.
    if (Key == U'\r') {
        SendMinutePeriod(StrToIntDef(cbPeriod->Text(), 1));
        cbPeriod->SelectAll();
        Key = 0;
        return;
    }
    // Key 8 is backspace and must pass, or typing could not be corrected.
    if (Key != 8 && (Key < U'0' || Key > U'9'))
        Key = 0;
}

// Keeps the typed count within 1 to 500. Empty text passes, so the user can clear the box before
// typing, and text that is no number, such as the setup entry, is left to cbPeriodSelect.
void TfrmAMain::cbPeriodChange(TObject*)
{
    std::string text = cbPeriod->Text();
    int value = 1;
    if (!text.empty() && !AsNumber(text, value))
        return;
    // "750" becomes "500" and "0" becomes "1". Values already in range return untouched, which
    // keeps the caret where it is and also ends a further change event raised by the correction
    // itself.
    if (value > 500)
        cbPeriod->SetText("500");
    else if (value <= 0)
        cbPeriod->SetText("1");
    else
        return;
    cbPeriod->SelectAll();
}

void TfrmAMain::cbPeriodSelect(TObject*)
{
    int index = cbPeriod->ItemIndex();
    if (index < 0)
        return;
    // The setup entry opens the preset dialog and never sends a period.
    if (index == cbPeriod->Items()->Count() - 1) {
        int value = 0;
        if (!AsNumber(cbPeriod->Text(), value)) {
            // The tag remembers the last ordinary entry chosen, so the box can show a number again
            // instead of the setup text.
            int previous = static_cast<int>(cbPeriod->Tag());
            cbPeriod->SetItemIndex(previous);
            if (previous >= 0 && previous < cbPeriod->Items()->Count() - 1)
                cbPeriod->SetText(cbPeriod->Items()->Strings(previous));
        }
        // Stays 0 when the dialog throws, so a reported failure leaves the buttons as they were.
        int confirmed = 0;
        try {
            confirmed = Global->ChartPriodQuery(TPoint{100, 100});
        } catch (const Exception& e) {
            ReportException(this, e, "ChartPriodQuery");
        }
        if (confirmed)
            RefreshPeriodButtons(15020);
        return;
    }
    cbPeriod->SetTag(index);
    // The count is taken from the chosen list entry, not from the edit text: index 4 gives "10"
    // and sends 15020 with 10.
    SendMinutePeriod(StrToIntDef(cbPeriod->Items()->Strings(index), 1));
    tiBun->SetChecked(true);
    Settings.MinuteChecked = 1;
}

void TfrmAMain::cbApplyAllClick(TObject*)
{
    bool on = cbApplyAll->Checked();
    // The same state is held in the chart options, the settings and the frame's own flag; all
    // three must change together.
    Global->ChartOptions[113] = on;
    Settings.ApplyAll = on;
    ApplyToAllCharts = on;
}

void TfrmAMain::cbCodeLinkClick(TObject*)
{
    CodeLink = cbCodeLink->Checked();
    Settings.CodeLink = CodeLink;
}

// Walks the scenes from the last to the first because messages are processed between charts and
// scenes may close meanwhile. Each chart costs at least 100 ms on the calling thread.
void TfrmAMain::BroadcastChartState()
{
    TSceneList* scenes = Global->SceneList.get();
    for (int i = scenes->GetCount() - 1; i >= 0; --i) {
        // If five scenes shrink to three while messages run, index 3 is skipped here and the walk
        // goes on at 2.
        if (i >= scenes->GetCount())
            continue;
        TScene* scene = scenes->GetScenes(i);
        if (!scene || !scene->Chart)
            continue;
        scene->InterData(this, 30047, 0, 0, nullptr, nullptr);
        Sleep(100);
        Application->ProcessMessages();
    }
}

// Unlike BroadcastChartState, this loop neither waits nor processes messages between charts.
void TfrmAMain::BroadcastChartRefresh()
{
    TSceneList* scenes = Global->SceneList.get();
    for (int i = 0; i < scenes->GetCount(); ++i)
        if (TScene* scene = scenes->GetScenes(i); scene && scene->Chart)
            scene->InterData(this, 30044, 0, 0, nullptr, nullptr);
}

void TfrmAMain::tiInterestClick(TObject*)
{
    TScene* scene = Global->CreateScene(401001);
    TCustomForm* form = scene ? scene->ParentForm() : nullptr;
    if (form && ZQCommon::CanFormShow(form))
        form->Show();
}

void TfrmAMain::tiInterestPopup(TObject*)
{
    // The list is rebuilt on every opening, so it follows the groups as they are at that moment.
    tiInterestMenu->Clear();
    auto add = [this](const std::string& caption, const std::string& group) {
        auto* it = new TToolItem(this);
        it->SetCaption(caption);
        // The group name is captured by value because the list it comes from is gone by the time
        // of the click. The top chart is looked up at the click too, and without one nothing
        // happens.
        it->OnClick = [this, group](TObject*) {
            if (TScene* top = TopChart())
                top->InterData(this, 30022, 0, 0, const_cast<char*>(group.c_str()), nullptr);
        };
        tiInterestMenu->Add(it);
    };
    add("*임시관심종목등록", "임시관심종목");
    tiInterestMenu->Add(new TToolSeparatorItem(this));
    TStringList groups;
    Global->GetFavGroupText(&groups, 0);
    for (int i = 0; i < groups.Count(); ++i)
        add(groups.Strings(i), groups.Strings(i));
}

void TfrmAMain::tiSignClick(TObject*)
{
    tiSign->SetChecked(!tiSign->Checked());
    // The option is stored before the broadcast, so a chart that reads it while handling the
    // message finds the new value.
    Global->ChartOptions[95] = tiSign->Checked();
    Global->SceneList->ControlCodeToAllChart(15040, tiSign->Checked() ? 1 : 0, nullptr);
}

void TfrmAMain::ArrangeClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    int mode = static_cast<int>(item->Tag());
    // Picture, tag and setting are updated together, so the next click on the arrange button
    // repeats this mode and ApplyPeriodSettings can restore it.
    MiArrange->SetImageIndex(8 + mode);
    MiArrange->SetTag(mode);
    Settings.Arrange = mode;
    ArrangeChartWindows(mode);
}
