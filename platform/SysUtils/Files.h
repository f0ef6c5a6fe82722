#pragma once
// File-name helpers on '/' paths (UTF-8 names).

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr char PathDelim = '/';

bool FileExists(const std::filesystem::path& FileName);       // a file, not a folder
bool DirectoryExists(const std::filesystem::path& Directory);
std::string ExtractFilePath(std::string_view FileName);         // up to and including the last '/'
std::string ExtractFileDir(std::string_view FileName);          // the same without the last '/'
std::string ExtractFileName(std::string_view FileName);
std::string ExtractFileExt(std::string_view FileName);          // ".ext", or empty
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
std::string IncludeTrailingPathDelimiter(std::string_view S);
std::string ExcludeTrailingPathDelimiter(std::string_view S);
// The running program's full file name (the ".ini" beside it is the settings file).
std::string ParamStr0();
// The text of an errno value.
std::string SysErrorMessage(int ErrorCode);
