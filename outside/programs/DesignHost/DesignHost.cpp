// The design host: loads the design packages found beside it (or the ones named), lists
// their palette pages and editors, places a component of each palette class on a form,
// runs a component's editor verb when asked, and saves the form as a form file.
//
//   zq-design-host [--package FILE]... [--place CLASS]... [--verb CLASS:N] [--save FILE]
//                  [--screenshot FILE]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/programs/DesignHost/DesignForm.h"
#include "platform/Application.h"
#include "platform/Graphics.h"

namespace fs = std::filesystem;
using namespace DesignIntf;

namespace {

// The palette: one line per page with its classes.
class TPaletteView : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
protected:
    // The variable y is the running top of the next text line: 18 pixels after a bold page
    // heading, 16 after a row of classes and 4 more between pages.
    void Paint() override
    {
        TCanvas* c = Canvas();
        FillRect(c, Rect(0, 0, Width(), Height()), clBtnFace);
        c->Brush()->SetStyle(bsClear);
        int y = 4;
        for (const auto& page : PalettePages()) {
            std::string line = page.Name + " (" + page.Package + "):";
            { TFontStyles bold; bold.Include(fsBold); c->Font()->SetStyle(bold); }
            c->TextOut(4, y, line);
            c->Font()->SetStyle(TFontStyles());
            y += 18;
            std::string classes;
            for (std::size_t i = 0; i < page.Classes.size(); ++i) {
                classes += (classes.empty() ? "" : "  ") + page.Classes[i];
                // A row is drawn once it is longer than 80 characters or the last class is
                // reached, so it can pass 80 by part of one name. A page without classes shows its
                // heading alone.
                if (classes.size() > 80 || i + 1 == page.Classes.size()) {
                    c->TextOut(16, y, classes);
                    y += 16;
                    classes.clear();
                }
            }
            y += 4;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Application->Initialize();
    std::vector<std::string> packages, place, verbs;
    std::string save, shot;
    // Every option takes one value, so the arguments are read in pairs.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--package")
            packages.push_back(v);
        else if (a == "--place")
            place.push_back(v);
        else if (a == "--verb")
            verbs.push_back(v);
        else if (a == "--save")
            save = v;
        else if (a == "--screenshot")
            shot = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (packages.empty()) {
        // The link names the running executable, so the default packages are looked for beside it,
        // whatever the current directory is.
        const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
        packages = {(here / "libZQBrevan2DataDcl.so").string(), (here / "libZQDdeLib.so").string()};
    }
    // A refused package does not stop the others from loading; the count only turns the final exit
    // code into 1.
    int failed = 0;
    for (const auto& p : packages) {
        try {
            LoadDesignPackage(p);
            // A successful load appends its name last, so the back of the list is the package just
            // loaded.
            std::printf("loaded %s\n", LoadedPackages().back().c_str());
        } catch (const Exception& e) {
            std::printf("refused: %s\n", e.Message.c_str());
            ++failed;
        }
    }
    // Printed after all loads, because several packages can add classes to one page. The package
    // shown is the one that created the page.
    for (const auto& page : PalettePages()) {
        std::printf("page %s (%s):", page.Name.c_str(), page.Package.c_str());
        for (const auto& c : page.Classes)
            std::printf(" %s", c.c_str());
        std::printf("\n");
    }
    for (const auto& e : ComponentEditors())
        std::printf("component editor %s for %s\n", e.EditorName.c_str(), e.ClassName.c_str());
    for (const auto& e : PropertyEditors())
        std::printf("property editor %s for %s.%s (%s)\n", e.EditorName.c_str(), e.ClassName.c_str(),
                    e.PropertyName.c_str(), e.PropertyType.c_str());

    TDesigner designer;
    try {
        int top = 8;
        for (const auto& c : place) {
            TComponent* comp = designer.PlaceComponent(c, 8, top);
            // Only controls take up room. A control 25 high placed at 8 puts the next one at 8 +
            // 25 + 8 = 41, while a component that is no control leaves top as it was.
            if (auto* ctl = dynamic_cast<TControl*>(comp))
                top += ctl->Height() + 8;
            auto ed = designer.EditorOf(comp);
            std::printf("placed %s:", comp->Name().c_str());
            for (int v = 0; v < ed->GetVerbCount(); ++v)
                std::printf(" [%s]", ed->GetVerb(v).c_str());
            std::printf("\n");
        }
        for (const auto& v : verbs) {
            const auto colon = v.find(':');
            // The part before the colon is looked up as a component name, not a class: "ZQGrid1:2"
            // runs verb 2 of ZQGrid1. Without a colon the whole text is the name and verb 0 runs.
            TComponent* comp = designer.Form()->FindComponent(v.substr(0, colon));
            if (!comp)
                throw Exception("no component " + v.substr(0, colon));
            // The editor is a temporary that lives until the end of this statement, so it outlasts
            // the verb it runs.
            designer.EditorOf(comp)->ExecuteVerb(colon == std::string::npos ? 0 : std::stoi(v.substr(colon + 1)));
        }
        // Saving comes after the verbs, so the file holds what they changed.
        if (!save.empty())
            designer.SaveForm(save);
        if (!shot.empty()) {
            fs::create_directories(fs::path(shot).parent_path());
            designer.Form()->Show();
            // Pending messages are handled between showing and capturing, which gives the form its
            // chance to paint first.
            Application->ProcessMessages();
            designer.Form()->SaveScreenshot(shot);
            TForm palette(nullptr);
            palette.SetCaption("Palette");
            palette.SetBounds(0, 0, 640, 150);
            auto* view = new TPaletteView(&palette);
            view->SetParent(&palette);
            view->SetAlign(alClient);
            palette.Show();
            Application->ProcessMessages();
            const fs::path p(shot);
            // The palette picture goes beside the form's: "out/form.png" gives
            // "out/formPalette.png".
            palette.SaveScreenshot((p.parent_path() / (p.stem().string() + "Palette" + p.extension().string())).string());
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message.c_str());
        return 1;
    }
    std::printf("modified %d\n", designer.ModifiedCount());
    // Exit codes: 2 for an unknown option, 1 for an exception caught above or a refused package, 0
    // otherwise.
    return failed ? 1 : 0;
}
