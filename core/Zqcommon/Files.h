// File listing (one folder or a whole tree), backups in numbered generations and file
// sizes. Folder names may use '\' or '/'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TStrings;

namespace ZQCommon {

// Entries of folder matching mask whose attribute bits share one with `attributes`
// (see platform/FileOps.h); with exactly faDirectory, "." and ".." are left out.
// Adds names, or folder + name when fullPath; clears the list first unless append.
void ZQFindFiles(TStrings* list, const std::string& folder, const std::string& mask,
                 bool append, bool fullPath, int attributes);
// The same for the folder and every folder below it.
void ZQFindFileTrees(TStrings* list, const std::string& folder, const std::string& mask,
                     bool append, bool fullPath, int attributes);

// Copies fileName into backupFolderName beside it, keeping up to `generations` older
// copies as NAME_0 (newest) .. NAME_(generations-1). Nothing for a missing or empty
// file; a failed copy raises "관심역사 기록 실패 (Code: %d)".
void BackupFile(const std::string& fileName, const std::string& backupFolderName, int generations);
// The same, keeping `contents` as the newest copy in place of the file's own bytes (the
// file itself need not exist); nothing for empty contents.
void BackupText(const std::string& fileName, std::string_view contents,
                const std::string& backupFolderName, int generations);

// Raises the stream error of a file that cannot be opened.
std::int64_t FileSizeByName(const std::string& fileName);

} // namespace ZQCommon
