#pragma once
// Fixtures of the indicator tests: bars from small tables, random walks, list views and
// the bar-by-bar check of an update form against its whole-series form.

#include "signals/Brevanmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace bmtest {

struct Ohlcv {
    double o, h, l, c, v;
};

inline DAYDATA MakeBar(const Ohlcv& b, int seq = 0)
{
    DAYDATA d;
    d.date = 20240101 + seq;
    d.open = b.o;
    d.high = b.h;
    d.low = b.l;
    d.close = b.c;
    d.volume = b.v;
    return d;
}

// Day data from bars listed oldest first (the list keeps the newest first).
inline std::unique_ptr<TZQList> Days(const std::vector<Ohlcv>& oldestFirst)
{
    auto list = std::make_unique<TZQList>();
    int seq = 0;
    for (const auto& b : oldestFirst) list->Insert(0, MakeBar(b, seq++));
    return list;
}

// Bars whose open, high, low and close all equal the given closes, volume 1000.
inline std::unique_ptr<TZQList> Closes(const std::vector<double>& closes)
{
    std::vector<Ohlcv> bars;
    for (double c : closes) bars.push_back({c, c, c, c, 1000});
    return Days(bars);
}

inline std::unique_ptr<TZQList> Series(const std::vector<double>& v)
{
    auto list = std::make_unique<TZQList>();
    for (double x : v) list->Add(x);
    return list;
}

inline std::vector<double> Vec(const TZQList* list)
{
    std::vector<double> v;
    if (!list || list->Kind() != TZQList::ikDouble) return v;
    for (int i = 0; i < list->GetCount(); ++i) v.push_back(list->DoubleAt(i));
    return v;
}

// A random walk of bars, oldest first, with a consistent high and low and a volume.
inline std::vector<Ohlcv> RandomWalk(int count, unsigned seed = 7, double start = 100.0)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> wick(0.0, 1.0);
    std::uniform_int_distribution<int> vol(100, 5000);
    std::vector<Ohlcv> bars;
    double c = start;
    for (int i = 0; i < count; ++i) {
        const double o = c;
        c = std::max(1.0, c + step(rng));
        const double h = std::max(o, c) + wick(rng);
        const double l = std::max(0.5, std::min(o, c) - wick(rng));
        bars.push_back({o, h, l, c, static_cast<double>(vol(rng))});
    }
    return bars;
}

inline bool Close(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

inline void ExpectNear(const std::vector<double>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Close(got[i], want[i])) << "at " << i << ": " << got[i] << " vs " << want[i];
}

inline void ExpectFinite(const std::vector<double>& v)
{
    for (size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(std::isfinite(v[i])) << "at " << i;
}

// A set of lists, indexed; the first `outputs` are compared, the rest are work lists.
struct Lists {
    std::vector<std::unique_ptr<TZQList>> l;
    explicit Lists(int n)
    {
        for (int i = 0; i < n; ++i) l.push_back(std::make_unique<TZQList>());
    }
    TZQList* operator[](int i) { return l[static_cast<size_t>(i)].get(); }
};

using WholeFn = std::function<void(Lists&, TZQList*)>;
using UpdateFn = std::function<void(Lists&, TZQList*, int)>;

struct UpdateCheck {
    int lists = 1;        // how many lists the function takes
    int outputs = 1;      // how many of them are compared
    int newFlag = 1;      // the flag that appends
    int sameFlag = 0;     // the flag that overwrites
    bool sameLength = false;  // the update builds exactly as many values
    int warmup = 0;       // leading bars given to the whole-series form before updating
};

// Feeds the bars one at a time: each new bar first arrives with a different price
// (append), then again with its real one (overwrite). At the end every compared list
// must match the whole-series result, aligned at the newest value.
inline void ExpectUpdateMatchesWhole(const std::vector<Ohlcv>& bars, const WholeFn& whole,
                                     const UpdateFn& update, UpdateCheck check = {})
{
    Lists full(check.lists);
    auto data = Days(bars);
    whole(full, data.get());

    Lists inc(check.lists);
    auto grow = std::make_unique<TZQList>();
    int seq = 0;
    for (const auto& b : bars) {
        if (seq < check.warmup) {
            grow->Insert(0, MakeBar(b, seq++));
            if (seq == check.warmup) whole(inc, grow.get());
            continue;
        }
        Ohlcv off = b;
        off.o *= 1.03; off.h *= 1.05; off.l *= 1.01; off.c *= 1.04; off.v *= 1.5;
        grow->Insert(0, MakeBar(off, seq));
        update(inc, grow.get(), check.newFlag);
        grow->DayAt(0) = MakeBar(b, seq++);
        update(inc, grow.get(), check.sameFlag);
    }
    for (int k = 0; k < check.outputs; ++k) {
        const auto want = Vec(full[k]);
        const auto got = Vec(inc[k]);
        ExpectFinite(got);
        if (check.sameLength) {
            EXPECT_EQ(got.size(), want.size()) << "list " << k;
        }
        const size_t n = std::min(got.size(), want.size());
        EXPECT_GT(n, 0u) << "list " << k << " has no value to compare";
        for (size_t i = 0; i < n; ++i) {
            const double w = want[want.size() - n + i], g = got[got.size() - n + i];
            EXPECT_TRUE(Close(g, w)) << "list " << k << " value " << (want.size() - n + i)
                                     << ": update " << g << " vs whole " << w;
        }
    }
}

// The series counterpart: values arrive one at a time, first off by 4% (append), then
// with their real value (overwrite); list 0 of `whole` and `update` is the source.
inline void ExpectSeriesUpdateMatchesWhole(const std::vector<double>& values, int lists,
                                           const WholeFn& whole, const UpdateFn& update)
{
    Lists full(lists + 1);
    auto all = Series(values);
    full.l[0] = std::move(all);
    whole(full, full[0]);

    Lists inc(lists + 1);
    for (double x : values) {
        inc[0]->Add(x * 1.04);
        update(inc, inc[0], 1);
        BrevanMath::SetListItem(inc[0], inc[0]->GetCount() - 1, x);
        update(inc, inc[0], 0);
    }
    for (int k = 1; k <= lists; ++k) {
        const auto want = Vec(full[k]);
        const auto got = Vec(inc[k]);
        ASSERT_EQ(got.size(), want.size()) << "list " << k;
        EXPECT_GT(got.size(), 0u) << "list " << k;
        for (size_t i = 0; i < got.size(); ++i)
            if (!Close(got[i], want[i])) {
                ADD_FAILURE() << "list " << k << " value " << i << ": update " << got[i]
                              << " vs whole " << want[i];
                break;
            }
    }
}

// A table of whole-series calls over bars made from closes, with the values expected.
struct CloseCase {
    const char* name;
    std::vector<double> closes;
    std::function<void(TZQList*, TZQList*)> run;
    std::vector<double> want;
};

inline void ExpectCloseCases(const std::vector<CloseCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TZQList out;
        auto d = Closes(c.closes);
        c.run(&out, d.get());
        ExpectNear(Vec(&out), c.want);
    }
}

// A table of update forms, each checked against its whole-series form over the same
// bars; the first `warmup` bars are given to the whole-series form first.
struct UpdateCase {
    const char* name;
    int lists, outputs;
    WholeFn whole;
    UpdateFn update;
};

inline void ExpectUpdatesMatchWhole(const std::vector<Ohlcv>& bars,
                                    const std::vector<UpdateCase>& cases, int warmup)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateCheck check;
        check.lists = c.lists;
        check.outputs = c.outputs;
        check.sameLength = true;
        check.warmup = warmup;
        ExpectUpdateMatchesWhole(bars, c.whole, c.update, check);
    }
}

}  // namespace bmtest
