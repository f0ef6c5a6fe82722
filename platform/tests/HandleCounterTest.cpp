// Window handles stay unique in a process when the settings folder that holds the
// handle counter changes under it (as each design test gives itself a fresh one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/Messages.h"
#include "platform/testing/TempDir.h"

TEST(HandleCounter, AFreshSettingsFolderNeverHandsOutALiveHandleAgain)
{
    const char* before = std::getenv("DOVANTRIX_CONFIG_DIR");
    const std::string saved = before ? before : "";
    std::vector<HWND> live;
    std::set<HWND> seen;
    for (int folder = 0; folder < 3; ++folder) {
        TempDir dir;
        std::filesystem::permissions(dir.Root(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        ::setenv("DOVANTRIX_CONFIG_DIR", dir.Path().c_str(), 1);
        // More than a block of handles, so that a new block is taken from this folder.
        for (int i = 0; i < 150; ++i) {
            const HWND h = AllocateHWnd([](TMessage&) {});
            EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " handed out twice";
            live.push_back(h);
        }
    }
    for (HWND h : live)
        DeallocateHWnd(h);
    if (before)
        ::setenv("DOVANTRIX_CONFIG_DIR", saved.c_str(), 1);
    else
        ::unsetenv("DOVANTRIX_CONFIG_DIR");
}
