// Printing the chart windows on one page (command 13014): the printer set-up first, then
// a page of every chart window where it stands under its title band.
#include "MainFrameFixture.h"

#include <gtest/gtest.h>

#include "platform/Printers.h"
#include "platform/testing/Screenshots.h"

namespace {

using namespace mainframetest;

std::string Head(const fs::path& file, size_t n)
{
    std::ifstream in(file, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    s.resize(size_t(in.gcount()));
    return s;
}

TEST(PrintCharts, TheSetUpDecidesAndThePageShowsEachWindowUnderItsBand)
{
    Started run;
    ASSERT_TRUE(run.Start()) << run.server->Log();
    TfrmAMain& f = *run.frame;
    f.SetBounds(0, 0, 1024, 600);
    ASSERT_NE(f.OpenChartByCode(10000001, false), nullptr);
    ASSERT_NE(f.OpenChartByCode(10000002, false), nullptr);
    f.ArrangeCharts(2); // one above the other; the second one half as high
    TCustomForm* second = f.MDIChildren(1);
    second->SetBounds(second->Left(), second->Top(), second->Width(), second->Height() / 2);
    const fs::path pdf = run.inst.root / "charts.pdf";
    Printer()->SetFileName(pdf.string());

    // Cancelled set-up: nothing is printed.
    run.dialogs.answer = [](const TDialogRequest& r) { return r.Kind == "PrinterSetup" ? int(mrCancel) : int(mrOk); };
    f.DispatchCommand(13014);
    EXPECT_FALSE(fs::exists(pdf));

    // Confirmed in landscape: one page written, in that orientation.
    run.dialogs.answer = [](const TDialogRequest& r) {
        if (r.Kind == "PrinterSetup" && r.Value)
            *r.Value = "landscape";
        return int(mrOk);
    };
    f.DispatchCommand(13014);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(Head(pdf, 5), "%PDF-");
    EXPECT_EQ(Printer()->Orientation(), poLandscape);

    // The picture: white between and beside the windows, each window's silver band at its
    // own place, its picture below the band.
    const TRect area = f.ChartClientRect();
    std::unique_ptr<TBitmap> picture = f.ChartWindowsPicture(area);
    ASSERT_TRUE(picture);
    picture->SaveToFile((ScreenshotFolder() / "print_charts.png").string());
    EXPECT_EQ(picture->Width(), area.Width());
    EXPECT_EQ(picture->Height(), area.Height());
    for (int i = 0; i < f.MDIChildCount(); ++i) {
        TCustomForm* w = f.MDIChildren(i);
        EXPECT_EQ(picture->Canvas()->Pixel(w->Left() + w->Width() / 2, w->Top() + 10), clSilver) << i;
        EXPECT_NE(picture->Canvas()->Pixel(w->Left() + w->Width() / 2, w->Top() + 40), clSilver) << i;
    }
    EXPECT_EQ(picture->Canvas()->Pixel(area.Width() - 2, area.Height() - 2), clWhite);

    // Nothing to picture over an empty area; a page that cannot be written is said.
    EXPECT_FALSE(f.ChartWindowsPicture(Rect(0, 0, 0, 0)));
    Printer()->SetFileName((run.inst.root / "no-such-folder" / "charts.pdf").string());
    TDialogService::ClearRequests();
    EXPECT_FALSE(f.PrintChartWindows(area));
    EXPECT_EQ(run.dialogs.Texts().size(), 1u);
    Printer()->SetFileName("");
}

} // namespace
