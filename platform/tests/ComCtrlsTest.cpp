/*
 * Exercises the up-down control, the page control and a form with a fixed border, through both
 * code and simulated clicks. Handlers append what they are told to a vector, so the tests can
 * check the order and number of events as well as the final state. Handlers that refuse a change,
 * or free the control in the middle of one, cover the paths where a change must stop.
 */
#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"

#include <gtest/gtest.h>

#include <memory>

TEST(UpDown, ArrowHalvesStepInsideTheRangeAndAskFirst)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->Show();
    auto* ud = new TUpDown(form.get());
    ud->SetParent(form.get());
    ud->SetOrientation(udHorizontal);
    ud->SetBounds(10, 10, 30, 20);
    ud->SetMax(2);
    std::vector<std::pair<int, TUpDownDirection>> asked;
    bool allow = true;
    // The handler gets the proposed position before it is applied and can refuse it through the
    // reference.
    ud->OnChangingEx = [&](TObject*, bool& a, int v, TUpDownDirection d) {
        asked.push_back({v, d});
        a = allow;
    };
    // The control is 30 wide, so its halves meet at x 15: 25 falls in the right one and 3 in the
    // left.
    SimulateClick(ud, {25, 10}); // right half: up
    EXPECT_EQ(ud->Position(), 1);
    SimulateClick(ud, {3, 10}); // left half: down
    EXPECT_EQ(ud->Position(), 0);
    SimulateClick(ud, {3, 10}); // asked with -1, but the position stays inside
    EXPECT_EQ(ud->Position(), 0);
    allow = false;
    SimulateClick(ud, {25, 10});
    EXPECT_EQ(ud->Position(), 0);
    // All four clicks asked, including the one whose step was out of range and the one refused.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[2], std::make_pair(-1, updDown));
    EXPECT_EQ(asked[3], std::make_pair(1, updUp));
}

TEST(PageControl, OnlyTheActivePageShowsAndFreedPagesLeave)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* pc = new TPageControl(form.get());
    pc->SetParent(form.get());
    auto* a = new TTabSheet(form.get());
    a->SetPageControl(pc);
    auto* b = new TTabSheet(form.get());
    b->SetPageControl(pc);
    EXPECT_EQ(pc->PageCount(), 2);
    // Adding pages activates none of them.
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    pc->SetActivePageIndex(1);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(b->BoundsRect(), pc->ClientRect());
    // Freeing the active page takes it out of the control and leaves no page active; the remaining
    // one does not move up.
    delete b;
    EXPECT_EQ(pc->PageCount(), 1);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    // An index past the end selects no page instead of failing.
    pc->SetActivePageIndex(7);
    EXPECT_EQ(pc->ActivePageIndex(), -1);
    EXPECT_EQ(a->PageIndex(), 0);
    delete pc; // its pages go with it
    // The form owned the control and both sheets, so a count of 0 shows that deleting pc also
    // freed sheet a.
    EXPECT_EQ(form->ComponentCount(), 0);
}

TEST(FixedBorderForm, CodeCanStillResizeIt)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->SetBorderStyle(bsSingle);
    form->Show();
    form->SetHeight(240);
    EXPECT_EQ(form->Height(), 240);
    // The painted picture is measured too, so the new height must reach what is drawn and not just
    // the property.
    TBitmap shot;
    form->PaintTo(&shot);
    EXPECT_EQ(shot.Height(), 240);
}

TEST(PageControl, ATabClickAsksOnChangingAndTellsOnChangeOnceThePageShows)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* pc = new TPageControl(form.get());
    pc->SetParent(form.get());
    pc->SetBounds(0, 0, 300, 200);
    auto* a = new TTabSheet(form.get());
    a->SetCaption("Field List");
    a->SetPageControl(pc);
    auto* b = new TTabSheet(form.get());
    b->SetCaption("Text");
    b->SetPageControl(pc);
    pc->SetActivePage(a);
    form->Show();
    // Pages sit below the tabs now that some show.
    EXPECT_EQ(a->Top(), TPageControl::TabHeight + 4);

    std::vector<std::string> seen;
    bool allow = true;
    // Both handlers name the active page: OnChanging still sees the old one, OnChange already the
    // new one.
    pc->OnChanging = [&](TObject*, bool& ok) {
        seen.push_back("changing " + pc->ActivePage()->Caption());
        ok = allow;
    };
    pc->OnChange = [&](TObject*) { seen.push_back("change " + pc->ActivePage()->Caption()); };
    pc->SetActivePage(b);   // in code: no events
    pc->SetActivePage(a);
    EXPECT_TRUE(seen.empty());

    const TRect tab = pc->TabRect(1);
    // A tab without width could not be hit, and the clicks below would prove nothing.
    ASSERT_GT(tab.Width(), 0);
    SimulateClick(pc, {tab.Left + 3, tab.Top + 5});
    EXPECT_EQ(pc->ActivePage(), b);
    SimulateClick(pc, {tab.Left + 3, tab.Top + 5});   // the active tab: nothing
    allow = false;
    const TRect first = pc->TabRect(0);
    SimulateClick(pc, {first.Left + 3, first.Top + 5});
    EXPECT_EQ(pc->ActivePage(), b);
    // The first click gives two entries, the click on the active tab none, and the refused one
    // just its question.
    EXPECT_EQ(seen, (std::vector<std::string>{"changing Field List", "change Text", "changing Text"}));

    // A handler that frees the page control ends the change there.
    allow = true;
    // pc is gone once the handler returns, so ChangePage must answer false without touching its
    // members, and pc must not be used after this.
    pc->OnChanging = [&](TObject*, bool&) { delete pc; };
    EXPECT_FALSE(pc->ChangePage(0));

    // With every tab hidden the strip goes and the pages take the whole frame.
    auto* hidden = new TPageControl(form.get());
    hidden->SetParent(form.get());
    auto* p = new TTabSheet(form.get());
    p->SetPageControl(hidden);
    p->SetTabVisible(false);
    hidden->SetActivePage(p);
    // The top is a fixed 6 here, against TabHeight + 4 when tabs show, and the hidden tab's
    // rectangle has no width to click.
    EXPECT_EQ(p->Top(), 6);
    EXPECT_EQ(hidden->TabRect(0).Width(), 0);
}
