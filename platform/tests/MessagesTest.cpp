/*
 * Drives the message queue, window handles, timers and the application loop from the test's own
 * thread. Posted messages wait until ProcessMessages or Run takes them, while sent ones reach the
 * handler directly; the recorded order of arrival is what most message tests compare. Timer tests
 * swap in a clock they move by hand, so due times are exact and no real time passes. Application
 * and the clock are shared by the whole process, so a test that changes either puts it back before
 * it ends.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

namespace {

// A hidden window that records the messages it gets.
struct Recorder {
    std::vector<UINT> Got;
    std::function<void(TMessage&)> Extra;
    // Wnd is declared last because members are initialised in declaration order and its handler
    // uses Got and Extra. The handler holds this, so a Recorder must stay where it was built.
    HWND Wnd = AllocateHWnd([this](TMessage& m) {
        // Recorded before Extra runs, so the entry is there even when Extra throws or pumps
        // messages itself.
        Got.push_back(m.Msg);
        if (Extra)
            Extra(m);
    });
    ~Recorder() { DeallocateHWnd(Wnd); }
};

// Puts a driven clock in for one test and the system clock back afterwards.
struct ManualTime {
    std::shared_ptr<TManualClock> Clock = std::make_shared<TManualClock>();
    ManualTime() { SetClock(Clock); }
    ~ManualTime() { SetClock(nullptr); }
    void Advance(std::int64_t ms)
    {
        // The clock moves first; due timers then fire inside ProcessMessages, on the calling
        // thread.
        Clock->Advance(ms);
        Application->ProcessMessages();
    }
};

} // namespace

TEST(Messages, HandlesArePositiveUniqueAndNotReused)
{
    HWND a = AllocateHWnd([](TMessage&) {});
    HWND b = AllocateHWnd([](TMessage&) {});
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    DeallocateHWnd(a);
    EXPECT_FALSE(IsWindow(a));
    HWND c = AllocateHWnd([](TMessage&) {});
    EXPECT_NE(c, a);
    // A freed number is not given out again, so a late post to it fails instead of reaching some
    // newer window.
    EXPECT_FALSE(PostMessage(a, WM_USER));
    EXPECT_EQ(SendMessage(a, WM_USER), 0);
    DeallocateHWnd(b);
    DeallocateHWnd(c);
}

TEST(Messages, PostedMessagesArriveInOrderAfterSentOnes)
{
    Recorder r;
    r.Extra = [&](TMessage& m) {
        if (m.Msg == WM_USER + 1)
            m.Result = static_cast<LRESULT>(m.WParam + m.LParam);
    };
    EXPECT_TRUE(PostMessage(r.Wnd, WM_USER + 2));
    EXPECT_TRUE(PostMessage(r.Wnd, WM_USER + 3));
    EXPECT_EQ(SendMessage(r.Wnd, WM_USER + 1, 40, 2), 42);   // at once, before the queue
    EXPECT_EQ(r.Got, (std::vector<UINT>{WM_USER + 1}));
    Application->ProcessMessages();
    EXPECT_EQ(r.Got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST(Messages, ProcessMessagesNestsAndDeliversWhatHandlersPost)
{
    Recorder r;
    r.Extra = [&](TMessage& m) {
        if (m.Msg == WM_USER) {
            PostMessage(r.Wnd, WM_USER + 10);
            Application->ProcessMessages();  // the nested pump delivers the new one now
            // The 0 marks the point where the outer handler goes on, after the nested pump has
            // emptied the queue.
            r.Got.push_back(0);
        }
    };
    PostMessage(r.Wnd, WM_USER);
    PostMessage(r.Wnd, WM_USER + 1);
    Application->ProcessMessages();
    // WM_USER+1 was queued before WM_USER+10 and comes first, inside the nested pump.
    EXPECT_EQ(r.Got, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 10, 0}));
}

TEST(Messages, WindowFreedInItsOwnHandlerDropsItsQueue)
{
    std::vector<UINT> got;
    HWND w = 0;
    w = AllocateHWnd([&](TMessage& m) {
        got.push_back(m.Msg);
        // The second message is still queued for this window and must vanish with it, so the
        // handler runs once. The handle is captured by reference because it is known only after
        // AllocateHWnd returns.
        DeallocateHWnd(w);
    });
    PostMessage(w, WM_USER);
    PostMessage(w, WM_USER + 1);
    Application->ProcessMessages();
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER}));
}

TEST(Messages, SendFromAnotherThreadRunsOnTheApplicationThread)
{
    Recorder r;
    std::thread::id ranOn;
    r.Extra = [&](TMessage& m) {
        ranOn = std::this_thread::get_id();
        m.Result = 7;
    };
    LRESULT result = 0;
    std::thread t([&] { result = SendMessage(r.Wnd, WM_USER); });
    // The sending thread waits until this one handles the message, so pumping has to come before
    // join; joining first would leave both waiting.
    while (result == 0)
        Application->ProcessMessages();
    t.join();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Messages, MessageMapDispatchesByNumber)
{
    TMessageMap map;
    int hits = 0;
    map.Add(WM_USER + 5, [&](TMessage& m) {
        ++hits;
        m.Result = 1;
    });
    TMessage known{WM_USER + 5, 0, 0, 0}, unknown{WM_USER + 6, 0, 0, 0};
    EXPECT_TRUE(map.Dispatch(known));
    // Without a handler for the number, Dispatch returns false and leaves the message as it was.
    EXPECT_FALSE(map.Dispatch(unknown));
    EXPECT_EQ(unknown.Result, 0);
    EXPECT_EQ(hits, 1);

    // Objects dispatch by number too; an unknown number leaves the result 0.
    struct Obj : TObject {
        Obj() { SetMessageHandler(0x800, [](TMessage& m) { m.Result = 5; }); }
    } obj;
    TMessage packet{0x800, 0, 0, 0}, other{0x801, 0, 0, 0};
    obj.Dispatch(packet);
    obj.Dispatch(other);
    EXPECT_EQ(packet.Result, 5);
    EXPECT_EQ(other.Result, 0);
}

// A one-shot handler takes itself out while it runs and then still reads what it holds.
TEST(Messages, HandlerMayRemoveOrReplaceItselfWhileItRuns)
{
    std::string seen;
    const std::string note(64, 'n'); // on the heap, so a freed copy shows
    // The using line makes SetMessageHandler callable from outside the struct.
    struct Obj : TObject {
        using TObject::SetMessageHandler;
    } obj;
    obj.SetMessageHandler(0x800, [&obj, &seen, note](TMessage& m) {
        obj.SetMessageHandler(0x800, nullptr);
        // This note is the handler's own copy, stored inside the handler just removed. Reading it
        // works only if Dispatch keeps the running handler alive until it returns.
        seen = note;
        m.Result = 1;
    });
    TMessage first{0x800, 0, 0, 0}, second{0x800, 0, 0, 0};
    obj.Dispatch(first);
    obj.Dispatch(second);
    EXPECT_EQ(seen, note);
    EXPECT_EQ(first.Result, 1);
    EXPECT_EQ(second.Result, 0);

    TMessageMap map;
    seen.clear();
    map.Add(WM_USER + 1, [&map, &seen, note](TMessage&) {
        // Adding a number that is already mapped replaces its handler: this call finishes in the
        // old one, and the next Dispatch gets 2 from the new one.
        map.Add(WM_USER + 1, [](TMessage& m) { m.Result = 2; });
        seen = note;
    });
    TMessage once{WM_USER + 1, 0, 0, 0}, again{WM_USER + 1, 0, 0, 0};
    EXPECT_TRUE(map.Dispatch(once));
    EXPECT_TRUE(map.Dispatch(again));
    EXPECT_EQ(seen, note);
    EXPECT_EQ(again.Result, 2);
}

TEST(Timers, WindowTimersFollowTheInjectedClock)
{
    ManualTime time;
    Recorder r;
    std::vector<WPARAM> ids;
    r.Extra = [&](TMessage& m) { ids.push_back(m.WParam); };
    EXPECT_EQ(SetTimer(r.Wnd, 7, 60000), 7u);
    SetTimer(r.Wnd, 8, 5000);
    time.Advance(4999);
    EXPECT_TRUE(ids.empty());
    time.Advance(1);
    EXPECT_EQ(ids, (std::vector<WPARAM>{8}));
    // A late look does not catch up on missed periods.
    time.Advance(55000);
    // The clock stands at 60000. Timer 8 has passed eleven due times, 10000 to 60000, yet fires
    // once; timer 7 is due for the first time.
    EXPECT_EQ(ids, (std::vector<WPARAM>{8, 7, 8}));
    EXPECT_TRUE(KillTimer(r.Wnd, 8));
    // The timer is already gone, so a second kill reports false.
    EXPECT_FALSE(KillTimer(r.Wnd, 8));
    time.Advance(60000);
    EXPECT_EQ(ids, (std::vector<WPARAM>{8, 7, 8, 7}));
    // Without a window no timer is made, and the result is 0.
    EXPECT_EQ(SetTimer(0, 1, 10), 0u);
}

TEST(Timers, ATimerStartedBeforeTheClockChangesRunsOnTheNewClock)
{
    TTimer timer;   // armed on the system clock
    timer.SetInterval(5000);
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    // The swap starts the 5000 ms afresh on the new clock, so the timer fires at exactly 5000 of
    // its time, whatever the system clock showed before.
    ManualTime time;
    time.Advance(4999);
    EXPECT_EQ(fired, 0);
    time.Advance(1);
    EXPECT_EQ(fired, 1);
}

TEST(Timers, TimerComponentAndTickCount)
{
    ManualTime time;
    DWORD start = GetTickCount();
    TTimer timer;
    int fired = 0;
    timer.SetInterval(62);
    timer.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++fired;
    };
    time.Advance(61);
    EXPECT_EQ(fired, 0);
    time.Advance(1);
    EXPECT_EQ(fired, 1);
    timer.SetEnabled(false);
    time.Advance(1000);
    EXPECT_EQ(fired, 1);
    timer.SetEnabled(true);   // starts a fresh period
    time.Advance(62);
    EXPECT_EQ(fired, 2);
    // GetTickCount follows the same clock and moves by exactly the sum of the advances. The
    // unsigned difference also holds if the counter wraps between the two readings.
    EXPECT_EQ(GetTickCount() - start, 61u + 1 + 1000 + 62);
}

// A one-shot timer hands its event over to the next step from inside the handler.
TEST(Timers, HandlerMayReplaceTheTimerEvent)
{
    ManualTime time;
    TTimer timer;
    timer.SetInterval(10);
    std::string seen;
    const std::string note(64, 'n'); // on the heap, so a freed copy shows
    timer.OnTimer = [&timer, &seen, note](TObject*) {
        // Assigning here replaces the handler that is running, so its copy of note must outlive
        // the assignment. The first period stores note, the second runs the new handler and adds
        // the plus sign.
        timer.OnTimer = [&seen](TObject*) { seen += "+"; };
        seen = note;
    };
    time.Advance(10);
    time.Advance(10);
    EXPECT_EQ(seen, note + "+");
}

TEST(Timers, ScaledClockRunsLongRulesFast)
{
    SetClock(std::make_shared<TScaledClock>(1000));
    TTimer timer;
    timer.SetInterval(60000);  // one minute of clock time, 60 ms of real time
    bool fired = false;
    timer.OnTimer = [&](TObject*) { fired = true; };
    DWORD start = GetTickCount();
    // The limit is ten minutes of clock time, about 600 ms of real time, so a timer that does not
    // fire ends in a failed check and not in an endless loop.
    while (!fired && GetTickCount() - start < 600000)
        Sleep(1000, true);
    SetClock(nullptr);
    EXPECT_TRUE(fired);
}

TEST(Timers, PumpingSleepKeepsTimersGoing)
{
    ManualTime time;
    TTimer timer;
    timer.SetInterval(100);
    int fired = 0;
    timer.OnTimer = [&](TObject*) { ++fired; };
    Sleep(1000, true);  // a driven clock moves by the sleep
    // Ten periods of 100 fit into 1000, but the tenth ends just as the sleep does, so nine are
    // enough.
    EXPECT_GE(fired, 9);
    int before = fired;
    Sleep(1000);        // no pumping: nothing fires during the sleep
    EXPECT_EQ(fired, before);
}

TEST(Application, ExceptionsAtTheLoopGoToOnException)
{
    std::vector<std::string> seen;
    TObject* senderSeen = nullptr;
    // Set on the shared Application and holding references to locals, so it must be taken off
    // before the test returns.
    Application->OnException = [&](TObject* sender, Exception& e) {
        senderSeen = sender;
        seen.push_back(e.ClassName() + ": " + e.Message);
    };
    Recorder r;
    r.Extra = [](TMessage& m) {
        if (m.Msg == WM_USER)
            throw EConvertError("bad packet");
        if (m.Msg == WM_USER + 1)
            throw std::runtime_error("plain");
        if (m.Msg == WM_USER + 2)
            Abort();   // silent
    };
    PostMessage(r.Wnd, WM_USER);
    PostMessage(r.Wnd, WM_USER + 1);
    PostMessage(r.Wnd, WM_USER + 2);
    PostMessage(r.Wnd, WM_USER + 3);   // the loop goes on after an exception
    Application->ProcessMessages();
    // A standard exception arrives wrapped as a plain Exception with its text kept; the one from
    // Abort is not reported.
    EXPECT_EQ(seen, (std::vector<std::string>{"EConvertError: bad packet", "Exception: plain"}));
    EXPECT_EQ(r.Got.back(), WM_USER + 3);

    // A timer's exception names the timer as its sender.
    ManualTime time;
    TTimer timer;
    timer.SetInterval(10);
    timer.OnTimer = [](TObject*) { throw Exception("in timer"); };
    time.Advance(10);
    EXPECT_EQ(seen.back(), "Exception: in timer");
    EXPECT_EQ(senderSeen, &timer);
    timer.SetEnabled(false);

    // A sent message's exception reaches the sender.
    EXPECT_THROW(SendMessage(r.Wnd, WM_USER), EConvertError);
    Application->OnException = nullptr;
}

TEST(Application, AnExceptionTheHandlerRaisesAgainLeavesTheLoop)
{
    // A bare throw works because OnException is called while the exception is being handled; it
    // keeps the original type, so EConvertError is what leaves ProcessMessages.
    Application->OnException = [](TObject*, Exception&) { throw; };
    Recorder r;
    r.Extra = [](TMessage& m) {
        if (m.Msg == WM_USER)
            throw EConvertError("unwinds");
    };
    PostMessage(r.Wnd, WM_USER);
    EXPECT_THROW(Application->ProcessMessages(), EConvertError);
    Application->OnException = nullptr;
    // The failed message had left the queue before its handler ran, so this call must not throw
    // again.
    Application->ProcessMessages();  // nothing left over
}

TEST(Application, TerminateEndsRunAfterWhatWasQueuedBefore)
{
    Recorder r;
    PostMessage(r.Wnd, WM_USER);
    // Terminate queues a quit message behind WM_USER, so Run delivers WM_USER first and stops when
    // it reaches the quit.
    Application->Terminate();
    EXPECT_FALSE(Application->Terminated());   // the quit message is still queued
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(r.Got, (std::vector<UINT>{WM_USER}));
    // The flag lives in the shared Application and would otherwise stay set for whatever runs next
    // in this process.
    Application->ResetTerminated();
}
