#include "Fixture.h"

#include "controls/Zqpatterngrid.h"

#include <vector>

namespace {

class PatternGrid : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        grid = Place(new TZQPatternGrid(form.get()), 10, 10, 160, 120);
        grid->OnGridChange = [this](TObject*, const TZQGridList& dots) { reported = dots; };
    }
    // A left-button drag through the points, released at the last.
    void Drag(const std::vector<TPoint>& pts)
    {
        SimulateMouse(grid, smDown, mbLeft, pts.front());
        for (size_t i = 1; i < pts.size(); ++i)
            SimulateMouse(grid, smMove, mbLeft, pts[i], TShiftState{ssLeft});
        SimulateMouse(grid, smUp, mbLeft, pts.back());
    }
    static std::vector<TPoint> Line(int x0, int x1, int y)
    {
        std::vector<TPoint> v;
        for (int x = x0; x <= x1; ++x)
            v.push_back({x, y});
        return v;
    }
    std::vector<int> Columns() const
    {
        std::vector<int> v;
        for (const GRID_STRUCT& d : grid->GetDotList())
            v.push_back(d.x);
        return v;
    }
    TZQPatternGrid* grid = nullptr;
    TZQGridList reported;
};

} // namespace

TEST_F(PatternGrid, StrokesReplaceOnlyTheColumnsTheyCover)
{
    Drag(Line(20, 60, 50));
    EXPECT_EQ(Columns(), (std::vector<int>{16, 24, 32, 40, 48, 56}));
    EXPECT_EQ(reported, grid->GetDotList());
    EXPECT_TRUE(grid->StrokeList().empty());
    Drag(Line(32, 40, 90));
    EXPECT_EQ(Columns(), (std::vector<int>{16, 24, 32, 40, 48, 56}));
    for (const GRID_STRUCT& d : grid->GetDotList())
        EXPECT_EQ(d.y, d.x == 32 || d.x == 40 ? 90 : 50) << d.x;

    // Within one stroke the later dot of a column wins, and columns the stroke jumped
    // over inside its range lose their old dots.
    Drag({{20, 30}, {60, 30}, {21, 70}});
    EXPECT_EQ(Columns(), (std::vector<int>{16, 56}));
    EXPECT_EQ(grid->GetDotList()[0].y, 70);
}

TEST_F(PatternGrid, ClicksAndTheMargin)
{
    SimulateClick(grid, {30, 5}); // y 5 lies in the margin's half
    ASSERT_EQ(grid->GetDotList().size(), 1u);
    EXPECT_EQ(grid->GetDotList()[0].x, 24);
    EXPECT_EQ(grid->GetDotList()[0].y, 8); // clamped to the grid spacing
    SimulateClick(grid, {30, 115});
    EXPECT_EQ(grid->GetDotList()[0].y, 112);

    TPoint cursor = grid->CursorPoint();
    Drag({{3, 50}, {2, 50}, {158, 50}, {50, 119}});
    EXPECT_EQ(grid->GetDotList().size(), 1u);
    EXPECT_TRUE(reported.size() == 1u);
    EXPECT_EQ(grid->CursorPoint(), cursor); // every point was dropped
    SimulateClick(grid, {5, 50}); // column 0 takes no dot
    EXPECT_EQ(grid->GetDotList().size(), 1u);
}

TEST_F(PatternGrid, SetListKeepsItsDotsAndPaints)
{
    GRID_STRUCT mine{40, 30, 0};
    grid->NewGridStruct(mine);
    mine.y = 99; // the grid holds a copy
    EXPECT_EQ(grid->GetDotList()[0].y, 30);
    grid->SetDotList({{24, 40, 0}, {24, 80, 1}, {80, 60, 2}});
    Drag(Line(100, 120, 20));
    EXPECT_EQ(Columns(), (std::vector<int>{24, 24, 80, 96, 104, 112, 120}));

    Render();
    EXPECT_EQ(At(grid, 24, 60), clBlue);   // the pattern line
    EXPECT_EQ(At(grid, 16, 12), clBlack);  // a grid line
    EXPECT_EQ(At(grid, 3, 3), clWhite);    // the margin
    SimulateMouse(grid, smDown, mbLeft, {60, 60}); // held: a dot of the stroke under the cursor
    EXPECT_EQ(grid->CursorPoint(), (TPoint{56, 60}));
    Render();
    EXPECT_EQ(At(grid, 56 - 4 + 1, 60), clBlue); // the stroke's dot
    EXPECT_EQ(At(grid, 56 + 4, 60), clRed);      // the cursor square's right edge
    SimulateMouse(grid, smUp, mbLeft, {60, 60});
    grid->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(grid->CursorPoint().X, -1);

    grid->SetGridLineWidth(0);
    EXPECT_EQ(grid->GridLineWidth(), 8);
    grid->ClearGrid();
    EXPECT_TRUE(grid->GetDotList().empty());
}
