#pragma once
// Stand-in of the outside grid and panel package: the six classes the design package
// registers, with the counts, sizes, colours and merges their editors read and write,
// drawn on the canvas so that an edited grid can be seen.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"

class TZQQuery;
class TZQReal;

// A plain cell grid: column and row counts, fixed rows, default sizes, colours.
class TZQCustomGridBase : public TCustomControl {
public:
    explicit TZQCustomGridBase(TComponent* AOwner);
    std::string ClassName() const override { return "TZQCustomGridBase"; }

    int ColCount() const { return FColCount; }
    void SetColCount(int v);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int v);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int v);
    int DefaultColWidth() const { return FColWidth; }
    void SetDefaultColWidth(int v);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int v);
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor v);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor v);

    // Widths and heights of single columns and rows (the defaults until set).
    int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int Width);
    int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int Height);
    // The form file's forms: "w,w,..." for every column (row), empty while all are the default.
    std::string ColWidthText() const;
    void SetColWidthText(const std::string& Text);
    std::string RowHeightText() const;
    void SetRowHeightText(const std::string& Text);

    // Cell rectangle in client pixels: a line of one pixel before every column and row.
    virtual TRect CellRect(int ACol, int ARow) const;
    // Column and row under a point; -1 when none.
    virtual void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    // The size that shows every cell with its lines.
    int ContentWidth() const;
    int ContentHeight() const;
    void Assign(TPersistent* Source) override;

    // Raised after the grid painted itself (sender, canvas, client rectangle).
    std::function<void(TObject*, TCanvas*, TRect)> OnAfterPaint;

protected:
    void Paint() override;
    // Cells drawn in the fixed colour.
    virtual bool IsFixedCell(int /*ACol*/, int ARow) const { return ARow < FFixedRows; }
    // At design time the first cell names the grid, so that the form shows which is which.
    virtual std::string CellText(int ACol, int ARow) const
    {
        return ACol == 0 && ARow == 0 && ComponentState().Contains(csDesigning) ? Name() : "";
    }
    void Changed() override;

private:
    int FColCount = 5, FRowCount = 5, FFixedRows = 1, FColWidth = 64, FRowHeight = 20;
    // Set widths and heights by column and row; 0 for the default.
    mutable std::vector<int> FColWidths, FRowHeights;
    TColor FGridColor = clSilver, FFixedColor = clBtnFace;
};

struct TZQMerge {
    int Left, Top, Right, Bottom;
    bool operator==(const TZQMerge&) const = default;
};

// Display settings of a cell or column; field indexes are into the body fields of
// its data component (-1 none).
struct TZQCellInfo {
    int Alignment = 0;   // left, right, centre
    int Layout = 1;      // top, centre, bottom
    int CellType = 0;    // ZQBrevan2::TZQGridCellType
    int SignType = 0;
    int ColorType = 0;
    int PreCalcType = 0;
    std::string Format;
    int DefCol = -1, DefRow = -1;
    int FieldValue = -1, FieldBase = -1;
    bool operator==(const TZQCellInfo&) const = default;
};

struct TZQCellValue {
    double Value = 0;
    double DefValue = 0;
    std::string Text;
    bool operator==(const TZQCellValue&) const = default;
};

// The body fields of one real-time kind that a merge grid cell shows: a value field
// and a base field (-1 none).
struct TZQFieldLink {
    int FieldValue = -1, FieldBase = -1;
    bool operator==(const TZQFieldLink&) const = default;
};

// Field links keyed by column, row and real-time TR kind.
class TZQFieldLinks {
public:
    bool HasItem(int ACol, int ARow, int ATR) const { return FItems.count({ACol, ARow, ATR}) > 0; }
    // The link at the key, created (with no fields) when missing.
    TZQFieldLink& GetItem(int ACol, int ARow, int ATR) { return FItems[{ACol, ARow, ATR}]; }
    // The link at the key, or null.
    const TZQFieldLink* Find(int ACol, int ARow, int ATR) const
    {
        auto it = FItems.find({ACol, ARow, ATR});
        return it == FItems.end() ? nullptr : &it->second;
    }
    void Del(int ACol, int ARow, int ATR) { FItems.erase({ACol, ARow, ATR}); }
    int Count() const { return int(FItems.size()); }
    const std::map<std::tuple<int, int, int>, TZQFieldLink>& Items() const { return FItems; }
    void Clear() { FItems.clear(); }
    bool operator==(const TZQFieldLinks&) const = default;

private:
    std::map<std::tuple<int, int, int>, TZQFieldLink> FItems;
};

// A merge grid column: its fixed flag, a title per fixed row, its display settings,
// font and real-time field links.
struct TZQGridColumn {
    TZQGridColumn() : Font(std::make_unique<TFont>()) {}
    TZQGridColumn(const TZQGridColumn& o)
        : Fixed(o.Fixed), Titles(o.Titles), Info(o.Info), Links(o.Links), Font(std::make_unique<TFont>())
    {
        Font->Assign(o.Font.get());
    }
    TZQGridColumn& operator=(const TZQGridColumn& o)
    {
        Fixed = o.Fixed, Titles = o.Titles, Info = o.Info, Links = o.Links;
        Font->Assign(o.Font.get());
        return *this;
    }
    bool operator==(const TZQGridColumn& o) const
    {
        return Fixed == o.Fixed && Titles == o.Titles && Info == o.Info && Links == o.Links && *Font == *o.Font;
    }
    // The title of fixed row R; empty for a row without one.
    std::string Title(int R) const { return R >= 0 && R < int(Titles.size()) ? Titles[R] : ""; }
    void SetTitle(int R, const std::string& Text);
    bool Fixed = false;
    std::vector<std::string> Titles;
    TZQCellInfo Info;
    TZQFieldLinks Links;
    std::unique_ptr<TFont> Font;
};

class TZQGrid;

// One entry of a merge grid's real-time list: a real-time component of the form, or none.
class TZQRealItem : public TPersistent {
public:
    explicit TZQRealItem(TZQGrid* AGrid) : FGrid(AGrid) {}
    std::string ClassName() const override { return "TZQRealItem"; }
    TZQReal* ZQReal() const { return FReal; }
    void SetZQReal(TZQReal* v);

private:
    friend class TZQGrid;
    TZQGrid* FGrid;
    TZQReal* FReal = nullptr;
};

// The real-time components whose packets fill a merge grid's rows, in row order.
class TZQRealList {
public:
    explicit TZQRealList(TZQGrid* AGrid) : FGrid(AGrid) {}
    int Count() const { return int(FItems.size()); }
    TZQRealItem* Items(int I) const { return FItems.at(std::size_t(I)).get(); }
    TZQRealItem* Add(TZQReal* AReal = nullptr);
    // Items added with none or removed from the end.
    void SetCount(int N);

private:
    friend class TZQGrid;
    TZQGrid* FGrid;
    std::vector<std::unique_ptr<TZQRealItem>> FItems;
};

// The merge grid: blocks of cells shown as one.
class TZQGrid : public TZQCustomGridBase {
public:
    explicit TZQGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner), FRealList(this) {}
    std::string ClassName() const override { return "TZQGrid"; }
    // The real-time components, one data row each after the query's rows.
    TZQRealList* ZQRealList() { return &FRealList; }
    const TZQRealList* ZQRealList() const { return &FRealList; }
    // "column,row,TR,value,base" per field link of every column, ";" between links.
    std::string FieldLinkText() const;
    void SetFieldLinkText(const std::string& Text);
    // Merges the block of the two corner cells, in either corner order. A block that
    // leaves the grid or overlaps a merge raises EInvalidOperation.
    void MergeCells(int Col1, int Row1, int Col2, int Row2);
    void MergeClear();
    const std::vector<TZQMerge>& Merges() const { return FMerges; }
    void SetMerges(const std::vector<TZQMerge>& v);
    // "l,t,r,b" per merge, the form file's form.
    std::vector<std::string> MergeLines() const;
    void SetMergeLines(const std::vector<std::string>& Lines);
    // The query whose body fields the columns' FieldValue and FieldBase index.
    TZQQuery* ZQQuery() const { return FQuery; }
    void SetZQQuery(TZQQuery* v);
    // Replaces the text shown in a cell (the editor shows the bindings there); an empty
    // text leaves the cell to the grid.
    std::function<std::string(int ACol, int ARow)> OnCellText;
    // Columns from the left drawn as fixed (never more than the columns there are).
    int FixedCols() const { return std::min(FFixedCols, ColCount()); }
    void SetFixedCols(int v);
    // The settings of column I (0 .. column count - 1); added columns start with the defaults.
    TZQGridColumn& Column(int I);
    const TZQGridColumn& Column(int I) const { return const_cast<TZQGrid*>(this)->Column(I); }
    // One line per column in the form file's form; empty while every column is a fresh one.
    std::string ColumnText() const;
    void SetColumnText(const std::string& Text);
    void Assign(TPersistent* Source) override;

protected:
    void Paint() override;
    // Fixed rows show the columns' titles.
    std::string CellText(int ACol, int ARow) const override;
    bool IsFixedCell(int ACol, int ARow) const override { return ARow < FixedRows() || ACol < FixedCols(); }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TZQRealItem;
    std::vector<TZQMerge> FMerges;
    TZQQuery* FQuery = nullptr;
    int FFixedCols = 0;
    mutable std::vector<TZQGridColumn> FColumns;
    TZQRealList FRealList;
};

// Display settings and body-field bindings of one row-list grid column; a field index
// of -1 binds nothing.
struct TZQCheColInfo {
    std::string Text;
    int Width = 64;
    int Alignment = 0;   // TAlignment order: left, right, centre
    int Layout = 1;      // top, centre, bottom
    int CellType = 0;    // ZQBrevan2::TZQGridCellType
    int SignType = 0;    // ZQBrevan2::TZQCellSignType
    int ColorType = 0;   // ZQBrevan2::TZQCellColorType
    int PreCalc = 0;     // ZQBrevan2::TZQPreCalcType
    std::string Format;
    int FieldValue = -1, FieldBase = -1, RealValue = -1, RealBase = -1;
    int DefCol = -1, DefRow = -1;
    // The column's font in the dialogs' font text (FontText); empty: the grid's font.
    std::string Font;
    bool operator==(const TZQCheColInfo&) const = default;
};

class TZQCheGrid : public TZQCustomGridBase {
public:
    explicit TZQCheGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner) {}
    std::string ClassName() const override { return "TZQCheGrid"; }
    // The settings of column I (0 .. column count - 1); columns added by a larger count
    // start with the defaults.
    TZQCheColInfo& Column(int I);
    const TZQCheColInfo& Column(int I) const { return const_cast<TZQCheGrid*>(this)->Column(I); }
    // One line per column in the form file's form, fields separated by "|" with "|", ";"
    // and "%" escaped as %7C, %3B and %25.
    std::string ColumnText() const;
    void SetColumnText(const std::string& Text);
    // The query whose reply and the real-time component whose packets fill the rows.
    TZQQuery* ZQQuery() const { return FQuery; }
    void SetZQQuery(TZQQuery* v);
    TZQReal* ZQReal() const { return FReal; }
    void SetZQReal(TZQReal* v);
    // The most rows the grid keeps (1-1000).
    int MaxRowCount() const { return FMaxRowCount; }
    void SetMaxRowCount(int v);
    // An empty row before row ARow (at the end past the last).
    void InsertRow(int ARow);
    void Assign(TPersistent* Source) override;
    // Replaces the text shown in a cell (the editor shows the bindings there).
    std::function<std::string(int ACol, int ARow)> OnCellText;

protected:
    std::string CellText(int ACol, int ARow) const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    mutable std::vector<TZQCheColInfo> FColumns;
    TZQQuery* FQuery = nullptr;
    TZQReal* FReal = nullptr;
    int FMaxRowCount = 100;
};

// The order grid and its layout model: Zqordergrid.h.
class TZQOrderGrid;

// The panels: flat, showing their name.
class TZQNamedPanel : public TCustomControl {
public:
    explicit TZQNamedPanel(TComponent* AOwner);
    std::string ClassName() const override { return "TZQNamedPanel"; }
protected:
    void Paint() override;
};

class TZQAccountPanel : public TZQNamedPanel {
public:
    using TZQNamedPanel::TZQNamedPanel;
    std::string ClassName() const override { return "TZQAccountPanel"; }
};

class TZQDLLPanel : public TZQNamedPanel {
public:
    using TZQNamedPanel::TZQNamedPanel;
    std::string ClassName() const override { return "TZQDLLPanel"; }
};

// The label grid and its cells.
#include "outside/ZQBrevan2Data/Zqlabelgrid.h"
