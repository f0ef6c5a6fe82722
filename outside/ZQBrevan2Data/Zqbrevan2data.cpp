#include "outside/ZQBrevan2Data/Zqbrevan2data.h"
#include "outside/ZQBrevan2Data/Zqordergrid.h"

#include <algorithm>
#include <cstdio>

#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Graphics.h"
#include "platform/TypInfo.h"

using namespace ZQBrevan2DataText;

TZQCustomGridBase::TZQCustomGridBase(TComponent* AOwner) : TCustomControl(AOwner)
{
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
    Changed();
}

void TZQCustomGridBase::SetRowCount(int v)
{
    if (v < 0)
        throw EInvalidOperation("Row count " + std::to_string(v) + " is out of range");
    FRowCount = v;
    FFixedRows = std::min(FFixedRows, v);
    Changed();
}

void TZQCustomGridBase::SetFixedRows(int v)
{
    if (v < 0 || v > FRowCount)
        throw EInvalidOperation("Fixed row count " + std::to_string(v) + " is out of range");
    FFixedRows = v;
    Changed();
}

void TZQCustomGridBase::SetDefaultColWidth(int v) { FColWidth = std::max(1, v); Changed(); }
void TZQCustomGridBase::SetDefaultRowHeight(int v) { FRowHeight = std::max(1, v); Changed(); }
void TZQCustomGridBase::SetGridColor(TColor v) { FGridColor = v; Changed(); }
void TZQCustomGridBase::SetFixedColor(TColor v) { FFixedColor = v; Changed(); }

TRect TZQCustomGridBase::CellRect(int ACol, int ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return Rect(0, 0, 0, 0);
    const int l = ACol * (FColWidth + 1), t = ARow * (FRowHeight + 1);
    return Rect(l, t, l + FColWidth, t + FRowHeight);
}

void TZQCustomGridBase::MouseToCell(int X, int Y, int& ACol, int& ARow) const
{
    ACol = X < 0 ? -1 : X / (FColWidth + 1);
    ARow = Y < 0 ? -1 : Y / (FRowHeight + 1);
    if (ACol >= FColCount)
        ACol = -1;
    if (ARow >= FRowCount)
        ARow = -1;
}

void TZQCustomGridBase::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TZQCustomGridBase*>(Source);
    if (!s)
        return TCustomControl::Assign(Source);
    FColCount = s->FColCount, FRowCount = s->FRowCount, FFixedRows = s->FFixedRows;
    FColWidth = s->FColWidth, FRowHeight = s->FRowHeight;
    FGridColor = s->FGridColor, FFixedColor = s->FFixedColor;
    SetColor(s->Color());
    SetBounds(Left(), Top(), s->Width(), s->Height());
    Changed();
}

void TZQCustomGridBase::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), Color());
    for (int r = 0; r < FRowCount; ++r)
        for (int col = 0; col < FColCount; ++col) {
            const TRect cell = CellRect(col, r);
            FillRect(c, cell, r < FFixedRows ? FFixedColor : Color());
            const std::string t = CellText(col, r);
            if (!t.empty())
                c->TextOut(cell.Left + 2, cell.Top + 2, t);
        }
    c->Pen()->SetColor(FGridColor);
    const int right = FColCount * (FColWidth + 1), bottom = FRowCount * (FRowHeight + 1);
    for (int col = 0; col <= FColCount; ++col) {
        c->MoveTo(col * (FColWidth + 1) - (col ? 1 : 0), 0);
        c->LineTo(col * (FColWidth + 1) - (col ? 1 : 0), bottom);
    }
    for (int r = 0; r <= FRowCount; ++r) {
        c->MoveTo(0, r * (FRowHeight + 1) - (r ? 1 : 0));
        c->LineTo(right, r * (FRowHeight + 1) - (r ? 1 : 0));
    }
    if (OnAfterPaint && !dynamic_cast<TZQGrid*>(this))
        OnAfterPaint(this, c, Rect(0, 0, Width(), Height()));
}

// ---------------------------------------------------------------- merge grid

void TZQGrid::MergeCells(int Col1, int Row1, int Col2, int Row2)
{
    TZQMerge m{std::min(Col1, Col2), std::min(Row1, Row2), std::max(Col1, Col2), std::max(Row1, Row2)};
    if (m.Left < 0 || m.Top < 0 || m.Right >= ColCount() || m.Bottom >= RowCount())
        throw EInvalidOperation("The merged cells leave the grid");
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
    if (auto* s = dynamic_cast<TZQGrid*>(Source))
        SetMerges(s->FMerges);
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
    for (char c : t)
        o += c == '|' ? "%7C" : c == ';' ? "%3B" : c == '%' ? "%25" : std::string(1, c);
    return o;
}

std::string Unescape(const std::string& t)
{
    std::string o;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 2 < t.size()) {
            const std::string code = t.substr(i + 1, 2);
            o += code == "7C" ? '|' : code == "3B" ? ';' : '%';
            i += 2;
        } else
            o += t[i];
    }
    return o;
}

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
            int* ints[] = {&c.Width, &c.Alignment, &c.Layout, &c.CellType, &c.SignType, &c.ColorType, &c.PreCalc};
            for (int k = 0; k < 7; ++k)
                *ints[k] = std::stoi(f[1 + k]);
            c.Format = Unescape(f[8]);
            int* binds[] = {&c.FieldValue, &c.FieldBase, &c.RealValue, &c.RealBase, &c.DefCol, &c.DefRow};
            for (int k = 0; k < 6; ++k)
                *binds[k] = std::stoi(f[9 + k]);
            if (f.size() == 16)
                c.Font = Unescape(f[15]);
            cols.push_back(c);
        }
    FColumns = cols;
    Changed();
}

void TZQCheGrid::SetMaxRowCount(int v)
{
    if (v < 1 || v > 1000)
        throw EInvalidOperation("Maximum row count " + std::to_string(v) + " is out of range");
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
    if (FQuery)
        FQuery->RemoveFreeNotification(this);
    FQuery = v;
    if (v)
        v->FreeNotification(this);
    Changed();
}

void TZQCheGrid::SetZQReal(TZQReal* v)
{
    if (FReal)
        FReal->RemoveFreeNotification(this);
    FReal = v;
    if (v)
        v->FreeNotification(this);
    Changed();
}

void TZQCheGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TZQCustomGridBase::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FQuery)
        FQuery = nullptr;
    if (AComponent == FReal)
        FReal = nullptr;
}

std::string TZQCheGrid::CellText(int ACol, int ARow) const
{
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
        const TRect a = CellRect(m.Left, m.Top), b = CellRect(m.Right, m.Bottom);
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

bool Registered = [] {
    Publish<TZQCustomGridBase>("TZQCustomGridBase", "TCustomControl")
        .Int("ColCount", &TZQCustomGridBase::ColCount, &TZQCustomGridBase::SetColCount).Default(5)
        .Int("RowCount", &TZQCustomGridBase::RowCount, &TZQCustomGridBase::SetRowCount).Default(5)
        .Int("FixedRows", &TZQCustomGridBase::FixedRows, &TZQCustomGridBase::SetFixedRows).Default(1)
        .Int("DefaultColWidth", &TZQCustomGridBase::DefaultColWidth, &TZQCustomGridBase::SetDefaultColWidth).Default(64)
        .Int("DefaultRowHeight", &TZQCustomGridBase::DefaultRowHeight, &TZQCustomGridBase::SetDefaultRowHeight).Default(20)
        .Color("GridColor", &TZQCustomGridBase::GridColor, &TZQCustomGridBase::SetGridColor)
        .Color("FixedColor", &TZQCustomGridBase::FixedColor, &TZQCustomGridBase::SetFixedColor);
    RegisterComponentClass<TZQCheGrid>("TZQCheGrid");
    // Columns after the counts.
    Publish<TZQCheGrid>("TZQCheGrid", "TZQCustomGridBase")
        .Str("Columns", [](TZQCheGrid& g) { return g.ColumnText(); },
             [](TZQCheGrid& g, const std::string& t) { g.SetColumnText(t); })
        .Default("")
        .Int("MaxRowCount", &TZQCheGrid::MaxRowCount, &TZQCheGrid::SetMaxRowCount).Default(100)
        .Component<TZQQuery>("ZQQuery", "TZQQuery", &TZQCheGrid::ZQQuery, &TZQCheGrid::SetZQQuery)
        .Component<TZQReal>("ZQReal", "TZQReal", &TZQCheGrid::ZQReal, &TZQCheGrid::SetZQReal);
    PublishGrid<TZQLabelGrid>("TZQLabelGrid");
    RegisterOrderGrid();
    RegisterComponentClass<TZQGrid>("TZQGrid");
    // Merges after the counts: each is checked against the grid as read so far.
    Publish<TZQGrid>("TZQGrid", "TZQCustomGridBase")
        .Str("MergeList", [](TZQGrid& g) {
                 std::string t;
                 for (const auto& line : g.MergeLines())
                     t += (t.empty() ? "" : ";") + line;
                 return t;
             },
             [](TZQGrid& g, const std::string& t) {
                 std::vector<std::string> lines;
                 std::size_t at = 0;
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
