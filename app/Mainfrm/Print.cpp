// Printing every chart window on one page (command 13014): the windows are drawn where
// they stand, each under a silver title band with its caption, and the picture goes on a
// page under the product's name and the time.

#include "app/Mainfrm.h"

#include "controls/Zqcommonvcl.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/Printers.h"

#include <memory>

std::unique_ptr<TBitmap> TfrmAMain::ChartWindowsPicture(const TRect& Area)
{
    if (Area.Width() <= 0 || Area.Height() <= 0)
        return nullptr;
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(Area.Width(), Area.Height());
    TCanvas* c = picture->Canvas();
    FillRect(c, Rect(0, 0, Area.Width(), Area.Height()), clWhite);
    c->Font()->Assign(ZQBrevan2::ZQDefaultFont);
    for (int i = MDIChildCount() - 1; i >= 0; --i) {
        TCustomForm* child = MDIChildren(i);
        if (!child)
            continue;
        // The window's picture, 20 pixels shorter than the window, below its title band.
        TBitmap image;
        child->PaintTo(&image);
        const int w = image.Width(), h = std::max(0, child->Height() - 20);
        const int left = child->Left(), top = child->Top();
        if (w > 0 && h > 0)
            c->CopyRect(Rect(left, top + 20, left + w, top + 20 + h), image.Canvas(), Rect(0, 0, w, h));
        FillRect(c, Rect(left, top, left + w, top + 17), clSilver);
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetColor(clBlack);
        c->Rectangle(left, top, left + w + 1, top + h + 21);
        std::string caption = child->Caption();
        if (size_t close = caption.find(')'); close != std::string::npos)
            caption.resize(close + 1);
        c->TextOut(left + 5, top + 3, caption);
        c->Brush()->SetStyle(bsSolid);
    }
    return picture;
}

bool TfrmAMain::PrintChartWindows(const TRect& Area)
{
    std::unique_ptr<TBitmap> picture = ChartWindowsPicture(Area);
    if (!picture)
        return false;
    TPrinter* p = Printer();
    try {
        p->SetTitle("도반트릭스");
        p->BeginDoc();
        TCanvas* c = p->Canvas();
        c->Font()->Assign(ZQBrevan2::ZQDefaultFont);
        c->TextOut(100, 2, "도반트릭스     " + FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()));
        c->StretchDraw(Rect(100, 60, p->PageWidth() - 100, p->PageHeight()), picture.get());
        p->EndDoc();
    } catch (const EPrinter& e) {
        if (p->Printing())
            p->Abort();
        // A page that cannot be written (a full disk, a folder without rights) is said,
        // never taken for printed.
        WriteLog("chart print failed: " + e.Message);
        MessageBox(e.Message, "오류", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TfrmAMain::PrintChartsCommand()
{
    if (!PrinterSetupExecute(Printer()))
        return;
    PrintChartWindows(ChartClientRect());
}
