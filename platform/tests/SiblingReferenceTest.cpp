#include <gtest/gtest.h>

#include "platform/Classes.h"

namespace {

bool gHolderSawTargetCleared = false;

// Holds a reference to a sibling and asks to hear when it goes.
class THolder : public TComponent {
public:
    using TComponent::TComponent;
    ~THolder() override { gHolderSawTargetCleared = Target == nullptr && Heard == 1; }
    void Link(TComponent* c)
    {
        Target = c;
        c->FreeNotification(this);
    }
    TComponent* Target = nullptr;
    int Heard = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Target) {
            Target = nullptr;
            ++Heard;
        }
    }
};

TEST(SiblingReference, AnOwnerFreeingItsComponentsTellsTheSiblingsThatAsked)
{
    // The referenced component comes later, so its owner frees it first; the holder
    // must have let go of it by then (a form read from a file links siblings so).
    gHolderSawTargetCleared = false;
    auto* owner = new TComponent(nullptr);
    auto* holder = new THolder(owner);
    holder->Link(new TComponent(owner));
    delete owner;
    EXPECT_TRUE(gHolderSawTargetCleared);
}

TEST(SiblingReference, ASiblingFreedEarlierDoesNotSilenceTheReference)
{
    // Every component hears when a sibling goes; that news must not make the referenced
    // one forget that the holder asked.
    gHolderSawTargetCleared = false;
    auto* owner = new TComponent(nullptr);
    auto* holder = new THolder(owner);
    holder->Link(new TComponent(owner));
    delete new TComponent(owner);
    delete owner;
    EXPECT_TRUE(gHolderSawTargetCleared);
}

} // namespace
