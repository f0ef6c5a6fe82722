/*
 * Makes a uniquely named folder in the constructor, resolves names against it for reads and
 * writes, and deletes the whole tree in the destructor.
 */
#include "platform/testing/TempDir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string and holds the
    // real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "dovantrix-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
    FPathText = pattern;
}

TempDir::~TempDir()
{
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(FPath, ec);
}

std::string TempDir::File(const fs::path& Name) const { return (FPath / Name).string(); }

std::string TempDir::Write(const fs::path& Name, const std::string& Bytes) const
{
    fs::path file = FPath / Name;
    // Name may hold subfolders, as in "a/b.txt".
    fs::create_directories(file.parent_path());
    WriteBytes(file.string(), Bytes);
    return file.string();
}

std::string TempDir::Read(const fs::path& Name) const { return ReadBytes(File(Name)); }

std::string ReadBytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& File, const std::string& Bytes)
{
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}
