/*
 * Exercises the file helpers on real files, with each test working in its own TempDir. A search
 * goes through FindFirst, FindNext and FindClose on one TSearchRec, and List turns that cycle into
 * a vector of names. The other checks cover attributes, paths with backslashes and the wrong case,
 * and creating, copying, renaming and deleting, with errors read back through GetLastOSError.
 */
#include "platform/FileOps.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> List(const std::string& pattern, int attr)
{
    std::vector<std::string> names;
    TSearchRec rec;
    // FindFirst already delivers the first match, so the name is taken before FindNext moves on. A
    // search without a match skips the loop and gives an empty list.
    for (int r = FindFirst(pattern, attr, rec); r == 0; r = FindNext(rec))
        names.push_back(rec.Name);
    FindClose(rec);
    return names;
}

} // namespace

TEST(FileOps, SearchMasksAndAttributes)
{
    TempDir t;
    t.Write("a.txt", "x");
    t.Write("B.TXT", "x");
    t.Write("noext", "x");
    t.Write(".hidden", "x");
    t.Write("ro.dat", "x");
    fs::permissions(t.Root() / "ro.dat", fs::perms::owner_read);
    fs::create_directory(t.Root() / "sub");

    using V = std::vector<std::string>;
    struct Case { const char* mask; int attr; V want; };
    // The order is case-blind. "*.*" also matches noext, folders need faDirectory and .hidden
    // appears with faAnyFile, while the read-only ro.dat is listed without being asked for.
    const Case cases[] = {
        {"*.*", faArchive, V{"a.txt", "B.TXT", "noext", "ro.dat"}},
        {"*.txt", faArchive, V{"a.txt", "B.TXT"}},
        {"?.TXT", 0, V{"a.txt", "B.TXT"}},
        {"*.*", faDirectory, V{".", "..", "a.txt", "B.TXT", "noext", "ro.dat", "sub"}},
        {"*.*", faAnyFile, V{".", "..", ".hidden", "a.txt", "B.TXT", "noext", "ro.dat", "sub"}},
        {"*.zip", faAnyFile, V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List(t.Path() + "/" + c.mask, c.attr), c.want) << c.mask << " " << c.attr;

    EXPECT_EQ(FileGetAttr(t.Path() + "/a.txt"), faArchive);
    EXPECT_EQ(FileGetAttr(t.Path() + "/ro.dat"), faArchive | faReadOnly);
    EXPECT_EQ(FileGetAttr(t.Path() + "/.hidden"), faArchive | faHidden);
    EXPECT_EQ(FileGetAttr(t.Path() + "/sub"), faDirectory);
    EXPECT_EQ(FileGetAttr(t.Path() + "/nope"), -1);
    // Leaving out faReadOnly makes the file writable again.
    EXPECT_EQ(FileSetAttr(t.Path() + "/ro.dat", faArchive), 0);
    EXPECT_EQ(FileGetAttr(t.Path() + "/ro.dat"), faArchive);

    TSearchRec rec;
    EXPECT_EQ(FindFirst(t.Path() + "/missing/*.*", faAnyFile, rec), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirst(t.Path() + "/*.zip", faAnyFile, rec), ERROR_FILE_NOT_FOUND);
}

TEST(FileOps, BackslashesAndCaseBlindNames)
{
    TempDir t;
    fs::create_directories(t.Root() / "Data" / "Master");
    t.Write("Data/Master/S-Master.mst", "abc");
    EXPECT_EQ(ResolvePath(t.Path() + "\\data\\MASTER\\s-master.MST"),
              t.Root() / "Data" / "Master" / "S-Master.mst");
    EXPECT_EQ(List(t.Path() + "\\DATA\\master\\*.MST", faArchive), std::vector<std::string>{"S-Master.mst"});
    TSearchRec rec;
    ASSERT_EQ(FindFirst(t.Path() + "/Data/Master/*.*", faArchive, rec), 0);
    EXPECT_EQ(rec.Size, 3);
    FindClose(rec);
}

TEST(FileOps, CreateCopyRenameDelete)
{
    TempDir t;
    std::string deep = t.Path() + "/x/y/z";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(ForceDirectories(deep)); // already there
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_FALSE(ForceDirectories(""));

    t.Write("f1", "one");
    t.Write("f2", "two");
    std::string f1 = t.Path() + "/f1", f2 = t.Path() + "/f2", f3 = t.Path() + "/f3";
    EXPECT_FALSE(CopyFile(f1, f2, true));
    EXPECT_EQ(GetLastOSError(), EEXIST);
    EXPECT_TRUE(CopyFile(f1, f2, false));
    // A successful copy resets the error, so the earlier EEXIST does not linger.
    EXPECT_EQ(GetLastOSError(), 0);
    std::ifstream in(f2);
    std::string got;
    in >> got;
    EXPECT_EQ(got, "one");
    EXPECT_FALSE(CopyFile(t.Path() + "/none", f3, false));

    EXPECT_FALSE(RenameFile(f1, f2)); // target exists
    EXPECT_TRUE(RenameFile(f1, f3));
    EXPECT_FALSE(fs::exists(f1));
    EXPECT_TRUE(DeleteFile(f3));
    EXPECT_FALSE(DeleteFile(f3));
    // x is a folder, which DeleteFile does not remove.
    EXPECT_FALSE(DeleteFile(t.Path() + "/x"));
}
