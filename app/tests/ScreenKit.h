// What the saved-screen, save-dialog and rotation tests share: an installation whose menu
// file defines a chart command and a few other screens, a runtime on it with a stock
// master, screens built in test code (a form with a manager that keeps a symbol code and
// a text as its settings), and a form in the frame's place that holds the chart windows.
#pragma once

#include "LoginFixture.h"
#include "app/Userscreen.h"
#include "core/testing/RuntimeFixtures.h"
#include "core/Zqglobal.h"
#include "platform/Application.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/Graphics.h"
#include "platform/testing/Pump.h"
#include "platform/testing/Screenshots.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screenkit {

namespace fs = std::filesystem;

inline fs::path Screenshots()
{
    return ScreenshotFolder();
}

inline void Screenshot(TWinControl* w, const std::string& name)
{
    TBitmap image;
    w->PaintTo(&image);
    image.SaveToFile((Screenshots() / name).string());
}

inline std::string MenuFile()
{
    const char* lines[] = {
        "AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0",
        "AC;10;1;0;101001;0;차트;차트;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;11;1;0;900001;0;현재가;현재가;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;12;1;0;900011;0;관심종목;관심;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;13;1;0;999999;0;설정;설정;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
    };
    std::string text;
    for (const char* l : lines)
        text += ToCp949(l) + "\r\n";
    return text;
}

// A screen of the tests: its settings are the symbol code and a text of its own.
class TTestScreen : public TForm {
public:
    TTestScreen(TComponent* AOwner, int ACommand) : TForm(AOwner)
    {
        SetCaption(ACommand == UserScreen::ChartCommand ? "차트" : "화면 " + std::to_string(ACommand));
        SetBounds(10, 10, 300, 200);
        Manager = new TZQManager(this);
        Manager->SetName("Manager");
        Manager->OnGetConfig = [this](TObject*, BREVAN_CONFIG c) {
            LE::PutI32(c->Screen(), Code);
            std::memcpy(c->Screen() + 4, Setting.data(), std::min<size_t>(Setting.size(), 90));
            ChartFile = ReadCp949Field(c->Bytes + BREVAN_CONFIG_VER0::ChartFileAt, BREVAN_CONFIG_VER0::ChartFileSize);
        };
        Manager->OnSetConfig = [this](TObject*, BREVAN_CONFIG c) {
            Code = LE::GetI32(c->Screen());
            Setting = std::string(reinterpret_cast<const char*>(c->Screen() + 4));
            ChartFile = ReadCp949Field(c->Bytes + BREVAN_CONFIG_VER0::ChartFileAt, BREVAN_CONFIG_VER0::ChartFileSize);
        };
        Manager->OnCodeChange = [this](TObject*, int code, int, int, const char*) {
            Code = code;
            Codes.push_back(code);
        };
    }
    std::string ClassName() const override { return "TTestScreen"; }
    TZQManager* Manager;
    int Code = 0;
    std::string Setting;
    std::string ChartFile;
    std::vector<int> Codes; // every code the screen was given
};

inline std::vector<RuntimeFixtures::TRecord> Stocks()
{
    using RuntimeFixtures::Stock;
    return {Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체"),
            Stock(10000003, "035420", "마바포털"), Stock(10000004, "000670", "다라화학"),
            Stock(10059300, "059300", "사아기계"), Stock(10012310, "00123A", "자차우선")};
}

// The installation, the runtime, the frame's stand-in and a host on them; screens open
// through the host as the frame would open them from a set.
struct TScreenBench {
    RuntimeFixtures::TInstall OwnInst;
    const RuntimeFixtures::TInstall& Inst; // the bench's own, or one a later start shares
    TForm* Frame = new TForm(nullptr);
    TZQGlobal* G = new TZQGlobal(Frame);
    TZQManager* MainManager = new TZQManager(Frame);
    bool Restart = false;
    std::vector<std::string> Log, Reports;
    UserScreen::TUserScreenHost Host;

    explicit TScreenBench(const RuntimeFixtures::TInstall* shared = nullptr) : Inst(shared ? *shared : OwnInst)
    {
        Application->SetMainForm(Frame);
        Frame->SetBounds(0, 0, 1000, 700);
        Inst.Write("Data/Menu/screens.mnu", MenuFile());
        G->SetDefault(Inst.Exec());
        RuntimeFixtures::Fill(G->MasterList->Stock.get(), Stocks());
        G->LastCode.SetCode(1, 10000001);
        G->SetupMenuFile("screens.mnu");
        MainManager->LinkGlobal(G);
        G->SetMainManager(MainManager);
        Host.Global = G;
        Host.MainForm = Frame;
        Host.RestartFlag = &Restart;
        Host.WriteLog = [this](const std::string& l) { Log.push_back(l); };
        Host.ReportException = [this](const std::string& s, const std::string& m) { Reports.push_back(s + ": " + m); };
        Host.CreateScene = [this](int command) { return Open(command); };
        Host.PumpSteps = 1;
    }
    ~TScreenBench()
    {
        CloseAll();
        Application->SetMainForm(nullptr);
        delete Frame;
    }

    // A screen of the command, as the runtime wraps a module's form; charts are chart
    // windows of the frame.
    TScene* Open(int command, int code = 0)
    {
        TScenePack* d = G->ScenePackList->ScenePackOf(command);
        if (!d)
            return nullptr;
        const bool chart = command == UserScreen::ChartCommand;
        auto* form = new TTestScreen(chart ? static_cast<TComponent*>(Frame) : Application, command);
        if (chart)
            form->SetFormStyle(fsMDIChild);
        const std::string text = code ? std::to_string(code) : "";
        TScene* s = G->OpenFormScene(d, form, code ? text.c_str() : nullptr);
        if (s)
            form->Show();
        return s;
    }
    static TTestScreen* Screen(TScene* s) { return s ? static_cast<TTestScreen*>(s->ParentForm()) : nullptr; }
    TScene* Scene(int i) const { return G->SceneList->GetScenes(i); }
    int Count() const { return G->SceneList->GetCount(); }
    void CloseAll()
    {
        while (G->SceneList->GetCount() > 0)
            G->SceneList->GetScenes(G->SceneList->GetCount() - 1)->ParentForm()->Close();
        PumpFor(5);
    }
    std::string Folder() const { return UserScreen::UserScreenFolder(G); }
};

// Steps run from the loop after a delay, and message boxes answered and recorded.
using TScript = logintest::Script;
using TDialogs = logintest::Dialogs;

// One record as a file holds it.
inline std::string Record(int command, int code, int l = 20, int t = 30, int w = 320, int h = 240, int state = 0,
                          const std::string& chartFile = "", const std::string& setting = "")
{
    BREVAN_CONFIG_VER0 r;
    r.SetInt(BREVAN_CONFIG_VER0::CommandAt, command);
    r.SetInt(BREVAN_CONFIG_VER0::LeftAt, l);
    r.SetInt(BREVAN_CONFIG_VER0::TopAt, t);
    r.SetInt(BREVAN_CONFIG_VER0::WidthAt, w);
    r.SetInt(BREVAN_CONFIG_VER0::HeightAt, h);
    r.SetInt(BREVAN_CONFIG_VER0::WindowStateAt, state);
    LE::PutI32(r.Screen(), code);
    std::memcpy(r.Screen() + 4, setting.data(), std::min<size_t>(setting.size(), 90));
    std::string cp = ToCp949(chartFile);
    std::memcpy(r.Bytes + BREVAN_CONFIG_VER0::ChartFileAt, cp.data(), std::min<size_t>(cp.size(), 261));
    return std::string(reinterpret_cast<const char*>(r.Bytes), BREVAN_CONFIG_VER0::Size);
}

} // namespace screenkit
