#pragma once
// TTimer: a component that raises OnTimer every Interval ms of platform clock time
// while Enabled (and Interval is not 0), on a window timer of its own hidden window.

#include "platform/Classes.h"
#include "platform/Messages.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner = nullptr);
    ~TTimer() override;
    std::string ClassName() const override { return "TTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    UINT Interval() const { return FInterval; }
    void SetInterval(UINT Value);

    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);

    bool FEnabled = true;
    UINT FInterval = 1000;
    HWND FWindowHandle = 0;
};
