// A windowless control that its owner paints: OnPaint draws on Canvas() whenever the
// control is painted.
#pragma once

#include "platform/Controls.h"

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }
    std::string ClassName() const override { return "TPaintBox"; }
    TNotifyEvent OnPaint;

protected:
    void Paint() override
    {
        if (OnPaint)
            OnPaint(this);
    }
};
