/*
 * Keeps one label object per cell in a row-by-row vector and paints, merges, copies and stores
 * those labels. The column and row counts come from the base grid, so Fit brings the vector in
 * line with them when a label is looked up. Merge flags on single cells chain back to the cell
 * that begins the block; painting and cell rectangles follow that chain. Stored text is parsed
 * into new labels, swapped in, and rolled back if CheckMerges refuses them. Component names read
 * with it wait in a pending list until BindPending finds the component or loading ends.
 */
#include "outside/ZQBrevan2Data/Zqlabelgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/Zqdataset/Real.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/TypInfo.h"

using namespace ZQBrevan2DataText;

// ---------------------------------------------------------------- cell label

TZQGridLabel::TZQGridLabel(TZQLabelGrid* AGrid, int ACol, int ARow)
    : FGrid(AGrid), FCol(ACol), FRow(ARow), FFont(std::make_unique<TFont>())
{
}

// Registering with the grid lets Notification clear the pointer when the component is destroyed. A
// replaced component keeps its registration, but Notification compares pointers, so this label
// then ignores it.
void TZQGridLabel::SetZQReal(TZQReal* v)
{
    FReal = v;
    if (v && FGrid)
        v->FreeNotification(FGrid);
    Changed();
}

TRect TZQGridLabel::CellRect() const
{
    TZQGridLabel* first = FGrid->BlockOf(FCol, FRow);
    if (!first)
        return FGrid->CellRect(FCol, FRow);
    // The block reaches as far right and down as cells keep joining it.
    int right = first->FCol, bottom = first->FRow;
    // Walking the first row and the first column is enough because a valid block is a full
    // rectangle. For a block over cells (1,0) to (2,1), right stops at 2 and bottom at 1, and the
    // result spans the outer corners of those two cells.
    while (right + 1 < FGrid->ColCount() && FGrid->BlockOf(right + 1, first->FRow) == first)
        ++right;
    while (bottom + 1 < FGrid->RowCount() && FGrid->BlockOf(first->FCol, bottom + 1) == first)
        ++bottom;
    const TRect a = FGrid->CellRect(first->FCol, first->FRow), b = FGrid->CellRect(right, bottom);
    return Rect(a.Left, a.Top, b.Right, b.Bottom);
}

void TZQGridLabel::Changed()
{
    if (OnChange)
        OnChange();
    if (FGrid)
        FGrid->Invalidate();
}

void TZQGridLabel::FontChanged()
{
    if (OnFontChange)
        OnFontChange();
    if (FGrid)
        FGrid->Invalidate();
}

// Raises no notification itself; the grid's Assign reports one change after copying the labels.
// The bound component is registered again because this label's grid may not be the source's.
void TZQGridLabel::Assign(const TZQGridLabel& s)
{
    CellInfo = s.CellInfo;
    Value = s.Value;
    FFont->Assign(s.FFont.get());
    Color = s.Color;
    ParentColor = s.ParentColor;
    MergeTop = s.MergeTop;
    MergeLeft = s.MergeLeft;
    FReal = s.FReal;
    if (FReal && FGrid)
        FReal->FreeNotification(FGrid);
}

// Position, grid and handlers stay out of the comparison, so CellListText can test the label of
// any cell against a fresh one at (0,0).
bool TZQGridLabel::SameAs(const TZQGridLabel& o) const
{
    return CellInfo == o.CellInfo && Value == o.Value && *FFont == *o.FFont && Color == o.Color &&
           ParentColor == o.ParentColor && MergeTop == o.MergeTop && MergeLeft == o.MergeLeft && FReal == o.FReal;
}

// ---------------------------------------------------------------- label grid

TZQLabelGrid::TZQLabelGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner) {}

TZQLabelGrid::~TZQLabelGrid() = default;

// Const because lookups call it, hence the mutable vector and counts. Labels move as pointers, so
// a TZQGridLabel* held elsewhere survives a resize if its cell does; labels cut off are destroyed.
void TZQLabelGrid::Fit() const
{
    const int cols = ColCount(), rows = RowCount();
    if (cols == FCellCols && rows == FCellRows)
        return;
    // Labels keep their cells; those the new counts leave out go.
    std::vector<std::unique_ptr<TZQGridLabel>> cells(std::size_t(cols) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A cell's slot depends on the column count: going from 2 to 3 columns, cell (1,1)
            // moves from slot 1*2+1 = 3 to slot 1*3+1 = 4.
            auto& slot = cells[std::size_t(r) * cols + c];
            if (r < FCellRows && c < FCellCols)
                slot = std::move(FCells[std::size_t(r) * FCellCols + c]);
            else
                slot = std::make_unique<TZQGridLabel>(const_cast<TZQLabelGrid*>(this), c, r);
        }
    FCells = std::move(cells);
    FCellCols = cols, FCellRows = rows;
}

TZQGridLabel* TZQLabelGrid::GetCells(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
        return nullptr;
    Fit();
    return FCells[std::size_t(ARow) * FCellCols + ACol].get();
}

void TZQLabelGrid::SetBorderColor(TColor v)
{
    FBorderColor = v;
    Changed();
}

// Follows the flags, left before up. Each step lowers the column or the row, so the loop ends, and
// a flag pointing past the edge is ignored. With MergeLeft on (2,1) and MergeTop on (1,1), the
// walk goes (2,1), (1,1), (1,0). A start outside the grid gives null.
TZQGridLabel* TZQLabelGrid::BlockOf(int ACol, int ARow) const
{
    TZQGridLabel* l = GetCells(ACol, ARow);
    while (l) {
        if (l->MergeLeft && l->FCol > 0)
            l = GetCells(l->FCol - 1, l->FRow);
        else if (l->MergeTop && l->FRow > 0)
            l = GetCells(l->FCol, l->FRow - 1);
        else
            return l;
    }
    return nullptr;
}

std::string TZQLabelGrid::CheckMerges() const
{
    Fit();
    const int cols = ColCount(), rows = RowCount();
    std::vector<int> owner(std::size_t(cols) * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const TZQGridLabel* l = GetCells(c, r);
            if ((l->MergeLeft && c == 0) || (l->MergeTop && r == 0))
                return "The merged cells leave the grid";
            // Row-by-row order means the left and upper neighbours already have their owner, the
            // index of the cell their block begins with; -1 marks a side not joined.
            const int left = l->MergeLeft ? owner[std::size_t(r) * cols + c - 1] : -1;
            const int top = l->MergeTop ? owner[std::size_t(r - 1) * cols + c] : -1;
            // A cell joining both sides must reach one block. With 3 columns, let (1,0) join (0,0)
            // and (1,1) join both ways while (0,1) stands alone: left is 3, top is 0, and the
            // merge is refused.
            if (left >= 0 && top >= 0 && left != top)
                return "The merged cells overlap another merge";
            owner[std::size_t(r) * cols + c] = left >= 0 ? left : top >= 0 ? top : r * cols + c;
        }
    // Every block fills the rectangle around it.
    std::map<int, TRect> boxes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int o = owner[std::size_t(r) * cols + c];
            auto [it, fresh] = boxes.try_emplace(o, Rect(c, r, c, r));
            TRect& b = it->second;
            b = Rect(std::min(b.Left, c), std::min(b.Top, r), std::max(b.Right, c), std::max(b.Bottom, r));
        }
    // Catches L shapes. With 3 columns, a block of cells 0, 1 and 3 has the box (0,0) to (1,1),
    // which also holds cell 4, whose owner is 4.
    for (const auto& [o, b] : boxes)
        for (int r = b.Top; r <= b.Bottom; ++r)
            for (int c = b.Left; c <= b.Right; ++c)
                if (owner[std::size_t(r) * cols + c] != o)
                    return "The merged cells overlap another merge";
    return "";
}

void TZQLabelGrid::Assign(TPersistent* Source)
{
    TZQCustomGridBase::Assign(Source);
    auto* s = dynamic_cast<TZQLabelGrid*>(Source);
    if (!s)
        return;
    s->Fit();
    Fit();
    FBorderColor = s->FBorderColor;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c)
            GetCells(c, r)->Assign(*s->GetCells(c, r));
    Changed();
}

void TZQLabelGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomGridBase::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    for (auto& l : FCells)
        if (l && l->FReal == AComponent)
            l->FReal = nullptr;
}

void TZQLabelGrid::Loaded()
{
    TZQCustomGridBase::Loaded();
    BindPending(true);
}

void TZQLabelGrid::BindPending(bool Final)
{
    // A name not found yet may belong to a component read later; once the form is
    // loaded it stays unbound.
    TComponent* owner = Owner();
    std::vector<TPendingReal> left;
    // A component of another class counts as not found. An entry whose cell lies outside the grid
    // is dropped even before the final round. Binding sets FReal directly, so OnChange is not
    // raised.
    for (const auto& p : FPendingReal) {
        TZQGridLabel* label = GetCells(p.Col, p.Row);
        auto* real = dynamic_cast<TZQReal*>(owner ? owner->FindComponent(p.Name) : nullptr);
        if (label && real) {
            label->FReal = real;
            real->FreeNotification(this);
        } else if (label && !Final)
            left.push_back(p);
    }
    FPendingReal = std::move(left);
}

void TZQLabelGrid::Paint()
{
    TCanvas* cv = Canvas();
    FillRect(cv, Rect(0, 0, Width(), Height()), GridColor());
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColCount(); ++c) {
            TZQGridLabel* l = GetCells(c, r);
            if (BlockOf(c, r) != l)
                continue;   // inside a block another cell begins
            const TRect rect = l->CellRect();
            cv->Brush()->SetStyle(bsSolid);
            cv->Brush()->SetColor(l->ParentColor ? Color() : l->Color);
            bool def = true;
            if (OnDrawCell)
                OnDrawCell(this, cv, c, r, rect, def);
            if (!def)
                continue;
            cv->FillRect(rect);
            cv->Font()->Assign(l->Font());
            const std::string text = l->CellInfo.CellType == 0 ? l->Value.Text : FloatToStr(l->Value.Value);
            // Alignment 0, 1, 2 means left, right, centre; layout 0, 1, 2 means top, centre,
            // bottom. The clamps below keep the table index in range, since SetCellListText takes
            // these numbers without a range check.
            static const unsigned horz[] = {DT_LEFT, DT_RIGHT, DT_CENTER}, vert[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
            TRect t = Rect(rect.Left + 2, rect.Top + 1, rect.Right - 2, rect.Bottom - 1);
            cv->Brush()->SetStyle(bsClear);
            cv->DrawText(text, t, horz[std::clamp(l->CellInfo.Alignment, 0, 2)] | vert[std::clamp(l->CellInfo.Layout, 0, 2)] | DT_SINGLELINE);
        }
    cv->Brush()->SetStyle(bsClear);
    cv->Pen()->SetColor(FBorderColor);
    cv->Rectangle(0, 0, ContentWidth(), ContentHeight());
    cv->Brush()->SetStyle(bsSolid);
    if (OnAfterPaint)
        OnAfterPaint(this, cv, Rect(0, 0, Width(), Height()));
}

// ---------------------------------------------------------------- form file

namespace {

// Seventeen significant digits are what a double needs to read back as the same value, so 0.1 is
// written as 0.10000000000000001. The longest result, with sign and three-digit exponent, takes 24
// characters and fits the buffer.
std::string Exact(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}


// Must match what CellListText writes: 2 for the position, 6 numbers, the format, 4 numbers, 3 for
// the value, 4 for colour and flags, then component name, font and charset.
constexpr std::size_t kLabelFields = 23;

} // namespace

std::string TZQLabelGrid::CellListText() const
{
    Fit();
    // A label's defaults decide which cells are written, and also what the cells left out become
    // on reading, so changing a default changes the meaning of stored text.
    const TZQGridLabel fresh(nullptr, 0, 0);
    std::string out;
    for (const auto& p : FCells) {
        const TZQGridLabel& l = *p;
        if (l.SameAs(fresh))
            continue;
        const TZQCellInfo& i = l.CellInfo;
        std::string line = std::to_string(l.FCol) + "|" + std::to_string(l.FRow);
        for (int v : {i.Alignment, i.Layout, i.CellType, i.SignType, i.ColorType, i.PreCalcType})
            line += "|" + std::to_string(v);
        line += "|" + Escape(i.Format);
        for (int v : {i.DefCol, i.DefRow, i.FieldValue, i.FieldBase})
            line += "|" + std::to_string(v);
        line += "|" + Exact(l.Value.Value) + "|" + Exact(l.Value.DefValue) + "|" + Escape(l.Value.Text);
        line += "|" + std::to_string(int(l.Color)) + "|" + std::to_string(int(l.ParentColor)) + "|" +
                std::to_string(int(l.MergeTop)) + "|" + std::to_string(int(l.MergeLeft));
        line += "|" + Escape(l.FReal ? l.FReal->Name() : "");
        const TFont* f = l.Font();
        line += "|" + Escape(FontText(f)) + "|" + std::to_string(f->Charset());
        out += (out.empty() ? "" : ";") + line;
    }
    return out;
}

void TZQLabelGrid::SetCellListText(const std::string& Text)
{
    Fit();
    // Read into fresh labels first: a bad line leaves the grid as it was.
    struct TRead {
        std::unique_ptr<TZQGridLabel> Label;
        std::string Real;
        int Col, Row;
    };
    std::vector<TRead> read;
    if (!Text.empty())
        for (const auto& line : Split(Text, ';')) {
            const auto f = Split(line, '|');
            auto bad = [&] { return EInvalidOperation("Cell settings '" + line + "' are not valid"); };
            if (f.size() != kLabelFields)
                throw bad();
            std::vector<long long> n(kLabelFields);
            double value = 0, defValue = 0;
            for (std::size_t k : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 16, 17, 18, 19, 22}) {
                std::size_t used = 0;
                try {
                    n[k] = std::stoll(f[k], &used);
                } catch (const std::exception&) {
                    throw bad();
                }
                // stoll stops at the first character it cannot use: for "12x" used is 2 and the
                // size 3, so the line is refused.
                if (used != f[k].size())
                    throw bad();
            }
            // Only finite numbers: what is written must read back.
            if (!TryStrToFloat(f[13], value) || !TryStrToFloat(f[14], defValue) || !std::isfinite(value) ||
                !std::isfinite(defValue))
                throw bad();
            if (n[0] < 0 || n[0] >= ColCount() || n[1] < 0 || n[1] >= RowCount())
                throw EInvalidOperation("Cell settings '" + line + "' lie outside the grid");
            auto l = std::make_unique<TZQGridLabel>(this, int(n[0]), int(n[1]));
            TZQCellInfo& i = l->CellInfo;
            i = {int(n[2]), int(n[3]), int(n[4]), int(n[5]), int(n[6]), int(n[7]), Unescape(f[8]),
                 int(n[9]), int(n[10]), int(n[11]), int(n[12])};
            l->Value = {value, defValue, Unescape(f[15])};
            l->Color = TColor(n[16]);
            l->ParentColor = n[17] != 0, l->MergeTop = n[18] != 0, l->MergeLeft = n[19] != 0;
            SetFontText(l->FFont.get(), Unescape(f[21]));
            l->FFont->SetCharset(int(n[22]));
            // Name and position are kept beside the label because the label moves into the grid
            // before the names are queued.
            read.push_back({std::move(l), Unescape(f[20]), int(n[0]), int(n[1])});
        }
    // Swap the read labels in, check the merges, and put the old ones back when they fail.
    std::vector<std::unique_ptr<TZQGridLabel>> old;
    // Cells the text does not mention get a fresh label, so empty text resets the whole grid.
    for (auto& p : FCells) {
        old.push_back(std::move(p));
        p = std::make_unique<TZQGridLabel>(this, old.back()->FCol, old.back()->FRow);
    }
    // When two lines name the same cell, the label of the later one stays.
    for (auto& r : read)
        FCells[std::size_t(r.Label->FRow) * FCellCols + r.Label->FCol] = std::move(r.Label);
    const std::string why = CheckMerges();
    if (!why.empty()) {
        // The same objects return, so pointers to them remain valid. On success the old labels are
        // destroyed when this method ends, and pointers to them must be fetched again.
        FCells = std::move(old);
        throw EInvalidOperation(why);
    }
    FPendingReal.clear();
    for (const auto& r : read)
        if (!r.Real.empty())
            FPendingReal.push_back({r.Col, r.Row, r.Real});
    // During loading, names not found wait for Loaded; at other times this is the single attempt.
    BindPending(!ComponentState().Contains(csLoading));
    Changed();
}

void PublishLabelGrid()
{
    RegisterComponentClass<TZQLabelGrid>("TZQLabelGrid");
    // Cells after the counts they depend on.
    Publish<TZQLabelGrid>("TZQLabelGrid", "TZQCustomGridBase")
        .Color("BorderColor", &TZQLabelGrid::BorderColor, &TZQLabelGrid::SetBorderColor)
        .Str("CellList", [](TZQLabelGrid& g) { return g.CellListText(); },
             [](TZQLabelGrid& g, const std::string& t) { g.SetCellListText(t); })
        .Default("");
}
