#pragma once
// Test helpers that run the application's loop while they wait, so socket, timer and
// posted-message events arrive as they would in the program.

#include <chrono>
#include <thread>

#include "platform/Application.h"

// Pumps until done() holds or ms milliseconds have passed; answers done().
template <class Done>
bool PumpUntil(Done done, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Pumps for ms milliseconds, so that late or repeated events would show.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}
