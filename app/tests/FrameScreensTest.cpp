// The frame's saved sets: its manager answers the sets' inter-data, the close saves
// "LastScene" (not while a restart is pending), and the next start reads it back.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

#include "app/Mainfrm.h"
#include "app/Userscreen.h"
#include "platform/FileOps.h"

using namespace mainframetest;

namespace {

TEST(FrameScreens, TheFramesManagerKeepsTheSetsAndTheCloseSavesTheLastOne)
{
    for (bool restart : {false, true}) {
        Started run;
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(PumpUntil([&] { return run.frame->Ready; }, 3000));
        TZQManager* m = run.frame->Manager;
        const std::string folder = UserScreen::UserScreenFolder(run.frame->Global);
        ASSERT_FALSE(folder.empty());
        m->InterData(nullptr, 15011, 0, 0, nullptr, const_cast<char*>("아침"));
        m->InterData(nullptr, 15011, 0, 0, nullptr, const_cast<char*>("../밖"));
        TStringList files;
        m->InterData(nullptr, 15010, 0, 0, &files, nullptr);
        ASSERT_EQ(files.Count(), 1);
        EXPECT_EQ(files.Strings(0), "아침.dat");
        EXPECT_FALSE(FileExists(folder + "../밖.dat"));
        m->InterData(nullptr, 15012, 0, 0, nullptr, const_cast<char*>("아침"));
        m->InterData(nullptr, 15010, 0, 0, &files, nullptr);
        EXPECT_EQ(files.Count(), 0);

        run.frame->RestartFlag = restart;
        run.frame->Close();
        EXPECT_EQ(FileExists(folder + "LastScene.dat"), !restart) << restart;
        run.frame->RestartFlag = false; // the test ends without starting the program again
    }
}

} // namespace
