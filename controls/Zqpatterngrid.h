// The pattern grid: the user draws a price pattern with the mouse on a square grid.
// Dragging leaves dots snapped to the grid columns; on release the stroke replaces the
// pattern over the columns it covers. The pattern, ordered by column, is drawn as a thick
// line and handed to the owner after every stroke.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "platform/Controls.h"

#include <cstdint>
#include <memory>
#include <vector>

// One dot: x a multiple of the grid spacing, y in pixels, id the order it was made in.
struct GRID_STRUCT {
    int32_t x;
    int32_t y;
    int32_t id;
    bool operator==(const GRID_STRUCT&) const = default;
};
using TZQGridList = std::vector<GRID_STRUCT>;

using TZQGridChangeEvent = std::function<void(TObject* Sender, const TZQGridList& Dots)>;

class TZQPatternGrid : public TCustomControl, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQPatternGrid(TComponent* AOwner);
    ~TZQPatternGrid() override;
    std::string ClassName() const override { return "TZQPatternGrid"; }

    const TZQGridList& GetDotList() const { return FDots; }
    // Copies the dots, in the given order, and repaints.
    void SetDotList(const TZQGridList& Dots);
    // Appends a copy of the dot; no repaint.
    void NewGridStruct(const GRID_STRUCT& Dot) { FDots.push_back(Dot); }
    void ClearGrid();
    static void ClearList(TZQGridList& List) { List.clear(); }
    // Merges the stroke being drawn into the pattern.
    void AddPointInfo();

    int GridLineWidth() const { return FGridLineWidth; }
    // Values below 1 are refused.
    void SetGridLineWidth(int Value);
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { SetColour(FBkColor, Value); }
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor Value) { SetColour(FGridColor, Value); }
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value) { SetColour(FLineColor, Value); }
    TColor UserDrawLineColor() const { return FUserDrawLineColor; }
    void SetUserDrawLineColor(TColor Value) { SetColour(FUserDrawLineColor, Value); }
    TColor CursorColor() const { return FCursorColor; }
    void SetCursorColor(TColor Value) { SetColour(FCursorColor, Value); }
    // The last mouse position, x snapped to the grid; x -1 while the cursor is hidden.
    TPoint CursorPoint() const { return {FCursorX, FCursorY}; }
    const TZQGridList& StrokeList() const { return FStroke; }

    TZQGridChangeEvent OnGridChange;

    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;

private:
    void SetColour(TColor& Field, TColor Value);
    // False when the message is dropped.
    bool MouseInput(TMessage& Message);

    int FGridLineWidth = 8;
    int FNextId = 0;
    TColor FBkColor = clWhite;
    TColor FGridColor = clBlack;
    TColor FLineColor = clBlue;
    TColor FUserDrawLineColor = clBlue;
    TColor FCursorColor = clRed;
    int FCursorX = -1, FCursorY = 0;
    std::unique_ptr<TBitmap> FBitmap;
    TZQGridList FDots, FStroke, FMerge;
};
