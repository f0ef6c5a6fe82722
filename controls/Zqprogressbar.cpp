/*
 * Draws a progress bar out of two gradients, one for the background and one for the filled part,
 * with a frame on top. The setters store a value and ask for a repaint; Paint turns FPosition,
 * FMin and FMax into a fraction and that into pixels, then draws into a temporary bitmap and
 * copies it over in one go. The colours come from the scheme table or from single settings, which
 * make the scheme csCustom.
 */
#include "controls/Zqprogressbar.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace Zqprogressbar {

void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Start, TColor End, TFillDirection Direction)
{
    if (!Canvas)
        return;
    int n = Direction == fdHorizontal ? Rect.Width() : Direction == fdVertical ? Rect.Height()
                                                                               : Rect.Width() + Rect.Height();
    // A rectangle without extent gets one step, which also keeps the divisions below from dividing
    // by zero.
    if (n == 0)
        n = 1;
    // System colours carry an index instead of channels, so they are resolved before the channels
    // are taken apart.
    Start = ColorToRGB(Start);
    End = ColorToRGB(End);
    double r = GetRValue(Start), g = GetGValue(Start), b = GetBValue(Start);
    // From channel 0 to 100 in four lines the step is 25 and the lines get 0, 25, 50 and 75.
    // Doubles keep the fractions that whole steps would lose.
    const double dr = (GetRValue(End) - r) / n, dg = (GetGValue(End) - g) / n, db = (GetBValue(End) - b) / n;
    // The default rounding of lrint is to the nearest, ties to even.
    auto channel = [](double v) { return int(std::lrint(v)) & 0xFF; };
    TPen* pen = Canvas->Pen();
    for (int k = 0; k < n; ++k) {
        pen->SetColor(RGB(channel(r), channel(g), channel(b)));
        switch (Direction) {
        case fdHorizontal:
            Canvas->MoveTo(Rect.Left + k, Rect.Top);
            Canvas->LineTo(Rect.Left + k, Rect.Bottom);
            break;
        case fdVertical:
            Canvas->MoveTo(Rect.Left, Rect.Top + k);
            Canvas->LineTo(Rect.Right, Rect.Top + k);
            break;
        case fdDiagonal:
            Canvas->MoveTo(k, Rect.Top);
            Canvas->LineTo(Rect.Left, k);
            break;
        }
        r += dr;
        g += dg;
        b += db;
    }
}

} // namespace Zqprogressbar

namespace {

using namespace Zqprogressbar;

struct TSchemeColors {
    TColor Border, BackFace, BackGrad, ForeFace, ForeGrad;
};

// By scheme, csDesert first.
constexpr std::array<TSchemeColors, 12> kSchemes = {{
    {RGB(128, 86, 0), RGB(255, 236, 198), RGB(255, 255, 255), RGB(255, 222, 155), RGB(183, 123, 0)},
    {RGB(55, 111, 21), RGB(220, 245, 203), RGB(255, 255, 255), RGB(219, 245, 201), RGB(98, 193, 40)},
    {RGB(107, 107, 107), RGB(224, 224, 224), RGB(255, 255, 255), RGB(240, 240, 240), RGB(173, 173, 173)},
    {RGB(0, 89, 179), RGB(213, 234, 255), RGB(255, 255, 255), RGB(221, 238, 255), RGB(94, 174, 255)},
    {RGB(157, 0, 0), RGB(255, 215, 215), RGB(255, 255, 255), RGB(255, 232, 232), RGB(255, 128, 128)},
    {RGB(100, 100, 0), RGB(255, 255, 206), RGB(255, 255, 255), RGB(255, 255, 223), RGB(220, 188, 5)},
    {RGB(0, 0, 0), RGB(0, 85, 0), RGB(0, 128, 0), RGB(174, 236, 145), RGB(0, 170, 0)},
    {RGB(0, 0, 0), RGB(0, 64, 128), RGB(0, 84, 168), RGB(151, 203, 255), RGB(0, 118, 236)},
    {RGB(0, 0, 0), RGB(89, 0, 0), RGB(140, 70, 70), RGB(242, 159, 159), RGB(187, 72, 72)},
    {RGB(0, 0, 0), RGB(70, 70, 70), RGB(111, 111, 111), RGB(206, 206, 206), RGB(115, 115, 115)},
    {RGB(0, 0, 0), RGB(64, 0, 128), RGB(101, 0, 202), RGB(219, 183, 255), RGB(153, 51, 255)},
    {RGB(0, 0, 0), RGB(86, 86, 44), RGB(123, 123, 62), RGB(222, 222, 188), RGB(142, 142, 70)},
}};

} // namespace

TZQProgressBar::TZQProgressBar(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 200, 16);
    FPosition = 0;
    FMin = 0;
    FMax = 100;
    FStep = 10;
    FOrientation = pbHorizontal;
    SetColorScheme(csDesert);
}

TColor TZQProgressBar::GetColors(int Index) const
{
    switch (Index) {
    case 0: return FColorBorder;
    case 10: return FBackColorFace;
    case 11: return FBackColorGrad;
    case 20: return FForeColorFace;
    case 21: return FForeColorGrad;
    default: return clNone;
    }
}

void TZQProgressBar::SetColors(int Index, TColor Value)
{
    switch (Index) {
    case 0: FColorBorder = Value; break;
    case 10: FBackColorFace = Value; break;
    case 11: FBackColorGrad = Value; break;
    case 20: FForeColorFace = Value; break;
    case 21: FForeColorGrad = Value; break;
    default: break;
    }
    FColorScheme = csCustom;
    Invalidate();
}

void TZQProgressBar::SetColorScheme(TColorScheme Value)
{
    FColorScheme = Value;
    if (Value >= csDesert && Value <= csToxic) {
        // The table has no row for csCustom, so csDesert, whose value is 1, is row 0 and csToxic,
        // value 12, is row 11.
        const TSchemeColors& s = kSchemes[Value - csDesert];
        FColorBorder = s.Border;
        FBackColorFace = s.BackFace;
        FBackColorGrad = s.BackGrad;
        FForeColorFace = s.ForeFace;
        FForeColorGrad = s.ForeGrad;
    }
    Invalidate();
}

void TZQProgressBar::SetPosition(int Value)
{
    if (Value < FMin)
        return;
    FPosition = Value;
    // Repaint draws at once, so a loop that sets positions without handling messages still shows
    // its progress.
    Repaint();
}

void TZQProgressBar::SetMin(int Value)
{
    // Together with the check in SetMax this keeps FMin at or below FMax, so the range in Paint is
    // not negative.
    if (Value > FMax)
        return;
    FMin = Value;
    Repaint();
}

void TZQProgressBar::SetMax(int Value)
{
    if (Value < FMin)
        return;
    FMax = Value;
    Repaint();
}

void TZQProgressBar::SetStep(int Value)
{
    FStep = Value;
    Repaint();
}

void TZQProgressBar::StepIt()
{
    FPosition += FStep;
    Repaint();
}

void TZQProgressBar::SetOrientation(TProgressBarOrientation Value)
{
    FOrientation = Value;
    Invalidate();
}

void TZQProgressBar::Paint()
{
    if (!Visible())
        return;
    const int W = Width(), H = Height();
    TBitmap work(W, H);
    TCanvas* c = work.Canvas();
    // A bar whose range is empty shows no fill (the fraction has no value).
    const double range = double(FMax) - double(FMin);
    // Both limits became doubles before the subtraction above, so a range wider than an int does
    // not overflow.
    const double done = range == 0 ? 0 : (double(FPosition) - double(FMin)) / range;
    if (FOrientation == pbHorizontal) {
        // With W 200 and a fraction of 0.25 the product is 49.5, which lrint rounds to the even
        // 50.
        int p = int(std::lrint((W - 2) * done));
        GradientFillRect(c, Rect(1, 1, W - 1, H - 1), FBackColorFace, FBackColorGrad, fdVertical);
        GradientFillRect(c, Rect(0, 0, p, H), FForeColorFace, FForeColorGrad, fdVertical);
        c->Pen()->SetColor(c->Pixel(1, 1));
        c->MoveTo(1, 1);
        c->LineTo(1, H);
        c->Pen()->SetColor(c->Pixel(2, H - 2));
        c->MoveTo(p, 1);
        c->LineTo(p, H);
    } else {
        // The + 1 counts the frame's bottom row: with H 100, a fraction of 0.5 gives f 50, an
        // empty bar f 1 and a full one f 99, so top then lies between row 99 and row 1.
        int f = int(std::lrint((H - 2) * done + 1));
        int top = H - f;
        GradientFillRect(c, Rect(1, 1, W - 1, H), FBackColorFace, FBackColorGrad, fdHorizontal);
        GradientFillRect(c, Rect(0, top, W, H), FForeColorFace, FForeColorGrad, fdHorizontal);
        c->Pen()->SetColor(c->Pixel(2, H - 2));
        c->MoveTo(1, H - 2);
        c->LineTo(W, H - 2);
        c->Pen()->SetColor(c->Pixel(W - 3, H - 3));
        c->MoveTo(1, top);
        c->LineTo(W, top);
    }
    // The frame comes last, with a clear brush, so that it covers the outermost pixels of both
    // gradients and leaves the inside alone.
    c->Pen()->SetColor(FColorBorder);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, W, H);
    Canvas()->Draw(0, 0, &work);
}
