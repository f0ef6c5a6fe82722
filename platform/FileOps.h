// Files and folders as the class library offers them: search with the original
// platform's attribute and mask rules, folder creation, copy, rename and delete.
// Names may use '\' (converted to '/'); a name whose exact spelling is missing is
// resolved without regard to case, one component at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// Results of FindFirst/FindNext.
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_NO_MORE_FILES = 18;

struct TSearchRec {
    std::string Name;
    int Attr = 0;
    std::int64_t Size = 0;
    std::time_t Time = 0; // last write, seconds since 1970
    int ExcludeAttr = 0;

    struct Listing;
    std::shared_ptr<Listing> FindHandle;
};

// The path with '\' turned into '/', and missing components matched without case.
std::filesystem::path ResolvePath(std::string_view name);

// The attribute bits of a path: directory 16, archive 32 for a regular file, hidden for
// a name that starts with a dot, read-only without the owner's write bit; -1 if missing.
int FileGetAttr(std::string_view name);
// Only the read-only bit can change on this system; returns 0 or an errno value.
int FileSetAttr(std::string_view name, int attr);

// `pathAndMask` is a folder and a mask ("Data/*.*"): '*' and '?' wildcards, case-blind,
// "*.*" also matching names without a dot. An entry is found unless it has hidden,
// system or directory bits that `attr` does not ask for. "." and ".." come first.
// Returns 0 or one of the error codes above.
int FindFirst(std::string_view pathAndMask, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
bool MatchesMask(std::string_view name, std::string_view mask);

// All missing folders of the path; true when the folder exists afterwards.
bool ForceDirectories(std::string_view dir);
// Copies contents; with failIfExists an existing target is an error.
bool CopyFile(std::string_view existing, std::string_view target, bool failIfExists);
// Moves a file or folder; fails when the target exists.
bool RenameFile(std::string_view oldName, std::string_view newName);
bool DeleteFile(std::string_view name);
// Gives a file new contents through a new file beside it, flushed to the disk and then
// renamed over the old one: a failed write, a full disk or a killed process leaves the
// old contents or the new, never a part. An existing file keeps its permission bits.
// False when it fails (the old file stays as it was, the new file is removed).
bool SaveFileReplacing(std::string_view name, std::string_view bytes);
// The same with the contents of another file.
bool CopyFileReplacing(std::string_view existing, std::string_view target);
// The errno value of the last failed call above on this thread (0 after success).
int GetLastOSError();
