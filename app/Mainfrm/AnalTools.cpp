// The analysis toolbar tbAnal: the drawing tools of the charts. Nothing here draws; a
// tool button sends inter-data 30035 with its tool number to the top chart, the colour,
// line width and display choices go to the charts as control codes, and every choice
// that is a setting lands in the runtime's analysis-tool record, which the charts read.
#include "app/Mainfrm.h"

#include "core/Zqcommon/Host.h"
#include "core/Zqmainctrls.h"
#include "platform/Dialogs.h"
#include "platform/Endian.h"
#include "platform/TextFader.h"
#include "platform/ToolPack.h"

#include <algorithm>
#include <iterator>

namespace {

// Offsets of the analysis-tool record.
enum : int {
    // Width and the colours are four-byte little-endian integers; the other entries are one-byte
    // flags. A colour and its fill flag lie side by side: the box colour takes bytes 40 to 43, so
    // its flag starts at 44.
    atWidth = 0, atColor = 8, atAngle = 28, atCircleColor = 32, atCircleFill = 36, atBoxColor = 40,
    atBoxFill = 44, atPeriodSingle = 45, atRateSingle = 68, atDetail = 72
};

constexpr int ToolGroup = 10;

// A button of the table: its hint, its tool number (0: none), its picture and whether
// it belongs to the exclusive group.
struct TToolButtonSpec {
    // A pointer to member lets BuildAnalTools store each new button in its named field, and
    // SetToolCommands reach it again, from the same row.
    TZQSpeed* TfrmAMain::*Field;
    const char* Name;
    const char* Hint;
    int Code;
    int Image;
    // A grouped button also gets btnAnalClick as its click handler; one with false here gets its
    // own handler after the table loop.
    bool Grouped;
    bool Hidden;
};

// Row order is the order on the toolbar. The picture is only the starting one, since
// RefreshToolImages and PressToolButton may swap it later.
const TToolButtonSpec kButtons[] = {
    {&TfrmAMain::btnAnalNormal, "btnAnalNormal", "마우스", 16005, 0, true, false},
    {&TfrmAMain::btnCrossLine, "btnCrossLine", "십자선 마우스", 16010, 1, true, false},
    {&TfrmAMain::btnAnalInput, "btnAnalInput", "텍스트입력", 16020, 2, true, false},
    {&TfrmAMain::btnAnalSlash, "btnAnalSlash", "추세선", 16025, 4, true, false},
    {&TfrmAMain::btnHorzLine, "btnHorzLine", "수평선", 16035, 6, true, false},
    {&TfrmAMain::btnVertLine, "btnVertLine", "수직선", 16040, 7, true, false},
    {&TfrmAMain::btnAnalCircle, "btnAnalCircle", "원", 16045, 8, true, false},
    {&TfrmAMain::btnAnalBox, "btnAnalBox", "네모", 16060, 10, true, false},
    {&TfrmAMain::btnAnalPibo, "btnAnalPibo", "피보나치원", 16130, 26, true, false},
    {&TfrmAMain::btnAnalGan, "btnAnalGan", "우상갠", 16160, 35, true, false},
    {&TfrmAMain::btnAnalEtc, "btnAnalEtc", "Quadrant Line", 16180, 39, true, false},
    {&TfrmAMain::btnAnalDaedeung, "btnAnalDaedeung", "기간 및 등락표시", 16095, 16, true, false},
    {&TfrmAMain::btnAnalDeungrak, "btnAnalDeungrak", "등락율", 16105, 18, true, false},
    {&TfrmAMain::btnAnalEqual, "btnAnalEqual", "대등일 간격표시", 16115, 20, true, false},
    {&TfrmAMain::btnAnalHighlow, "btnAnalHighlow", "상하한가 라인 (현물 일봉에서만 표시됩니다)", 16125, 21, true, false},
    {&TfrmAMain::btnCandlePattern, "btnCandlePattern", "캔들패턴분석", 16230, 22, true, true},
    {&TfrmAMain::btnAnalCandleDetail, "btnAnalCandleDetail", "캔들 자세히 보기", 16500, 23, true, true},
    {&TfrmAMain::btnAnalRSLine, "btnAnalRSLine", "RS Line", 16300, 24, true, true},
    {&TfrmAMain::btnVolumeRSLine, "btnVolumeRSLine", "거래량 지지저항 분석", 16350, 25, true, true},
    {&TfrmAMain::btnAnalDot, "btnAnalDot", "선두께", 0, 12, false, false},
    {&TfrmAMain::btnAnalColor, "btnAnalColor", "색상", 16080, 13, false, false},
    {&TfrmAMain::btnErase, "btnErase", "화면지우기", 16085, 14, false, false},
    {&TfrmAMain::btnUndo, "btnUndo", "실행취소 (Ctrl+Z)", 16090, 15, false, false},
};

// The entries of the four remembering pop-ups: caption, code, picture.
struct TEntrySpec {
    const char* Caption;
    int Code;
    int Image;
};
// The row number is what Settings.ToolSelections remembers, so reordering or inserting rows makes
// a saved choice point at another tool. The ellipse row must stay last, because BuildAnalTools
// takes the last menu item as ActPiboEllipse.
const TEntrySpec kPibo[] = {
    {"피보나치원", 16130, 26},     {"피보나치팬", 16135, 27},     {"피보나치 되돌림", 16140, 28},
    {"피보나치 타임", 16145, 29},  {"피보나치 타임2", 16710, 30}, {"앤드류 피치포크", 16150, 31},
    {"타임 사이클", 16155, 32},    {"피보나치 채널", 16600, 33},  {"피보나치 타원", 16700, 34},
};
const TEntrySpec kGan[] = {{"우상갠", 16160, 35}, {"우하갠", 16165, 36}, {"좌상갠", 16170, 37}, {"좌하갠", 16175, 38}};
const TEntrySpec kEtc[] = {
    {"Quadrant Line", 16180, 39},  {"Trizone Line", 16185, 40},    {"선형회귀분석선", 16190, 41},
    {"Raff 채널선", 16195, 42},    {"좌상 45도 라인", 16200, 43},  {"좌하 45도 라인", 16205, 44},
};

// Short marks drawn into the pictures (the analysis image list has 45).
const char* const kMarks[] = {"↖", "+", "T", "◇", "╱", "∠", "─", "│", "○", "●", "□", "■", "≡", "◆", "⌫", "↶",
                              "↔", "⇔", "%", "%%", "=", "±", "캔", "자", "RS", "VR", "F○", "F∠", "F↕", "F|",
                              "F2", "AP", "TC", "F∥", "F◯", "G1", "G2", "G3", "G4", "Q", "Tz", "LR", "Rf", "↗",
                              "↘"};

// Index selects the mark directly, so it must lie between 0 and 44. The caller keeps to this by
// looping over the size of kMarks.
void DrawToolPicture(TBitmap& b, int Index)
{
    b.SetSize(20, 20);
    TCanvas* c = b.Canvas();
    FillRect(c, Rect(0, 0, 20, 20), RGB(241, 241, 241));
    c->Font()->SetName("굴림");
    c->Font()->SetSize(8);
    // Odd pictures come out reddish and even ones bluish, which tells neighbouring marks apart.
    c->Font()->SetColor(Index % 2 ? RGB(170, 40, 30) : RGB(30, 60, 140));
    c->SetBkMode(TRANSPARENT);
    TRect r = Rect(0, 0, 20, 20);
    c->DrawText(kMarks[Index], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

int ToolOf(const uint8_t* Record) { return LE::GetI32(Record + TfrmAMain::CurrentToolOffset); }

} // namespace

// The order matters: the image list comes first because menus and buttons refer to it, then the
// menus and their entries, then the buttons that attach them. SetToolCommands follows, as it
// touches every button and the tool entries.
void TfrmAMain::BuildAnalTools()
{
    ilAnal = new TImageList(this);
    ilAnal->SetName("ilAnal");
    ilAnal->SetWidth(20);
    ilAnal->SetHeight(20);
    // Pictures are added in the order of the marks, so an Image number in the tables above is also
    // the index of its mark; 26, for example, is "F○".
    for (int i = 0; i < int(std::size(kMarks)); ++i) {
        TBitmap b;
        DrawToolPicture(b, i);
        ilAnal->Add(&b);
    }

    TBDockLeft = new TToolDock(this);
    TBDockLeft->SetName("TBDockLeft");
    TBDockLeft->SetParent(this);
    TBDockLeft->SetPosition(dpLeft);
    // Below the title band, which is laid out by hand (see PlaceAnalDock).
    TBDockLeft->SetAlign(alNone);
    tbAnal = new TDockToolbar(this);
    tbAnal->SetName("tbAnal");
    tbAnal->SetImages(ilAnal);
    tbAnal->OnDockChanged = [this](TObject* S) { tbAnalDockChanged(S); };

    // For the four remembering menus the tag is the slot in Settings.ToolSelections. The other
    // menus carry 0 as well, but they never get ToolPopupOpen as their handler, so their tag is
    // not read as a slot.
    auto popup = [this](const char* name, int tag) {
        auto* p = new TToolPopupMenu(this);
        p->SetName(name);
        p->SetImages(ilAnal);
        p->SetTag(tag);
        return p;
    };
    PmAnalInput = popup("PmAnalInput", 0);
    PmAnalPibo = popup("PmAnalPibo", 1);
    PmAnalGan = popup("PmAnalGan", 2);
    PmAnalEtc = popup("PmAnalEtc", 3);
    PmAnalSlash = popup("PmAnalSlash", 0);
    PmAnalCircle = popup("PmAnalCircle", 0);
    PmAnalDot = popup("PmAnalDot", 0);
    PmAnalSet = popup("PmAnalSet", 0);
    PmAnalSetup = popup("PmAnalSetup", 0);
    for (TToolPopupMenu* p : {PmAnalInput, PmAnalPibo, PmAnalGan, PmAnalEtc})
        p->OnPopup = [this](TObject* S) { ToolPopupOpen(S); };

    // Appends an entry and returns it, so the order of the calls fixes its position in the menu.
    // An image of -1 stands for no picture. Tool numbers are not set here but in SetToolCommands
    // or when a menu is opened.
    auto entry = [this](TToolPopupMenu* menu, const std::string& caption, int image, TNotifyEvent click) {
        auto* it = new TToolItem(this);
        it->SetCaption(caption);
        it->SetImageIndex(image);
        it->OnClick = std::move(click);
        menu->Items()->Add(it);
        return it;
    };
    TNotifyEvent toolAction = [this](TObject* S) { ToolActionExecute(S); };
    // The text entry must stay at position 0 and the shape entry at 1: ToolActionExecute saves
    // those two values, and ApplyToolSettings uses them as positions.
    ActInputText = entry(PmAnalInput, "텍스트입력", 2, toolAction);
    ActInputShape = entry(PmAnalInput, "도형삽입", 3, toolAction);
    for (const TEntrySpec& e : kPibo)
        entry(PmAnalPibo, e.Caption, e.Image, toolAction);
    ActPiboEllipse = static_cast<TToolItem*>(PmAnalPibo->Items()->Items(PmAnalPibo->Items()->Count() - 1));
    for (const TEntrySpec& e : kGan)
        entry(PmAnalGan, e.Caption, e.Image, toolAction);
    for (const TEntrySpec& e : kEtc)
        entry(PmAnalEtc, e.Caption, e.Image, toolAction);
    TNotifyEvent angle = [this](TObject* S) { ActAnalAngleExecute(S); };
    ActAnalSlash = entry(PmAnalSlash, "추세선", 4, angle);
    ActAnalAngle = entry(PmAnalSlash, "추세선(각도표시)", 5, angle);
    PmAnalSlash->OnPopup = [this](TObject*) {
        // The check marks are worked out from the record at each opening, so they follow the
        // setting even if something else changed it.
        bool on = Global->AnalTools[atAngle] != 0;
        ActAnalSlash->SetChecked(!on);
        ActAnalAngle->SetChecked(on);
    };
    TNotifyEvent shape = [this](TObject* S) { ActAnalShapeExecute(S); };
    ActAnalShape = entry(PmAnalCircle, "원", 8, shape);
    ActAnalShapeFill = entry(PmAnalCircle, "원(내부채움)", 9, shape);
    ActAnalFillColor = entry(PmAnalCircle, "원 내부채움 색상", -1, [this](TObject* S) { ActAnalFillColorExecute(S); });
    TNotifyEvent set = [this](TObject* S) { ActAnalSetExecute(S); };
    ActAnalSingle = entry(PmAnalSet, "단순", 16, set);
    ActAnalMulti = entry(PmAnalSet, "복수", 17, set);
    ActAnalDetail = entry(PmAnalSet, "상세정보 보기", -1, [this](TObject* S) { ActAnalDetailExecute(S); });
    ActAnalSetup = entry(PmAnalSetup, "설정", -1, [this](TObject* S) { ActAnalSetupExecute(S); });
    // The line widths (the screen toolbar's builder may fill them again; they are the same).
    for (int w = 1; w <= 7; ++w) {
        TToolItem* it = entry(PmAnalDot, Format("%d Dot", w), -1, [this](TObject* S) { AnalDotClick(S); });
        // The tag is the width itself; AnalDotClick stores it and btnAnalDotClick compares it with
        // the stored width.
        it->SetTag(w);
    }

    for (const TToolButtonSpec& s : kButtons) {
        auto* b = new TZQSpeed(this);
        b->SetName(s.Name);
        b->SetSpeedMode(smToolButton);
        b->SetSpace(2);
        b->SetImageList(ilAnal);
        b->SetImageIndexNormal(s.Image);
        b->SetHint(s.Hint);
        b->SetShowHint(true);
        if (s.Grouped) {
            b->SetAllowDown(true);
            b->SetGroup(ToolGroup);
            b->OnClick = [this](TObject* S) { btnAnalClick(S); };
        }
        b->SetVisible(!s.Hidden);
        // The named fields are filled here, so code that uses btnAnalInput and the others by name
        // has to come after this loop.
        this->*s.Field = b;
        tbAnal->AddControl(b);
    }
    auto combo = [](TZQSpeed* b, TToolPopupMenu* p) {
        b->SetShowCombo(true);
        b->SetPopupMenu(p);
    };
    combo(btnAnalInput, PmAnalInput);
    combo(btnAnalSlash, PmAnalSlash);
    combo(btnAnalPibo, PmAnalPibo);
    combo(btnAnalGan, PmAnalGan);
    combo(btnAnalEtc, PmAnalEtc);
    for (TZQSpeed* b : {btnAnalCircle, btnAnalBox}) {
        combo(b, PmAnalCircle);
        // Circle and box share one menu. This handler first adapts the captions, pictures and
        // checks to the button that was clicked, then opens the menu itself.
        b->OnComboClick = [this](TObject* S) { btnAnalShapeComboClick(S); };
    }
    for (TZQSpeed* b : {btnAnalDaedeung, btnAnalDeungrak}) {
        combo(b, PmAnalSet);
        // The period and rate buttons share PmAnalSet in the same way, with the button's tag
        // passed on to the entries.
        b->OnComboClick = [this](TObject* S) { btnAnalSetComboClick(S); };
    }
    for (TZQSpeed* b : {btnAnalEqual, btnVolumeRSLine, btnAnalRSLine}) {
        combo(b, PmAnalSetup);
        b->OnComboClick = [this](TObject* S) { btnAnalSetupComboClick(S); };
    }
    // The RS line's arrow stays hidden; the pibo list's ellipse is not offered.
    btnAnalRSLine->SetShowCombo(false);
    // Hidden rather than removed, so the entry keeps position 8 and the menu still matches kPibo
    // row for row when SetToolCommands assigns the numbers.
    ActPiboEllipse->SetVisible(false);
    btnAnalDot->SetPopupMenu(PmAnalDot);
    btnAnalDot->SetAllowDown(true);
    btnAnalDot->SetAllowAllUp(true);
    btnAnalDot->OnClick = [this](TObject* S) { btnAnalDotClick(S); };
    btnAnalColor->OnClick = [this](TObject* S) { btnAnalColorClick(S); };
    btnErase->OnClick = [this](TObject* S) { btnEraseClick(S); };
    // Undo and erase share a handler, which tells them apart by the tag: 16090 for undo, 16085 for
    // erase.
    btnUndo->OnClick = [this](TObject* S) { btnEraseClick(S); };
    tbAnal->SetCurrentDock(TBDockLeft);
    btnAnalNormal->SetDown(true);
    SetToolCommands();

    BuildPeriodPanel();
    BuildViewSwitches();
    // The earlier resize handler is kept and runs first, so the dock is placed after whatever that
    // handler moved.
    TNotifyEvent resized = OnResize;
    OnResize = [this, resized](TObject* S) {
        if (resized)
            resized(S);
        PlaceAnalDock();
    };
    PlaceAnalDock();

    // A screen's request to press the mouse tool; the rest to the handler before.
    TZQInterDataEvent previous = Manager->OnInterData;
    // Code 30029 ends here and is not passed on. The old handler is captured by value, so it stays
    // callable after being replaced.
    Manager->OnInterData = [this, previous](TObject* S, int C, int A, int B, void* P, void* Q) {
        if (C == 30029)
            PressToolButton(btnAnalNormal, nullptr);
        else if (previous)
            previous(S, C, A, B, P, Q);
    };
}

// Gives the buttons and tool entries the numbers that btnAnalClick later reads from the tag. It
// also returns the remembering buttons to their table defaults, so a remembered choice must be
// applied after it, as ApplyToolSettings does.
void TfrmAMain::SetToolCommands()
{
    for (const TToolButtonSpec& s : kButtons)
        (this->*s.Field)->SetTag(s.Code);
    ActInputText->SetTag(16020);
    ActInputShape->SetTag(16400);
    // Pairs rows and entries by position alone, so the menu must hold at least as many entries as
    // the table, in the same order.
    auto tags = [](TToolPopupMenu* p, const auto& specs) {
        int i = 0;
        for (const TEntrySpec& e : specs)
            p->Items()->Items(i++)->SetTag(e.Code);
    };
    tags(PmAnalPibo, kPibo);
    tags(PmAnalGan, kGan);
    tags(PmAnalEtc, kEtc);
    // Both entries use the same tool number; what separates them is the angle flag that
    // ActAnalAngleExecute writes to the record.
    ActAnalSlash->SetTag(16025);
    ActAnalAngle->SetTag(16025);
}

void TfrmAMain::PlaceAnalDock()
{
    if (!TBDockLeft)
        return;
    // With the frame's chrome built, its layout places the dock with the other bars.
    if (pnlTopMenu) {
        LayoutChrome();
        return;
    }
    // Below the bars aligned at the top and the hand-placed title band (down to the news
    // line), above the bars aligned at the bottom; counted from their heights, as the
    // frame may not have aligned them yet while it resizes.
    int top = 0, bottom = ClientHeight();
    // For example, with a client height of 700, visible top bars of 30 and 25 and a bottom bar of
    // 20, the loop leaves top at 55 and bottom at 680.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible() || c == TBDockLeft)
            continue;
        if (c->Align() == alTop)
            top += c->Height();
        else if (c->Align() == alBottom)
            bottom -= c->Height();
    }
    // Climbs from the news list to the ancestor that sits directly on the frame, because only that
    // one's Top is measured in the frame's coordinates.
    TControl* band = cbNewsList;
    while (band && band->Parent() && band->Parent() != this)
        band = band->Parent();
    // The band's Top already counts from the frame's upper edge, so the larger value is taken
    // instead of adding heights. A band at 55 that is 24 high moves top from 55 to 81.
    if (band && band->Parent() == this && band->Align() == alNone)
        top = std::max(top, band->Top() + band->Height() + 2);
    // The width stays the dock's own. With the numbers above the height is 680 - 81 = 599; in a
    // very low window the difference can turn negative and is held at 0.
    TBDockLeft->SetBounds(0, top, TBDockLeft->Width(), std::max(0, bottom - top));
}

// Delivers a setting change as a control code. ChartOptions[113] decides between all charts and
// the top one; without a scene list the call does nothing.
void TfrmAMain::SendToCharts(int Code, int Arg, const char* Data)
{
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    if (!scenes)
        return;
    if (Global->ChartOptions[113])
        scenes->ControlCodeToAllChart(Code, Arg, Data);
    else
        scenes->ControlCodeToTopChart(Code, Arg, Data);
}

void TfrmAMain::ShowAnalysisTools()
{
    if (pnlBottomMenu)
        pnlBottomMenu->SetVisible(true);
    if (tbAnal)
        tbAnal->SetVisible(true);
    // Placed again after the visibility changes, because the layout skips hidden bars and counts
    // visible ones.
    PlaceAnalDock();
    AnalToolFlag = true;
    Settings.AnalToolbar = 1;
}

// Derives the five variable pictures from the record, so it has to run after a flag changes. The
// buttons must already exist.
void TfrmAMain::RefreshToolImages()
{
    const uint8_t* t = Global->AnalTools;
    btnAnalSlash->SetImageIndexNormal(t[atAngle] ? 5 : 4);
    btnAnalCircle->SetImageIndexNormal(t[atCircleFill] ? 9 : 8);
    btnAnalBox->SetImageIndexNormal(t[atBoxFill] ? 11 : 10);
    // Here the set flag picks the lower picture, the reverse of the lines above: single gives 16
    // and multiple 17, and likewise 18 and 19 for the rate.
    btnAnalDaedeung->SetImageIndexNormal(t[atPeriodSingle] ? 16 : 17);
    btnAnalDeungrak->SetImageIndexNormal(t[atRateSingle] ? 18 : 19);
}

// Chooses a tool as if the user had clicked its button. With a null Action the button keeps its
// present picture and number.
void TfrmAMain::PressToolButton(TZQSpeed* Button, TToolItem* Action)
{
    if (!Button)
        return;
    if (Action) {
        // Picture and number must be set before Click, since btnAnalClick reads the tag at once.
        // Choosing the fourth pibo entry, for example, puts picture 29 and number 16145 on the
        // button.
        Button->SetImageIndexNormal(Action->ImageIndex());
        Button->SetTag(Action->Tag());
    }
    Button->SetDown(true);
    Button->Click();
}

void TfrmAMain::btnAnalClick(TObject* Sender)
{
    auto* button = dynamic_cast<TZQSpeed*>(Sender);
    if (!button)
        return;
    int code = static_cast<int>(button->Tag());
    // Candle pattern is an option and not a drawing tool: the mouse tool's number is recorded, and
    // the button's own state goes into ChartOptions below.
    if (button == btnCandlePattern)
        code = 16005;
    TScene* top = TopChart();
    // The shape insert tool is announced before it is chosen.
    if (code == 16400 && top)
        top->InterData(this, 30035, 16400, 0, nullptr, nullptr);
    // The record is written even with no chart open, and before the chart is told, so a chart that
    // reads it while handling the message finds the new tool.
    LE::PutI32(Global->AnalTools + CurrentToolOffset, code);
    // Refreshed on a click of any grouped tool button, so the option is cleared once another tool
    // has released the pattern button.
    Global->ChartOptions[CandlePatternOffset] = btnCandlePattern->Down();
    if (top)
        top->InterData(this, 30035, ToolOf(Global->AnalTools), 0, nullptr, nullptr);
}

void TfrmAMain::ToolActionExecute(TObject* Sender)
{
    auto* action = dynamic_cast<TToolItem*>(Sender);
    TMenuItem* menu = action ? action->Parent() : nullptr;
    if (!menu)
        return;
    // The entry's position is what gets saved, and the menu is recognised by comparing the parent
    // item with each menu's root.
    int position = menu->IndexOf(action);
    if (menu == PmAnalInput->Items()) {
        Settings.ToolSelections[0] = action == ActInputText ? 0 : 1;
        PressToolButton(btnAnalInput, action);
    } else if (menu == PmAnalPibo->Items()) {
        Settings.ToolSelections[1] = position;
        PressToolButton(btnAnalPibo, action);
    } else if (menu == PmAnalGan->Items()) {
        Settings.ToolSelections[2] = position;
        PressToolButton(btnAnalGan, action);
    } else if (menu == PmAnalEtc->Items()) {
        Settings.ToolSelections[3] = position;
        PressToolButton(btnAnalEtc, action);
    }
}

void TfrmAMain::ToolPopupOpen(TObject* Sender)
{
    auto* popup = dynamic_cast<TPopupMenu*>(Sender);
    if (!popup || popup->Tag() < 0 || popup->Tag() > 3)
        return;
    int chosen = Settings.ToolSelections[popup->Tag()];
    // Exactly one entry is checked when the saved position exists in the menu; a position outside
    // it leaves them all unchecked.
    for (int i = 0; i < popup->Items()->Count(); ++i)
        popup->Items()->Items(i)->SetChecked(i == chosen);
}

void TfrmAMain::ActAnalAngleExecute(TObject* Sender)
{
    // The comparison yields 1 for the angle entry and 0 for the plain one. It is stored before the
    // press, so the flag is already right when the chart learns of the tool.
    Global->AnalTools[atAngle] = Sender == ActAnalAngle;
    RefreshToolImages();
    PressToolButton(btnAnalSlash, nullptr);
}

void TfrmAMain::btnAnalShapeComboClick(TObject* Sender)
{
    bool box = Sender == btnAnalBox;
    auto* button = box ? btnAnalBox : btnAnalCircle;
    const char* name = box ? "네모" : "원";
    ActAnalShape->SetCaption(Format("%s", name));
    ActAnalShapeFill->SetCaption(Format("%s(내부채움)", name));
    ActAnalFillColor->SetCaption(Format("%s 내부채움 색상", name));
    // The clicked button's number travels on the entries. The execute handlers test it against
    // 16060 to tell box from circle, so this must happen before the menu opens.
    for (TToolItem* a : {ActAnalShape, ActAnalShapeFill, ActAnalFillColor})
        a->SetTag(button->Tag());
    ActAnalShape->SetImageIndex(box ? 10 : 8);
    ActAnalShapeFill->SetImageIndex(box ? 11 : 9);
    bool filled = Global->AnalTools[box ? atBoxFill : atCircleFill] != 0;
    ActAnalShape->SetChecked(!filled);
    ActAnalShapeFill->SetChecked(filled);
    button->PopUp(1);
}

void TfrmAMain::ActAnalShapeExecute(TObject* Sender)
{
    bool box = ActAnalShape->Tag() == 16060;
    // Opened from the box button, the fill entry sets byte 44 to 1, and RefreshToolImages then
    // shows picture 11; the plain entry sets it to 0 and gives 10.
    Global->AnalTools[box ? atBoxFill : atCircleFill] = Sender == ActAnalShapeFill;
    PressToolButton(box ? btnAnalBox : btnAnalCircle, nullptr);
    RefreshToolImages();
}

void TfrmAMain::ActAnalFillColorExecute(TObject*)
{
    bool box = ActAnalFillColor->Tag() == 16060;
    uint8_t* at = Global->AnalTools + (box ? atBoxColor : atCircleColor);
    int color = LE::GetI32(at);
    // A false result leaves both the record and the charts as they were.
    if (!SelectColor(color, true))
        return;
    LE::PutI32(at, color);
    // The shape's tool number doubles as the control code, with the new colour as its argument.
    SendToCharts(box ? 16060 : 16045, color);
}

void TfrmAMain::btnAnalColorClick(TObject*)
{
    int color = LE::GetI32(Global->AnalTools + atColor);
    if (!SelectColor(color))
        return;
    // Stored before sending, so the record already holds the colour when a chart handles code
    // 16080.
    LE::PutI32(Global->AnalTools + atColor, color);
    SendToCharts(16080, color);
}

void TfrmAMain::btnAnalDotClick(TObject*)
{
    int width = LE::GetI32(Global->AnalTools + atWidth);
    // The check follows the stored width; a width with no matching entry, such as 0, checks
    // nothing.
    for (int i = 0; i < PmAnalDot->Items()->Count(); ++i)
        PmAnalDot->Items()->Items(i)->SetChecked(PmAnalDot->Items()->Items(i)->Tag() == width);
    btnAnalDot->PopUp(0);
}

void TfrmAMain::AnalDotClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    LE::PutI32(Global->AnalTools + atWidth, static_cast<int>(item->Tag()));
    btnAnalDot->SetDown(true);
}

void TfrmAMain::btnEraseClick(TObject* Sender)
{
    // The drawings of the chart in front only, whatever apply-to-all says.
    if (auto* button = dynamic_cast<TZQSpeed*>(Sender); button && Global)
        Global->SceneList->ControlCodeToTopChart(static_cast<int>(button->Tag()), 0, nullptr);
}

void TfrmAMain::btnAnalSetComboClick(TObject* Sender)
{
    bool period = Sender == btnAnalDaedeung;
    auto* button = period ? btnAnalDaedeung : btnAnalDeungrak;
    // The detail entry applies to the period tool alone, so it is hidden when the rate button
    // opens the shared menu.
    ActAnalDetail->SetVisible(period);
    ActAnalDetail->SetChecked(Global->AnalTools[atDetail] != 0);
    // ActAnalSetExecute later reads this number to learn which of the two buttons opened the menu.
    ActAnalSingle->SetTag(button->Tag());
    ActAnalMulti->SetTag(button->Tag());
    ActAnalSingle->SetImageIndex(period ? 16 : 18);
    ActAnalMulti->SetImageIndex(period ? 17 : 19);
    bool single = Global->AnalTools[period ? atPeriodSingle : atRateSingle] != 0;
    ActAnalSingle->SetChecked(single);
    ActAnalMulti->SetChecked(!single);
    button->PopUp(1);
}

void TfrmAMain::ActAnalSetExecute(TObject* Sender)
{
    bool period = ActAnalSingle->Tag() == 16095;
    bool single = Sender == ActAnalSingle;
    // Choosing the multiple entry from the rate button, for example, clears byte 68, changes the
    // picture to 19 and sends 16105 with argument 0.
    Global->AnalTools[period ? atPeriodSingle : atRateSingle] = single;
    PressToolButton(period ? btnAnalDaedeung : btnAnalDeungrak, nullptr);
    RefreshToolImages();
    SendToCharts(period ? 16095 : 16105, single ? 1 : 0);
}

void TfrmAMain::ActAnalDetailExecute(TObject*)
{
    // The entry's check mark is flipped first and then copied to the record. btnAnalSetComboClick
    // reloads it from there on opening, which keeps the two in step.
    ActAnalDetail->SetChecked(!ActAnalDetail->Checked());
    Global->AnalTools[atDetail] = ActAnalDetail->Checked();
}

void TfrmAMain::btnAnalSetupComboClick(TObject* Sender)
{
    auto* button = dynamic_cast<TZQSpeed*>(Sender);
    if (!button)
        return;
    // Leaves the number of the clicked button on the shared entry, where ActAnalSetupExecute picks
    // it up as the control code.
    ActAnalSetup->SetTag(button->Tag());
    button->PopUp(1);
}

void TfrmAMain::ActAnalSetupExecute(TObject*)
{
    PressToolButton(btnAnalEqual, nullptr);
    SendToCharts(static_cast<int>(ActAnalSetup->Tag()), 0);
}

void TfrmAMain::tbAnalDockChanged(TObject*)
{
    // Menus align left while the toolbar is in the left dock and right in any other place.
    TPopupAlignment side = tbAnal->CurrentDock() == TBDockLeft ? paLeft : paRight;
    for (TToolPopupMenu* p :
         {PmAnalInput, PmAnalSlash, PmAnalCircle, PmAnalDot, PmAnalSet, PmAnalSetup, PmAnalPibo, PmAnalGan, PmAnalEtc})
        p->SetAlignment(side);
    // Where the toolbar sits is a setting; a dock outside the numbering keeps the last one.
    if (int at = IndexOfDock(ToolDocks(), tbAnal); at >= 0) {
        Settings.AnalDock = at;
        Settings.AnalRow = tbAnal->DockRow();
    }
}

void TfrmAMain::ApplyToolSettings()
{
    // This is a reference and not a copy, so changes made to Settings during this method show
    // through it.
    const TMainSettings& s = Settings;
    RefreshToolImages();
    // The four remembering buttons take their entry's picture and tool number.
    struct {
        // Array order equals the slot order in ToolSelections: input, pibo, gan, etc.
        TZQSpeed* Button;
        TToolPopupMenu* Menu;
    } const restore[] = {{btnAnalInput, PmAnalInput}, {btnAnalPibo, PmAnalPibo}, {btnAnalGan, PmAnalGan}, {btnAnalEtc, PmAnalEtc}};
    for (int i = 0; i < 4; ++i) {
        TMenuItem* items = restore[i].Menu->Items();
        int at = s.ToolSelections[i];
        // A saved position that the menu does not have is skipped, and the button keeps the
        // picture and number it had.
        if (at < 0 || at >= items->Count())
            continue;
        auto* action = static_cast<TToolItem*>(items->Items(at));
        // The button is only prepared, not pressed, so restoring a choice does not change the
        // current tool.
        restore[i].Button->SetImageIndexNormal(action->ImageIndex());
        restore[i].Button->SetTag(action->Tag());
    }
    ActAnalDetail->SetChecked(Global->AnalTools[atDetail] != 0);
    ScreenToolbarFlag = s.ScreenToolbar != 0;
    AnalToolFlag = s.AnalToolbar != 0;
    TickerFlag = s.Ticker != 0;
    tbAnal->SetVisible(AnalToolFlag);
    // The row is saved first because changing the dock can fire tbAnalDockChanged, which
    // overwrites Settings.AnalRow with the toolbar's row at that moment. The saved value is then
    // applied and written back.
    int row = s.AnalRow;
    // A number that matches no dock leaves the toolbar where it is.
    if (TToolDock* dock = DockOfIndex(ToolDocks(), s.AnalDock))
        tbAnal->SetCurrentDock(dock);
    tbAnal->SetDockRow(row);
    Settings.AnalRow = row;
    ApplyPeriodSettings();
    ApplyViewSettings();
}
