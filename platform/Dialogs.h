// Message boxes. Every box goes through one service, so that a test can answer the
// boxes and see what was asked.
#pragma once

#include "platform/FormsCtl.h"

#include <functional>
#include <string>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// MessageBox flags.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40
};
enum { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct TDialogRequest {
    std::string Kind; // "MessageDlg", "MessageBox", "InputQuery", "ColorDialog", "FontDialog", "SelectDirectory",
                      // "PrinterSetup"
    std::string Text;
    std::string Caption;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons;
    int HelpContext = 0;
    // The value a query or a choice dialog edits, as text: the input text, the colour
    // in decimal, the font as "name;height;colour;style bits", the folder. An answer may
    // change it.
    std::string* Value = nullptr;
    bool FullOpen = false; // "ColorDialog": open with the custom colours shown
};

// The answering side. Answer returns the modal result (MessageDlg) or the IDxxx value
// (MessageBox) for a request.
class TDialogService {
public:
    using Answer = std::function<int(const TDialogRequest&)>;
    // With an answer set, no box is shown: the answer is used and the request recorded.
    static void SetAnswer(Answer a);
    static void ClearAnswer();
    static const std::vector<TDialogRequest>& Requests();
    static void ClearRequests();
    static int Show(const TDialogRequest& r);
};

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
void ShowMessage(const std::string& Msg);
int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);

class TFont;
// The input query: true on OK, with Value as edited.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value);
// The colour and font dialogs: true on OK, with the choice stored.
bool SelectColor(int32_t& Color, bool FullOpen = false);
bool SelectFont(TFont* Font);
// The folder dialog, opened at Directory: true on OK with the folder picked (an empty
// choice counts as cancelled).
bool SelectDirectory(const std::string& Caption, std::string& Directory);
class TPrinter;
// The printer set-up: true on OK with the chosen orientation set on the printer. Its value
// is the orientation as "portrait" or "landscape".
bool PrinterSetupExecute(TPrinter* Printer);
// The font in the dialogs' text form and back.
std::string FontText(const TFont* Font);
void SetFontText(TFont* Font, const std::string& Text);

// The colour and font dialogs as components of a form, on SelectColor and SelectFont.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* AOwner) : TComponent(AOwner) {}
    std::string ClassName() const override { return "TColorDialog"; }
    int32_t Color() const { return FColor; }
    void SetColor(int32_t v) { FColor = v; }
    // Opens on Color; true with the chosen colour in Color on OK.
    bool Execute() { return SelectColor(FColor); }
private:
    int32_t FColor = 0;
};

class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    std::string ClassName() const override { return "TFontDialog"; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* v);
    // Opens on Font; true with the chosen font in Font on OK.
    bool Execute() { return SelectFont(FFont.get()); }
    // The dialog's Apply button: raised with Font holding the font shown.
    std::function<void(TObject* Sender)> OnApply;
private:
    std::unique_ptr<TFont> FFont;
};
