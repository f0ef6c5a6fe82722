// The flat radio button: the native button paints, then a flat circle and dot.
#pragma once

#include "controls/Zqcheckbox.h"

class TZQRadioButton : public ZQBrevan2::TZQFlatButton<TRadioButton> {
public:
    explicit TZQRadioButton(TComponent* AOwner);
    explicit TZQRadioButton(HWND ParentWindow);
    std::string ClassName() const override { return "TZQRadioButton"; }

    // The 11 by 11 square of the circle.
    TRect GetCheckRect() const;

protected:
    void DrawFlat() override { DrawFlatRadio(); }

private:
    void DrawFlatRadio();
};
