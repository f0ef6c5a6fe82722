/*
 * The lambda calls WndProc virtually, so a subclass override receives the messages; the destructor
 * frees the window allocated here.
 */
#include "core/Zqclasses/Component.h"

TZQComponent::TZQComponent(TComponent* AOwner) : TComponent(AOwner)
{
    FHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
}

TZQComponent::~TZQComponent()
{
    if (FHandle != 0) {
        DeallocateHWnd(FHandle);
        FHandle = 0;
    }
}

void TZQComponent::WndProc(TMessage& Message) { Dispatch(Message); }
