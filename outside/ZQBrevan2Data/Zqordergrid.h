#pragma once
// The order grid of the stand-in grid package and its layout model: the grid-wide
// settings, the column list, the cell tree, the sample texts and the order zones. The
// layout editor keeps its own copy of the model and writes settings and columns back.

#include <memory>
#include <string>
#include <vector>

#include "outside/ZQBrevan2Data/Zqbrevan2data.h"

// Codes shared by the settings: alignment 0 left, 1 right, 2 centre; layout 0 top,
// 1 centre, 2 bottom; part style 0 text, 1 flat, 2 button; font style 0 none, 1 bold,
// 2 italic; cursor style 0 box, 1 wide box, 2 cell.
enum { psText = 0, psFlat = 1, psButton = 2 };
enum { csBox = 0, csWideBox = 1, csCell = 2 };

// A font as the model keeps it: name, colour, size and one style.
struct TOrderFont {
    std::string Name = "굴림";
    int Size = 9;
    TColor Color = clBlack;
    int Style = 0;
    bool operator==(const TOrderFont&) const = default;
    void ApplyTo(TFont* Font) const;
    void TakeFrom(const TFont* Font);
};

// Text placement and colour of a cell kind (body, cursor, foot, current).
struct TCellLook {
    int Layout = 1, Alignment = 2;
    TColor Color = clWindow;
    TOrderFont Font;
    bool operator==(const TCellLook&) const = default;
};

// A head or tail part: its frame style, placement, colour, font and text.
struct TPartLook {
    int Style = psText, Layout = 1, Alignment = 2;
    TColor Color = clBtnFace;
    TOrderFont Font;
    std::string Text;
    bool operator==(const TPartLook&) const = default;
};

// One column of the order grid.
struct TPoleItem {
    int Width = 40;
    bool ShowHeadSub = false, ShowTailSub = false;
    TCellLook Body;
    bool ShowCursor = true;
    TCellLook Cursor{1, 2, clYellow, {}};
    TPartLook Head, HeadSub, Tail, TailSub;
    // 1 up, 0 down.
    int HeadUp = 1, HeadSubUp = 1, TailUp = 1, TailSubUp = 1;
    TRect HeadRect{}, HeadMainRect{}, HeadSubRect{}, TailRect{}, TailMainRect{}, TailSubRect{};
    void Assign(const TPoleItem& Source) { *this = Source; }
};

// The column list, the pivot column in the middle.
class TPole {
public:
    int GetCount() const { return int(FItems.size()); }
    TPoleItem* AddPole();
    TPoleItem* InsertPole(int Index);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    // Null outside 0 .. count - 1.
    TPoleItem* GetPoles(int Index) const;
    TPoleItem* GetFirst() const { return GetPoles(0); }
    TPoleItem* GetLast() const { return GetPoles(GetCount() - 1); }
    TPoleItem* GetPivot() const { return GetPoles(PivotIndex); }
    // The column whose horizontal extent holds x, or null.
    TPoleItem* PoleAt(int X) const;
    int IndexOf(const TPoleItem* Item) const;
    int PivotIndex = 0;
    TRect HeadRect{}, TailRect{};

private:
    std::vector<std::unique_ptr<TPoleItem>> FItems;
};

// The cell tree: the root's children are the rows, a row's children its cells.
class TNet {
public:
    explicit TNet(TNet* AParent = nullptr) : FParent(AParent) {}
    TNet* AddNet();
    TNet* InsertNet(int Index);
    void Delete(int Index);
    int GetCount() const { return int(FItems.size()); }
    TNet* GetNets(int Index) const;
    TNet* GetFirst() const { return GetNets(0); }
    TNet* GetLast() const { return GetNets(GetCount() - 1); }
    // A row's pivot cell.
    TNet* GetPivot() const { return GetNets(PivotIndex); }
    TNet* Parent() const { return FParent; }
    int GetIndex() const;
    TRect Rect{};
    int PivotIndex = 0;
    // A cell's own look.
    int Style = psFlat;
    TOrderFont Font;
    TColor Color = clWindow;
    std::string Marker;
    // The root: the last highlighted cell, none at first.
    TNet* Highlighted = nullptr;

private:
    TNet* FParent;
    std::vector<std::unique_ptr<TNet>> FItems;
};

// Sample texts of the preview, rows of cells parallel to the cell tree.
class TCell {
public:
    void SetText(const std::string& v) { Text = v; }
    std::string Text;
};

class TCellRow {
public:
    TCell* AddCell();
    TCell* InsertCell(int Index);
    void Delete(int Index);
    int GetCount() const { return int(FItems.size()); }
    TCell* GetCells(int Index) const;
    TCell* GetFirst() const { return GetCells(0); }
    TCell* GetLast() const { return GetCells(GetCount() - 1); }
    TCell* GetPivot() const { return GetCells(PivotIndex); }
    int PivotIndex = 0;

private:
    std::vector<std::unique_ptr<TCell>> FItems;
};

class TCellData {
public:
    TCellRow* AddCellRow();
    void Delete(int Index);
    int GetCount() const { return int(FItems.size()); }
    TCellRow* GetCellRows(int Index) const;
    TCellRow* GetLast() const { return GetCellRows(GetCount() - 1); }
    int PivotIndex = 0;

private:
    std::vector<std::unique_ptr<TCellRow>> FItems;
};

// A set of order zones: one look for the set, a start and an end row per zone.
struct TZoneItem {
    int StartRow = 0, EndRow = 0;
};

class TZone {
public:
    TZoneItem* AddZone();
    int GetCount() const { return int(FItems.size()); }
    TZoneItem* GetZones(int Index) const;
    TColor Color = clNavy;
    int StartBox = 6, EndTriangle = 6, LineLength = 4, StartColumn = 0, EndColumn = 0;

private:
    std::vector<std::unique_ptr<TZoneItem>> FItems;
};

// The grid-wide settings.
class TGridInfo {
public:
    void Assign(const TGridInfo& Source) { *this = Source; }

    int ColPairCount = 0, RowCount = 1, FootCount = 1;
    std::string FootText;
    int Margin = 2, CursorStyle = csBox;
    int HeadHeight = 20, BodyHeight = 18, FootHeight = 18, TailHeight = 20;
    TColor HeadLineColor = clGray, TailLineColor = clGray, BodyLineColor = clSilver;
    TColor PivotInColor = TColor(0x00E0F0E0), PivotOutColor = TColor(0x00F0F0F0);
    TCellLook Foot{1, 2, clBtnFace, {}};
    TCellLook Current{1, 2, TColor(0x00C0FFFF), {}};
    bool ShowAveragePrice = true, ShowProfitTaking = true, ShowStopLoss = true;
    int AveragePriceDiameter = 8, ProfitTakingWidth = 2, StopLossWidth = 2;
    TColor AveragePriceColor = clFuchsia, ProfitTakingColor = clRed, StopLossColor = clBlue;
    int HighRow = 1, OpenRow = 2, LowRow = 3, CurrentRow = 4;
    int AveragePriceRow = 2, ProfitTakingRow = 0, StopLossRow = 4;
    int SelectedCol = -1, SelectedRow = -1, HighlightedCol = -1, HighlightedRow = -1;
    bool Pressed = false;
    TRect FootRect{}, CurrentRect{}, FootBlockRect{};
};

// The order grid: 2n + 1 columns around the pivot column, with its settings.
class TZQOrderGrid : public TZQCustomGridBase {
public:
    explicit TZQOrderGrid(TComponent* AOwner);
    std::string ClassName() const override { return "TZQOrderGrid"; }
    int ColPairCount() const { return FInfo.ColPairCount; }
    // Rebuilds the columns for n pairs (1-5), keeping the columns that stay.
    void SetColPairCount(int n);
    // Rebuilds the grid from its settings: counts, sizes, then a repaint.
    void AlterGrid();
    TGridInfo* GridInfo() { return &FInfo; }
    TPole* Poles() { return &FPoles; }
    // The settings and the columns in the form file's form (see the .cpp).
    std::string InfoText() const;
    void SetInfoText(const std::string& Text);
    std::string PoleText() const;
    void SetPoleText(const std::string& Text);
    void Assign(TPersistent* Source) override;

protected:
    void Paint() override;
    void DrawPart(TCanvas* c, const TRect& r, const TPartLook& Part);

private:
    TGridInfo FInfo;
    TPole FPoles;
};

// Publishes the order grid (run by the package's registration, after the grid base).
void RegisterOrderGrid();
