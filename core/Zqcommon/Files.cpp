/*
 * Lists files by mask, in one folder or through a tree, and keeps numbered backups in a folder
 * beside the original. The tree walk calls the single-folder search twice per folder, once for
 * matches and once for subfolders. Both backup functions rotate the older copies first and then
 * write the new one under the freed name, raising an exception if that write fails.
 */
#include "core/Zqcommon/Files.h"

#include <filesystem>
#include <set>

#include "platform/Classes.h"
#include "platform/FileOps.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace ZQCommon {

namespace {

std::string FolderText(const std::string& folder)
{
    // An empty folder stays empty, so the names found through it get no leading delimiter.
    std::string f = folder;
    for (char& c : f)
        if (c == '\\')
            c = '/';
    return f.empty() ? f : IncludeTrailingPathDelimiter(f);
}

void Tree(TStrings* list, const std::string& folder, const std::string& mask, bool fullPath,
          int attributes, std::set<fs::path>& seen)
{
    std::error_code ec;
    fs::path canonical = fs::canonical(ResolvePath(folder), ec);
    // The set holds resolved paths, so a folder reached twice by different routes is listed once;
    // one that cannot be resolved is skipped.
    if (ec || !seen.insert(canonical).second) // a link back up the tree
        return;
    ZQFindFiles(list, folder, mask, true, fullPath, attributes);
    TStringList subs;
    ZQFindFiles(&subs, folder, "*.*", false, true, faDirectory);
    for (int i = subs.Count() - 1; i >= 0; --i)
        Tree(list, subs.Get(i) + "/", mask, fullPath, attributes, seen);
}

std::string Generation(const std::string& b, int d) { return Format("%s_%d", b.c_str(), d); }

} // namespace

void ZQFindFiles(TStrings* list, const std::string& folder, const std::string& mask,
                 bool append, bool fullPath, int attributes)
{
    list->BeginUpdate();
    try {
        // Clearing comes before the folder check, so without append a missing folder leaves the
        // list empty.
        if (!append)
            list->Clear();
        std::string dir = FolderText(folder);
        if (DirectoryExists(ResolvePath(dir))) {
            TSearchRec rec;
            for (int r = FindFirst(dir + mask, attributes, rec); r == 0; r = FindNext(rec)) {
                // One shared attribute bit is enough to keep an entry.
                if (!(rec.Attr & attributes))
                    continue;
                // Without this the subfolder search in Tree would return the folder itself and its
                // parent.
                if (attributes == faDirectory && (rec.Name == "." || rec.Name == ".."))
                    continue;
                list->Add(fullPath ? dir + rec.Name : rec.Name);
            }
            FindClose(rec);
        }
    } catch (...) {
        // The update bracket is closed on an exception too, or the list would stay in its updating
        // state.
        list->EndUpdate();
        throw;
    }
    list->EndUpdate();
}

void ZQFindFileTrees(TStrings* list, const std::string& folder, const std::string& mask,
                     bool append, bool fullPath, int attributes)
{
    if (!append)
        list->Clear();
    std::set<fs::path> seen;
    Tree(list, FolderText(folder), mask, fullPath, attributes, seen);
}

namespace {

// Moves the generations of B one up (the oldest is dropped) and B to B_0; returns B.
std::string RotateBackups(const fs::path& file, const std::string& backupFolderName, int generations)
{
    fs::path folder = file.parent_path() / backupFolderName;
    ForceDirectories(folder.string());
    std::string b = (folder / file.filename()).string();
    std::error_code ec;
    if (generations > 0 && fs::exists(b, ec)) {
        std::string oldest = Generation(b, generations - 1);
        if (fs::exists(oldest, ec)) {
            // Setting archive as the only attribute drops a read-only flag that could block the
            // deletion.
            FileSetAttr(oldest, faArchive);
            DeleteFile(oldest);
        }
        int d = 0;
        // Stops at the first free number, so generations beyond a gap stay where they are.
        while (d < generations - 1 && fs::exists(Generation(b, d), ec))
            ++d;
        // Runs from the top down so that each target name is free. With 3 generations and B_0 and
        // B_1 present, d is 2: B_1 becomes B_2, B_0 becomes B_1, then B becomes B_0.
        for (int j = d; j >= 1; --j)
            RenameFile(Generation(b, j - 1), Generation(b, j));
        RenameFile(b, Generation(b, 0));
    }
    return b;
}

[[noreturn]] void BackupFailed()
{
    throw Exception(Format("관심역사 기록 실패 (Code: %d)", GetLastOSError()));
}

} // namespace

void BackupFile(const std::string& fileName, const std::string& backupFolderName, int generations)
{
    fs::path file = ResolvePath(fileName);
    std::error_code ec;
    // Returning before the rotation keeps a missing or empty file from pushing out good backups.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0)
        return;
    // The copy goes through a new file and a rename: a copy cut short never stands as B.
    if (!CopyFileReplacing(file.string(), RotateBackups(file, backupFolderName, generations)))
        BackupFailed();
}

void BackupText(const std::string& fileName, std::string_view contents,
                const std::string& backupFolderName, int generations)
{
    if (contents.empty())
        return;
    fs::path file = ResolvePath(fileName);
    if (!SaveFileReplacing(RotateBackups(file, backupFolderName, generations), contents))
        BackupFailed();
}

std::int64_t FileSizeByName(const std::string& fileName)
{
    // Opened with fmShareDenyNone so that measuring the file does not lock out others using it.
    TFileStream file(ResolvePath(fileName).string(), fmOpenRead | fmShareDenyNone);
    return file.Size();
}

} // namespace ZQCommon
