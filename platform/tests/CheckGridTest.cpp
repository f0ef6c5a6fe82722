/*
 * Drives a check-box grid through its setters and through simulated mouse and key input, then
 * reads back cells, boxes, selection and scroll position. Each test starts from a fresh fixture on
 * a shown form: one header row, ten data rows, and a checked box in column 0 of every row. The
 * control is too low for all the rows, so the key test can make it scroll.
 */
#include "platform/CheckGrid.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Forms.h"
#include "platform/testing/InputSim.h"

namespace {

struct GridFixture : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TCheckGrid* grid = nullptr;
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 200);
        form->Show();
        grid = new TCheckGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 260, 18 * 6);
        grid->SetColCount(3);
        grid->SetRowCount(11);
        grid->SetColWidths(0, 24);
        grid->SetColWidths(1, 80);
        grid->SetColWidths(2, 150);
        grid->AddCheckBox(0, 0, true);
        for (int r = 1; r <= 10; ++r) {
            grid->AddCheckBox(0, r, true);
            grid->SetCells(1, r, std::to_string(r));
        }
    }
    // Gives a usable click point just for cells in view, since CellRect is empty for rows scrolled
    // away.
    TPoint Centre(int c, int r) const
    {
        TRect rc = grid->CellRect(c, r);
        return {rc.Left + rc.Width() / 2, rc.Top + rc.Height() / 2};
    }
};

} // namespace

TEST_F(GridFixture, CellsObjectsAndSizesStayInsideTheGrid)
{
    // The object lives on the stack, so the grid may hold its pointer but must not free it.
    TObject scene;
    grid->SetObjects(1, 3, &scene);
    EXPECT_EQ(grid->Objects(1, 3), &scene);
    EXPECT_EQ(grid->Cells(1, 3), "3");
    grid->SetCells(5, 3, "x"); // outside: ignored
    grid->SetCells(1, 40, "x");
    EXPECT_EQ(grid->Cells(5, 3), "");
    EXPECT_EQ(grid->Objects(-1, 0), nullptr);
    EXPECT_FALSE(grid->SetCheckBoxState(1, 3, true)); // no box there
    EXPECT_FALSE(grid->GetCheckBoxState(9, 9));

    // Rows 0 to 3 survive the cut. Growing back to 11 gives blank rows, so row 3 keeps its text
    // while row 8 has neither text nor box.
    grid->SetRowCount(4); // rows cut off lose their cells
    grid->SetRowCount(11);
    EXPECT_EQ(grid->Cells(1, 3), "3");
    EXPECT_EQ(grid->Cells(1, 8), "");
    EXPECT_FALSE(grid->HasCheckBox(0, 8));
    grid->SetRowCount(0); // never fewer than the fixed rows and one more
    EXPECT_EQ(grid->RowCount(), 2);

    grid->ClearCells();
    EXPECT_EQ(grid->Cells(1, 1), "");
    EXPECT_FALSE(grid->HasCheckBox(0, 0));
    EXPECT_EQ(grid->Objects(1, 3), nullptr);
    EXPECT_EQ(grid->Row(), -1);
}

TEST_F(GridFixture, ClicksToggleBoxesSelectRowsAndRaiseTheEvents)
{
    std::vector<std::tuple<int, int, bool>> clicks;
    grid->OnCheckBoxClick = [&](TObject* s, int c, int r, bool state) {
        EXPECT_EQ(s, grid);
        clicks.emplace_back(c, r, state);
    };
    // A click on a box does two things: it toggles the box and selects its row.
    SimulateClick(grid, Centre(0, 2));
    EXPECT_FALSE(grid->GetCheckBoxState(0, 2));
    EXPECT_EQ(grid->Row(), 2);
    SimulateClick(grid, Centre(0, 0)); // the header's box
    EXPECT_FALSE(grid->GetCheckBoxState(0, 0));
    EXPECT_EQ(grid->Row(), 2); // a header is never the selected row
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_tuple(0, 2, false));
    EXPECT_EQ(clicks[1], std::make_tuple(0, 0, false));
    // The result is 9 whether or not the header counts: 11 boxes less two cleared, or 10 data rows
    // less one.
    EXPECT_EQ(grid->CheckedCount(0), 9);
    grid->SetColumnChecks(0, false);
    EXPECT_EQ(grid->CheckedCount(0), 0);

    // A refused selection keeps the row; a text cell only selects.
    grid->OnSelectCell = [](TObject*, int, int r, bool& can) { can = r != 4; };
    SimulateClick(grid, Centre(1, 4));
    EXPECT_EQ(grid->Row(), 2);
    SimulateClick(grid, Centre(1, 3));
    EXPECT_EQ(grid->Row(), 3);
    // Still 2: neither the clicks on text cells nor SetColumnChecks raised the check event.
    EXPECT_EQ(clicks.size(), 2u);

    // A double-click on a data row selects it first; on the header it is nobody's.
    std::vector<int> dbl;
    grid->OnDblClick = [&](TObject*) { dbl.push_back(grid->Row()); };
    // A double-click arrives as down, up, double, up. The handler records the row it sees, so the
    // single 5 shows that the selection came first and that the header raised nothing.
    SimulateMouse(grid, smDown, mbLeft, Centre(1, 5));
    SimulateMouse(grid, smUp, mbLeft, Centre(1, 5));
    SimulateMouse(grid, smDouble, mbLeft, Centre(1, 5));
    SimulateMouse(grid, smUp, mbLeft, Centre(1, 5));
    SimulateMouse(grid, smDouble, mbLeft, Centre(1, 0));
    SimulateMouse(grid, smUp, mbLeft, Centre(1, 0));
    EXPECT_EQ(dbl, std::vector<int>{5});
}

TEST_F(GridFixture, KeysMoveTheSelectionInViewAndSpaceTogglesTheRow)
{
    grid->SetFocus();
    grid->SetRow(1);
    // Seven steps down from row 1 end at row 8, below the rows first in view.
    for (int i = 0; i < 7; ++i)
        SimulateKey(grid, VK_DOWN);
    EXPECT_EQ(grid->Row(), 8);
    EXPECT_GT(grid->TopRow(), 0); // scrolled so the row shows
    EXPECT_FALSE(grid->CellRect(1, 8).IsEmpty());
    EXPECT_TRUE(grid->CellRect(1, 1).IsEmpty());
    // It starts true, so the false expected below needs the handler to have run.
    bool state = true;
    grid->OnCheckBoxClick = [&](TObject*, int, int r, bool s) { state = s && r == 8; };
    SimulateKey(grid, VK_SPACE, U' ');
    EXPECT_FALSE(grid->GetCheckBoxState(0, 8));
    EXPECT_FALSE(state);
    SimulateKey(grid, VK_END);
    EXPECT_EQ(grid->Row(), 10);
    SimulateKey(grid, VK_DOWN);
    EXPECT_EQ(grid->Row(), 10);
    // Home goes to row 1, the first data row, yet scrolls back to the very top.
    SimulateKey(grid, VK_HOME);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 0);
    int c, r;
    // x 30 is past the 24 wide first column, so the cell is in column 1. The widths add up to 254,
    // so x 259 is still on the 260 wide control but over no cell.
    EXPECT_TRUE(grid->MouseToCell(30, 20, c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 1));
    EXPECT_FALSE(grid->MouseToCell(259, 20, c, r)); // past the last column
}
