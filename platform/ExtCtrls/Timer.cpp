#include "platform/ExtCtrls/Timer.h"

#include "platform/Application.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    FWindowHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    FEnabled = false;
    KillTimer(FWindowHandle, 1);
    DeallocateHWnd(FWindowHandle);
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(UINT Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    KillTimer(FWindowHandle, 1);
    if (FEnabled && FInterval != 0)
        SetTimer(FWindowHandle, 1, FInterval);
}

void TTimer::Timer()
{
    // A copy runs: the handler may set another event, or none, for the next tick.
    if (TNotifyEvent handler = OnTimer)
        handler(this);
}

void TTimer::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_TIMER) {
        // An exception in the handler goes to the application, naming the timer.
        CallProtected(this, [this] { Timer(); });
        return;
    }
    Dispatch(Message);
}
