// The developer's management menu: the "관리메뉴" of the menu bar and the management
// button's pop-up (build date, the companion's timer base, the link addresses, the system
// message window, fixed screen commands), the command lists ".admin" and ".badmin" beside
// the program, and the developer box that opens a module by its number. The button, the
// box and the menu show in debug mode only.
#include "app/Mainfrm.h"

#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqglobal/MenuFile.h"
#include "core/Zqstrutils.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Endian.h"
#include "platform/FileOps.h"
#include "platform/StdCtrls.h"
#include "platform/ToolPack.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// The screens of the management pop-up's three fixed submenus.
struct TCommandRange {
    int First, Last;
};
constexpr TCommandRange kManageScreens[] = {{503001, 503004}, {502001, 502005}, {501001, 501006}};
constexpr int kManageFixedEntries = 4; // "__DATETIME__", a separator and the two entries
constexpr int kAutoCaptureCommand = 350;

// The fields of a menu-pack line, each ended by ';', as the runtime reads them: a title
// with a blank in it stays whole and the fields behind it keep their places.
std::vector<std::string> MenuPackFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t p; (p = line.find(';', start)) != std::string::npos; start = p + 1)
        fields.push_back(line.substr(start, p - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(ResolvePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TToolItem* NewEntry(const std::string& caption, int tag, TNotifyEvent click)
{
    auto* item = new TToolItem(nullptr);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->OnClick = std::move(click);
    return item;
}

} // namespace

void TfrmAMain::BuildManageComponents()
{
    // "관리메뉴" at the end of the menu bar, hidden until debug mode shows it.
    auto* manage = new TToolSubmenuItem(this);
    manage->SetCaption("관리메뉴");
    manage->Add(NewEntry("__DATETIME__", 0, nullptr));
    manage->Add(new TToolSeparatorItem(nullptr));
    manage->Add(NewEntry("접속 아이피", 0, [this](TObject* S) { TBManageItem1Click(S); }));
    manage->Add(NewEntry("시스템 메세지 창", 0, [this](TObject* S) { TBManageItem2Click(S); }));
    manage->SetVisible(false);
    tbMenu->Items()->Add(manage);
    ManageMenu = manage;

    // The management button's pop-up.
    pmManageMenu = std::make_unique<TMenuItem>(nullptr);
    pmManageMenu->Add(NewEntry("날짜", 0, nullptr));
    btnTimerView = NewEntry("타이머기준 : 0", 0, nullptr);
    pmManageMenu->Add(btnTimerView);
    pmManageMenu->Add(NewEntry("접속아이피", 0, [this](TObject* S) { TBManageItem1Click(S); }));
    pmManageMenu->Add(NewEntry("시스템 메시지 창", 0, [this](TObject* S) { TBManageItem2Click(S); }));
    for (const TCommandRange& r : kManageScreens) {
        auto* sub = new TToolSubmenuItem(nullptr);
        sub->SetCaption(Format("%06d-%06d", r.First, r.Last));
        for (int c = r.First; c <= r.Last; ++c)
            sub->Add(NewEntry(Format("%06d", c), c, [this](TObject* S) { DoMenuClick(S); }));
        pmManageMenu->Add(sub);
    }
    pmManageMenu->Add(NewEntry("[테스트]자동포착모니터", kAutoCaptureCommand, [this](TObject* S) { DoMenuClick(S); }));

    btnManageMenu = new TZQImgButton(this);
    btnManageMenu->SetName("btnManageMenu");
    // In debug mode the management button and the developer box stand on the title
    // panel right of the market state.
    TWinControl* band = pnlTopMenu ? static_cast<TWinControl*>(pnlTopMenu) : this;
    const int bandLeft = lblState ? lblState->Left() + std::max(lblState->Width(), 160) + 8 : 205;
    btnManageMenu->SetParent(band);
    btnManageMenu->SetCaption("관리");
    btnManageMenu->SetBounds(bandLeft, 9, 40, 22);
    btnManageMenu->SetVisible(false);
    btnManageMenu->OnClick = [this](TObject* S) { btnManageMenuClick(S); };

    cbTR = new TComboBox(this);
    cbTR->SetName("cbTR");
    cbTR->SetParent(band);
    cbTR->SetBounds(bandLeft + 45, 9, 70, 22);
    cbTR->SetText("000001");
    cbTR->SetVisible(false);
    cbTR->OnKeyPress = [this](TObject* S, char32_t& K) { cbTRKeyPress(S, K); };

    tbToolDebug = new TToolWindow(this);
    tbToolDebug->SetName("tbToolDebug");
    tbToolDebug->SetCaption("시스템 메시지 창");
    tbToolDebug->SetParent(this);
    tbToolDebug->SetBounds(10, 130, 600, 200);
    tbToolDebug->SetClientAreaSize(600, 180);
    auto* lines = new TListBox(this);
    lines->SetName("lbDebug");
    tbToolDebug->SetClient(lines);
    tbToolDebug->SetVisible(false);
}

std::string TfrmAMain::FindMenuTitle(int Command) const
{
    for (auto it = MenuPackLines.rbegin(); it != MenuPackLines.rend(); ++it) {
        const std::string& line = *it;
        if (line.size() <= 2 || line[0] == '/' || line[1] == '/')
            continue;
        std::vector<std::string> f = MenuPackFields(line);
        if (f.size() > 4 && ZQStrUtils::ZQStrToInt(f[4], 0) == Command)
            return f.size() > 6 ? f[6] : std::string();
    }
    return "";
}

void TfrmAMain::LoadManageMenu(const std::string& MenuFile)
{
    // 1. The build's date and time.
    const std::string built = Format("%s %s", __DATE__, __TIME__);
    for (int i = 0; i < ManageMenu->Count(); ++i)
        if (ManageMenu->Items(i)->Caption() == "__DATETIME__")
            ManageMenu->Items(i)->SetCaption(built);
    pmManageMenu->Items(0)->SetCaption(built);

    // 2. The command lists: the menu is built again from its fixed entries each time, so
    // a second call does not add them twice.
    while (ManageMenu->Count() > kManageFixedEntries)
        delete ManageMenu->Items(ManageMenu->Count() - 1);
    MenuPackLines.clear();
    std::string folder = ProgramFolder();
    folder.pop_back();
    const std::string menuPath = ZQGlobalMenu::MenuFilePath(folder, MenuFile);
    if (menuPath.empty() || !FileExists(ResolvePath(menuPath).string()))
        return;
    {
        std::string bytes = ReadWholeFile(menuPath);
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            MenuPackLines.push_back(FromCp949(line));
            start = end == std::string::npos ? bytes.size() : end + 1;
        }
    }
    // 3. One entry per value: a separator for 0 or less, else the command's item.
    auto add = [this](int value) {
        if (value <= 0) {
            ManageMenu->Add(new TToolSeparatorItem(nullptr));
            return;
        }
        ManageMenu->Add(NewEntry(FindMenuTitle(value), value, [this](TObject* S) { ManageMenuClick(S); }));
    };
    const std::string admin = ChangeFileExt(FProgramFile, ".admin");
    if (FileExists(admin)) {
        std::ifstream in(admin, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            add(ZQStrUtils::ZQStrToInt(Trim(line), 0)); // a line that is no number counts as 0
    }
    const std::string badmin = ChangeFileExt(FProgramFile, ".badmin");
    if (FileExists(badmin)) {
        std::string bytes = ReadWholeFile(badmin);
        // A file of one value or less adds nothing; a cut last value is left out.
        if (bytes.size() > 4)
            for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
                add(LE::GetI32(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
    }
    // The management pop-up's screens take their captions from the menu-pack file.
    for (int i = 0; i < pmManageMenu->Count(); ++i) {
        TMenuItem* sub = pmManageMenu->Items(i);
        for (int k = 0; k < sub->Count(); ++k)
            if (std::string title = FindMenuTitle(static_cast<int>(sub->Items(k)->Tag())); !title.empty())
                sub->Items(k)->SetCaption(title);
    }
}

TScene* TfrmAMain::OpenDevScreen(int Command)
{
    if (Command <= 0 || !Global)
        return nullptr;
    TScene* scene = Global->DevCreateScene(Command);
    if (scene && scene->ParentForm() && ZQCommon::CanFormShow(scene->ParentForm()))
        scene->ParentForm()->Show();
    return scene;
}

void TfrmAMain::ManageMenuClick(TObject* Sender)
{
    auto* component = dynamic_cast<TComponent*>(Sender);
    if (!component)
        return;
    const int command = static_cast<int>(component->Tag());
    const std::string title = SenderTitle(Sender);
    if (Global)
        Global->SendLog("Scene", title.empty()
                                     ? Format("개발메뉴선택 [Command: %d]", command)
                                     : Format("개발메뉴선택 [Title: %s, Command: %d]", title.c_str(), command));
    OpenDevScreen(command);
}

void TfrmAMain::cbTRKeyPress(TObject*, char32_t& Key)
{
    if (Key == U'\r') {
        Key = 0;
        // Digits only reach the box, so the number names one module in the DLL folder.
        const std::string text = Trim(cbTR->Text());
        if (OpenDevScreen(ZQStrUtils::ZQStrToInt(text, 0))) {
            TStrings* list = cbTR->Items();
            if (int at = list->IndexOf(text); at >= 0)
                list->Delete(at);
            list->Add(text);
        }
        return;
    }
    if (!(Key >= U'0' && Key <= U'9') && Key != U'\b')
        Key = 0;
}

void TfrmAMain::btnManageMenuClick(TObject*)
{
    TPoint at = btnManageMenu->ClientToScreen(TPoint{0, btnManageMenu->Height()});
    PopupToolItems(pmManageMenu.get(), at.X, at.Y);
}

void TfrmAMain::TBManageItem1Click(TObject*)
{
    const auto& info = Global->ClientInfo;
    MessageBox(Format("DOVANTRIX IP : %s\r\n\rDOVANTRIX PORT : %d\r\n\r========================\r\n\r시세 IP : %s\r\n\r"
                      "시세 PORT : %d ",
                      info.RealHost().c_str(), info.RealPort(), RealCom->GetBrevanHost().c_str(), RealCom->GetBrevanPort()),
               Application->Title(), MB_OK);
}

void TfrmAMain::TBManageItem2Click(TObject*)
{
    if (!DebugMode)
        return;
    if (!tbToolDebug->Visible())
        if (auto* lines = dynamic_cast<TListBox*>(tbToolDebug->Client()))
            lines->Items()->Assign(&MmDebug);
    tbToolDebug->SetVisible(!tbToolDebug->Visible());
}
