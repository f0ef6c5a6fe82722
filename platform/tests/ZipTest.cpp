/*
 * Checks zip building, listing and extraction through TZipBuilder, and the conversion between
 * packed file dates and Unix time. The zip tests work in their own TempDir and extract through
 * Unpack, which runs one extraction and gathers its result code, message codes and skipped
 * entries. Archives come from TZipBuilder::Add, or from zipfixture::Make where a test needs entry
 * names, links, times or stored data of its own choosing. After a refusal or failure the tests
 * look at the disk as well as the code, since the target folder must be left as it was.
 */
#include "platform/Zip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Codec.h"
#include "platform/FileDate.h"
#include "platform/testing/ZipFixture.h"
#include "platform/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

// What one extraction reported: code is the return value of Extract, messages the codes passed to
// OnMessage in call order, and skipped one "file:reason" text for each entry skipped.
struct Unpacked {
    int code;
    std::vector<int> messages;
    std::vector<std::string> skipped;
};

// The default limit is 1 << 20, or 1048576 bytes, well above the 40000 bytes of the largest entry
// here; only the refusal test passes a smaller one.
Unpacked Unpack(const std::string& archive, const std::string& base, std::uint64_t limit = 1 << 20)
{
    TZipBuilder zip;
    zip.ZipFileName = archive;
    zip.ExtrBaseDir = base;
    zip.MaxExtractBytes = limit;
    Unpacked r{};
    // Both callbacks write into r by reference, so they are set before Extract runs and r has to
    // outlive that call.
    zip.OnMessage = [&](TObject*, int code, const std::string&) { r.messages.push_back(code); };
    zip.OnExtractSkipped = [&](TObject*, const std::string& file, TZipSkipReason reason, int) {
        r.skipped.push_back(file + ":" + ZipSkipReasonName(reason));
    };
    r.code = zip.Extract();
    return r;
}

// Every file below a folder, as relative names.
std::vector<std::string> Tree(const fs::path& root)
{
    std::vector<std::string> r;
    // The iterator yields folders as well as files, so a stray empty folder or temporary file
    // shows up in the result.
    for (const auto& e : fs::recursive_directory_iterator(root))
        r.push_back(fs::relative(e.path(), root).generic_string());
    // Directory order is unspecified; sorting makes the list comparable with a fixed one.
    std::sort(r.begin(), r.end());
    return r;
}

TEST(Zip, AddsFolderMasksAndExtractsWithFolderNamesKoreanNamesAndTimes)
{
    TempDir dir;
    fs::create_directories(dir.File("user/Log"));
    fs::create_directories(dir.File("user/차트설정/sub"));
    WriteBytes(dir.File("user/Log/a.log"), std::string(5000, 'a'));
    WriteBytes(dir.File("user/Log/.hidden"), "h");
    WriteBytes(dir.File("user/Log/pic.png"), "png-bytes");
    WriteBytes(dir.File("user/차트설정/일봉.dat"), "chart");
    WriteBytes(dir.File("user/차트설정/sub/deep.dat"), "not added: masks do not descend");

    TZipBuilder add;
    add.ZipFileName = dir.File("out.zip");
    add.AddRootDir = dir.File("user");
    add.FSpecArgs.Add(dir.File("user/Log/*.*"));
    add.FSpecArgs.Add(dir.File("user/차트설정/*.*"));
    add.AddStoreSuffixes = {".png"};
    ASSERT_EQ(add.Add(), ZIP_OK);
    // Three files from Log, .hidden included, and one from 차트설정; deep.dat would be the fifth.
    EXPECT_EQ(add.SuccessCnt, 4);

    std::vector<std::string> names;
    for (const TZipEntry& e : TZipBuilder::List(dir.File("out.zip")))
        names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Log/.hidden", "Log/a.log", "Log/pic.png", "차트설정/일봉.dat"}));

    ASSERT_EQ(Unpack(dir.File("out.zip"), dir.File("back")).code, ZIP_OK);
    EXPECT_EQ(ReadBytes(dir.File("back/차트설정/일봉.dat")), "chart");
    EXPECT_EQ(ReadBytes(dir.File("back/Log/a.log")), std::string(5000, 'a'));

    // The entry's time becomes the file's, so the next comparison of times agrees.
    std::time_t when = 1500000000;
    // The name is stored in CP949 but looked up below by its spelling in this source, so the
    // extraction has to convert it.
    zipfixture::Make(dir.File("timed.zip"), {{.Name = ToCp949("폴더/이름.txt"), .Data = "x", .Time = when}});
    ASSERT_EQ(Unpack(dir.File("timed.zip"), dir.File("timed")).code, ZIP_OK);
    EXPECT_EQ(FileAge(dir.File("timed/폴더/이름.txt")), UnixToFileDate(when));
}

TEST(Zip, RefusesUntrustedArchivesWholeAndWritesNothing)
{
    TempDir dir;
    std::string big(3000, 'b');
    // Where ok.txt comes before the bad entry, a check made entry by entry would already have
    // written it; the whole list has to be checked first. The what text is both trace label and
    // folder name.
    struct Case {
        const char* what;
        std::vector<zipfixture::Entry> entries;
        int code;
    } cases[] = {
        {"climbs out", {{.Name = "ok.txt", .Data = "1"}, {.Name = "../evil.txt", .Data = "2"}}, ZIP_UNSAFE_NAME},
        {"climbs out deeper", {{.Name = "a/../../evil.txt", .Data = "2"}}, ZIP_UNSAFE_NAME},
        {"backslashes", {{.Name = "a\\..\\..\\evil.txt", .Data = "2"}}, ZIP_UNSAFE_NAME},
        {"absolute", {{.Name = "/tmp/evil.txt", .Data = "2"}}, ZIP_UNSAFE_NAME},
        {"drive", {{.Name = "C:/evil.txt", .Data = "2"}}, ZIP_UNSAFE_NAME},
        {"link", {{.Name = "ok.txt", .Data = "1"}, {.Name = "link", .Data = "/etc/passwd", .Link = true}},
         ZIP_UNSAFE_NAME},
        {"over the limit", {{.Name = "a.bin", .Data = big}, {.Name = "b.bin", .Data = big}}, ZIP_TOO_LARGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path base = dir.File(std::string("base-") + c.what);
        zipfixture::Make(dir.File("bad.zip"), c.entries);
        // With a limit of 5000 either 3000-byte entry fits alone, but the two make 6000, so the
        // last case turns on the total. The base folder is not created beforehand, so its mere
        // existence would prove a write.
        Unpacked r = Unpack(dir.File("bad.zip"), base.string(), 5000);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.messages, std::vector<int>{c.code});
        EXPECT_FALSE(fs::exists(base)) << "written before the check";
    }
    // Both climbing names would land here: base/../evil.txt and base/a/../../evil.txt each resolve
    // to the folder above base.
    EXPECT_FALSE(fs::exists(dir.File("evil.txt")));
    EXPECT_FALSE(fs::exists("/tmp/evil.txt"));
}

TEST(Zip, NotAZipCutShortAndBadDataLeaveTheOldFile)
{
    TempDir dir;
    fs::create_directories(dir.File("base"));
    WriteBytes(dir.File("base/prog.bin"), "old version");

    WriteBytes(dir.File("text.zip"), "this is no archive at all");
    EXPECT_EQ(Unpack(dir.File("text.zip"), dir.File("base")).code, ZIP_NOT_AN_ARCHIVE);
    EXPECT_EQ(Unpack(dir.File("missing.zip"), dir.File("base")).code, ZIP_NOT_AN_ARCHIVE);

    std::string data;
    for (int i = 0; i < 40000; ++i)
        data.push_back(char(i * 131 % 251));
    // Stored without compression, the 40000 data bytes make up nearly the whole archive, so its
    // middle byte is sure to lie inside them.
    zipfixture::Make(dir.File("good.zip"), {{.Name = "prog.bin", .Data = data, .Store = true}});
    std::string whole = ReadBytes(dir.File("good.zip"));
    // Each cut loses the tail, where a zip keeps its end record: half the file, the last 10 bytes,
    // or everything after the first 30.
    for (std::size_t cut : {whole.size() / 2, whole.size() - 10, std::size_t(30)}) {
        WriteBytes(dir.File("cut.zip"), whole.substr(0, cut));
        EXPECT_EQ(Unpack(dir.File("cut.zip"), dir.File("base")).code, ZIP_NOT_AN_ARCHIVE) << cut;
    }
    // Flipped bytes inside the stored data: the checksum fails at the end of the entry.
    std::string flipped = whole;
    flipped[whole.size() / 2] ^= 0x55;
    WriteBytes(dir.File("flipped.zip"), flipped);
    Unpacked r = Unpack(dir.File("flipped.zip"), dir.File("base"));
    EXPECT_EQ(r.code, ZIP_ENTRY_FAILED);
    EXPECT_EQ(r.skipped, std::vector<std::string>{"prog.bin:stGeneralExtractError"});

    // These two checks must come before the good archive is unpacked, which replaces prog.bin. The
    // tree check also shows that no partial file stayed behind.
    EXPECT_EQ(ReadBytes(dir.File("base/prog.bin")), "old version");
    EXPECT_EQ(Tree(dir.File("base")), std::vector<std::string>{"prog.bin"});

    ASSERT_EQ(Unpack(dir.File("good.zip"), dir.File("base")).code, ZIP_OK);
    EXPECT_EQ(ReadBytes(dir.File("base/prog.bin")), data);
}

TEST(FileDate, PackedDatesRoundTripAndNonDatesAreRefused)
{
    std::time_t t = 0;
    // 2017-07-07 09:05:04
    int packed = (37 << 25) | (7 << 21) | (7 << 16) | (9 << 11) | (5 << 5) | 2;
    // The year field counts from 1980, so 37 gives 2017, and the seconds field counts in twos, so
    // 2 gives 04.
    ASSERT_TRUE(FileDateToUnix(packed, t));
    EXPECT_EQ(UnixToFileDate(t), packed);
    // Zero has month 0 and day 0, which no date has.
    EXPECT_FALSE(FileDateToUnix(0, t));
    EXPECT_FALSE(FileDateToUnix((37 << 25) | (2 << 21) | (31 << 16), t)); // 31 February
    EXPECT_EQ(FileAge("/nonexistent/file"), -1);
}

} // namespace
