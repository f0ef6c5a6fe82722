/*
 * Checks that an id and password survive a save and a load through a fixed-size block inside a
 * larger file, found by a marker and readable only with a matching key file. The fixture builds a
 * small file with such a block and points a cache at it; most checks then load through a second
 * cache object, so the values must come from disk. Other tests cover capacity, error texts, lost
 * or exposed keys, the area in the real executable, the default key folder and the wiping of the
 * password in memory.
 */
#include "app/Zqaccountcache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "core/testing/Peers.h"

namespace {

namespace fs = std::filesystem;

const std::string kMarker = "TESTMARKER01|";
const std::string kHead = "head bytes ";
const std::string kTail = "tail bytes after the area";

std::string ReadAll(const std::string& file)
{
    // Binary mode keeps the byte offsets and sizes compared by the tests exact.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int Mode(const std::string& path)
{
    // The mask leaves just the permission bits. A path that cannot be read gives -1, which equals
    // no expected mode.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The test framework builds a new fixture for each test, so no file, key or cache state passes
// from one test to the next.
struct CacheFixture : ::testing::Test {
    TempDir dir;
    std::string file;
    std::string keyFile;
    TZQAccountCache cache;

    // head, marker, the length text, blanks, a block of 'x', tail
    std::string MakeFile(const std::string& lengthText, int blockBytes, const std::string& blanks = "   ")
    {
        // The length text and the real number of block bytes are separate arguments, so the two
        // need not agree.
        return dir.Write("program.alt", kHead + kMarker + lengthText + "|" + blanks +
                                                std::string(static_cast<size_t>(blockBytes), 'x') + kTail);
    }
    void SetUp() override
    {
        file = MakeFile("100", 100);
        // The fixture creates neither this folder nor the key file; saving has to produce both,
        // with the modes checked later.
        keyFile = dir.Path() + "/config/account.key";
        cache.SetFileName(file);
        cache.SetMarker(kMarker);
        cache.SetKeyFile(keyFile);
    }
    void Reload(TZQAccountCache& other)
    {
        // Uses the same file, marker and key as the fixture's cache but shares no memory with it.
        other.SetFileName(file);
        other.SetMarker(kMarker);
        other.SetKeyFile(keyFile);
        other.Load();
    }
    template <class Fn>
    static std::string Raised(Fn fn)
    {
        try {
            fn();
        } catch (const Exception& e) {
            return e.Message;
        }
        // A text that no expected message equals, so a missing exception shows up as a failed
        // comparison. Exceptions of other types pass through to the test framework.
        return "<nothing raised>";
    }
};

} // namespace

TEST_F(CacheFixture, SaveThenLoadGivesBackIdAndPasswordEncrypted)
{
    // Plain text, Korean text and an empty password. All three go into the same file, so the later
    // saves overwrite a block that is already written.
    struct Case {
        std::string id, password;
    } cases[] = {{"abc", "secret-1"}, {"홍길동", "한글비번"}, {"user", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        cache.SetId(c.id);
        cache.SetPassword(c.password);
        cache.Save();
        TZQAccountCache loaded;
        Reload(loaded);
        EXPECT_EQ(loaded.Id(), c.id);
        EXPECT_EQ(loaded.Password(), c.password);

        std::string bytes = ReadAll(file);
        // Head 11, marker 13, "100|" 4 and blanks 3 put the block at offset 31. The file is 31 +
        // 100 + 25 = 156 bytes before and after the save.
        size_t block = kHead.size() + kMarker.size() + 4 + 3;
        ASSERT_EQ(bytes.size(), block + 100 + kTail.size());
        EXPECT_EQ(bytes.substr(0, block), kHead + kMarker + "100|   ");
        // The closing bar at offset 131 takes the place of the tail's first byte, which is why the
        // tail is compared from its second byte on.
        EXPECT_EQ(bytes[block + 100], '|');
        // Bytes after the block and its "|" are never changed.
        EXPECT_EQ(bytes.substr(block + 101), kTail.substr(1));
        // Searching for an empty text finds it at position 0, so the check would fail for the case
        // without a password.
        if (!c.password.empty()) {
            EXPECT_EQ(bytes.find(c.password), std::string::npos);
        }
    }
    EXPECT_EQ(Mode(keyFile), 0600);
    EXPECT_EQ(Mode(fs::path(keyFile).parent_path().string()), 0700);
}

TEST_F(CacheFixture, BlockCapacityAndPasswordCutAtBar)
{
    // 100 bytes of block hold 60 bytes of text: id + 0x01 + password.
    cache.SetId(std::string(29, 'i'));
    // 29 + 1 + 30 = 60 just fits; one more character makes 61 and the save must raise.
    cache.SetPassword(std::string(30, 'p'));
    EXPECT_NO_THROW(cache.Save());
    cache.SetPassword(std::string(31, 'p'));
    EXPECT_EQ(Raised([&] { cache.Save(); }), "Write: Cache overflow.");
    // Korean counts in code page 949 bytes: 29 + 1 + 15 x 2 = 60.
    cache.SetPassword("가나다라마바사아자차카타파하가");
    // The fifteen syllables would take 45 bytes in UTF-8 and overflow, so this passes only if the
    // capacity is counted in the code page.
    EXPECT_NO_THROW(cache.Save());

    cache.SetId("abc");
    // The bar also ends fields in the file, and what follows it in the password does not come
    // back.
    cache.SetPassword("pa|ss");
    cache.Save();
    TZQAccountCache loaded;
    Reload(loaded);
    EXPECT_EQ(loaded.Id(), "abc");
    EXPECT_EQ(loaded.Password(), "pa");
}

TEST_F(CacheFixture, FailuresRaiseTheirTexts)
{
    TZQAccountCache other;
    other.SetMarker(kMarker);
    other.SetKeyFile(keyFile);
    other.SetFileName(dir.Path() + "/missing.alt");
    EXPECT_EQ(Raised([&] { other.Load(); }), "Read: File open failed.");
    // Saving needs an existing file to write into; it does not create one.
    EXPECT_EQ(Raised([&] { other.Save(); }), "Write: File does not exists.");

    other.SetFileName(dir.Write("plain.bin", "no area in here at all"));
    EXPECT_EQ(Raised([&] { other.Load(); }), "Read: Invalid cache file.");
    EXPECT_EQ(Raised([&] { other.Save(); }), "Write: Invalid cache file.");

    // The length says 100, the file ends sooner.
    other.SetFileName(dir.Write("short.alt", kMarker + "100| " + std::string(40, 'x')));
    // Only 40 of the announced 100 block bytes are there.
    EXPECT_EQ(Raised([&] { other.Load(); }), "Read: Length different.");

    cache.SetId("abc");
    cache.SetPassword("pw");
    cache.Save();
    cache.SetMarker("");
    EXPECT_EQ(Raised([&] { cache.Load(); }), "Read: Invalid cache file.");
    // The id was still in memory from the save above, so a load that fails must also clear it.
    EXPECT_TRUE(cache.Id().empty());
}

TEST_F(CacheFixture, ABlockNotWrittenWithTheUsersKeyLoadsEmpty)
{
    // Never written: the program's initial block.
    cache.Load();
    // A block of plain 'x' bytes is no error: the load raises nothing and leaves the id empty.
    EXPECT_EQ(cache.Id(), "");

    cache.SetId("abc");
    cache.SetPassword("pw");
    cache.Save();
    // Another key (another user, or a key file that was replaced).
    fs::remove(keyFile);
    TZQAccountCache other;
    // With the key gone the block cannot be read back, and again this gives empty values instead
    // of an exception.
    Reload(other);
    EXPECT_EQ(other.Id(), "");
    EXPECT_EQ(other.Password(), "");

    // A key file that others may read is not trusted; the next save makes a new one.
    cache.Save();
    ::chmod(keyFile.c_str(), 0644);
    Reload(other);
    EXPECT_EQ(other.Id(), "");
    // The fixture's cache was never reloaded after its key was removed, so it still holds "abc"
    // and can write the block again under the new key.
    cache.Save();
    EXPECT_EQ(Mode(keyFile), 0600);
    Reload(other);
    EXPECT_EQ(other.Id(), "abc");
}

TEST_F(CacheFixture, TheProgramCarriesTheAreaBeforeAnyOtherMarker)
{
    std::string alt = dir.Path() + "/app_tests.alt";
    // The link leads to the running test program. A copy is used because Linux refuses to open a
    // running executable for writing.
    fs::copy_file(fs::read_symlink("/proc/self/exe"), alt);
    std::string bytes = ReadAll(alt);
    std::string marker = AccountCacheMarker();
    ASSERT_EQ(marker.size(), 13u);
    EXPECT_EQ(marker.back(), '|');
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The search stops at the first occurrence, so this fails if the marker text stands earlier in
    // the program without the length behind it.
    EXPECT_EQ(bytes.compare(at + 13, 5, "100| "), 0);

    TZQAccountCache copy;
    copy.SetFileName(alt);
    copy.SetMarker(marker);
    copy.SetKeyFile(keyFile);
    copy.SetId("ZQabc");
    copy.SetPassword("비밀");
    copy.Save();
    TZQAccountCache loaded;
    loaded.SetFileName(alt);
    loaded.SetMarker(marker);
    loaded.SetKeyFile(keyFile);
    loaded.Load();
    EXPECT_EQ(loaded.Id(), "ZQabc");
    EXPECT_EQ(loaded.Password(), "비밀");
    // Saving must replace bytes in place; a changed size would shift the rest of the executable.
    EXPECT_EQ(ReadAll(alt).size(), bytes.size());
}

TEST_F(CacheFixture, TheKeyLivesInTheUsersConfigFolderByDefault)
{
    std::string config = dir.Path() + "/userconfig";
    const char* old = std::getenv("DOVANTRIX_CONFIG_DIR");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    std::string saved = old ? old : "";
    ::setenv("DOVANTRIX_CONFIG_DIR", config.c_str(), 1);
    // No key file is set here or on the loading object, so both must find the same default path
    // from the environment variable.
    TZQAccountCache plain;
    plain.SetFileName(file);
    plain.SetMarker(kMarker);
    plain.SetId("abc");
    plain.SetPassword("pw");
    plain.Save();
    EXPECT_EQ(Mode(config + "/account.key"), 0600);
    TZQAccountCache loaded;
    loaded.SetFileName(file);
    loaded.SetMarker(kMarker);
    loaded.Load();
    EXPECT_EQ(loaded.Password(), "pw");
    // The environment belongs to the whole process, so the earlier state is put back for the tests
    // that follow; a variable that was unset is removed, not left empty.
    if (old)
        ::setenv("DOVANTRIX_CONFIG_DIR", saved.c_str(), 1);
    else
        ::unsetenv("DOVANTRIX_CONFIG_DIR");
}

// The password leaves nothing of itself in memory when it is replaced or when a load
// clears it: the buffer that held it is zeroed, not only cut to nothing.
TEST_F(CacheFixture, ThePasswordIsWipedWhenItGoes)
{
    for (bool byLoad : {false, true}) {
        SCOPED_TRACE(byLoad);
        // 64 characters are too long for the string's internal small buffer in the common
        // libraries, so the text lies in a heap block whose address can be compared afterwards.
        const std::string secret(64, 's');
        cache.SetPassword(secret);
        const char* buffer = cache.Password().data();
        if (byLoad) {
            // The load fails on opening, which shows that the old password is cleared even when
            // nothing is read.
            cache.SetFileName(dir.Path() + "/missing.alt");
            EXPECT_EQ(Raised([&] { cache.Load(); }), "Read: File open failed.");
            cache.SetFileName(file);
        } else {
            cache.SetPassword("");
        }
        // The text kept its buffer (so reading it here is reading live memory).
        ASSERT_EQ(cache.Password().data(), buffer);
        // Reads beyond the string's present length but within the buffer it kept, which the
        // assertion before has to establish first.
        EXPECT_EQ(std::string(buffer, secret.size()), std::string(secret.size(), '\0'));
    }
}
