#pragma once
// The zip component: extracts an archive into a base folder (folder names kept) and
// makes an archive of files named by folder masks, on libzip.
//
// Archives to extract come from outside, so an archive is checked whole before anything
// is written: every entry's name must stay inside the base folder (no "..", no absolute
// name, no drive), no entry may be a link, and the entries together must not unpack to
// more than MaxExtractBytes. An archive that fails a check, is no zip or is cut short is
// refused with OnMessage (a non-zero code) and nothing is written. Each file is written
// beside its target and renamed over it once its bytes checked out, so a failing entry
// leaves the file that was there.
//
// Entry names are code page 949 in the archive unless the entry is marked UTF-8; on disk
// they are UTF-8.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Classes.h"

// Why an entry was skipped, in the order the updater names them.
enum TZipSkipReason {
    stOnFreshen, stNoOverwrite, stFileExists, stBadPassword, stNoEncryptionDLL, stCompressionUnknown,
    stUnknownZipHost, stZipFileFormatWrong, stGeneralExtractError
};
const char* ZipSkipReasonName(TZipSkipReason Reason);

// Error codes of OnMessage and of Extract and Add.
enum : int {
    ZIP_OK = 0,
    ZIP_NOT_AN_ARCHIVE = 1, // missing, not a zip, or cut short
    ZIP_UNSAFE_NAME = 2,    // an entry would land outside the base folder, or is a link
    ZIP_TOO_LARGE = 3,      // over MaxExtractBytes or MaxEntries
    ZIP_WRITE_FAILED = 4,   // a folder or file could not be written
    ZIP_ENTRY_FAILED = 5,   // one or more entries skipped
    ZIP_NOTHING_TO_ADD = 6,
};

struct TZipEntry {
    std::string Name; // UTF-8, '/' between folders, as the archive names it
    std::uint64_t Size = 0;
    bool Directory = false;
    bool Link = false;
    std::time_t Time = 0;
};

using TZipMessageEvent = std::function<void(TObject* Sender, int ErrCode, const std::string& Message)>;
using TZipExtractSkippedEvent =
    std::function<void(TObject* Sender, const std::string& ForFile, TZipSkipReason Reason, int ErrCode)>;

class TZipBuilder : public TComponent {
public:
    explicit TZipBuilder(TComponent* AOwner = nullptr);
    std::string ClassName() const override { return "TZipBuilder"; }

    std::string ZipFileName;
    // Extract: files land here under their names in the archive.
    std::string ExtrBaseDir;
    bool ExtrOverwrite = true;
    std::uint64_t MaxExtractBytes = 512ull << 20;
    std::size_t MaxEntries = 100000;

    // Add: folder masks ("Log/*.*"); the files they match (not their sub-folders) are
    // stored under their path relative to AddRootDir.
    TStringList FSpecArgs;
    std::string AddRootDir;
    bool AddIncludeHidden = true;
    // Files with these extensions (lower case, with the dot) are stored, not compressed.
    std::vector<std::string> AddStoreSuffixes;

    // Number of files written or added by the last operation.
    int SuccessCnt = 0;

    // The archive's entries; raises EZipError when it is no readable zip.
    static std::vector<TZipEntry> List(const std::string& Archive);

    // ZIP_OK, or the code OnMessage got.
    int Extract();
    int Add();

    TZipMessageEvent OnMessage;
    TZipExtractSkippedEvent OnExtractSkipped;

private:
    int Report(int Code, const std::string& Message);
};

ZQ_EXCEPTION_CLASS(EZipError, Exception);
