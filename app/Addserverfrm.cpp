/*
 * Builds a small fixed dialog in code, with one edit box and two skin buttons, and answers with a
 * modal result: mrOk or mrCancel. The typed address stays in edtIP as it is; nothing here checks
 * or trims it.
 */
#include "app/Addserverfrm.h"

#include "app/Loginskin.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"

TfrmAddServer* frmAddServer = nullptr;

TfrmAddServer::TfrmAddServer(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("frmAddServer");
    SetCaption("접속서버 추가");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    // Key preview hands key presses to the form before edtIP gets them, so FormKeyPress can serve
    // both buttons while the edit box has the focus.
    SetKeyPreview(true);
    SetBounds(0, 0, 330, 66);
    Label1 = new TZQLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetBounds(10, 22, 50, 14);
    Label1->SetCaption("IP 주소");
    Label1->SetBorderStyle(ZQBrevan2::bsNone);
    Label1->SetTransparent(true);
    edtIP = new TZQEdit(this);
    edtIP->SetName("edtIP");
    edtIP->SetParent(this);
    edtIP->SetBounds(62, 19, 130, 21);
    const TColor grey = RGB(120, 128, 140);
    btnOk = NewSkinButton(this, "btnOk", 200, 18, 56, 22, "확인", grey);
    btnCancel = NewSkinButton(this, "btnCancel", 262, 18, 56, 22, "취소", grey);
    btnOk->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnKeyPress = [this](TObject* S, char32_t& K) { FormKeyPress(S, K); };
    SetActiveControl(edtIP);
    EndLoading();
}

void TfrmAddServer::FormKeyPress(TObject*, char32_t& Key)
{
    DialogKeys(Key, btnOk, btnCancel);
}
