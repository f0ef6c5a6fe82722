/*
 * Draws columns mirrored around a pivot column, with head, body rows, foot and tail, and keeps the
 * owning lists for columns, nets, cells and zones. Settings and columns are stored as separated
 * text: the Visit templates fix the field order, and TWriter and TReader both walk it. Sound
 * checks ranges before anything read reaches the grid. The settings text must be applied before
 * the column text, because it sets how many columns there are. AlterGrid turns counts, widths and
 * heights into the control's size, and Paint lays the parts out by the same sums.
 */
#include "outside/ZQBrevan2Data/Zqordergrid.h"

#include <algorithm>

#include "platform/Graphics.h"
#include "platform/TypInfo.h"

// ---------------------------------------------------------------- fonts

void TOrderFont::ApplyTo(TFont* F) const
{
    F->SetName(Name);
    F->SetSize(Size);
    F->SetColor(Color);
    F->SetStyle(Style == 1 ? TFontStyles{fsBold} : Style == 2 ? TFontStyles{fsItalic} : TFontStyles{});
}

// Style holds a single choice, 1 for bold and 2 for italic. A bold italic font is taken as 1, so
// ApplyTo gives back bold alone.
void TOrderFont::TakeFrom(const TFont* F)
{
    Name = F->Name();
    Size = F->Size();
    Color = F->Color();
    Style = F->Style().Contains(fsBold) ? 1 : F->Style().Contains(fsItalic) ? 2 : 0;
}

// ---------------------------------------------------------------- item lists

namespace {

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& v, int i)
{
    return i >= 0 && i < int(v.size()) ? v[std::size_t(i)].get() : nullptr;
}

// The index is clamped: in a list of 4, -3 inserts at the front and 9 at the end. The vector owns
// the item, and the returned pointer stays valid while the list grows, since the unique_ptrs move
// and the items do not.
template <class T, class... A>
T* InsertAt(std::vector<std::unique_ptr<T>>& v, int i, A... args)
{
    i = std::clamp(i, 0, int(v.size()));
    return v.insert(v.begin() + i, std::make_unique<T>(args...))->get();
}

template <class T>
void DeleteAt(std::vector<std::unique_ptr<T>>& v, int i)
{
    if (i >= 0 && i < int(v.size()))
        v.erase(v.begin() + i);
}

} // namespace

// These methods change the list alone. PivotIndex and the grid's size are brought in line by
// SetColPairCount and AlterGrid.
TPoleItem* TPole::AddPole() { return InsertAt(FItems, GetCount()); }
TPoleItem* TPole::InsertPole(int Index) { return InsertAt(FItems, Index); }
void TPole::Delete(int Index) { DeleteAt(FItems, Index); }
TPoleItem* TPole::GetPoles(int Index) const { return At(FItems, Index); }

// Right is exclusive: where one head ends at 60 and the next begins there, X = 60 finds the
// second.
TPoleItem* TPole::PoleAt(int X) const
{
    for (const auto& p : FItems)
        if (X >= p->HeadRect.Left && X < p->HeadRect.Right)
            return p.get();
    return nullptr;
}

int TPole::IndexOf(const TPoleItem* Item) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[std::size_t(i)].get() == Item)
            return i;
    return -1;
}

TNet* TNet::AddNet() { return InsertAt(FItems, GetCount(), this); }
TNet* TNet::InsertNet(int Index) { return InsertAt(FItems, Index, this); }
TNet* TNet::GetNets(int Index) const { return At(FItems, Index); }

void TNet::Delete(int Index)
{
    // A highlighted cell that goes is no longer highlighted.
    TNet* root = this;
    while (root->FParent)
        root = root->FParent;
    // Has to come before DeleteAt: once the net is freed, the root's Highlighted would point to
    // released memory.
    if (TNet* gone = GetNets(Index); gone && root->Highlighted &&
                                     (root->Highlighted == gone || root->Highlighted->FParent == gone))
        root->Highlighted = nullptr;
    DeleteAt(FItems, Index);
}

int TNet::GetIndex() const
{
    if (!FParent)
        return -1;
    for (int i = 0; i < FParent->GetCount(); ++i)
        if (FParent->GetNets(i) == this)
            return i;
    return -1;
}

TCell* TCellRow::AddCell() { return InsertAt(FItems, GetCount()); }
TCell* TCellRow::InsertCell(int Index) { return InsertAt(FItems, Index); }
void TCellRow::Delete(int Index) { DeleteAt(FItems, Index); }
TCell* TCellRow::GetCells(int Index) const { return At(FItems, Index); }

TCellRow* TCellData::AddCellRow() { return InsertAt(FItems, GetCount()); }
void TCellData::Delete(int Index) { DeleteAt(FItems, Index); }
TCellRow* TCellData::GetCellRows(int Index) const { return At(FItems, Index); }

TZoneItem* TZone::AddZone() { return InsertAt(FItems, GetCount()); }
TZoneItem* TZone::GetZones(int Index) const { return At(FItems, Index); }

// ---------------------------------------------------------------- form-file text

namespace {

// Settings are written as fields separated by "|" (columns by ";"), texts escaped.
using namespace ZQBrevan2DataText;

// Takes non-const references so that the Visit templates can serve TReader too; const callers
// therefore visit a copy.
struct TWriter {
    std::vector<std::string> Fields;
    void operator()(int& v) { Fields.push_back(std::to_string(v)); }
    void operator()(bool& v) { Fields.push_back(v ? "1" : "0"); }
    void operator()(std::string& v) { Fields.push_back(Escape(v)); }
    std::string Text() const
    {
        std::string out;
        for (std::size_t i = 0; i < Fields.size(); ++i)
            out += (i ? "|" : "") + Fields[i];
        return out;
    }
};

struct TReader {
    explicit TReader(const std::string& Text, const char* What) : Fields(Split(Text, '|')), Kind(What) {}
    std::vector<std::string> Fields;
    std::size_t At = 0;
    const char* Kind;
    const std::string& Next()
    {
        if (At >= Fields.size())
            Fail();
        return Fields[At++];
    }
    void operator()(int& v)
    {
        const std::string& f = Next();
        std::size_t used = 0;
        try {
            v = std::stoi(f, &used);
        } catch (const std::exception&) {
            Fail();
        }
        if (used != f.size())
            Fail();
    }
    void operator()(bool& v)
    {
        const std::string& f = Next();
        if (f != "0" && f != "1")
            Fail();
        v = f == "1";
    }
    void operator()(std::string& v) { v = Unescape(Next()); }
    void End()
    {
        // Next refuses text with too few fields and this refuses text with too many, so callers
        // run it after Visit.
        if (At != Fields.size())
            Fail();
    }
    [[noreturn]] void Fail() { throw EInvalidOperation(std::string("Order grid ") + Kind + " are not valid"); }
};

// The visit order is the stored format, for writing and reading alike, so moving, adding or
// removing a field in these templates breaks texts already stored. The comma operator guarantees
// that the calls run from left to right.
template <class V>
void Visit(V& v, TOrderFont& f)
{
    v(f.Name), v(f.Size), v(f.Color), v(f.Style);
}

template <class V>
void Visit(V& v, TCellLook& c)
{
    v(c.Layout), v(c.Alignment), v(c.Color);
    Visit(v, c.Font);
}

template <class V>
void Visit(V& v, TPartLook& p)
{
    v(p.Style), v(p.Layout), v(p.Alignment), v(p.Color);
    Visit(v, p.Font);
    v(p.Text);
}

template <class V>
void Visit(V& v, TPoleItem& p)
{
    v(p.Width), v(p.ShowHeadSub), v(p.ShowTailSub);
    Visit(v, p.Body);
    v(p.ShowCursor);
    Visit(v, p.Cursor);
    for (TPartLook* part : {&p.Head, &p.HeadSub, &p.Tail, &p.TailSub})
        Visit(v, *part);
}

template <class V>
void Visit(V& v, TGridInfo& g)
{
    v(g.ColPairCount), v(g.RowCount), v(g.FootCount), v(g.FootText), v(g.Margin), v(g.CursorStyle);
    v(g.HeadHeight), v(g.BodyHeight), v(g.FootHeight), v(g.TailHeight);
    v(g.HeadLineColor), v(g.TailLineColor), v(g.BodyLineColor), v(g.PivotInColor), v(g.PivotOutColor);
    Visit(v, g.Foot);
    Visit(v, g.Current);
    v(g.ShowAveragePrice), v(g.ShowProfitTaking), v(g.ShowStopLoss);
    v(g.AveragePriceDiameter), v(g.ProfitTakingWidth), v(g.StopLossWidth);
    v(g.AveragePriceColor), v(g.ProfitTakingColor), v(g.StopLossColor);
    v(g.HighRow), v(g.OpenRow), v(g.LowRow), v(g.CurrentRow);
    v(g.AveragePriceRow), v(g.ProfitTakingRow), v(g.StopLossRow);
}

bool In(int v, int Lo, int Hi) { return v >= Lo && v <= Hi; }

bool Sound(const TOrderFont& f) { return !f.Name.empty() && In(f.Size, 1, 100) && In(f.Style, 0, 2); }
bool Sound(const TCellLook& c) { return In(c.Layout, 0, 2) && In(c.Alignment, 0, 2) && Sound(c.Font); }
bool Sound(const TPartLook& p) { return In(p.Style, 0, 2) && In(p.Layout, 0, 2) && In(p.Alignment, 0, 2) && Sound(p.Font); }

// The ranges the editor's fields hold; a form file outside them is refused, so that no
// stored size can make the grid or its preview huge.
bool Sound(const TGridInfo& g)
{
    // The row fields are tested against 0 to 4 whatever RowCount is: with RowCount 3, a HighRow of
    // 4 passes.
    return In(g.ColPairCount, 1, 5) && In(g.RowCount, 1, 5) && In(g.FootCount, 1, 5) && In(g.Margin, 1, 10) &&
           In(g.CursorStyle, 0, 2) && In(g.HeadHeight, 10, 100) && In(g.BodyHeight, 10, 100) &&
           In(g.FootHeight, 10, 100) && In(g.TailHeight, 10, 100) && Sound(g.Foot) && Sound(g.Current) &&
           In(g.AveragePriceDiameter, 1, 30) && In(g.ProfitTakingWidth, 1, 30) && In(g.StopLossWidth, 1, 30) &&
           In(g.HighRow, 0, 4) && In(g.OpenRow, 0, 4) && In(g.LowRow, 0, 4) && In(g.CurrentRow, 0, 4) &&
           In(g.AveragePriceRow, 0, 4) && In(g.ProfitTakingRow, 0, 4) && In(g.StopLossRow, 0, 4);
}

bool Sound(const TPoleItem& p)
{
    // With 5 pairs there are 11 columns, so this width limit holds the control to 1 + 11 * 1001 =
    // 11012 pixels.
    return In(p.Width, 1, 1000) && Sound(p.Body) && Sound(p.Cursor) && Sound(p.Head) && Sound(p.HeadSub) &&
           Sound(p.Tail) && Sound(p.TailSub);
}

} // namespace

// ---------------------------------------------------------------- the grid

TZQOrderGrid::TZQOrderGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner)
{
    // Set first because SetColPairCount ends in AlterGrid, which uses it for the height.
    FInfo.RowCount = 5;
    SetColPairCount(1);
}

void TZQOrderGrid::SetColPairCount(int n)
{
    if (n < 1 || n > 5)
        throw EInvalidOperation("Column pair count " + std::to_string(n) + " is out of range");
    if (FPoles.GetCount() == 0) {
        TPoleItem* pivot = FPoles.AddPole();
        pivot->Width = 60;
        for (TPartLook* part : {&pivot->Head, &pivot->HeadSub, &pivot->Tail, &pivot->TailSub})
            part->Style = psFlat;
    }
    // Taking one column from each end keeps the pivot in the middle and the inner columns'
    // settings intact. From 3 pairs to 1, 7 columns shrink to 5 and then 3, and the pivot moves
    // from index 3 to 1. Growing works the same way outwards.
    while (FPoles.GetCount() > 2 * n + 1) {
        FPoles.Delete(FPoles.GetCount() - 1);
        FPoles.Delete(0);
    }
    while (FPoles.GetCount() < 2 * n + 1) {
        FPoles.InsertPole(0);
        FPoles.AddPole();
    }
    FPoles.PivotIndex = n;
    FInfo.ColPairCount = n;
    AlterGrid();
}

void TZQOrderGrid::AlterGrid()
{
    // One pixel for the left line, then each column with the line to its right: three columns of
    // 60 give 1 + 3 * 61 = 184.
    int width = 1;
    for (int i = 0; i < FPoles.GetCount(); ++i)
        width += FPoles.GetPoles(i)->Width + 1;
    // The 4 counts the lines above the head and below head, foot and tail; each body row brings
    // its own. With all heights 20 and 5 rows this is 20 + 105 + 20 + 20 + 4 = 169.
    const int height = FInfo.HeadHeight + FInfo.RowCount * (FInfo.BodyHeight + 1) + FInfo.FootHeight + FInfo.TailHeight + 4;
    SetColCount(FPoles.GetCount());
    SetRowCount(FInfo.RowCount + 3);   // head, the body rows, foot, tail
    SetBounds(Left(), Top(), width, height);
    Invalidate();
}

void TZQOrderGrid::Assign(TPersistent* Source)
{
    TZQCustomGridBase::Assign(Source);
    if (auto* s = dynamic_cast<TZQOrderGrid*>(Source)) {
        // Copying through the text forms runs the same checks as reading stored text. Settings go
        // first so that the column count matches when the columns arrive.
        SetInfoText(s->InfoText());
        SetPoleText(s->PoleText());
    }
}

std::string TZQOrderGrid::InfoText() const
{
    TWriter w;
    TGridInfo copy = FInfo;
    Visit(w, copy);
    return w.Text();
}

void TZQOrderGrid::SetInfoText(const std::string& Text)
{
    // Reading goes into a copy, so text that fails leaves FInfo as it was.
    TGridInfo read = FInfo;
    TReader r(Text, "settings");
    Visit(r, read);
    r.End();
    if (!Sound(read))
        r.Fail();
    FInfo = read;
    // The columns follow the count read (their own settings come next in the file).
    SetColPairCount(FInfo.ColPairCount);
}

std::string TZQOrderGrid::PoleText() const
{
    std::string out;
    for (int i = 0; i < FPoles.GetCount(); ++i) {
        TWriter w;
        TPoleItem copy = *FPoles.GetPoles(i);
        Visit(w, copy);
        out += (i ? ";" : "") + w.Text();
    }
    return out;
}

void TZQOrderGrid::SetPoleText(const std::string& Text)
{
    const auto lines = Split(Text, ';');
    std::vector<TPoleItem> read;
    for (const auto& line : lines) {
        TPoleItem p;
        TReader r(line, "columns");
        Visit(r, p);
        r.End();
        if (!Sound(p))
            r.Fail();
        read.push_back(p);
    }
    // Two pairs need 2 * 2 + 1 = 5 lines. Nothing has been assigned yet, so a wrong count leaves
    // the columns unchanged.
    if (int(read.size()) != 2 * FInfo.ColPairCount + 1)
        throw EInvalidOperation("Order grid columns are not valid: " + std::to_string(read.size()) + " for " +
                                std::to_string(FInfo.ColPairCount) + " pairs");
    for (std::size_t i = 0; i < read.size(); ++i)
        FPoles.GetPoles(int(i))->Assign(read[i]);
    AlterGrid();
}

void TZQOrderGrid::DrawPart(TCanvas* c, const TRect& r, const TPartLook& Part)
{
    FillRect(c, r, Part.Color);
    if (Part.Style != psText) {
        TRect e = r;
        DrawEdge(c, e, BDR_RAISEDINNER, BF_RECT);
    }
    c->Brush()->SetStyle(bsClear);
    Part.Font.ApplyTo(c->Font());
    const int w = c->TextWidth(Part.Text), h = c->TextHeight("Ag");
    // Alignment 0 is left, 1 right, otherwise centred. In a part from 0 to 60 with text 20 wide, x
    // becomes 2, 38 or 20.
    const int x = Part.Alignment == 0 ? r.Left + 2 : Part.Alignment == 1 ? r.Right - 2 - w : (r.Left + r.Right - w) / 2;
    const int y = Part.Layout == 0 ? r.Top + 1 : Part.Layout == 2 ? r.Bottom - 1 - h : (r.Top + r.Bottom - h) / 2;
    c->TextRect(r, x, y, Part.Text);
    c->Brush()->SetStyle(bsSolid);
}

void TZQOrderGrid::Paint()
{
    TCanvas* c = Canvas();
    // The whole area gets the line colour first; the one-pixel gaps left between the parts drawn
    // over it then show as the grid lines.
    FillRect(c, Rect(0, 0, Width(), Height()), FInfo.HeadLineColor);
    const int headBottom = 1 + FInfo.HeadHeight;
    const int bodyTop = headBottom + 1;
    const int footTop = bodyTop + FInfo.RowCount * (FInfo.BodyHeight + 1);
    // These offsets repeat AlterGrid's sum and must change with it. With heights of 20 and 5 rows,
    // the body starts at 22, the foot at 127 and the tail at 148, which ends at 168 and leaves one
    // pixel for the bottom line.
    const int tailTop = footTop + FInfo.FootHeight + 1;
    int x = 1;
    for (int i = 0; i < FPoles.GetCount(); ++i) {
        const TPoleItem& p = *FPoles.GetPoles(i);
        const bool pivot = i == FPoles.PivotIndex;
        DrawPart(c, Rect(x, 1, x + p.Width, headBottom), p.Head);
        for (int r = 0; r < FInfo.RowCount; ++r) {
            const int y = bodyTop + r * (FInfo.BodyHeight + 1);
            // The pivot column takes its body colour from the grid settings, not from its own
            // Body.
            FillRect(c, Rect(x, y, x + p.Width, y + FInfo.BodyHeight), pivot ? FInfo.PivotOutColor : p.Body.Color);
        }
        FillRect(c, Rect(x, footTop, x + p.Width, footTop + FInfo.FootHeight), FInfo.Foot.Color);
        DrawPart(c, Rect(x, tailTop, x + p.Width, tailTop + FInfo.TailHeight), p.Tail);
        x += p.Width + 1;
    }
    if (ComponentState().Contains(csDesigning)) {
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(Font());
        c->TextOut(3, bodyTop + 2, Name());
        c->Brush()->SetStyle(bsSolid);
    }
    if (OnAfterPaint)
        OnAfterPaint(this, c, Rect(0, 0, Width(), Height()));
}

// Both properties go through the checking setters, so a value out of range makes them throw
// EInvalidOperation.
void RegisterOrderGrid()
{
    RegisterComponentClass<TZQOrderGrid>("TZQOrderGrid");
    // The settings first: they fix the column pairs whose columns follow.
    Publish<TZQOrderGrid>("TZQOrderGrid", "TZQCustomGridBase")
        .Str("GridInfo", [](TZQOrderGrid& g) { return g.InfoText(); },
             [](TZQOrderGrid& g, const std::string& t) { g.SetInfoText(t); })
        .Str("Poles", [](TZQOrderGrid& g) { return g.PoleText(); },
             [](TZQOrderGrid& g, const std::string& t) { g.SetPoleText(t); });
}
