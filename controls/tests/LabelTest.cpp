/*
 * Renders labels and label panels on a test form and checks their pixels, bounds and event counts.
 * A test places a control, changes its properties and calls Render before it reads pixels, because
 * At and RowsOf look at the last picture and not at the live control. Expected text sizes are
 * measured with the control's own font, so the tests do not depend on the metrics of one
 * particular font.
 */
#include "Fixture.h"

#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"

namespace {

const TColor kBorder = RGB(116, 116, 116);

// The rows of a control in the last render that hold a pixel of the given colour.
std::pair<int, int> RowsOf(TBitmap& shot, const TControl* c, TColor colour)
{
    // Both stay -1 if no pixel matches, so callers check first >= 0 before they use the rows. The
    // loops leave out the outermost pixel on each side, which keeps a one-pixel frame of the same
    // colour out of the result.
    int first = -1, last = -1;
    for (int y = 1; y < c->Height() - 1; ++y)
        for (int x = 1; x < c->Width() - 1; ++x)
            if (shot.Canvas()->Pixel(c->Left() + x, c->Top() + y) == colour) {
                // Set at the first match only, while last moves on with each matching row: matches
                // in rows 5, 6 and 9 give {5, 9}. One hit settles a row, hence the break.
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

int TextWidthOf(const TControl* c, const std::string& s)
{
    // Measuring needs a canvas with the right font but no room to draw, so one pixel is enough.
    // The font is taken at the time of the call; change the control's font before calling, not
    // after.
    TBitmap b(1, 1);
    b.Canvas()->Font()->Assign(c->Font());
    return b.Canvas()->TextWidth(s);
}

} // namespace

using Label = FormFixture;

TEST_F(Label, NewLabelFaceAndAutoSizeToTextPlusOneSpace)
{
    auto* l = new TZQLabel(form.get());
    EXPECT_EQ(l->Width(), 83);
    EXPECT_EQ(l->Height(), 21);
    EXPECT_EQ(l->Color(), clWhite);
    // Switched off before the label is shown, so that it keeps 83 x 21 and (82, 20) is still its
    // bottom right pixel.
    l->SetAutoSize(false);
    l->SetParent(form.get());
    l->SetLeft(10);
    l->SetTop(10);
    EXPECT_EQ(l->B2evanVersion(), ZQBrevan2::ZQVersion);
    Render();
    EXPECT_EQ(At(l, 0, 0), kBorder);
    EXPECT_EQ(At(l, 82, 20), kBorder);
    EXPECT_EQ(At(l, 40, 1), clWhite);

    l->SetAutoSize(true);
    l->SetCaption("종목 코드");
    EXPECT_EQ(l->Width(), TextWidthOf(l, "종목 코드 "));
    int shortW = l->Width();
    l->SetCaption("종목 코드 입력창");
    EXPECT_GT(l->Width(), shortW);
    // The width must now stay that of the long caption. A label that still fitted itself to "A"
    // would end up narrower than shortW.
    l->SetAutoSize(false);
    l->SetCaption("A");
    EXPECT_GT(l->Width(), shortW); // no longer fitted
}

TEST_F(Label, RightAlignedAutoSizedLabelKeepsItsRightEdge)
{
    auto* l = Place(new TZQLabel(form.get()), 20, 10, 83, 21);
    l->SetAlignment(taRightJustify);
    l->SetCaption("12");
    // Taken after the first caption, since that caption may already have moved the left edge. The
    // longer text then has to grow to the left.
    int right = l->Left() + l->Width();
    l->SetCaption("123,456,789");
    EXPECT_EQ(l->Left() + l->Width(), right);
    EXPECT_LT(l->Left(), 20 + 83 - 1);
}

TEST_F(Label, LayoutPlacesTheLineVertically)
{
    auto* l = Place(new TZQLabel(form.get()), 10, 10, 100, 60);
    l->SetAutoSize(false);
    l->Font()->SetColor(clBlack);
    l->SetCaption("가나다");
    TBitmap probe(1, 1);
    probe.Canvas()->Font()->Assign(l->Font());
    // The line's height decides the free space: with a height of 12, centring moves the text down
    // (60 - 12) / 2 = 24 rows and bottom layout moves it 48.
    int th = probe.Canvas()->TextHeight("가나다");

    Render();
    auto top = RowsOf(shot, l, clBlack);
    l->SetLayout(tlCenter);
    Render();
    auto centre = RowsOf(shot, l, clBlack);
    l->SetLayout(tlBottom);
    Render();
    auto bottom = RowsOf(shot, l, clBlack);
    // Without this check a caption that was not drawn at all would give -1 for the rows and
    // confuse the differences below. Comparing differences cancels the blank rows a font leaves
    // above its glyphs.
    ASSERT_GE(top.first, 0);
    EXPECT_EQ(centre.first - top.first, (60 - th) / 2);
    EXPECT_EQ(bottom.first - top.first, 60 - th);
}

TEST_F(Label, DisabledCaptionIsEmbossedAndAmpersandIsShown)
{
    auto* on = Place(new TZQLabel(form.get()), 10, 10, 100, 21);
    on->SetAutoSize(false);
    on->SetCaption("&A");
    auto* off = Place(new TZQLabel(form.get()), 10, 40, 100, 21);
    off->SetAutoSize(false);
    off->SetCaption("&A");
    off->SetEnabled(false);
    Render();
    // The ampersand is drawn: the text is as wide as "&A", not "A".
    int darkRight = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 1; y < 20; ++y)
            if (At(on, x, y) == clBlack)
                darkRight = std::max(darkRight, x);
    // The slack of a few pixels allows for blank columns at the end of the last glyph: if "&A"
    // measures 14, the last black column must be 13 or more. The frame is grey and does not count
    // as black.
    EXPECT_GE(darkRight, 2 + TextWidthOf(on, "&A") - 3);
    bool shadow = false, highlight = false;
    for (int x = 1; x < 99; ++x)
        for (int y = 1; y < 20; ++y) {
            // The button colours are system colours, while a pixel holds a plain RGB value, so
            // they are resolved before comparing.
            shadow |= At(off, x, y) == ColorToRGB(clBtnShadow);
            highlight |= At(off, x, y) == ColorToRGB(clBtnHighlight);
        }
    EXPECT_TRUE(shadow);
    // A white highlight cannot be told from the white face, so in that case the check holds by
    // itself.
    EXPECT_TRUE(highlight || ColorToRGB(clBtnHighlight) == clWhite);
}

TEST_F(Label, TransparentLabelShowsItsPictureAndIsStoredOnlyOnceSet)
{
    auto* l = Place(new TZQLabel(form.get()), 10, 10, 40, 20);
    l->SetAutoSize(false);
    TBitmap red(40, 20);
    FillRect(red.Canvas(), Rect(0, 0, 40, 20), clRed);
    l->Picture()->SetBitmap(&red);
    Render();
    EXPECT_EQ(At(l, 10, 10), clWhite); // an opaque label paints over its picture
    EXPECT_FALSE(l->TransparentSet());
    l->SetTransparent(false); // same value: not marked
    EXPECT_FALSE(l->TransparentSet());
    l->SetTransparent(true);
    EXPECT_TRUE(l->TransparentSet());
    Render();
    EXPECT_EQ(At(l, 10, 10), clRed);
    EXPECT_EQ(At(l, 0, 0), kBorder);
    // Without the frame the outermost pixel shows the form, yet the picture still starts at (1,
    // 1): the one-pixel inset does not depend on the border.
    l->SetBorderStyle(ZQBrevan2::bsNone);
    Render();
    EXPECT_EQ(At(l, 0, 0), clWhite); // the form below
    EXPECT_EQ(At(l, 1, 1), clRed);
}

// ---------------------------------------------------------------- label panel

using LabelPanel = FormFixture;

TEST_F(LabelPanel, EdgesAndPaddingShrinkTheClientAreaOfAlignedChildren)
{
    auto* p = Place(new TZQLabelPanel(form.get()), 10, 10, 120, 80);
    auto* child = new TZQLabelPanel(form.get());
    child->SetParent(p);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 120, 80));
    // Turns on the four edges through pointers to their setters. With one pixel of edge and 5 of
    // padding per side, the child of the 120 x 80 panel runs from 6 to 120 - 6 = 114 and from 6 to
    // 80 - 6 = 74.
    for (auto set : {&TZQPanelEdge::SetLeft, &TZQPanelEdge::SetTop, &TZQPanelEdge::SetRight, &TZQPanelEdge::SetBottom})
        (p->Edge()->*set)(true);
    ZQBrevan2::TZQRect pad(5, 5, 5, 5);
    p->SetPadding(&pad);
    EXPECT_EQ(child->BoundsRect(), Rect(6, 6, 114, 74));
    // One value changed realigns at once; negative padding counts as none.
    p->Padding()->SetLeft(10);
    EXPECT_EQ(child->Left(), 11);
    p->Padding()->SetTop(-4);
    EXPECT_EQ(child->Top(), 1);
}

TEST_F(LabelPanel, EdgeSetterRaisesChangeEvenForTheSameValue)
{
    TZQPanelEdge e(nullptr);
    int changes = 0;
    e.OnChange = [&](TObject*) { ++changes; };
    e.SetLeft(false);
    e.SetLeft(false);
    TZQPanelEdge other(nullptr);
    e.Assign(&other);
    // Two setter calls that change nothing and one Assign of an equal edge make three
    // notifications.
    EXPECT_EQ(changes, 3);

    auto* p = Place(new TZQLabelPanel(form.get()), 10, 10, 100, 50);
    int resizes = 0;
    p->OnResize = [&](TObject*) { ++resizes; };
    p->Edge()->SetTop(false);
    // The resize event serves as the sign of a realignment here; the panel's own size does not
    // change.
    EXPECT_GT(resizes, 0); // realigned
    EXPECT_EQ(p->Width(), 100);
}

TEST_F(LabelPanel, PaintsBackgroundEdgesCaptionAndHooks)
{
    auto* p = Place(new TZQLabelPanel(form.get()), 10, 10, 100, 40);
    p->Edge()->SetLeft(true);
    p->Edge()->SetBottom(true);
    p->SetBorderColor(clBlue);
    p->SetCaption("조회");
    p->SetShowCaption(true);
    p->SetFontColor(clRed);
    p->SetAlignment(taCenter);
    Render();
    EXPECT_EQ(At(p, 0, 10), clBlue);
    EXPECT_EQ(At(p, 50, 39), clBlue);
    EXPECT_EQ(At(p, 99, 0), clSilver); // no right or top edge
    auto rows = RowsOf(shot, p, clRed);
    ASSERT_GE(rows.first, 0);
    // The rows run from 0 to 39, so their middle is 19.5. Dividing by 2.0 keeps the half, and the
    // tolerance of 4 allows for glyphs that do not fill their line evenly.
    EXPECT_NEAR((rows.first + rows.second) / 2.0, 19.5, 4);

    // A handler that clears DoDraw paints the face itself; OnPaint is then not raised.
    bool painted = false;
    p->OnPaint = [&](TObject*, TCanvas*) { painted = true; };
    p->OnBeforePaint = [](TObject*, TCanvas* c, bool& doDraw) {
        FillRect(c, Rect(0, 0, 100, 40), clGreen);
        doDraw = false;
    };
    Render();
    EXPECT_EQ(At(p, 0, 10), clGreen);
    EXPECT_FALSE(painted);
    p->OnBeforePaint = nullptr;
    Render();
    EXPECT_TRUE(painted);
}

TEST_F(LabelPanel, MouseEventsFireOncePerCrossing)
{
    auto* p = Place(new TZQLabelPanel(form.get()), 20, 20, 60, 40);
    int leaves = 0, enters = 0;
    p->OnMouseLeave = [&](TObject*) { ++leaves; };
    // Entering with no OnMouseEnter handler set must pass quietly. The second half swaps the
    // handlers, so leaves has to stay at 1.
    SimulateEnter(p, true);
    SimulateEnter(p, false);
    EXPECT_EQ(leaves, 1);
    p->OnMouseLeave = nullptr;
    p->OnMouseEnter = [&](TObject*) { ++enters; };
    SimulateEnter(p, true);
    SimulateEnter(p, false);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}
