/*
 * Shows a notice as a small stay-on-top window, built from one text holding title, contents and
 * web address separated by bars, plus a numeric code. The constructor splits the text and lays out
 * the controls; DoShow then fills the memos and hides the code or address row when there is
 * nothing to offer. A click on the code posts it to the windows found by ReceivingWindows, and a
 * click on the address hands it to OpenLink.
 */
#include "app/Pelutokfrm.h"

#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"
#include "platform/Graphics.h"
#include "platform/Process.h"
#include "platform/WindowStation.h"

// Can be replaced to intercept the opening of links; a null pointer turns it off, as btnLinkClick
// tests for it.
bool (*TPeluTokF::OpenLink)(const std::string& Url) = &OpenWebPage;

TPeluMemo::TPeluMemo(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clWhite);
}

// Draws the lines one below the other, each wrapped to the inner width, and stops once the next
// one would start below the inner area.
void TPeluMemo::Paint()
{
    TCanvas* C = Canvas();
    C->Brush()->SetColor(Color());
    C->FillRect(ClientRect());
    C->Pen()->SetColor(RGB(160, 160, 160));
    C->Rectangle(ClientRect());
    C->Font()->Assign(Font());
    C->SetBkMode(TRANSPARENT);
    TRect R{4, 3, Width() - 4, Height() - 3};
    for (int i = 0; i < FLines.Count() && R.Top < R.Bottom; ++i) {
        TRect Line = R;
        int H = C->DrawText(FLines.Strings(i), Line, DT_WORDBREAK | DT_NOCLIP);
        // DrawText returns the height of the wrapped text, which moves the next line down. When
        // that is 0, one line of text height is used instead, so the line still takes up space.
        R.Top += H > 0 ? H : C->TextHeight("가");
    }
}

namespace {

// Fields separated by "|" only; missing fields are empty.
std::vector<std::string> SplitBar(const std::string& Text)
{
    // Starting with one empty field means that an empty text gives one field, not none; "a||b"
    // gives "a", an empty field and "b".
    std::vector<std::string> Fields(1);
    for (char c : Text) {
        if (c == '|')
            Fields.emplace_back();
        else
            Fields.back() += c;
    }
    return Fields;
}

TZQLabel* NewCaption(TWinControl* Parent, const char* Name, const char* Text, int Top)
{
    auto* L = new TZQLabel(Parent);
    L->SetName(Name);
    L->SetParent(Parent);
    L->SetBounds(10, Top, 40, 16);
    L->SetCaption(Text);
    L->SetBorderStyle(ZQBrevan2::bsNone);
    L->SetTransparent(true);
    return L;
}

TZQLabelPanel* NewPanel(TWinControl* Parent, const char* Name, int Top)
{
    auto* P = new TZQLabelPanel(Parent);
    P->SetName(Name);
    P->SetParent(Parent);
    P->SetBounds(56, Top, 270, 24);
    P->SetShowCaption(false);
    P->SetColor(clWhite);
    return P;
}

// A button styled as a link: blue underlined text on the panel.
TZQImgButton* NewLinkButton(TWinControl* Parent, const char* Name, const std::string& Text)
{
    auto* B = new TZQImgButton(Parent);
    B->SetName(Name);
    B->SetParent(Parent);
    B->SetBounds(2, 2, 266, 20);
    B->SetCaption(Text);
    B->Font()->SetColor(RGB(0, 0, 204));
    B->Font()->SetStyle({fsUnderline});
    return B;
}

} // namespace

TPeluTokF::TPeluTokF(TComponent* AOwner, const std::string& NoticeText, const std::string& CodeCaption, int BCode)
    : TForm(AOwner)
{
    BeginLoading();
    // Several notices may be open at once under one owner: only the first takes the name.
    SetName(AOwner && AOwner->FindComponent("PeluTokF") ? "" : "PeluTokF");
    SetCaption("☆펠루톡☆");
    SetBorderStyle(bsSingle);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 340, 250);
    SetColor(RGB(244, 244, 248));

    std::vector<std::string> F = SplitBar(NoticeText);
    // Exactly three fields make the indexing below valid: "Title|Body" gets an empty address, and
    // whatever follows a third bar is dropped.
    F.resize(3);
    FTitle = F[0];
    FContents = F[1];
    FURL = F[2];
    FBCode = BCode;

    lblTitle = NewCaption(this, "lblTitle", "제 목", 12);
    mmoTitle = new TPeluMemo(this);
    mmoTitle->SetName("mmoTitle");
    mmoTitle->SetParent(this);
    mmoTitle->SetBounds(56, 8, 270, 24);
    lblCode = NewCaption(this, "lblCode", "종 목", 42);
    pnlJongMok = NewPanel(this, "pnlJongMok", 38);
    btnCode = NewLinkButton(pnlJongMok, "btnCode", CodeCaption.empty() ? "코드연동" : CodeCaption);
    btnCode->OnClick = [this](TObject* S) { btnCodeClick(S); };
    lblContents = NewCaption(this, "lblContents", "내 용", 72);
    mmoContents = new TPeluMemo(this);
    mmoContents->SetName("mmoContents");
    mmoContents->SetParent(this);
    mmoContents->SetBounds(56, 68, 270, 120);
    pnlURL = NewPanel(this, "pnlURL", 196);
    btnLink = NewLinkButton(pnlURL, "btnLink", FURL);
    btnLink->OnClick = [this](TObject* S) { btnLinkClick(S); };
    // A closed notice is freed (notices arrive all day; hidden ones would pile up).
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    EndLoading();
}

// The caller must not keep the pointer beyond the closing of the window, because closing frees the
// form.
TPeluTokF* TPeluTokF::Open(TComponent* AOwner, const std::string& NoticeText, const std::string& CodeCaption,
                           int BCode)
{
    auto* F = new TPeluTokF(AOwner, NoticeText, CodeCaption, BCode);
    F->Show();
    return F;
}

void TPeluTokF::DoShow()
{
    mmoTitle->Lines()->Clear();
    mmoTitle->Lines()->Add(FTitle);
    mmoContents->Lines()->Add(FContents);
    mmoTitle->Invalidate();
    mmoContents->Invalidate();
    pnlJongMok->SetVisible(FBCode > 0);
    lblCode->SetVisible(FBCode > 0);
    // An address of five bytes or fewer, such as a bare "http:", counts as none and its row is
    // hidden.
    pnlURL->SetVisible(FURL.size() > 5);
    TForm::DoShow();
}

// Joins the results of two searches; when neither finds a window the list is empty and a click on
// the code posts nothing.
std::vector<HWND> TPeluTokF::ReceivingWindows()
{
    // Through the window station: only the user's own processes are asked.
    std::vector<HWND> Found = FindWindowsContaining("TControlF", "ControlF");
    std::vector<HWND> Frames = FindWindowsContaining("TfrmAMain", "도반트릭스");
    Found.insert(Found.end(), Frames.begin(), Frames.end());
    return Found;
}

void TPeluTokF::btnCodeClick(TObject*)
{
    // Registered once per run. Windows gives every program that registers the same string the same
    // number, which is how the receivers recognise the message; 0 means that registration failed.
    static const UINT Msg = RegisterWindowMessage("__BREVANCHART2_SETBCODE__");
    if (Msg == 0 || FBCode <= 0)
        return;
    for (HWND W : ReceivingWindows())
        PostMessage(W, Msg, static_cast<WPARAM>(FBCode), 10);
}

void TPeluTokF::btnLinkClick(TObject*)
{
    // The address comes from the server: it is opened as a web address only (http or
    // https, no shell), never run.
    if (OpenLink && !FURL.empty())
        OpenLink(FURL);
}
