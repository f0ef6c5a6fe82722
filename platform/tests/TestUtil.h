/*
 * Gives tests a folder of their own and reads or writes whole files as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the object.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TempDir {
public:
    TempDir()
    {
        // The process id keeps parallel runs apart, and the counter keeps objects within one
        // process apart.
        static int counter = 0;
        FPath = std::filesystem::temp_directory_path() /
                ("zqplatform-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(FPath);
    }
    ~TempDir()
    {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

inline std::string ReadBytes(const std::string& file)
{
    // Binary mode keeps line ends as stored. A file that cannot be opened also gives an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
