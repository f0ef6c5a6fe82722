/*
 * Asks for a number and keeps the entry valid while it is typed. Each change runs through
 * edtNChange, which puts the result of Corrected back into the box, and Value applies the same
 * rule again when the number is read. The buttons end the dialog with mrOk or mrCancel.
 */
#include "app/N1bongfrm.h"

#include <cerrno>
#include <cstdlib>

#include "app/Loginskin.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"

TfrmN1Bong::TfrmN1Bong(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("frmN1Bong");
    SetCaption("n 일봉");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetKeyPreview(true);
    SetBounds(0, 0, 200, 80);
    SetColor(RGB(232, 232, 232));
    edtN = new TZQEdit(this);
    edtN->SetName("edtN");
    edtN->SetParent(this);
    edtN->SetBounds(14, 14, 60, 21);
    edtN->SetEditGuard(egNumber);
    edtN->SetAlignment(taRightJustify);
    Label1 = new TZQLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetBounds(80, 17, 50, 14);
    Label1->SetCaption("일 캔들");
    Label1->SetBorderStyle(ZQBrevan2::bsNone);
    Label1->SetTransparent(true);
    const TColor grey = RGB(120, 128, 140);
    btnOk = NewSkinButton(this, "btnOk", 70, 46, 56, 22, "확인", grey);
    btnCancel = NewSkinButton(this, "btnCancel", 132, 46, 56, 22, "취소", grey);
    btnOk->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    edtN->OnChange = [this](TObject* S) { edtNChange(S); };
    OnKeyPress = [this](TObject* S, char32_t& K) { FormKeyPress(S, K); };
    // The entry's text is selected once its window is there.
    OnShow = [this](TObject*) { edtN->SelectAll(); };
    // FChecked starts as "3" as well, so this text already counts as checked.
    edtN->SetText("3");
    edtN->SelectAll();
    SetActiveControl(edtN);
    EndLoading();
}

std::string TfrmN1Bong::Corrected(const std::string& Text)
{
    if (Text.empty())
        return "3";
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(Text.c_str(), &end, 10);
    // Catches trailing characters and text without digits: "12a" gives "3", not "12".
    if (*end || end == Text.c_str())
        return "3";
    // Comes before the overflow test, so a huge negative number gives "1" although errno is set.
    if (v <= 0)
        return "1";
    if (v > 500 || errno == ERANGE)
        return "500";
    // Writes the number afresh, so "007" becomes "7".
    return std::to_string(v);
}

void TfrmN1Bong::edtNChange(TObject*)
{
    // SetText below can raise OnChange again; the flag stops that nested call.
    if (FCorrecting)
        return;
    const std::string text = edtN->Text();
    if (text == FChecked)
        return;
    FChecked = Corrected(text);
    if (FChecked != text) {
        FCorrecting = true;
        edtN->SetText(FChecked);
        edtN->SelectAll();
        FCorrecting = false;
    }
}

// Corrects once more, so the result is 1 to 500 even after SetValue(600), which reads as 500.
int TfrmN1Bong::Value() const { return std::atoi(Corrected(edtN->Text()).c_str()); }

void TfrmN1Bong::SetValue(int N)
{
    edtN->SetText(std::to_string(N));
    edtN->SelectAll();
}

void TfrmN1Bong::FormKeyPress(TObject*, char32_t& Key) { DialogKeys(Key, btnOk, btnCancel); }
