/*
 * Loads shared libraries by full path and looks up symbols in them, with failures reported as null
 * or false.
 */
#include <gtest/gtest.h>

#include "platform/Libraries.h"
#include "platform/SysUtils.h"

TEST(Libraries, OnlyFullPathsLoad)
{
    for (std::string name : {"libZQPlatform.so", "./libZQPlatform.so", "", "bin/libZQPlatform.so"}) {
        EXPECT_EQ(LoadLibrary(name), nullptr) << name;
        EXPECT_NE(LibraryError().find("not a full path"), std::string::npos);
    }
    // A full path passes the path check, so this failure comes from the loading itself.
    EXPECT_EQ(LoadLibrary(ExtractFilePath(ParamStr0()) + "no-such-library.so"), nullptr);
    EXPECT_FALSE(LibraryError().empty());
}

TEST(Libraries, SymbolsOfALoadedLibrary)
{
    // The library has to lie in the test program's own folder.
    HMODULE h = LoadLibrary(ExtractFilePath(ParamStr0()) + "libZQPlatform.so");
    ASSERT_NE(h, nullptr) << LibraryError();
    // Exported with C++ names: the platform's own LoadLibrary is there.
    EXPECT_NE(GetProcAddress(h, "_Z11LoadLibraryRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
    EXPECT_EQ(GetProcAddress(h, "NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_FALSE(FreeLibrary(nullptr));
}
