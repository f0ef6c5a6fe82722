// The component packs in one window: toolbars in their docks, a tool window with the
// check-box grid, the news line fading between two headlines and a browser control.
// With --screenshot FILE it renders the window into FILE (PNG) and ends; otherwise it
// stays open until closed.

#include "platform/Application.h"
#include "platform/BrowserControl.h"
#include "platform/demo/PacksDemo.h"

#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    std::string shot;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0)
            shot = argv[i + 1];
    TForm form(nullptr);
    form.SetCaption("도반트릭스 구성요소");
    form.SetBounds(0, 0, 760, 380);
    TPacksDemo d = BuildPacksDemo(&form);
    auto* web = new TBrowserControl(&form);
    web->SetParent(&form);
    web->SetAlign(alClient);
    web->Navigate("https://www.dovantrix.example/notice", "공지사항");
    d.news->SetActive(true);
    form.Show();
    Application->ProcessMessages();
    if (!shot.empty()) {
        std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
        TBitmap image;
        form.PaintTo(&image);
        image.SaveToFile(shot);
        return image.Empty() ? 1 : 0;
    }
    form.OnClose = [](TObject*, TCloseAction&) { Application->Terminate(); };
    Application->Run();
    return 0;
}
