/*
 * Draws and places the login dialogs' push buttons and handles their Enter and Esc keys.
 * NewSkinButton paints the up and down pictures in code through PaintFace, so no image files are
 * needed.
 */
#include "app/Loginskin.h"

#include "controls/Zqimgbutton.h"

namespace {

void PaintFace(TBitmap* B, int W, int H, TColor Face, TColor Edge)
{
    B->SetSize(W, H);
    TCanvas* c = B->Canvas();
    c->Brush()->SetColor(Face);
    c->Pen()->SetColor(Edge);
    c->Rectangle(0, 0, W, H);
    B->CanvasChanged();
}

} // namespace

TZQImgButton* NewSkinButton(TWinControl* Parent, const std::string& Name, int L, int T, int W, int H,
                            const std::string& Text, TColor Face, TColor Ink)
{
    auto* b = new TZQImgButton(Parent);
    b->SetName(Name);
    b->SetParent(Parent);
    PaintFace(b->ButtonImage(), W, H, Face, RGB(40, 40, 40));
    // Pressed face at half brightness per channel: RGB(120, 128, 140) becomes RGB(60, 64, 70).
    PaintFace(b->MouseDownImage(), W, H, RGB(GetRValue(Face) / 2, GetGValue(Face) / 2, GetBValue(Face) / 2),
              RGB(20, 20, 20));
    b->SetBounds(L, T, W, H);
    b->Font()->SetColor(Ink);
    b->Font()->SetStyle(TFontStyles{fsBold});
    b->SetDownFontColor(Ink);
    b->SetCaption(Text);
    return b;
}

void DialogKeys(char32_t& Key, TControl* Ok, TControl* Cancel)
{
    if (Key == 13) {
        // Cleared before Click, because the handler may open another dialog before it returns.
        Key = 0;
        Ok->Click();
    } else if (Key == 27) {
        Key = 0;
        Cancel->Click();
    }
}
