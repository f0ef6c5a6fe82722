#pragma once
// Critical sections: re-entrant on the thread that holds them, as the system's are.

#include <mutex>

#include "platform/System.h"

class TCriticalSection : public TObject {
public:
    std::string ClassName() const override { return "TCriticalSection"; }
    void Enter() { FMutex.lock(); }
    void Leave() { FMutex.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    bool TryEnter() { return FMutex.try_lock(); }

private:
    std::recursive_mutex FMutex;
};
