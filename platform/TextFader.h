// The text-fading label: shows its lines one at a time; on a timer the shown line fades
// into the background colour, the next one fades in from it and stays for a pause.
// One line stays shown without fading. A click raises OnClick (of the control).
#pragma once

#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/ExtCtrls.h"

#include <memory>

class TZQTextFader : public TCustomControl {
public:
    explicit TZQTextFader(TComponent* AOwner);
    ~TZQTextFader() override;
    std::string ClassName() const override { return "TZQTextFader"; }

    // The texts; any change shows the first line again at full colour.
    TStringList* Lines() const { return FLines.get(); }
    bool Active() const { return FActive; }
    void SetActive(bool v);
    // Timer period of one fade step (ms).
    unsigned FadeInterval() const { return FFadeInterval; }
    void SetFadeInterval(unsigned v);
    // Steps of one fade out or in.
    int FadeSteps() const { return FFadeSteps; }
    void SetFadeSteps(int v) { FFadeSteps = v < 1 ? 1 : v; }
    // Time a line stays shown at full colour (ms), counted in fade steps.
    unsigned PauseTime() const { return FPauseTime; }
    void SetPauseTime(unsigned v) { FPauseTime = v; }
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor v) { FTextColor = v; Invalidate(); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v) { FAlignment = v; Invalidate(); }

    int LineIndex() const { return FIndex; }
    std::string CurrentText() const;
    // The colour the line is drawn in now: the text colour, or a mix toward the
    // background while it fades.
    TColor CurrentColor() const;
    // One timer step (what the timer runs).
    void Step();

protected:
    void Paint() override;

private:
    enum TPhase { phShow, phFadeOut, phFadeIn };
    void LinesChanged();
    int PauseSteps() const;

    std::unique_ptr<TStringList> FLines;
    std::unique_ptr<TTimer> FTimer;
    bool FActive = false;
    unsigned FFadeInterval = 50, FPauseTime = 3000;
    int FFadeSteps = 10;
    TColor FTextColor = clBlack;
    TAlignment FAlignment = taLeftJustify;
    int FIndex = 0;
    TPhase FPhase = phShow;
    int FStep = 0;
};
