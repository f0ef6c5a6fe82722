#pragma once
// Runs the application's loop for the tests that wait on sockets and timers.
#include "platform/Forms.h"

#include <chrono>
#include <thread>

namespace testpeers {

// Pumps messages until `done` answers true (true) or `ms` have passed (false).
template <class Done>
bool PumpUntil(Done done, int ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testpeers
