/*
 * Draws button bitmaps in code and hands them out by name. One shared table maps names to
 * painters; it is built with four entries on first use, and RegisterSkinBitmap can add more.
 * LoadSkinBitmap looks up a painter, runs it and copies the result to the caller's bitmap.
 */
#include "controls/Zqresources.h"

#include <functional>
#include <map>

namespace ZQBrevan2 {

namespace {

// Row n - 1 lands exactly on b, and the n <= 1 test avoids dividing by zero. Mix(252, 214, 10, 20)
// gives 252 - 380 / 19 = 232.
int Mix(int a, int b, int i, int n) { return n <= 1 ? a : a + (b - a) * i / (n - 1); }

// A face shaded from one grey to another, top to bottom, in a 1-pixel frame.
void Face(TBitmap* b, int w, int h, int top, int bottom, TColor frame)
{
    b->SetSize(w, h);
    TCanvas* c = b->Canvas();
    for (int y = 0; y < h; ++y) {
        int g = Mix(top, bottom, y, h);
        // Blue runs 4 higher and is capped: 252 would give 256.
        FillRect(c, Rect(0, y, w, y + 1), RGB(g, g, g + 4 > 255 ? 255 : g + 4));
    }
    c->Brush()->SetColor(frame);
    c->FrameRect(Rect(0, 0, w, h));
}

void Arrow(TBitmap* b, int cx, int cy, TColor color)
{
    // Rows are 7, 5, 3 and 1 pixels wide, pointing down.
    for (int i = 0; i < 4; ++i)
        FillRect(b->Canvas(), Rect(cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i), color);
}

std::map<std::string, TSkinPainter>& Painters()
{
    static std::map<std::string, TSkinPainter> painters = {
        {"IMG_BTN_AC",
         [](TBitmap* b) {
             Face(b, 36, 20, 252, 214, RGB(116, 116, 116));
             FillRect(b->Canvas(), Rect(1, 1, 35, 2), clWhite);
         }},
        {"IMG_BTN_DE",
         [](TBitmap* b) {
             Face(b, 36, 20, 196, 232, RGB(84, 84, 84));
             FillRect(b->Canvas(), Rect(1, 1, 35, 2), RGB(160, 160, 160));
         }},
        {"COMBO_BTN_AC",
         [](TBitmap* b) {
             Face(b, 16, 16, 250, 216, RGB(116, 116, 116));
             Arrow(b, 7, 8, RGB(64, 64, 64));
         }},
        {"COMBO_BTN_DE",
         [](TBitmap* b) {
             Face(b, 16, 16, 200, 232, RGB(84, 84, 84));
             Arrow(b, 8, 9, RGB(32, 32, 32));
         }},
    };
    return painters;
}

} // namespace

bool RegisterSkinBitmap(const std::string& Name, TSkinPainter Painter)
{
    // An empty painter or a name already present returns false, and the earlier painter stays.
    return Painter && Painters().emplace(Name, std::move(Painter)).second;
}

bool LoadSkinBitmap(const std::string& Name, TBitmap* Target)
{
    auto it = Painters().find(Name);
    if (it == Painters().end() || !Target)
        return false;
    // Painting into a temporary leaves Target untouched if the painter throws.
    TBitmap drawn;
    it->second(&drawn);
    Target->Assign(&drawn);
    return true;
}

std::vector<std::string> SkinBitmapNames()
{
    std::vector<std::string> names;
    // The map's order makes the names come out sorted.
    for (const auto& [name, painter] : Painters())
        names.push_back(name);
    return names;
}

} // namespace ZQBrevan2
