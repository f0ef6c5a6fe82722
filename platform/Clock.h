#pragma once
// The one clock of the platform. Tick counts, Now(), sleeps, timer intervals and the
// time limits of socket waits all read it, so a test can put in a faster or a driven
// clock and run rules of seconds or minutes in milliseconds.
//
//   SetClock(std::make_shared<TScaledClock>(1000));  // 1 s of clock time per real ms
//   auto manual = std::make_shared<TManualClock>();   // time moves only when told
//   SetClock(manual); manual->Advance(60000);         // due timers fire on the next pump
//   SetClock(nullptr);                                 // back to the system clock

#include <atomic>
#include <cstdint>
#include <memory>

class TClock {
public:
    virtual ~TClock() = default;
    // Monotonic milliseconds since an arbitrary start.
    virtual std::int64_t Milliseconds() = 0;
    // Local date and time (days since 1899-12-30).
    virtual double Now() = 0;
    // Blocks the calling thread for a span of clock time (no messages are pumped).
    virtual void Sleep(std::int64_t ms) = 0;
    // Real milliseconds a wait of `ms` clock milliseconds takes; -1 when real time
    // never gets there by itself (a driven clock).
    virtual std::int64_t RealDelay(std::int64_t ms) = 0;
};

class TSystemClock : public TClock {
public:
    std::int64_t Milliseconds() override;
    double Now() override;
    void Sleep(std::int64_t ms) override;
    std::int64_t RealDelay(std::int64_t ms) override { return ms < 0 ? 0 : ms; }
};

// Real time multiplied by a factor: with 1000, a 60 s timer fires after 60 ms.
class TScaledClock : public TClock {
public:
    explicit TScaledClock(double Factor);
    std::int64_t Milliseconds() override;
    double Now() override;
    void Sleep(std::int64_t ms) override;
    std::int64_t RealDelay(std::int64_t ms) override;

private:
    double FFactor;
    std::int64_t FStartReal;
    double FStartNow;
};

// Time that moves only by Advance and Sleep; a sleep returns at once.
class TManualClock : public TClock {
public:
    explicit TManualClock(double StartNow = 46000.5);
    std::int64_t Milliseconds() override { return FMs.load(); }
    double Now() override;
    void Sleep(std::int64_t ms) override { Advance(ms); }
    std::int64_t RealDelay(std::int64_t) override { return -1; }
    void Advance(std::int64_t ms);

private:
    std::atomic<std::int64_t> FMs{0};
    double FStartNow;
};

// The clock in use (the system clock unless a test set another).
TClock& Clock();
void SetClock(std::shared_ptr<TClock> NewClock);

// Called whenever clock time jumps (Replaced: a new clock; otherwise a manual
// advance), so that the timer service can look at its timers again. Set by the
// message loop.
void SetClockChangeListener(void (*Listener)(bool Replaced));
