#pragma once
// The user of a modal window in a test: steps run from the loop, each after its delay in
// platform clock ms, so they answer dialogs and press buttons while the window runs.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ExtCtrls.h"

class Script {
public:
    void At(unsigned Ms, std::function<void()> Step)
    {
        auto* t = new TTimer(nullptr);
        FTimers.emplace_back(t);
        t->SetInterval(Ms);
        t->OnTimer = [t, Step](TObject*) {
            t->SetEnabled(false);
            Step();
        };
        t->SetEnabled(true);
    }

private:
    std::vector<std::unique_ptr<TTimer>> FTimers;
};
