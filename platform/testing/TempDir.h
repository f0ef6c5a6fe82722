#pragma once
// Test support: a fresh folder under the system's temporary folder, removed with the
// object, and whole-file reads and writes.

#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return FPathText; }
    const std::filesystem::path& Root() const { return FPath; }
    // The path of a name inside the folder (nothing is created).
    std::string File(const std::filesystem::path& Name) const;
    // Writes the bytes into a file of the folder (its folders are created) and answers
    // the file's path.
    std::string Write(const std::filesystem::path& Name, const std::string& Bytes) const;
    // The bytes of a file of the folder; empty when it cannot be read.
    std::string Read(const std::filesystem::path& Name) const;

private:
    std::filesystem::path FPath;
    std::string FPathText;
};

std::string ReadBytes(const std::string& File);
void WriteBytes(const std::string& File, const std::string& Bytes);
