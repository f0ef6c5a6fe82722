/*
 * Follows a printer through its document cycle and checks the PDF file that results. BeginDoc
 * opens the document, drawing goes to the printer's canvas, NewPage moves on, and EndDoc finishes
 * the file or Abort discards it. Calls out of that order raise EPrinter.
 */
#include "platform/Printers.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

int CountPages(const std::string& pdf)
{
    // The excluded letter keeps the page tree node, "/Type /Pages", out of the count. The
    // expression is a named object because the iterators keep a pointer to it.
    std::regex page("/Type\\s*/Page[^s]");
    return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(Printer, DocumentsGoToAPdfFileOfTheirPages)
{
    TempDir dir;
    TPrinter printer;
    printer.SetFileName(dir.File("out.pdf"));
    printer.SetTitle("two pages");
    // A4 at 96 pixels per inch, less the margins.
    EXPECT_GT(printer.PageWidth(), 600);
    // An A4 sheet is 210 mm wide, about 794 pixels at this resolution, so even the full width
    // stays below the bound.
    EXPECT_LT(printer.PageWidth(), 800);
    EXPECT_GT(printer.PageHeight(), printer.PageWidth());
    EXPECT_THROW(printer.EndDoc(), EPrinter);

    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_TRUE(printer.Canvas()->HandleAllocated());
    printer.Canvas()->TextOut(100, 2, "Hanbit Trading 한빛");
    TBitmap bitmap(40, 20);
    FillRect(bitmap.Canvas(), Rect(0, 0, 40, 20), clRed);
    printer.Canvas()->StretchDraw(Rect(100, 60, 500, 260), &bitmap);
    printer.NewPage();
    printer.Canvas()->Rectangle(10, 10, 100, 100);
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(printer.Canvas()->HandleAllocated());

    std::string pdf = ReadBytes(dir.File("out.pdf"));
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountPages(pdf), 2);
    EXPECT_EQ(printer.LastFileName(), dir.File("out.pdf"));

    printer.SetOrientation(poLandscape);
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
}

TEST(Printer, AnUnwritableFileOrAnAbortLeavesNoDocument)
{
    TempDir dir;
    TPrinter printer;
    printer.SetFileName(dir.File("missing/folder/out.pdf"));
    // The bad path must show at BeginDoc, before anything is drawn, and must leave the printer
    // usable for the next document.
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    EXPECT_FALSE(printer.Printing());

    printer.SetFileName(dir.File("dropped.pdf"));
    printer.BeginDoc();
    printer.Canvas()->Rectangle(10, 10, 100, 100);
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(std::filesystem::exists(dir.File("dropped.pdf")));
}

} // namespace
