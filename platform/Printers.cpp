#include "platform/Printers.h"
#include "platform/qt/Graphics.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

#include <filesystem>

namespace {
constexpr int PRINT_DPI = 96;
}

class TPrinterDevice : public TCanvasDevice {
public:
    TPrinterDevice() : FPrinter(QPrinter::HighResolution)
    {
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setResolution(PRINT_DPI);
        FPrinter.setPageSize(QPageSize(QPageSize::A4));
    }
    QPainter* BeginPaint() override { return FPainter.isActive() ? &FPainter : nullptr; }
    void EndPaint() override {}
    TRect Bounds() const override
    {
        QRect r = FPrinter.pageLayout().paintRectPixels(PRINT_DPI);
        return {0, 0, r.width(), r.height()};
    }
    bool CanPaint() const override { return FPainter.isActive(); }

    QPrinter FPrinter;
    QPainter FPainter;
};

TPrinter::TPrinter() : FDevice(std::make_unique<TPrinterDevice>()), FCanvas(std::make_unique<TCanvas>())
{
    FCanvas->SetDevice(FDevice.get());
}

TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

int TPrinter::PageWidth() const { return FDevice->Bounds().Width(); }
int TPrinter::PageHeight() const { return FDevice->Bounds().Height(); }

void TPrinter::SetOrientation(TPrinterOrientation v)
{
    if (FPrinting)
        throw EPrinter("Cannot change the orientation while printing");
    FOrientation = v;
    FDevice->FPrinter.setPageOrientation(v == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::string TPrinter::DefaultFileName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The title becomes one file name, never a path.
    std::string name = FTitle.empty() ? "Dovantrix" : FTitle;
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (name == "." || name == "..")
        name = "Dovantrix";
    return (std::filesystem::path(folder.toStdString()) / (name + ".pdf")).string();
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter("Printing in progress");
    std::string file = FFileName.empty() ? DefaultFileName() : FFileName;
    FDevice->FPrinter.setOutputFileName(QString::fromStdString(file));
    FDevice->FPrinter.setDocName(QString::fromStdString(FTitle));
    if (!FDevice->FPainter.begin(&FDevice->FPrinter))
        throw EPrinter("Cannot print to " + file);
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    FLastFileName = file;
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FDevice->FPrinter.newPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter("Printer is not currently printing");
    FPrinting = false;
    FDevice->FPainter.end();
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FPrinting = false;
    FAborted = true;
    FDevice->FPrinter.abort();
    FDevice->FPainter.end();
    std::error_code ec;
    std::filesystem::remove(FLastFileName, ec);
}

TPrinter* Printer()
{
    static TPrinter printer;
    return &printer;
}
