#pragma once
// The design host as the tests use it: both packages loaded from the build's bin folder,
// a designer with its own registry folder, message boxes answered and recorded, and
// scripted steps run from the loop while an editor is shown modally.

#include <gtest/gtest.h>
#include "platform/testing/Screenshots.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/programs/DesignHost/DesignForm.h"
#include "platform/Dialogs.h"
#include "platform/ExtCtrls.h"
#include "platform/FormFile.h"
#include "platform/StdCtrls.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Script.h"

namespace designtest {

// The scripted user of modal windows (platform/testing/Script.h).
using ::Script;

namespace fs = std::filesystem;

inline fs::path BinDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }
inline std::string Package(const char* Name) { return (BinDir() / Name).string(); }

inline void LoadBoth()
{
    for (const char* p : {"libZQBrevan2DataDcl.so", "libZQDdeLib.so"}) {
        const std::string desc = std::string(p).substr(3, std::string(p).size() - 6);
        bool have = false;
        for (const auto& l : DesignIntf::LoadedPackages())
            have = have || l == desc;
        if (!have)
            DesignIntf::LoadDesignPackage(Package(p));
    }
}

// What a user does to the editors' controls: types a text and presses Enter, picks an
// entry, ticks a box.
inline void Type(TEdit* e, const std::string& Text)
{
    e->SetText(Text);
    char32_t key = U'\r';
    e->OnKeyPress(e, key);
}

inline void Pick(TComboBox* c, int Index)
{
    c->SetItemIndex(Index);
    c->OnChange(c);
}

inline void Tick(TCheckBox* c, bool On)
{
    c->SetChecked(On);
    c->OnClick(c);
}

inline std::string Shot(const std::string& Name)
{
    return (ScreenshotFolder() / (Name + ".png")).string();
}


class DesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("DOVANTRIX_CONFIG_DIR", (Dir.Root() / "config").c_str(), 1);
        fs::create_directories(Dir.Root() / "config");
        fs::permissions(Dir.Root() / "config", fs::perms::owner_all, fs::perm_options::replace);
        TDialogService::SetAnswer([this](const TDialogRequest& r) {
            Messages.push_back(r.Text);
            if (r.Kind == "MessageBox")
                return Yes ? int(IDYES) : int(IDNO);
            return int(mrOk);
        });
        LoadBoth();
        Designer = std::make_unique<DesignIntf::TDesigner>();
    }
    void TearDown() override { TDialogService::ClearAnswer(); }

    // The form written, read back into a new designer and written again.
    std::string RoundTrip()
    {
        const std::string file = Dir.File("form.txt");
        Designer->SaveForm(file);
        DesignIntf::TDesigner again;
        again.LoadForm(file);
        return WriteFormText(again.Form());
    }

    TempDir Dir;
    std::vector<std::string> Messages;
    bool Yes = true;   // the answer to a yes-or-no box
    std::unique_ptr<DesignIntf::TDesigner> Designer;
    Script User;
};

} // namespace designtest
