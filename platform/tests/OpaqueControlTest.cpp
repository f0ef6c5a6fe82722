// A control that fills its whole client area (csOpaque) repaints alone: a parent whose
// paint asks such a child to repaint is painted once, not again for every child repaint.
#include "platform/Forms.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

namespace {

class TFilled : public TCustomControl {
public:
    explicit TFilled(TComponent* AOwner) : TCustomControl(AOwner) { ControlStyle() << csOpaque; }
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        Canvas()->Brush()->SetColor(clGreen);
        Canvas()->FillRect(ClientRect());
    }
};

// Paints its background and asks its child to repaint, as a chart's frame asks its view.
class TBack : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    TControl* child = nullptr;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
        if (child)
            child->Invalidate();
    }
};

TEST(OpaqueControl, AParentThatRepaintsItsOpaqueChildFromItsPaintSettles)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    auto* back = new TBack(&form);
    back->SetParent(&form);
    back->SetBounds(0, 0, 200, 150);
    auto* view = new TFilled(&form);
    view->SetParent(back);
    view->SetBounds(10, 10, 100, 80);
    back->child = view;
    form.Show();
    PumpFor(200);
    const int before = back->paints;
    ASSERT_GT(view->paints, 0);
    PumpFor(300);
    // Without the style the child's repaint repaints the parent behind it, whose paint asks
    // for the child again: hundreds of paints a second on an idle window.
    EXPECT_EQ(back->paints, before);
    EXPECT_LE(view->paints, 3);
}

} // namespace
