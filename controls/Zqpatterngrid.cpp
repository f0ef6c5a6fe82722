/*
 * Lets the user draw a pattern with the mouse and paints it on a square grid. Left-button messages
 * add dots to FStroke; on button release AddPointInfo reduces them to one per column in FMerge and
 * splices these into FDots, and the owner is told. FStroke and FMerge are empty again after that.
 * Paint composes the picture in FBitmap, which the first WM_SIZE creates, and copies it to the
 * screen.
 */
#include "controls/Zqpatterngrid.h"

#include <algorithm>

TZQPatternGrid::TZQPatternGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle() << csOpaque;
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
}

TZQPatternGrid::~TZQPatternGrid() = default;

void TZQPatternGrid::SetDotList(const TZQGridList& Dots)
{
    FDots = Dots;
    Invalidate();
}

void TZQPatternGrid::ClearGrid()
{
    FDots.clear();
    Invalidate();
}

void TZQPatternGrid::SetGridLineWidth(int Value)
{
    if (Value < 1 || Value == FGridLineWidth)
        return;
    FGridLineWidth = Value;
    Invalidate();
}

void TZQPatternGrid::SetColour(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TZQPatternGrid::AddPointInfo()
{
    // One dot per column: the one made last.
    for (const GRID_STRUCT& d : FStroke) {
        auto same = std::find_if(FMerge.begin(), FMerge.end(), [&](const GRID_STRUCT& m) { return m.x == d.x; });
        if (same == FMerge.end())
            FMerge.push_back(d);
        else if (d.id > same->id)
            *same = d;
    }
    // A stroke may run leftwards, so the columns are sorted before front and back are taken as its
    // lowest and highest column.
    std::stable_sort(FMerge.begin(), FMerge.end(), [](const GRID_STRUCT& a, const GRID_STRUCT& b) { return a.x < b.x; });
    FStroke.clear();
    if (FMerge.empty())
        return;
    // The stroke replaces the pattern over its whole column range, skipped columns included.
    int a = FMerge.front().x, b = FMerge.back().x, g = FGridLineWidth;
    TZQGridList rebuilt;
    for (int x = 0; x < g * (Width() / g); x += g) {
        const TZQGridList& from = (x < a || x > b) ? FDots : FMerge;
        for (const GRID_STRUCT& d : from)
            if (d.x == x)
                rebuilt.push_back(d);
    }
    FDots = std::move(rebuilt);
    FMerge.clear();
}

bool TZQPatternGrid::MouseInput(TMessage& Message)
{
    int g = FGridLineWidth, h = g / 2, w = Width(), ht = Height();
    int x = SignedLo(uintptr_t(Message.LParam)), y = SignedHi(uintptr_t(Message.LParam));
    unsigned keys = unsigned(Message.WParam);
    bool leftOnly = (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == MK_LBUTTON;
    int col = x - x % g;
    if (Message.Msg == WM_MOUSEMOVE && leftOnly) {
        if (x <= h || x > w - h || y < h || y > ht - h)
            return false;
        if (col == 0 || y < g || y > ht - g)
            return false;
        FStroke.push_back({col, y, FNextId++});
    } else if (Message.Msg == WM_LBUTTONDOWN && leftOnly) {
        if (x < h || x > w - h || y < h || y > ht - h || col == 0)
            return false;
        // A press near the top or bottom edge is moved into the grid: with g 8 and height 100, y 5
        // is stored as 8. The inner max keeps the upper limit from falling below g, since
        // std::clamp needs ordered limits.
        FStroke.push_back({col, std::clamp(y, g, std::max(g, ht - g)), FNextId++});
    }
    FCursorX = col;
    FCursorY = y;
    Invalidate();
    return true;
}

void TZQPatternGrid::WndProc(TMessage& Message)
{
    if (IsDesigning(this))
        return TCustomControl::WndProc(Message);
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        if (!MouseInput(Message))
            return;
        break;
    case WM_LBUTTONUP: {
        AddPointInfo();
        // The handler may destroy this control, so the token is checked before a member is touched
        // again.
        auto life = LifeToken();
        if (OnGridChange)
            OnGridChange(this, FDots);
        if (life.expired())
            return;
        Invalidate();
        break;
    }
    case CM_MOUSELEAVE:
        FCursorX = -1;
        Invalidate();
        break;
    case WM_ERASEBKGND:
        // The non-zero result tells Windows that the background is done; Paint fills the whole
        // area itself, so erasing first would only add flicker.
        Message.Result = 1;
        return;
    case WM_SIZE:
        if (!FBitmap)
            FBitmap = std::make_unique<TBitmap>();
        FBitmap->SetSize(std::max(1, Width()), std::max(1, Height()));
        break;
    default: break;
    }
    TCustomControl::WndProc(Message);
}

void TZQPatternGrid::Paint()
{
    if (!FBitmap)
        return;
    int g = FGridLineWidth, h = g / 2, w = Width(), ht = Height();
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    FillRect(c, ClientRect(), FBkColor);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(FGridColor);
    for (int x = g; x < w - g; x += g) {
        c->MoveTo(x, g);
        c->LineTo(x, ht - g);
    }
    for (int y = g; y < ht - g; y += g) {
        c->MoveTo(g, y);
        c->LineTo(w - g, y);
    }
    c->Pen()->SetColor(FUserDrawLineColor);
    c->Brush()->SetColor(FUserDrawLineColor);
    for (const GRID_STRUCT& d : FStroke)
        c->RoundRect(d.x - h, d.y - h, d.x + h, d.y + h, 6, 6);
    // The hidden cursor's x of -1 is below g, which is at least 1, so no box is drawn for it.
    if (g <= FCursorX && FCursorX <= w - g && g <= FCursorY && FCursorY <= ht - g) {
        c->Pen()->SetColor(FCursorColor);
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(FCursorX - h, FCursorY - h, FCursorX + h + 1, FCursorY + h + 1);
        c->Brush()->SetStyle(bsSolid);
    }
    if (!FDots.empty()) {
        c->Pen()->SetColor(FLineColor);
        c->Pen()->SetWidth(3);
        c->MoveTo(FDots.front().x, FDots.front().y);
        for (const GRID_STRUCT& d : FDots)
            c->LineTo(d.x, d.y);
        c->Pen()->SetWidth(1);
    }
    Canvas()->Draw(0, 0, FBitmap.get());
}
