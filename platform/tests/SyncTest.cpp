/*
 * Checks that the critical section counts entries per thread, and that the queue and stack hand
 * back pointers in their proper order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Contnrs.h"
#include "platform/SyncObjs.h"

TEST(SyncObjs, CriticalSectionIsReentrantAndExcludesOtherThreads)
{
    TCriticalSection cs;
    cs.Enter();
    cs.Acquire();   // the same thread enters again
    bool other = true;
    // The attempt needs a second thread, because the owner would simply enter again; join makes
    // the result readable here.
    std::thread t([&] { other = cs.TryEnter(); });
    t.join();
    EXPECT_FALSE(other);
    // Two entries need two releases, and either pair of names will do.
    cs.Release();
    cs.Leave();
    std::thread t2([&] {
        other = cs.TryEnter();
        if (other)
            cs.Leave();
    });
    t2.join();
    EXPECT_TRUE(other);
}

TEST(Contnrs, QueueIsFirstInFirstOut)
{
    TQueue q;
    int a = 1, b = 2;
    EXPECT_THROW(q.Pop(), EListError);
    EXPECT_THROW(q.Peek(), EListError);
    q.Push(&a);
    q.Push(&b);
    EXPECT_TRUE(q.AtLeast(2));
    EXPECT_FALSE(q.AtLeast(3));
    EXPECT_EQ(q.Peek(), &a);
    EXPECT_EQ(q.Pop(), &a);
    EXPECT_EQ(q.Pop(), &b);
    EXPECT_EQ(q.Count(), 0);

    TStack s;
    s.Push(&a);
    s.Push(&b);
    EXPECT_EQ(s.Pop(), &b);
}
