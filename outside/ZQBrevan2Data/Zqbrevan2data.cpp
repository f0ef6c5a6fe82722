/*
 * Implements grid controls for forms: a base grid with counts, sizes, hit testing and painting, a
 * merge grid with column settings, field links and real-time entries, and a row-list grid. The
 * grids' setters store a value and call Changed, which asks for a repaint; Paint then draws from
 * the stored state and CellText. Settings also travel as text, written and parsed by matching
 * pairs of methods. The initialiser at the end publishes those pairs as properties, and since
 * several setters check against the column and row counts, the counts have to be set first.
 */
#include "outside/ZQBrevan2Data/Zqbrevan2data.h"
#include "outside/ZQBrevan2Data/Zqordergrid.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/TypInfo.h"

using namespace ZQBrevan2DataText;

TZQCustomGridBase::TZQCustomGridBase(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Five default columns of 64 and five rows of 20, each with its one-pixel line, plus the
    // closing line: 326 by 106 pixels, the same as ContentWidth and ContentHeight give.
    SetBounds(0, 0, 5 * 65 + 1, 5 * 21 + 1);
    SetColor(clWindow);
}

void TZQCustomGridBase::Changed()
{
    Invalidate();
}

void TZQCustomGridBase::SetColCount(int v)
{
    if (v < 0)
        throw EInvalidOperation("Column count " + std::to_string(v) + " is out of range");
    FColCount = v;
    // Set widths of removed columns are dropped, so a column added again later starts with the
    // default. The vector may be shorter than the count; SizeAt treats what is missing as unset.
    if (int(FColWidths.size()) > v)
        FColWidths.resize(v);
    Changed();
}

void TZQCustomGridBase::SetRowCount(int v)
{
    if (v < 0)
        throw EInvalidOperation("Row count " + std::to_string(v) + " is out of range");
    FRowCount = v;
    if (int(FRowHeights.size()) > v)
        FRowHeights.resize(v);
    // Keeps the fixed rows within the rows present: a grid with 3 fixed rows that is cut to 2 rows
    // has 2 fixed rows afterwards.
    FFixedRows = std::min(FFixedRows, v);
    Changed();
}

void TZQCustomGridBase::SetFixedRows(int v)
{
    // All rows may be fixed, but not more than there are, so the row count has to be set before
    // this.
    if (v < 0 || v > FRowCount)
        throw EInvalidOperation("Fixed row count " + std::to_string(v) + " is out of range");
    FFixedRows = v;
    Changed();
}

// A default below 1 is raised to 1 rather than refused. Columns without a width of their own
// follow the new default at once, as SizeAt looks it up on each call.
void TZQCustomGridBase::SetDefaultColWidth(int v) { FColWidth = std::max(1, v); Changed(); }
void TZQCustomGridBase::SetDefaultRowHeight(int v) { FRowHeight = std::max(1, v); Changed(); }
void TZQCustomGridBase::SetGridColor(TColor v) { FGridColor = v; Changed(); }
void TZQCustomGridBase::SetFixedColor(TColor v) { FFixedColor = v; Changed(); }

namespace {

// A set width or height, or the default where none is set.
int SizeAt(const std::vector<int>& Sizes, int I, int Count, int Default)
{
    if (I < 0 || I >= Count)
        return 0;
    // An entry of 0 means that no size was set, which is why SetSizeAt accepts nothing below 1.
    return I < int(Sizes.size()) && Sizes[I] > 0 ? Sizes[I] : Default;
}

void SetSizeAt(std::vector<int>& Sizes, int I, int Count, int Size, const char* What)
{
    if (I < 0 || I >= Count)
        throw EInvalidOperation(std::string(What) + " index " + std::to_string(I) + " is out of range");
    if (Size < 1 || Size > 2000)
        throw EInvalidOperation(std::string(What) + " size " + std::to_string(Size) + " is out of range");
    // Setting column 3 to 80 on an empty vector gives 0, 0, 0, 80, so columns 0 to 2 keep the
    // default.
    if (int(Sizes.size()) <= I)
        Sizes.resize(I + 1, 0);
    Sizes[I] = Size;
}

} // namespace

int TZQCustomGridBase::ColWidths(int ACol) const { return SizeAt(FColWidths, ACol, FColCount, FColWidth); }
int TZQCustomGridBase::RowHeights(int ARow) const { return SizeAt(FRowHeights, ARow, FRowCount, FRowHeight); }

void TZQCustomGridBase::SetColWidths(int ACol, int Width)
{
    SetSizeAt(FColWidths, ACol, FColCount, Width, "Column");
    Changed();
}

void TZQCustomGridBase::SetRowHeights(int ARow, int Height)
{
    SetSizeAt(FRowHeights, ARow, FRowCount, Height, "Row");
    Changed();
}

// Adds up the sizes before the cell, starting at 1 for the outer line and adding 1 for the line
// after each cell. At the default width column 2 runs from 1 + 65 + 65 = 131 to 195 and column 3
// starts at 196, leaving one pixel for the line. A cell outside the grid gives an empty rectangle.
TRect TZQCustomGridBase::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return Rect(0, 0, 0, 0);
    int l = 1, t = 1;
    for (int c = 0; c < ACol; ++c)
        l += ColWidths(c) + 1;
    for (int r = 0; r < ARow; ++r)
        t += RowHeights(r) + 1;
    return Rect(l, t, l + ColWidths(ACol), t + RowHeights(ARow));
}

// Looks for column and row separately, so a point right of the last column but beside a row gives
// ACol -1 and a valid ARow. The line after a cell counts as part of it: at width 64, X from 0 to
// 65 is column 0 and 66 begins column 1, which is also its left edge in CellRect.
void TZQCustomGridBase::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = ARow = -1;
    for (int c = 0, l = 0; c < FColCount && X >= 0; ++c) {
        l += ColWidths(c) + 1;
        if (X < l + 1) {
            ACol = c;
            break;
        }
    }
    for (int r = 0, t = 0; r < FRowCount && Y >= 0; ++r) {
        t += RowHeights(r) + 1;
        if (Y < t + 1) {
            ARow = r;
            break;
        }
    }
}

int TZQCustomGridBase::ContentWidth() const
{
    int w = 1;
    for (int c = 0; c < FColCount; ++c)
        w += ColWidths(c) + 1;
    return w;
}

int TZQCustomGridBase::ContentHeight() const
{
    int h = 1;
    for (int r = 0; r < FRowCount; ++r)
        h += RowHeights(r) + 1;
    return h;
}

void TZQCustomGridBase::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TZQCustomGridBase*>(Source);
    if (!s)
        return TCustomControl::Assign(Source);
    // Written straight into the fields; the setters would check and cut values against counts that
    // are only half copied.
    FColCount = s->FColCount, FRowCount = s->FRowCount, FFixedRows = s->FFixedRows;
    FColWidth = s->FColWidth, FRowHeight = s->FRowHeight;
    FGridColor = s->FGridColor, FFixedColor = s->FFixedColor;
    FColWidths = s->FColWidths, FRowHeights = s->FRowHeights;
    SetColor(s->Color());
    // Only the size is taken over; the control stays where it is.
    SetBounds(Left(), Top(), s->Width(), s->Height());
    Changed();
}

void TZQCustomGridBase::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), Color());
    // The whole content area gets the line colour and the cells are painted over it, so the
    // one-pixel gaps between them become the grid lines.
    FillRect(c, Rect(0, 0, std::min(Width(), ContentWidth()), std::min(Height(), ContentHeight())), FGridColor);
    for (int r = 0; r < FRowCount; ++r)
        for (int col = 0; col < FColCount; ++col) {
            const TRect cell = CellRect(col, r);
            FillRect(c, cell, IsFixedCell(col, r) ? FFixedColor : Color());
            const std::string t = CellText(col, r);
            if (!t.empty())
                c->TextOut(cell.Left + 2, cell.Top + 2, t);
        }
    // TZQGrid calls the handler itself after drawing its merges; a call here as well would run it
    // twice, the first time underneath the merges.
    if (OnAfterPaint && !dynamic_cast<TZQGrid*>(this))
        OnAfterPaint(this, c, Rect(0, 0, Width(), Height()));
}

// ---------------------------------------------------------------- merge grid

void TZQGrid::MergeCells(int Col1, int Row1, int Col2, int Row2)
{
    // The corners may come in any order: (3, 2) and (1, 0) give left 1, top 0, right 3, bottom 2.
    TZQMerge m{std::min(Col1, Col2), std::min(Row1, Row2), std::max(Col1, Col2), std::max(Row1, Row2)};
    if (m.Left < 0 || m.Top < 0 || m.Right >= ColCount() || m.Bottom >= RowCount())
        throw EInvalidOperation("The merged cells leave the grid");
    // Both ends belong to a merge, so two merges share a cell when their column ranges and their
    // row ranges both meet. Columns 0 to 1 and 2 to 3 are only neighbours and pass.
    for (const auto& o : FMerges)
        if (m.Left <= o.Right && o.Left <= m.Right && m.Top <= o.Bottom && o.Top <= m.Bottom)
            throw EInvalidOperation("The merged cells overlap another merge");
    FMerges.push_back(m);
    Changed();
}

void TZQGrid::MergeClear()
{
    FMerges.clear();
    Changed();
}

void TZQGrid::SetMerges(const std::vector<TZQMerge>& v)
{
    // Taken without the checks of MergeCells. Assign uses it for merges that another grid already
    // holds, after the counts have been copied.
    FMerges = v;
    Changed();
}

std::vector<std::string> TZQGrid::MergeLines() const
{
    std::vector<std::string> out;
    for (const auto& m : FMerges)
        out.push_back(std::to_string(m.Left) + "," + std::to_string(m.Top) + "," + std::to_string(m.Right) + "," +
                      std::to_string(m.Bottom));
    return out;
}

void TZQGrid::SetMergeLines(const std::vector<std::string>& Lines)
{
    std::vector<TZQMerge> merges;
    for (const auto& line : Lines) {
        TZQMerge m{};
        // Parsed into a separate list first, so a line without four numbers throws while the old
        // merges still stand.
        if (std::sscanf(line.c_str(), "%d,%d,%d,%d", &m.Left, &m.Top, &m.Right, &m.Bottom) != 4)
            throw EInvalidOperation("Bad merge \"" + line + "\"");
        merges.push_back(m);
    }
    FMerges.clear();
    for (const auto& m : merges)   // checked as the editor would merge them
        MergeCells(m.Left, m.Top, m.Right, m.Bottom);
}

void TZQGrid::Assign(TPersistent* Source)
{
    TZQCustomGridBase::Assign(Source);
    if (auto* s = dynamic_cast<TZQGrid*>(Source)) {
        FColumns = s->FColumns;
        FFixedCols = s->FFixedCols;
        SetZQQuery(s->FQuery);
        SetMerges(s->FMerges);
        // The entries are refilled rather than copied, because each one points back to its own
        // grid and SetZQReal has to ask the component to notify this one.
        FRealList.SetCount(s->FRealList.Count());
        for (int i = 0; i < FRealList.Count(); ++i)
            FRealList.Items(i)->SetZQReal(s->FRealList.Items(i)->ZQReal());
    }
}

void TZQRealItem::SetZQReal(TZQReal* v)
{
    FReal = v;
    // The grid forgets the component when it goes (another entry may hold it too).
    if (v)
        v->FreeNotification(FGrid);
    FGrid->Changed();
}

TZQRealItem* TZQRealList::Add(TZQReal* AReal)
{
    // The entry is held by a unique_ptr, so the returned pointer stays valid when the vector
    // grows, until the entry itself is removed.
    FItems.push_back(std::make_unique<TZQRealItem>(FGrid));
    if (AReal)
        FItems.back()->SetZQReal(AReal);
    return FItems.back().get();
}

void TZQRealList::SetCount(int N)
{
    if (N < 0)
        throw EInvalidOperation("Real-time list count " + std::to_string(N) + " is out of range");
    // Entries go from the end and new ones are added without a component; those that stay keep
    // theirs.
    while (int(FItems.size()) > N)
        FItems.pop_back();
    while (int(FItems.size()) < N)
        Add();
}

// Writes each link as five numbers, the three parts of its key and then FieldValue and FieldBase,
// with a semicolon between links. Key (1, 0, 2) with value 5 and base -1 becomes "1,0,2,5,-1".
std::string TZQGrid::FieldLinkText() const
{
    std::string out;
    for (int c = 0; c < ColCount(); ++c)
        for (const auto& [key, link] : Column(c).Links.Items()) {
            const auto [col, row, tr] = key;
            out += (out.empty() ? "" : ";") + std::to_string(col) + "," + std::to_string(row) + "," + std::to_string(tr) +
                   "," + std::to_string(link.FieldValue) + "," + std::to_string(link.FieldBase);
        }
    return out;
}

void TZQGrid::SetFieldLinkText(const std::string& Text)
{
    // Read whole before anything changes: a bad link leaves the columns as they were.
    std::vector<std::pair<std::tuple<int, int, int>, TZQFieldLink>> links;
    if (!Text.empty())
        for (const auto& item : Split(Text, ';')) {
            const auto f = Split(item, ',');
            int n[5] = {};
            bool ok = f.size() == 5;
            for (std::size_t k = 0; ok && k < 5; ++k) {
                const char* end = f[k].data() + f[k].size();
                const auto [at, ec] = std::from_chars(f[k].data(), end, n[k]);
                // from_chars takes no leading blank or plus sign, and at == end refuses anything
                // left after the number, so "5x" fails as well as an empty field.
                ok = ec == std::errc() && at == end && !f[k].empty();
            }
            const auto [c, r, tr, v, b] = n;
            // The column is checked here because Column would otherwise throw below, when the old
            // links are already cleared. The row only has to be non-negative; it is not held
            // against the row count. FieldValue and FieldBase may be -1.
            if (!ok || c < 0 || c >= ColCount() || r < 0 || tr < 0 || v < -1 || b < -1)
                throw EInvalidOperation("Field link \"" + item + "\" is not valid");
            links.push_back({{c, r, tr}, {v, b}});
        }
    // Columns not named in the text are cleared too, so the text replaces the whole set and an
    // empty text removes every link.
    for (int c = 0; c < ColCount(); ++c)
        Column(c).Links.Clear();
    for (const auto& [key, link] : links)
        Column(std::get<0>(key)).Links.GetItem(std::get<0>(key), std::get<1>(key), std::get<2>(key)) = link;
    Changed();
}

void TZQGridColumn::SetTitle(int R, const std::string& Text)
{
    if (R < 0)
        throw EInvalidOperation("Title row " + std::to_string(R) + " is out of range");
    // Rows skipped on the way get empty titles, which CellText passes over.
    if (int(Titles.size()) <= R)
        Titles.resize(R + 1);
    Titles[R] = Text;
}

void TZQGrid::SetFixedCols(int v)
{
    if (v < 0 || v > ColCount())
        throw EInvalidOperation("Fixed column count " + std::to_string(v) + " is out of range");
    FFixedCols = v;
    Changed();
}

TZQGridColumn& TZQGrid::Column(int I)
{
    if (I < 0 || I >= ColCount())
        throw EInvalidOperation("Column index " + std::to_string(I) + " is out of range");
    // Settings are created on first use. The resize can move the columns, so a reference taken
    // before the column count grew must not be used afterwards.
    if (FColumns.size() < std::size_t(ColCount()))
        FColumns.resize(ColCount());
    return FColumns[I];
}

void TZQGrid::SetZQQuery(TZQQuery* v)
{
    ReplaceReference(FQuery, v);
    Changed();
}

void TZQGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomGridBase::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FQuery)
        FQuery = nullptr;
    // The loop does not stop at the first match, as one component can sit in several entries, and
    // an entry left out would point to a component that is gone.
    for (auto& item : FRealList.FItems)
        if (static_cast<TComponent*>(item->FReal) == AComponent)
            item->FReal = nullptr;
}

std::string TZQGrid::CellText(int ACol, int ARow) const
{
    // An empty answer from the handler falls through to the column title, which shows in fixed
    // rows only, and then to the base class.
    if (OnCellText)
        if (std::string t = OnCellText(ACol, ARow); !t.empty())
            return t;
    if (ARow < FixedRows() && ACol < ColCount() && !Column(ACol).Title(ARow).empty())
        return Column(ACol).Title(ARow);
    return TZQCustomGridBase::CellText(ACol, ARow);
}

// Writes per column the fixed flag, six numbers, the format, four numbers, the font and then the
// titles: 13 fields plus one for each title. The place in the text is the column number, so once
// one column differs from the defaults all are written; when none does, the text is empty.
std::string TZQGrid::ColumnText() const
{
    const TZQGridColumn def;
    bool any = false;
    std::string out;
    for (int c = 0; c < ColCount(); ++c) {
        const TZQGridColumn& col = Column(c);
        any = any || !(col == def);
        const TZQCellInfo& i = col.Info;
        std::string line = col.Fixed ? "1" : "0";
        for (int v : {i.Alignment, i.Layout, i.CellType, i.SignType, i.ColorType, i.PreCalcType})
            line += "|" + std::to_string(v);
        // Escaped, as a format containing | or ; would otherwise split the field or the column
        // when read back.
        line += "|" + Escape(i.Format);
        for (int v : {i.DefCol, i.DefRow, i.FieldValue, i.FieldBase})
            line += "|" + std::to_string(v);
        line += "|" + Escape(FontText(col.Font.get()));
        for (const auto& t : col.Titles)
            line += "|" + Escape(t);
        out += (c ? ";" : "") + line;
    }
    return any ? out : "";
}

// Reads what ColumnText writes. The columns are built in cols and replace FColumns only after the
// whole text has passed, so a bad text leaves the grid as it was. Fewer columns than the grid has
// are accepted; Column adds the missing ones when they are asked for.
void TZQGrid::SetColumnText(const std::string& Text)
{
    std::vector<TZQGridColumn> cols;
    if (!Text.empty())
        for (const auto& line : Split(Text, ';')) {
            const auto f = Split(line, '|');
            auto bad = [&] { return EInvalidOperation("Column settings '" + line + "' are not valid"); };
            if (f.size() < 13)
                throw bad();
            int n[12] = {};
            // Field 7 is the format text, so it is left out here and n[7] is not used.
            for (int k : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) {
                std::size_t used = 0;
                try {
                    n[k] = std::stoi(f[k], &used);
                } catch (const std::exception&) {
                    throw bad();
                }
                // stoi stops at the first character that does not belong to the number: "12x"
                // gives 12 with used 2 against a size of 3 and is refused.
                if (used != f[k].size())
                    throw bad();
            }
            TZQGridColumn c;
            c.Fixed = n[0] != 0;
            // Filled by position, so this order must follow the members of the struct as well as
            // the order in ColumnText.
            c.Info = {n[1], n[2], n[3], n[4], n[5], n[6], Unescape(f[7]), n[8], n[9], n[10], n[11]};
            SetFontText(c.Font.get(), Unescape(f[12]));
            for (std::size_t k = 13; k < f.size(); ++k)
                c.Titles.push_back(Unescape(f[k]));
            cols.push_back(std::move(c));
        }
    if (cols.size() > std::size_t(ColCount()))
        throw EInvalidOperation("Column settings for " + std::to_string(cols.size()) + " columns do not match the grid");
    // The new columns carry no links, since this text holds none; link text therefore has to be
    // applied after column text.
    FColumns = std::move(cols);
    Changed();
}

// ---------------------------------------------------------------- row-list grid

TZQCheColInfo& TZQCheGrid::Column(int I)
{
    if (I < 0 || I >= ColCount())
        throw EInvalidOperation("Column index " + std::to_string(I) + " is out of range");
    if (FColumns.size() < std::size_t(ColCount()))
        FColumns.resize(ColCount());
    return FColumns[I];
}

namespace ZQBrevan2DataText {

std::string Escape(const std::string& t)
{
    std::string o;
    // The percent sign is escaped as well, so that a text which already holds a code survives:
    // "a|b" becomes "a%7Cb", and "%7C" becomes "%257C".
    for (char c : t)
        o += c == '|' ? "%7C" : c == ';' ? "%3B" : c == '%' ? "%25" : std::string(1, c);
    return o;
}

std::string Unescape(const std::string& t)
{
    std::string o;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A code needs two characters after the percent sign; a sign nearer the end is copied as
        // it stands. In "a%7Cb" the code at index 1 gives | and i moves to 3, so the loop goes on
        // at b.
        if (t[i] == '%' && i + 2 < t.size()) {
            const std::string code = t.substr(i + 1, 2);
            o += code == "7C" ? '|' : code == "3B" ? ';' : '%';
            i += 2;
        } else
            o += t[i];
    }
    return o;
}

// Empty parts are kept: "a;" gives "a" and an empty part, and an empty text gives one empty part
// rather than none. Callers for which an empty text means no entries have to test for it first.
std::vector<std::string> Split(const std::string& t, char sep)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = std::min(t.find(sep, at), t.size());
        parts.push_back(t.substr(at, end - at));
        if (end >= t.size())
            return parts;
        at = end + 1;
    }
}

} // namespace ZQBrevan2DataText



namespace {

std::string Ints(const std::vector<int>& v)
{
    std::string t;
    for (std::size_t i = 0; i < v.size(); ++i)
        t += (i ? "," : "") + std::to_string(v[i]);
    return t;
}

// A whole number field of a settings line; anything else refuses the line.
int FieldInt(const std::string& Field, const std::string& Line)
{
    std::size_t used = 0;
    int n = 0;
    try {
        n = std::stoi(Field, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used is 0 when stoi threw, and characters after the number leave it short of the size; both
    // refuse the whole line.
    if (used == 0 || used != Field.size())
        throw EInvalidOperation("Column settings '" + Line + "' are not valid");
    return n;
}

// Reads one size for each column or row. An empty text gives an empty vector, which puts all of
// them back to the default. Otherwise the number of sizes must equal Count and each must lie from
// 1 to 2000, the range SetSizeAt allows.
std::vector<int> ReadInts(const std::string& Text, std::size_t Count, const char* What)
{
    std::vector<int> v;
    if (Text.empty())
        return v;
    for (const auto& f : Split(Text, ',')) {
        std::size_t used = 0;
        int n = 0;
        try {
            n = std::stoi(f, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != f.size() || n < 1 || n > 2000)
            throw EInvalidOperation(std::string(What) + " '" + Text + "' are not valid");
        v.push_back(n);
    }
    if (v.size() != Count)
        throw EInvalidOperation(std::string(What) + " '" + Text + "' do not match the grid");
    return v;
}

} // namespace

namespace {

// Every size when any is set, else the empty text.
std::string SizeText(const std::vector<int>& Sizes, int Count, const std::function<int(int)>& At)
{
    // ReadInts wants a size for each column or row, so one set size brings in all. With three
    // columns and only the second set to 80, the text is "64,80,64", and after reading it back the
    // outer two count as set too.
    if (std::none_of(Sizes.begin(), Sizes.end(), [](int v) { return v > 0; }))
        return "";
    std::vector<int> v;
    for (int i = 0; i < Count; ++i)
        v.push_back(At(i));
    return Ints(v);
}

} // namespace

std::string TZQCustomGridBase::ColWidthText() const
{
    return SizeText(FColWidths, FColCount, [this](int c) { return ColWidths(c); });
}

void TZQCustomGridBase::SetColWidthText(const std::string& Text)
{
    // ReadInts throws before the assignment, so a bad text keeps the old widths. The text is
    // matched against the column count, which must already be final.
    FColWidths = ReadInts(Text, std::size_t(FColCount), "Column widths");
    Changed();
}

std::string TZQCustomGridBase::RowHeightText() const
{
    return SizeText(FRowHeights, FRowCount, [this](int r) { return RowHeights(r); });
}

void TZQCustomGridBase::SetRowHeightText(const std::string& Text)
{
    FRowHeights = ReadInts(Text, std::size_t(FRowCount), "Row heights");
    Changed();
}

// Writes 15 fields per column: the text, seven numbers, the format and six numbers, with the font
// as a sixteenth only where it is not empty. As in TZQGrid, one column that differs from the
// defaults brings in all of them, since columns are told apart by position.
std::string TZQCheGrid::ColumnText() const
{
    const TZQCheColInfo def;
    bool any = false;
    std::string out;
    for (int i = 0; i < ColCount(); ++i) {
        const TZQCheColInfo& c = Column(i);
        any = any || !(c == def);
        std::string line = Escape(c.Text);
        for (int v : {c.Width, c.Alignment, c.Layout, c.CellType, c.SignType, c.ColorType, c.PreCalc})
            line += "|" + std::to_string(v);
        line += "|" + Escape(c.Format);
        for (int v : {c.FieldValue, c.FieldBase, c.RealValue, c.RealBase, c.DefCol, c.DefRow})
            line += "|" + std::to_string(v);
        if (!c.Font.empty())
            line += "|" + Escape(c.Font);
        out += (i ? ";" : "") + line;
    }
    return any ? out : "";
}

void TZQCheGrid::SetColumnText(const std::string& Text)
{
    std::vector<TZQCheColInfo> cols;
    if (!Text.empty())
        for (const auto& line : Split(Text, ';')) {
            const auto f = Split(line, '|');
            // A sixteenth field holds a font of the column's own.
            if (f.size() != 15 && f.size() != 16)
                throw EInvalidOperation("Column settings '" + line + "' are not valid");
            TZQCheColInfo c;
            c.Text = Unescape(f[0]);
            // The two pointer arrays fix the order of the fields: ints takes fields 1 to 7 and
            // binds takes 9 to 14. Both must match the order in which ColumnText writes them.
            int* ints[] = {&c.Width, &c.Alignment, &c.Layout, &c.CellType, &c.SignType, &c.ColorType, &c.PreCalc};
            for (int k = 0; k < 7; ++k)
                *ints[k] = FieldInt(f[1 + k], line);
            c.Format = Unescape(f[8]);
            int* binds[] = {&c.FieldValue, &c.FieldBase, &c.RealValue, &c.RealBase, &c.DefCol, &c.DefRow};
            for (int k = 0; k < 6; ++k)
                *binds[k] = FieldInt(f[9 + k], line);
            if (f.size() == 16)
                c.Font = Unescape(f[15]);
            cols.push_back(c);
        }
    // Reached only when every line has parsed, so a bad text keeps the old columns.
    FColumns = cols;
    Changed();
}

void TZQCheGrid::SetMaxRowCount(int v)
{
    if (v < 1 || v > 1000)
        throw EInvalidOperation("Maximum row count " + std::to_string(v) + " is out of range");
    // Stores the limit only; rows already present are not cut here.
    FMaxRowCount = v;
    Changed();
}

void TZQCheGrid::InsertRow(int)
{
    // Rows hold no data of their own here: an inserted row is one more empty row.
    SetRowCount(RowCount() + 1);
}

void TZQCheGrid::Assign(TPersistent* Source)
{
    TZQCustomGridBase::Assign(Source);
    if (auto* s = dynamic_cast<TZQCheGrid*>(Source)) {
        FMaxRowCount = s->FMaxRowCount;
        FColumns = s->FColumns;
        SetZQQuery(s->FQuery);
        SetZQReal(s->FReal);
    }
}

void TZQCheGrid::SetZQQuery(TZQQuery* v)
{
    ReplaceReference(FQuery, v);
    Changed();
}

void TZQCheGrid::SetZQReal(TZQReal* v)
{
    ReplaceReference(FReal, v);
    Changed();
}

void TZQCheGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomGridBase::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Drops the pointer to a component that is going away, which would otherwise be left dangling.
    if (AComponent == FQuery)
        FQuery = nullptr;
    if (AComponent == FReal)
        FReal = nullptr;
}

std::string TZQCheGrid::CellText(int ACol, int ARow) const
{
    // With a handler set, its answer is used even when it is empty, unlike in TZQGrid, so the
    // column texts show only without one. They stand in row 0 whatever the number of fixed rows.
    if (OnCellText)
        return OnCellText(ACol, ARow);
    if (ARow == 0 && ACol < ColCount() && !Column(ACol).Text.empty())
        return Column(ACol).Text;
    return TZQCustomGridBase::CellText(ACol, ARow);
}

void TZQGrid::Paint()
{
    TZQCustomGridBase::Paint();
    TCanvas* c = Canvas();
    for (const auto& m : FMerges) {
        // A merge on rows the grid does not show now is drawn as far as it is shown.
        if (m.Left >= ColCount() || m.Top >= RowCount())
            continue;
        const TRect a = CellRect(m.Left, m.Top);
        // The far corner is cut to the last column and row present, because merges are not dropped
        // when the counts shrink.
        const TRect b = CellRect(std::min(m.Right, ColCount() - 1), std::min(m.Bottom, RowCount() - 1));
        // Runs from the top left of the first cell to the bottom right of the last, so the lines
        // between are covered too: columns 0 and 1 of row 0 at default sizes give 1, 1, 130, 21.
        const TRect r = Rect(a.Left, a.Top, b.Right, b.Bottom);
        FillRect(c, r, m.Top < FixedRows() ? FixedColor() : Color());
        c->TextOut(r.Left + 2, r.Top + 2, "merged");
    }
    if (OnAfterPaint)
        OnAfterPaint(this, c, Rect(0, 0, Width(), Height()));
}

// ---------------------------------------------------------------- panels

TZQNamedPanel::TZQNamedPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TZQNamedPanel::Paint()
{
    FillRect(Canvas(), Rect(0, 0, Width(), Height()), clBtnFace);
    Canvas()->TextOut(4, 4, Name());
}

// ---------------------------------------------------------------- publishing

namespace {

template <class T>
void PublishGrid(const std::string& Name)
{
    RegisterComponentClass<T>(Name);
    Publish<T>(Name, "TZQCustomGridBase");
}

// Initialising this variable runs the lambda once, together with the other static objects; the
// value itself carries no information.
bool Registered = [] {
    // RowCount stands before FixedRows because SetFixedRows refuses more fixed rows than there
    // are: 8 fixed rows of 10 would fail against the default of 5 rows.
    Publish<TZQCustomGridBase>("TZQCustomGridBase", "TCustomControl")
        .Int("ColCount", &TZQCustomGridBase::ColCount, &TZQCustomGridBase::SetColCount).Default(5)
        .Int("RowCount", &TZQCustomGridBase::RowCount, &TZQCustomGridBase::SetRowCount).Default(5)
        .Int("FixedRows", &TZQCustomGridBase::FixedRows, &TZQCustomGridBase::SetFixedRows).Default(1)
        .Int("DefaultColWidth", &TZQCustomGridBase::DefaultColWidth, &TZQCustomGridBase::SetDefaultColWidth).Default(64)
        .Int("DefaultRowHeight", &TZQCustomGridBase::DefaultRowHeight, &TZQCustomGridBase::SetDefaultRowHeight).Default(20)
        .Color("GridColor", &TZQCustomGridBase::GridColor, &TZQCustomGridBase::SetGridColor)
        .Color("FixedColor", &TZQCustomGridBase::FixedColor, &TZQCustomGridBase::SetFixedColor)
        // Widths and heights after the counts they belong to.
        .Str("ColWidthList", [](TZQCustomGridBase& g) { return g.ColWidthText(); },
             [](TZQCustomGridBase& g, const std::string& t) { g.SetColWidthText(t); })
        .Default("")
        .Str("RowHeightList", [](TZQCustomGridBase& g) { return g.RowHeightText(); },
             [](TZQCustomGridBase& g, const std::string& t) { g.SetRowHeightText(t); })
        .Default("");
    RegisterComponentClass<TZQCheGrid>("TZQCheGrid");
    // Columns after the counts.
    Publish<TZQCheGrid>("TZQCheGrid", "TZQCustomGridBase")
        .Str("Columns", [](TZQCheGrid& g) { return g.ColumnText(); },
             [](TZQCheGrid& g, const std::string& t) { g.SetColumnText(t); })
        .Default("")
        .Int("MaxRowCount", &TZQCheGrid::MaxRowCount, &TZQCheGrid::SetMaxRowCount).Default(100)
        .Component<TZQQuery>("ZQQuery", "TZQQuery", &TZQCheGrid::ZQQuery, &TZQCheGrid::SetZQQuery)
        .Component<TZQReal>("ZQReal", "TZQReal", &TZQCheGrid::ZQReal, &TZQCheGrid::SetZQReal);
    PublishLabelGrid();
    RegisterOrderGrid();
    RegisterComponentClass<TZQGrid>("TZQGrid");
    // Merges after the counts: each is checked against the grid as read so far.
    Publish<TZQRealItem>("TZQRealItem", "TPersistent")
        .Component<TZQReal>("ZQReal", "TZQReal", &TZQRealItem::ZQReal, &TZQRealItem::SetZQReal);
    // FixedCols, the columns, the links and the merges are all checked against the counts that the
    // base class publishes.
    Publish<TZQGrid>("TZQGrid", "TZQCustomGridBase")
        .Int("FixedCols", &TZQGrid::FixedCols, &TZQGrid::SetFixedCols).Default(0)
        .Component<TZQQuery>("ZQQuery", "TZQQuery", &TZQGrid::ZQQuery, &TZQGrid::SetZQQuery)
        .Collection("ZQRealList", "TZQRealItem", [](TZQGrid& g) { return g.ZQRealList()->Count(); },
                    [](TZQGrid& g, int n) { g.ZQRealList()->SetCount(n); },
                    [](TZQGrid& g, int i) -> TPersistent* { return g.ZQRealList()->Items(i); })
        .StoredIf([](TZQGrid& g) { return g.ZQRealList()->Count() > 0; })
        .Str("ColumnList", [](TZQGrid& g) { return g.ColumnText(); },
             [](TZQGrid& g, const std::string& t) { g.SetColumnText(t); })
        .Default("")
        // The links after the columns they belong to.
        .Str("FieldLinkList", [](TZQGrid& g) { return g.FieldLinkText(); },
             [](TZQGrid& g, const std::string& t) { g.SetFieldLinkText(t); })
        .Default("")
        .Str("MergeList", [](TZQGrid& g) {
                 // Joins the merges with semicolons, for example "0,0,1,0;2,0,3,0" for two pairs
                 // of cells in the first row.
                 std::string t;
                 for (const auto& line : g.MergeLines())
                     t += (t.empty() ? "" : ";") + line;
                 return t;
             },
             [](TZQGrid& g, const std::string& t) {
                 std::vector<std::string> lines;
                 std::size_t at = 0;
                 // Unlike Split, this loop gives no line for an empty text or after a final
                 // semicolon; SetMergeLines would refuse an empty line. An empty text therefore
                 // clears the merges.
                 while (at < t.size()) {
                     const std::size_t end = std::min(t.find(';', at), t.size());
                     lines.push_back(t.substr(at, end - at));
                     at = end + 1;
                 }
                 g.SetMergeLines(lines);
             })
        .Default("");
    RegisterComponentClass<TZQAccountPanel>("TZQAccountPanel");
    Publish<TZQAccountPanel>("TZQAccountPanel", "TCustomControl");
    RegisterComponentClass<TZQDLLPanel>("TZQDLLPanel");
    Publish<TZQDLLPanel>("TZQDLLPanel", "TCustomControl");
    return true;
}();

} // namespace
