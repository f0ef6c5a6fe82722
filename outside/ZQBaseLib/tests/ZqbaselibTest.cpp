#include "outside/ZQBaseLib/Zqbaselib.h"

#include <gtest/gtest.h>

#include <cstring>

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
