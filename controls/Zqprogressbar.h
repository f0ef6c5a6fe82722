// The gradient progress bar: a windowless bar whose background and filled part are
// colour gradients in a one-pixel frame, with twelve built-in colour schemes.
#pragma once

#include "platform/Controls.h"

#include <cstdint>

// The class library's progress-bar orientation.
enum TProgressBarOrientation : uint8_t { pbHorizontal, pbVertical };

namespace Zqprogressbar {

enum TColorScheme : uint8_t {
    csCustom, csDesert, csGrass, csSilver, csSky, csRose, csSun, csHackers, csNight, csVelvet, csMetal,
    csViolet, csToxic
};

// fdHorizontal: the colour changes from left to right (one vertical line per column);
// fdVertical: from top to bottom (one horizontal line per row).
enum TFillDirection : uint8_t { fdHorizontal, fdVertical, fdDiagonal };

// Fills the rectangle with lines whose colour steps from Start towards End; the last
// line is one step short of End.
void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Start, TColor End, TFillDirection Direction);

} // namespace Zqprogressbar

class TZQProgressBar : public TGraphicControl {
public:
    explicit TZQProgressBar(TComponent* AOwner);
    std::string ClassName() const override { return "TZQProgressBar"; }

    // 0 ColorBorder, 10 BackColorFace, 11 BackColorGrad, 20 ForeColorFace, 21 ForeColorGrad.
    TColor GetColors(int Index) const;
    // Stores the colour of a known index; any index makes the scheme csCustom.
    void SetColors(int Index, TColor Value);
    TColor ColorBorder() const { return FColorBorder; }
    TColor BackColorFace() const { return FBackColorFace; }
    TColor BackColorGrad() const { return FBackColorGrad; }
    TColor ForeColorFace() const { return FForeColorFace; }
    TColor ForeColorGrad() const { return FForeColorGrad; }
    void SetColorBorder(TColor Value) { SetColors(0, Value); }
    void SetBackColorFace(TColor Value) { SetColors(10, Value); }
    void SetBackColorGrad(TColor Value) { SetColors(11, Value); }
    void SetForeColorFace(TColor Value) { SetColors(20, Value); }
    void SetForeColorGrad(TColor Value) { SetColors(21, Value); }
    Zqprogressbar::TColorScheme ColorScheme() const { return FColorScheme; }
    // csCustom records the scheme and keeps the colours.
    void SetColorScheme(Zqprogressbar::TColorScheme Value);

    int Position() const { return FPosition; }
    // Taken when not below Min (also above Max: the fill then runs past the frame).
    void SetPosition(int Value);
    int Min() const { return FMin; }
    // Taken when not above Max.
    void SetMin(int Value);
    int Max() const { return FMax; }
    // Taken when not below Min.
    void SetMax(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value);
    // Position += Step, without a bound.
    void StepIt();
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);

    static void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Start, TColor End,
                                 Zqprogressbar::TFillDirection Direction)
    {
        Zqprogressbar::GradientFillRect(Canvas, Rect, Start, End, Direction);
    }

protected:
    void Paint() override;

private:
    TColor FColorBorder = clBlack;
    TColor FBackColorFace = clWhite;
    TColor FBackColorGrad = clWhite;
    TColor FForeColorFace = clWhite;
    TColor FForeColorGrad = clWhite;
    TProgressBarOrientation FOrientation = pbHorizontal;
    Zqprogressbar::TColorScheme FColorScheme = Zqprogressbar::csCustom;
    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    int FStep = 10;
};
