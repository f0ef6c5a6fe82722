/*
 * A slider control that maps an integer range onto a pixel track and draws itself through an
 * off-screen bitmap. Painting is also the layout step: it works out the track length, the thumb
 * offset and the thumb and slide rectangles, and the mouse handlers test and drag against those
 * stored results. Setters and mouse handlers therefore change the fields first and then ask for a
 * repaint. The thumb state, which is out, over or down, links the mouse handlers to the choice of
 * colours. Colours come from a scheme row or are set singly by index.
 */
#include "controls/Zqtrackbar.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Zqtrackbar;

namespace {

// Tick, slide border/face/grad, thumb, over-thumb and down-thumb border/face/grad.
using TSchemeRow = std::array<TColor, 13>;

// By scheme, csDesert first.
constexpr std::array<TSchemeRow, 6> kSchemes = {{
    {RGB(157, 106, 0), RGB(191, 130, 0), RGB(255, 185, 40), RGB(255, 233, 187), RGB(136, 91, 0),
     RGB(255, 218, 140), RGB(217, 147, 0), RGB(128, 86, 0), RGB(255, 203, 94), RGB(183, 123, 0),
     RGB(128, 86, 0), RGB(193, 131, 0), RGB(255, 181, 26)},
    {RGB(75, 154, 29), RGB(82, 164, 32), RGB(120, 217, 62), RGB(214, 244, 193), RGB(50, 103, 18),
     RGB(170, 232, 130), RGB(85, 171, 33), RGB(55, 111, 21), RGB(167, 231, 124), RGB(74, 149, 30),
     RGB(55, 111, 21), RGB(81, 162, 32), RGB(147, 225, 94)},
    {RGB(136, 136, 136), RGB(114, 114, 114), RGB(192, 192, 192), RGB(234, 234, 234), RGB(97, 97, 97),
     RGB(225, 225, 225), RGB(163, 163, 163), RGB(116, 116, 116), RGB(209, 209, 209), RGB(149, 149, 149),
     RGB(116, 116, 116), RGB(153, 153, 153), RGB(193, 193, 193)},
    {RGB(45, 141, 200), RGB(0, 122, 244), RGB(117, 186, 255), RGB(210, 233, 255), RGB(0, 99, 198),
     RGB(179, 217, 255), RGB(36, 146, 255), RGB(0, 89, 179), RGB(159, 207, 255), RGB(0, 124, 249),
     RGB(0, 89, 179), RGB(26, 140, 255), RGB(128, 191, 255)},
    {RGB(255, 91, 91), RGB(255, 66, 66), RGB(255, 130, 130), RGB(255, 219, 198), RGB(215, 0, 0),
     RGB(255, 194, 157), RGB(255, 102, 102), RGB(215, 0, 0), RGB(255, 184, 140), RGB(255, 81, 81),
     RGB(215, 0, 0), RGB(255, 102, 102), RGB(255, 184, 140)},
    {RGB(164, 164, 0), RGB(170, 119, 0), RGB(251, 217, 26), RGB(254, 250, 218), RGB(132, 79, 0),
     RGB(255, 255, 198), RGB(230, 184, 0), RGB(132, 79, 0), RGB(255, 255, 106), RGB(196, 156, 0),
     RGB(132, 79, 0), RGB(230, 184, 0), RGB(255, 233, 145)},
}};

// Round to the nearest, ties to even (the default rounding of lrint).
int Round(double v) { return int(std::lrint(v)); }

} // namespace

TZQTrackBar::TZQTrackBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Position and limits are written straight to their fields here, which bypasses the clamping,
    // repainting and OnChange of the setters. The colour fields other than the background get
    // their first values from SetColorScheme.
    SetBounds(Left(), Top(), 100, 28);
    FPosition = 0;
    FMin = 0;
    FMax = 10;
    FFrequency = 1;
    FOrientation = trHorizontal;
    FTickMarks = tmBottomRight;
    FTickStyle = tsNone;
    FSmoothCorners = true;
    FThumbWidth = 10;
    FThumbLength = 20;
    FBackColor = clBtnFace;
    SetParentColor(true);
    SetColorScheme(csDesert);
    FThumbState = bsOut;
}

// The single mapping from colour index to field, shared by GetColors and SetColors. A new colour
// index needs a case here, otherwise reading it gives clNone and writing it stores nothing.
TColor* TZQTrackBar::ColorSlot(int Index)
{
    switch (Index) {
    case ciBack: return &FBackColor;
    case ciTick: return &FTickColor;
    case ciDisabledTick: return &FDisabledTickColor;
    case ciSlideBorder: return &FSlideBorderColor;
    case ciSlideFace: return &FSlideFaceColor;
    case ciSlideGrad: return &FSlideGradColor;
    case ciDisabledSlideBorder: return &FDisabledSlideBorderColor;
    case ciDisabledSlideFace: return &FDisabledSlideFaceColor;
    case ciDisabledSlideGrad: return &FDisabledSlideGradColor;
    case ciDisabledThumbBorder: return &FDisabledThumbBorderColor;
    case ciDisabledThumbFace: return &FDisabledThumbFaceColor;
    case ciDisabledThumbGrad: return &FDisabledThumbGradColor;
    case ciThumbBorder: return &FThumbBorderColor;
    case ciThumbFace: return &FThumbFaceColor;
    case ciThumbGrad: return &FThumbGradColor;
    case ciOverThumbBorder: return &FOverThumbBorderColor;
    case ciOverThumbFace: return &FOverThumbFaceColor;
    case ciOverThumbGrad: return &FOverThumbGradColor;
    case ciDownThumbBorder: return &FDownThumbBorderColor;
    case ciDownThumbFace: return &FDownThumbFaceColor;
    case ciDownThumbGrad: return &FDownThumbGradColor;
    default: return nullptr;
    }
}

TColor TZQTrackBar::GetColors(int Index) const
{
    // The const_cast lets the getter reuse the non-const lookup; the slot is only read.
    const TColor* slot = const_cast<TZQTrackBar*>(this)->ColorSlot(Index);
    return slot ? *slot : clNone;
}

void TZQTrackBar::SetColors(int Index, TColor Value)
{
    if (TColor* slot = ColorSlot(Index)) {
        *slot = Value;
        // The background lives in two places, FBackColor and the control's own Color. Paint fills
        // with Color but the rounded corners use FBackColor, so both have to agree.
        if (Index == ciBack)
            SetColor(Value);
    }
    // One colour set by hand means the set no longer matches a scheme row; the remaining colours
    // keep their values.
    FColorScheme = csCustom;
    Repaint();
}

// Loads a whole row of colours for the values csDesert to csSun. Any other value is merely
// recorded and leaves the current colours in place. The background and the disabled colours are
// the same for all the table's schemes, so they are not part of the rows.
void TZQTrackBar::SetColorScheme(TColorScheme Value)
{
    FColorScheme = Value;
    if (Value >= csDesert && Value <= csSun) {
        const TSchemeRow& s = kSchemes[Value - csDesert];
        FBackColor = clBtnFace;
        FDisabledTickColor = RGB(192, 192, 192);
        FDisabledSlideBorderColor = RGB(190, 190, 190);
        FDisabledSlideFaceColor = RGB(216, 216, 216);
        FDisabledSlideGradColor = RGB(232, 232, 232);
        FDisabledThumbBorderColor = RGB(181, 181, 181);
        FDisabledThumbFaceColor = RGB(234, 234, 234);
        FDisabledThumbGradColor = RGB(207, 207, 207);
        // The order here must match the columns of TSchemeRow exactly, because the loop below
        // pairs them by position. A column added to the row needs a target added here, or the loop
        // would read past the end of this array.
        TColor* targets[] = {&FTickColor, &FSlideBorderColor, &FSlideFaceColor, &FSlideGradColor,
                             &FThumbBorderColor, &FThumbFaceColor, &FThumbGradColor, &FOverThumbBorderColor,
                             &FOverThumbFaceColor, &FOverThumbGradColor, &FDownThumbBorderColor,
                             &FDownThumbFaceColor, &FDownThumbGradColor};
        for (size_t i = 0; i < s.size(); ++i)
            *targets[i] = s[i];
    }
    Invalidate();
}

// Writes the current colours as assignment statements, one per line, each indented by 16 spaces
// and shaped like "FTickColor:=...;". The list is newly allocated and the caller has to delete it.
TStringList* TZQTrackBar::GetColorScheme() const
{
    const std::pair<const char*, TColor> lines[] = {
        {"FBackColor", FBackColor},
        {"FTickColor", FTickColor},
        {"FSlideBorderColor", FSlideBorderColor},
        {"FSlideFaceColor", FSlideFaceColor},
        {"FSlideGradColor", FSlideGradColor},
        {"FThumbBorderColor", FThumbBorderColor},
        {"FThumbFaceColor", FThumbFaceColor},
        {"FThumbGradColor", FThumbGradColor},
        {"FOverThumbBorderColor", FOverThumbBorderColor},
        {"FOverThumbFaceColor", FOverThumbFaceColor},
        {"FOverThumbGradColor", FOverThumbGradColor},
        {"FDownThumbBorderColor", FDownThumbBorderColor},
        {"FDownThumbFaceColor", FDownThumbFaceColor},
        {"FDownThumbGradColor", FDownThumbGradColor},
        {"FDisabledTickColor", FDisabledTickColor},
        {"FDisabledSlideBorderColor", FDisabledSlideBorderColor},
        {"FDisabledSlideFaceColor", FDisabledSlideFaceColor},
        {"FDisabledSlideGradColor", FDisabledSlideGradColor},
        {"FDisabledThumbBorderColor", FDisabledThumbBorderColor},
        {"FDisabledThumbFaceColor", FDisabledThumbFaceColor},
        {"FDisabledThumbGradColor", FDisabledThumbGradColor},
    };
    auto* list = new TStringList();
    for (const auto& [name, color] : lines)
        list->Add(std::string(16, ' ') + name + ":=" + ColorToString(color) + ";");
    return list;
}

// The number of steps between the limits, used as a divisor, so an empty range counts as 1. The
// limits are widened before subtracting because a range such as -2000000000 to 2000000000 does not
// fit in an int.
int64_t TZQTrackBar::GetTrackCount() const
{
    return FMax == FMin ? 1 : int64_t(FMax) - int64_t(FMin);
}

// All four edges are excluded: with a thumb from 0 to 10, an X of 0 misses and 1 to 9 hit.
bool TZQTrackBar::PointInRect(int X, int Y, const TRect& Rect)
{
    return Rect.Left < X && X < Rect.Right && Rect.Top < Y && Y < Rect.Bottom;
}

// Converts the position to pixels from the start of the track. With a track of 90 pixels, limits 0
// and 10 and position 5, the offset is 90 / 10 * 5 = 45. It depends on FTrackLength, so Paint
// calls it again after measuring the track.
void TZQTrackBar::UpdateThumbOffset()
{
    FThumbOffset = Round(double(FTrackLength) / double(GetTrackCount()) * (double(FPosition) - double(FMin)));
}

void TZQTrackBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TZQTrackBar::SetPosition(int Value)
{
    // The clamp relies on FMin not exceeding FMax, which SetMin and SetMax maintain.
    FPosition = std::clamp(Value, FMin, FMax);
    UpdateThumbOffset();
    Repaint();
    // Comes last so that a handler sees the new position and offset. It fires even when the value
    // is the same as before.
    Change();
}

// A minimum above the maximum is cut down to the maximum: with limits 0 and 10, setting 15 gives
// 10 and pulls the position up to 10. OnChange does not fire, even if the position moved.
void TZQTrackBar::SetMin(int Value)
{
    if (Value > FMax)
        Value = FMax;
    FMin = Value;
    if (FPosition < FMin)
        FPosition = FMin;
    UpdateThumbOffset();
    Repaint();
}

// Unlike SetMin, this lets the new value win and drags the other limit along: with limits 0 and
// 10, setting -5 makes both limits and the position -5. OnChange does not fire here either.
void TZQTrackBar::SetMax(int Value)
{
    if (Value < FMin)
        FMin = Value;
    FMax = Value;
    if (FPosition > FMax)
        FPosition = FMax;
    UpdateThumbOffset();
    Repaint();
}

void TZQTrackBar::SetFrequency(int Value) { Store(FFrequency, Value); }
void TZQTrackBar::SetOrientation(TTrackBarOrientation Value) { Store(FOrientation, Value); }
void TZQTrackBar::SetTickMarks(TTickMark Value) { Store(FTickMarks, Value); }
void TZQTrackBar::SetTickStyle(TTickStyle Value) { Store(FTickStyle, Value); }
void TZQTrackBar::SetSmoothCorners(bool Value) { Store(FSmoothCorners, Value); }
void TZQTrackBar::SetThumbWidth(int Value) { Store(FThumbWidth, Value); }
void TZQTrackBar::SetThumbLength(int Value) { Store(FThumbLength, Value); }

// Picks the colours for the current state, lays out the slide and thumb, then draws slide, thumb
// and ticks in that order so the thumb covers the slide. The rectangles stored on the way are what
// the mouse handlers hit-test until the next paint.
void TZQTrackBar::Paint()
{
    const bool enabled = Enabled();
    TColor slideBorder = FSlideBorderColor, slideFace = FSlideFaceColor, slideGrad = FSlideGradColor;
    TColor tick = FTickColor;
    TColor thumbBorder = FThumbBorderColor, thumbFace = FThumbFaceColor, thumbGrad = FThumbGradColor;
    if (FThumbState == bsOver) {
        thumbBorder = FOverThumbBorderColor;
        thumbFace = FOverThumbFaceColor;
        thumbGrad = FOverThumbGradColor;
    } else if (FThumbState == bsDown) {
        thumbBorder = FDownThumbBorderColor;
        thumbFace = FDownThumbFaceColor;
        thumbGrad = FDownThumbGradColor;
    }
    // Checked after the thumb state so that the disabled colours win over a hovered or pressed
    // thumb.
    if (!enabled) {
        slideBorder = FDisabledSlideBorderColor;
        slideFace = FDisabledSlideFaceColor;
        slideGrad = FDisabledSlideGradColor;
        tick = FDisabledTickColor;
        thumbBorder = FDisabledThumbBorderColor;
        thumbFace = FDisabledThumbFaceColor;
        thumbGrad = FDisabledThumbGradColor;
    }
    if (Color() != FBackColor)
        SetColor(FBackColor);

    const TRect client = TCustomControl::ClientRect();
    const int W = client.Width(), H = client.Height();
    // Everything is drawn here and copied to the screen in one step at the end, which avoids
    // flicker. The size is kept at 1 or more for a control with an empty client area.
    TBitmap work(std::max(1, W), std::max(1, H));
    TCanvas* c = work.Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->Pen()->SetColor(Color());
    // One pixel larger on every side, so the outline falls outside and only the fill shows.
    c->Rectangle(-1, -1, W + 1, H + 1);

    const bool horizontal = FOrientation == trHorizontal;
    // A bar no longer than its thumb has no track: the thumb stays at the start.
    FTrackLength = std::max(0, (horizontal ? W : H) - FThumbWidth);
    // The thumb follows the position at every paint, so a position set before the
    // first paint or a resize lands where it belongs.
    UpdateThumbOffset();
    // Halving by an arithmetic shift keeps a thumb longer than the bar centred on it.
    if (horizontal) {
        // With a height of 28 and a thumb length of 20 the thumb spans 4 to 24. The slide takes
        // roughly the middle third: 28 / 3 + 1 = 10, so it spans 10 to 18.
        int top = (H - FThumbLength) >> 1;
        FThumbRect = Rect(FThumbOffset, top, FThumbOffset + FThumbWidth, top + FThumbLength);
        int slideTop = H / 3 + 1;
        FSlideRect = Rect(0, slideTop, W, H - slideTop);
    } else {
        int left = (W - FThumbLength) >> 1;
        FThumbRect = Rect(left, FThumbOffset, left + FThumbLength, FThumbOffset + FThumbWidth);
        int slideLeft = W / 3 + 1;
        FSlideRect = Rect(slideLeft, 0, W - slideLeft, H);
    }

    // Puts the background colour on the four corner pixels to make them look rounded. It has to
    // follow the outline, which would otherwise paint over them.
    auto corners = [&](const TRect& r) {
        if (!FSmoothCorners)
            return;
        c->SetPixel(r.Left, r.Top, FBackColor);
        c->SetPixel(r.Left, r.Bottom - 1, FBackColor);
        c->SetPixel(r.Right - 1, r.Top, FBackColor);
        c->SetPixel(r.Right - 1, r.Bottom - 1, FBackColor);
    };
    // With a clear brush the Rectangle calls below draw only outlines; a solid one would cover the
    // gradients.
    c->Brush()->SetStyle(bsClear);
    GradientFillRect(c, FSlideRect, slideFace, slideGrad, horizontal ? fdVertical : fdHorizontal);
    c->Pen()->SetColor(slideBorder);
    c->Rectangle(FSlideRect);
    corners(FSlideRect);
    GradientFillRect(c, FThumbRect, thumbFace, thumbGrad, horizontal ? fdHorizontal : fdVertical);
    c->Pen()->SetColor(thumbBorder);
    c->Rectangle(FThumbRect);
    corners(FThumbRect);

    // Widened for the same reason as in GetTrackCount, but kept at 0 for an empty range so that
    // just one tick is drawn.
    const int64_t span = int64_t(FMax) - int64_t(FMin);
    if (span >= 0 && FTickStyle != tsNone) {
        c->Pen()->SetColor(tick);
        const double L = FTrackLength, T = double(GetTrackCount());
        // Half the thumb width shifts each tick to where the thumb's middle stands at that value.
        // On a 100-pixel bar with a 10-pixel thumb, value 5 of 10 lies at 45 + 5 = 50.
        const int h = FThumbWidth >> 1;
        const bool topLeft = FTickMarks == tmTopLeft || FTickMarks == tmBoth;
        const bool bottomRight = FTickMarks == tmBottomRight || FTickMarks == tmBoth;
        // Draws the tick for the value i steps above FMin, on one or both sides of the bar. LineTo
        // leaves out its end point, so each mark is 3 pixels long.
        auto draw = [&](int64_t i) {
            if (horizontal) {
                if (topLeft) {
                    int x = Round(L * double(i) / T + h);
                    c->MoveTo(x, 0);
                    c->LineTo(x, 3);
                }
                if (bottomRight) {
                    int x = Round(L * double(i) / T) + h;
                    c->MoveTo(x, H - 3);
                    c->LineTo(x, H);
                }
            } else {
                int y = Round(L * double(i) / T) + h;
                if (topLeft) {
                    c->MoveTo(0, y);
                    c->LineTo(3, y);
                }
                if (bottomRight) {
                    c->MoveTo(W - 3, y);
                    c->LineTo(W, y);
                }
            }
        };
        // Manual style marks just the two ends, and a single one when they coincide.
        if (FTickStyle == tsManual) {
            draw(0);
            if (span > 0)
                draw(span);
        } else {
            // Only the multiples of the frequency and the last value carry a tick.
            const int64_t step = FFrequency == 0 ? 1 : std::abs(int64_t(FFrequency));
            // The sign of the frequency is ignored and 0 counts as 1. The 64-bit counter cannot
            // overflow when the span is close to the int limits.
            for (int64_t i = 0; i <= span; i += step)
                draw(i);
            // Adds the end mark if the loop stepped over it: a span of 10 with step 3 gives 0, 3,
            // 6, 9 and then 10. With step 5 the loop has already drawn 10.
            if (span % step != 0)
                draw(span);
        }
    }
    Canvas()->Draw(0, 0, &work);
}

void TZQTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (!Enabled())
        return;
    // Only a press inside the thumb starts a drag, and only if there is a range to move through. A
    // press elsewhere on the bar leaves the position alone.
    if (PointInRect(X, Y, FThumbRect) && FMax > FMin)
        FThumbState = bsDown;
    Repaint();
}

// Without a drag this just tracks whether the pointer is over the thumb. During a drag it turns
// the pointer into a position, which then decides the offset, so the thumb moves in whole steps.
void TZQTrackBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!Enabled())
        return;
    if (FThumbState != bsDown) {
        FThumbState = PointInRect(X, Y, FThumbRect) ? bsOver : bsOut;
    } else {
        // The pointer is taken as the thumb's middle. With a 10-pixel thumb, a 90-pixel track and
        // limits 0 and 10, X = 52 gives offset 47, then 10 * 47 / 90 = 5.2, so position 5 and a
        // thumb offset of 45.
        int offset = (FOrientation == trHorizontal ? X : Y) - (FThumbWidth >> 1);
        offset = std::clamp(offset, 0, FTrackLength);
        // Without a track the division would be by zero, so the position stays as it is.
        if (FTrackLength > 0)
            FPosition = int(int64_t(FMin) + int64_t(std::llrint(double(GetTrackCount()) * offset / FTrackLength)));
        UpdateThumbOffset();
        // Fires on every move of a drag, whether or not the position changed.
        Change();
    }
    Repaint();
}

void TZQTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!Enabled())
        return;
    // Ends the drag. The rectangle is the one from the last paint, so the thumb stays highlighted
    // only if the pointer is released over it.
    FThumbState = PointInRect(X, Y, FThumbRect) ? bsOver : bsOut;
    Repaint();
}

void TZQTrackBar::Resize()
{
    TCustomControl::Resize();
    // The layout is derived from the client size while painting, so a repaint is all a new size
    // needs.
    Repaint();
}

// The inherited handler runs first for the messages that need a follow-up, so that the code after
// it works with the updated state.
void TZQTrackBar::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        TCustomControl::WndProc(Message);
        Repaint();
        return;
    case CM_MOUSELEAVE:
        TCustomControl::WndProc(Message);
        if (Enabled()) {
            // A drag goes on when the pointer leaves the control; only a mere hover is dropped.
            if (FThumbState != bsDown)
                FThumbState = bsOut;
            Repaint();
        }
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(Message);
        Repaint();
        return;
    case CM_PARENTCOLORCHANGED:
        TCustomControl::WndProc(Message);
        // Takes over the colour the base class has just adopted. Otherwise the next Paint would
        // see a difference and set the old background again.
        FBackColor = Color();
        return;
    // A non-zero result tells Windows that the background is done, which prevents a flash of plain
    // background before each paint.
    case WM_ERASEBKGND:
        Message.Result = 1; // the face is painted whole
        return;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}
