/*
 * These tests drive the data list against real temporary files. They pin down three things: the
 * saved bytes, how each field type turns into text and back, and how the cursor moves through
 * navigation, search and deletion. Most build fields first, append rows by position, save, and
 * load the file into a second list, so that saving and loading are checked against each other.
 * Other cases write the file by hand to reach inputs that saving would refuse. Fields must be
 * added before rows, because a row's values are set by field position.
 */
#include "core/Zqclasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Codec.h"
#include "platform/DateText.h"

namespace fs = std::filesystem;

namespace {

// mkstemp creates the file under a unique name and the descriptor is closed at once, so the path
// names an existing empty file until the destructor removes it. Both Read and Write use binary
// mode, which keeps the CR LF pairs exactly as the list wrote them.
struct TempFile {
    std::string Path;
    TempFile()
    {
        char p[] = "/tmp/datalist-XXXXXX";
        ::close(::mkstemp(p));
        Path = p;
    }
    ~TempFile() { std::remove(Path.c_str()); }
    std::string Read() const
    {
        std::ifstream in(Path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& bytes) const { std::ofstream(Path, std::ios::binary) << bytes; }
};

// Append makes the new record current and SetTextValues fills that record, so the order of the
// values must match the order of the fields.
void AddRow(TZQDataList& d, std::initializer_list<const char*> values)
{
    d.Append();
    int i = 0;
    for (const char* v : values)
        d.SetTextValues(i++, v);
}

} // namespace

TEST(DataList, SaveAndLoadRoundTrip)
{
    TZQDataList d;
    d.AddField("name", "string");
    d.AddField("QTY", "INT");
    AddRow(d, {"A", "1"});
    AddRow(d, {"B", "2"});
    TempFile f;
    d.SaveToFile(f.Path);
    // The header gives each field as NAME=number, here 12 for STRING and 5 for INT, with the name
    // raised to upper case. Every name and every value is followed by a semicolon, the last one
    // too.
    EXPECT_EQ(f.Read(), "NAME=12;QTY=5;\r\nA;1;\r\nB;2;\r\n");
    EXPECT_EQ(d.Current(), d.GetRecords(1)); // the last record is current after saving

    TZQDataList back;
    back.LoadFromFile(f.Path);
    ASSERT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.FieldInfos()->GetFieldInfos(0)->FieldType, EFieldType::STRING);
    EXPECT_EQ(back.GetTextValue(1, 0), "B");
    EXPECT_EQ(back.GetTextValue(1, 1), "2");
    // FieldByName ignores letter case and reads the current record. Loading leaves the last row
    // current, hence 2 and not 1.
    EXPECT_EQ(back.FieldByName("qty")->GetAsInt(), 2);
}

TEST(DataList, EveryTypeAndKoreanTextsOnDisk)
{
    TZQDataList d;
    const char* types[] = {"CHAR", "UCHAR", "BOOL", "SHORT", "USHORT", "INT", "UINT", "INT64",
                           "DOUBLE", "DATE", "TIME", "DATETIME", "STRING"};
    for (const char* t : types)
        d.AddField(std::string("F_") + t, t);
    // The numbers sit at the edges of their types: 255, -32768, 65535 and 4294967295 are limits,
    // and -9000000000 does not fit in 32 bits, so a narrower step on the way to disk or back would
    // change the text.
    AddRow(d, {"Z", "255", "True", "-32768", "65535", "-7", "4294967295", "-9000000000", "0.1",
               "2026-12-21", "09:30:15", "2026-12-21 09:30:15", "한빛전자"});
    TempFile f;
    d.SaveToFile(f.Path);
    std::string raw = f.Read();
    EXPECT_NE(raw.find(ToCp949("한빛전자")), std::string::npos); // code page 949 on disk
    EXPECT_TRUE(raw.starts_with("F_CHAR;F_UCHAR=1;"));            // CHAR is the name alone

    TZQDataList back;
    back.LoadFromFile(f.Path);
    ASSERT_EQ(back.RecordCount(), 1);
    EXPECT_EQ(back.FieldInfos()->GetFieldInfos(0)->FieldType, EFieldType::CHAR);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(back.GetTextValue(0, i), d.GetTextValue(0, i)) << types[i];
    EXPECT_EQ(back.GetTextValue(0, 7), "-9000000000");
    EXPECT_EQ(back.GetTextValue(0, 12), "한빛전자");
    EXPECT_EQ(back.FieldByName("F_DOUBLE")->GetAsDouble(), 0.1);
}

TEST(DataList, TextConversions)
{
    TZQDataList d;
    d.AddField("I", "INT");
    d.AddField("B", "BOOL");
    d.AddField("D", "DOUBLE");
    d.AddField("DT", "DATE");
    d.AddField("TM", "TIME");
    d.AddField("DTM", "DATETIME");
    d.AddField("X", "BINARY");
    d.Append();
    // Bad text is handled by type: INT and DATETIME throw, while BOOL, DOUBLE, DATE and TIME
    // quietly take False or zero. BINARY accepts the text but reads back empty.
    EXPECT_THROW(d.SetTextValues(0, "12a"), EConvertError);
    d.SetTextValues(1, "maybe");
    EXPECT_EQ(d.GetTextValues(1), "False");
    d.SetTextValues(2, "abc");
    EXPECT_EQ(d.GetTextValues(2), "0");
    d.SetTextValues(3, "2026-2");
    EXPECT_EQ(d.FieldByName("DT")->GetAsDate(), 0);
    d.SetTextValues(3, "2026-2-30");
    EXPECT_EQ(d.FieldByName("DT")->GetAsDate(), 0);
    d.SetTextValues(4, "25:00:00");
    EXPECT_EQ(d.FieldByName("TM")->GetAsTime(), 0);
    EXPECT_THROW(d.SetTextValues(5, "not a date"), EConvertError);
    d.SetTextValues(6, "bytes");
    EXPECT_EQ(d.GetTextValues(6), "");
    // There is one record and there are seven fields, so row 1 and field 7 are the first positions
    // out of range.
    EXPECT_THROW(d.GetTextValue(1, 0), Exception);
    EXPECT_THROW(d.GetTextValue(0, 7), Exception);
    EXPECT_THROW(d.FieldByName("nope"), Exception);
}

TEST(DataList, FileFormatLimits)
{
    TZQDataList d;
    d.AddField("A", "STRING");
    d.AddField("B", "STRING");
    d.AddField("C", "STRING");
    d.AddField("D", "STRING");
    TempFile f;
    f.Write("keep");
    // Each value holds a character the format uses itself: the field end, the mark that cuts a
    // value, or the line end.
    for (const char* bad : {"x;y", "x=y", "two\r\nlines"}) {
        d.Clear();
        AddRow(d, {"a", bad, "c", "d"});
        EXPECT_THROW(d.SaveToFile(f.Path), Exception) << bad;
        EXPECT_EQ(f.Read(), "keep"); // a refused save leaves the file alone
    }

    // Two empty values in a row write ";;;", which loads back whole.
    d.Clear();
    AddRow(d, {"a", "", "", "b"});
    d.SaveToFile(f.Path);
    EXPECT_EQ(f.Read(), "A=12;B=12;C=12;D=12;\r\na;;;b;\r\n");
    TZQDataList back;
    back.LoadFromFile(f.Path);
    EXPECT_EQ(back.GetTextValue(0, 3), "b");

    // Files written elsewhere: a value is cut at its first '=', more values than
    // fields stop the load with the rows read so far.
    f.Write("A=12;B;\r\nx=y;q;\r\n1;2;3;\r\nlost;\r\n");
    try {
        back.LoadFromFile(f.Path);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Field Index is Out Range.");
    }
    // The second row counts although it failed: its record was already appended when the third
    // value, 3, found no third field. The row after it was not read.
    EXPECT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.GetTextValue(0, 0), "x");
    EXPECT_EQ(back.FieldInfos()->GetFieldInfos(1)->FieldType, EFieldType::CHAR);

    f.Write("");
    EXPECT_THROW(back.LoadFromFile(f.Path), Exception);
    f.Write(";\r\n");
    try {
        back.LoadFromFile(f.Path);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "[Header Count is zero] Load failure.");
    }
    EXPECT_THROW(back.LoadFromFile("/nonexistent/list.txt"), EStreamError);
}

TEST(DataList, DateTextsFollowTheLocale)
{
    // FormatSettings is global, so it is saved here and put back before the check to keep the
    // month-first format away from other tests. Under it the date is written as 12/21/2026, which
    // the loader cannot read as year-month-day.
    TFormatSettings saved = FormatSettings;
    FormatSettings.ShortDateFormat = "mm/dd/yyyy";
    FormatSettings.DateSeparator = '/';
    TZQDataList d;
    d.AddField("DT", "DATE");
    d.Append();
    d.FieldByIndex(0)->SetAsDate(EncodeDate(2026, 12, 21));
    TempFile f;
    d.SaveToFile(f.Path);
    TZQDataList back;
    back.LoadFromFile(f.Path);
    FormatSettings = saved;
    EXPECT_EQ(back.FieldByIndex(0)->GetAsDate(), 0); // not year-month-day: lost on reload
}

TEST(DataList, NavigationDeleteAndLocate)
{
    TZQDataList d;
    d.AddField("NAME", "STRING");
    d.AddField("QTY", "INT");
    AddRow(d, {"A", "1"});
    AddRow(d, {"B", "2"});
    AddRow(d, {"C", "3"});
    EXPECT_EQ(d.GetFieldNameList(";"), "NAME;QTY;");
    // Names and values are paired by position, so NAME must be B and QTY must be 2 in the same
    // row.
    EXPECT_TRUE(d.Locate("NAME;QTY", "B;2"));
    EXPECT_EQ(d.Current(), d.GetRecords(1));
    // The unknown field NOPE is passed over and NAME alone decides.
    EXPECT_TRUE(d.Locate("NAME;NOPE", "C"));
    EXPECT_EQ(d.Current(), d.GetRecords(2));
    // A failed search does not keep the old position; it leaves no current record.
    EXPECT_FALSE(d.Locate("NAME", "Z"));
    EXPECT_EQ(d.Current(), nullptr);
    EXPECT_EQ(d.LocationIndex("NOPE", "x"), -1);
    EXPECT_THROW(d.Locate("", "x"), Exception);

    d.First();
    while (!d.Eof())
        d.Next();
    // First moves the cursor but Eof still reads true after the loop ran to the end, so a second
    // loop of the same form would not take a step.
    d.First();
    EXPECT_TRUE(d.Eof());

    TZQRecord* third = d.GetRecords(2);
    // The record after the deleted one moves down into its place and becomes current.
    d.Delete(1);
    EXPECT_EQ(d.Current(), third);
    d.Delete(7); // out of range: nothing
    EXPECT_EQ(d.RecordCount(), 2);
    d.Delete(0);
    d.Delete(0);
    EXPECT_TRUE(d.Eof() && d.Bof() && !d.Current());

    // The result is the position the field had, 1 for QTY, and -1 once it is gone.
    EXPECT_EQ(d.DeleteField("qty"), 1);
    EXPECT_EQ(d.DeleteField("qty"), -1);
    d.ClearAll();
    EXPECT_EQ(d.FieldInfos()->GetCount(), 0);
}
