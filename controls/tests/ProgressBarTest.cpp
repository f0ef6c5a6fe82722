/*
 * Checks the progress bar by reading its properties back and by counting the filled pixels of a
 * rendered picture, and checks the gradient routine on plain bitmaps. The bar tests rebuild the
 * expected background with that same routine, so if the gradient test fails as well, look there
 * first. The standard bar has 200 columns inside its frame, which makes one percent two columns
 * wide.
 */
#include "Fixture.h"

#include "controls/Zqprogressbar.h"

using namespace Zqprogressbar;

namespace {

// Gives each test a fresh horizontal bar and a way to measure its fill from the picture.
class ProgressBar : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The bar ends at column 10 + 202 = 212, so the form is made wide enough to show all of
        // it.
        form->SetBounds(0, 0, 260, 200);
        bar = Place(new TZQProgressBar(form.get()), 10, 10, 202, 16);
    }
    // Columns inside the frame that differ from the background in the middle row.
    int FilledColumns()
    {
        Render();
        const int h = bar->Height(), y = h / 2;
        // The background gradient runs from top to bottom and has one colour per row, so a single
        // column stands for the whole width. It covers rows 1 to h - 2, as the frame takes the
        // first and the last.
        TBitmap back(1, h);
        GradientFillRect(back.Canvas(), Rect(0, 1, 1, h - 1), bar->BackColorFace(), bar->BackColorGrad(), fdVertical);
        int n = 0;
        // The comparison adds 1 for a column that differs. A fill colour equal to the background
        // in this row would go uncounted.
        for (int x = 1; x < bar->Width() - 1; ++x)
            n += At(bar, x, y) != back.Canvas()->Pixel(0, y);
        return n;
    }
    TZQProgressBar* bar = nullptr;
};

} // namespace

TEST_F(ProgressBar, NewBarIsADesertBarOfZeroToHundred)
{
    TZQProgressBar fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 200);
    EXPECT_EQ(fresh.Height(), 16);
    EXPECT_EQ(fresh.Position(), 0);
    EXPECT_EQ(fresh.Min(), 0);
    EXPECT_EQ(fresh.Max(), 100);
    EXPECT_EQ(fresh.Step(), 10);
    EXPECT_EQ(fresh.Orientation(), pbHorizontal);
    EXPECT_EQ(fresh.ColorScheme(), csDesert);
    EXPECT_EQ(fresh.ColorBorder(), RGB(128, 86, 0));
    EXPECT_EQ(fresh.ForeColorGrad(), RGB(183, 123, 0));
    // The shared font is not taken.
    EXPECT_NE(fresh.Font()->Name(), "굴림");
}

TEST_F(ProgressBar, HalfwayFillsHalfTheInside)
{
    bar->SetPosition(50);
    // 50 of 100 steps over 200 inner columns.
    EXPECT_EQ(FilledColumns(), 100);
    EXPECT_EQ(At(bar, 0, 8), RGB(128, 86, 0)); // frame
    EXPECT_EQ(At(bar, 201, 8), RGB(128, 86, 0));
    // The fill's gradient runs from top to bottom.
    EXPECT_NE(At(bar, 50, 2), At(bar, 50, 13));
    bar->SetPosition(0);
    EXPECT_LE(FilledColumns(), 1);
    // Past Max the fill covers the whole inside.
    bar->SetPosition(150);
    EXPECT_EQ(FilledColumns(), 200);
}

TEST_F(ProgressBar, SettersKeepTheirBounds)
{
    // One row of the table: the calls to make on a new bar and the values it must hold afterwards.
    struct Case {
        const char* what;
        std::function<void(TZQProgressBar&)> act;
        int position, min, max;
    } cases[] = {
        {"position below min is ignored", [](TZQProgressBar& b) { b.SetPosition(-1); }, 0, 0, 100},
        {"position above max is kept", [](TZQProgressBar& b) { b.SetPosition(140); }, 140, 0, 100},
        {"min above max is ignored", [](TZQProgressBar& b) { b.SetMin(101); }, 0, 0, 100},
        {"max below min is ignored", [](TZQProgressBar& b) { b.SetMin(20); b.SetMax(19); }, 0, 20, 100},
        {"min may equal max", [](TZQProgressBar& b) { b.SetMin(100); }, 0, 100, 100},
        {"steps run past max", [](TZQProgressBar& b) { b.SetPosition(95); b.StepIt(); b.StepIt(); }, 115, 0, 100},
    };
    for (const Case& c : cases) {
        // A new bar per row keeps the cases independent of their order. Two steps of 10 take 95 to
        // 115, and raising Min to 20 leaves the position at 0: changing the range does not move
        // it.
        TZQProgressBar b(nullptr);
        c.act(b);
        EXPECT_EQ(b.Position(), c.position) << c.what;
        EXPECT_EQ(b.Min(), c.min) << c.what;
        EXPECT_EQ(b.Max(), c.max) << c.what;
    }
}

TEST_F(ProgressBar, OneColourMakesTheSchemeCustom)
{
    bar->SetColorScheme(csSky);
    bar->SetBackColorFace(clRed);
    EXPECT_EQ(bar->ColorScheme(), csCustom);
    EXPECT_EQ(bar->BackColorFace(), clRed);
    // The other four colours remain those of the sky scheme; only the one that was set differs.
    EXPECT_EQ(bar->ColorBorder(), RGB(0, 89, 179));
    EXPECT_EQ(bar->BackColorGrad(), RGB(255, 255, 255));
    EXPECT_EQ(bar->ForeColorFace(), RGB(221, 238, 255));
    EXPECT_EQ(bar->ForeColorGrad(), RGB(94, 174, 255));
    // An unknown index stores nothing but still makes the scheme custom.
    bar->SetColorScheme(csToxic);
    bar->SetColors(5, clRed);
    EXPECT_EQ(bar->ColorScheme(), csCustom);
    EXPECT_EQ(bar->ForeColorGrad(), RGB(142, 142, 70));
    // Choosing csCustom records it and keeps every colour.
    bar->SetColorScheme(csNight);
    bar->SetColorScheme(csCustom);
    EXPECT_EQ(bar->ColorScheme(), csCustom);
    EXPECT_EQ(bar->BackColorFace(), RGB(0, 64, 128));
}

TEST(GradientFill, StepsRoundHalvesToEvenAndStopShortOfTheEnd)
{
    TBitmap b(6, 6);
    FillRect(b.Canvas(), Rect(0, 0, 6, 6), clWhite);
    // Red steps by 0.5: 0, 0.5, 1, 1.5 round to 0, 0, 1, 2; blue by 2: 0, 2, 4, 6.
    GradientFillRect(b.Canvas(), Rect(1, 1, 5, 5), RGB(0, 0, 0), RGB(2, 0, 8), fdHorizontal);
    // The step is the difference divided by the number of lines, 8 / 4 = 2 for blue, so the end
    // colour's 8 is not reached.
    const int reds[] = {0, 0, 1, 2}, blues[] = {0, 2, 4, 6};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.Canvas()->Pixel(1 + k, 1), RGB(reds[k], 0, blues[k])) << k;
        EXPECT_EQ(b.Canvas()->Pixel(1 + k, 4), RGB(reds[k], 0, blues[k])) << k;
    }
    // Right and bottom are exclusive: column 5 and row 5 keep the white laid down before.
    EXPECT_EQ(b.Canvas()->Pixel(5, 1), clWhite);
    EXPECT_EQ(b.Canvas()->Pixel(1, 5), clWhite);
    // Top to bottom: one colour per row.
    GradientFillRect(b.Canvas(), Rect(0, 0, 6, 2), RGB(10, 10, 10), RGB(20, 20, 20), fdVertical);
    EXPECT_EQ(b.Canvas()->Pixel(0, 0), RGB(10, 10, 10));
    // Two rows share a difference of 10, so the second is 10 + 5 = 15.
    EXPECT_EQ(b.Canvas()->Pixel(5, 1), RGB(15, 15, 15));
    // An empty rectangle draws one line's worth and nothing crashes.
    GradientFillRect(b.Canvas(), Rect(2, 2, 2, 2), clBlack, clWhite, fdVertical);
    // Nothing is compared after this; the call only has to return without a canvas.
    GradientFillRect(nullptr, Rect(0, 0, 4, 4), clBlack, clWhite, fdDiagonal);
}

TEST_F(ProgressBar, VerticalBarFillsFromTheBottom)
{
    bar->SetBounds(10, 10, 16, 102);
    bar->SetOrientation(pbVertical);
    bar->SetPosition(50);
    Render();
    // Of the inner rows 1 to 100 the lower half, 51 to 100, is filled. Rows 90 and 60 lie in it
    // and row 40 above it. They are read in one column because the fill's colour changes across
    // the bar.
    TColor fill = At(bar, 8, 90);
    EXPECT_EQ(At(bar, 8, 60), fill);
    EXPECT_NE(At(bar, 8, 40), fill);
    // The fill's gradient runs from left to right.
    EXPECT_NE(At(bar, 2, 90), At(bar, 13, 90));
}

TEST_F(ProgressBar, EmptyRangeShowsNoFill)
{
    // Min now equals Max, so a share of the range would mean dividing by zero. The bar has to come
    // out empty here, not full.
    bar->SetMin(100);
    bar->SetPosition(100);
    EXPECT_LE(FilledColumns(), 1);
}
