/*
 * Drives the manager from definition file to result bytes. The fixture creates a temporary folder
 * tree with a parameter-name table, gives the manager 300 bars of a sine wave and an equally long
 * result list, and each test then writes slots to a file, loads it and calls Calculate. Expected
 * results are worked out again from the closes, bar by bar, instead of being stored. Bar 0 is the
 * newest in the day and result lists, while closes_ runs oldest first. Other tests cover damaged
 * files, number texts, parameter kinds, the name table and random definitions.
 */
#include "signals/Signal_manager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>

#include "signals/Signal_manager/tests/SignalFixture.h"

namespace fs = std::filesystem;
using namespace fixture;

namespace {

constexpr int kBars = 300;

// The name "Less" resolves to 4 through the table in ParamData.dat, so this term depends on the
// file SetUp writes.
TTermRecord Rising()
{
    // Close one bar earlier against the close now: earlier "Less" than now.
    TTermRecord t;
    t.Codes(1, 0);
    t.IndParam(0, 2, 1, 0).Text1(0, "1");
    t.CondParam(0, 0, 3, 0).Name3(0, 0, "Less");
    return t;
}

class SignalManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number and the test name keep runs that share a temporary directory from
        // deleting each other's files.
        root_ = fs::path(::testing::TempDir()) /
                ("signals-" + std::to_string(std::random_device{}()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Bin");
        // An empty line starts a new group whose values count from 0 again, and "////" ends the
        // table. The Korean names are raw bytes, so the encoding of this source file does not
        // affect them.
        ParamData("Greater\nGreaterEqual\nEqual\nLessEqual\nLess\n\n\xc0\xcc\xb5\xbf\xc6\xf2\xb1\xd5\n"
                  "\xc1\xbe\xb0\xa1\xb1\xe2\xc1\xd8\xbc\xb1\xc5\xc3\xc7\xd7\xb8\xf1\xc0\xcc\xb8\xa7\n"
                  "////\nAfterTheEnd\n");
        manager_ = std::make_unique<TSignalManager>(root_ / "Bin");
        // Closes swing between 60 and 140 about every 63 bars, so 300 bars cross the levels 80 and
        // 120 several times in both directions.
        for (int i = 0; i < kBars; ++i) closes_.push_back(100 + 40 * std::sin(i * 0.1));
        Days(days_, closes_);
        for (int i = 0; i < kBars; ++i) result_.Add(tagSignal{});
        manager_->Set_Data(&days_, &result_);
    }
    void TearDown() override
    {
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void ParamData(const std::string& bytes)
    {
        fs::create_directories(root_ / "Data" / "Search");
        std::ofstream(root_ / "Data" / "Search" / "ParamData.dat", std::ios::binary) << bytes;
    }
    // Overwrites the same file each time and loads it into the same manager, so a second call in a
    // test also checks what remains of the first load. ESignalConvertError passes through to the
    // caller.
    std::string Load(const std::vector<uint8_t>& bytes)
    {
        fs::path p = root_ / "Data" / "Signal" / "test.sig";
        WriteFile(p, bytes);
        manager_->Load_SignalFile(p.string());
        return p.string();
    }
    // Close of the bar j bars before the newest.
    double Close(int j) const { return closes_[static_cast<size_t>(kBars - 1 - j)]; }
    uint8_t Byte(int j, int s) { return static_cast<tagSignal*>(result_.Items(j))->Signal[s]; }

    // The standard fixture: AB& over two terms, a widened negation, an empty expression
    // and an or with an error term.
    void StandardSlots(TSlot (&slots)[4])
    {
        slots[0].expression = "AB&";
        slots[0].terms[1] = CloseAgainst(0, "120");
        slots[0].terms[2] = Rising();
        slots[1].expression = "A!";
        slots[1].terms[1] = CloseAgainst(0, "120").Lookback(2);
        slots[2].expression = "";
        // The term would be true on every bar, so a 0 in this slot can only come from the empty
        // expression.
        slots[2].terms[1] = CloseAgainst(0, "0");
        slots[3].expression = "AB|";
        slots[3].terms[1] = CloseAgainst(0, "0").Codes(100, 1);  // no such indicator
        slots[3].terms[2] = CloseAgainst(4, "80");
        // The expression never names C; the term is there to show that an unknown condition code
        // does not disturb the load.
        slots[3].terms[3] = CloseAgainst(0, "0").Codes(0, 99);   // no such condition
    }

    fs::path root_;
    std::unique_ptr<TSignalManager> manager_;
    std::vector<double> closes_;
    TZQList days_, result_;
};

TEST_F(SignalManagerTest, EvaluatesTheFourSlotsOverEveryBar)
{
    TSlot slots[4];
    StandardSlots(slots);
    Load(FileBytes(slots));
    int fired = 0;
    manager_->OnCalculated = [&] { ++fired; };
    manager_->Calculate(true);
    EXPECT_EQ(fired, 1);

    int trues[4] = {};
    for (int j = 0; j < kBars; ++j) {
        bool a = Close(j) > 120;
        // B needs the bar before, so the oldest bar is false whatever A says.
        bool slot0 = j < kBars - 1 && a && Close(j + 1) < Close(j);
        bool widened = a;
        // Widening takes in the two older bars. Bar 297 still has 298 and 299 behind it, but the
        // last two bars lack a full window and keep their own value.
        if (j < kBars - 2) widened = a || Close(j + 1) > 120 || Close(j + 2) > 120;
        ASSERT_EQ(Byte(j, 0), slot0 ? 1 : 0) << j;
        ASSERT_EQ(Byte(j, 1), widened ? 0 : 1) << j;
        ASSERT_EQ(Byte(j, 2), 0) << j;
        ASSERT_EQ(Byte(j, 3), Close(j) < 80 ? 1 : 0) << j;
        for (int s = 0; s < 4; ++s) trues[s] += Byte(j, s);
    }
    // The fixture exercises both answers in every non-empty slot.
    EXPECT_GT(trues[0], 10);
    // Slot 1 is a negation, so it is bounded from above: it must also be false on more than ten
    // bars.
    EXPECT_LT(trues[1], kBars - 10);
    EXPECT_GT(trues[3], 10);
}

TEST_F(SignalManagerTest, NewestBarModeSkipsBarsAgo)
{
    TSlot slots[4];
    // The closes are about 60.06 at bar 0 and 61.20 at bar 3, so the level of about 60.70 is
    // passed at bar 3 but not at bar 0. A 1 at bar 0 therefore proves that the three bars were
    // skipped.
    ASSERT_LT(Close(0), Close(3) - 0.5);  // only the bar three back passes
    slots[0].expression = "A";
    slots[0].terms[1] = CloseAgainst(0, std::to_string(Close(3) - 0.5)).BarsAgo(3);
    slots[1].expression = "A";
    slots[1].terms[1] = CloseAgainst(1, std::to_string(Close(0) - 0.5));
    Load(FileBytes(slots));
    // 7 is neither of the two results a calculation writes, so any write to bar 1 would show.
    static_cast<tagSignal*>(result_.Items(1))->Signal[0] = 7;  // untouched in this mode
    manager_->Calculate(false);
    EXPECT_EQ(Byte(0, 0), 1);
    EXPECT_EQ(Byte(0, 1), 1);
    EXPECT_EQ(Byte(1, 0), 7);
}

TEST_F(SignalManagerTest, EmptyResultListFiresNothing)
{
    TSlot slots[4];
    StandardSlots(slots);
    Load(FileBytes(slots));
    TZQList empty;
    manager_->Set_Data(&days_, &empty);
    bool fired = false;
    manager_->OnCalculated = [&] { fired = true; };
    manager_->Calculate(true);
    EXPECT_FALSE(fired);
}

TEST_F(SignalManagerTest, OnlyAListOfSignalRecordsTakesResults)
{
    TSlot slots[4];
    StandardSlots(slots);
    Load(FileBytes(slots));
    // The day data passed as its own result list keeps its code words.
    TZQList days;
    Days(days, closes_);
    std::vector<int32_t> codes;
    // The codes are copied before the calculation, since the same list serves as input and as
    // result list and would otherwise be compared with itself.
    for (int j = 0; j < days.GetCount(); ++j) codes.push_back(days.DayAt(j).code);
    manager_->Set_Data(&days, &days);
    manager_->Calculate(true);
    for (int j = 0; j < days.GetCount(); ++j) EXPECT_EQ(days.DayAt(j).code, codes[size_t(j)]);
}

TEST_F(SignalManagerTest, ShortAndOversizedFiles)
{
    TSlot slots[4];
    StandardSlots(slots);
    std::vector<uint8_t> whole = FileBytes(slots);
    Load(whole);
    EXPECT_EQ(manager_->Slot(3).Flags[2], 1);
    EXPECT_EQ(manager_->CurrentSlot(), 3);

    // Cut inside slot 1's term record: slots 1-3 cannot be read and must not keep the
    // terms of the earlier load.
    size_t slot0 = slots[0].Bytes().size();
    // Slot 0 takes 697 + 2 * 7584 = 15865 bytes. The cut leaves slot 1 its whole head and 100
    // bytes of its record, so its flag is set in the file but must still end up cleared.
    Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(slot0 + 697 + 100)));
    for (int s = 1; s < 4; ++s)
        for (int k = 0; k < 15; ++k) EXPECT_EQ(manager_->Slot(s).Flags[k], 0) << s << " " << k;
    EXPECT_EQ(manager_->Slot(0).Flags[1], 1);
    manager_->Calculate(true);
    int slot0True = 0;
    for (int j = 0; j < kBars; ++j) {
        slot0True += Byte(j, 0);
        // Slot 2 is left out because its empty expression gives 0 with a complete file too.
        ASSERT_EQ(Byte(j, 1) | Byte(j, 3), 0) << j;
    }
    EXPECT_GT(slot0True, 0);

    // The head of slot 0 alone: no terms anywhere.
    TSlot head[4];
    head[0].expression = "A";
    // This is 697 bytes with no flag set: the expression names A, but no term record follows.
    Load(head[0].Bytes());
    EXPECT_EQ(manager_->Slot(0).Flags[1], 0);
    EXPECT_EQ(manager_->Slot(0).TermCount, 0);

    // Bytes after the four slots are ignored.
    std::vector<uint8_t> longer = whole;
    longer.insert(longer.end(), 5000, 0xAB);
    Load(longer);
    manager_->Calculate(true);
    for (int j = 0; j < kBars; ++j) ASSERT_EQ(Byte(j, 3), Close(j) < 80 ? 1 : 0);

    // A missing file leaves everything as it was.
    manager_->Load_SignalFile((root_ / "nothing.sig").string());
    EXPECT_EQ(manager_->Slot(3).Flags[2], 1);
}

TEST_F(SignalManagerTest, ExpressionWithoutTerminatorStaysInsideItsField)
{
    TSlot slots[4];
    // The level 0 makes A true on every bar, so the result depends only on the number of
    // negations. A reader that gave up the last character for a terminator would count 48 instead
    // of 49 and return true.
    slots[0].expression = std::string(50, '!');  // fills the field, no NUL
    slots[0].expression[0] = 'A';
    slots[0].terms[1] = CloseAgainst(0, "0");
    slots[1].expression = std::string("A", 1);
    Load(FileBytes(slots));
    manager_->Calculate(true);
    // 'A' then 49 negations: not A. Slot 1 names a letter without a term: malformed, false.
    for (int j = 0; j < kBars; ++j) {
        ASSERT_EQ(Byte(j, 0), 0);
        ASSERT_EQ(Byte(j, 1), 0);
    }
}

TEST_F(SignalManagerTest, NumberTextsAndTheirErrors)
{
    TSlot slots[4];
    slots[0].expression = "A";
    slots[0].terms[1] = CloseAgainst(0, " -1.5e2 ");
    Load(FileBytes(slots));
    // Spaces around the number and an exponent are accepted.
    EXPECT_DOUBLE_EQ(manager_->Slot(0).Slots[1].Search.CalcParam[1], -150.0);

    // Reading does not depend on the locale's decimal separator.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    std::string saved = previous ? previous : "C";
    // Returns null where this locale is not installed, and the check is then skipped. The locale
    // uses a decimal comma, which would make a locale-dependent reader stop at the point in
    // "2.25".
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        slots[0].terms[1] = CloseAgainst(0, "2.25");
        Load(FileBytes(slots));
        EXPECT_DOUBLE_EQ(manager_->Slot(0).Slots[1].Search.CalcParam[1], 2.25);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());

    // Trailing letters, empty text, a comma, a lone sign, the words for NaN and infinity, and a
    // value too large for a double must all be refused, not read in part.
    for (const char* bad : {"12a", "", "1,5", "--1", "+", "nan", "inf", "-Infinity", "1e999"}) {
        slots[0].terms[1] = CloseAgainst(0, bad);
        EXPECT_THROW(Load(FileBytes(slots)), ESignalConvertError) << bad;
    }
}

TEST_F(SignalManagerTest, ParameterKindsAndSetSelection)
{
    TSlot slots[4];
    TTermRecord t;
    // The two condition codes differ, so the loaded code shows which set was used: 7 for set 0, 8
    // for set 1.
    t.Codes(20, 7, 8).BarsAgo(-2).Lookback(4).Extra(77);
    t.IndParam(0, 0, 1, 0).Text1(0, "5");
    // Mirroring gives 4 minus the value, so 1 becomes 3, 4 becomes 0 and the -1 of an unknown name
    // becomes 5.
    t.IndParam(0, 1, 3, 1).Name3(1, 1, "GreaterEqual");      // value 1, mirrored: 3
    t.IndParam(0, 2, 3, 2).Name3(2, 1, "Missing");           // -1, mirrored: 5
    t.IndParam(0, 3, 3, 3).Name3(3, 0, "Less");              // 4
    t.IndParam(0, 4, 4, 0).Name4(0, "Nothing", 42);          // fallback
    t.IndParam(0, 5, 4, 1).Name4(1, "\xc0\xcc\xb5\xbf\xc6\xf2\xb1\xd5", 42);  // Korean name: 0
    t.IndParam(0, 6, 1, 99);                                  // entry outside the table
    t.IndParam(0, 7, 5, 0);
    t.IndParam(0, 8, 3, 0).Name3(0, 1, "Less");               // 4 mirrored: 0
    t.IndParam(0, 9, 3, 4).Name3(4, 0, "\xc1\xbe\xb0\xa1\xb1\xe2\xc1\xd8\xbc\xb1\xc5\xc3\xc7\xd7\xb8\xf1\xc0\xcc\xb8");
    // Set 1 fills only entry 0, so entry 0 has to come from there and the other entries from set
    // 0.
    t.IndParam(1, 0, 1, 1).Text1(1, "9");                     // set 1 entry 0 is present
    t.CondParam(0, 0, 1, 2).Text1(2, "1");
    t.CondParam(1, 0, 1, 3).Text1(3, "2");
    t.Selector(1);
    slots[0].terms[1] = t;
    Load(FileBytes(slots));
    const TSearch_TermSlot& s = manager_->Slot(0).Slots[1];
    // Letters count from 0 while term numbers count from 1, so term 1 is letter 0, written A in
    // expressions.
    EXPECT_EQ(s.Letter, 0);
    EXPECT_EQ(s.Extra, 77);
    EXPECT_EQ(s.Search.JipyoCode, 20);
    EXPECT_EQ(s.Search.CalcCode, 8);  // condition code of set 1
    EXPECT_EQ(s.Search.BarsAgo, -2);
    EXPECT_EQ(s.Search.Lookback, 4);
    const double* p = s.Search.JipyoParam;
    EXPECT_EQ(p[0], 9.0);  // from set 1
    EXPECT_EQ(p[1], 3.0);
    EXPECT_EQ(p[2], 5.0);
    EXPECT_EQ(p[3], 4.0);
    EXPECT_EQ(p[4], 42.0);
    EXPECT_EQ(p[5], 0.0);
    EXPECT_EQ(p[6], 0.0);
    EXPECT_EQ(p[7], 1.0);  // the selector byte
    EXPECT_EQ(p[8], 0.0);
    EXPECT_EQ(p[9], 1.0);  // the 19-byte chunk of a long name, second of its group
    EXPECT_EQ(s.Search.CalcParam[0], 2.0);

    // A kind-5 first condition entry pins everything to set 0.
    t.CondParam(0, 0, 5, 0);
    slots[0].terms[1] = t;
    Load(FileBytes(slots));
    const TSearch_TermSlot& pinned = manager_->Slot(0).Slots[1];
    // The same record gave condition code 8 and first parameter 9 before; now the set 1 entries
    // are passed over although the selector is still 1.
    EXPECT_EQ(pinned.Search.CalcCode, 7);
    EXPECT_EQ(pinned.Search.JipyoParam[0], 5.0);
    EXPECT_EQ(pinned.Search.CalcParam[0], 1.0);  // kind 5 reads the selector byte
}

TEST_F(SignalManagerTest, ParameterNameTableOnRawBytes)
{
    manager_->Set_TextParam();
    // Five names, one Korean name and the two pieces of the 20-byte name make 8; the line after
    // "////" is not counted.
    ASSERT_EQ(manager_->ParamCount(), 8);
    EXPECT_EQ(manager_->ParamName(0), "Greater");
    EXPECT_EQ(manager_->ParamValue(4), 4);
    EXPECT_EQ(manager_->ParamValue(5), 0);  // a new group after the empty line
    EXPECT_EQ(manager_->ParamName(5), "\xc0\xcc\xb5\xbf\xc6\xf2\xb1\xd5");
    // A 20-byte name splits after 19 bytes, inside its last character.
    EXPECT_EQ(manager_->ParamName(6).size(), 19u);
    EXPECT_EQ(manager_->ParamName(7), "\xa7");
    EXPECT_EQ(manager_->ParamValue(7), 2);
    EXPECT_EQ(manager_->Get_TextParam("이동평균"), 0.0);
    EXPECT_EQ(manager_->Get_TextParam("Less"), 4.0);
    EXPECT_EQ(manager_->Get_TextParam("less"), -1.0);  // exact, capitals included
    EXPECT_EQ(manager_->Get_TextParam("AfterTheEnd"), -1.0);

    // The line holding just a carriage return must still count as empty and start a new group,
    // which is why C gets 0.
    ParamData("A\r\nB\r\n\r\nC\r\nA\n");
    manager_->Set_TextParam();
    EXPECT_EQ(manager_->Get_TextParam("A"), 0.0);  // the first of two equal names
    EXPECT_EQ(manager_->Get_TextParam("B"), 1.0);
    EXPECT_EQ(manager_->Get_TextParam("C"), 0.0);

    std::string many;
    // 120 names exceed the table's 100 places, so N99 is the last one kept and N100 is unknown.
    for (int i = 0; i < 120; ++i) many += "N" + std::to_string(i) + "\n";
    ParamData(many);
    manager_->Set_TextParam();
    EXPECT_EQ(manager_->ParamCount(), 100);
    EXPECT_EQ(manager_->Get_TextParam("N99"), 99.0);
    EXPECT_EQ(manager_->Get_TextParam("N100"), -1.0);

    // Without the file the table keeps what it has.
    fs::remove(root_ / "Data" / "Search" / "ParamData.dat");
    manager_->Set_TextParam();
    EXPECT_EQ(manager_->ParamCount(), 100);
}

TEST_F(SignalManagerTest, RandomDefinitionsNeitherCrashNorReadOutside)
{
    // The fixed seed repeats the same definitions on every run with the same standard library; the
    // distribution's exact output may differ between libraries.
    std::mt19937 rng(20240102);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::string letters = "ABCDEFGHIJKLMNO!&| ";
    // Extreme lookbacks, up to the 32-bit limits, test that adding them to other bar counts
    // neither wraps nor leads outside the data.
    const int32_t values[] = {0, 1, 2, 5, 14, 26, -1, -100, 100000, 2147483647, -2147483647};
    int evaluated = 0, terms = 0;
    for (int round = 0; round < 40; ++round) {
        TSlot slots[4];
        for (TSlot& slot : slots) {
            for (int c = pick(0, 12); c > 0; --c) slot.expression += letters[static_cast<size_t>(pick(0, 18))];
            for (int k = pick(0, 3); k > 0; --k) {
                TTermRecord t;
                t.Codes(static_cast<int8_t>(pick(-5, 125)), static_cast<int8_t>(pick(-3, 50)),
                        static_cast<int8_t>(pick(-3, 50)));
                for (int i = 0; i < 12; ++i) {
                    // Kinds 0 and 6 lie outside the kinds 1 to 5 used above, and many of the
                    // indexes from -2 to 40 point outside the text tables.
                    t.IndParam(pick(0, 1), i, static_cast<int8_t>(pick(0, 6)), pick(-2, 40));
                    t.CondParam(pick(0, 1), i, static_cast<int8_t>(pick(0, 6)), pick(-2, 40));
                }
                for (int v = 0; v < 16; ++v) t.Text1(v, std::to_string(pick(0, 60)));
                for (int v = 0; v < 15; ++v) t.Text2(v, std::to_string(pick(0, 5)));
                for (int v = 0; v < 4; ++v) t.Name3(v, pick(0, 1), v % 2 ? "Less" : "Greater");
                t.Selector(static_cast<int8_t>(pick(-2, 3)));
                t.BarsAgo(static_cast<int8_t>(pick(-5, 5)));
                t.Lookback(values[pick(0, 10)]);
                // Drawing a number twice replaces the earlier record, so a slot may hold fewer
                // terms than were drawn.
                slot.terms[pick(1, 14)] = t;
            }
        }
        std::vector<uint8_t> bytes = FileBytes(slots);
        // Every third round, starting with round 0, keeps the full image and pads it with zeros;
        // the other rounds cut it at a random point, possibly down to nothing.
        bytes.resize(static_cast<size_t>(pick(0, static_cast<int>(bytes.size()))) + (round % 3 ? 0 : bytes.size()));
        try {
            Load(bytes);
        } catch (const ESignalConvertError&) {
            continue;  // a number text the random record made invalid
        }
        manager_->Calculate(true);
        manager_->Calculate(false);
        // The result bytes hold nothing but 0 or 1, whatever the definition was.
        for (int j = 0; j < kBars; ++j)
            for (int s = 0; s < 4; ++s) ASSERT_LE(Byte(j, s), 1);
        ++evaluated;
        for (int s = 0; s < 4; ++s)
            for (int k = 1; k < 15; ++k) terms += manager_->Slot(s).Flags[k] != 0;
    }
    // These minimums keep the test from passing when nearly every round was skipped or loaded no
    // terms.
    EXPECT_GT(evaluated, 20);
    EXPECT_GT(terms, 40);
}

TEST(SignalManagerFolders, BinFolderIsLeftOut)
{
    // The last folder is dropped whatever its capitals, while a folder with another name is kept.
    // generic_string gives forward slashes on each platform, so one expected text is enough.
    TSignalManager m("/opt/dovantrix/BIN");
    EXPECT_EQ(m.SignalFolder.generic_string(), "/opt/dovantrix/Data/Signal/");
    TSignalManager plain("/opt/app");
    EXPECT_EQ(plain.SignalFolder.generic_string(), "/opt/app/Data/Signal/");
}

}  // namespace
