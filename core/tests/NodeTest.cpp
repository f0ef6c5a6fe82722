/*
 * Feeds delimited texts to TZQNode trees and checks the children, texts and files that come back.
 * SetText cuts a text into children at the limiter and splits each child into a call and a number
 * at the delimiter, and GetText joins them again. The separators belong to the node, so they have
 * to be set before the text they are meant to cut. The later tests add key search, sorting, the
 * favorite node built on the same tree, and saving in code page 949.
 */
#include "core/Zqclasses.h"

#include <gtest/gtest.h>

#include "platform/Codec.h"
#include "platform/Streams.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The two parts of a child that the text tests look at. The defaulted equality lets whole vectors
// be compared in one EXPECT_EQ.
struct Item {
    std::string Call;
    int Value;
    bool operator==(const Item&) const = default;
};

// Flattens the direct children in list order, so one comparison checks their number, order, calls
// and values together. Grandchildren are not visited.
std::vector<Item> Children(const TZQNode& n)
{
    std::vector<Item> r;
    for (int i = 0; i < n.GetCount(); ++i)
        r.push_back({std::string(n.GetNodes(i)->Call()), n.GetNodes(i)->Value});
    return r;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Item. A
// failed comparison then shows (A,1) instead of raw bytes.
void PrintTo(const Item& i, std::ostream* os) { *os << "(" << i.Call << "," << i.Value << ")"; }

} // namespace

TEST(Node, ParsesTexts)
{
    using V = std::vector<Item>;
    // The rows fix the edges of the split. Only the first delimiter counts: "A=1=2" leaves "1=2"
    // as the value, which is no number and gives 0. Blanks are kept, so "A = 5" has the call "A "
    // and the value 0. A limiter at the end adds no child, while two in a row add an empty one.
    // Both separators match in either case, as "AX7" with "x" and "<end>" with "<END>" show.
    struct Case { const char* text; const char* delimiter; const char* limiter; V want; };
    const Case cases[] = {
        {"A=1\r\nB\r\nC=x", "=", "\r\n", V{{"A", 1}, {"B", 0}, {"C", 0}}},
        {"A=1=2", "=", "\r\n", V{{"A", 0}}},
        {"A = 5", "=", "\r\n", V{{"A ", 0}}},
        {"A=-7\r\n", "=", "\r\n", V{{"A", -7}}},
        {"A=\r\n\r\n", "=", "\r\n", V{{"A", 0}, {"", 0}}},
        {"x;;y", "=", ";", V{{"x", 0}, {"", 0}, {"y", 0}}},
        {"x;", "=", ";", V{{"x", 0}}},
        {";x", "=", ";", V{{"", 0}, {"x", 0}}},
        {"AxB", "x", ";", V{{"A", 0}}},
        {"AX7;bx8", "x", ";", V{{"A", 7}, {"b", 8}}},
        {"10001,10002=3,", "=", ",", V{{"10001", 0}, {"10002", 3}}},
        {"a<END>b<end>c", "=", "<END>", V{{"a", 0}, {"b", 0}, {"c", 0}}},
        {"", "=", "\r\n", V{}},
        {"abc\0def", "=", "\r\n", V{{"abc", 0}}},
    };
    for (const auto& c : cases) {
        TZQNode n;
        n.SetDelimiter(c.delimiter);
        n.SetLimiter(c.limiter);
        // Must follow the two setters, because the text is cut with the separators in force at
        // this moment.
        n.SetText(c.text);
        EXPECT_EQ(Children(n), c.want) << c.text;
    }
}

TEST(Node, MenuLikeTextWithKoreanAndTheItemCap)
{
    TZQNode n;
    // The 9000-byte item is cut to 7999 bytes and the items behind it still arrive, so the cap
    // shortens one item without disturbing the split.
    n.SetText("[차트]=100\r\n일봉차트=101001\r\n" + std::string(9000, 'a') + "\r\n"
              + std::string(4000, 'b') + "가나다\r\n");
    ASSERT_EQ(n.GetCount(), 4);
    EXPECT_EQ(n.GetNodes(0)->Call(), "[차트]");
    EXPECT_EQ(n.GetNodes(1)->Value, 101001);
    EXPECT_EQ(n.GetNodes(2)->Call().size(), 7999u);
    EXPECT_EQ(n.GetNodes(3)->Call(), std::string(4000, 'b') + "가나다"); // 4006 bytes in 949
    // The cap counts code page 949 bytes and never splits a character: after 7998
    // bytes there is room for only half of '가'.
    TZQNode m;
    m.SetText(std::string(7998, 'b') + "가");
    EXPECT_EQ(m.GetNodes(0)->Call(), std::string(7998, 'b'));
}

TEST(Node, WritesTexts)
{
    TZQNode n;
    n.SetText("A=1\r\nB\r\nC=x");
    // A value of 0 is left out together with its delimiter. "C=x" was read as 0 and comes back as
    // plain "C", so a text need not survive the round trip byte for byte.
    EXPECT_EQ(n.GetText(), "A=1\r\nB\r\nC\r\n");
    n.AddNode()->SetCall("D"); // a value never set is -1 and is written
    EXPECT_EQ(n.GetText(), "A=1\r\nB\r\nC\r\nD=-1\r\n");
    EXPECT_EQ(n.GetCallText(), "A\r\nB\r\nC\r\nD\r\n");
    // The value text has one line per child and writes zeros too, unlike GetText.
    EXPECT_EQ(n.GetValueText(), "1\r\n0\r\n0\r\n-1\r\n");
    TZQNode empty;
    EXPECT_EQ(empty.GetText(), "");

    // The nick is not part of the call text, so it works as a marker: a child that had been
    // rebuilt would have lost it.
    n.GetNodes(0)->SetNick("nick");
    n.SetCallText(n.GetCallText()); // unchanged text keeps the children
    EXPECT_STREQ(n.GetNodes(0)->GetNick(), "nick");
    // A different text replaces the children. The new ones have only a call, so their value is the
    // initial -1.
    n.SetCallText("X\r\nY");
    EXPECT_EQ(Children(n), (std::vector<Item>{{"X", -1}, {"Y", -1}}));

    // A value line counts only when a limiter ends it: "3" and "4" become children and the open
    // "5" does not. SetText and SetCallText do take an open last line.
    n.SetValueText("3\r\n4\r\n5");
    EXPECT_EQ(Children(n), (std::vector<Item>{{"", 3}, {"", 4}}));
    n.SetValueText("x\r\n-2\r\n");
    EXPECT_EQ(Children(n), (std::vector<Item>{{"", 0}, {"", -2}}));
}

TEST(Node, SeparatorsAndTexts)
{
    TZQNode n;
    EXPECT_THROW(n.SetDelimiter(""), Exception);
    EXPECT_THROW(n.SetDelimiter(static_cast<const char*>(nullptr)), Exception);
    EXPECT_THROW(n.SetLimiter(""), Exception);
    try {
        // The line above already proves the throw; this second call is there to read the message.
        n.SetLimiter("");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Invalid Limiter");
    }
    // A refused separator leaves the old one in place, here the initial "=" and line break.
    EXPECT_EQ(n.GetDelimiter(), "=");
    EXPECT_EQ(n.GetLimiter(), "\r\n");
    // A separator ends at a zero byte, as it is searched: a zero first is no separator,
    // and the bytes after one never make a split run past its item.
    EXPECT_THROW(n.SetDelimiter(std::string_view("\0=", 2)), Exception);
    {
        TZQNode z;
        // The explicit length carries the zero byte into the setter. Only "S" is kept, so "xS5"
        // splits after one byte into "x" and 5.
        z.SetDelimiter(std::string_view("S\0a", 3));
        z.SetLimiter(";");
        EXPECT_EQ(z.GetDelimiter(), "S");
        z.SetText("xS5;y");
        EXPECT_EQ(Children(z), (std::vector<Item>{{"x", 5}, {"y", 0}}));
    }

    // A null pointer, not an empty text, means that no call is set, and setting null brings that
    // state back.
    EXPECT_EQ(n.GetCall(), nullptr);
    n.SetCall("a");
    n.SetTitle("t");
    n.SetCall(static_cast<const char*>(nullptr));
    EXPECT_EQ(n.GetCall(), nullptr);
    n.AddNode();
    n.Clear(); // children and own texts go; separators and numbers stay
    EXPECT_EQ(n.GetCount(), 0);
    EXPECT_EQ(n.GetTitle(), nullptr);

    TZQNode src;
    src.SetCall("c");
    src.Value = 5;
    src.Data4 = 77;
    src.SetLimiter(";");
    // Gives the source a child, so that the count of 0 in the copy proves something.
    src.AddNode();
    TZQNode dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.Call(), "c");
    EXPECT_EQ(dst.Value, 5);
    EXPECT_EQ(dst.Data4, 77);
    EXPECT_EQ(dst.GetLimiter(), ";");
    EXPECT_EQ(dst.GetCount(), 0); // children are not copied
    // The numbers do not share one default: Value goes back to -1, Data4 to 0.
    dst.SetDefault();
    EXPECT_EQ(dst.Value, -1);
    EXPECT_EQ(dst.Data4, 0);
}

TEST(Node, CompareKindsAndSearch)
{
    TZQNode n;
    n.SetText("b=2\r\na=1\r\nb=3");
    n.GetNodes(0)->Real1 = 1.5;
    // The kind decides how the untyped key is read: a C string for ckCall, an int for ckValue, a
    // double for ckReal1. A key of another type would be misread.
    EXPECT_EQ(n.IndexOf(TZQNode::ckCall, "b"), 2); // the last match
    EXPECT_EQ(n.NodeOf(TZQNode::ckCall, "b")->Value, 3);
    int v = 1;
    EXPECT_EQ(n.IndexOf(TZQNode::ckValue, &v), 1);
    double r = 1.5;
    EXPECT_EQ(n.IndexOf(TZQNode::ckReal1, &r), 0);
    EXPECT_EQ(n.IndexOf(TZQNode::ckCall, "B"), -1); // case-sensitive
    // Results are -1, 0 or 1 for the first item against the second, and -2 when the kind cannot
    // compare them. Here "b" against "a" gives 1.
    EXPECT_EQ(n.CompareItem(TZQNode::ckCall, n.GetNodes(0), n.GetNodes(1)), 1);
    EXPECT_EQ(n.CompareItem(TZQNode::ckValue, n.GetNodes(1), n.GetNodes(0)), -1);
    EXPECT_EQ(n.CompareItem(3, n.GetNodes(0), n.GetNodes(1)), -2);
    EXPECT_EQ(n.CompareData(99, &v, n.GetNodes(0)), -2);
    n.AddNode(); // a child without a call compares as ""
    EXPECT_EQ(n.CompareItem(TZQNode::ckCall, n.GetNodes(3), n.GetNodes(0)), -1);
    // The calls are "b", "a", "b" and an unset one, which sorts to the front and is written as an
    // empty line.
    n.SortBy(TZQNode::ckCall, true);
    EXPECT_EQ(n.GetCallText(), "\r\na\r\nb\r\nb\r\n");
}

TEST(Node, FavoriteNode)
{
    TZQFavoriteNode f;
    // Reserved slots start at -1 but Calced slots at 0, and writing one slot leaves the others
    // alone.
    EXPECT_EQ(f.GetReserved(5), -1);
    f.SetCalced(7, 1);
    EXPECT_EQ(f.GetCalced(0), 0);
    f.SetReserved(2, 9);
    TZQFavoriteNode* a = f.AddNode();
    TZQFavoriteNode* b = f.AddNode();
    a->BuyAim = 100;
    b->BuyAim = 200;
    a->SetCalced(4, 7);
    int key = 200;
    EXPECT_EQ(f.IndexOf(TZQFavoriteNode::ckBuyAim, &key), 1);
    key = 7;
    // The array kinds are a base plus the slot: ckCalced + 4 compares slot 4, where only the first
    // child holds 7.
    EXPECT_EQ(f.IndexOf(TZQFavoriteNode::ckCalced + 4, &key), 0);
    EXPECT_EQ(f.CompareItem(TZQFavoriteNode::ckBuyAim, a, b), -1);
    EXPECT_EQ(f.CompareItem(27, a, b), -2);
    // No key or no item: no kind can compare.
    for (int kind : {int(TZQNode::ckCall), int(TZQNode::ckValue), int(TZQFavoriteNode::ckBuyAim),
                     TZQFavoriteNode::ckCalced + 4}) {
        EXPECT_EQ(f.CompareData(kind, nullptr, a), -2) << kind;
        EXPECT_EQ(f.CompareData(kind, &key, nullptr), -2) << kind;
        EXPECT_EQ(f.CompareItem(kind, a, nullptr), -2) << kind;
        EXPECT_EQ(f.CompareItem(kind, nullptr, b), -2) << kind;
    }
    a->SetCall("x");
    EXPECT_EQ(f.IndexOf(TZQNode::ckCall, "x"), 0); // the text-tree kinds still work

    // Assign has to carry the fields of both levels: BuyAim and Calced from the favorite node, the
    // call from the text tree.
    TZQFavoriteNode copy;
    copy.Assign(a);
    EXPECT_EQ(copy.BuyAim, 100);
    EXPECT_EQ(copy.GetCalced(4), 7);
    EXPECT_EQ(copy.Call(), "x");
    EXPECT_EQ(copy.ClassName(), "TZQFavoriteNode");
    EXPECT_EQ(std::string(f.GetItems(0)->ClassName()), "TZQFavoriteNode");
}

TEST(Node, FilesAreCodePage949)
{
    char path[] = "/tmp/node-XXXXXX";
    // mkstemp writes the real name over the X's, so the path must be a writable array. It also
    // creates and opens the file; the descriptor is closed because saving goes by name.
    int fd = ::mkstemp(path);
    ::close(fd);
    TZQNode n;
    n.SetText("한빛전자=5930\r\n새솔자동차=5380\r\n");
    n.SaveToFile(path);
    // Binary mode keeps the line breaks as stored, so the comparison sees the exact bytes of the
    // file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    EXPECT_EQ(raw.str(), ToCp949("한빛전자=5930\r\n새솔자동차=5380\r\n"));
    TZQNode back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.GetText(), n.GetText());
    // A text code page 949 cannot hold is refused before the file is touched.
    TZQNode bad;
    bad.SetText("\xF0\x9F\x98\x80=1\r\n");
    // The text must be converted before the file is opened for writing, since opening would
    // already empty it. Reading the file once more shows the earlier bytes intact.
    EXPECT_THROW(bad.SaveToFile(path), ECodecError);
    std::ifstream again(path, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), raw.str());
    std::remove(path);
    EXPECT_THROW(back.LoadFromFile("/nonexistent/x.txt"), EStreamError);
}
