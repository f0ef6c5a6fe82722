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
    TPrinterDevice() : printer_(QPrinter::HighResolution)
    {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setResolution(PRINT_DPI);
        printer_.setPageSize(QPageSize(QPageSize::A4));
    }
    QPainter* BeginPaint() override { return painter_.isActive() ? &painter_ : nullptr; }
    void EndPaint() override {}
    TRect Bounds() const override
    {
        QRect r = printer_.pageLayout().paintRectPixels(PRINT_DPI);
        return {0, 0, r.width(), r.height()};
    }
    bool CanPaint() const override { return painter_.isActive(); }

    QPrinter printer_;
    QPainter painter_;
};

TPrinter::TPrinter() : device_(std::make_unique<TPrinterDevice>()), canvas_(std::make_unique<TCanvas>())
{
    canvas_->SetDevice(device_.get());
}

TPrinter::~TPrinter()
{
    if (printing_)
        Abort();
}

int TPrinter::PageWidth() const { return device_->Bounds().Width(); }
int TPrinter::PageHeight() const { return device_->Bounds().Height(); }

void TPrinter::SetOrientation(TPrinterOrientation v)
{
    if (printing_)
        throw EPrinter("Cannot change the orientation while printing");
    orientation_ = v;
    device_->printer_.setPageOrientation(v == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::string TPrinter::DefaultFileName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The title becomes one file name, never a path.
    std::string name = title_.empty() ? "Dovantrix" : title_;
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (name == "." || name == "..")
        name = "Dovantrix";
    return (std::filesystem::path(folder.toStdString()) / (name + ".pdf")).string();
}

void TPrinter::BeginDoc()
{
    if (printing_)
        throw EPrinter("Printing in progress");
    std::string file = fileName_.empty() ? DefaultFileName() : fileName_;
    device_->printer_.setOutputFileName(QString::fromStdString(file));
    device_->printer_.setDocName(QString::fromStdString(title_));
    if (!device_->painter_.begin(&device_->printer_))
        throw EPrinter("Cannot print to " + file);
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    lastFileName_ = file;
}

void TPrinter::NewPage()
{
    if (!printing_)
        throw EPrinter("Printer is not currently printing");
    device_->printer_.newPage();
    ++pageNumber_;
}

void TPrinter::EndDoc()
{
    if (!printing_)
        throw EPrinter("Printer is not currently printing");
    printing_ = false;
    device_->painter_.end();
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    printing_ = false;
    aborted_ = true;
    device_->printer_.abort();
    device_->painter_.end();
    std::error_code ec;
    std::filesystem::remove(lastFileName_, ec);
}

TPrinter* Printer()
{
    static TPrinter printer;
    return &printer;
}
