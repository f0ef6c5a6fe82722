// What the menus do beyond dispatching a command: the fixed entries of the menu bar's
// menus, the special submenus and typed entries of the top-menu pop-ups, the checks of
// "보기", the short-chart titles, putting windows back on the screen, the pictures of
// the screen-toolbar buttons and the partner site's help pages.
//
// Entries whose targets belong to the analysis toolbar, the price bar or the ticker bar
// find them by their component names ("tbTools", "tbAnal", "tbPrices", "tbTicker",
// "tiTicker", "tiViewToolbar", "tiAnalTool"); while a target does not exist the entry
// leaves its check as it is and its click does nothing.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "app/Savescenefrm.h"
#include "app/Userscreen.h"
#include "app/_ulinkface.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqtickercontrol.h"
#include "platform/FileOps.h"
#include "platform/ImgList.h"
#include "platform/IniFiles.h"
#include "platform/Process.h"
#include "platform/ToolPack.h"

namespace {

constexpr int kShortCharts = 10;
constexpr int kShortChartTag = 12000;
constexpr int kToolPictureWidth = 58, kToolPictureHeight = 22;

// A thin line between groups of screen-toolbar buttons.
class TToolSpacer : public TGraphicControl {
public:
    explicit TToolSpacer(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 8, 22); }
    std::string ClassName() const override { return "TToolSpacer"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Pen()->SetColor(RGB(160, 160, 160));
        c->MoveTo(Width() / 2, 3);
        c->LineTo(Width() / 2, Height() - 3);
    }
};

TToolItem* NewItem(const std::string& caption, TNotifyEvent click, int tag = 0)
{
    auto* item = new TToolItem(nullptr);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->OnClick = std::move(click);
    return item;
}

// The built-in button face: raised when normal, sunk when pressed.
void DrawToolFace(TBitmap& b, bool pressed)
{
    b.SetSize(kToolPictureWidth, kToolPictureHeight);
    TCanvas* c = b.Canvas();
    FillRect(c, {0, 0, kToolPictureWidth, kToolPictureHeight}, pressed ? RGB(206, 214, 228) : RGB(246, 247, 250));
    c->Pen()->SetColor(pressed ? RGB(90, 105, 135) : RGB(170, 178, 192));
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, kToolPictureWidth, kToolPictureHeight);
    c->Brush()->SetStyle(bsSolid);
}

bool OpenPage(TfrmAMain& f, const std::string& url)
{
    return f.OpenAddress ? f.OpenAddress(url) : ::OpenWebPage(url);
}

} // namespace

void TfrmAMain::BuildFixedMenuEntries()
{
    TMenuItem* bar = tbMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        const std::string& c = bar->Items(i)->Caption();
        if (c == "설정")
            ConfigMenu = bar->Items(i);
        else if (c == "보기")
            ViewMenu = bar->Items(i);
        else if (c == "도움말")
            HelpMenu = bar->Items(i);
    }
    // "설정": the saved screen sets and the user settings on the server.
    tiSaveUserScene = NewItem("사용자화면 저장", [this](TObject* S) { tiSaveUserSceneClick(S); }, 101);
    ConfigMenu->Add(tiSaveUserScene);
    miUserScene = new TToolSubmenuItem(nullptr);
    miUserScene->SetCaption("사용자화면 불러오기");
    ConfigMenu->Add(miUserScene);
    auto* settings = new TToolSubmenuItem(nullptr);
    settings->SetCaption("사용자설정 관리");
    settings->Add(NewItem("설정 서버저장", [this](TObject* S) { DoMenuClick(S); }, 901005));
    settings->Add(NewItem("설정 내려받기", [this](TObject* S) { DoMenuClick(S); }, 901001));
    ConfigMenu->Add(settings);
    // "보기": the rotation window, and "(없음)" while no chart window is open.
    tiRotation = NewItem("돌려보기", [this](TObject*) { ShowRotationForm(); });
    ViewMenu->Add(tiRotation);
    tiNoWindow = NewItem("(없음)", nullptr);
    tiNoWindow->SetEnabled(false);
    ViewMenu->Add(tiNoWindow);
    if (auto* view = dynamic_cast<TToolItem*>(ViewMenu))
        view->OnPopup = [this](TObject* S) { ViewMenuPopup(S); };
    // "도움말": the partner site's pages before the module library's entries.
    tiHome = NewItem("홈페이지", [this](TObject* S) { tiHomeClick(S); });
    tiMovHelp = NewItem("동영상 도움말", [this](TObject* S) { tiMovHelpClick(S); });
    tiQNA = NewItem("질문답변 게시판", [this](TObject* S) { tiQNAClick(S); });
    int at = HelpMenu->IndexOf(tiSepaHelp);
    for (TMenuItem* item : {tiHome, tiMovHelp, tiQNA})
        HelpMenu->Insert(at < 0 ? HelpMenu->Count() : at++, item);

    // Pictures 0 and 1: the face of a screen-toolbar button with no picture of its own.
    ilToolBtn = new TImageList(this);
    ilToolBtn->SetName("ilToolBtn");
    ilToolBtn->SetWidth(kToolPictureWidth);
    ilToolBtn->SetHeight(kToolPictureHeight);
    for (bool pressed : {false, true}) {
        TBitmap face;
        DrawToolFace(face, pressed);
        ilToolBtn->Add(&face);
    }
}

// --- the top-menu pop-ups -------------------------------------------------------------------

std::string TfrmAMain::ShortChartTitle(int N) const
{
    const std::string fallback = "단축차트" + std::to_string(N);
    const char* user = Global ? Global->UserPath() : nullptr;
    if (!user || !*user)
        return fallback;
    const std::string file = std::string(user) + "/차트설정/Chart" + std::to_string(N) + ".dat";
    if (!FileExists(ResolvePath(file).string()))
        return fallback;
    return TIniFile(ResolvePath(file).string()).ReadString("단축차트", "Title", fallback);
}

void TfrmAMain::FillTopMenuSubmenu(TMenuItem* Submenu)
{
    const std::string& caption = Submenu->Caption();
    if (caption == "단축차트") {
        for (int n = 1; n <= kShortCharts; ++n)
            Submenu->Add(NewItem(ShortChartTitle(n), [this](TObject* S) { UserChartClick(S); }, kShortChartTag + n));
    } else if (caption == "문제해결") {
        Submenu->Add(NewItem("화면위치 초기화", [this](TObject*) { ResetWindowPositions(); }));
    } else if (caption == "사용자화면 불러오기") {
        UserScreen::BuildUserScreenMenu(Submenu, Manager, [this](const std::string& name) { UserSceneClick(name); });
    }
}

void TfrmAMain::BindTopMenuEntry(TMenuItem* Item)
{
    const std::string& caption = Item->Caption();
    // The view switches: the frame's entries of the same name do the switching.
    auto switchOf = [this](const char* name) -> TNotifyEvent {
        return [this, name](TObject*) {
            if (auto* target = dynamic_cast<TMenuItem*>(FindComponent(name)))
                target->Click();
        };
    };
    if (caption == "티커바 보기") {
        auto* bar = dynamic_cast<TControl*>(FindComponent("tbTicker"));
        Item->SetChecked(bar ? bar->Visible() : !Market->Tickers.empty() && Market->Tickers[0]->Visible());
        Item->OnClick = switchOf("tiTicker");
    } else if (caption == "화면툴바+차트툴바") {
        Item->SetChecked(Settings.ScreenToolbar != 0);
        Item->SetEnabled(false);
        Item->OnClick = switchOf("tiViewToolbar");
    } else if (caption == "분석툴") {
        Item->SetChecked(Settings.AnalToolbar != 0);
        Item->SetEnabled(false);
        Item->OnClick = switchOf("tiAnalTool");
    } else {
        Item->OnClick = [this](TObject* S) { DoMenuClick(S); };
    }
}

void TfrmAMain::UserChartClick(TObject* Sender) { DoMenuClick(Sender); }

// --- the menu bar's pop-ups ---------------------------------------------------------------

void TfrmAMain::MenuItemPopup(TObject* Sender)
{
    auto* menu = dynamic_cast<TMenuItem*>(Sender);
    TScene* top = TopChart();
    if (!menu || menu->Caption() != "투자정보" || !top)
        return;
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->Caption() == "기업정보")
            menu->Items(i)->SetEnabled(top->BCode / 10000000 < 3); // stock codes only
}

void TfrmAMain::ShortChartMenuPopup(TObject* Sender)
{
    if (auto* menu = dynamic_cast<TMenuItem*>(Sender))
        for (int k = 0; k < menu->Count(); ++k)
            menu->Items(k)->SetCaption(ShortChartTitle(k + 1));
}

void TfrmAMain::ViewMenuPopup(TObject*)
{
    static const char* const kTargets[][2] = {
        {"화면툴바", "tlScenes"}, {"도구모음", "tbTools"}, {"분석툴", "tbAnal"},
        {"가격표시줄", "tbPrices"}, {"지수티커", "tbTicker"},
    };
    for (int i = 0; i < ViewMenu->Count(); ++i) {
        TMenuItem* item = ViewMenu->Items(i);
        for (const auto& t : kTargets)
            if (item->Caption() == t[0])
                if (auto* target = dynamic_cast<TControl*>(FindComponent(t[1])))
                    item->SetChecked(target->Visible());
    }
    tiNoWindow->SetVisible(MDIChildCount() == 0);
}

// --- window positions ---------------------------------------------------------------------

void TfrmAMain::ResetWindowPositions()
{
    // The forms of the screen that must stay where they are.
    std::vector<TCustomForm*> fixed;
    TSceneList* scenes = Global ? Global->SceneList.get() : nullptr;
    for (int i = 0; scenes && i < scenes->GetCount(); ++i)
        if (TScene* s = scenes->GetScenes(i); s && s->Command == 999999 && s->ParentForm())
            fixed.push_back(s->ParentForm());
    const TSize screen = ScreenSize();
    int a = 0, d = 0;
    for (int i = ScreenFormCount() - 1; i >= 0; --i) {
        TCustomForm* f = ScreenForms(i);
        if (!f || !f->Visible() || f->FormStyle() == fsMDIChild ||
            std::find(fixed.begin(), fixed.end(), f) != fixed.end())
            continue;
        const bool off = f->Left() + f->Width() < 0 || f->Left() > screen.cx || f->Top() < 0 || f->Top() > screen.cy;
        if (!off)
            continue;
        f->SetBounds(a + d, d, f->Width(), f->Height());
        d += 50;
        if (d > 800)
            a += 50;
    }
}

void TfrmAMain::btnInitScreenClick(TObject*) { ResetWindowPositions(); }

// --- the screen toolbar's buttons ---------------------------------------------------------

void TfrmAMain::AddScreenToolButton(const std::string& Name, int Command, int ImageIndex, int FontIndex)
{
    if (Command < 0)
        return;
    if (Command == 0) {
        tlScenes->AddControl(new TToolSpacer(this));
        return;
    }
    auto* button = new TZQImgButton(this);
    button->SetAutoSize(false);
    PaintToolButton(button, ImageIndex);
    button->SetCaption(Name);
    button->SetTag(Command);
    button->OnClick = [this](TObject* Sender) { DoMenuClick(Sender); };
    TObjectList* fonts = LinkFace->FontList();
    if (FontIndex >= 0 && FontIndex < fonts->Count())
        if (auto* font = dynamic_cast<TFont*>(fonts->Items(FontIndex)))
            button->Font()->Assign(font);
    tlScenes->AddControl(button);
    SceneButtons.push_back(button);
}

void TfrmAMain::PaintToolButton(TZQImgButton* Button, int ImageIndex)
{
    TObjectList* pictures = LinkFace->PictureList();
    const int count = pictures->Count();
    // An index past the module's pictures counts as none, which takes the frame's own.
    if (ImageIndex >= 0 && 2 * ImageIndex >= count - 1)
        ImageIndex = -1;
    TBitmap normal, pressed;
    if (ImageIndex >= 0) {
        if (auto* p = dynamic_cast<TBitmap*>(pictures->Items(2 * ImageIndex)))
            normal.Assign(p);
        if (auto* p = dynamic_cast<TBitmap*>(pictures->Items(2 * ImageIndex + 1)))
            pressed.Assign(p);
    } else {
        ilToolBtn->GetBitmap(-ImageIndex - 1, &normal);
        ilToolBtn->GetBitmap(-ImageIndex, &pressed);
    }
    // A picture the lists do not hold would leave a button of no size: the frame's face.
    if (normal.Empty()) {
        ilToolBtn->GetBitmap(0, &normal);
        ilToolBtn->GetBitmap(1, &pressed);
    }
    const int w = normal.Width() + 2, h = normal.Height();
    TBitmap face(w, h), down(w, h);
    FillRect(face.Canvas(), {0, 0, w, h}, tlScenes->Color());
    FillRect(down.Canvas(), {0, 0, w, h}, tlScenes->Color());
    face.Canvas()->Draw(1, 0, &normal);
    down.Canvas()->Draw(1, 0, &pressed);
    Button->SetButtonImage(&face);
    Button->SetMouseDownImage(&down);
    Button->SetBounds(Button->Left(), Button->Top(), w, h);
}

void TfrmAMain::BuildCompanionCodeBoxes()
{
    // Kept out of sight: they exist so that the companion can use the frame's symbol
    // search, whose choice each box passes on to it (Jongmok_JonghabCodeChange).
    TZQJongmokComboBox** boxes[] = {&Jongmok_Jonghab, &Jongmok_Jongmok, &Jongmok_chart1, &Jongmok_mini, &Jongmok_chart2};
    const char* names[] = {"Jongmok_Jonghab", "Jongmok_Jongmok", "Jongmok_chart1", "Jongmok_mini", "Jongmok_chart2"};
    for (int i = 0; i < 5; ++i) {
        auto* box = new TZQJongmokComboBox(this);
        box->SetName(names[i]);
        box->SetTag(310 + i);
        box->SetUse(TZQJongmokComboBox::usStock, true);
        box->SetBounds(0, 0, 90, 21);
        box->SetVisible(false);
        box->OnCodeChange = [this](TObject* Sender, int Code, int, int, const char*) {
            Jongmok_JonghabCodeChange(Sender, Code);
        };
        tlScenes->AddControl(box);
        *boxes[i] = box;
    }
}

void TfrmAMain::PressCompanionCodeBoxQuery(int Tag)
{
    TZQJongmokComboBox* boxes[] = {Jongmok_Jonghab, Jongmok_Jongmok, Jongmok_chart1, Jongmok_mini, Jongmok_chart2};
    if (Tag >= 310 && Tag <= 314 && boxes[Tag - 310])
        boxes[Tag - 310]->ButtonQuery()->Click();
}

// --- help pages and the companion's screens -------------------------------------------------

void TfrmAMain::tiHomeClick(TObject*) { OpenPage(*this, "https://" + PartnerSiteHost + "/brevan/?Gcode=000_004_016"); }

void TfrmAMain::tiMovHelpClick(TObject*) { OpenPage(*this, "https://" + PartnerSiteHost + "/brevan/chartvod.jsp"); }

void TfrmAMain::tiQNAClick(TObject*)
{
    OpenPage(*this, "https://" + PartnerSiteHost + "/brevan/bbs/pdsView.jsp?name=brevan_002");
}

void TfrmAMain::TBItem61Click(TObject*) { OpenScreen(203101); }

void TfrmAMain::TBItem62Click(TObject*) { DispatchCommand(306); }

void TfrmAMain::btnM_SiwhangClick(TObject*) { DispatchCommand(307); }

// --- saved screen sets and the rotation window --------------------------------------------

void TfrmAMain::tiSaveUserSceneClick(TObject*)
{
    UserScreen::TUserScreenHost host = UserScreenHost();
    UserScreen::ShowSaveSceneDialog(host, this, Manager);
    BuildUserScreenMenu();
}

void TfrmAMain::UserSceneClick(const std::string& Name)
{
    UserScreen::TUserScreenHost host = UserScreenHost();
    UserScreen::UserSceneClick(host, Name);
}

void TfrmAMain::BuildUserScreenMenu()
{
    UserScreen::BuildUserScreenMenu(miUserScene, Manager, [this](const std::string& name) { UserSceneClick(name); });
}
