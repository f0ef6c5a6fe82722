#pragma once
// The real-time notice window "☆펠루톡☆": a notice's title, content, link address and
// symbol next to the main frame. "코드연동" passes the symbol to the companion's control
// window and to every running main frame of the user; the link opens in the browser.
// Closing frees it; the frame owns the open ones.

#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Messages.h"

class TZQLabel;
class TZQImgButton;
class TZQLabelPanel;

// A read-only box of wrapped lines (the notice's title and content).
class TPeluMemo : public TCustomControl {
public:
    explicit TPeluMemo(TComponent* AOwner);
    std::string ClassName() const override { return "TPeluMemo"; }
    TStringList* Lines() { return &FLines; }

protected:
    void Paint() override;

private:
    TStringList FLines;
};

class TPeluTokF : public TForm {
public:
    // NoticeText: "title|content|link" (only "|" separates); CodeCaption: the symbol's name
    // for the button; BCode: the symbol, 0 for none.
    TPeluTokF(TComponent* AOwner, const std::string& NoticeText, const std::string& CodeCaption, int BCode);
    std::string ClassName() const override { return "TPeluTokF"; }
    // Creates and shows a notice owned by AOwner (the frame).
    static TPeluTokF* Open(TComponent* AOwner, const std::string& NoticeText, const std::string& CodeCaption,
                           int BCode);

    TPeluMemo* mmoTitle;
    TPeluMemo* mmoContents;
    TZQLabelPanel* pnlJongMok;
    TZQImgButton* btnCode;
    TZQLabelPanel* pnlURL;
    TZQImgButton* btnLink;
    TZQLabel* lblTitle;
    TZQLabel* lblCode;
    TZQLabel* lblContents;

    const std::string& Title() const { return FTitle; }
    const std::string& Contents() const { return FContents; }
    const std::string& URL() const { return FURL; }
    int BCode() const { return FBCode; }

    // Posts __BREVANCHART2_SETBCODE__ (code, 10) to each receiving window.
    void btnCodeClick(TObject* Sender);
    void btnLinkClick(TObject* Sender);
    // The receiving windows: the companion's control window ("TControlF", title with
    // "ControlF") and the main frames ("TfrmAMain", title with "도반트릭스"), as found.
    static std::vector<HWND> ReceivingWindows();
    // Opens the address; tests replace it (the default opens http and https only).
    static bool (*OpenLink)(const std::string& Url);

protected:
    void DoShow() override;

private:
    std::string FTitle, FContents, FURL;
    int FBCode = 0;
};
