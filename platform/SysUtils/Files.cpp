/*
 * Answers questions about files and takes path texts apart. The path functions work on the
 * characters alone and never touch the disk, so the names need not exist; the existence tests and
 * ParamStr0 ask the system and report failure as false or an empty text.
 */
#include "platform/SysUtils/Files.h"

#include <cstring>
#include <system_error>
#include <unistd.h>

bool FileExists(const std::filesystem::path& FileName)
{
    // With an error code the test does not throw; a missing file or a denied path gives false.
    std::error_code ec;
    return std::filesystem::is_regular_file(FileName, ec);
}

bool DirectoryExists(const std::filesystem::path& Directory)
{
    std::error_code ec;
    return std::filesystem::is_directory(Directory, ec);
}

std::string ExtractFilePath(std::string_view FileName)
{
    auto p = FileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : std::string(FileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view FileName)
{
    auto p = FileName.rfind(PathDelim);
    if (p == std::string_view::npos)
        return {};
    // The root keeps its delimiter.
    return std::string(FileName.substr(0, p == 0 ? 1 : p));
}

std::string ExtractFileName(std::string_view FileName)
{
    auto p = FileName.rfind(PathDelim);
    return std::string(p == std::string_view::npos ? FileName : FileName.substr(p + 1));
}

namespace {
// Position of the extension's dot, or npos when the last name has none.
std::size_t ExtDot(std::string_view FileName)
{
    // Whichever of dot and slash comes last decides: "a.b/c" has no extension, "a/b.tar.gz" has
    // ".gz", and for ".profile" the whole name counts as one.
    auto p = FileName.find_last_of("./");
    return (p != std::string_view::npos && FileName[p] == '.') ? p : std::string_view::npos;
}
} // namespace

std::string ExtractFileExt(std::string_view FileName)
{
    auto p = ExtDot(FileName);
    return p == std::string_view::npos ? std::string() : std::string(FileName.substr(p));
}

// Extension must bring its own dot: "a.txt" with ".bak" gives "a.bak". A name without an extension
// gets it appended.
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension)
{
    auto p = ExtDot(FileName);
    std::string r(p == std::string_view::npos ? FileName : FileName.substr(0, p));
    r += Extension;
    return r;
}

std::string IncludeTrailingPathDelimiter(std::string_view S)
{
    std::string r(S);
    // An empty text becomes the delimiter alone.
    if (r.empty() || r.back() != PathDelim)
        r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view S)
{
    std::string r(S);
    // The length test keeps the root from becoming empty. At most one delimiter is removed.
    if (r.size() > 1 && r.back() == PathDelim)
        r.pop_back();
    return r;
}

std::string ParamStr0()
{
    std::error_code ec;
    // On Linux this link points to the running program's file, whatever the current directory is.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string SysErrorMessage(int ErrorCode)
{
    char buf[256];
    // GNU strerror_r returns the text, which may or may not be buf.
    return ::strerror_r(ErrorCode, buf, sizeof buf);
}
