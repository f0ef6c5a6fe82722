/*
 * Drives the text fader through pause, fade-out, line change and fade-in, first by calling Step by
 * hand and then through its timer on a manual clock. In the stepped test each Step stands for one
 * fade interval, so pause and fade lengths can be counted exactly. The timed test moves the clock
 * and pumps messages instead, since the timer needs both to fire.
 */
#include "platform/TextFader.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"

TEST(TextFader, FadesOutToTheBackgroundThenTheNextLineFadesIn)
{
    TZQTextFader f(nullptr);
    f.SetColor(RGB(255, 255, 255));
    f.SetTextColor(RGB(0, 0, 0));
    f.SetFadeInterval(10);
    f.SetFadeSteps(4);
    f.SetPauseTime(20); // two steps at full colour
    f.Lines()->Add("첫째");
    for (int i = 0; i < 5; ++i)
        f.Step(); // one line: never fades
    EXPECT_EQ(f.CurrentColor(), RGB(0, 0, 0));
    f.Lines()->Add("둘째");
    EXPECT_EQ(f.LineIndex(), 0);
    f.Step();
    f.Step(); // pause over: fading out begins
    std::vector<int> reds;
    // Black moves to white in quarters, with fractions cut off: 255 * 1 / 4 gives 63, then 127,
    // 191 and 255.
    for (int i = 0; i < 4; ++i) {
        f.Step();
        reds.push_back(GetRValue(f.CurrentColor()));
    }
    // Gone at the last step: the next line takes its place in the background colour.
    EXPECT_EQ(reds, (std::vector<int>{63, 127, 191, 255}));
    EXPECT_EQ(f.LineIndex(), 1);
    EXPECT_EQ(f.CurrentText(), "둘째");
    EXPECT_EQ(f.CurrentColor(), RGB(255, 255, 255));
    for (int i = 0; i < 4; ++i)
        f.Step();
    EXPECT_EQ(f.CurrentColor(), RGB(0, 0, 0));
    // New texts (cleared, one added) show at once at full colour.
    f.Lines()->Clear();
    f.Lines()->Add("새 소식");
    EXPECT_EQ(f.LineIndex(), 0);
    EXPECT_EQ(f.CurrentText(), "새 소식");
    EXPECT_EQ(f.CurrentColor(), RGB(0, 0, 0));
}

TEST(TextFader, RunsOnItsTimerWhileActiveAndClicks)
{
    auto clock = std::make_shared<TManualClock>();
    SetClock(clock);
    {
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 40);
        form->Show();
        auto* f = new TZQTextFader(form.get());
        f->SetParent(form.get());
        f->SetFadeInterval(50);
        f->SetFadeSteps(2);
        f->SetPauseTime(50);
        f->Lines()->Add("a");
        f->Lines()->Add("b");
        int clicks = 0;
        f->OnClick = [&](TObject* s) { clicks += s == f; };
        SimulateClick(f, {10, 10});
        EXPECT_EQ(clicks, 1);
        // Active, it would need three ticks to change line: one of pause (50 / 50) and two of
        // fading. Six leave no doubt.
        for (int i = 0; i < 6; ++i) {
            clock->Advance(50);
            PumpFor(5);
        }
        EXPECT_EQ(f->LineIndex(), 0); // not active: still
        f->SetActive(true);
        EXPECT_TRUE(PumpUntil([&] {
            clock->Advance(50);
            return f->LineIndex() == 1;
        }));
        // The new line has just arrived in the background colour; stopping shows it in full text
        // colour at once.
        f->SetActive(false);
        EXPECT_EQ(f->CurrentColor(), f->TextColor());
    }
    SetClock(nullptr);
}
