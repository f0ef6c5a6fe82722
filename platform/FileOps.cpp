/*
 * Finds, copies, renames, deletes and rewrites files by names that may differ in case or use
 * backslashes. Names go through ResolvePath before they reach the system. A search takes a sorted
 * snapshot of the folder in FindFirst, which FindNext then walks until FindClose drops it. The
 * functions that return bool record their outcome per thread through Ok and Fail for
 * GetLastOSError; the attribute and search functions return their codes directly and leave that
 * record alone.
 */
#include "platform/FileOps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

thread_local int tLastError = 0;

bool Fail(int err)
{
    // An error of 0 becomes EIO, so a failure never reads as success in GetLastOSError.
    tLastError = err ? err : EIO;
    return false;
}

bool Ok()
{
    tLastError = 0;
    return true;
}

// Folds ASCII letters only; bytes of other characters must match exactly.
char Up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Up(a[i]) != Up(b[i]))
            return false;
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    // The unsigned casts sort bytes above 0x7F after ASCII whether or not char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return (unsigned char)Up(x) < (unsigned char)Up(y); });
}

bool WildMatch(std::string_view n, std::string_view m)
{
    // Greedy matching that backtracks to the latest '*' only. For "aXbc" and "a*c", the star first
    // stands for nothing; 'X' and then 'b' fail against 'c', and each failure lets the star take
    // one more character until 'c' matches. starM is the star's place in the mask, starN the name
    // position where its text currently ends.
    std::size_t ni = 0, mi = 0, starM = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || Up(m[mi]) == Up(n[ni]))) {
            ++ni;
            ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            starM = mi++;
            starN = ni;
        } else if (starM != std::string_view::npos) {
            mi = starM + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match an empty rest.
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

int AttrOf(const fs::path& p, const std::string& name)
{
    // stat follows links, so a link has its target's attributes and a dangling one gives -1.
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    int a = S_ISDIR(st.st_mode) ? faDirectory : (S_ISREG(st.st_mode) ? faArchive : faSysFile);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        a |= faHidden;
    if (!(st.st_mode & S_IWUSR))
        a |= faReadOnly;
    return a;
}

} // namespace

// The snapshot behind a search. Copies of a TSearchRec share it through the shared_ptr, and with
// it the position in Next.
struct TSearchRec::Listing {
    struct Entry {
        std::string Name;
        int Attr;
        std::int64_t Size;
        std::time_t Time;
    };
    std::vector<Entry> Entries;
    std::size_t Next = 0;
};

fs::path ResolvePath(std::string_view name)
{
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    fs::path p(s);
    std::error_code ec;
    // An exact spelling wins before any folder is searched.
    if (p.empty() || fs::exists(p, ec))
        return p;
    fs::path out = p.root_path();
    for (const auto& part : p.relative_path()) {
        fs::path next = out / part;
        // An empty out means a relative path still at its start, so the current folder is
        // searched. A component without a match keeps its given spelling, which lets callers name
        // files to be created: "data\New.txt" becomes "Data/New.txt" when only the folder "Data"
        // exists.
        if (!fs::exists(next, ec) && fs::is_directory(out.empty() ? "." : out, ec)) {
            for (const auto& e : fs::directory_iterator(out.empty() ? "." : out, ec))
                if (SameNoCase(e.path().filename().string(), part.string())) {
                    next = out / e.path().filename();
                    break;
                }
        }
        out = next;
    }
    return out;
}

int FileGetAttr(std::string_view name)
{
    fs::path p = ResolvePath(name);
    return AttrOf(p, p.filename().string());
}

int FileSetAttr(std::string_view name, int attr)
{
    fs::path p = ResolvePath(name);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0)
        return errno;
    mode_t m = st.st_mode & 07777;
    // Setting read-only removes all three write bits, but clearing it returns only the owner's:
    // 0664 becomes 0444 and then 0644.
    m = (attr & faReadOnly) ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
    return ::chmod(p.c_str(), m) == 0 ? 0 : errno;
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (mask == "*.*" || mask == "*")
        return true;
    return WildMatch(name, mask);
}

int FindFirst(std::string_view pathAndMask, int attr, TSearchRec& rec)
{
    FindClose(rec);
    std::string s(pathAndMask);
    std::replace(s.begin(), s.end(), '\\', '/');
    auto slash = s.rfind('/');
    std::string_view whole(s);
    std::string_view dir = slash == std::string::npos ? std::string_view(".")
                         : slash == 0                 ? std::string_view("/")
                                                      : whole.substr(0, slash);
    std::string mask(slash == std::string::npos ? whole : whole.substr(slash + 1));
    fs::path folder = ResolvePath(dir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return ERROR_PATH_NOT_FOUND;

    auto listing = std::make_shared<TSearchRec::Listing>();
    // Only these three bits can exclude an entry. With attr = faDirectory (0x10) the result is
    // 0x06, so hidden and system entries are left out; read-only and archive never matter.
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    std::vector<TSearchRec::Listing::Entry> found;
    auto consider = [&](const std::string& name, const fs::path& full) {
        if (!MatchesMask(name, mask))
            return;
        int a = (name == "." || name == "..") ? faDirectory : AttrOf(full, name);
        if (a < 0 || (a & rec.ExcludeAttr))
            return;
        struct stat st {};
        ::stat(full.c_str(), &st);
        found.push_back({name, a, S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : 0,
                         st.st_mtime});
    };
    consider(".", folder);
    consider("..", folder / "..");
    // Counts the dot entries that passed the filter, so that the sort below starts after them.
    std::size_t dots = found.size();
    for (const auto& e : fs::directory_iterator(folder, ec))
        consider(e.path().filename().string(), e.path());
    std::sort(found.begin() + long(dots), found.end(),
              [](const auto& a, const auto& b) { return LessNoCase(a.Name, b.Name); });
    listing->Entries = std::move(found);
    rec.FindHandle = listing;
    // Loads the first entry into rec; an empty snapshot fails here and is released at once.
    int r = FindNext(rec);
    if (r != 0) {
        FindClose(rec);
        return ERROR_FILE_NOT_FOUND;
    }
    return 0;
}

int FindNext(TSearchRec& rec)
{
    auto& l = rec.FindHandle;
    // A closed search and an exhausted one give the same code, and both leave the fields of rec as
    // they were.
    if (!l || l->Next >= l->Entries.size())
        return ERROR_NO_MORE_FILES;
    const auto& e = l->Entries[l->Next++];
    rec.Name = e.Name;
    rec.Attr = e.Attr;
    rec.Size = e.Size;
    rec.Time = e.Time;
    return 0;
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

bool ForceDirectories(std::string_view dir)
{
    if (dir.empty())
        return Fail(ENOENT);
    fs::path p = ResolvePath(dir);
    std::error_code ec;
    fs::create_directories(p, ec);
    // The folder's existence decides, not ec, so a folder that was already there counts as
    // success.
    if (fs::is_directory(p))
        return Ok();
    return Fail(ec.value());
}

bool CopyFile(std::string_view existing, std::string_view target, bool failIfExists)
{
    fs::path from = ResolvePath(existing), to = ResolvePath(target);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return Fail(ENOENT);
    if (fs::exists(to, ec) && failIfExists)
        return Fail(EEXIST);
    // copy_file reports an error when both names mean the same file; here that counts as done. The
    // failIfExists test comes first and still refuses it.
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec))
        return Ok();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return ec ? Fail(ec.value()) : Ok();
}

bool RenameFile(std::string_view oldName, std::string_view newName)
{
    fs::path from = ResolvePath(oldName), to = ResolvePath(newName);
    std::error_code ec;
    if (!fs::exists(from, ec))
        return Fail(ENOENT);
    // The system's rename would silently replace an existing file, so the target is tested first.
    if (fs::exists(to, ec))
        return Fail(EEXIST);
    fs::rename(from, to, ec);
    return ec ? Fail(ec.value()) : Ok();
}

bool DeleteFile(std::string_view name)
{
    fs::path p = ResolvePath(name);
    std::error_code ec;
    // fs::remove would also delete an empty folder, so folders are refused beforehand.
    if (fs::is_directory(p, ec))
        return Fail(EISDIR);
    // A missing file makes remove return false without an error code, hence ENOENT.
    if (!fs::remove(p, ec))
        return Fail(ec ? ec.value() : ENOENT);
    return Ok();
}

bool SaveFileReplacing(std::string_view name, std::string_view bytes)
{
    fs::path target = ResolvePath(name);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // A hidden name of its own per process and call, so that no reader takes it for a
    // data file and two writers never share one.
    static std::atomic<unsigned> serial{0};
    // Placed in the target's own folder, because rename can replace a file in one step only within
    // a single file system.
    fs::path temp = folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(++serial) + ".tmp");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Fail(errno);
    // Takes the error as an argument because close and unlink may overwrite errno.
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(err);
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may accept only part of the data, so the loop advances by what was taken; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(n < 0 ? errno : ENOSPC);
        p += n;
        left -= std::size_t(n);
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    if (::fsync(fd) != 0)
        return abandon(errno);
    // The descriptor must not be closed again after a failed close, so abandon is not used from
    // here on.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail(err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return Fail(err);
    }
    return Ok();
}

bool CopyFileReplacing(std::string_view existing, std::string_view target)
{
    fs::path from = ResolvePath(existing);
    std::error_code ec;
    if (!fs::is_regular_file(from, ec))
        return Fail(ENOENT);
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return Fail(errno);
    // Holds the whole source in memory before the target is touched, so both may be the same file.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return Fail(EIO);
    return SaveFileReplacing(target, bytes);
}

int GetLastOSError() { return tLastError; }
