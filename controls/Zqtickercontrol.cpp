/*
 * Keeps a newest-first series of minute points and five quote values, and paints them as text and,
 * in the step2 layout, as a chart. New data and setters mostly just store and invalidate; Paint
 * composes everything on FBitmap and copies it to the screen in one go. For the chart,
 * ComputeRange has to run first, because GetValToPix maps values with the FMax and FScale it
 * leaves behind. The newest point stands at the right edge and older ones run left towards the
 * text area. A press and release in step2 raises the text or the graph click event.
 */
#include "controls/Zqtickercontrol.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TZQTickerControl::TZQTickerControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Tells the framework that the control covers its whole area, which Paint does by copying a
    // full-size bitmap.
    ControlStyle() << csOpaque;
    FBitmap = std::make_unique<TBitmap>();
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FBitmap->Canvas()->Font()->Assign(ZQBrevan2::ZQDefaultFont);
    FColorInfo = std::make_unique<TZQColorInfo>();
    FColorInfo->OnChange = [this](TObject*) { Invalidate(); };
    SetParentColor(true);
    SetBounds(Left(), Top(), 224, 55);
    // With the 224 by 55 bounds just set, the frame becomes 2, 2, 222, 53.
    SetFrame();
}

TZQTickerControl::~TZQTickerControl() = default;

// ---------------------------------------------------------------- data

void TZQTickerControl::Update(int Date, int Time, int Kind, int Value)
{
    if (Kind != 30 && Kind != 3)
        return;
    TZQTickerPoint& newest = Points[0];
    // Dividing by 100 drops the seconds: 90130 and 90159 both give 901 and count as the same
    // minute. The replacement also takes over the new time.
    if (Date == newest.date && Time / 100 == newest.time / 100)
        newest = {Date, Time, Value};
    else
        AddNewData(Date, Time, Value);
    Invalidate();
}

void TZQTickerControl::AddNewData(int Date, int Time, int Value)
{
    // The clamp keeps the shift inside the Points array whatever FPointCount holds.
    int n = std::clamp(FPointCount, 0, MaxPoints);
    if (n == 0)
        return;
    // The ranges overlap, so this must be memmove. With 350 points, slots 0 to 348 move to 1 to
    // 349 and the old slot 349 is lost.
    std::memmove(&Points[1], &Points[0], sizeof(TZQTickerPoint) * size_t(n - 1));
    Points[0] = {Date, Time, Value};
}

void TZQTickerControl::SetValues(int Index, int Value)
{
    // An index outside 0 to 4 stores nothing, though the repaint still happens.
    if (Index >= 0 && Index < 5)
        FValues[Index] = Value;
    Invalidate();
}

int TZQTickerControl::GetValues(int Index) const { return Index >= 0 && Index < 5 ? FValues[Index] : 0; }

void TZQTickerControl::SetToday(int Value)
{
    FToday = Value;
    Invalidate();
}

// The layout dictates the height: 52 for step2 and 22 for step1.
void TZQTickerControl::SetStep(EStep Value)
{
    int h = Value == step2 ? 52 : 22;
    SetHeight(h);
    FBitmap->SetHeight(h);
    FStep = Value;
    Invalidate();
}

// The count sets both how many slots are used and how closely the chart packs them. Points already
// stored are left as they are.
void TZQTickerControl::SetJongmokGubun(EJonmokGugun Value)
{
    FJongmokGubun = Value;
    FPointCount = Value == jgFuture ? 365 : 350;
    Invalidate();
}

void TZQTickerControl::SetTextAreaWidth(int Value)
{
    FTextAreaWidth = Value;
    Invalidate();
}

void TZQTickerControl::SetColors(int Index, TColor Value)
{
    (Index == 0 ? FBorderColor : FInnerColor) = Value;
    Invalidate();
}

// The tag is compared as a character code, so '1' means 49 and a plain number 1 gets the normal
// colour. So do '3' and the initial 0.
TColor TZQTickerControl::GetFontColor() const
{
    switch (FValues[4]) {
    case '1':
    case '2': return FColorInfo->RiseColor();
    case '4':
    case '5': return FColorInfo->DropColor();
    default: return FColorInfo->NormColor();
    }
}

// Maps FMax to two pixels below the frame top and FMin to two above its bottom. With a frame from
// 2 to 50 and values from 30000 to 30088 the scale is 44 / 88 = 0.5, so 30044 lands at 2 + 22 + 2
// = 26. A zero scale gives mid-height. Values outside the range can land outside the frame.
int TZQTickerControl::GetValToPix(int Value) const
{
    if (FScale != 0)
        return int(FFrame.Top + FScale * float(FMax - Value) + 2);
    return FFrame.Top + (FFrame.Bottom - FFrame.Top) / 2;
}

std::string TZQTickerControl::GetValueText(int Index) const
{
    switch (Index) {
    case 1: return FormatFloat("#,##0.00", Close() * 0.01);
    case 2:
        // The arrow follows the sign of the change, whereas GetFontColor follows the tag, so the
        // two are independent. The arrow replaces the minus sign: -125 shows as 1.25 after the
        // down arrow.
        return Daebi() >= 0 ? "▲ " + FormatFloat("#,##0.00", Daebi() * 0.01)
                            : "▼ " + FormatFloat("#,##0.00", std::abs(double(Daebi())) * 0.01);
    // The rate is already in percent: the sign is a literal.
    case 3: return FormatFloat("#,##0.00", Daebi_Rate() * 0.01) + "%";
    default: return {};
    }
}

// ---------------------------------------------------------------- messages

void TZQTickerControl::SetFrame() { FFrame = {2, 2, Width() - 2, Height() - 2}; }

void TZQTickerControl::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    // Reporting the background as erased avoids flicker, since Paint covers the whole face.
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case WM_SIZE:
        // The size can change before the constructor has made the bitmap.
        if (FBitmap)
            FBitmap->SetSize(Width(), Height());
        SetFrame();
        break;
    case CM_COLORCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    case WM_LBUTTONDOWN:
        FPressed = true;
        break;
    case WM_LBUTTONUP: {
        // Read and cleared before any handler runs, so a release without a press here does nothing
        // and the state is already reset if a handler re-enters.
        bool pressed = FPressed;
        FPressed = false;
        if (!pressed || FStep != step2)
            break;
        // The halves are read as signed because coordinates can be negative when the mouse is left
        // of or above the control.
        TPoint p{SignedLo(uintptr_t(Message.LParam)), SignedHi(uintptr_t(Message.LParam))};
        // A click handler may destroy the control; the token reveals that, and the code then
        // returns without touching a member again.
        auto weak = LifeToken();
        // By default the text area covers columns 2 to 101 and the graph area starts at 100. The
        // shared columns count as text because it is tested first.
        if (PtInRect(TRect{FFrame.Left, FFrame.Top, FFrame.Left + FTextAreaWidth, FFrame.Bottom}, p)) {
            if (OnTextClick)
                OnTextClick(this);
        } else if (PtInRect(TRect{FTextAreaWidth, FFrame.Top, FFrame.Right, FFrame.Bottom}, p)) {
            if (OnGraphClick)
                OnGraphClick(this);
        }
        if (weak.expired())
            return;
        break;
    }
    default: break;
    }
    TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------- painting

void TZQTickerControl::DrawValueText(TCanvas* C, int X, int Y, const std::string& Text, bool Change)
{
    // Draws from X rightwards only for a change text left of 170, which is the step2 layout.
    // Otherwise the text ends FTextGap pixels before X: one 40 pixels wide at X = 170 starts at
    // 127.
    if (Change && X < 170)
        C->TextOut(X, Y, Text);
    else
        C->TextOut(X - C->TextWidth(Text) - FTextGap, Y, Text);
}

void TZQTickerControl::Paint()
{
    if (FBitmap->Width() != Width() || FBitmap->Height() != Height())
        FBitmap->SetSize(Width(), Height());
    TCanvas* c = FBitmap->Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    FillRect(c, ClientRect(), Color());
    c->Pen()->SetColor(FBorderColor);
    c->Pen()->SetWidth(1);
    c->Brush()->SetColor(FInnerColor);
    c->Rectangle(FFrame);
    c->SetBkMode(TRANSPARENT);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clWindowText);
    if (FStep == step1) {
        c->TextOut(5, 6, Caption());
        c->Font()->SetColor(GetFontColor());
        DrawValueText(c, 110, 6, GetValueText(1), false);
        DrawValueText(c, 170, 6, GetValueText(2), true);
        DrawValueText(c, 230, 6, GetValueText(3), false);
    } else {
        c->TextOut(7, 10, Caption());
        c->Font()->SetColor(GetFontColor());
        DrawValueText(c, FTextAreaWidth - 2, 10, GetValueText(1), false);
        DrawValueText(c, 7, 34, GetValueText(2), true);
        DrawValueText(c, FTextAreaWidth - 2, 34, GetValueText(3), false);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clWhite);
        c->Pen()->SetColor(FBorderColor);
        c->Rectangle(FTextAreaWidth, FFrame.Top, FFrame.Right, FFrame.Bottom);
        // Must come before both drawing calls, which place values through FMax and FScale.
        ComputeRange();
        // Guards the division below and skips the chart when the frame ends left of the text area.
        if (FPointCount > 0 && FFrame.Right >= FTextAreaWidth) {
            // At a width of 224 with 350 points this is (222 - 100 - 3) / 350 = 0.34 pixels, so
            // neighbouring points often share a column.
            float step = float(FFrame.Right - FTextAreaWidth - 3) / float(FPointCount);
            // The fill goes first so that the price line stays visible on top of it.
            DrawPrevCloseLine(c, step);
            DrawLine(c, step);
        }
    }
    c->Brush()->SetStyle(bsSolid);
    c->SetBkMode(OPAQUE);
    Canvas()->Draw(0, 0, FBitmap.get());
}

void TZQTickerControl::ComputeRange()
{
    // Starting with the maximum low and the minimum high lets the first point replace both.
    FMax = -99999999;
    FMin = 9999999;
    int n = FilledPoints();
    for (int i = 0; i < n; ++i) {
        FMax = std::max(FMax, Points[i].value);
        FMin = std::min(FMin, Points[i].value);
    }
    // The 4 leaves two pixels free at the top and bottom. The 64-bit difference cannot overflow,
    // and equal values give scale 0 instead of a division by zero.
    FScale = (n > 0 && FMax != FMin) ? float(FFrame.Bottom - FFrame.Top - 4) / float(int64_t(FMax) - FMin) : 0.0f;
}

int TZQTickerControl::FilledPoints() const
{
    // Before any point arrived the whole (zero) series is drawn: a flat line at
    // mid-height. Once points arrived, the slots after the oldest one are no points.
    int n = std::clamp(FPointCount, 0, MaxPoints);
    for (int i = 0; i < n; ++i)
        if (Points[i].date == 0)
            return i == 0 ? n : i;
    return n;
}

int TZQTickerControl::PointX(int Index, float Step) const
{
    if (Index == FPointCount - 1)
        return FFrame.Left + FTextAreaWidth; // the oldest point closes the chart on the left
    // With the default size and a step of 0.34, index 10 is at 220 - 3.4, truncated to 216.
    return int(float(FFrame.Right - 2) - float(Index) * Step);
}

void TZQTickerControl::DrawPrevCloseLine(TCanvas* C, float Step)
{
    int n = std::clamp(FPointCount, 0, MaxPoints);
    // The previous close takes no part in ComputeRange, so it can lie off the chart and is held to
    // the frame here.
    int base = std::clamp(GetValToPix(PrevClose()), FFrame.Top, FFrame.Bottom - 1);
    for (int i = 0; i < n; ++i) {
        const TZQTickerPoint& p = Points[i];
        // Points run from new to old, so the first one with another date ends today's part.
        if (p.date != FToday) {
            // The start of the day: one line at the oldest point of today.
            if (i > 0) {
                int x = int(float(FFrame.Right - 2) - float(i - 1) * Step);
                C->Pen()->SetColor(FBorderColor);
                C->MoveTo(x, FFrame.Top);
                C->LineTo(x, FFrame.Bottom);
            }
            break;
        }
        int x = int(float(FFrame.Right - 2) - float(i) * Step);
        int y = GetValToPix(p.value);
        if (y > FFrame.Bottom)
            y = FFrame.Bottom - 1;
        if (y < FFrame.Top)
            y = FFrame.Top;
        // A value equal to the previous close takes the fall colour, but its line then has no
        // length.
        C->Pen()->SetColor(p.value > PrevClose() ? FRiseFill : FFallFill);
        C->MoveTo(x, y);
        C->LineTo(x, base);
    }
}

void TZQTickerControl::DrawLine(TCanvas* C, float Step)
{
    // Slots not filled yet are no points: the line ends at the oldest one received.
    int n = FilledPoints();
    if (n == 0)
        return;
    int base = GetValToPix(PrevClose());
    C->Pen()->SetColor(FBorderColor);
    C->MoveTo(PointX(0, Step), GetValToPix(Points[0].value));
    for (int i = 0; i < n; ++i) {
        const TZQTickerPoint& p = Points[i];
        int x = PointX(i, Step);
        // The pen itself remembers the colour of the previous segment. A point of today equal to
        // the previous close leaves it unchanged.
        TColor old = C->Pen()->Color();
        TColor pen = old;
        if (p.date != FToday)
            pen = FBorderColor;
        else if (p.value > PrevClose())
            pen = FRiseLine;
        else if (p.value < PrevClose())
            pen = FFallLine;
        // A direct change between rise and fall is drawn in two pieces, so the colour switches on
        // the previous-close level and not in mid-slope.
        bool crosses = (old == FRiseLine && pen == FFallLine) || (old == FFallLine && pen == FRiseLine);
        if (crosses)
            C->LineTo(x, base); // close the old colour at the previous close
        C->Pen()->SetColor(pen);
        C->LineTo(x, GetValToPix(p.value));
    }
}
