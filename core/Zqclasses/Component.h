#pragma once
// TZQComponent: a component with a hidden window. The handle identifies the component
// (query replies are routed back to it by that handle) and every message sent to the
// window reaches the virtual WndProc. The base WndProc dispatches by message number to the
// handlers a subclass registers (SetMessageHandler); a message without a handler answers 0.
#include "platform/Classes.h"
#include "platform/Messages.h"

class TZQComponent : public TComponent {
public:
    explicit TZQComponent(TComponent* AOwner = nullptr);
    ~TZQComponent() override;
    std::string ClassName() const override { return "TZQComponent"; }

    virtual void WndProc(TMessage& Message);

    HWND Handle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != 0; }

private:
    HWND FHandle = 0;
};
