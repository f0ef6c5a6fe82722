/*
 * Polls a child process on its own thread, checking for a stop request between waits.
 */
#include "app/Mainfrm/Heartbitthd.h"

#include "app/Mainfrm.h"
#include "platform/Process.h"

HearttBit::HearttBit(TChildProcess* AProcess, HWND AFrame) : FProcess(AProcess), FFrame(AFrame)
{
    Start();
}

HearttBit::~HearttBit()
{
    Terminate();
    WaitFor();
}

void HearttBit::Execute()
{
    while (!Terminated()) {
        if (FProcess->WaitFor(StepMs)) {
            // Set before posting, so Ended() is already true when the message arrives.
            FEnded = true;
            PostMessage(FFrame, PeluMessage(pmEnd), 0, 0);
            return;
        }
    }
}
