/*
 * Exercises the registry class against a store file of the test's own. Keys are opened below a
 * root, values are written and read by name, and a separate object must find what another one
 * wrote. The tests also settle which failures raise ERegistryException and which only answer false
 * or an empty result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "platform/Registry.h"
#include "platform/testing/TempDir.h"

namespace {

// Each test gets its own store file.
struct RegistryFixture : ::testing::Test {
    // Built before SetUp and destroyed after TearDown, so the folder is there for as long as the
    // store points into it.
    TempDir Dir;
    void SetUp() override { SetRegistryFile(Dir.File("registry.reg")); }
    void TearDown() override { SetRegistryFile(""); }
};

} // namespace

TEST_F(RegistryFixture, ValuesWrittenByOneObjectAreReadByAnother)
{
    // A backslash, quotes, a line break and non-ASCII text must all survive the trip through the
    // file, as must the zero byte in the array below.
    const std::string odd = "C:\\x \"q\"\nline 한글";
    const std::uint8_t bytes[] = {0, 1, 0xFE, 0xFF};
    {
        TRegistry w;
        w.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(w.OpenKey("SOFTWARE\\Zeqora\\Brevan20\\Capture", true));
        EXPECT_EQ(w.CurrentPath(), "SOFTWARE\\Zeqora\\Brevan20\\Capture");
        w.WriteInteger("Link", -5);
        w.WriteString("Text", odd);
        w.WriteBinaryData("Bin", bytes, sizeof bytes);
        w.WriteBool("Flag", true);
        w.WriteInteger("LINK", 1234567);   // names compare without case
    }
    TRegistry r;
    // The root key has not been set yet, so the path is looked up under the default root, where
    // nobody wrote it.
    EXPECT_FALSE(r.OpenKey("\\SOFTWARE\\Zeqora\\Brevan20\\Capture", false)) << "another root";
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKeyReadOnly("\\software\\zeqora\\brevan20\\capture\\"));
    EXPECT_EQ(r.ReadInteger("link"), 1234567);
    EXPECT_EQ(r.ReadString("Text"), odd);
    EXPECT_TRUE(r.ReadBool("Flag"));
    std::uint8_t got[8] = {};
    // The result is the stored size, 4, not the size of the buffer.
    EXPECT_EQ(r.ReadBinaryData("Bin", got, sizeof got), 4);
    EXPECT_EQ(std::memcmp(got, bytes, 4), 0);
    EXPECT_EQ(r.GetDataType("Link"), rdInteger);

    struct stat st {};
    ASSERT_EQ(::stat(Dir.File("registry.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryFixture, MissingKeysValuesAndWrongUseRaiseOrAnswerFalse)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("Software\\Nothing", false));
    EXPECT_FALSE(reg.KeyExists("Software\\Nothing"));
    EXPECT_THROW(reg.WriteInteger("Link", 1), ERegistryException) << "no key open";
    EXPECT_THROW(reg.ReadInteger("Link"), ERegistryException);

    ASSERT_TRUE(reg.OpenKey("Software\\Zeqora", true));
    EXPECT_THROW(reg.ReadInteger("Link"), ERegistryException) << "a key without the value";
    // Unlike ReadInteger, a missing string does not raise.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    reg.WriteString("Name", "x");
    EXPECT_THROW(reg.ReadInteger("Name"), ERegistryException) << "another type";
    std::uint8_t small[1];
    reg.WriteBinaryData("Bin", "abc", 3);
    // Three stored bytes do not fit into one; the read raises instead of cutting the value short.
    EXPECT_THROW(reg.ReadBinaryData("Bin", small, 1), ERegistryException);

    // This replaces the writable key opened above, so the write below must raise and leave the old
    // value in place.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Zeqora"));
    EXPECT_THROW(reg.WriteString("Name", "y"), ERegistryException);
    EXPECT_EQ(reg.ReadString("Name"), "x");
    EXPECT_FALSE(reg.OpenKey("bad]name", true));

    SetRegistryFile(Dir.File("no such folder/registry.reg"));
    TRegistry unusable;
    EXPECT_FALSE(unusable.OpenKey("Software\\Zeqora", true)) << "a store that cannot be written";
    EXPECT_FALSE(unusable.OpenKey("Software\\Zeqora", false));
}

TEST_F(RegistryFixture, RelativeKeysNestAndDeleteKeyTakesTheSubtree)
{
    TRegistry reg;
    // A leading backslash starts from the root; a path without one continues from the key that is
    // open.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Zeqora\\Brevan2", true));
    ASSERT_TRUE(reg.OpenKey("Path", true));   // below the open key
    EXPECT_EQ(reg.CurrentPath(), "Software\\Zeqora\\Brevan2\\Path");
    reg.WriteString("MainPath", "/opt/dovantrix/");
    reg.WriteInteger("A", 1);
    TStringList names;
    reg.GetValueNames(&names);
    EXPECT_EQ(names.Count(), 2);

    ASSERT_TRUE(reg.OpenKey("\\Software\\Zeqora", false));
    // The list still holds two value names; a count of 1 shows that the call replaces its
    // contents.
    reg.GetKeyNames(&names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names[0], "Brevan2");

    EXPECT_TRUE(reg.DeleteKey("\\Software\\Zeqora\\Brevan2"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Zeqora\\Brevan2\\Path"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Zeqora"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Zeqora\\Brevan2"));
}
