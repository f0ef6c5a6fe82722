#include "platform/Zip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zip.h>

#include "platform/Codec.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
    void operator()(zip_t* Z) const { zip_discard(Z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct EntryCloser {
    void operator()(zip_file_t* F) const { zip_fclose(F); }
};

std::string ErrorText(int Code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, Code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

ZipPtr OpenForReading(const std::string& Archive, std::string& Why)
{
    int err = 0;
    // CHECKCONS also refuses an archive whose directory does not match its entries.
    zip_t* z = zip_open(ResolvePath(Archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        Why = ErrorText(err);
    return ZipPtr(z);
}

// The entry's name as UTF-8: the raw bytes are code page 949 unless the archive marks
// the name UTF-8 (then the strict reading equals the raw bytes; plain ASCII too).
std::string EntryName(zip_t* Z, zip_uint64_t Index)
{
    const char* raw = zip_get_name(Z, Index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(Z, Index, ZIP_FL_ENC_STRICT);
    if (!raw)
        return {};
    std::string r = raw;
    if (strict && r == strict)
        return r;
    return FromCp949(r);
}

bool IsLink(zip_t* Z, zip_uint64_t Index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(Z, Index, 0, &opsys, &attr) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    return S_ISLNK(attr >> 16);
}

// A name from the archive as a relative path that stays inside its folder; empty when
// it would not.
fs::path SafeRelative(std::string Name)
{
    std::replace(Name.begin(), Name.end(), '\\', '/');
    if (Name.empty() || Name[0] == '/' || Name.find(':') != std::string::npos ||
        Name.find('\0') != std::string::npos)
        return {};
    fs::path result;
    std::size_t start = 0;
    while (start < Name.size()) {
        std::size_t end = Name.find('/', start);
        if (end == std::string::npos)
            end = Name.size();
        std::string part = Name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {};
        result /= part;
    }
    return result;
}

std::string Lower(std::string S)
{
    for (char& c : S)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return S;
}

} // namespace

const char* ZipSkipReasonName(TZipSkipReason Reason)
{
    static const char* const names[] = {"stOnFreshen",          "stNoOverwrite",       "stFileExists",
                                        "stBadPassword",        "stNoEncryptionDLL",   "stCompressionUnknown",
                                        "stUnknownZipHost",     "stZipFileFormatWrong", "stGeneralExtractError"};
    return Reason >= stOnFreshen && Reason <= stGeneralExtractError ? names[Reason] : "stGeneralExtractError";
}

TZipBuilder::TZipBuilder(TComponent* AOwner) : TComponent(AOwner) {}

int TZipBuilder::Report(int Code, const std::string& Message)
{
    if (OnMessage)
        OnMessage(this, Code, Message);
    return Code;
}

std::vector<TZipEntry> TZipBuilder::List(const std::string& Archive)
{
    std::string why;
    ZipPtr z = OpenForReading(Archive, why);
    if (!z)
        throw EZipError(Archive + ": " + why);
    std::vector<TZipEntry> result;
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0)
            throw EZipError(Archive + ": " + zip_strerror(z.get()));
        TZipEntry e;
        e.Name = EntryName(z.get(), zip_uint64_t(i));
        e.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.Directory = !e.Name.empty() && (e.Name.back() == '/' || e.Name.back() == '\\');
        e.Link = IsLink(z.get(), zip_uint64_t(i));
        e.Time = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        result.push_back(std::move(e));
    }
    return result;
}

int TZipBuilder::Extract()
{
    SuccessCnt = 0;
    std::string why;
    ZipPtr z = OpenForReading(ZipFileName, why);
    if (!z)
        return Report(ZIP_NOT_AN_ARCHIVE, ZipFileName + ": not a readable zip archive (" + why + ")");
    zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0 || std::size_t(count) > MaxEntries)
        return Report(ZIP_TOO_LARGE, ZipFileName + ": too many entries");

    // Check the whole archive first: nothing is written when one entry is unsafe.
    struct Planned {
        zip_uint64_t index;
        fs::path relative;
        bool directory;
        std::uint64_t size;
        std::time_t time;
        std::string name;
    };
    std::vector<Planned> plan;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0)
            return Report(ZIP_NOT_AN_ARCHIVE, ZipFileName + ": " + zip_strerror(z.get()));
        std::string name = EntryName(z.get(), zip_uint64_t(i));
        fs::path rel = SafeRelative(name);
        bool dir = !name.empty() && (name.back() == '/' || name.back() == '\\');
        if (IsLink(z.get(), zip_uint64_t(i)))
            return Report(ZIP_UNSAFE_NAME, ZipFileName + ": the entry " + name + " is a link");
        if (rel.empty()) {
            // "./" alone names the base folder itself; anything else leaves it.
            if (dir && SafeRelative(name + "x") == fs::path("x"))
                continue;
            return Report(ZIP_UNSAFE_NAME, ZipFileName + ": the entry " + name + " leaves its folder");
        }
        std::uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (size > MaxExtractBytes || total + size > MaxExtractBytes)
            return Report(ZIP_TOO_LARGE, ZipFileName + ": unpacks to more than " +
                                             std::to_string(MaxExtractBytes) + " bytes");
        total += size;
        plan.push_back({zip_uint64_t(i), rel, dir, size, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0, name});
    }

    fs::path base = ResolvePath(ExtrBaseDir);
    std::error_code ec;
    fs::create_directories(base, ec);
    if (!fs::is_directory(base, ec))
        return Report(ZIP_WRITE_FAILED, ExtrBaseDir + ": the folder cannot be made");

    int failed = 0;
    auto skip = [&](const Planned& p, TZipSkipReason reason, int code) {
        ++failed;
        if (OnExtractSkipped)
            OnExtractSkipped(this, p.name, reason, code);
    };
    for (const Planned& p : plan) {
        fs::path target = ResolvePath((base / p.relative).string());
        if (p.directory) {
            fs::create_directories(target, ec);
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (!fs::is_directory(target.parent_path(), ec)) {
            skip(p, stGeneralExtractError, ZIP_WRITE_FAILED);
            continue;
        }
        if (fs::exists(fs::symlink_status(target, ec)) && !ExtrOverwrite) {
            skip(p, stNoOverwrite, 0);
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z.get(), p.index, 0, &st);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            skip(p, stBadPassword, ZIP_ENTRY_FAILED);
            continue;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
            skip(p, stCompressionUnknown, ZIP_ENTRY_FAILED);
            continue;
        }
        std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z.get(), p.index, 0));
        if (!in) {
            skip(p, stZipFileFormatWrong, ZIP_ENTRY_FAILED);
            continue;
        }
        // Written beside the target, renamed over it only when whole and checked.
        fs::path part = target;
        part += ".part" + std::to_string(::getpid());
        std::FILE* out = std::fopen(part.c_str(), "wb");
        if (!out) {
            skip(p, stGeneralExtractError, ZIP_WRITE_FAILED);
            continue;
        }
        bool ok = true;
        std::uint64_t written = 0;
        char buffer[65536];
        for (;;) {
            zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
            if (n < 0) {
                ok = false; // a bad checksum or cut data
                break;
            }
            if (n == 0)
                break;
            written += std::uint64_t(n);
            // The directory's size is what was checked against the limit; more is a lie.
            if (written > p.size || std::fwrite(buffer, 1, std::size_t(n), out) != std::size_t(n)) {
                ok = false;
                break;
            }
        }
        ok = std::fclose(out) == 0 && ok && written == p.size;
        if (ok) {
            fs::rename(part, target, ec);
            ok = !ec;
        }
        if (!ok) {
            fs::remove(part, ec);
            skip(p, stGeneralExtractError, ZIP_ENTRY_FAILED);
            continue;
        }
        if (p.time > 0) {
            utimbuf times{p.time, p.time};
            ::utime(target.c_str(), &times);
        }
        ++SuccessCnt;
    }
    if (failed)
        return Report(ZIP_ENTRY_FAILED, ZipFileName + ": " + std::to_string(failed) + " entries not extracted");
    return ZIP_OK;
}

int TZipBuilder::Add()
{
    SuccessCnt = 0;
    fs::path root = ResolvePath(AddRootDir);
    std::vector<std::pair<fs::path, std::string>> files; // disk path, name in the archive
    for (int i = 0; i < FSpecArgs.Count(); ++i) {
        std::string spec = FSpecArgs.Strings(i);
        std::replace(spec.begin(), spec.end(), '\\', '/');
        std::string folder = ExtractFilePath(spec);
        TSearchRec rec;
        int attr = faArchive | faReadOnly | (AddIncludeHidden ? faHidden | faSysFile : 0);
        for (int r = FindFirst(spec, attr, rec); r == 0; r = FindNext(rec)) {
            if (rec.Attr & faDirectory)
                continue;
            fs::path disk = ResolvePath(folder) / rec.Name;
            std::error_code ec;
            fs::path rel = fs::relative(disk, root, ec);
            std::string name = ec || rel.empty() || *rel.begin() == ".." ? rec.Name : rel.generic_string();
            files.emplace_back(disk, name);
        }
        FindClose(rec);
    }
    if (files.empty())
        return Report(ZIP_NOTHING_TO_ADD, ZipFileName + ": no files to add");

    int err = 0;
    fs::path archive = ResolvePath(ZipFileName);
    zip_t* raw = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!raw)
        return Report(ZIP_WRITE_FAILED, ZipFileName + ": " + ErrorText(err));
    ZipPtr z(raw);
    for (const auto& [disk, name] : files) {
        std::string cp949;
        if (!TryToCp949(name, cp949))
            cp949 = ToCp949Lossy(name);
        zip_source_t* src = zip_source_file(z.get(), disk.c_str(), 0, -1);
        if (!src)
            return Report(ZIP_WRITE_FAILED, disk.string() + ": " + zip_strerror(z.get()));
        zip_int64_t index = zip_file_add(z.get(), cp949.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
        if (index < 0) {
            zip_source_free(src);
            return Report(ZIP_WRITE_FAILED, disk.string() + ": " + zip_strerror(z.get()));
        }
        std::string ext = Lower(ExtractFileExt(name));
        if (std::find(AddStoreSuffixes.begin(), AddStoreSuffixes.end(), ext) != AddStoreSuffixes.end())
            zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
        ++SuccessCnt;
    }
    if (zip_close(z.get()) != 0)
        return Report(ZIP_WRITE_FAILED, ZipFileName + ": " + zip_strerror(z.get()));
    z.release(); // zip_close freed it
    return ZIP_OK;
}
