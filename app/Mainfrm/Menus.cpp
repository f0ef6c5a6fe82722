// The menus of the frame: the menu bar from the runtime's menu tree, the top-menu rows and
// their pop-ups from the main-menu list file, and the screen toolbar from the
// module-interface link's tool list.
//
// The list file is outside input: a row with missing or non-numeric fields, an unknown
// kind or a level that is no number is left out with an error line in MenuErrors, and
// the rest of the menu still builds. The user level is compared as a number.
#include "app/Mainfrm.h"

#include "app/_ulinkface.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "core/Zqhtsctrls.h"
#include "platform/Codec.h"
#include "platform/FileOps.h"
#include "platform/ToolPack.h"

#include <charconv>
#include <fstream>

namespace {

// Splits a line at commas; a field in double quotes may hold commas ("" is one quote).
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool ParseInt(std::string text, int& value)
{
    text = Trim(text);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

struct TMenuShortCut {
    int Command;
    uint16_t Key;
    TShiftState Shift;
};

const TMenuShortCut kShortCuts[] = {
    {10002, uint16_t(VK_F1 + 10), {}},          {11100, uint16_t(VK_F1 + 11), {}},          {13010, 'P', {ssCtrl}},
    {13015, 'E', {ssCtrl}},       {15042, 'K', {ssCtrl}},       {101001, 'N', {ssCtrl}},
    {400101, uint16_t(VK_F1 + 3), {}},          {403001, uint16_t(VK_F1 + 2), {}},          {500101, 'F', {ssCtrl}},
    {504001, uint16_t(VK_F1 + 5), {}},          {505001, 'F', {ssAlt}},       {600101, 'S', {ssCtrl}},
    {601001, 'S', {ssAlt}},       {900101, 'U', {ssCtrl}},
};

} // namespace

bool TfrmAMain::ParseMenuRow(const std::string& Line, int LineNumber, TMenuRow& Row)
{
    std::vector<std::string> f = SplitFields(Line);
    if (!f.empty() && Trim(f[0]) == "//")
        return false;
    if (Trim(Line).empty())
        return false;
    auto error = [&](const std::string& what) {
        MenuErrors.push_back(Format("DovanMenu.mnu %d행: %s", LineNumber, what.c_str()));
        WriteLog(MenuErrors.back());
        return false;
    };
    if (f.size() < 6)
        return error("항목이 모자랍니다");
    std::string kind = Trim(f[0]);
    if (kind != "0" && kind != "1")
        return error("알 수 없는 종류 \"" + kind + "\"");
    Row.Popup = kind == "1";
    Row.Caption = FromCp949(f[2]);
    if (!ParseInt(f[4], Row.Level))
        return error("사용자 등급이 숫자가 아닙니다");
    Row.Active = Trim(f[5]) == "1";
    if (Row.Popup) {
        if (!ParseInt(f[1], Row.Parent))
            return error("상위 메뉴 번호가 숫자가 아닙니다");
        Row.Type = f.size() > 6 ? Trim(f[6]) : "";
        bool entry = Row.Type != "1" && Row.Type != "2";
        if (entry && (f.size() < 4 || !ParseInt(f[3], Row.Command)))
            return error("명령 번호가 숫자가 아닙니다");
    }
    return Row.Active && Row.Level <= UserLevel;
}

void TfrmAMain::BuildMainMenu()
{
    // 1. The user level of the login record.
    UserLevel = Global->ClientInfo.UserLevel();
    // 2. The top-level rows of the list file.
    MenuRows.clear();
    TopMenuEntries.clear();
    MenuErrors.clear();
    std::string listFile = ProgramFolder() + "../Data/Menu/DovanMenu.mnu";
    if (FileExists(listFile)) {
        std::ifstream in(listFile, std::ios::binary);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            TMenuRow row;
            if (!ParseMenuRow(line, number, row))
                continue;
            if (row.Popup)
                MenuRows.push_back(row);
            else
                TopMenuEntries.push_back(row.Caption);
        }
    }
    // 3. The menu tree.
    TMenuPack* root = Global->MenuPack.get();
    if (!root || root->GetCount() < 3)
        throw ELoadException("Menu Pack is small");
    // 4.-5. One menu-bar menu per top-level entry.
    TMenuItem* bar = tbMenu->Items();
    for (int i = 0; i < root->GetCount(); ++i) {
        TMenuPack* entry = root->GetMenuPacks(i);
        if (!entry || entry->MenuKind > 2)
            continue;
        std::string title = entry->Title() ? entry->Title() : "";
        TMenuItem* menu = nullptr;
        int start = 0;
        if (title == "설정" || title == "보기" || title == "도움말") {
            for (int k = bar->Count() - 1; k >= 0 && !menu; --k)
                if (bar->Items(k)->Caption() == title)
                    menu = bar->Items(k);
            if (menu && title == "보기")
                start = 7;
            else if (menu && title == "도움말")
                start = tiSepaHelp && tiSepaHelp->Parent() == menu ? menu->IndexOf(tiSepaHelp) + 1 : menu->Count();
        }
        if (!menu) {
            auto* sub = new TToolSubmenuItem(this);
            sub->SetCaption(title);
            sub->SetImageIndex(entry->ImageIndex);
            sub->SetDisplayMode(tdmImageAndText);
            sub->OnPopup = [this](TObject* S) { MenuItemPopup(S); };
            bar->Insert(std::min(i, bar->Count()), sub);
            menu = sub;
        }
        for (int j = 0; j < entry->GetCount(); ++j) {
            TMenuPack* child = entry->GetMenuPacks(j);
            TMenuItem* item = CreateMenuItem(child);
            if (!item)
                continue;
            for (int k = 0; k < child->GetCount(); ++k)
                if (TMenuItem* grand = CreateMenuItem(child->GetMenuPacks(k)))
                    item->Add(grand);
            // A position past the menu's end appends.
            int at = start + j + (child->Command == 902001 ? 4 : 0);
            menu->Insert(std::clamp(at, 0, menu->Count()), item);
        }
    }
}

TMenuItem* TfrmAMain::CreateMenuItem(TMenuPack* Entry)
{
    if (!Entry || Entry->MenuKind > 2 || !Entry->Title())
        return nullptr;
    std::string title = Entry->Title();
    TToolItem* item;
    if (title == "-")
        item = new TToolSeparatorItem(this);
    else if (Entry->GetCount() > 0) {
        item = new TToolSubmenuItem(this);
        if (title == "단축차트")
            item->OnPopup = [this](TObject* S) { ShortChartMenuPopup(S); };
    } else {
        item = new TToolItem(this);
        item->SetImageIndex(Entry->ImageIndex);
        item->SetTag(Entry->Command);
        if (Entry->Command > 0)
            item->OnClick = [this](TObject* Sender) { DoMenuClick(Sender); };
    }
    if (title != "-")
        item->SetCaption(title);
    SetMenuShortCut(item);
    if (Entry->MenuKind == 1)
        item->SetVisible(false);
    else if (Entry->MenuKind == 2)
        item->SetEnabled(false);
    return item;
}

void TfrmAMain::SetMenuShortCut(TToolItem* Item)
{
    Item->SetShortCut(scNone);
    for (const TMenuShortCut& s : kShortCuts)
        if (s.Command == Item->Tag())
            Item->SetShortCut(ShortCut(s.Key, s.Shift));
}

void TfrmAMain::BuildTopMenuPopup(int Row, TMenuItem* Popup)
{
    Popup->Clear();
    for (const TMenuRow& row : MenuRows) {
        if (row.Parent != Row)
            continue;
        if (row.Type == "2") {
            Popup->Add(new TToolSeparatorItem(nullptr));
            continue;
        }
        // The pop-up owns its entries: it is rebuilt on every click.
        auto* item = row.Type == "1" ? new TToolSubmenuItem(nullptr) : new TToolItem(nullptr);
        item->SetCaption(row.Caption);
        if (row.Type == "1") {
            FillTopMenuSubmenu(item);
        } else {
            item->SetTag(row.Command);
            BindTopMenuEntry(item);
        }
        Popup->Add(item);
    }
}

void TfrmAMain::BuildScreenToolbar()
{
    for (TZQImgButton* b : SceneButtons)
        delete b;
    SceneButtons.clear();
    TStringList* tools = LinkFace->ToolList();
    for (int i = 0; i < tools->Count(); ++i) {
        std::string name = tools->Names(i);
        AddScreenToolButton(name, StrToIntDef(tools->ValueFromIndex(i), -1),
                            StrToIntDef(LinkFace->ImageIndexList()->Values(name), -1),
                            StrToIntDef(LinkFace->FontIndexList()->Values(name), -1));
    }
}

void TfrmAMain::BuildMenuComponents()
{
    dkTop = new TToolDock(this);
    dkTop->SetName("dkTop");
    dkTop->SetParent(this);
    // Below the title band, which is laid out by hand.
    dkTop->SetAlign(alNone);
    dkTop->SetBounds(0, 32, Width(), 56);
    tbMenu = new TDockToolbar(this);
    tbMenu->SetName("tbMenu");
    tbMenu->SetMenuBar(true);
    tbMenu->SetCurrentDock(dkTop);
    tlScenes = new TDockToolbar(this);
    tlScenes->SetName("tlScenes");
    tlScenes->SetCurrentDock(dkTop);
    tlScenes->SetDockRow(1);
    // The fixed menus the menu tree fills.
    for (const char* caption : {"설정", "보기", "도움말"}) {
        auto* menu = new TToolSubmenuItem(this);
        menu->SetCaption(caption);
        tbMenu->Items()->Add(menu);
        if (std::string(caption) == "도움말") {
            tiSepaHelp = new TToolSeparatorItem(this);
            menu->Add(tiSepaHelp);
        }
    }
    BuildManageComponents();
    BuildFixedMenuEntries();
    BuildCompanionCodeBoxes();
}

void TfrmAMain::BuildMenus()
{
    LinkFace = std::make_unique<TLinkFace>(FProgramFile);
    TModuleTargets targets;
    targets.Frame = this;
    targets.HelpMenu = tiSepaHelp ? tiSepaHelp->Parent() : nullptr;
    LinkFace->SetupModuleInterface(targets);
    BuildMainMenu();
    BuildUserScreenMenu();
    // The companion's code boxes know the stocks once the masters are loaded.
    for (TZQJongmokComboBox* box : {Jongmok_Jonghab, Jongmok_Jongmok, Jongmok_chart1, Jongmok_mini, Jongmok_chart2})
        box->SetGlobal(Global);
    BuildScreenToolbar();
    BuildTopMenuButtons(true);
}

void TfrmAMain::BuildTopMenuButtons(bool Active)
{
    for (TZQImgButton* b : TopMenuButtons)
        delete b;
    TopMenuButtons.clear();
    // They stand on the title panel, right of the logo: white while the program is in
    // the foreground, silver and inert otherwise.
    TWinControl* panel = pnlTopMenu ? static_cast<TWinControl*>(pnlTopMenu) : this;
    // They start past the title band's title, code box and market state (and the
    // management boxes in debug mode), never over them. The market state fits its text,
    // which changes during the day: room is kept for its longest.
    constexpr int StateWidth = 160;
    int x = imgLogo ? imgLogo->Left() + imgLogo->Width() + 30 : 390;
    for (TControl* c : std::initializer_list<TControl*>{lblTitle, jcbJongmok, lblState, btnManageMenu, cbTR})
        if (c && c->Parent() == panel && (c->Visible() || ((c == btnManageMenu || c == cbTR) && DebugMode)))
            x = std::max(x, c->Left() + std::max(c->Width(), c == lblState ? StateWidth : 0) + 30);
    for (size_t i = 0; i < TopMenuEntries.size() && i < 100; ++i) {
        auto* button = new TZQImgButton(this);
        button->SetParent(panel);
        button->SetCaption(TopMenuEntries[i]);
        if (pnlTopMenu)
            button->SetColor(pnlTopMenu->Color());
        button->Font()->SetColor(Active ? RGB(255, 255, 255) : RGB(192, 192, 192));
        int width = 12 * int(TopMenuEntries[i].size() / 3 + 1) + 10;
        button->SetBounds(x, 9, width, 22);
        x += width + 16;
        if (Active) {
            button->SetTag(NativeInt(i));
            button->OnClick = [this](TObject* Sender) { fnMainMenuClick(Sender); };
        }
        TopMenuButtons.push_back(button);
    }
}

void TfrmAMain::fnMainMenuClick(TObject* Sender)
{
    auto* button = dynamic_cast<TZQImgButton*>(Sender);
    if (!button)
        return;
    if (!TBPopupMenu)
        TBPopupMenu = std::make_unique<TMenuItem>(nullptr);
    BuildTopMenuPopup(static_cast<int>(button->Tag()), TBPopupMenu.get());
    TPoint at = button->ClientToScreen(TPoint{0, button->Height()});
    PopupToolItems(TBPopupMenu.get(), at.X, at.Y);
}
