#include "platform/FileOps.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path Path;
    TempDir()
    {
        char tmpl[] = "/tmp/fileops-XXXXXX";
        Path = ::mkdtemp(tmpl);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(Path / "ro.dat", fs::perms::owner_all, ec);
        fs::remove_all(Path, ec);
    }
    void Write(const std::string& name, const std::string& text = "x")
    {
        std::ofstream(Path / name) << text;
    }
    std::string Str() const { return Path.string(); }
};

std::vector<std::string> List(const std::string& pattern, int attr)
{
    std::vector<std::string> names;
    TSearchRec rec;
    for (int r = FindFirst(pattern, attr, rec); r == 0; r = FindNext(rec))
        names.push_back(rec.Name);
    FindClose(rec);
    return names;
}

} // namespace

TEST(FileOps, SearchMasksAndAttributes)
{
    TempDir t;
    t.Write("a.txt");
    t.Write("B.TXT");
    t.Write("noext");
    t.Write(".hidden");
    t.Write("ro.dat");
    fs::permissions(t.Path / "ro.dat", fs::perms::owner_read);
    fs::create_directory(t.Path / "sub");

    using V = std::vector<std::string>;
    struct Case { const char* mask; int attr; V want; };
    const Case cases[] = {
        {"*.*", faArchive, V{"a.txt", "B.TXT", "noext", "ro.dat"}},
        {"*.txt", faArchive, V{"a.txt", "B.TXT"}},
        {"?.TXT", 0, V{"a.txt", "B.TXT"}},
        {"*.*", faDirectory, V{".", "..", "a.txt", "B.TXT", "noext", "ro.dat", "sub"}},
        {"*.*", faAnyFile, V{".", "..", ".hidden", "a.txt", "B.TXT", "noext", "ro.dat", "sub"}},
        {"*.zip", faAnyFile, V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(List(t.Str() + "/" + c.mask, c.attr), c.want) << c.mask << " " << c.attr;

    EXPECT_EQ(FileGetAttr(t.Str() + "/a.txt"), faArchive);
    EXPECT_EQ(FileGetAttr(t.Str() + "/ro.dat"), faArchive | faReadOnly);
    EXPECT_EQ(FileGetAttr(t.Str() + "/.hidden"), faArchive | faHidden);
    EXPECT_EQ(FileGetAttr(t.Str() + "/sub"), faDirectory);
    EXPECT_EQ(FileGetAttr(t.Str() + "/nope"), -1);
    EXPECT_EQ(FileSetAttr(t.Str() + "/ro.dat", faArchive), 0);
    EXPECT_EQ(FileGetAttr(t.Str() + "/ro.dat"), faArchive);

    TSearchRec rec;
    EXPECT_EQ(FindFirst(t.Str() + "/missing/*.*", faAnyFile, rec), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(FindFirst(t.Str() + "/*.zip", faAnyFile, rec), ERROR_FILE_NOT_FOUND);
}

TEST(FileOps, BackslashesAndCaseBlindNames)
{
    TempDir t;
    fs::create_directories(t.Path / "Data" / "Master");
    t.Write("Data/Master/S-Master.mst", "abc");
    EXPECT_EQ(ResolvePath(t.Str() + "\\data\\MASTER\\s-master.MST"),
              t.Path / "Data" / "Master" / "S-Master.mst");
    EXPECT_EQ(List(t.Str() + "\\DATA\\master\\*.MST", faArchive), std::vector<std::string>{"S-Master.mst"});
    TSearchRec rec;
    ASSERT_EQ(FindFirst(t.Str() + "/Data/Master/*.*", faArchive, rec), 0);
    EXPECT_EQ(rec.Size, 3);
    FindClose(rec);
}

TEST(FileOps, CreateCopyRenameDelete)
{
    TempDir t;
    std::string deep = t.Str() + "/x/y/z";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(ForceDirectories(deep)); // already there
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_FALSE(ForceDirectories(""));

    t.Write("f1", "one");
    t.Write("f2", "two");
    std::string f1 = t.Str() + "/f1", f2 = t.Str() + "/f2", f3 = t.Str() + "/f3";
    EXPECT_FALSE(CopyFile(f1, f2, true));
    EXPECT_EQ(GetLastOSError(), EEXIST);
    EXPECT_TRUE(CopyFile(f1, f2, false));
    EXPECT_EQ(GetLastOSError(), 0);
    std::ifstream in(f2);
    std::string got;
    in >> got;
    EXPECT_EQ(got, "one");
    EXPECT_FALSE(CopyFile(t.Str() + "/none", f3, false));

    EXPECT_FALSE(RenameFile(f1, f2)); // target exists
    EXPECT_TRUE(RenameFile(f1, f3));
    EXPECT_FALSE(fs::exists(f1));
    EXPECT_TRUE(DeleteFile(f3));
    EXPECT_FALSE(DeleteFile(f3));
    EXPECT_FALSE(DeleteFile(t.Str() + "/x"));
}
