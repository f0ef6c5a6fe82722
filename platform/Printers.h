// The printer object. This machine has no print queue: a document goes to a PDF file
// (by default the title's name in the user's documents folder).
#pragma once

#include "platform/Graphics.h"

#include <memory>
#include <string>

ZQ_EXCEPTION_CLASS(EPrinter, Exception);

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinterDevice;

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    std::string ClassName() const override { return "TPrinter"; }

    // Starts a document; raises EPrinter while one is printing or when the file
    // cannot be written.
    void BeginDoc();
    // Finishes the document and writes the file; raises EPrinter when none is printing.
    void EndDoc();
    // Drops the document being printed.
    void Abort();
    void NewPage();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }

    // Draws on the current page while printing; coordinates are at 96 pixels per inch,
    // the resolution canvas fonts are sized for.
    TCanvas* Canvas() const { return FCanvas.get(); }
    int PageWidth() const;
    int PageHeight() const;

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& v) { FTitle = v; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation v);
    // The PDF file of the next document; empty picks the default.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& v) { FFileName = v; }
    // The file the last document went to.
    const std::string& LastFileName() const { return FLastFileName; }

private:
    std::string DefaultFileName() const;

    std::unique_ptr<TPrinterDevice> FDevice;
    std::unique_ptr<TCanvas> FCanvas;
    std::string FTitle;
    std::string FFileName;
    std::string FLastFileName;
    TPrinterOrientation FOrientation = poPortrait;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
};

// The process's printer, created on first use.
TPrinter* Printer();
