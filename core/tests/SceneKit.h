// What the scene tests share: an installation with the stand-in screen modules in its DLL
// folder and the forms package in its program folder, a menu file naming them, and a
// runtime on it with a few masters.
#pragma once

#include "core/testing/RuntimeFixtures.h"
#include "RuntimeKit.h"
#include "platform/testing/Screenshots.h"

#include "core/Zqglobal.h"
#include "platform/Application.h"
#include "platform/Codec.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scenekit {

namespace fs = std::filesystem;

inline fs::path BuiltModules() { return fs::read_symlink("/proc/self/exe").parent_path() / "modules"; }

inline fs::path Screenshots()
{
    return ScreenshotFolder();
}

// Whether a library of that file name is mapped into this process.
inline bool Mapped(const std::string& fileName)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string l; std::getline(maps, l);)
        if (l.size() >= fileName.size() && l.compare(l.size() - fileName.size(), fileName.size(), fileName) == 0)
            return true;
    return false;
}

// The menu file of the tests: one top-level menu and its screens.
inline std::string MenuFile()
{
    const char* lines[] = {
        "AC;1;0;0;0;0;화면;화면;0;0;;;0;0;0;0",
        "AC;10;1;0;900001;0;샘플 화면;샘플;0;0;DLL;ZQSampleScreen.dll;1;0;0;0",
        "AC;11;1;0;900002;0;폼 없음;폼;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;12;1;0;900003;0;설정 오류;설정;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;13;1;0;900004;0;종목 오류;종목;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;14;1;0;900005;0;여러 화면;여러;0;0;DLL;ZQSampleScreen.dll;0;0;0;0",
        "AC;15;1;0;900006;0;인스턴스 오류;인스턴스;0;0;DLL;ZQSampleRaising.dll;0;0;0;0",
        "AC;16;1;0;900007;0;진입점 없음;진입점;0;0;DLL;ZQNoEntry.dll;0;0;0;0",
        "AC;17;1;0;900008;0;없는 모듈;없는;0;0;DLL;ZQMissing.dll;0;0;0;0",
        "AC;18;1;0;900009;0;바깥 모듈;바깥;0;0;../../tmp;ZQOutside.dll;0;0;0;0",
        "AC;19;1;0;900010;0;절대 경로;절대;0;0;/tmp;ZQAbsolute.dll;0;0;0;0",
        "AC;20;1;0;701001;0;종목 정보;정보;0;1;https://example.test/stock?code;;0;0;0;0",
        "AC;21;1;0;720000;0;공지;공지;0;1;https://example.test/notice;;0;0;0;0",
        "AC;22;1;0;703000;0;도움말;도움말;0;2;https://example.test/help;;0;0;0;0",
        "AC;23;1;0;703001;0;파일;파일;0;2;file:///etc/passwd;;0;0;0;0",
    };
    std::string text;
    for (const char* l : lines)
        text += ToCp949(l) + "\r\n";
    return text;
}

// An installation: Bin with the forms package, DLL with the screen modules, the menu file
// and the masters.
struct TSceneInstall : RuntimeFixtures::TInstall {
    TSceneInstall()
    {
        fs::create_directories(Root / "DLL");
        for (const char* m : {"ZQSampleScreen.dll", "F990100.dll", "ZQSampleRaising.dll", "ZQNoEntry.dll"})
            fs::copy_file(BuiltModules() / m, Root / "DLL" / m);
        fs::copy_file(BuiltModules() / "ZQDdeForms.bpl", Root / "Bin" / "ZQDdeForms.bpl");
        Write("Data/Menu/scenes.mnu", MenuFile());
    }
};

using RuntimeFixtures::Stock;
using RuntimeFixtures::Jisu;

inline const std::vector<RuntimeFixtures::TRecord> Stocks()
{
    return {Stock(10000001, "005930", "가나전자"), Stock(10000002, "000660", "다라반도체"),
            Stock(10000003, "035420", "마바포털"), Stock(10000004, "A1&B=2", "사아기호"),
            Stock(10000005, "000670", "다라화학")};
}

// A runtime of the installation, its masters filled and the menu loaded.
inline void Prepare(TZQGlobal& g, const TSceneInstall& inst)
{
    g.SetDefault(inst.Exec());
    RuntimeFixtures::Fill(g.MasterList->Stock.get(), Stocks());
    RuntimeFixtures::Fill(g.MasterList->Jisu.get(), {Jisu(30000001, "001", "종합")});
    g.LastCode.SetCode(1, 10000001);
    g.SetupMenuFile("scenes.mnu");
}

// The lines a module screen's list shows.
inline std::vector<std::string> Shown(TCustomForm* form)
{
    std::vector<std::string> lines;
    auto* list = dynamic_cast<TListBox*>(form ? form->FindComponent("Received") : nullptr);
    for (int i = 0; list && i < list->Items()->Count(); ++i)
        lines.push_back(list->Items()->Strings(i));
    return lines;
}

inline bool ShowsPrefix(TCustomForm* form, const std::string& prefix)
{
    for (const std::string& l : Shown(form))
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace scenekit
