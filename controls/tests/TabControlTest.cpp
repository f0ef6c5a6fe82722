/*
 * Drives a tab strip and its paged variant on a form and checks selection, layout, close buttons,
 * scrolling, skins and pages. Make places a control, forces its window into being so that the
 * first skin is loaded, and then hands over the captions. Tests that need tab or button rectangles
 * call Render before reading them, then aim simulated clicks at those coordinates. Event handlers
 * record into locals captured by reference, so they are valid only while the test body runs.
 */
#include "Fixture.h"

#include "controls/Zqtabcontrol.h"

namespace {

class TabControl : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->SetBounds(0, 0, 400, 200);
    }
    template <class T = TZQTabControl>
    T* Make(std::initializer_list<const char*> captions, int width = 300)
    {
        auto* t = Place(new T(form.get()), 0, 0, width, 120);
        t->HandleNeeded();
        SetTabs(t, captions);
        return t;
    }
    static void SetTabs(TZQCustomTabControl* t, std::initializer_list<const char*> captions)
    {
        TStringList l;
        for (auto* c : captions)
            l.Add(c);
        t->SetStrTabs(&l);
    }
    // Gives the midpoint in whole pixels, so edges 2 and 43 give 22. at() throws if tab i has no
    // area, which is why the caller paints first.
    static TPoint Centre(const TZQCustomTabControl* t, int i)
    {
        const TRect& r = t->TabAreas().at(size_t(i)).Rect;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
};

} // namespace

TEST_F(TabControl, SkinTabIndexAndChanging)
{
    auto* t = new TZQTabControl(form.get());
    EXPECT_EQ(t->TabIndex(), 0);
    EXPECT_EQ(t->Width(), 400);
    delete t;
    t = Make({"가", "나", "다"});
    EXPECT_EQ(t->ActiveCenterTabBitmap()->Height(), 19); // the first skin, loaded with the window
    EXPECT_EQ(t->TabCaptionMargin(), 6);
    EXPECT_EQ(t->TabIndex(), 0);
    std::vector<int> asked, changed;
    bool allow = true;
    t->OnChanging = [&](TObject*, int i, bool& a) {
        asked.push_back(i);
        a = allow;
    };
    t->OnChange = [&](TObject*, int i) { changed.push_back(i); };
    // With three tabs the index is clamped at both ends: 99 becomes 2, the last tab, and -5
    // becomes -1, no selection.
    t->SetTabIndex(99);
    EXPECT_EQ(t->TabIndex(), 2);
    t->SetTabIndex(-5);
    EXPECT_EQ(t->TabIndex(), -1);
    allow = false;
    t->SetTabIndex(1);
    EXPECT_EQ(t->TabIndex(), -1);
    // The refused request is asked about as well, so there are three entries here but two in
    // changed.
    EXPECT_EQ(asked, (std::vector<int>{0, 2, -1})); // the index selected before
    EXPECT_EQ(changed, (std::vector<int>{2, -1}));
    SetTabs(t, {});
    EXPECT_EQ(t->TabIndex(), -1);
}

TEST_F(TabControl, LayoutStripHeightClicksAndEmptyCentres)
{
    auto* t = Make({"현재가", "차트", "호가"});
    EXPECT_EQ(t->ClientRect().Top, 19);
    Render();
    const auto& areas = t->TabAreas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].Rect.Left, 2);
    EXPECT_EQ(areas[1].Rect.Left, areas[0].Rect.Right + 1);
    // The total is the left margin of 2 plus the plain widths. No gap term is added, although each
    // area starts one past the Right of its neighbour.
    EXPECT_EQ(t->GetTabTotalWidth(0), 2 + t->GetIndexWidth(0) + t->GetIndexWidth(1) + t->GetIndexWidth(2));
    SimulateClick(t, Centre(t, 2));
    EXPECT_EQ(t->TabIndex(), 2);
    // An inactive set without a centre leaves those tabs out and takes no room.
    TBitmap none;
    t->SetBitmap(TZQCustomTabControl::DeactiveCenter, &none);
    EXPECT_EQ(t->GetIndexWidth(0), 0);
    t->SetTabLeftMargin(5);
    Render();
    // Tab 2 was selected by the click and keeps its active centre. Tabs 0 and 1 now have width 0,
    // so tab 2 starts right at the new margin of 5.
    EXPECT_EQ(t->TabAreas()[2].Rect.Left, 5);

    auto* empty = Make({}, 200);
    empty->SetTop(130);
    // Without tabs there is no strip to reserve, so the client area starts at 0 instead of 19.
    EXPECT_EQ(empty->ClientRect().Top, 0);
}

TEST_F(TabControl, CloseButtonsOfTheSecondSkin)
{
    auto* t = Make({"가", "나", "다"});
    t->SetShowCloseBtn(true);
    Render();
    // The first skin has no close bitmaps: nothing shows or reacts.
    const TRect& a = t->TabAreas()[1].Rect;
    // Aims near the top right corner of tab 1, where a close button would be expected.
    SimulateClick(t, {a.Right - 8, a.Top + 5});
    EXPECT_EQ(t->Tabs()->Count(), 3);
    EXPECT_EQ(t->TabIndex(), 1); // the click selected the tab instead

    // The new style brings the close bitmaps. The Render below must come before CloseBtnRect is
    // read.
    t->SetTabStyle(tsStyle2);
    EXPECT_EQ(t->ActiveFontColor(), clRed);
    Render();
    std::vector<std::string> asked;
    bool allow = false;
    t->OnClickCloseBtn = [&](TObject*, int, const std::string& caption, bool& a) {
        asked.push_back(caption);
        a = allow;
    };
    int changes = 0;
    t->OnChange = [&](TObject*, int) { ++changes; };
    TRect close = t->CloseBtnRect(2);
    SimulateClick(t, {close.Left + 2, close.Top + 2});
    EXPECT_EQ(t->Tabs()->Count(), 3);
    EXPECT_EQ(t->TabIndex(), 1); // kept, and not selected either
    allow = true;
    close = t->CloseBtnRect(1);
    SimulateClick(t, {close.Left + 2, close.Top + 2});
    // Tab 2 was refused and tab 1 allowed. The handler is asked both times, before anything is
    // deleted.
    EXPECT_EQ(asked, (std::vector<std::string>{"다", "나"}));
    EXPECT_EQ(t->Tabs()->Count(), 2);
    EXPECT_EQ(t->TabIndex(), -1); // the selected tab went: none selected, no event
    EXPECT_EQ(changes, 0);
    // Hovering a close button marks it; leaving the control clears the mark.
    Render();
    close = t->CloseBtnRect(0);
    t->Perform(WM_MOUSEMOVE, 0, MakeLParam(close.Left + 1, close.Top + 1));
    EXPECT_EQ(t->CloseIndex(), 0);
    t->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(t->CloseIndex(), -1);
}

TEST_F(TabControl, UpDownScrollsWhileTabsDoNotFit)
{
    auto* t = Make({"삼성전기전자", "한빛화학", "새솔자동차", "가람반도체", "누리포털"}, 160);
    ASSERT_NE(t->UpDown(), nullptr);
    TUpDown* ud = t->UpDown();
    EXPECT_EQ(ud->Left(), 160 - 30);
    EXPECT_EQ(ud->Max(), 5);
    int steps = 0;
    // Step returns false once the position can no longer move. The cap of 10 keeps a control that
    // never stops from hanging the test.
    while (ud->Step(updUp) && steps < 10)
        ++steps;
    EXPECT_GT(steps, 0);
    EXPECT_LT(steps, 5);
    // It stopped at the first position from which the rest fits.
    EXPECT_LT(t->GetTabTotalWidth(ud->Position()), 160 - 30);
    // Together with the line above this pins the exact stop: the tabs from Position fit in 130
    // pixels, those from one earlier do not. The check steps > 0 keeps Position - 1 from going
    // negative.
    EXPECT_GE(t->GetTabTotalWidth(ud->Position() - 1), 160 - 30);
    Render();
    EXPECT_EQ(t->TabAreas()[size_t(ud->Position())].Rect.Left, 2);
    while (ud->Step(updDown)) {
    }
    EXPECT_EQ(ud->Position(), 0);
    // Wide enough again: the up-down goes.
    t->SetWidth(390);
    // ud still holds the old pointer, so it is not used past this point.
    EXPECT_EQ(t->UpDown(), nullptr);
}

TEST_F(TabControl, LoadedControlKeepsItsStreamedSkin)
{
    auto* t = new TZQTabControl(form.get());
    // Marks the control as being loaded before style and margin are set. Otherwise creating the
    // window would load the first skin and its margin of 6 over the streamed 3.
    t->SetInitCount(1);
    t->SetTabStyleVar(tsStyle2);
    t->SetTabCaptionMargin(3);
    t->SetParent(form.get());
    t->HandleNeeded();
    EXPECT_EQ(t->TabStyle(), tsStyle2);
    EXPECT_EQ(t->TabCaptionMargin(), 3);
    EXPECT_TRUE(t->ActiveCenterTabBitmap()->Empty()); // nothing loaded over it
}

TEST_F(TabControl, PagesFollowTheTabs)
{
    auto* p = Make<TZQPageControl>({"가", "나", "다", "라", "마"});
    ASSERT_NE(p->GetPage(4), nullptr);
    EXPECT_EQ(p->PageControl()->PageCount(), 5);
    EXPECT_EQ(p->PageControl()->ActivePageIndex(), 0);
    // Keeps the page pointers as identities, because indices shift once a tab is deleted.
    std::vector<TTabSheet*> pages;
    for (int i = 0; i < 5; ++i)
        pages.push_back(p->GetPage(i));
    p->SetTabIndex(3);
    EXPECT_EQ(p->PageControl()->ActivePage(), pages[3]);
    EXPECT_TRUE(pages[3]->Visible());
    // The client panel fills the area below the strip; the page fills the panel.
    Render();
    EXPECT_EQ(p->ClientPanel()->Top(), p->GetTabHeight());
    // Both origins are taken to screen coordinates so that they can be compared whatever the
    // parent of each control is.
    TPoint pageOrigin = pages[3]->ClientToScreen({0, 0});
    TPoint panelOrigin = p->ClientPanel()->ClientToScreen({0, 0});
    EXPECT_EQ(pageOrigin.X, panelOrigin.X);
    EXPECT_EQ(pageOrigin.Y, panelOrigin.Y);
    EXPECT_EQ(pages[3]->Width(), p->ClientPanel()->Width());

    // Closing tab 3 frees its own page; the others stay with their tabs.
    p->SetTabIndex(1);
    p->DeleteTab(3);
    EXPECT_EQ(p->PageControl()->PageCount(), 4);
    std::vector<TTabSheet*> left;
    for (int i = 0; i < 4; ++i)
        left.push_back(p->GetPage(i));
    // pages[3] is freed by now and may not be dereferenced. The old page 4 has moved to index 3.
    EXPECT_EQ(left, (std::vector<TTabSheet*>{pages[0], pages[1], pages[2], pages[4]}));
    EXPECT_EQ(p->TabIndex(), 1);
    EXPECT_EQ(p->PageControl()->ActivePage(), pages[1]);
    delete p;
    // Deleting the control must leave nothing behind that the form still owns.
    EXPECT_EQ(form->ComponentCount(), 0);
}
