// The splitter bar: a drag resizes the control it lies against, within the limits.
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TLayout {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TWinControl* Top;
    TWinControl* Panel;
    TSplitter* Bar;
    TLayout(TAlign Side)
    {
        Form->SetBounds(0, 0, 400, 300);
        // The panel first: among controls of one side the first lies outermost.
        Panel = new TWinControl(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(0, 0, 100, 100);
        Panel->SetAlign(Side);
        Bar = new TSplitter(Form.get());
        Bar->SetParent(Form.get());
        Bar->SetAlign(Side);
        Bar->SetBounds(0, 0, 4, 4);   // the thickness, once on its side
        Top = new TWinControl(Form.get());
        Top->SetParent(Form.get());
        Top->SetAlign(alClient);
        Form->Show();
    }
};

} // namespace

TEST(Splitter, DragsResizeTheControlOnItsSideWithinTheLimits)
{
    struct TCase {
        TAlign Side;
        TPoint Move;   // from the press, in the bar's client coordinates
        int Size;      // the panel's height (alTop, alBottom) or width afterwards
    };
    for (const TCase& c : {TCase{alBottom, {1, -40}, 140}, TCase{alBottom, {1, 60}, 40}, TCase{alTop, {1, 25}, 125},
                           TCase{alRight, {-30, 1}, 130}, TCase{alLeft, {-20, 1}, 80},
                           // Never below the least size, nor leaving less than it beside.
                           TCase{alBottom, {1, 90}, 30}, TCase{alRight, {-500, 1}, 366}}) {
        TLayout l(c.Side);
        ASSERT_EQ(l.Bar->Neighbour(), l.Panel) << c.Side;
        int moved = 0;
        l.Bar->OnMoved = [&](TObject*) { ++moved; };
        SimulateMouse(l.Bar, smDown, mbLeft, {1, 1});
        SimulateMouse(l.Bar, smMove, mbLeft, {1 + c.Move.X, 1 + c.Move.Y}, TShiftState() << ssLeft);
        SimulateMouse(l.Bar, smUp, mbLeft, {1 + c.Move.X, 1 + c.Move.Y});
        const bool across = c.Side == alLeft || c.Side == alRight;
        EXPECT_EQ(across ? l.Panel->Width() : l.Panel->Height(), c.Size) << c.Side << " " << c.Move.X << "," << c.Move.Y;
        EXPECT_EQ(moved, 1);
        // The bar stays against the panel and the rest fills what is left.
        EXPECT_EQ(l.Bar->Neighbour(), l.Panel);
        EXPECT_EQ(across ? l.Top->Width() : l.Top->Height(), (across ? 400 : 300) - 4 - c.Size);
    }
}

TEST(Splitter, APressWithoutADragChangesNothing)
{
    TLayout l(alBottom);
    int moved = 0;
    l.Bar->OnMoved = [&](TObject*) { ++moved; };
    SimulateClick(l.Bar, {1, 1});
    EXPECT_EQ(l.Panel->Height(), 100);
    EXPECT_EQ(moved, 0);
    l.Panel->SetVisible(false);
    EXPECT_EQ(l.Bar->Neighbour(), nullptr);
}
