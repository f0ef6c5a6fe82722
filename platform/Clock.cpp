/*
 * Reads real time from the steady and system clocks and derives the scaled and driven clocks' time
 * from a stored start. One process-wide clock sits behind a mutex and is created on first use.
 * Replacing it retires the old object instead of destroying it, so references already handed out
 * stay valid. Replacements and manual advances reach a single listener, which runs on the calling
 * thread.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double SystemNow()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The fraction of the second that time_t drops. With the offset added, 1970-01-01 12:00 local
    // time gives 25569.5.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // Days from 1899-12-30 to 1970-01-01 are 25569; local wall time as the library keeps it.
    std::int64_t localSecs = static_cast<std::int64_t>(t) + local.tm_gmtoff;
    return 25569.0 + (static_cast<double>(localSecs) * 1000.0 + static_cast<double>(ms)) / 86400000.0;
}

std::mutex gClockMutex;
std::shared_ptr<TClock> gClock;
// A replaced clock stays alive: another thread may still be reading it.
std::vector<std::shared_ptr<TClock>> gRetired;
std::atomic<void (*)(bool)> gListener{nullptr};

void NotifyChanged(bool replaced)
{
    if (auto l = gListener.load())
        l(replaced);
}

} // namespace

std::int64_t TSystemClock::Milliseconds() { return SteadyMs(); }
double TSystemClock::Now() { return SystemNow(); }
void TSystemClock::Sleep(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A factor that is not above zero becomes 1.0, so the divisions by FFactor below hold.
TScaledClock::TScaledClock(double Factor)
    : FFactor(Factor > 0 ? Factor : 1.0), FStartReal(SteadyMs()), FStartNow(SystemNow())
{
}

std::int64_t TScaledClock::Milliseconds()
{
    return static_cast<std::int64_t>(static_cast<double>(SteadyMs() - FStartReal) * FFactor);
}

double TScaledClock::Now() { return FStartNow + static_cast<double>(Milliseconds()) / 86400000.0; }

void TScaledClock::Sleep(std::int64_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(
            static_cast<std::int64_t>(std::ceil(static_cast<double>(ms) * 1000.0 / FFactor))));
}

// Rounds up so that a wait does not end before its clock time is reached: 1500 ms at factor 1000
// is 1.5, giving 2 real ms.
std::int64_t TScaledClock::RealDelay(std::int64_t ms)
{
    if (ms <= 0)
        return 0;
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(ms) / FFactor));
}

TManualClock::TManualClock(double StartNow) : FStartNow(StartNow) {}

double TManualClock::Now() { return FStartNow + static_cast<double>(FMs.load()) / 86400000.0; }

void TManualClock::Advance(std::int64_t ms)
{
    if (ms <= 0)
        return;
    // Time moves before the listener runs, so the listener already reads the new value.
    FMs += ms;
    NotifyChanged(false);
}

TClock& Clock()
{
    std::lock_guard lock(gClockMutex);
    if (!gClock)
        gClock = std::make_shared<TSystemClock>();
    return *gClock;
}

void SetClock(std::shared_ptr<TClock> NewClock)
{
    {
        std::lock_guard lock(gClockMutex);
        if (gClock)
            gRetired.push_back(gClock);
        gClock = NewClock ? std::move(NewClock) : std::make_shared<TSystemClock>();
    }
    // Called after the lock is released: gClockMutex is not recursive, and a listener calling
    // Clock() would otherwise deadlock.
    NotifyChanged(true);
}

void SetClockChangeListener(void (*Listener)(bool)) { gListener = Listener; }
