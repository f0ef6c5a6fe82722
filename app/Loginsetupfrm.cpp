/*
 * Lets the user choose a login server, edit the list of servers or start the recovery program. The
 * constructor builds the controls; Execute fills the list, runs the dialog modally and turns the
 * selection into SelectedServer. Adding and deleting change just the combo box's items, and an OK
 * without recovery writes them to the file, so cancelling leaves the stored list as it was.
 */
#include "app/Loginsetupfrm.h"

#include "app/Addserverfrm.h"
#include "app/Loginskin.h"
#include "controls/Zqbitcombobox.h"
#include "controls/Zqcheckbox.h"
#include "controls/Zqedit.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabelpanel.h"
#include "platform/Dialogs.h"
#include "platform/FileOps.h"
#include "platform/IniFiles.h"
#include "platform/Process.h"

TfrmLoginSetup* frmLoginSetup = nullptr;

const char* const TfrmLoginSetup::AutoServer = "127.0.0.1";

namespace {
// Saved lists hold this text as a line of their own, so after a change here the entry in existing
// files would no longer be recognised.
constexpr const char* kAuto = "자동";
}

TfrmLoginSetup::TfrmLoginSetup(TComponent* AOwner, const std::string& ProgramFile)
    : TForm(AOwner), FProgramFile(ProgramFile)
{
    BeginLoading();
    SetName("frmLoginSetup");
    SetCaption("접속설정");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetBounds(0, 0, 330, 115);
    SetColor(clWhite);
    GroupBox1 = new TZQLabelPanel(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 6, 314, 44);
    GroupBox1->SetCaption("접속서버");
    GroupBox1->SetShowCaption(true);
    GroupBox1->SetAlignment(taLeftJustify);
    cbServer = new TZQBitComboBox(this);
    cbServer->SetName("cbServer");
    cbServer->SetParent(GroupBox1);
    cbServer->SetBounds(66, 11, 128, 21);
    cbServer->SetStyle(csDropDownList);
    // Stands alone in the list until Execute finds a list file, whose lines then replace it.
    cbServer->Items()->Add(kAuto);
    const TColor grey = RGB(120, 128, 140);
    btnAdd = NewSkinButton(GroupBox1, "btnAdd", 200, 11, 52, 22, "추가", grey);
    btnDelete = NewSkinButton(GroupBox1, "btnDelete", 256, 11, 52, 22, "삭제", grey);
    cbRecorvery = new TZQCheckBox(this);
    cbRecorvery->SetName("cbRecorvery");
    cbRecorvery->SetParent(this);
    cbRecorvery->SetBounds(12, 62, 110, 17);
    cbRecorvery->SetCaption("프로그램 복구");
    btnOk = NewSkinButton(this, "btnOk", 200, 80, 56, 24, "확인", grey);
    btnCancel = NewSkinButton(this, "btnCancel", 262, 80, 56, 24, "취소", grey);
    btnAdd->OnClick = [this](TObject* S) { btnAddClick(S); };
    btnDelete->OnClick = [this](TObject* S) { btnDeleteClick(S); };
    btnOk->OnClick = [this](TObject* S) { btnOkClick(S); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OnKeyPress = [this](TObject* S, char32_t& K) { FormKeyPress(S, K); };
    EndLoading();
}

int TfrmLoginSetup::SelectedIndex() const { return cbServer->ItemIndex(); }

TModalResult TfrmLoginSetup::Execute()
{
    TStrings* items = cbServer->Items();
    if (FileExists(ResolvePath(ListFile()))) {
        items->LoadFromFile(ListFile());
        int at = items->IndexOf(kAuto);
        // An entry already at 0 stays, and -1 means the file has none.
        if (at > 0)
            items->Move(at, 0);
        cbServer->SetItemIndex(items->Count() > 0 ? 0 : -1);
    }
    int index = TIniFile(ChangeFileExt(FProgramFile, ".ini")).ReadInteger("Login", "IPIndex", -1);
    // An index outside the list counts as no choice: with 3 entries, a stored 5 gives -1, and the
    // search below decides.
    cbServer->SetItemIndex(index >= 0 && index < items->Count() ? index : -1);
    if (cbServer->ItemIndex() < 0) {
        int same = -1;
        for (int i = 0; i < items->Count() && same < 0; ++i)
            if (items->Strings(i) == SelectedServer)
                same = i;
        cbServer->SetItemIndex(same >= 0 ? same : (items->Count() > 0 ? 0 : -1));
    }
    TModalResult result = ShowModal();
    // Read whatever the modal result is, so SelectedServer follows the combo box after a cancel
    // too; callers must check the result.
    int at = cbServer->ItemIndex();
    SelectedServer = at >= 0 ? items->Strings(at) : std::string();
    if (SelectedServer == kAuto)
        SelectedServer = AutoServer;
    return result;
}

void TfrmLoginSetup::btnAddClick(TObject*)
{
    frmAddServer = new TfrmAddServer(this);
    // Holds the global by reference, so the dialog is deleted and frmAddServer is null again on
    // leaving; edtIP must be read before that.
    TFreeOnExit<TfrmAddServer> freeIt(frmAddServer);
    if (frmAddServer->ShowModal() == mrOk) {
        cbServer->Items()->Add(frmAddServer->edtIP->Text());
        cbServer->SetItemIndex(cbServer->Items()->Count() - 1);
    }
}

void TfrmLoginSetup::btnDeleteClick(TObject*)
{
    int at = cbServer->ItemIndex();
    // The automatic entry cannot be deleted.
    if (at < 0 || cbServer->Items()->Strings(at) == kAuto)
        return;
    cbServer->Items()->Delete(at);
    cbServer->SetItemIndex(cbServer->Items()->Count() > 0 ? 0 : -1);
}

void TfrmLoginSetup::btnOkClick(TObject*)
{
    // This branch returns before the list is saved.
    if (cbRecorvery->Checked()) {
        if (MessageBox("도반트릭스 복구를 위해 모든 파일을 다시 내려받습니다.\r\n네트워크 상태에 따라 수 분의 시간이 "
                       "소요됩니다.",
                       "확인", MB_OKCANCEL) == IDOK) {
            StartProgram(ExtractFilePath(FProgramFile) + "DownLoader");
            Application->Terminate();
            // Gives Execute's caller a result that differs from both OK and Cancel.
            SetModalResult(mrAbort);
        } else {
            SetModalResult(mrOk);
        }
        return;
    }
    cbServer->Items()->SaveToFile(ListFile());
    SetModalResult(mrOk);
}

void TfrmLoginSetup::FormKeyPress(TObject*, char32_t& Key)
{
    DialogKeys(Key, btnOk, btnCancel);
}
