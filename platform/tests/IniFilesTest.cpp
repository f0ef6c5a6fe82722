#include <gtest/gtest.h>

#include "platform/Codec.h"
#include "platform/IniFiles.h"
#include "platform/testing/TempDir.h"

#include <sys/stat.h>

TEST(IniFile, NamesCompareWithoutCaseAndValuesAreTrimmed)
{
    TempDir dir;
    std::string file = dir.File("Dovantrix.ini");
    WriteBytes(file,
               "; settings\r\n"
               "[Main]\r\n"
               "  Debug = 1  \r\n"
               "Quoted=\" spaced \"\r\n"
               "Hex=0x1F\r\n"
               "Bad=12a\r\n"
               "Debug=2\r\n"
               "just a line\r\n"
               "[main]\r\n"
               "Other=ignored\r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("MAIN", "debug", "x"), "1");       // first of duplicate keys
    EXPECT_EQ(ini.ReadString("Main", "Quoted", ""), " spaced ");
    EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadString("Main", "Other", "dflt"), "dflt");   // second [main] is not read
    EXPECT_TRUE(ini.ReadBool("Main", "Debug", false));
    EXPECT_TRUE(ini.ReadBool("Main", "Missing", true));
    EXPECT_TRUE(ini.ValueExists("main", "HEX"));
    EXPECT_FALSE(ini.ValueExists("Main", "just a line"));
    TStringList keys;
    ini.ReadSection("Main", keys);
    EXPECT_EQ(keys.CommaText(), "Debug,Quoted,Hex,Bad,Debug");
    ini.ReadSections(keys);
    EXPECT_EQ(keys.CommaText(), "Main");
}

TEST(IniFile, WritesGoThroughAtOnceAndKeepEverythingElse)
{
    TempDir dir;
    std::string file = dir.File("a.ini");
    WriteBytes(file, "; top comment\r\n[Login]\r\nServer=a\r\n\r\n; about view\r\n[View]\r\nMode=1\r\n");
    TIniFile ini(file);
    ini.WriteString("LOGIN", "server", "b");          // replaced where it stands, its name kept as given
    ini.WriteBool("Login", "Restart", true);          // after the section's last key
    ini.WriteInteger("New", "Count", -5);             // a new section at the end
    EXPECT_EQ(ReadBytes(file),
              "; top comment\r\n[Login]\r\nserver=b\r\nRestart=1\r\n\r\n; about view\r\n[View]\r\nMode=1\r\n"
              "[New]\r\nCount=-5\r\n");

    // Another writer sees each write at once; so does a second object on the file.
    TIniFile other(file);
    EXPECT_EQ(other.ReadInteger("new", "count", 0), -5);
    ini.DeleteKey("Login", "Restart");
    ini.EraseSection("view");
    // The comment before [View] stands in [Login]'s part of the file and stays.
    EXPECT_EQ(ReadBytes(file), "; top comment\r\n[Login]\r\nserver=b\r\n\r\n; about view\r\n[New]\r\nCount=-5\r\n");

    ini.WriteString("Login", "Note", "line1\r\nEvil=1");   // a value stays on its line
    EXPECT_EQ(ini.ReadString("Login", "Note", ""), "line1  Evil=1");
    EXPECT_FALSE(ini.ValueExists("Login", "Evil"));
}

TEST(IniFile, KoreanIsCodePage949OnDiskAndBadBytesSurviveRewrites)
{
    TempDir dir;
    std::string file = dir.File("k.ini");
    // A line with a byte that is no character, written by someone else.
    WriteBytes(file, "[Fav]\r\nRaw=\xFF\xFE\x41\r\n");
    TIniFile ini(file);
    ini.WriteString("Fav", "Group", "관심종목");
    EXPECT_EQ(ReadBytes(file), "[Fav]\r\nRaw=\xFF\xFE\x41\r\nGroup=" + ToCp949("관심종목") + "\r\n");
    EXPECT_EQ(ini.ReadString("FAV", "group", ""), "관심종목");
    EXPECT_THROW(ini.WriteString("Fav", "Emoji", "\xF0\x9F\x98\x80"), ECodecError);
    EXPECT_EQ(ini.ReadString("Fav", "Emoji", "none"), "none");

    // Another program's change of the same size, made right away, is seen.
    std::string before = ReadBytes(file);
    std::string after = before;
    after.replace(after.find("Raw="), 4, "Rax=");
    WriteBytes(file, after);
    EXPECT_EQ(ini.ReadString("Fav", "Raw", "gone"), "gone");

    TIniFile missing(dir.File("none/x.ini"));
    EXPECT_EQ(missing.ReadString("a", "b", "d"), "d");
    EXPECT_THROW(missing.WriteString("a", "b", "c"), EIniFileException);
}

// The new file of a write has a name nobody can plant a link under and the original's
// mode; the reader on bytes in memory sees what the file reader sees.
TEST(IniFile, WritesGoThroughAFreshFileWithTheOriginalsMode)
{
    TempDir dir;
    std::string file = dir.File("a.ini");
    std::string victim = dir.File("victim");
    WriteBytes(file, "[Main]\r\nA=1\r\n");
    WriteBytes(victim, "untouched");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // Where a writer with a name made of the process number would go.
    std::filesystem::create_symlink(victim, file + ".tmp" + std::to_string(::getpid()));
    TIniFile ini(file);
    ini.WriteString("Main", "B", "2");
    EXPECT_EQ(ReadBytes(victim), "untouched");
    EXPECT_EQ(ReadBytes(file), "[Main]\r\nA=1\r\nB=2\r\n");
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.File("")))
        entries += e.path().filename().string().find(".tmp") == std::string::npos ||
                   std::filesystem::is_symlink(e.path());
    EXPECT_EQ(entries, 3); // the file, the victim and the planted link: nothing left behind

    auto sections = TIniFile::ParseBytes("[Main]\r\nA=1\nA=2\r\n[other]\n k = \"v\" \n[MAIN]\nC=3");
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].Name, "Main");
    EXPECT_EQ(sections[0].Values, (std::vector<std::string>{"A=1"}));
    EXPECT_EQ(sections[1].Values, (std::vector<std::string>{"k=v"}));
}

TEST(IniFile, HeldWritesReachTheFileOnceAtUpdateFile)
{
    TempDir dir;
    std::string file = dir.Write("held.ini", "[A]\r\nx=1\r\n");
    {
        TIniFile ini(file);
        ini.BeginUpdate();
        ini.WriteInteger("A", "x", 2);
        ini.WriteString("B", "y", "값");
        ini.DeleteKey("A", "gone");
        EXPECT_EQ(ini.ReadInteger("A", "x", 0), 2);   // reads see what is held
        EXPECT_EQ(ReadBytes(file), "[A]\r\nx=1\r\n"); // the file is as it was
        ini.UpdateFile();
    }
    TIniFile again(file);
    EXPECT_EQ(again.ReadInteger("A", "x", 0), 2);
    EXPECT_EQ(again.ReadString("B", "y", ""), "값");
    {
        TIniFile dropped(file);
        dropped.BeginUpdate();
        dropped.WriteInteger("A", "x", 3);
    }
    EXPECT_EQ(TIniFile(file).ReadInteger("A", "x", 0), 2);
}
