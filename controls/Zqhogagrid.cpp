/*
 * Lays out and paints a price grid: a header row, FHogaNum sell rows, as many buy rows, then total
 * rows. SetSize derives the bounds from the columns and empties the cells; ChangeCellInfo then
 * gives each cell its place and colours and points it at a number in FHogaList or FTotal. That
 * order is fixed, since emptied cells have neither places nor data. New quotes change only the
 * numbers, which Paint reads through those pointers, drawing into a bitmap and copying it to the
 * window. Column changes come in through TZQHogaCols::Update and run the layout again by way of
 * WM_SIZE.
 */
#include "controls/Zqhogagrid.h"

#include "platform/Codec.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cstring>
#include <tuple>

// ---------------------------------------------------------------- TZQRectProp

int TZQRectProp::Width() const { return Right() - Left(); }
int TZQRectProp::Height() const { return Bottom() - Top(); }
// All four edges count as inside, because these rectangles hold column and row numbers: 0, 1, 1, 5
// covers columns 0 to 1 and rows 1 to 5.
bool TZQRectProp::PtInRect(int X, int Y) const { return Left() <= X && X <= Right() && Top() <= Y && Y <= Bottom(); }
TRect TZQRectProp::ToRect() const { return {Left(), Top(), Right(), Bottom()}; }

void TZQRectProp::AssignTo(TPersistent* Dest)
{
    if (auto* d = dynamic_cast<ZQBrevan2::TZQRect*>(Dest)) {
        // The target does the copying, so its OnChange fires as in a direct Assign.
        d->Assign(this);
        return;
    }
    TZQRect::AssignTo(Dest);
}

// ---------------------------------------------------------------- columns

void TZQHogaColItem::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQHogaColItem*>(Source)) {
        FWidth = s->FWidth;
        FPreCalc = s->FPreCalc;
        FFormat = s->FFormat;
        FAlignment = s->FAlignment;
        FHeaderName = s->FHeaderName;
        FHeaderColor = s->FHeaderColor;
        FColType = s->FColType;
        FZeroExpression = s->FZeroExpression;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TZQHogaColItem::Changed()
{
    // A column without a collection has nobody to tell.
    if (FCollection)
        FCollection->Update();
}

// Stores a value and reports whether it differed, so the setters rebuild or repaint only on a real
// change.
template <class T>
static bool Store(T& Field, const T& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

void TZQHogaColItem::SetWidth(int Value)
{
    if (Store(FWidth, Value))
        Changed();
}

void TZQHogaColItem::SetPreCalc(ZQBrevan2::TZQPreCalcType Value)
{
    if (Store(FPreCalc, Value))
        Changed();
}

void TZQHogaColItem::SetFormat(const std::string& Value)
{
    // An empty pattern falls back to the grouped integer one, so a column always has a format.
    if (Store(FFormat, Value.empty() ? std::string("#,##0") : Value))
        Changed();
}

void TZQHogaColItem::SetAlignment(TAlignment Value)
{
    if (Store(FAlignment, Value))
        Changed();
}

void TZQHogaColItem::SetHeaderName(const std::string& Value)
{
    if (Store(FHeaderName, Value))
        Changed();
}

void TZQHogaColItem::SetHeaderColor(TColor Value)
{
    if (Store(FHeaderColor, Value))
        Changed();
}

void TZQHogaColItem::SetColType(TColType Value)
{
    if (Store(FColType, Value))
        Changed();
}

void TZQHogaCols::Assign(TPersistent* Source)
{
    auto* s = dynamic_cast<TZQHogaCols*>(Source);
    if (!s)
        return TPersistent::Assign(Source);
    // Assigning to itself would clear the very items it is about to copy.
    if (s == this)
        return;
    // Add and each item's Assign call Update; the block turns them all into one rebuild at the
    // end.
    BeginUpdate();
    FItems.clear();
    for (const auto& item : s->FItems)
        Add()->Assign(item.get());
    EndUpdate();
}

TZQHogaColItem* TZQHogaCols::Add()
{
    // The collection owns the column. The returned pointer stays good while others are added, as
    // the vector moves only the unique_ptr, and ends when the column is deleted.
    FItems.push_back(std::make_unique<TZQHogaColItem>(this));
    Update();
    return FItems.back().get();
}

void TZQHogaCols::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    FItems.erase(FItems.begin() + Index);
    Update();
}

void TZQHogaCols::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Update();
}

void TZQHogaCols::EndUpdate()
{
    if (--FUpdating == 0)
        Update();
}

void TZQHogaCols::Update()
{
    if (FUpdating == 0 && FGrid)
        FGrid->ColumnsChanged();
}

// ---------------------------------------------------------------- the grid

namespace {

constexpr TColor kCurrentFill = clYellow;

// A text cut to at most 19 code page 949 bytes, into a cell's text field.
void PutCellText(CELL_INFO_SUB_DATA& Sub, const std::string& Text)
{
    std::string cut = CutUtf8ToCp949(Text, 19);
    std::memset(Sub.text, 0, sizeof Sub.text);
    // The field was zeroed and one byte is held back, so the text is always terminated.
    std::memcpy(Sub.text, cut.data(), std::min(cut.size(), sizeof Sub.text - 1));
}

// Scales a number for display only; the stored integer stays as it is. 12345 with pctDiv100 shows
// as 123.45, and working in double keeps 3000000 * 1000 from overflowing an int.
double Scaled(int Value, ZQBrevan2::TZQPreCalcType PreCalc)
{
    switch (PreCalc) {
    case ZQBrevan2::pctMul1000: return Value * 1000.0;
    case ZQBrevan2::pctMul100: return Value * 100.0;
    case ZQBrevan2::pctMul10: return Value * 10.0;
    case ZQBrevan2::pctDiv10: return Value * 0.1;
    case ZQBrevan2::pctDiv100: return Value * 0.01;
    case ZQBrevan2::pctDiv1000: return Value * 0.001;
    default: return Value;
    }
}

// A cell's right and bottom belong to it, while a TRect ends before its own, hence the added
// pixel.
TRect Inclusive(const CELL_INFO& c) { return {c.left, c.top, c.right + 1, c.bottom + 1}; }

} // namespace

TZQHogaGrid::TZQHogaGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle() << csOpaque;
    SetParentColor(false);
    TControl::SetColor(clWhite);
    // The columns, lists and bitmap must exist before SetSize measures them, and the cells before
    // ChangeCellInfo fills them.
    Init();
    SetSize();
    ChangeCellInfo();
    SetWidth(184);
}

TZQHogaGrid::~TZQHogaGrid()
{
    // The collection calls back into the grid while it empties.
    FColumns.reset();
}

void TZQHogaGrid::Init()
{
    FColorInfo = std::make_unique<TZQColorInfo>();
    FColorInfo->OnChange = [this](TObject*) { Invalidate(); };
    FColumns = std::make_unique<TZQHogaCols>(this);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    // Bytes of 0xFF make each int -1, the mark for "no levels received yet" that SetHogaNum tests.
    std::memset(FLastData, 0xFF, sizeof FLastData);
    std::memset(&FTotal, 0, sizeof FTotal);
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Canvas()->Font()->Assign(Font());
    for (int i = 0; i < FHogaNum; ++i)
        FHogaList.push_back(std::make_unique<HOGA_STRUCT>(HOGA_STRUCT{}));
    // FitRects writes to these rectangles from inside ChangeCellInfo; without the FFitting test
    // each write would call ChangeCellInfo again without end.
    auto rebuild = [this](TObject*) {
        if (FFitting)
            return;
        ChangeCellInfo();
        Invalidate();
    };
    FMedoRect = std::make_unique<TZQRectProp>(0, 1, 1, 5);
    FMesuRect = std::make_unique<TZQRectProp>(1, 6, 2, 10);
    FMedoRect->OnChange = rebuild;
    FMesuRect->OnChange = rebuild;
}

// ---------------------------------------------------------------- geometry

int TZQHogaGrid::ColStart(int Col) const
{
    // One pixel of line precedes each column: widths 50 and 60 start at 1 and 52.
    int x = 1;
    for (int c = 0; c < Col; ++c)
        x += FColWidths[size_t(c)] + 1;
    return x;
}

CELL_INFO* TZQHogaGrid::Cell(int Col, int Row)
{
    int cols = int(FColWidths.size());
    // Callers rely on null for a position outside the grid, including the -1 that GetHogaIndex can
    // return.
    if (Col < 0 || Row < 0 || Col >= cols || Row >= FRowCount || FCells.empty())
        return nullptr;
    // Cells lie row by row: with 3 columns, column 1 of row 2 is entry 7.
    return &FCells[size_t(Row * cols + Col)];
}

const CELL_INFO* TZQHogaGrid::Cell(int Col, int Row) const { return const_cast<TZQHogaGrid*>(this)->Cell(Col, Row); }

int TZQHogaGrid::GetTotalWidth() const
{
    // One line per column plus the closing one: widths 50 and 60 give 113.
    int w = FColumns->Count() + 1;
    for (int i = 0; i < FColumns->Count(); ++i)
        w += FColumns->Items(i)->Width();
    return w;
}

// The column that holds the price. With 3 columns it is 1 everywhere; with 4 it is 1 in the sell
// rows and 2 in all others.
int TZQHogaGrid::GetCenterIndex(int Row) const
{
    int count = FColumns->Count();
    if (count % 2 == 0 && Row >= 1 && Row <= FHogaNum)
        return count / 2 - 1;
    return count / 2;
}

// The column whose number sizes the bar: left of the price in sell rows, right of it in buy rows,
// -1 in the header and totals.
int TZQHogaGrid::GetHogaIndex(int Row) const
{
    if (Row >= 1 && Row <= FHogaNum)
        return GetCenterIndex(Row) - 1;
    if (Row > FHogaNum && Row <= 2 * FHogaNum)
        return GetCenterIndex(Row) + 1;
    return -1;
}

// The area of one frame kind inside the outline: 0 the header, 1 all but the totals, 2 the totals,
// anything else the whole interior.
TRect TZQHogaGrid::GetSubRect(int Kind) const
{
    TRect r = ClientRect();
    InflateRect(r, -1, -1);
    int tail = (FCellHeight + 1) * FTotalNum;
    switch (Kind) {
    case 0: r.Bottom = r.Top + FCellHeight; break;
    case 1: r.Bottom -= tail; break;
    case 2: r.Top = r.Bottom - (tail - 1); break;
    default: break;
    }
    return r;
}

// The line below a row counts as part of it: with height 18, y from 1 to 19 is row 0 and 20 is row
// 1. Past the last column X is left untouched, so the caller must preset it.
void TZQHogaGrid::MouseToCell(TPoint P, int& X, int& Y) const
{
    Y = (P.Y - 1) / (FCellHeight + 1);
    for (int c = 0; c < int(FColWidths.size()); ++c)
        if (ColEnd(c) + 2 > P.X) {
            X = c;
            return;
        }
}

void TZQHogaGrid::SetSize()
{
    FColWidths.clear();
    for (int i = 0; i < FColumns->Count(); ++i)
        FColWidths.push_back(FColumns->Items(i)->Width());
    FRowCount = 2 * FHogaNum + FHeaderNum + FTotalNum;
    // SetBounds can bring WM_SIZE back to this grid; the flag stops that handler from starting the
    // layout again.
    FSizing = true;
    int w = FColWidths.empty() ? Width() : GetTotalWidth();
    // The columns dictate the width, and the rows the height: 13 rows of 18 give 19 * 13 + 1 =
    // 248.
    SetBounds(Left(), Top(), w, (FCellHeight + 1) * FRowCount + 1);
    FSizing = false;
    // This drops the cells' texts, colours and data pointers, so ChangeCellInfo has to follow.
    FCells.assign(FColWidths.size() * size_t(FRowCount), CELL_INFO{});
    FBitmap->SetSize(Width(), Height());
    Invalidate();
}

void TZQHogaGrid::ColumnsChanged()
{
    // The pointer is null while the collection is being created or destroyed, when there is
    // nothing to lay out.
    if (!FColumns)
        return;
    Perform(WM_SIZE, 0, MakeLParam(Width(), Height()));
}

void TZQHogaGrid::FitRects()
{
    int count = FColumns->Count();
    FFitting = true;
    FMedoRect->SetLeft(0);
    FMedoRect->SetTop(1);
    // With 4 columns and 5 levels the blocks are columns 0 to 1, rows 1 to 5, and columns 2 to 3,
    // rows 6 to 10. With 3 columns both include the middle one.
    FMedoRect->SetRight(count - count / 2 - 1);
    FMedoRect->SetBottom(FHogaNum);
    FMesuRect->SetLeft(count / 2);
    FMesuRect->SetTop(FHogaNum + 1);
    FMesuRect->SetRight(count - 1);
    FMesuRect->SetBottom(2 * FHogaNum);
    FFitting = false;
}

// ---------------------------------------------------------------- cells

void TZQHogaGrid::ChangeCellInfo()
{
    // The handler gives each number its column and row; index -1 stands for the totals.
    if (OnSetHogaPosition) {
        for (int i = 0; i < int(FHogaList.size()); ++i)
            OnSetHogaPosition(this, i, FHogaList[size_t(i)].get());
        OnSetHogaPosition(this, -1, &FTotal);
    }
    // The blocks follow the columns before the cells take their colours from them.
    FitRects();
    TColor fontColor = Font()->Color();
    int cols = int(FColWidths.size());
    for (int c = 0; c < cols; ++c) {
        TZQHogaColItem* item = FColumns->Items(c);
        for (int r = 0; r < FRowCount; ++r) {
            CELL_INFO& cell = *Cell(c, r);
            cell.column = c;
            cell.row = r;
            cell.left = ColStart(c);
            cell.right = ColEnd(c);
            cell.top = (FCellHeight + 1) * r + 1;
            // The bottom falls on the line under the row: with height 18, row 0 runs from 1 to 19
            // and row 1 starts at 20. The lines are drawn after the cells and stay visible.
            cell.bottom = (FCellHeight + 1) * (r + 1);
            cell.sub.colType = item->ColType();
            cell.sub.alignment = uint8_t(item->Alignment());
            cell.sub.zeroExpression = item->ZeroExpression();
            bool inMedo = FMedoRect->PtInRect(c, r), inMesu = FMesuRect->PtInRect(c, r);
            if (inMedo || inMesu) {
                cell.sub.bkColor = inMedo ? FColorMedo : FColorMesu;
                // The price column is skipped because DrawCellText colours a price when it paints.
                if (c != GetCenterIndex(r))
                    cell.sub.textColor = fontColor;
            } else if (r == 0) {
                cell.sub.alignment = uint8_t(taCenter);
                cell.sub.textColor = fontColor;
                cell.sub.bkColor = item->HeaderColor();
                PutCellText(cell.sub, item->HeaderName());
            } else if (r <= 2 * FHogaNum) {
                cell.sub.textColor = fontColor;
                cell.sub.bkColor = Color();
            } else {
                cell.sub.textColor = fontColor;
                cell.sub.bkColor = FColorTotal;
            }
            // The handler comes after the defaults and can override them, but the data pointers
            // are bound only later.
            if (OnCellConfig)
                OnCellConfig(this, c, r, &cell.sub);
        }
    }
    FitRects();
    // Points the cells at the numbers themselves, so new quotes need no further binding. Column 0,
    // row 0 means "not placed".
    auto bind = [this](HOGA_STRUCT& h) {
        for (auto& side : h.side)
            for (auto& f : side.field)
                if (f.column != 0 || f.row != 0)
                    if (CELL_INFO* cell = Cell(f.column, f.row))
                        cell->sub.data = &f;
    };
    // Later bindings replace earlier ones, so where two levels claim one cell the lower index
    // wins, and the totals win over both.
    for (int i = int(FHogaList.size()) - 1; i >= 0; --i)
        bind(*FHogaList[size_t(i)]);
    bind(FTotal);
    if (OnAfterConfig)
        OnAfterConfig(this);
}

void TZQHogaGrid::SetCellInfo(int Col, int Row, const std::string& Text, TColor Color)
{
    CELL_INFO* cell = Cell(Col, Row);
    if (!cell)
        return;
    // The text shows only in a cell with no number bound to it, and a new layout through SetSize
    // clears it.
    PutCellText(cell->sub, Text);
    cell->sub.textColor = Color;
    RepaintCell(Col, Row);
}

CELL_INFO* TZQHogaGrid::GetCellInfo(int Col, int Row) { return Cell(Col, Row); }

TRect TZQHogaGrid::GetCellRect(int Col, int Row) const
{
    const CELL_INFO* cell = Cell(Col, Row);
    return cell ? TRect{cell->left, cell->top, cell->right, cell->bottom} : TRect{};
}

void TZQHogaGrid::RepaintCell(int Col, int Row)
{
    if (const CELL_INFO* cell = Cell(Col, Row))
        InvalidateRect(Inclusive(*cell), false);
}

// ---------------------------------------------------------------- data

void TZQHogaGrid::ApplyLevels(const _com_sise_hoga* Levels)
{
    // Both limits are checked, so the loop never runs past the list it fills.
    for (int i = 0; i < FHogaNum && i < int(FHogaList.size()); ++i) {
        HOGA_STRUCT& h = *FHogaList[size_t(i)];
        for (int k = 0; k < 3; ++k) {
            // Each level interleaves its two sides: odd entries 1, 3, 5 go to side 0 and even
            // entries 0, 2, 4 to side 1.
            h.side[0].field[k].value = Levels[i].value[2 * k + 1];
            h.side[1].field[k].value = Levels[i].value[2 * k];
        }
    }
}

// Null Levels changes the current price alone and keeps the rows as they are.
void TZQHogaGrid::SetJongmokSiseData(int Current, const _com_sise_hoga* Levels)
{
    FCurrent = Current;
    if (Levels) {
        ApplyLevels(Levels);
        // The whole of FLastData is copied, so Levels must hold that many entries even when fewer
        // rows are shown. SetHogaNum refills its new rows from this copy.
        std::memcpy(FLastData, Levels, sizeof FLastData);
    }
    Invalidate();
}

void TZQHogaGrid::SetJongmokSiseTotal(const HOGA_STRUCT& Total)
{
    // Only the values are taken; the columns and rows set by OnSetHogaPosition stay. Nothing is
    // invalidated, so the numbers appear at the next repaint.
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 6; ++k)
            FTotal.side[s].field[k].value = Total.side[s].field[k].value;
}

// The grid keeps ownership, and the pointer ends with the next SetHogaNum, which rebuilds the
// list.
HOGA_STRUCT* TZQHogaGrid::GetHogaStruct(int Index) const
{
    if (Index < 0 || Index >= FHogaNum || Index >= int(FHogaList.size()))
        return nullptr;
    return FHogaList[size_t(Index)].get();
}

void TZQHogaGrid::SetPrevCloseValue(int Value)
{
    if (Store(FPrevClose, Value))
        Invalidate();
}

int TZQHogaGrid::GetMaxVol() const
{
    // Starting from 0 lets DrawGrid leave out the bars when there is no volume, which also avoids
    // a division by zero.
    int m = 0;
    for (const auto& h : FHogaList)
        m = std::max({m, h->side[0].field[1].value, h->side[1].field[1].value});
    return m;
}

// ---------------------------------------------------------------- properties

void TZQHogaGrid::SetHogaNum(int Value)
{
    if (Value < 0 || Value > MaxHogaNum)
        return;
    FHogaNum = Value;
    // The cells still point into the old list, so SetSize, which empties them, and ChangeCellInfo,
    // which binds the new ones, must follow directly.
    FHogaList.clear();
    for (int i = 0; i < Value; ++i)
        FHogaList.push_back(std::make_unique<HOGA_STRUCT>(HOGA_STRUCT{}));
    SetSize();
    ChangeCellInfo();
    // Without the -1 mark a real set of levels was received, and the fresh rows get their numbers
    // back.
    if (FLastData[0].value[0] != -1 && FLastData[0].value[1] != -1)
        ApplyLevels(FLastData);
    Invalidate();
}

void TZQHogaGrid::SetTotalNum(int Value)
{
    if (Value < 0)
        return;
    FTotalNum = Value;
    SetSize();
    ChangeCellInfo();
    Invalidate();
}

void TZQHogaGrid::SetCellHeight(int Value)
{
    // At least 1, so that each row keeps a visible height.
    FCellHeight = std::max(1, Value);
    Perform(WM_SIZE, 0, MakeLParam(Width(), Height()));
}

// Kind indexes FDrawFrame directly and must fit it; DrawFrameLine reads kinds 0 to 3.
void TZQHogaGrid::SetDrawFrame(int Kind, bool Value)
{
    if (!Store(FDrawFrame[Kind], Value))
        return;
    TRect r = GetSubRect(Kind);
    // GetSubRect leaves out the outline, so the area grows by a pixel to take in the lines on its
    // edge.
    InflateRect(r, 1, 1);
    InvalidateRect(r, false);
}

void TZQHogaGrid::SetColorMedo(TColor Value)
{
    FColorMedo = Value;
    // Background colours are stored in each cell, so a repaint alone would still show the old one.
    // The frame colour is read while painting and needs no rebuild.
    ChangeCellInfo();
    Invalidate();
}

void TZQHogaGrid::SetColorMesu(TColor Value)
{
    FColorMesu = Value;
    ChangeCellInfo();
    Invalidate();
}

void TZQHogaGrid::SetColorTotal(TColor Value)
{
    FColorTotal = Value;
    ChangeCellInfo();
    Invalidate();
}

void TZQHogaGrid::SetColorFrameLine(TColor Value)
{
    if (Store(FColorFrameLine, Value))
        Invalidate();
}

void TZQHogaGrid::SetColor(TColor Value)
{
    TCustomControl::SetColor(Value);
    // The colour can be set before Init has made the columns, when there are no cells to recolour.
    if (!FColumns)
        return;
    ChangeCellInfo();
    Invalidate();
}

void TZQHogaGrid::SetMedoRect(TZQRectProp* Value)
{
    FMedoRect->Assign(Value);
    Invalidate();
}

void TZQHogaGrid::SetMesuRect(TZQRectProp* Value)
{
    FMesuRect->Assign(Value);
    Invalidate();
}

// This is the bitmap's canvas, not the window's, and the next Paint draws over it.
TCanvas* TZQHogaGrid::GetCanvas() const { return FBitmap->Canvas(); }

// ---------------------------------------------------------------- messages and clicks

void TZQHogaGrid::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Erasing is reported as done, since Paint covers the whole client area and a separate
        // erase would flicker.
        Message.Result = 1;
        return;
    case WM_MOUSEMOVE:
        return;
    case WM_SIZE:
        TCustomControl::WndProc(Message);
        // The width and height are derived, so an outside resize is put back to what the columns
        // and rows need.
        if (FSizing || !FColumns)
            return;
        SetSize();
        ChangeCellInfo();
        Invalidate();
        return;
    case CM_FONTCHANGED:
        // Init assigns the font before it creates the bitmap, so the message can come this early.
        if (FBitmap) {
            FBitmap->Canvas()->Font()->Assign(Font());
            Invalidate();
        }
        TCustomControl::WndProc(Message);
        return;
    default:
        TCustomControl::WndProc(Message);
    }
}

void TZQHogaGrid::DoHogaClick(TObject* Sender, const std::string& Price)
{
    if (OnHogaClick)
        OnHogaClick(Sender, Price);
}

void TZQHogaGrid::Click()
{
    TCustomControl::Click();
    if (!OnHogaClick)
        return;
    int col = 0, row = 0;
    MouseToCell(ScreenToClient(CursorPos()), col, row);
    for (const auto& h : FHogaList) {
        const FIELD_DATA* price = nullptr;
        // Only the row counts, so a click in any column of it reports that level's price.
        if (h->side[0].field[0].row == row)
            price = &h->side[0].field[0];
        else if (h->side[1].field[0].row == row)
            price = &h->side[1].field[0];
        if (!price)
            continue;
        const CELL_INFO* cell = Cell(price->column, row);
        // The price goes out as the plain stored integer, without the column's scaling or format.
        if (cell && cell->sub.data)
            DoHogaClick(this, std::to_string(cell->sub.data->value));
    }
}

// ---------------------------------------------------------------- painting

void TZQHogaGrid::Paint()
{
    TCanvas* c = FBitmap->Canvas();
    if (FBitmap->Width() != Width() || FBitmap->Height() != Height())
        FBitmap->SetSize(Width(), Height());
    c->Font()->Assign(Font());
    if (FColWidths.empty()) {
        c->Pen()->SetColor(FColorFrameLine);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->Rectangle(ClientRect());
    } else {
        DrawGrid(c);
    }
    Canvas()->Draw(0, 0, FBitmap.get());
}

bool TZQHogaGrid::IsCurrentCell(const CELL_INFO& Cell) const
{
    // A current price of 0 means there is none, so cells holding 0 are not highlighted.
    return Cell.sub.colType == ctCurrent && FCurrent != 0 && Cell.sub.data && Cell.sub.data->value == FCurrent;
}

void TZQHogaGrid::DrawGrid(TCanvas* C)
{
    C->Brush()->SetStyle(bsSolid);
    FillRect(C, ClientRect(), Color());
    int cols = int(FColWidths.size());
    int maxVol = GetMaxVol();
    // Within a row the backgrounds come first, then the bar, then the texts, so a bar never hides
    // a number. Lines follow after all rows, and OnHogaPaint draws over everything.
    for (int r = 0; r < FRowCount; ++r) {
        for (int c = 0; c < cols; ++c)
            DrawCellBack(C, *Cell(c, r));
        if (r >= 1 && r <= 2 * FHogaNum && maxVol >= 1)
            DrawVolumeBar(C, r, maxVol);
        for (int c = 0; c < cols; ++c)
            DrawCellText(C, *Cell(c, r));
    }
    DrawFrameLine(C);
    if (OnHogaPaint)
        OnHogaPaint(this, C);
}

void TZQHogaGrid::DrawCellBack(TCanvas* C, const CELL_INFO& Cell)
{
    bool body = Cell.row >= 1 && Cell.row <= 2 * FHogaNum;
    // Level cells beside the price keep the grid's own colour, on which the bar then shows.
    if (body && Cell.column != GetCenterIndex(Cell.row))
        return;
    FillRect(C, Inclusive(Cell), IsCurrentCell(Cell) ? kCurrentFill : TColor(Cell.sub.bkColor));
}

void TZQHogaGrid::DrawVolumeBar(TCanvas* C, int Row, int MaxVol)
{
    const CELL_INFO* price = Cell(GetCenterIndex(Row), Row);
    if (!price)
        return;
    const CELL_INFO* volCell = Cell(GetHogaIndex(Row), Row);
    int volume = volCell && volCell->sub.data ? volCell->sub.data->value : price->value;
    bool sell = Row <= FHogaNum;
    int span = sell ? price->left : Width() - price->right;
    // The bar takes the volume's share of the space beside the price: 50000 of 100000 over 80
    // pixels gives 40. The product is taken in 64 bits, since 30000000 * 80 no longer fits an int.
    int len = int(int64_t(volume) * span / MaxVol);
    if (len <= 0)
        return;
    // Sell bars grow leftwards from the price, buy bars rightwards.
    TRect bar = sell ? TRect{price->left - len, price->top, price->left, price->bottom + 1}
                     : TRect{price->right + 1, price->top, price->right + 1 + len, price->bottom + 1};
    FillRect(C, bar, price->sub.bkColor);
}

void TZQHogaGrid::DrawCellText(TCanvas* C, CELL_INFO& Cell)
{
    std::string text;
    if (Cell.sub.data) {
        TZQHogaColItem* item = FColumns->Items(Cell.column);
        text = FormatFloat(item->Format(), Scaled(Cell.sub.data->value, item->PreCalc()));
        if (text == "0")
            return;
    } else {
        text = Cell.sub.text;
    }
    TFont* f = C->Font();
    // The canvas font is shared by all cells, so the bold of a current price would otherwise carry
    // over to the next one.
    f->SetStyle({});
    f->SetColor(Cell.sub.textColor);
    if (Cell.column == GetCenterIndex(Cell.row) && Cell.sub.data) {
        int v = Cell.sub.data->value;
        // A price above the previous close takes the rise colour, below it the drop colour, and an
        // equal one the norm colour.
        f->SetColor(v > FPrevClose   ? FColorInfo->RiseColor()
                    : v < FPrevClose ? FColorInfo->DropColor()
                                     : FColorInfo->NormColor());
    }
    if (IsCurrentCell(Cell))
        f->SetStyle(TFontStyles{fsBold});
    DrawCellAlignText(C, Cell, text);
}

void TZQHogaGrid::DrawCellAlignText(TCanvas* C, const CELL_INFO& Cell, std::string Text)
{
    TRect r{Cell.left, Cell.top, Cell.right + 1, Cell.bottom + 1};
    if (r.Width() < 0 || r.Height() < 0)
        return;
    r.Left += 3;
    r.Right -= 3;
    // Formatted numbers have not been through PutCellText, so the same length limit is applied
    // here.
    Text = CutUtf8ToCp949(Text, 19);
    if (Text == "0" && Cell.sub.zeroExpression == zeDash)
        Text = "-";
    if (OnSetCellDraw)
        OnSetCellDraw(this, C, Cell.column, Cell.row, Text);
    unsigned align = Cell.sub.alignment == taLeftJustify    ? DT_LEFT
                     : Cell.sub.alignment == taRightJustify ? DT_RIGHT
                                                            : DT_CENTER;
    int mode = C->SetBkMode(TRANSPARENT);
    C->Brush()->SetStyle(bsClear);
    C->DrawText(Text, r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The rest of the painting uses the same canvas, so brush and background mode are put back.
    C->Brush()->SetStyle(bsSolid);
    C->SetBkMode(mode);
}

void TZQHogaGrid::DrawFrameLine(TCanvas* C)
{
    C->Pen()->SetColor(FColorFrameLine);
    C->Pen()->SetWidth(1);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(ClientRect());
    int w = Width(), h = Height(), step = FCellHeight + 1;
    auto hline = [&](int y) {
        C->MoveTo(0, y);
        C->LineTo(w, y);
    };
    auto vline = [&](int x, int y0, int y1) {
        C->MoveTo(x, y0);
        C->LineTo(x, y1);
    };
    hline(step);                                      // under the header
    // Leaves out all total rows but one and halves the rest: height 248 with 2 totals and step 19
    // gives 229 / 2 = 114, the end of row 5 when there are 5 levels a side.
    hline((h - (FTotalNum - 1) * step) / 2);          // between the sell and buy blocks
    int firstTotal = (2 * FHogaNum + 1) * step;
    if (FTotalNum > 0)
        hline(firstTotal);
    if (FDrawFrame[2])
        for (int t = 1; t < FTotalNum; ++t)
            hline(firstTotal + t * step);
    int cols = int(FColWidths.size());
    int bodyTop = step, bodyBottom = firstTotal;
    // The last column is left out because the outline already closes it.
    for (int c = 0; c + 1 < cols; ++c) {
        int x = ColEnd(c) + 1;
        if (FDrawFrame[0])
            vline(x, 0, step);
        if (FDrawFrame[1])
            vline(x, bodyTop, bodyBottom);
        if (FDrawFrame[2] && FTotalNum > 0)
            vline(x, firstTotal, h);
    }
    // Kind 3 counts only while the full body lines are off: it rules just the two sides of the
    // price column. Each half asks for its own column, which differs when the column count is
    // even.
    if (!FDrawFrame[1] && FDrawFrame[3] && FHogaNum > 0) {
        int mid = FHogaNum * step + step;
        for (auto [top, bottom, row] : {std::tuple{bodyTop, mid, 1}, std::tuple{mid, bodyBottom, FHogaNum + 1}}) {
            int pc = GetCenterIndex(row);
            if (pc < 0 || pc >= cols)
                continue;
            vline(ColStart(pc) - 1, top, bottom);
            vline(ColEnd(pc) + 1, top, bottom);
        }
    }
    C->Brush()->SetStyle(bsSolid);
}
