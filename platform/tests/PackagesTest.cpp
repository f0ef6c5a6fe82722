/*
 * Checks that LoadPackage takes a full path and raises EPackageError for a missing file or a bare
 * name, even when that library lies beside the test program.
 */
#include <gtest/gtest.h>

#include "platform/Packages.h"
#include "platform/SysUtils.h"

TEST(Packages, LoadsByFullPathAndRaisesOtherwise)
{
    const std::string folder = ExtractFilePath(ParamStr0());
    for (std::string name : {folder + "no-such-package.bpl", std::string("libZQPlatform.so")}) {
        try {
            LoadPackage(name);
            ADD_FAILURE() << name;
        } catch (const EPackageError& e) {
            // Searching back from position 0 makes this a prefix test.
            EXPECT_EQ(e.Message.rfind("Can't load package " + name + ".\n", 0), 0u) << e.Message;
        }
    }
    HMODULE h = LoadPackage(folder + "libZQPlatform.so");
    EXPECT_NE(h, nullptr);
    UnloadPackage(h);
}
