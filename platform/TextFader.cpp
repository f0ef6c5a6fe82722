/*
 * Runs a three-phase cycle of show, fade out and fade in, driven by timer ticks. Step advances
 * FStep and switches FPhase and FIndex; CurrentText and CurrentColor derive the picture from these
 * three fields, and Paint draws it. Changing the lines restarts the cycle at the first line.
 */
#include "platform/TextFader.h"

#include <algorithm>

namespace {

TColor Mix(TColor from, TColor to, int step, int steps)
{
    from = ColorToRGB(from);
    to = ColorToRGB(to);
    // Integer interpolation per channel: from 0 to 255 at step 3 of 10 gives 76. Step 0 gives
    // exactly from, and steps must not be 0.
    auto ch = [&](int a, int b) { return a + (b - a) * step / steps; };
    return RGB(ch(GetRValue(from), GetRValue(to)), ch(GetGValue(from), GetGValue(to)),
               ch(GetBValue(from), GetBValue(to)));
}

} // namespace

TZQTextFader::TZQTextFader(TComponent* AOwner)
    : TCustomControl(AOwner), FLines(std::make_unique<TStringList>()), FTimer(std::make_unique<TTimer>())
{
    SetBounds(0, 0, 200, 20);
    SetColor(clWhite);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FFadeInterval);
    FTimer->OnTimer = [this](TObject*) { Step(); };
    FLines->OnChange = [this](TObject*) { LinesChanged(); };
}

TZQTextFader::~TZQTextFader()
{
    // Both callbacks capture this, so they are silenced before the members go away.
    FLines->OnChange = nullptr;
    FTimer->SetEnabled(false);
}

void TZQTextFader::SetActive(bool v)
{
    FActive = v;
    FTimer->SetEnabled(v);
    // Stopping in mid-fade brings the current line back to full colour; FIndex is kept.
    if (!v) {
        FPhase = phShow;
        FStep = 0;
    }
    Invalidate();
}

void TZQTextFader::SetFadeInterval(unsigned v)
{
    FFadeInterval = std::max(1u, v);
    FTimer->SetInterval(FFadeInterval);
}

void TZQTextFader::LinesChanged()
{
    FIndex = 0;
    FPhase = phShow;
    FStep = 0;
    Invalidate();
}

std::string TZQTextFader::CurrentText() const
{
    return FIndex >= 0 && FIndex < FLines->Count() ? FLines->Strings(FIndex) : std::string();
}

// With the defaults, 3000 / 50 gives 60 steps; a pause shorter than one interval still counts as
// one.
int TZQTextFader::PauseSteps() const { return int(std::max(1u, FPauseTime / FFadeInterval)); }

TColor TZQTextFader::CurrentColor() const
{
    switch (FPhase) {
    case phFadeOut: return Mix(FTextColor, Color(), FStep, FFadeSteps);
    case phFadeIn: return Mix(Color(), FTextColor, FStep, FFadeSteps);
    default: return FTextColor;
    }
}

void TZQTextFader::Step()
{
    // Nothing to fade between with fewer than two lines.
    if (FLines->Count() < 2) {
        FIndex = 0;
        FPhase = phShow;
        FStep = 0;
        return;
    }
    ++FStep;
    switch (FPhase) {
    case phShow:
        if (FStep >= PauseSteps()) {
            FPhase = phFadeOut;
            FStep = 0;
        }
        break;
    case phFadeOut:
        // The line changes when the old one has reached the background colour, and the new one
        // starts from that colour, so the switch itself is not seen.
        if (FStep >= FFadeSteps) {
            FIndex = (FIndex + 1) % FLines->Count();
            FPhase = phFadeIn;
            FStep = 0;
        }
        break;
    case phFadeIn:
        if (FStep >= FFadeSteps) {
            FPhase = phShow;
            FStep = 0;
        }
        break;
    }
    Invalidate();
}

void TZQTextFader::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, ClientRect(), Color());
    std::string text = CurrentText();
    if (text.empty())
        return;
    c->SetBkMode(TRANSPARENT);
    c->Font()->Assign(Font());
    c->Font()->SetColor(CurrentColor());
    TRect r{2, 0, Width() - 2, Height()};
    unsigned a = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    c->DrawText(text, r, a | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
