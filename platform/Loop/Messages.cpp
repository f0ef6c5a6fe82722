#include "platform/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/Classes/Thread.h"
#include "platform/Clock.h"
#include "platform/qt/Loop.h"
#include "platform/Station/Station.h"

namespace {

struct Window {
    TWndMethod Method;
    bool Alive = true;
};

std::mutex gMutex;
std::unordered_map<HWND, std::shared_ptr<Window>> gWindows;
// The window station's per-user counter; kept, so that going back to it never hands
// out a handle twice.
std::shared_ptr<THandleAllocator> gDefaultAllocator = zqstation::HandleAllocator();
std::shared_ptr<THandleAllocator> gAllocator = gDefaultAllocator;
std::atomic<int> gPending{0};

std::shared_ptr<Window> FindWindow(HWND wnd)
{
    std::lock_guard lock(gMutex);
    auto it = gWindows.find(wnd);
    return it == gWindows.end() ? nullptr : it->second;
}

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedEvent : QEvent {
    PostedEvent(HWND w, UINT m, WPARAM wp, LPARAM lp, int from = 0)
        : QEvent(kPostedType), Wnd(w), Msg{m, wp, lp, 0}, From(from)
    {
    }
    HWND Wnd;
    TMessage Msg;
    int From; // the sending process, 0 for this one
};

// The process whose message is being handled now (0: this process).
thread_local int tMessageFrom = 0;

// Window timers on the platform clock: one Qt timer armed for the earliest due one.
class TimerService {
public:
    struct Timer {
        std::int64_t Interval;
        std::int64_t Due;
    };

    void Set(HWND wnd, UINT_PTR id, UINT elapse)
    {
        std::int64_t interval = elapse < 10 ? 10 : elapse; // the system's minimum
        FTimers[{wnd, id}] = Timer{interval, Clock().Milliseconds() + interval};
        Arm();
    }

    bool Kill(HWND wnd, UINT_PTR id)
    {
        bool found = FTimers.erase({wnd, id}) > 0;
        if (found)
            Arm();
        return found;
    }

    // A new clock counts from elsewhere: every timer starts a fresh period on it.
    void Rebase()
    {
        std::int64_t now = Clock().Milliseconds();
        for (auto& [key, t] : FTimers)
            t.Due = now + t.Interval;
        Arm();
    }

    void KillAll(HWND wnd)
    {
        for (auto it = FTimers.begin(); it != FTimers.end();)
            it = it->first.first == wnd ? FTimers.erase(it) : std::next(it);
    }

    // Fires every timer that is due; a timer does not catch up on missed periods.
    void Check()
    {
        std::int64_t now = Clock().Milliseconds();
        std::vector<std::pair<HWND, UINT_PTR>> due;
        for (auto& [key, t] : FTimers)
            if (t.Due <= now) {
                t.Due = now + t.Interval;
                due.push_back(key);
            }
        // Armed before the handlers run, so that timers go on while one of them pumps.
        Arm();
        for (auto& [wnd, id] : due) {
            // An earlier handler may have killed this timer or its window.
            if (!FTimers.count({wnd, id}))
                continue;
            auto w = FindWindow(wnd);
            if (!w || !w->Alive)
                continue;
            TMessage m{WM_TIMER, id, 0, 0};
            CallProtected(nullptr, [&] { w->Method(m); });
        }
    }

    void Arm()
    {
        if (!FQtTimer) {
            FQtTimer = new QTimer(zqloop::Dispatcher());
            FQtTimer->setSingleShot(true);
            FQtTimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(FQtTimer, &QTimer::timeout, [this] { Check(); });
        }
        FQtTimer->stop();
        if (FTimers.empty())
            return;
        std::int64_t next = INT64_MAX;
        for (auto& [key, t] : FTimers)
            next = std::min(next, t.Due);
        std::int64_t delay = Clock().RealDelay(next - Clock().Milliseconds());
        if (delay < 0)
            return; // a driven clock: the next advance looks again
        FQtTimer->start(static_cast<int>(std::min<std::int64_t>(delay, 0x7FFFFFFF)));
    }

private:
    std::map<std::pair<HWND, UINT_PTR>, Timer> FTimers;
    QTimer* FQtTimer = nullptr;
};

TimerService& Timers()
{
    static TimerService service;
    return service;
}

void ClockChanged(bool replaced)
{
    if (replaced && zqloop::OnApplicationThread()) {
        Timers().Rebase();
        return;
    }
    QMetaObject::invokeMethod(zqloop::Dispatcher(), [] { Timers().Check(); }, Qt::QueuedConnection);
}

class DispatcherObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedType)
            return QObject::event(e);
        auto* pe = static_cast<PostedEvent*>(e);
        --gPending;
        if (pe->Msg.Msg == WM_QUIT) {
            if (Application)
                Application->QuitReceived();
            return true;
        }
        auto w = FindWindow(pe->Wnd);
        if (w && w->Alive) {
            int outer = tMessageFrom;
            tMessageFrom = pe->From;
            CallProtected(nullptr, [&] { w->Method(pe->Msg); });
            tMessageFrom = outer;
        }
        return true;
    }
};

} // namespace

namespace zqloop {

QObject* Dispatcher()
{
    static DispatcherObject* d = [] {
        auto* obj = new DispatcherObject;
        if (auto* app = QCoreApplication::instance())
            obj->moveToThread(app->thread());
        SetClockChangeListener(&ClockChanged);
        return obj;
    }();
    return d;
}

int PendingPosted() { return gPending.load(); }

bool OnApplicationThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace zqloop

HWND AllocateHWnd(TWndMethod Method)
{
    zqloop::Dispatcher();
    HWND h = gAllocator->NewHandle();
    auto w = std::make_shared<Window>();
    w->Method = std::move(Method);
    std::lock_guard lock(gMutex);
    gWindows[h] = std::move(w);
    return h;
}

void DeallocateHWnd(HWND Wnd)
{
    std::shared_ptr<Window> w;
    {
        std::lock_guard lock(gMutex);
        auto it = gWindows.find(Wnd);
        if (it == gWindows.end())
            return;
        w = it->second;
        gWindows.erase(it);
    }
    w->Alive = false;
    Timers().KillAll(Wnd);
    // w (and the method it holds) lives on while a call into it is still running.
}

bool IsWindow(HWND Wnd)
{
    return Wnd != 0 && (FindWindow(Wnd) != nullptr || zqstation::IsRemoteWindow(Wnd));
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg != WM_QUIT && !FindWindow(Wnd))
        return zqstation::PostRemote(Wnd, Msg, WParam, LParam);
    ++gPending;
    QCoreApplication::postEvent(zqloop::Dispatcher(), new PostedEvent(Wnd, Msg, WParam, LParam));
    return true;
}

void PostQuitMessage(int) { PostMessage(0, WM_QUIT); }

namespace zqloop {

bool PostFromProcess(int Pid, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!FindWindow(Wnd))
        return false;
    ++gPending;
    QCoreApplication::postEvent(Dispatcher(), new PostedEvent(Wnd, Msg, WParam, LParam, Pid));
    return true;
}

LRESULT SendFromProcess(int Pid, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    int outer = tMessageFrom;
    tMessageFrom = Pid;
    struct Restore {
        int v;
        ~Restore() { tMessageFrom = v; }
    } restore{outer};
    return SendMessage(Wnd, Msg, WParam, LParam);
}

} // namespace zqloop

int MessageSenderProcess() { return tMessageFrom; }

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    auto w = FindWindow(Wnd);
    if (!w) {
        LRESULT result = 0;
        zqstation::SendRemote(Wnd, Msg, WParam, LParam, zqstation::DefaultSendTimeout(), &result);
        return result;
    }
    TMessage m{Msg, WParam, LParam, 0};
    if (zqloop::OnApplicationThread()) {
        w->Method(m);
        return m.Result;
    }
    // Through the same queue as synchronized thread calls, so an application thread
    // that waits for this thread still answers the send.
    TThread::Synchronize([&] {
        if (w->Alive)
            w->Method(m);
    });
    return m.Result;
}

UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse)
{
    if (!IsWindow(Wnd))
        return 0;
    Timers().Set(Wnd, IDEvent, Elapse);
    return IDEvent;
}

bool KillTimer(HWND Wnd, UINT_PTR IDEvent) { return Timers().Kill(Wnd, IDEvent); }

DWORD GetTickCount() { return static_cast<DWORD>(Clock().Milliseconds()); }

void SetHandleAllocator(std::shared_ptr<THandleAllocator> Allocator)
{
    gAllocator = Allocator ? std::move(Allocator) : gDefaultAllocator;
}

struct TMessageMap::Impl {
    std::unordered_map<UINT, TWndMethod> Map;
};

TMessageMap::TMessageMap() : FImpl(std::make_unique<Impl>()) {}
TMessageMap::~TMessageMap() = default;

void TMessageMap::Add(UINT Msg, TWndMethod Handler) { FImpl->Map[Msg] = std::move(Handler); }
void TMessageMap::Remove(UINT Msg) { FImpl->Map.erase(Msg); }

bool TMessageMap::Dispatch(TMessage& Message) const
{
    auto it = FImpl->Map.find(Message.Msg);
    if (it == FImpl->Map.end())
        return false;
    // A copy runs: the handler may remove or replace itself.
    auto handler = it->second;
    handler(Message);
    return true;
}
