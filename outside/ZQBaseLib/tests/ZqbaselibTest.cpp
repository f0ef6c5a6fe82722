#include "outside/ZQBaseLib/Zqbaselib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

DAYDATA Bar(int date, double close)
{
    DAYDATA d;
    d.date = date;
    d.close = close;
    return d;
}

TEST(TZQList, DoublesAreCopiesInOrderAndEditableInPlace)
{
    TZQList list;
    EXPECT_EQ(list.Add(1.5), 0);
    EXPECT_EQ(list.Add(2.5), 1);
    EXPECT_EQ(list.Insert(0, 0.5), 0);
    ASSERT_EQ(list.GetCount(), 3);
    *static_cast<double*>(list.Items(1)) = 9.0;
    EXPECT_EQ(list.DoubleAt(0), 0.5);
    EXPECT_EQ(list.DoubleAt(1), 9.0);
    EXPECT_EQ(list.DoubleAt(2), 2.5);
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.DoubleAt(0), 9.0);
    list.Delete(7);  // out of range: nothing
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(TZQList, DayRecordsInsertFirstAndKeepTheirBytes)
{
    TZQList list;
    list.Add(Bar(20240102, 10));
    list.Insert(0, Bar(20240103, 11));  // the newest bar goes first
    ASSERT_EQ(list.GetCount(), 2);
    const auto* newest = static_cast<const DAYDATA*>(list.Items(0));
    EXPECT_EQ(newest->date, 20240103);
    // Fields by byte, as the chart modules address them.
    double close;
    std::memcpy(&close, reinterpret_cast<const char*>(newest) + 40, sizeof close);
    EXPECT_EQ(close, 11.0);
    EXPECT_EQ(list.Add(1.0), -1);  // one kind per list
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Add(1.0), 0);  // an emptied list takes any kind again
}

TEST(TZQList, DayRecordsStayOneBlockNewestFirstWhateverEndChanges)
{
    // Bars put first one by one, as a chart series grows, with appends at the old end
    // and deletions at both ends and in the middle mixed in; a plain model says where
    // each bar must be.
    TZQList list;
    std::vector<int> model;  // dates, item 0 first
    for (int i = 0; i < 5000; ++i) {
        list.Insert(0, Bar(i, i));
        model.insert(model.begin(), i);
        if (i % 7 == 0) {
            list.Add(Bar(-i, -i));
            model.push_back(-i);
        }
        if (i % 11 == 0) {
            list.Delete(0);
            model.erase(model.begin());
        }
        if (i % 13 == 0) {
            list.Delete(list.GetCount() - 1);
            model.pop_back();
        }
        if (i % 17 == 0 && list.GetCount() > 2) {
            list.Delete(list.GetCount() / 3);
            model.erase(model.begin() + static_cast<long>(model.size() / 3));
        }
    }
    list.Insert(40, Bar(77777, 1));
    model.insert(model.begin() + 40, 77777);
    ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
    const DAYDATA* first = list.Days();
    for (int i = 0; i < list.GetCount(); ++i) {
        ASSERT_EQ(list.Items(i), first + i);  // one contiguous block
        ASSERT_EQ(list.DayAt(i).date, model[static_cast<size_t>(i)]);
    }
    // While the block has room, putting a bar first leaves the others where they are.
    list.Delete(0);
    const DAYDATA* second = list.Days();
    list.Insert(0, list.DayAt(0));  // a copy of an item of the list itself
    EXPECT_EQ(list.Items(1), second);
    EXPECT_EQ(list.DayAt(0).date, list.DayAt(1).date);
    list.Clear();
    list.Insert(0, Bar(1, 1));
    list.Add(Bar(0, 0));
    EXPECT_EQ(list.DayAt(0).date, 1);
    EXPECT_EQ(list.DayAt(1).date, 0);
}

TEST(TZQList, ListOfListsStoresPointersAndNeverFreesThem)
{
    auto* inner = new TZQList;
    inner->Add(3.0);
    {
        TZQList outer;
        outer.Add(inner);
        EXPECT_EQ(outer.Items(0), inner);
        outer.Delete(0);
    }
    EXPECT_EQ(inner->DoubleAt(0), 3.0);  // still alive after the outer list is gone
    delete inner;
}

TEST(TChartData, OwnsItsListsAndAnswersNullOutside)
{
    TChartData data;
    auto* a = new TZQList;
    data.AddList(a);
    data.AddList(new TZQList);
    EXPECT_EQ(data.GetDataNum(), 2);
    EXPECT_EQ(data.GetDataList(0), a);
    EXPECT_EQ(data.GetDataList(2), nullptr);
    EXPECT_EQ(data.GetDataList(-1), nullptr);
    data.ClearData();
    EXPECT_EQ(data.GetDataNum(), 0);
}

}  // namespace

namespace {

TEST(TZQList, GrowAppendsZeroedDoublesOfItsOwnKindOnly)
{
    TZQList list;
    list.Add(1.0);
    double* p = list.Grow(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0.0);
    p[2] = 7.0;
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.DoubleAt(3), 7.0);
    TZQList days;
    days.Add(DAYDATA{});
    EXPECT_EQ(days.Grow(2), nullptr);
    EXPECT_EQ(days.GetCount(), 1);
}

}  // namespace
