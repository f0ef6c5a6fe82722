#pragma once
// The label grid of the grid package stand-in: one cell label per cell, each with its
// own look, value, display settings and real-time binding; columns and rows have their
// own widths and heights, and a cell joins the cell above or to its left by its merge
// flags.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/ZQBrevan2Data/Zqbrevan2data.h"
#include "platform/Graphics.h"

class TZQReal;

class TZQLabelGrid;

class TZQGridLabel {
public:
    TZQGridLabel(TZQLabelGrid* AGrid, int ACol, int ARow);
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    TZQCellInfo CellInfo;
    TZQCellValue Value;
    TFont* Font() const { return FFont.get(); }
    TColor Color = clWindow;
    bool ParentColor = true;   // the grid's colour in place of its own
    bool MergeTop = false;     // joins the cell above
    bool MergeLeft = false;    // joins the cell to the left
    TZQReal* ZQReal() const { return FReal; }
    void SetZQReal(TZQReal* v);
    // The rectangle of the block the cell begins (its own cell when it begins none).
    TRect CellRect() const;
    // The two change notifications: settings and font.
    std::function<void()> OnChange;
    std::function<void()> OnFontChange;
    // Raises OnChange (the editor calls it after a setter) and repaints.
    void Changed();
    void FontChanged();
    // Copies everything but the position and the notifications.
    void Assign(const TZQGridLabel& Source);
    bool SameAs(const TZQGridLabel& o) const;

private:
    friend class TZQLabelGrid;
    TZQLabelGrid* FGrid;
    int FCol, FRow;
    std::unique_ptr<TFont> FFont;
    TZQReal* FReal = nullptr;
};

class TZQLabelGrid : public TZQCustomGridBase {
public:
    explicit TZQLabelGrid(TComponent* AOwner);
    ~TZQLabelGrid() override;
    std::string ClassName() const override { return "TZQLabelGrid"; }

    // The label of a cell; null outside the grid.
    TZQGridLabel* GetCells(int ACol, int ARow) const;
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor v);

    // The cell that begins the block a cell lies in (itself when not merged).
    TZQGridLabel* BlockOf(int ACol, int ARow) const;
    // Empty when the merge flags form blocks that are rectangles of their own; else why not.
    std::string CheckMerges() const;
    void Assign(TPersistent* Source) override;

    // The form file's form: the labels that differ from a fresh one, one line each.
    std::string CellListText() const;
    // Refuses (EInvalidOperation, grid unchanged) a line that is no label of this grid
    // or merge flags that do not form blocks.
    void SetCellListText(const std::string& Text);

    // Raised for every block while painting; clearing DefaultDraw keeps the grid from
    // drawing the cell itself.
    std::function<void(TObject*, TCanvas*, int ACol, int ARow, TRect, bool& DefaultDraw)> OnDrawCell;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    friend class TZQGridLabel;
    void Fit() const;
    void BindPending(bool Final);
    mutable std::vector<std::unique_ptr<TZQGridLabel>> FCells;   // row by row
    mutable int FCellCols = 0, FCellRows = 0;
    TColor FBorderColor = clGray;
    // Real-time component names read from a form file, bound once the form is loaded.
    struct TPendingReal {
        int Col, Row;
        std::string Name;
    };
    std::vector<TPendingReal> FPendingReal;
};

// Registers the label grid's published properties (after the base grid's).
void PublishLabelGrid();

namespace ZQBrevan2DataText {
// "|", ";" and "%" as %7C, %3B and %25, so that fields and lines can be split.
std::string Escape(const std::string& t);
std::string Unescape(const std::string& t);
std::vector<std::string> Split(const std::string& t, char sep);
} // namespace ZQBrevan2DataText
