/*
 * Checks a vertical tab bar that turns each caption into a stacked button. Tests hand over
 * captions through SetTabs, then change the index directly or click the buttons, and compare both
 * the ActiveTab flags and the painted pixels. Setting new captions rebuilds the buttons, so button
 * pointers should be fetched after SetTabs.
 */
#include "Fixture.h"

#include "controls/Zqvtabcontrol.h"

namespace {

const TColor kActive = RGB(206, 224, 255), kDeactive = RGB(226, 226, 230), kBar = RGB(205, 217, 233);

class VTab : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        bar = Place(new TZQVTabControl(form.get()), 10, 10, 80, 120);
    }
    void SetTabs(std::initializer_list<const char*> captions)
    {
        TStringList l;
        for (auto* c : captions)
            l.Add(c);
        bar->SetStrTabs(&l);
    }
    // Whether button i shows active in a render: its right border column is its fill.
    bool ShowsActive(int i)
    {
        Render();
        auto* b = bar->Button(i);
        return At(bar, b->Left() + b->Width() - 1, b->Top() + b->Height() / 2) == kActive;
    }
    TZQVTabControl* bar = nullptr;
};

} // namespace

TEST_F(VTab, TabsBecomeStackedButtonsNoneActive)
{
    EXPECT_EQ(bar->ButtonCount(), 0);
    EXPECT_EQ(bar->TabIndex(), -1);
    EXPECT_EQ(bar->Color(), kBar);
    SetTabs({"현재가", "차트", "호가"});
    ASSERT_EQ(bar->ButtonCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->Button(i)->Top(), i * 30);
        EXPECT_EQ(bar->Button(i)->Height(), 30);
        EXPECT_FALSE(bar->Button(i)->ActiveTab());
    }
    EXPECT_EQ(bar->Button(1)->Caption(), "차트");
    bar->SetTabBtnHeight(24);
    // A new height moves the existing buttons at once: 2 * 24 = 48.
    EXPECT_EQ(bar->Button(2)->Top(), 48);
}

TEST_F(VTab, TabIndexMarksButtonsAndIgnoresOutOfRange)
{
    SetTabs({"가", "나", "다"});
    bar->SetTabIndex(1);
    EXPECT_TRUE(bar->Button(1)->ActiveTab());
    EXPECT_TRUE(ShowsActive(1));
    EXPECT_FALSE(ShowsActive(0));
    // An index past the last button is dropped, not clamped, so 1 stays selected.
    bar->SetTabIndex(5);
    EXPECT_EQ(bar->TabIndex(), 1);
    // New captions rebuild the buttons; the same index again marks nothing.
    SetTabs({"라", "마", "바"});
    // The stored index is still 1, so this call changes nothing and the rebuilt button stays
    // unmarked. Going to 0 and back forces the marking.
    bar->SetTabIndex(1);
    EXPECT_FALSE(bar->Button(1)->ActiveTab());
    bar->SetTabIndex(0);
    bar->SetTabIndex(1);
    EXPECT_TRUE(bar->Button(1)->ActiveTab());
    bar->SetTabIndex(-2);
    // Negative values are stored as given, not turned into -1, and clear every mark.
    EXPECT_EQ(bar->TabIndex(), -2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar->Button(i)->ActiveTab());
}

TEST_F(VTab, ClicksAskChangingAndReportChange)
{
    SetTabs({"가", "나", "다"});
    std::vector<int> asked, changed;
    bool allow = true;
    bar->OnChanging = [&](TObject*, int i, bool& a) {
        asked.push_back(i);
        a = allow;
    };
    bar->OnChange = [&](TObject*, int i) { changed.push_back(i); };
    SimulateClick(bar->Button(2), {10, 10});
    EXPECT_EQ(bar->TabIndex(), 2);
    SimulateClick(bar->Button(2), {10, 10}); // the active one again: still asked and reported
    // The handler receives the clicked index, not the one selected before: the first click came
    // while the index was -1.
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_EQ(changed, (std::vector<int>{2, 2}));
    allow = false;
    SimulateClick(bar->Button(0), {10, 10});
    EXPECT_EQ(bar->TabIndex(), 2);
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(VTab, OutlinesOverlapAndOwnerDrawWithoutHandlerShowsBackground)
{
    SetTabs({"가", "나"});
    Render();
    auto* first = bar->Button(0);
    auto* second = bar->Button(1);
    // The first outline starts at the button's top; the second one above its own top,
    // so its top line is the first one's bottom line.
    EXPECT_EQ(At(bar, 20, first->Top()), clBlack);
    // The second button starts at 30, so the shared line is at row 29 and row 30 is already fill.
    EXPECT_EQ(At(bar, 20, second->Top() - 1), clBlack);
    EXPECT_EQ(At(bar, 20, second->Top()), kDeactive);
    bar->SetOwnerDraw(true);
    Render();
    // Row 15 lies inside the first button, where the bar's own colour now shows.
    EXPECT_EQ(At(bar, 20, 15), kBar);
    int drawn = 0;
    bar->OnOwnerDraw = [&](TObject* s, TCanvas* c, const TRect& r, const std::string& str, bool) {
        ++drawn;
        // The sender is the button being drawn, not the bar.
        EXPECT_TRUE(s == first || s == second);
        EXPECT_FALSE(str.empty());
        FillRect(c, r, clRed);
    };
    bar->Invalidate();
    Render();
    // The number of paints is not fixed, so only a lower bound is checked.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(At(bar, 20, 15), clRed);
}
