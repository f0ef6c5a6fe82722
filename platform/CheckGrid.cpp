/*
 * A grid of text cells and check boxes with fixed header rows on top and at most one selected body
 * row. FTopRow counts the body rows scrolled out above, and CellRect, MouseToCell and Paint all
 * use it to convert between rows and screen lines. Mouse presses and the space key meet in
 * ClickCell, which toggles a box and asks OnSelectCell before selecting; the arrow keys go
 * straight to SetRow, which also scrolls the row into view. Changes to what is drawn end in
 * Invalidate, and Paint draws from the stored state.
 */
#include "platform/CheckGrid.h"

#include <algorithm>

TCheckGrid::TCheckGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 320, 120);
    SetColor(clWindow);
    SetTabStop(true);
    ControlStyle() << csDoubleClicks;
    FColWidths.assign(size_t(FColCount), 64);
    // Indexed by row, then by column. CellRect and Paint index the vectors directly, so their
    // sizes must follow FRowCount and FColCount.
    FCells.assign(size_t(FRowCount), std::vector<TCell>(size_t(FColCount)));
}

void TCheckGrid::SetColCount(int v)
{
    FColCount = std::max(1, v);
    FColWidths.resize(size_t(FColCount), 64);
    for (auto& row : FCells)
        row.resize(size_t(FColCount));
    Invalidate();
}

void TCheckGrid::SetRowCount(int v)
{
    // At least one body row stays below the fixed ones: with 2 fixed rows, asking for 1 row gives
    // 3.
    FRowCount = std::max(FFixedRows + 1, std::max(1, v));
    FCells.resize(size_t(FRowCount), std::vector<TCell>(size_t(FColCount)));
    if (FRow >= FRowCount)
        FRow = FRowCount - 1;
    // Fewer rows lower the scroll limit, so the old position is clamped again.
    SetTopRow(FTopRow);
    Invalidate();
}

void TCheckGrid::SetFixedRows(int v)
{
    FFixedRows = std::clamp(v, 0, FRowCount - 1);
    // A row that has just become a header can't stay selected.
    if (FRow >= 0 && FRow < FFixedRows)
        FRow = -1;
    Invalidate();
}

void TCheckGrid::SetDefaultRowHeight(int v)
{
    // VisibleRowCount and MouseToCell divide by this height, so it must not reach zero.
    FRowHeight = std::max(4, v);
    Invalidate();
}

int TCheckGrid::ColWidths(int ACol) const
{
    return ACol >= 0 && ACol < FColCount ? FColWidths[size_t(ACol)] : 0;
}

void TCheckGrid::SetColWidths(int ACol, int v)
{
    if (ACol < 0 || ACol >= FColCount)
        return;
    FColWidths[size_t(ACol)] = std::max(0, v);
    Invalidate();
}

TCheckGrid::TCell* TCheckGrid::CellAt(int ACol, int ARow)
{
    return Inside(ACol, ARow) ? &FCells[size_t(ARow)][size_t(ACol)] : nullptr;
}

const TCheckGrid::TCell* TCheckGrid::CellAt(int ACol, int ARow) const
{
    return Inside(ACol, ARow) ? &FCells[size_t(ARow)][size_t(ACol)] : nullptr;
}

std::string TCheckGrid::Cells(int ACol, int ARow) const
{
    const TCell* c = CellAt(ACol, ARow);
    return c ? c->Text : std::string();
}

void TCheckGrid::SetCells(int ACol, int ARow, const std::string& v)
{
    if (TCell* c = CellAt(ACol, ARow)) {
        c->Text = v;
        Invalidate();
    }
}

TObject* TCheckGrid::Objects(int ACol, int ARow) const
{
    const TCell* c = CellAt(ACol, ARow);
    return c ? c->Object : nullptr;
}

void TCheckGrid::SetObjects(int ACol, int ARow, TObject* v)
{
    if (TCell* c = CellAt(ACol, ARow))
        c->Object = v;
}

TAlignment TCheckGrid::ColAlignment(int ACol) const
{
    auto it = FAlign.find(ACol);
    return it == FAlign.end() ? taLeftJustify : it->second;
}

void TCheckGrid::SetColAlignment(int ACol, TAlignment v)
{
    FAlign[ACol] = v;
    Invalidate();
}

TAlignment TCheckGrid::FixedAlignment(int ACol) const
{
    auto it = FFixedAlign.find(ACol);
    return it == FFixedAlign.end() ? taLeftJustify : it->second;
}

void TCheckGrid::SetFixedAlignment(int ACol, TAlignment v)
{
    FFixedAlign[ACol] = v;
    Invalidate();
}

void TCheckGrid::AddCheckBox(int ACol, int ARow, bool State)
{
    if (TCell* c = CellAt(ACol, ARow)) {
        // The cell keeps its text, but Paint draws the box in its place until the box is removed.
        c->HasCheck = true;
        c->Checked = State;
        Invalidate();
    }
}

void TCheckGrid::RemoveCheckBox(int ACol, int ARow)
{
    if (TCell* c = CellAt(ACol, ARow)) {
        c->HasCheck = c->Checked = false;
        Invalidate();
    }
}

bool TCheckGrid::HasCheckBox(int ACol, int ARow) const
{
    const TCell* c = CellAt(ACol, ARow);
    return c && c->HasCheck;
}

bool TCheckGrid::GetCheckBoxState(int ACol, int ARow) const
{
    const TCell* c = CellAt(ACol, ARow);
    return c && c->HasCheck && c->Checked;
}

bool TCheckGrid::SetCheckBoxState(int ACol, int ARow, bool State)
{
    TCell* c = CellAt(ACol, ARow);
    if (!c || !c->HasCheck)
        return false;
    c->Checked = State;
    Invalidate();
    return true;
}

void TCheckGrid::SetColumnChecks(int ACol, bool State)
{
    // Headers are skipped, and SetCheckBoxState refuses cells without a box, so no box is created
    // here.
    for (int r = FFixedRows; r < FRowCount; ++r)
        SetCheckBoxState(ACol, r, State);
}

int TCheckGrid::CheckedCount(int ACol) const
{
    int n = 0;
    for (int r = FFixedRows; r < FRowCount; ++r)
        n += GetCheckBoxState(ACol, r) ? 1 : 0;
    return n;
}

void TCheckGrid::ClearCells()
{
    // Only the contents, selection and scroll position are reset; the row and column counts,
    // widths and alignments stay.
    for (auto& row : FCells)
        for (TCell& c : row)
            c = TCell{};
    FRow = -1;
    FTopRow = 0;
    Invalidate();
}

void TCheckGrid::SetRow(int v)
{
    if (v < FFixedRows || v >= FRowCount)
        v = -1;
    FRow = v;
    // Keep the selected row in view.
    if (FRow >= 0) {
        // With 1 fixed row, FTopRow 0 and 5 visible rows, rows 1 to 5 are shown. Selecting row 8
        // sets FTopRow to 8 - 1 - 5 + 1 = 3, which shows rows 4 to 8.
        if (FRow < FFixedRows + FTopRow)
            SetTopRow(FRow - FFixedRows);
        else if (FRow >= FFixedRows + FTopRow + VisibleRowCount())
            SetTopRow(FRow - FFixedRows - VisibleRowCount() + 1);
    }
    Invalidate();
}

int TCheckGrid::VisibleRowCount() const
{
    // Counts whole body rows: a height of 120 with rows of 20 and one fixed row gives 5. The
    // minimum of 1 keeps the scrolling sums meaningful in a very low control.
    return std::max(1, (ClientHeight() - FFixedRows * FRowHeight) / FRowHeight);
}

void TCheckGrid::SetTopRow(int v)
{
    // The last page stays full: 21 rows, 1 of them fixed and 5 visible, allow at most 15, which
    // puts row 20 on the bottom line.
    int most = std::max(0, FRowCount - FFixedRows - VisibleRowCount());
    FTopRow = std::clamp(v, 0, most);
    Invalidate();
}

TRect TCheckGrid::CellRect(int ACol, int ARow) const
{
    if (!Inside(ACol, ARow))
        return {};
    int y;
    if (ARow < FFixedRows)
        y = ARow * FRowHeight;
    else {
        int shown = ARow - FFixedRows - FTopRow;
        // A row scrolled out above has no rectangle. One below the view still gets its rectangle,
        // outside the client area.
        if (shown < 0)
            return {};
        y = (FFixedRows + shown) * FRowHeight;
    }
    int x = 0;
    for (int c = 0; c < ACol; ++c)
        x += FColWidths[size_t(c)];
    return {x, y, x + FColWidths[size_t(ACol)], y + FRowHeight};
}

bool TCheckGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    if (X < 0 || Y < 0)
        return false;
    int x = 0;
    for (int c = 0; c < FColCount; ++c) {
        // A column of width 0 can't be hit, because X is already at or past its left edge here.
        if (X < x + FColWidths[size_t(c)]) {
            ACol = c;
            break;
        }
        x += FColWidths[size_t(c)];
    }
    int line = Y / FRowHeight;
    ARow = line < FFixedRows ? line : line + FTopRow;
    if (ACol < 0 || ARow >= FRowCount) {
        ACol = ARow = -1;
        return false;
    }
    return true;
}

TRect TCheckGrid::CheckRect(const TRect& cell) const
{
    // At most 13 pixels, and 2 less than the shorter side in a small cell. A 64 by 20 cell gets a
    // box of 13, placed 25 from the left and 3 from the top.
    int s = std::min(13, std::min(cell.Width(), cell.Height()) - 2);
    int x = cell.Left + (cell.Width() - s) / 2, y = cell.Top + (cell.Height() - s) / 2;
    return {x, y, x + s, y + s};
}

void TCheckGrid::ClickCell(int ACol, int ARow)
{
    if (!Inside(ACol, ARow) || !Enabled())
        return;
    // Either handler below may free the grid, so the token is checked after each call before a
    // member is touched.
    auto alive = LifeToken();
    if (TCell* c = CellAt(ACol, ARow); c && c->HasCheck) {
        // Flipped before the event, so the handler receives the new state.
        c->Checked = !c->Checked;
        Invalidate();
        if (OnCheckBoxClick)
            OnCheckBoxClick(this, ACol, ARow, c->Checked);
        if (alive.expired())
            return;
    }
    // A box in a header row can be toggled, but the row is never selected.
    if (ARow < FFixedRows)
        return;
    // Selection goes ahead unless the handler sets this to false.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    if (alive.expired() || !can)
        return;
    SetRow(ARow);
}

void TCheckGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (CanFocus())
        SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    int c, r;
    if (Button != mbLeft || !MouseToCell(X, Y, c, r))
        return;
    // A double-click's second press selects only; the double-click event follows.
    if (Shift.Contains(ssDouble)) {
        // Goes to SetRow directly, so OnSelectCell isn't asked and a check box in the cell isn't
        // toggled again.
        if (r >= FFixedRows)
            SetRow(r);
        return;
    }
    ClickCell(c, r);
}

void TCheckGrid::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDBLCLK) {
        int c, r;
        if (!MouseToCell(SignedLo(Message.LParam), SignedHi(Message.LParam), c, r) || r < FFixedRows)
            return; // a double-click on the header or outside the rows is no row's
        // Done before the base class gets the message, so the row is already selected when it
        // handles the double-click.
        SetRow(r);
    }
    if (Message.Msg == WM_MOUSEWHEEL) {
        // A wheel notch is 120 and moves three rows; turning away from the user is positive and
        // scrolls up, so one notch takes FTopRow from 10 to 7. SetTopRow clamps the result.
        SetTopRow(FTopRow - SignedHi(Message.WParam) / 120 * 3);
        return;
    }
    TCustomControl::WndProc(Message);
}

void TCheckGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int first = FFixedRows, last = FRowCount - 1;
    switch (Key) {
    // With nothing selected, both Up and Down start at the first body row.
    case VK_UP: SetRow(FRow < 0 ? first : std::max(first, FRow - 1)); break;
    case VK_DOWN: SetRow(FRow < 0 ? first : std::min(last, FRow + 1)); break;
    case VK_HOME: SetRow(first); break;
    case VK_END: SetRow(last); break;
    case VK_SPACE:
        // Space toggles the selected row's first check box.
        for (int c = 0; FRow >= 0 && c < FColCount; ++c)
            if (HasCheckBox(c, FRow)) {
                // Uses the same path as a mouse click, so both events fire. The handler may free
                // the grid, and the break leaves the loop without reading a member again.
                ClickCell(c, FRow);
                break;
            }
        break;
    default: return;
    }
    // Marks the key as handled; other keys have returned above with their value intact.
    Key = 0;
}

void TCheckGrid::Paint()
{
    TCanvas* cv = Canvas();
    FillRect(cv, ClientRect(), Color());
    cv->SetBkMode(TRANSPARENT);
    cv->Font()->Assign(Font());
    // One line more than the whole rows, for a row partly visible at the bottom edge.
    int visible = FFixedRows + VisibleRowCount() + 1;
    for (int line = 0; line < visible; ++line) {
        int r = line < FFixedRows ? line : line + FTopRow;
        if (r >= FRowCount)
            break;
        bool fixed = r < FFixedRows;
        for (int c = 0; c < FColCount; ++c) {
            TRect rc = CellRect(c, r);
            if (rc.IsEmpty())
                continue;
            TColor back = fixed ? FFixedColor : (r == FRow ? FSelectionColor : Color());
            FillRect(cv, rc, back);
            cv->Pen()->SetColor(clBtnShadow);
            // Each cell draws only its bottom and right edges, so neighbours don't double the line
            // between them.
            cv->MoveTo(rc.Left, rc.Bottom - 1);
            cv->LineTo(rc.Right, rc.Bottom - 1);
            cv->MoveTo(rc.Right - 1, rc.Top);
            cv->LineTo(rc.Right - 1, rc.Bottom);
            const TCell& cell = FCells[size_t(r)][size_t(c)];
            if (cell.HasCheck) {
                TRect b = CheckRect(rc);
                cv->Pen()->SetColor(clBlack);
                cv->Brush()->SetColor(clWindow);
                cv->Rectangle(b);
                if (cell.Checked) {
                    cv->Pen()->SetColor(clBlack);
                    cv->Pen()->SetWidth(2);
                    // In a box of 13 the tick runs from (3, 6) through (5, 9) to (10, 3), measured
                    // from the box's corner.
                    cv->MoveTo(b.Left + 3, b.Top + b.Height() / 2);
                    cv->LineTo(b.Left + b.Width() / 2 - 1, b.Bottom - 4);
                    cv->LineTo(b.Right - 3, b.Top + 3);
                    // The pen is shared by the whole pass; left at 2, it would thicken the grid
                    // lines of the cells that follow.
                    cv->Pen()->SetWidth(1);
                }
                continue;
            }
            if (cell.Text.empty())
                continue;
            TAlignment a = fixed ? FixedAlignment(c) : ColAlignment(c);
            unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                             (a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT);
            // Three pixels on either side keep the text off the grid lines.
            TRect tr{rc.Left + 3, rc.Top, rc.Right - 3, rc.Bottom};
            cv->DrawText(cell.Text, tr, flags);
        }
    }
}
