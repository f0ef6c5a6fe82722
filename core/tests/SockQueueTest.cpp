/*
 * Checks the packet type and the two queues that carry it. A packet keeps its own copy of its
 * bytes. TSockQueue takes a packet over when Put succeeds and gives it back through Get, while
 * TZQQueue passes bare pointers from one thread to another in order.
 */
#include "core/Zqcommon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

TSockQueueData* Packet(int bcode)
{
    auto* d = new TSockQueueData();
    d->BCode = bcode;
    return d;
}

} // namespace

TEST(SockQueueData, LengthBytesAndAssign)
{
    TSockQueueData d;
    EXPECT_EQ(d.Length(), 0);
    EXPECT_EQ(d.Buffer(), nullptr);
    d.SetLength(10);
    EXPECT_EQ(d.Length(), 10);
    ASSERT_NE(d.Buffer(), nullptr);
    d.SetLength(0);
    EXPECT_EQ(d.Length(), 0);
    EXPECT_EQ(d.Buffer(), nullptr);
    d.SetLength(-3);
    EXPECT_EQ(d.Length(), 0);

    const uint8_t bytes[] = {1, 2, 3, 0xFF, 0x0D, 0x0A};
    d.SetBytes(bytes, sizeof bytes);
    d.Source = 2;
    d.TR = 11110;
    d.Detail = 4;
    d.BCode = 30000001;
    d.HeaderLength = 16;
    d.BodyLength = 7;
    d.SetUserIndex(5);

    TSockQueueData copy;
    copy.Assign(&d);
    ASSERT_EQ(copy.Length(), 6);
    EXPECT_NE(copy.Buffer(), d.Buffer()); // its own bytes
    EXPECT_EQ(0, memcmp(copy.Buffer(), bytes, sizeof bytes));
    EXPECT_EQ(copy.Source, 2);
    EXPECT_EQ(copy.TR, 11110);
    EXPECT_EQ(copy.Detail, 4);
    EXPECT_EQ(copy.BCode, 30000001);
    EXPECT_EQ(copy.HeaderLength, 16);
    EXPECT_EQ(copy.BodyLength, 7);
    EXPECT_EQ(copy.UserIndex(), 5);

    copy.Clear();
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_EQ(copy.Source, 0);
    EXPECT_EQ(copy.TR, 0);
    EXPECT_EQ(copy.BCode, 0);
}

TEST(SockQueue, FirstInFirstOutWithItsBound)
{
    TSockQueue q;
    EXPECT_EQ(q.Get(), nullptr);
    EXPECT_EQ(q.Peek(), nullptr);
    q.Put(Packet(1));
    q.Put(Packet(2));
    EXPECT_EQ(q.Peek()->BCode, 1);
    EXPECT_EQ(q.DataByBCode(2)->BCode, 2);
    EXPECT_EQ(q.DataByBCode(3), nullptr);
    // Get unlinks the packet and passes it to the caller, hence the unique_ptr and the missing
    // parent.
    std::unique_ptr<TSockQueueData> first(q.Get());
    EXPECT_EQ(first->BCode, 1);
    EXPECT_FALSE(first->HasParent());
    EXPECT_EQ(q.GetCount(), 1);

    TSockQueue full;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(full.Put(Packet(i)));
    EXPECT_TRUE(full.Put(Packet(1000))); // 1000 held: one more is taken
    // A refused Put must leave the packet with the caller, so the unique_ptr keeps it and frees it
    // once.
    std::unique_ptr<TSockQueueData> refused(Packet(1001));
    EXPECT_FALSE(full.Put(refused.get())); // 1001 held: refused, stays with the caller
    EXPECT_FALSE(refused->HasParent());
    EXPECT_EQ(full.GetCount(), 1001);
}

TEST(ZQQueue, HandsOverBetweenThreadsInOrder)
{
    TZQQueue q;
    EXPECT_EQ(q.Pop(), nullptr);
    EXPECT_EQ(q.Peek(), nullptr);
    constexpr int kCount = 20000;
    // Only the addresses matter: they are distinct and their order is known, so a lost, doubled or
    // swapped item shows at once. Static storage keeps the large array off the stack.
    static int values[kCount];
    std::thread reader([&] {
        for (int i = 0; i < kCount; ++i)
            q.Push(&values[i]);
    });
    int next = 0;
    // Null from Pop means empty at the moment, not finished, so the loop spins until it has
    // counted kCount items.
    while (next < kCount) {
        if (void* p = q.Pop()) {
            ASSERT_EQ(p, &values[next]);
            ++next;
        }
    }
    reader.join();
    EXPECT_EQ(q.Count(), 0);
}
