#pragma once
// Unit Heartbitthd: the companion watch thread. It waits on the companion's process in
// short steps, so that it can be told to stop, and when the companion has ended it posts
// "__PELU_END__" (0, 0) to the main frame's window once and ends. Posting (not sending)
// means the frame's destructor can stop and wait for the thread without either side
// waiting on the other.
#include "platform/Classes.h"
#include "platform/Messages.h"

class TChildProcess;

class HearttBit : public TThread {
public:
    // Starts at once.
    HearttBit(TChildProcess* AProcess, HWND AFrame);
    ~HearttBit() override; // tells the thread to stop and waits for it
    std::string ClassName() const override { return "HearttBit"; }

    // Real milliseconds of one wait step.
    static constexpr int StepMs = 100;
    bool Ended() const { return FEnded; }

protected:
    void Execute() override;

private:
    TChildProcess* FProcess;
    HWND FFrame;
    std::atomic<bool> FEnded{false};
};
