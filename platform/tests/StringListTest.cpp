/*
 * Checks the string list as a name and value table, a sorted set, a delimited text, a line text
 * and a file. Most tests fill a list, convert it or change it, and compare the result line by line
 * or as one text. Several feed the produced text or file into a second list, so that writing and
 * parsing must agree.
 */
#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Codec.h"
#include "platform/testing/TempDir.h"

TEST(StringList, NamesAndValues)
{
    TStringList list;
    list.Add("Host=127.0.0.1");
    list.Add("plain line");
    list.Add("Port=14000");
    list.Add("Empty=");
    EXPECT_EQ(list.Names(0), "Host");
    // A line without an equals sign has no name, but it still keeps its index.
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.Values("host"), "127.0.0.1");
    EXPECT_EQ(list.Values("Empty"), "");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.ValueFromIndex(2), "14000");
    // Names match without regard to case, so "PORT" finds "Port=14000" and the line takes on the
    // new spelling.
    list.SetValues("PORT", "15000");      // replaced in place under the given name
    EXPECT_EQ(list[2], "PORT=15000");
    list.SetValues("Site", "100");         // appended
    EXPECT_EQ(list[4], "Site=100");
    list.SetValues("Host", "");            // an empty value deletes the line
    EXPECT_EQ(list.IndexOfName("Host"), -1);
    // Four lines, one appended and one deleted: 4 + 1 - 1 = 4.
    EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, SortedListsFindIgnoreCaseAndHandleDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"delta", "Alpha", "charlie", "bravo", "ALPHA"})
        list.Add(s);
    EXPECT_EQ(list.CommaText(), "Alpha,bravo,charlie,delta");  // ALPHA ignored as a duplicate
    EXPECT_EQ(list.IndexOf("CHARLIE"), 2);
    // A sorted list chooses the place itself; a caller's index could break the order that Find
    // relies on.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    list.SetDuplicates(dupError);
    try {
        list.Add("BRAVO");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "String list does not allow duplicates");
    }
    list.SetDuplicates(dupAccept);
    list.Add("BRAVO");
    EXPECT_EQ(list.Count(), 5);
    int index;
    // "bravo" and "BRAVO" now compare equal at 1 and 2, and Find gives the first of them.
    EXPECT_TRUE(list.Find("bravo", index));
    EXPECT_EQ(index, 1);

    TStringList exact;
    exact.SetCaseSensitive(true);
    exact.Add("b");
    exact.Add("B");
    exact.Add("가나");
    exact.Add("a");
    // Case-sensitive order goes by character value: "B" comes before "a", and the Korean text
    // follows the ASCII letters.
    exact.Sort();
    EXPECT_EQ(exact.CommaText(), "B,a,b,가나");
    EXPECT_EQ(exact.IndexOf("A"), -1);
}

TEST(StringList, CommaTextQuotesAndParsesLikeTheLibrary)
{
    TStringList list;
    list.Add("plain");
    list.Add("two words");
    list.Add("say \"hi\"");
    list.Add("");
    list.Add("a,b");
    // A blank, a comma or a quote puts the item in quotes, and inner quotes are doubled. An empty
    // item among others is simply nothing between two commas.
    EXPECT_EQ(list.CommaText(), "plain,\"two words\",\"say \"\"hi\"\"\",,\"a,b\"");

    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_TRUE(back.Equals(list));

    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Empty text gives no items, but a quoted empty text gives one, and a trailing comma adds an
    // empty item. A closing quote ends its item, so the z after it starts another.
    const Case cases[] = {
        {"a b,c", {"a", "b", "c"}},          // blanks separate too
        {"  a , b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {"\"\"", {""}},
        {"", {}},
        {"\"x, y\"z", {"x, y", "z"}},
    };
    for (const Case& c : cases) {
        back.SetCommaText(c.text);
        std::vector<std::string> got;
        for (int i = 0; i < back.Count(); ++i)
            got.push_back(back[i]);
        EXPECT_EQ(got, c.items) << c.text;
    }
    // The text ends at a zero byte, as the library's zero-terminated text did.
    back.SetDelimiter('|');
    // The explicit length 8 carries the view past the zero byte, which a plain literal would not
    // do. The blank still separates beside the new delimiter, giving 1, 2 and 3.
    back.SetDelimitedText(std::string_view("1|2 3\0|4", 8));
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back[2], "3");
    TStringList single;
    single.Add("");
    // A lone empty line needs the quotes, since empty text would read back as no lines at all.
    EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringList, TextSplitsAnyLineEndAndJoinsWithCrLf)
{
    TStringList list;
    // CR LF counts as one line end, so only the doubled pair makes an empty line. The last line
    // needs no end here, though Text adds one.
    list.SetText("one\r\ntwo\nthree\rfour\r\n\r\nsix");
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list[4], "");
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
}

TEST(StringList, ChangeEventsAreHeldBackDuringAnUpdate)
{
    TStringList list;
    int changes = 0, changing = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changing; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(changing, 1);
    // The three edits up to EndUpdate are reported together as a single OnChange.
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.Delete(0);
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.SetText("x\r\ny");   // one change for the whole text
    EXPECT_EQ(changes, 3);
}

TEST(StringList, ObjectsTravelWithTheirLines)
{
    TStringList list;
    // These objects live on the stack, so the list must not own them.
    TObject a, b;
    list.AddObject("b", &b);
    list.AddObject("a", &a);
    list.Sort();
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.IndexOfObject(&b), 1);
    list.Exchange(0, 1);
    EXPECT_EQ(list.Objects(0), &b);

    TStringList owning;
    owning.SetOwnsObjects(true);
    owning.AddObject("x", new TObject);  // freed with the list (checked by the sanitizer build)
    // One object goes through Delete and the other through the list's destructor, covering both
    // ways of freeing.
    owning.Delete(0);
    owning.AddObject("y", new TObject);
}

TEST(StringList, FilesAreCodePage949OnDisk)
{
    TempDir dir;
    std::string file = dir.File("list.txt");
    TStringList list;
    list.Add("관심종목");
    list.Add("KOSPI=1");
    list.SaveToFile(file);
    // The expected bytes are converted separately, so the check does not depend on the list's own
    // loading.
    EXPECT_EQ(ReadBytes(file), ToCp949("관심종목") + "\r\nKOSPI=1\r\n");

    TStringList back;
    back.LoadFromFile(file);
    EXPECT_TRUE(back.Equals(list));

    // A text code page 949 cannot hold is refused, and the file stays as it was.
    list.Add("emoji \xF0\x9F\x98\x80");
    EXPECT_THROW(list.SaveToFile(file), ECodecError);
    // Still two lines: the failed save must not have truncated or partly rewritten the file.
    back.LoadFromFile(file);
    EXPECT_EQ(back.Count(), 2);

    EXPECT_THROW(back.LoadFromFile(dir.File("missing.txt")), EFOpenError);
}
