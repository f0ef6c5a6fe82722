#include "platform/FileOps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Entries(const fs::path& dir)
{
    return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class FileReplaceTest : public ::testing::Test {
protected:
    fs::path Dir;
    void SetUp() override
    {
        char tmpl[] = "/tmp/replace-XXXXXX";
        Dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(FileReplaceTest, NewContentsReplaceTheOldAndKeepTheFileMode)
{
    fs::path f = Dir / "목록.lst";
    ASSERT_TRUE(SaveFileReplacing(f.string(), "first"));
    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(SaveFileReplacing(f.string(), std::string("second\0bytes", 12)));
    EXPECT_EQ(Read(f), std::string("second\0bytes", 12));
    struct stat st {};
    ::stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_TRUE(SaveFileReplacing(f.string(), ""));
    EXPECT_EQ(Read(f), "");
    EXPECT_EQ(Entries(Dir), 1u); // no temporary file stays

    // A copy goes the same way; copying an empty file works, a missing one fails.
    ASSERT_TRUE(CopyFileReplacing(f.string(), (Dir / "copy").string()));
    EXPECT_EQ(Read(Dir / "copy"), "");
    EXPECT_FALSE(CopyFileReplacing((Dir / "missing").string(), (Dir / "copy").string()));
    EXPECT_EQ(GetLastOSError(), ENOENT);
}

TEST_F(FileReplaceTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    fs::path f = Dir / "a.dat";
    ASSERT_TRUE(SaveFileReplacing(f.string(), "old"));
    // The target is a folder: the rename fails after the write.
    fs::create_directory(Dir / "folder");
    std::ofstream(Dir / "folder" / "inside") << "x";
    EXPECT_FALSE(SaveFileReplacing((Dir / "folder").string(), "new"));
    EXPECT_NE(GetLastOSError(), 0);
    // The folder is missing: nothing can be created.
    EXPECT_FALSE(SaveFileReplacing((Dir / "none" / "a.dat").string(), "new"));
    EXPECT_EQ(GetLastOSError(), ENOENT);
    EXPECT_EQ(Entries(Dir), 2u);

    // A full disk part-way through the write (a file size limit in a child process).
    std::string big(64 * 1024, 'n');
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool ok = SaveFileReplacing(f.string(), big);
        ::_exit(!ok && GetLastOSError() == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(f), "old");
    EXPECT_EQ(Entries(Dir), 2u);
}

} // namespace
