#include "signals/tests/BrevanmathTestUtil.h"

using namespace BrevanMath;
using namespace bmtest;

namespace {

// Where the two forms of a function are meant to differ: the update never snaps small
// values to 0, a same-bar update starts from the second-to-last output, and the start
// of a series is filled differently.
TEST(BrevanMathForms, DocumentedDifferencesBetweenTheTwoForms)
{
    struct Case {
        const char* name;
        std::function<std::vector<double>()> run;
        std::vector<double> want;
    };
    const std::vector<Case> cases = {
        {"force index update does not snap to 0", [] {
             auto d = Days({{1, 1, 1, 1, 1}, {1, 1, 1, 1.0003, 1}});
             TZQList out;
             ForceIndexUpdate(&out, d.get(), 1, 1);
             return Vec(&out); }, {0.0003}},
        {"smoothed ATR update starts from 0", [] {
             auto d = Days({{10, 12, 8, 10, 1}, {10, 13, 9, 11, 1}});
             TZQList out;
             ATRUpdateData(&out, d.get(), 2, 1, false);
             return Vec(&out); }, {4.0 / 2}},
        {"same-bar ATR from the second-to-last output", [] {
             auto d = Days({{10, 12, 8, 10, 1}, {10, 13, 9, 11, 1}});
             TZQList out;
             out.Add(6.0);
             out.Add(99.0);
             ATRUpdateData(&out, d.get(), 2, 0, false);
             return Vec(&out); }, {6.0, (6.0 + 4.0) / 2}},
        {"same-bar Welles from the second-to-last output", [] {
             auto s = Series({1, 2, 3});
             TZQList out;
             out.Add(2.0);
             out.Add(99.0);
             WellesMAUpdate(&out, s.get(), 2, 0);
             return Vec(&out); }, {2.0, (2.0 + 3.0) / 2}},
        {"NVI update starts at 100", [] {
             auto d = Days({{10, 10, 10, 10, 5}, {11, 11, 11, 11, 4}});
             TZQList out;
             NVIUpdateData(&out, d.get(), 1);
             return Vec(&out); }, {110}},
        {"CCI update before the whole series starts", [] {
             auto d = Closes({1, 2, 3});
             TZQList out, avg;
             CCIUpdate(&out, d.get(), &avg, 3, 1);  // the whole series needs 6 bars
             return Vec(&out); }, {(3 - 2) / (0.015 * (2.0 / 3))}},
        {"CCI whole series on the same bars", [] {
             auto d = Closes({1, 2, 3});
             TZQList out, avg;
             CCIFromData(&out, d.get(), &avg, 3);
             return Vec(&out); }, {}},
        {"TEMA update from the second aligned value on", [] {
             auto d = Closes({1, 2, 3, 4});
             Lists l(4);
             for (int i = 0; i < 3; ++i) TEMAUpdate(l[0], d.get(), l[1], l[2], l[3], 2, 0, 1);
             return Vec(l[0]); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.run(), c.want);
    }
}

}  // namespace
