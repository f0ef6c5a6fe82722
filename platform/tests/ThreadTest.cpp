/*
 * Checks how a worker thread and the application thread meet: synchronized calls, results,
 * exceptions, self-deletion and window messages sent across. A small thread class runs whatever
 * body a test gives it and opens up the protected calls the body needs. The application thread
 * must wait or process messages for a synchronized call to finish, because the worker blocks until
 * it has run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/Classes.h"
#include "platform/Forms.h"

namespace {

class Worker : public TThread {
public:
    std::function<void(Worker&)> Body;
    void Sync(const std::function<void()>& m) { Synchronize(m); }
    bool Stopped() const { return Terminated(); }
    void SetResult(int v) { ReturnValue = v; }

protected:
    void Execute() override { Body(*this); }
};

} // namespace

TEST(Thread, SynchronizeRunsOnTheApplicationThreadWhileItWaits)
{
    Worker w;
    std::thread::id appThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool terminated = false;
    w.OnTerminate = [&](TObject* sender) {
        EXPECT_EQ(sender, &w);
        EXPECT_EQ(std::this_thread::get_id(), appThread);
        terminated = true;
    };
    w.Body = [&](Worker& self) {
        self.Sync([&] { ranOn = std::this_thread::get_id(); });
        self.SetResult(42);
    };
    EXPECT_TRUE(w.Suspended());
    w.Start();
    EXPECT_EQ(w.WaitFor(), 42);   // runs the synchronized call and OnTerminate meanwhile
    EXPECT_EQ(ranOn, appThread);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(w.Finished());
}

TEST(Thread, ExceptionsCrossBackAndTerminateIsCooperative)
{
    Worker w;
    bool caught = false;
    w.Body = [&](Worker& self) {
        try {
            self.Sync([] { throw EConvertError("on the application thread"); });
        } catch (const EConvertError&) {
            caught = true;
        }
        // Terminate does not stop the thread; the body has to ask Stopped itself and leave. The
        // exception below is therefore thrown after the request, and ends up in FatalException.
        while (!self.Stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw Exception("after terminate");
    };
    w.Start();
    while (!caught)
        Application->ProcessMessages();   // the loop runs synchronized calls too
    w.Terminate();
    w.WaitFor();
    ASSERT_TRUE(w.FatalException());
    EXPECT_THROW(std::rethrow_exception(w.FatalException()), Exception);
}

TEST(Thread, FreeOnTerminateFreesItself)
{
    // Static, because a local class cannot use the automatic variables of its function. The flag
    // also outlives the thread object, which must not be touched once started.
    static std::atomic<bool> freed{false};
    struct SelfFreeing : TThread {
        ~SelfFreeing() override { freed = true; }
        void Execute() override {}
    };
    auto* t = new SelfFreeing;
    t->SetFreeOnTerminate(true);
    t->Start();
    // Polls for at least two seconds before giving up, processing messages between the sleeps.
    for (int i = 0; i < 2000 && !freed; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(freed);
}

TEST(Thread, ASendFromAThreadTheApplicationWaitsForIsAnswered)
{
    // The handler doubles WParam, so 21 comes back as 42.
    HWND wnd = AllocateHWnd([](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam * 2); });
    Worker w;
    LRESULT got = 0;
    w.Body = [&](Worker&) { got = SendMessage(wnd, WM_USER, 21); };
    w.Start();
    w.WaitFor();   // does not pump the loop, yet the send gets through
    EXPECT_EQ(got, 42);
    DeallocateHWnd(wnd);
}
