// Test main of every package that uses the platform: the application object (and
// with it the Qt application, offscreen) exists before the first test runs, so
// message, timer, socket and GUI tests can share it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
