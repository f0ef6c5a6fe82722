// Skin bitmaps of the tab strips and the caption-bar buttons, drawn in code.
#include "controls/Zqresources.h"

namespace {

// Same value as the initial FTransparentColor of TZQCustomTabControl, so the two have to be
// changed together.
const TColor kKey = RGB(255, 0, 255); // the tab skins' transparent colour

// One column (or the whole face) of a tab: a vertical blend with a top edge, on the key
// colour where the rounded corner leaves the corner pixel out.
void TabPart(TBitmap* b, int w, int h, TColor top, TColor bottom, TColor edge, int corner)
{
    // The corner argument is 1 for a left end, 2 for a right end and 0 for a centre piece without
    // a side edge.
    b->SetSize(w, h);
    TCanvas* c = b->Canvas();
    for (int y = 0; y < h; ++y) {
        // Row position on a scale of 0 to 255: in a 19-row part, row 9 gives 9 * 255 / 18 = 127. A
        // part of one row takes the top colour, which also avoids dividing by zero.
        int t = h <= 1 ? 0 : y * 255 / (h - 1);
        // Exact at both ends: t = 0 returns a and t = 255 returns z. In between the division
        // truncates, so 74 to 40 at t = 127 gives 74 - 16 = 58.
        auto mix = [t](int a, int z) { return a + (z - a) * t / 255; };
        TColor col = RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                         mix(GetBValue(top), GetBValue(bottom)));
        FillRect(c, Rect(0, y, w, y + 1), col);
    }
    FillRect(c, Rect(0, 0, w, 1), edge);
    // The edges go over the blend, and the key pixel goes last because the side column would
    // otherwise cover it.
    if (corner == 1) { // left end
        FillRect(c, Rect(0, 0, 1, h), edge);
        c->SetPixel(0, 0, kKey);
    } else if (corner == 2) { // right end
        FillRect(c, Rect(w - 1, 0, w, h), edge);
        c->SetPixel(w - 1, 0, kKey);
    }
}

void CloseButton(TBitmap* b, TColor face, TColor cross)
{
    b->SetSize(10, 10);
    TCanvas* c = b->Canvas();
    FillRect(c, Rect(0, 0, 10, 10), face);
    // Two diagonals from row 2 to row 7, leaving a margin of two pixels: row 2 sets columns 2 and
    // 7.
    for (int i = 2; i < 8; ++i) {
        c->SetPixel(i, i, cross);
        c->SetPixel(9 - i, i, cross);
    }
}

void CaptionButton(TBitmap* b, TColor face, TColor mark)
{
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    FillRect(c, Rect(0, 0, 16, 16), face);
    // FrameRect draws with the brush, not the pen, so the frame colour is set on the brush.
    c->Brush()->SetColor(RGB(90, 90, 90));
    c->FrameRect(Rect(0, 0, 16, 16));
    // A 6 by 6 mark, centred by 5 pixels on each side: 5 + 6 + 5 = 16.
    FillRect(c, Rect(5, 5, 11, 11), mark);
}

const TColor kActTop = RGB(74, 118, 190), kActBottom = RGB(40, 78, 150), kActEdge = RGB(30, 58, 120);
const TColor kDeTop = RGB(246, 248, 252), kDeBottom = RGB(212, 220, 232), kDeEdge = RGB(140, 150, 170);
const TColor kAct2Top = RGB(255, 255, 255), kAct2Bottom = RGB(236, 240, 248), kAct2Edge = RGB(120, 130, 150);

// The initialiser calls the lambda during static initialisation, so the names are registered
// without an explicit call from elsewhere. The value itself only gives the lambda something to
// initialise.
const bool kRegistered = [] {
    using ZQBrevan2::RegisterSkinBitmap;
    // Centre parts are one pixel wide because they are stretched sideways; a blend that runs only
    // downwards survives that unchanged. The three parts of a set share one height so that their
    // rows meet.
    RegisterSkinBitmap("TAB_AC01", [](TBitmap* b) { TabPart(b, 2, 19, kActTop, kActBottom, kActEdge, 1); });
    RegisterSkinBitmap("TAB_AC02", [](TBitmap* b) { TabPart(b, 1, 19, kActTop, kActBottom, kActEdge, 0); });
    RegisterSkinBitmap("TAB_AC03", [](TBitmap* b) { TabPart(b, 2, 19, kActTop, kActBottom, kActEdge, 2); });
    RegisterSkinBitmap("TAB_DE01", [](TBitmap* b) { TabPart(b, 2, 19, kDeTop, kDeBottom, kDeEdge, 1); });
    RegisterSkinBitmap("TAB_DE02", [](TBitmap* b) { TabPart(b, 1, 19, kDeTop, kDeBottom, kDeEdge, 0); });
    RegisterSkinBitmap("TAB_DE03", [](TBitmap* b) { TabPart(b, 2, 19, kDeTop, kDeBottom, kDeEdge, 2); });
    // At a width of one pixel the left end is all side edge: the column fill covers the blend, and
    // the key colour takes the top pixel.
    RegisterSkinBitmap("BTN_TAB_AC01", [](TBitmap* b) { TabPart(b, 1, 20, kAct2Top, kAct2Bottom, kAct2Edge, 1); });
    RegisterSkinBitmap("BTN_TAB_AC02", [](TBitmap* b) { TabPart(b, 1, 20, kAct2Top, kAct2Bottom, kAct2Edge, 0); });
    RegisterSkinBitmap("BTN_TAB_AC03", [](TBitmap* b) { TabPart(b, 2, 20, kAct2Top, kAct2Bottom, kAct2Edge, 2); });
    RegisterSkinBitmap("BTN_TAB_DE01", [](TBitmap* b) { TabPart(b, 1, 20, kDeTop, kDeBottom, kDeEdge, 1); });
    RegisterSkinBitmap("BTN_TAB_DE02", [](TBitmap* b) { TabPart(b, 1, 20, kDeTop, kDeBottom, kDeEdge, 0); });
    RegisterSkinBitmap("BTN_TAB_DE03", [](TBitmap* b) { TabPart(b, 2, 20, kDeTop, kDeBottom, kDeEdge, 2); });
    RegisterSkinBitmap("AC_CLOSE_BTN", [](TBitmap* b) { CloseButton(b, RGB(220, 60, 60), clWhite); });
    RegisterSkinBitmap("DE_CLOSE_BTN", [](TBitmap* b) { CloseButton(b, RGB(200, 204, 214), RGB(90, 90, 100)); });
    RegisterSkinBitmap("IMG_CAPBTN_AC", [](TBitmap* b) { CaptionButton(b, RGB(232, 236, 244), RGB(60, 90, 160)); });
    RegisterSkinBitmap("IMG_CAPBTN_DE", [](TBitmap* b) { CaptionButton(b, RGB(200, 206, 220), RGB(30, 50, 110)); });
    return true;
}();

} // namespace
