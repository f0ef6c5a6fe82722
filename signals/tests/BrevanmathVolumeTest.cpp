/*
 * Checks the volume indicators in two ways: against small results worked out by hand, and by
 * feeding bars one at a time to the update forms and comparing with the whole-series forms. Bars
 * are written oldest first; the helpers turn them into a day list with the newest bar at index 0,
 * while result lists keep the oldest value first. The middle test pins cases where an update does
 * nothing, takes another base or answers differently from the whole series. The functions write
 * into lists the caller owns, so each check starts from fresh ones.
 */
#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Open and close are both c[i], the high one above and the low one below, so the typical price
// equals the close and no bar has a zero range. v needs at least as many entries as c, because it
// is read by the index of c.
std::unique_ptr<TZQList> CloseVolume(const std::vector<double>& c, const std::vector<double>& v)
{
    std::vector<Ohlcv> bars;
    for (size_t i = 0; i < c.size(); ++i) bars.push_back({c[i], c[i] + 1, c[i] - 1, c[i], v[i]});
    return Days(bars);
}

// The number of values is checked along with the values: four bars with n 2 must give two MFI
// results, as the first bar has no earlier close to compare with.
TEST(BrevanMathVolume, HandCheckedValues)
{
    struct Case {
        const char* name;
        std::unique_ptr<TZQList> data;
        std::function<void(TZQList*, TZQList*)> run;
        std::vector<double> want;
    };
    // A Case owns its day list through a unique_ptr and can only be moved. A braced initializer
    // list would have to copy its elements, hence one push_back per row.
    std::vector<Case> cases;
    // Starts at 0, adds 6 on the rise, ignores the 7 of the unchanged bar and subtracts 8 on the
    // fall.
    cases.push_back({"OBV", CloseVolume({10, 11, 11, 9}, {5, 6, 7, 8}),
                     [](TZQList* o, TZQList* d) { OBVFromList(o, d, 0); }, {0, 6, 6, -2}});
    cases.push_back({"OBV of nothing", std::make_unique<TZQList>(),
                     [](TZQList* o, TZQList* d) { OBVFromList(o, d, 0); }, {}});
    // The second bar's low of 102 lies above the previous close of 100, so the gain is measured
    // from 100.
    cases.push_back({"Williams A/D takes the previous close as true low",
                     Days({{99, 101, 99, 100, 1}, {103, 106, 102, 105, 1}}),
                     [](TZQList* o, TZQList* d) { WilliamADFromData(o, d); }, {0, 105 - 100}});
    // The second bar's high of 99.5 stays under the previous close of 100, so the loss is 97 - 100
    // = -3; the equal third close adds nothing.
    cases.push_back({"Williams A/D takes the previous close as true high on a fall, nothing when unchanged",
                     Days({{99, 101, 99, 100, 1}, {99, 99.5, 96, 97, 1}, {97, 98, 96, 97, 1}}),
                     [](TZQList* o, TZQList* d) { WilliamADFromData(o, d); }, {0, 97 - 100, 97 - 100}});
    cases.push_back({"MFI without falls", CloseVolume({1, 2, 3, 4}, {1, 1, 1, 1}),
                     [](TZQList* o, TZQList* d) { MFIFromData(o, d, 2); }, {100, 100}});
    // An unchanged bar gives half its volume to each side, so both sides are equal and the ratio
    // is 100. The next row uses the same halves: volume 2 up and 3 unchanged make (2 + 1.5) / 1.5
    // * 100.
    cases.push_back({"VR of unchanged closes", CloseVolume({5, 5, 5, 5}, {3, 4, 5, 6}),
                     [](TZQList* o, TZQList* d) { VRFromData(o, d, 2); }, {100, 100}});
    // Sides up, same, down, same, up: each bar's volume leaves the side it entered.
    cases.push_back({"VR as rising, falling and unchanged bars leave the window",
                     CloseVolume({5, 6, 6, 5, 5, 7}, {1, 2, 3, 4, 5, 6}),
                     [](TZQList* o, TZQList* d) { VRFromData(o, d, 2); },
                     {(2 + 1.5) / 1.5 * 100, 1.5 / (4 + 1.5) * 100, 2.5 / (4 + 2.5) * 100,
                      (6 + 2.5) / 2.5 * 100}});
    cases.push_back({"new psychological line", CloseVolume({100, 103, 101}, {1, 1, 1}),
                     [](TZQList* o, TZQList* d) { NewInvesmentFromData(o, d, 2, 0); }, {55}});
    cases.push_back({"new psychological line without whole changes", CloseVolume({100, 100.4, 100.1}, {1, 1, 1}),
                     [](TZQList* o, TZQList* d) { NewInvesmentFromData(o, d, 2, 0); }, {50}});
    // The changes are up, down, up, up. Windows of two hold one, one and then two rises: 50, 50,
    // 100.
    cases.push_back({"psychological line", CloseVolume({1, 2, 1, 2, 3}, {1, 1, 1, 1, 1}),
                     [](TZQList* o, TZQList* d) { InvesmentFromData(o, d, 2, 0); }, {50, 50, 100}});
    cases.push_back({"force index n 1", CloseVolume({10, 12}, {7, 9}),
                     [](TZQList* o, TZQList* d) { ForceIndexFromData(o, d, 1); }, {9 * 2}});
    // The first change would divide by a volume of 0 and must come out as 0; the second is (20 -
    // 10) / 10 * 100.
    cases.push_back({"VROC", CloseVolume({1, 1, 1}, {0, 10, 20}),
                     [](TZQList* o, TZQList* d) { VROCFromData(o, d, 1); }, {0, 100}});
    // Moves only when volume falls: 5 to 4 applies the price ratio 11 / 10, then 4 to 9 holds 110.
    cases.push_back({"NVI", CloseVolume({10, 11, 22}, {5, 4, 9}),
                     [](TZQList* o, TZQList* d) { NVIFromData(o, d); }, {100, 110, 110}});
    // The mirror of NVI on the same bars: the fall in volume holds 100, the rise applies 22 / 11
    // and doubles it.
    cases.push_back({"PVI", CloseVolume({10, 11, 22}, {5, 4, 9}),
                     [](TZQList* o, TZQList* d) { PVIFromData(o, d); }, {100, 100, 200}});
    // All four prices are equal, so the ratio has no range to divide by and must be 0. The B list
    // is discarded.
    cases.push_back({"A ratio of a doji day", Days({{10, 10, 10, 10, 1}}),
                     [](TZQList* o, TZQList* d) { TZQList b; ABRatioFromData(o, &b, d, 1); }, {0}});
    // A size mismatch in ExpectNear leaves only that helper, so the remaining rows still run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQList out;
        c.run(&out, c.data.get());
        ExpectNear(Vec(&out), c.want);
    }
}

TEST(BrevanMathVolume, UpdateFlagAndStartRules)
{
    auto d = CloseVolume({10, 11, 12}, {5, 6, 7});
    TZQList obv;
    obv.Add(0.0);
    obv.Add(6.0);
    OBVUpdate(&obv, d.get(), 0, 1);  // fewer than three values: nothing
    EXPECT_EQ(obv.GetCount(), 2);

    // The base is the last value, 2.0, not the 1.0 before it, and the list keeps its length: 2.0 +
    // 7 / 11.
    TZQList pvt;
    pvt.Add(1.0);
    pvt.Add(2.0);
    PVTUpdate(&pvt, d.get(), 2);  // previous = last output, then overwritten
    ExpectNear(Vec(&pvt), {1.0, 2.0 + 7 * (12 - 11) / 11.0});

    // The whole series skips a zero short average; the update gives 0 there.
    auto quiet = CloseVolume({5, 5, 5, 5}, {0, 0, 0, 0});
    // RandomWalk draws volumes of at least 100, so the bar-by-bar test below does not reach this
    // zero case.
    Lists w(3);
    VolumeOSCFromData(w[0], quiet.get(), w[1], w[2], 1, 2, 0);
    EXPECT_EQ(w[0]->GetCount(), 0);
    Lists u(3);
    VolumeOSCUpdateData(u[0], quiet.get(), u[1], u[2], 1, 2, 0, 1);
    EXPECT_EQ(Vec(u[0]), (std::vector<double>{0}));
    // MA type 3: exponential in the whole series, no average in the update.
    Lists e(3);
    // Three bars give two averages of length 2 and one of length 3. The update must leave those
    // counts alone even though its flag is the appending one.
    VolumeOSCFromData(e[0], d.get(), e[1], e[2], 2, 3, 3);
    EXPECT_EQ(e[1]->GetCount(), 2);
    VolumeOSCUpdateData(e[0], d.get(), e[1], e[2], 2, 3, 3, 1);
    EXPECT_EQ(e[1]->GetCount(), 2);
    EXPECT_EQ(e[2]->GetCount(), 1);
}

// Each bar after the warm-up comes twice, first with altered prices and volume, then with the real
// ones. An overwrite that built on its own provisional value would drift away from the whole
// series.
TEST(BrevanMathVolume, UpdatesMatchWholeSeriesBarByBar)
{
    const auto bars = RandomWalk(100, 17);
    // The two numbers are the lists taken and the lists compared. They are equal in each row, so
    // the averages behind an oscillator are checked too, not just its result.
    const std::vector<UpdateCase> cases = {
        {"OBV", 1, 1, [](Lists& l, TZQList* d) { OBVFromList(l[0], d, 4); },
         [](Lists& l, TZQList* d, int f) { OBVUpdate(l[0], d, 4, f); }},
        {"Williams A/D", 1, 1, [](Lists& l, TZQList* d) { WilliamADFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { WilliamADUpdate(l[0], d, f); }},
        {"Chaikin A/D", 1, 1, [](Lists& l, TZQList* d) { ChaikinADFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { ChaikinADUpdate(l[0], d, f); }},
        {"PVT", 1, 1, [](Lists& l, TZQList* d) { PVTFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { PVTUpdate(l[0], d, f); }},
        {"NVI", 1, 1, [](Lists& l, TZQList* d) { NVIFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { NVIUpdateData(l[0], d, f); }},
        {"PVI", 1, 1, [](Lists& l, TZQList* d) { PVIFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { PVIUpdateData(l[0], d, f); }},
        {"A/D line", 1, 1, [](Lists& l, TZQList* d) { AcDiLineFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { AcDiLineUpdateData(l[0], d, f); }},
        {"ease of movement", 1, 1, [](Lists& l, TZQList* d) { EOMFromData(l[0], d); },
         [](Lists& l, TZQList* d, int f) { EOMUpdate(l[0], d, f); }},
        {"MFI", 1, 1, [](Lists& l, TZQList* d) { MFIFromData(l[0], d, 14); },
         [](Lists& l, TZQList* d, int f) { MFIUpdate(l[0], d, 14, f); }},
        {"VR", 1, 1, [](Lists& l, TZQList* d) { VRFromData(l[0], d, 20); },
         [](Lists& l, TZQList* d, int f) { VRUpdateData(l[0], d, 20, f); }},
        {"VROC", 1, 1, [](Lists& l, TZQList* d) { VROCFromData(l[0], d, 12); },
         [](Lists& l, TZQList* d, int f) { VROCUpdateData(l[0], d, 12, f); }},
        {"CMF", 1, 1, [](Lists& l, TZQList* d) { CMFFromData(l[0], d, 20); },
         [](Lists& l, TZQList* d, int f) { CMFUpdate(l[0], d, 20, f); }},
        {"RPI", 1, 1, [](Lists& l, TZQList* d) { RPIFromData(l[0], d, 12); },
         [](Lists& l, TZQList* d, int f) { RPIUpdateData(l[0], d, 12, f); }},
        {"psychological", 1, 1, [](Lists& l, TZQList* d) { InvesmentFromData(l[0], d, 12, 0); },
         [](Lists& l, TZQList* d, int f) { InvesmentUpdate(l[0], d, 12, 0, f); }},
        {"new psychological", 1, 1, [](Lists& l, TZQList* d) { NewInvesmentFromData(l[0], d, 12, 0); },
         [](Lists& l, TZQList* d, int f) { NewInvesmentUpdate(l[0], d, 12, 0, f); }},
        {"A/B ratio", 2, 2, [](Lists& l, TZQList* d) { ABRatioFromData(l[0], l[1], d, 26); },
         [](Lists& l, TZQList* d, int f) { ABRatioUpdateData(l[0], l[1], d, 26, f); }},
        {"Chaikin oscillator", 4, 4, [](Lists& l, TZQList* d) { ChaikinOSCFromData(l[0], d, l[1], l[2], l[3], 3, 10); },
         [](Lists& l, TZQList* d, int f) { ChaikinOSCUpdate(l[0], d, l[1], l[2], l[3], 3, 10, f); }},
        {"volume oscillator", 3, 3, [](Lists& l, TZQList* d) { VolumeOSCFromData(l[0], d, l[1], l[2], 5, 20, 1); },
         [](Lists& l, TZQList* d, int f) { VolumeOSCUpdateData(l[0], d, l[1], l[2], 5, 20, 1, f); }},
        {"force index", 1, 1, [](Lists& l, TZQList* d) { ForceIndexFromData(l[0], d, 13); },
         [](Lists& l, TZQList* d, int f) { ForceIndexUpdate(l[0], d, 13, f); }},
    };
    // The first 40 bars go to the whole-series form, more than the longest period used, 26, so the
    // updates start from filled lists; the other 60 go through the update form.
    ExpectUpdatesMatchWhole(bars, cases, 40);
}

}  // namespace
