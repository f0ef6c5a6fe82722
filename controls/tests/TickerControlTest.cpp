#include "Fixture.h"

#include "controls/Zqtickercontrol.h"

#include <string>
#include <vector>

namespace {

class Ticker : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->SetBounds(0, 0, 260, 120);
        t = new TZQTickerControl(form.get());
        t->SetParent(form.get());
        t->SetLeft(10);
        t->SetTop(10);
        t->SetCaption("종합지수");
    }
    // The pixels of one column of the chart, top to bottom, inside the frame.
    std::vector<TColor> Column(int x)
    {
        Render();
        std::vector<TColor> v;
        for (int y = t->Frame().Top + 1; y < t->Frame().Bottom - 1; ++y)
            v.push_back(At(t, x, y));
        return v;
    }
    TZQTickerControl* t = nullptr;
};

} // namespace

TEST_F(Ticker, UpdateMergesWithinTheMinuteAndFiltersKinds)
{
    EXPECT_EQ(t->Width(), 224);
    EXPECT_EQ(t->Height(), 55);
    t->Update(20261221, 90510, 30, 100);
    t->Update(20261221, 90540, 3, 110); // same minute: replaces
    EXPECT_EQ(t->Points[0].value, 110);
    EXPECT_EQ(t->Points[0].time, 90540);
    EXPECT_EQ(t->Points[1].value, 0);
    t->Update(20261221, 90600, 40, 999); // another kind: ignored
    EXPECT_EQ(t->Points[0].value, 110);
    t->Update(20261221, 100510, 30, 120); // 10:05 after 09:05: a new point
    EXPECT_EQ(t->Points[0].value, 120);
    EXPECT_EQ(t->Points[1].value, 110);
    t->Update(20261222, 100540, 30, 130); // same minute of another day: a new point
    EXPECT_EQ(t->Points[0].value, 130);
    EXPECT_EQ(t->Points[2].value, 110);

    // Only the points of one day are kept: the oldest falls out.
    for (int i = 0; i < 350; ++i)
        t->AddNewData(20261223, i, i);
    EXPECT_EQ(t->Points[349].value, 0);
    EXPECT_EQ(t->Points[350].value, 0); // beyond the day: untouched
    t->SetJongmokGubun(jgFuture);
    EXPECT_EQ(t->PointCount(), 365);
    t->AddNewData(20261223, 1, 777);
    EXPECT_EQ(t->Points[350].value, 0);
    EXPECT_EQ(t->Points[1].value, 349);
}

TEST_F(Ticker, TextsAndColoursFollowTheChangeCode)
{
    struct Case {
        int daebi;
        const char* text;
    };
    for (Case k : {Case{0, "▲ 0.00"}, Case{-1250, "▼ 12.50"}, Case{123456, "▲ 1,234.56"}}) {
        t->SetDaebi(k.daebi);
        EXPECT_EQ(t->GetValueText(2), k.text);
    }
    t->SetClose(265012);
    t->SetDaebi_Rate(-125);
    EXPECT_EQ(t->GetValueText(1), "2,650.12");
    EXPECT_EQ(t->GetValueText(3), "-1.25%");
    const TZQColorInfo* ci = t->ColorInfo();
    for (auto [tag, colour] : {std::pair{'1', ci->RiseColor()}, std::pair{'2', ci->RiseColor()},
                               std::pair{'3', ci->NormColor()}, std::pair{'4', ci->DropColor()},
                               std::pair{'5', ci->DropColor()}, std::pair{'x', ci->NormColor()}}) {
        t->SetDaebi_Tag(tag);
        EXPECT_EQ(t->GetFontColor(), colour) << tag;
    }
    EXPECT_EQ(t->GetValues(9), 0);
    EXPECT_EQ(t->Daebi_Tag(), 'x');
}

TEST_F(Ticker, ChartRunsAtMidHeightWhenFlatAndFillsAgainstTheClose)
{
    // All points zero: the line runs at mid-height in the border colour.
    int x = t->Frame().Right - 30;
    auto flat = Column(x);
    int mid = t->GetValToPix(0) - t->Frame().Top - 1;
    EXPECT_EQ(mid + t->Frame().Top + 1, t->Frame().Top + (t->Frame().Bottom - t->Frame().Top) / 2);
    EXPECT_EQ(flat[size_t(mid)], t->BorderColor());
    EXPECT_EQ(flat[size_t(mid) - 3], clWhite);

    // Today's points above the close fill down to it in the rise fill colour; points of
    // the day before are not filled.
    const int today = 20261221;
    t->SetToday(today);
    t->SetPrevClose(1000);
    for (int i = 0; i < 350; ++i)
        t->Points[i] = {i < 100 ? today : today - 1, 0, i < 100 ? 1200 : 800};
    auto col = Column(t->Frame().Right - 2 - 10); // about point 10: today
    int top = t->GetValToPix(1200), base = t->GetValToPix(1000);
    ASSERT_LT(top, base);
    EXPECT_EQ(col[size_t((top + base) / 2 - t->Frame().Top - 1)], RGB(235, 200, 210));
    auto old = Column(t->TextAreaWidth() + 20); // a point of the day before
    EXPECT_EQ(old[size_t((top + base) / 2 - t->Frame().Top - 1)], clWhite);
}

TEST_F(Ticker, ClicksOnTheTextAndTheChart)
{
    std::vector<std::string> got;
    t->OnTextClick = [&](TObject*) { got.push_back("text"); };
    t->OnGraphClick = [&](TObject*) { got.push_back("graph"); };
    t->OnClick = [&](TObject*) { got.push_back("click"); };
    SimulateClick(t, {50, 20});
    SimulateClick(t, {160, 20});
    EXPECT_EQ(got, (std::vector<std::string>{"text", "click", "graph", "click"}));
    got.clear();
    t->SetStep(step1);
    EXPECT_EQ(t->Height(), 22);
    SimulateClick(t, {50, 10});
    EXPECT_EQ(got, (std::vector<std::string>{"click"}));
}
