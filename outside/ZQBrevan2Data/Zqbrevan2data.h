#pragma once
// Stand-in of the outside grid and panel package: the six classes the design package
// registers, with the counts, sizes, colours and merges their editors read and write,
// drawn on the canvas so that an edited grid can be seen.

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"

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

    // Cell rectangle in client pixels.
    TRect CellRect(int ACol, int ARow) const;
    // Column and row under a point; -1 when none.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    void Assign(TPersistent* Source) override;

    // Raised after the grid painted itself (sender, canvas, client rectangle).
    std::function<void(TObject*, TCanvas*, TRect)> OnAfterPaint;

protected:
    void Paint() override;
    // At design time the first cell names the grid, so that the form shows which is which.
    virtual std::string CellText(int ACol, int ARow) const
    {
        return ACol == 0 && ARow == 0 && ComponentState().Contains(csDesigning) ? Name() : "";
    }
    void Changed();

private:
    int FColCount = 5, FRowCount = 5, FFixedRows = 1, FColWidth = 64, FRowHeight = 20;
    TColor FGridColor = clSilver, FFixedColor = clBtnFace;
};

struct TZQMerge {
    int Left, Top, Right, Bottom;
    bool operator==(const TZQMerge&) const = default;
};

// The merge grid: blocks of cells shown as one.
class TZQGrid : public TZQCustomGridBase {
public:
    explicit TZQGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner) {}
    std::string ClassName() const override { return "TZQGrid"; }
    // Merges the block of the two corner cells, in either corner order. A block that
    // leaves the grid or overlaps a merge raises EInvalidOperation.
    void MergeCells(int Col1, int Row1, int Col2, int Row2);
    void MergeClear();
    const std::vector<TZQMerge>& Merges() const { return FMerges; }
    void SetMerges(const std::vector<TZQMerge>& v);
    // "l,t,r,b" per merge, the form file's form.
    std::vector<std::string> MergeLines() const;
    void SetMergeLines(const std::vector<std::string>& Lines);
    void Assign(TPersistent* Source) override;

protected:
    void Paint() override;

private:
    std::vector<TZQMerge> FMerges;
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

class TZQLabelGrid : public TZQCustomGridBase {
public:
    explicit TZQLabelGrid(TComponent* AOwner) : TZQCustomGridBase(AOwner) {}
    std::string ClassName() const override { return "TZQLabelGrid"; }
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
