// The gradient track bar: a slider drawn by itself, with a gradient slide, a gradient
// thumb coloured by its state (normal, hovered, pressed, disabled), optional rounded
// corners and tick marks, and six built-in colour schemes.
#pragma once

#include "controls/Zqprogressbar.h"
#include "platform/Classes.h"
#include "platform/Controls.h"

#include <cstdint>
#include <memory>

// The class library's track-bar settings.
enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
enum TTickMark : uint8_t { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle : uint8_t { tsNone, tsAuto, tsManual };

namespace Zqtrackbar {

enum TColorScheme : uint8_t { csCustom, csDesert, csGrass, csSilver, csSky, csRose, csSun };
// The thumb's state: bsOver with the mouse over it, bsDown while it is dragged.
enum TBtnState : uint8_t { bsUp, bsOver, bsDown, bsOut };
using TFillDirection = Zqprogressbar::TFillDirection;
using Zqprogressbar::fdDiagonal;
using Zqprogressbar::fdHorizontal;
using Zqprogressbar::fdVertical;

} // namespace Zqtrackbar

class TZQTrackBar : public TCustomControl {
public:
    // Indexes of the colour properties.
    enum : int {
        ciBack = 0, ciTick = 1, ciDisabledTick = 2,
        ciSlideBorder = 10, ciSlideFace = 11, ciSlideGrad = 12,
        ciDisabledSlideBorder = 13, ciDisabledSlideFace = 14, ciDisabledSlideGrad = 15,
        ciDisabledThumbBorder = 16, ciDisabledThumbFace = 17, ciDisabledThumbGrad = 18,
        ciThumbBorder = 20, ciThumbFace = 21, ciThumbGrad = 22,
        ciOverThumbBorder = 30, ciOverThumbFace = 31, ciOverThumbGrad = 32,
        ciDownThumbBorder = 40, ciDownThumbFace = 41, ciDownThumbGrad = 42
    };

    explicit TZQTrackBar(TComponent* AOwner);
    std::string ClassName() const override { return "TZQTrackBar"; }

    // The colour of an index above; clNone for an unknown one.
    TColor GetColors(int Index) const;
    // Stores the colour of a known index (0 also becomes the control's colour); any
    // index makes the scheme csCustom.
    void SetColors(int Index, TColor Value);
    TColor BackColor() const { return GetColors(ciBack); }
    void SetBackColor(TColor Value) { SetColors(ciBack, Value); }
    Zqtrackbar::TColorScheme ColorScheme() const { return FColorScheme; }
    void SetColorScheme(Zqtrackbar::TColorScheme Value);
    // The 21 colours as source lines of a new scheme ("FBackColor:=clBtnFace;");
    // the caller owns the list.
    TStringList* GetColorScheme() const;

    int Position() const { return FPosition; }
    // Clamped to Min..Max; raises OnChange even when the value stays.
    void SetPosition(int Value);
    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int Value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    bool SmoothCorners() const { return FSmoothCorners; }
    void SetSmoothCorners(bool Value);
    int ThumbWidth() const { return FThumbWidth; }
    void SetThumbWidth(int Value);
    int ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int Value);

    Zqtrackbar::TBtnState ThumbState() const { return FThumbState; }
    TRect ThumbRect() const { return FThumbRect; }
    TRect SlideRect() const { return FSlideRect; }
    // Max - Min, or 1 when they are equal.
    int64_t GetTrackCount() const;
    // Strictly inside: Left < X < Right and Top < Y < Bottom.
    static bool PointInRect(int X, int Y, const TRect& Rect);
    static void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor Start, TColor End,
                                 Zqtrackbar::TFillDirection Direction)
    {
        Zqprogressbar::GradientFillRect(Canvas, Rect, Start, End, Direction);
    }

    TNotifyEvent OnChange;

    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;

private:
    // Stores a setting and paints at once.
    template <class T>
    void Store(T& Field, T Value)
    {
        Field = Value;
        Repaint();
    }
    TColor* ColorSlot(int Index);
    // The thumb's distance from the slide's start for the current position.
    void UpdateThumbOffset();
    void Change();

    TColor FBackColor = clBtnFace, FTickColor = clBlack, FDisabledTickColor = clBlack;
    TColor FSlideBorderColor = clBlack, FSlideFaceColor = clBlack, FSlideGradColor = clBlack;
    TColor FDisabledSlideBorderColor = clBlack, FDisabledSlideFaceColor = clBlack, FDisabledSlideGradColor = clBlack;
    TColor FThumbBorderColor = clBlack, FThumbFaceColor = clBlack, FThumbGradColor = clBlack;
    TColor FOverThumbBorderColor = clBlack, FOverThumbFaceColor = clBlack, FOverThumbGradColor = clBlack;
    TColor FDownThumbBorderColor = clBlack, FDownThumbFaceColor = clBlack, FDownThumbGradColor = clBlack;
    TColor FDisabledThumbBorderColor = clBlack, FDisabledThumbFaceColor = clBlack, FDisabledThumbGradColor = clBlack;
    Zqtrackbar::TColorScheme FColorScheme = Zqtrackbar::csCustom;
    int FPosition = 0, FMin = 0, FMax = 10, FFrequency = 1;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsNone;
    bool FSmoothCorners = true;
    Zqtrackbar::TBtnState FThumbState = Zqtrackbar::bsOut;
    TRect FSlideRect, FThumbRect;
    int FTrackLength = 0;
    int FThumbOffset = 0;
    int FThumbWidth = 10;
    int FThumbLength = 20;
};
