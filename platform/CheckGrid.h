// The check-box grid: rows and columns of text cells, fixed (header) rows at the top,
// check boxes in any cell, an object per cell, a selected row, and the events a list of
// chosen entries needs (check-box click, cell selection, double-click on a row).
#pragma once

#include "platform/Controls.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using TCheckBoxClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

class TCheckGrid : public TCustomControl {
public:
    explicit TCheckGrid(TComponent* AOwner);
    std::string ClassName() const override { return "TCheckGrid"; }

    int ColCount() const { return FColCount; }
    void SetColCount(int v);
    // Rows keep their cells when the count grows again; rows cut off lose theirs.
    int RowCount() const { return FRowCount; }
    void SetRowCount(int v);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int v);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int v);
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int v);

    // Cells outside the grid read empty and ignore writes.
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& v);
    TObject* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject* v);
    // Alignment of a column's cells, and of the fixed rows' cells of that column.
    TAlignment ColAlignment(int ACol) const;
    void SetColAlignment(int ACol, TAlignment v);
    TAlignment FixedAlignment(int ACol) const;
    void SetFixedAlignment(int ACol, TAlignment v);

    void AddCheckBox(int ACol, int ARow, bool State);
    void RemoveCheckBox(int ACol, int ARow);
    bool HasCheckBox(int ACol, int ARow) const;
    // False also for a cell without a check box.
    bool GetCheckBoxState(int ACol, int ARow) const;
    // Sets the state of an existing check box; false when the cell has none.
    bool SetCheckBoxState(int ACol, int ARow, bool State);
    // Sets every check box of the column below the fixed rows.
    void SetColumnChecks(int ACol, bool State);
    int CheckedCount(int ACol) const;

    // Empties every cell (texts, objects and check boxes); sizes stay.
    void ClearCells();

    // The selected data row, -1 for none.
    int Row() const { return FRow; }
    void SetRow(int v);
    int TopRow() const { return FTopRow; }
    void SetTopRow(int v);
    int VisibleRowCount() const;

    TRect CellRect(int ACol, int ARow) const;
    // The cell under a client point; false outside the cells.
    bool MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    // Clicks the cell as the mouse would: toggles its check box (raising
    // OnCheckBoxClick) or selects its row.
    void ClickCell(int ACol, int ARow);

    TCheckBoxClickEvent OnCheckBoxClick;
    TSelectCellEvent OnSelectCell;
    // OnDblClick (of the control) fires for a double-click on a data row, after the
    // row became the selected one.

    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor v) { FFixedColor = v; Invalidate(); }
    TColor SelectionColor() const { return FSelectionColor; }
    void SetSelectionColor(TColor v) { FSelectionColor = v; Invalidate(); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void WndProc(TMessage& Message) override;

private:
    struct TCell {
        std::string Text;
        TObject* Object = nullptr;
        bool HasCheck = false;
        bool Checked = false;
    };
    TCell* CellAt(int ACol, int ARow);
    const TCell* CellAt(int ACol, int ARow) const;
    bool Inside(int ACol, int ARow) const { return ACol >= 0 && ACol < FColCount && ARow >= 0 && ARow < FRowCount; }
    TRect CheckRect(const TRect& cell) const;

    int FColCount = 5, FRowCount = 5, FFixedRows = 1, FRowHeight = 18;
    std::vector<int> FColWidths;
    std::vector<std::vector<TCell>> FCells; // [row][col]
    std::map<int, TAlignment> FAlign, FFixedAlign;
    int FRow = -1, FTopRow = 0;
    TColor FFixedColor = clBtnFace, FSelectionColor = RGB(204, 224, 255);
};
