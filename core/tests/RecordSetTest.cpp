/*
 * Checks the record set and the table built on it, from schema lines to cursor moves, texts and
 * edits. Schema text defines the fields, Append adds a record and makes it current, and the field
 * accessors then work on that record. The packet test writes a little-endian body by hand and
 * copies it field by field into a record through Fill. The table tests add an active state, a
 * separate edit buffer that Post or Cancel ends, events, and a search by field values.
 */
#include "core/Zqclasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale.h>

#include "platform/Codec.h"

namespace {

// A plain copy of one field definition, so expected and actual values can be compared member by
// member.
struct FieldShape {
    std::string Name;
    EFieldType Type;
    int Size;
    bool Visible;
    std::string Script;
};

FieldShape Shape(TZQRecordSet& rs, int i)
{
    TZQFieldInfo* f = rs.FieldInfos()->GetFieldInfos(i);
    return {f->FieldName(), f->FieldType, f->Size, f->Visible, f->Script()};
}

// Fill addresses these fields by position, so a line added, removed or moved here needs the same
// change there.
const char* const kTickLayout =
    "BCODE;INT;4;true;브레반코드;\r\n"
    "DATE;INT;4;true;날짜;\r\n"
    "TIME;INT;4;true;시간;\r\n"
    "JANG;SHORT;2;true;장구분;\r\n"
    "DAEBI_TAG;CHAR;1;true;등락구분;\r\n"
    "CUR_PRICE;INT;4;true;현재가;\r\n"
    "VOLUME;INT;4;true;누적거래량;\r\n"
    "NAME;STRING;20;true;종목명;\r\n"
    "RATE;DOUBLE;8;true;비율;\r\n";

// Writes the low n bytes of v, lowest first. Negative values arrive in two's complement: -2 in two
// bytes becomes FE FF.
void PutLE(unsigned char* p, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = (unsigned char)(v >> (8 * i));
}
// Does not extend the sign: FE FF read as two bytes gives 65534. The caller gets -2 by narrowing
// the result to the field's own type.
std::int64_t GetLE(const unsigned char* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return std::int64_t(v);
}

// A body of the layout above: DATE 0, TIME 4, JANG 8 (16-bit), DAEBI_TAG 10 (byte),
// CUR_PRICE 12, VOLUME 16, NAME 20 (20 bytes), RATE 40 (double).
void Fill(TZQRecordSet& rs, int code, const unsigned char* body)
{
    // The new record becomes the current one, which is what each FieldByIndex call below refers
    // to.
    rs.Append();
    // The code is not part of the body, so it comes in as an argument.
    rs.FieldByIndex(0)->SetAsInt(code);
    rs.FieldByIndex(1)->SetAsInt(int(GetLE(body, 4)));
    rs.FieldByIndex(2)->SetAsInt(int(GetLE(body + 4, 4)));
    rs.FieldByIndex(3)->SetAsShort(short(GetLE(body + 8, 2)));
    rs.FieldByIndex(4)->SetAsChar(char(body[10]));
    rs.FieldByIndex(5)->SetAsInt(int(GetLE(body + 12, 4)));
    rs.FieldByIndex(6)->SetAsInt(int(GetLE(body + 16, 4)));
    // The width is passed along because the bytes need not end with a zero.
    rs.FieldByIndex(7)->SetAsRawString(RawField(body + 20, 20));
    std::uint64_t bits = std::uint64_t(GetLE(body + 40, 8));
    double d;
    // Copies the bit pattern; converting the integer to double would give a different number.
    std::memcpy(&d, &bits, 8);
    rs.FieldByIndex(8)->SetAsDouble(d);
}

} // namespace

TEST(RecordSet, SchemaLines)
{
    struct Case { const char* line; FieldShape want; };
    // Names are upper-cased, but types must match exactly, so "int" is UNKNOWN. A part counts only
    // when a semicolon closes it: "A;STRING;20" gets size 0 and the unclosed "틱번호" is dropped. A
    // size that is no number gives 0, visible defaults to true, and parts after the fifth are
    // ignored.
    const Case cases[] = {
        {"PRICE;INT;4;true;가격;", {"PRICE", EFieldType::INT, 4, true, "가격"}},
        {"price;int;4;true;", {"PRICE", EFieldType::UNKNOWN, 4, true, ""}},
        {"A;STRING;20", {"A", EFieldType::STRING, 0, true, ""}},
        {"B;DOUBLE;x;FALSE;\r\n", {"B", EFieldType::DOUBLE, 0, false, ""}},
        {"C;BOOL;1;0;설명;extra;", {"C", EFieldType::BOOL, 1, false, "설명"}},
        {"tick_no;INT;4;true;틱번호", {"TICK_NO", EFieldType::INT, 4, true, ""}},
        {"D;", {"D", EFieldType::UNKNOWN, 0, true, ""}},
    };
    for (const auto& c : cases) {
        TZQRecordSet rs;
        rs.AddField(c.line, false);
        ASSERT_EQ(rs.FieldInfos()->GetCount(), 1) << c.line;
        auto got = Shape(rs, 0);
        EXPECT_EQ(got.Name, c.want.Name) << c.line;
        EXPECT_EQ(got.Type, c.want.Type) << c.line;
        EXPECT_EQ(got.Size, c.want.Size) << c.line;
        EXPECT_EQ(got.Visible, c.want.Visible) << c.line;
        EXPECT_EQ(got.Script, c.want.Script) << c.line;
    }
    TZQRecordSet rs;
    // "yes" is not a valid boolean, and unlike a bad size it raises instead of falling back to a
    // default.
    EXPECT_THROW(rs.AddField("A;INT;4;yes;", false), EConvertError);
    EXPECT_EQ(rs.FieldInfos()->GetCount(), 0); // nothing half-built stays
    rs.AddField("no separator", false);
    EXPECT_EQ(rs.FieldInfos()->GetCount(), 0);
    // With true as second argument the line is also kept in Schema(), with its name in upper case.
    rs.AddField("name;STRING;10;true;이름;", true);
    EXPECT_EQ(rs.Schema()->Get(0), "NAME;STRING;10;true;이름;");
}

TEST(RecordSet, NavigationAndLookup)
{
    TZQRecordSet rs;
    rs.SetSchema(kTickLayout);
    EXPECT_EQ(rs.FieldInfos()->GetCount(), 9);
    // An empty set is at both ends at once.
    EXPECT_TRUE(rs.Eof() && rs.Bof());
    // Without a current record the lookup by index gives null, whereas an unknown name raises
    // below.
    EXPECT_EQ(rs.FieldByIndex(0), nullptr);
    for (int i = 0; i < 3; ++i) {
        rs.Append();
        rs.FieldByName("cur_price")->SetAsInt(100 + i);
    }
    EXPECT_FALSE(rs.Eof() || rs.Bof());
    EXPECT_THROW(rs.FieldByName("NOPE"), Exception);
    try {
        rs.FieldByName("NOPE");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Can't find NOPE field.");
    }
    rs.First();
    EXPECT_TRUE(rs.Bof());
    std::vector<int> seen;
    // Eof is set by a Next that finds nothing after the last record, so the last one is still
    // visited.
    while (!rs.Eof()) {
        seen.push_back(rs.FieldByName("CUR_PRICE")->GetAsInt());
        rs.Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{100, 101, 102}));
    rs.First();
    EXPECT_TRUE(rs.Eof()); // First leaves Eof as it was
    rs.Last();
    rs.Prior(); // Bof is still set from First: nothing moves
    EXPECT_EQ(rs.FieldByIndex(5)->GetAsInt(), 102);
    rs.First();
    // Removes 100; 101 moves to index 0 and becomes current.
    rs.Delete();
    EXPECT_EQ(rs.FieldByIndex(5)->GetAsInt(), 101); // the record now at that index
    rs.Last();
    rs.Delete();
    EXPECT_EQ(rs.FieldByIndex(5)->GetAsInt(), 101); // the one before the deleted last
    rs.Delete();
    EXPECT_TRUE(rs.IsEmpty() && rs.Eof() && rs.Bof() && !rs.Current());
    // Names are joined with CR LF, so the first 12 characters end in the middle of the second line
    // break.
    EXPECT_EQ(rs.GetFieldNameList().substr(0, 12), "BCODE\r\nDATE\r");
}

// The cursor steps from wherever the current record is now, also when it was set from
// outside or the records were reordered under it.
TEST(RecordSet, StepsFromACurrentRecordSetFromOutside)
{
    TZQRecordSet rs;
    rs.SetSchema(kTickLayout);
    for (int i = 0; i < 6; ++i)
        rs.Append()->GetFields(5)->SetAsInt(i);
    auto price = [&] { return rs.FieldByIndex(5)->GetAsInt(); };
    rs.First();
    rs.Next();
    EXPECT_EQ(price(), 1);
    // Record 4 is set directly, so Next must work out the position from the record itself; a
    // remembered index would still be 1 and lead to 2.
    rs.SetCurrent(rs.GetRecords(4));
    rs.Next();
    EXPECT_EQ(price(), 5);
    rs.Records()->MoveItem(5, 0); // now 5 0 1 2 3 4, current stays the record 5
    rs.Next();
    EXPECT_EQ(price(), 0);
    // After the move the order is 5 0 1 2 3 4, so index 3 holds the value 2. Deleting it brings 3
    // to that index.
    rs.SetCurrent(rs.GetRecords(3));
    EXPECT_EQ(rs.FieldText(5), "2");
    rs.Delete();
    EXPECT_EQ(price(), 3);
}

TEST(RecordSet, FieldTexts)
{
    TZQRecordSet rs;
    rs.SetSchema("C;CHAR;1;\r\nU;UCHAR;1;\r\nB;BOOL;1;\r\nS;SHORT;2;\r\nI;INT;4;\r\nD;DOUBLE;8;\r\n"
                 "L;INT64;8;\r\nT;STRING;10;\r\nDT;DATE;8;\r\nX;BINARY;4;\r\n");
    rs.Append();
    rs.FieldByName("C")->SetAsChar('Q');
    rs.FieldByName("U")->SetAsUChar(200);
    rs.FieldByName("B")->SetAsBool(true);
    rs.FieldByName("S")->SetAsShort(-5);
    rs.FieldByName("I")->SetAsInt(-123);
    rs.FieldByName("D")->SetAsDouble(1.5);
    rs.FieldByName("L")->SetAsInt64(7);
    rs.FieldByName("T")->SetAsString("현재가");
    rs.FieldByName("DT")->SetAsDate(EncodeDate(2026, 12, 21));
    // CHAR shows the character but UCHAR the number. INT64 and BINARY fields have no text form
    // here, so the 7 stored in L reads as an empty text.
    const char* want[] = {"Q", "200", "True", "-5", "-123", "1.500000", "", "현재가", "2026-12-21", ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rs.FieldText(i), want[i]) << i;
    // The first argument is the record and the second the field. With one record and ten fields,
    // each call is one past the end.
    EXPECT_THROW(rs.FieldText(1, 0), Exception);
    EXPECT_THROW(rs.FieldText(0, 10), Exception);

    // Six decimals of the whole value however large, with a point in any locale.
    rs.FieldByName("D")->SetAsDouble(1e100);
    std::string big = rs.FieldText(5);
    // 1e100 has 101 digits before the point, followed by the point and six decimals. The digits
    // checked next are those of the nearest double, not a 1 followed by zeros.
    EXPECT_EQ(big.size(), 101u + 7u);
    EXPECT_EQ(big.substr(0, 20), "10000000000000000159");
    EXPECT_EQ(big.substr(101), ".000000");
    rs.FieldByName("D")->SetAsDouble(-0.0000005);
    // The value rounds to zero at six decimals, but the sign is kept.
    EXPECT_EQ(rs.FieldText(5), "-0.000000");
    // newlocale returns null where this locale is not installed, and the check is then skipped.
    if (locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr)) {
        locale_t before = uselocale(comma);
        rs.FieldByName("D")->SetAsDouble(1.5);
        std::string text = rs.FieldText(5);
        // The former locale must be back in place before the new one is freed, since a locale
        // still in use must not be released.
        uselocale(before);
        freelocale(comma);
        EXPECT_EQ(text, "1.500000");
    }
}

TEST(RecordSet, FilledFromPacketBodiesReadsBackExactly)
{
    TZQRecordSet rs;
    rs.SetSchema(kTickLayout);
    unsigned char body[48] = {};
    PutLE(body, 20261221, 4);
    PutLE(body + 4, 93015, 4);
    PutLE(body + 8, std::uint64_t(-2), 2);
    body[10] = '5';
    // Stored as 4294895796, the 32-bit two's complement form; narrowing to int in Fill makes it
    // -71500 again.
    PutLE(body + 12, std::uint64_t(-71500), 4);
    PutLE(body + 16, 0x7FFFFFFF, 4);
    std::string name = ToCp949("한빛전자우");
    // Five Hangul syllables take ten bytes in CP949. The rest of the 20-byte field is still zero
    // and ends the name.
    std::memcpy(body + 20, name.data(), name.size());
    double rate = -1.25;
    std::uint64_t bits;
    std::memcpy(&bits, &rate, 8);
    PutLE(body + 40, bits, 8);
    Fill(rs, 10005930, body);

    EXPECT_EQ(rs.FieldByName("BCODE")->GetAsInt(), 10005930);
    EXPECT_EQ(rs.FieldByName("DATE")->GetAsInt(), 20261221);
    EXPECT_EQ(rs.FieldByName("TIME")->GetAsInt(), 93015);
    EXPECT_EQ(rs.FieldByName("JANG")->GetAsShort(), -2);
    EXPECT_EQ(rs.FieldText(4), "5");
    EXPECT_EQ(rs.FieldByName("CUR_PRICE")->GetAsInt(), -71500);
    EXPECT_EQ(rs.FieldByName("VOLUME")->GetAsInt(), 0x7FFFFFFF);
    EXPECT_EQ(rs.FieldByName("NAME")->GetAsString(), "한빛전자우");
    EXPECT_EQ(rs.FieldByName("RATE")->GetAsDouble(), -1.25);

    // A name that fills its whole field (no terminator on the wire) stops at the field.
    std::memset(body + 20, 'A', 20);
    Fill(rs, 1, body);
    EXPECT_EQ(rs.FieldByName("NAME")->GetAsString(), std::string(20, 'A'));
}

TEST(Table, EditAppendPostCancel)
{
    TZQTable t;
    t.SetSchema("NAME;STRING;20;true;;\r\nQTY;INT;4;true;;\r\nPRICE;DOUBLE;8;true;;\r\n");
    EXPECT_EQ(t.State(), dsInactive);
    // While inactive, Append returns null and Post does nothing; neither raises.
    EXPECT_EQ(t.Append(), nullptr); // nothing while inactive
    t.Post();
    EXPECT_EQ(t.State(), dsInactive);
    t.SetActive(true);
    EXPECT_EQ(t.State(), dsBrowse);

    // Active but without records: there is nothing to delete or edit, so both raise.
    EXPECT_THROW(t.Delete(), Exception);
    EXPECT_THROW(t.Edit(), Exception);
    try {
        t.Cancel();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Table State is not Append or Edit mode");
    }

    t.Append();
    EXPECT_EQ(t.State(), dsAppend);
    // While appending, names are looked up in the edit buffer, but FieldByIndex goes to the
    // current record, which does not exist yet. An unknown name gives null here instead of an
    // exception.
    EXPECT_NE(t.FieldByName("qty"), nullptr); // the buffer's field
    EXPECT_EQ(t.FieldByIndex(1), nullptr);    // no records yet
    EXPECT_EQ(t.FieldByName("nope"), nullptr);
    // A second Append is refused while the first is still open.
    EXPECT_THROW(t.Append(), Exception);
    t.FieldByName("NAME")->SetAsString("가");
    t.FieldByName("QTY")->SetAsInt(12);
    t.FieldByName("PRICE")->SetAsDouble(9.75);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.State(), dsBrowse);

    // Integers and doubles survive an edit and post.
    t.Edit();
    t.FieldByName("QTY")->SetAsInt(13);
    t.Post();
    EXPECT_EQ(t.FieldByName("QTY")->GetAsInt(), 13);
    EXPECT_EQ(t.FieldByName("PRICE")->GetAsDouble(), 9.75);
    EXPECT_EQ(t.FieldByName("NAME")->GetAsString(), "가");

    t.Edit();
    t.FieldByName("QTY")->SetAsInt(99);
    // Cancel drops the buffer; the 99 never reached the record, which still holds 13.
    t.Cancel();
    EXPECT_EQ(t.FieldByName("QTY")->GetAsInt(), 13);

    t.Append();
    t.FieldByName("QTY")->SetAsInt(20);
    t.First(); // navigation posts first
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.State(), dsBrowse);

    // Deactivating discards the records, and navigation afterwards has no effect.
    t.SetActive(false);
    EXPECT_EQ(t.RecordCount(), 0);
    t.Next();
    EXPECT_EQ(t.State(), dsInactive);
}

TEST(Table, EventsHooksAndUpdates)
{
    TZQTable t;
    t.SetSchema("A;INT;4;true;;\r\n");
    t.SetActive(true);
    std::vector<std::string> log;
    // Builds a handler that logs its event name and marks a null record. log is captured by
    // reference and must outlive the table's use of the handlers.
    auto rec = [&](const char* name) {
        return [&log, name](TObject*, TZQRecord* r) { log.push_back(std::string(name) + (r ? "" : "(null)")); };
    };
    t.OnBeforeAppend = rec("beforeAppend");
    t.OnAfterAppend = rec("afterAppend");
    t.OnCalcRecord = rec("calc");
    t.OnFilterRecord = rec("filter");
    t.OnBeforeDelete = rec("beforeDelete");
    t.OnAfterDelete = rec("afterDelete");
    t.OnNewRecord = rec("new");
    t.Append();
    t.Post();
    EXPECT_EQ(log, (std::vector<std::string>{"beforeAppend", "calc", "filter", "afterAppend"}));

    log.clear();
    t.CalcField = false;
    // BeginUpdate calls are counted. Events inside are dropped, not replayed; the EndUpdate that
    // brings the count to 0 raises OnNewRecord once with a null record, and a surplus EndUpdate
    // does nothing.
    t.BeginUpdate();
    t.BeginUpdate();
    t.Append();
    t.Post();
    t.Delete();
    t.EndUpdate();
    EXPECT_TRUE(log.empty());
    t.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"new(null)"}));
    t.EndUpdate(); // already at 0
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    t.Delete();
    // Two records were posted and one deleted above, so this delete empties the table and the
    // event afterwards has no record to pass.
    EXPECT_EQ(log, (std::vector<std::string>{"beforeDelete", "afterDelete(null)"}));
}

TEST(Table, Locate)
{
    TZQTable t;
    t.SetSchema("A;INT;4;true;;\r\nB;STRING;10;true;;\r\n");
    t.SetActive(true);
    for (auto [a, b] : {std::pair{1, "x y"}, std::pair{2, "z"}, std::pair{1, "z"}}) {
        t.Append();
        t.FieldByName("A")->SetAsInt(a);
        t.FieldByName("B")->SetAsString(b);
        t.Post();
    }
    // All listed fields must match in the same record: the first has A=1 and the second B="z", but
    // only the third has both.
    EXPECT_TRUE(t.Locate("A;B", "1;z"));
    EXPECT_EQ(t.Current(), t.GetRecords(2));
    // Field names match in any case, and the quotes around a value with a space are not part of
    // the comparison.
    EXPECT_TRUE(t.Locate("b", "\"x y\""));
    EXPECT_EQ(t.Current(), t.GetRecords(0));
    EXPECT_FALSE(t.Locate("A", "7"));
    EXPECT_EQ(t.Current(), t.GetRecords(0)); // unchanged
    struct Bad { const char* names; const char* values; const char* message; };
    // Each bad call must raise its own message. An unknown name raises here, although the table's
    // FieldByName returns null for one.
    for (const Bad& b : {Bad{"A;B", "1", "Fields count and Values count is not equal."},
                         Bad{"", "1", "Fields or Values is empty."},
                         Bad{"Q", "1", "Can't find Q field."}}) {
        try {
            t.Locate(b.names, b.values);
            ADD_FAILURE() << b.names;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, b.message);
        }
    }
}
