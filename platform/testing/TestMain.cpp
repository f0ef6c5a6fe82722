// Test main of every package that uses the platform: the application object (and
// with it the Qt application, offscreen) exists before the first test runs, so
// message, timer, socket and GUI tests can share it.
//
// Each test process gets a window station of its own (unless one is given), so tests
// running side by side never see each other's windows: a broadcast of one test cannot
// reach the companion of another. The processes a test starts inherit it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Application.h"

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string ownStation;
    if (const char* given = std::getenv("DOVANTRIX_STATION_DIR"); !given || !*given) {
        char folder[] = "/tmp/zqst-XXXXXX";
        if (::mkdtemp(folder)) {
            ownStation = folder;
            ::setenv("DOVANTRIX_STATION_DIR", folder, 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        TApplication app(argc, argv);
        Application->Initialize();
        result = RUN_ALL_TESTS();
    }
    if (!ownStation.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownStation, ignored);
    }
    return result;
}
