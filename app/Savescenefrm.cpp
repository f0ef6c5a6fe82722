/*
 * Shows a modal dialog that lists open screens in a check grid and hands the checked ones, with a
 * typed name, to a manager. ShowSaveSceneDialog puts one node per eligible scene into the form's
 * node list, and FormShow turns node i into grid row FixedRows + i. btnSaveClick walks the same
 * rows to collect the scene pointers, so the node list, FCount and the rows must stay in step
 * while the dialog is up. Disk work is left to ZQManager->InterData; without a manager the name
 * list stays empty, and saving or deleting does nothing.
 */
#include "app/Savescenefrm.h"

#include "app/Loginskin.h"
#include "app/Userscreen.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqtools.h"
#include "core/Zqglobal.h"
#include "platform/CheckGrid.h"
#include "platform/Classes.h"
#include "platform/StdCtrls.h"

TfrmSaveScene* frmSaveScene = nullptr;

namespace {
// Includes the header row: with 3 screens the grid still has 11 rows, and the 7 unused ones get no
// check box.
constexpr int MinRows = 11;
TZQLabel* NewText(TfrmSaveScene* f, const char* name, int top, const char* text)
{
    auto* l = new TZQLabel(f);
    l->SetName(name);
    l->SetParent(f);
    l->SetBounds(12, top, 300, 15);
    l->SetCaption(text);
    l->SetBorderStyle(ZQBrevan2::bsNone);
    l->SetTransparent(true);
    return l;
}
} // namespace

TfrmSaveScene::TfrmSaveScene(TComponent* AOwner) : TForm(AOwner), FUserFormList(std::make_unique<TZQNode>())
{
    BeginLoading();
    SetName("frmSaveScene");
    SetCaption("사용자화면 저장");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused control, so Enter typed in cbList reaches
    // FormKeyPress.
    SetKeyPreview(true);
    SetBounds(0, 0, 330, 330);
    SetColor(RGB(232, 232, 232));
    const TColor grey = RGB(120, 128, 140);
    cbList = new TComboBox(this);
    cbList->SetName("cbList");
    cbList->SetParent(this);
    cbList->SetBounds(12, 10, 180, 21);
    btnSave = NewSkinButton(this, "btnSave", 198, 9, 56, 22, "저장", grey);
    btnDelete = NewSkinButton(this, "btnDelete", 260, 9, 56, 22, "삭제", grey);
    Label1 = NewText(this, "Label1", 40, "1. 현재 열려있는 화면정보를 저장합니다.");
    Label2 = NewText(this, "Label2", 58, "2. 저장을 원치 않는 화면은 V체크를");
    Label3 = NewText(this, "Label3", 76, "해제해 주십시오.");
    GrdView = new TCheckGrid(this);
    GrdView->SetName("GrdView");
    GrdView->SetParent(this);
    GrdView->SetBounds(12, 96, 304, 186);
    GrdView->SetColCount(2);
    GrdView->SetFixedRows(1);
    GrdView->SetRowCount(MinRows);
    GrdView->SetColWidths(0, 30);
    GrdView->SetColWidths(1, 270);
    GrdView->SetColAlignment(0, taCenter);
    GrdView->SetFixedAlignment(0, taCenter);
    GrdView->SetFixedAlignment(1, taCenter);
    GrdView->SetColAlignment(1, taLeftJustify);
    btnOk = NewSkinButton(this, "btnOk", 198, 292, 56, 24, "저장", grey);
    btnCancel = NewSkinButton(this, "btnCancel", 260, 292, 56, 24, "취소", grey);
    // btnSave stores the set and leaves the dialog open; btnOk runs the same save and then closes
    // if the name was accepted.
    btnSave->OnClick = [this](TObject* S) { btnSaveClick(S); };
    btnDelete->OnClick = [this](TObject* S) { btnDeleteClick(S); };
    btnOk->OnClick = [this](TObject* S) { btnOkClick(S); };
    btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    // The header box checks or clears every row.
    GrdView->OnCheckBoxClick = [this](TObject*, int ACol, int ARow, bool State) {
        if (ACol == 0 && ARow == 0)
            GrdView->SetColumnChecks(0, State);
    };
    OnKeyPress = [this](TObject* S, char32_t& K) { FormKeyPress(S, K); };
    OnShow = [this](TObject* S) { FormShow(S); };
    SetActiveControl(cbList);
    EndLoading();
}

TfrmSaveScene::~TfrmSaveScene()
{
    // The test keeps the destruction of another instance from clearing the pointer to the current
    // one.
    if (frmSaveScene == this)
        frmSaveScene = nullptr;
}

void TfrmSaveScene::FillNames()
{
    // The text is put back after the refill, so a name being typed survives a delete.
    const std::string typed = cbList->Text();
    cbList->Items()->Clear();
    TStringList files;
    if (ZQManager)
        ZQManager->InterData(this, 15010, 0, 0, &files, nullptr);
    for (int i = 0; i < files.Count(); ++i) {
        std::string n = files.Strings(i);
        // "day.dat" becomes "day"; the length test leaves a bare ".dat" as it is instead of
        // producing an empty entry.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dat") == 0)
            n.resize(n.size() - 4);
        // Compared after the extension is cut, because LastSceneName carries none.
        if (n != UserScreen::LastSceneName)
            cbList->Items()->Add(n);
    }
    cbList->SetText(typed);
}

void TfrmSaveScene::FormShow(TObject*)
{
    FillNames();
    FCount = FUserFormList->GetCount();
    GrdView->ClearCells();
    // With one header row, 3 screens give max(11, 4) = 11 rows and 14 screens give max(11, 15) =
    // 15.
    GrdView->SetRowCount(std::max(MinRows, GrdView->FixedRows() + FCount));
    GrdView->AddCheckBox(0, 0, true);
    GrdView->SetCells(1, 0, "화면");
    for (int i = 0; i < FCount; ++i) {
        TZQNode* n = FUserFormList->GetNodes(i);
        const int row = GrdView->FixedRows() + i;
        GrdView->AddCheckBox(0, row, true);
        GrdView->SetCells(1, row, std::string(n->Call()));
        // The cell carries the scene's address only as a cast pointer. It must be turned back into
        // a TScene* before use, as UserScreenInterData does for 15011.
        GrdView->SetObjects(1, row, reinterpret_cast<TObject*>(n->Data4));
    }
}

// Checks the name, then sends the checked scenes in grid order. A refused name sets FAccepted to
// false, but nothing here sets it to true; that is left to btnOkClick, which needs to know whether
// to close.
void TfrmSaveScene::btnSaveClick(TObject*)
{
    const std::string name = cbList->Text();
    if (name == UserScreen::LastSceneName) {
        ZQBrevan2::ShowInformation(name + " 는 예약어입니다. 다른 이름으로 저장 해 주세요.");
        FAccepted = false;
        return;
    }
    // IsValidSetName refuses these characters too; testing them first lets the user see which ones
    // are not allowed.
    if (name.find_first_of("\\/:*?<>|") != std::string::npos) {
        ZQBrevan2::ShowInformation("파일 이름에 다음 문자를 사용할 수 없습니다: \\ / : * ?  < > |. " + name);
        FAccepted = false;
        return;
    }
    // An empty name (or "." and "..") names no file.
    if (!UserScreen::IsValidSetName(name)) {
        ZQBrevan2::ShowInformation("저장할 이름을 입력해 주십시오. " + name);
        FAccepted = false;
        return;
    }
    // If no box is checked the list is empty but still passed, and 15011 then saves an empty set.
    // Only a null list means all open scenes.
    TList scenes;
    for (int i = 0; i < FCount; ++i) {
        const int row = GrdView->FixedRows() + i;
        if (GrdView->GetCheckBoxState(0, row))
            scenes.Add(GrdView->Objects(1, row));
    }
    // The cast only satisfies the parameter type. The text belongs to the local name, so it is
    // valid for the duration of this call.
    if (ZQManager)
        ZQManager->InterData(this, 15011, 0, 0, &scenes, const_cast<char*>(name.c_str()));
}

void TfrmSaveScene::btnDeleteClick(TObject*)
{
    const std::string name = cbList->Text();
    if (ZQManager)
        ZQManager->InterData(this, 15012, 0, 0, nullptr, const_cast<char*>(name.c_str()));
    FillNames();
}

void TfrmSaveScene::btnOkClick(TObject* Sender)
{
    // Must come before btnSaveClick, otherwise a refusal from an earlier attempt would keep the
    // dialog open after a good name.
    FAccepted = true;
    btnSaveClick(Sender);
    if (FAccepted)
        SetModalResult(mrOk);
}

void TfrmSaveScene::FormKeyPress(TObject*, char32_t& Key)
{
    if (Key == U'\r') {
        // Clearing the key marks it as handled, so the focused control does not act on Enter as
        // well.
        Key = 0;
        btnOkClick(btnOk);
    }
}

namespace UserScreen {

int ShowSaveSceneDialog(TUserScreenHost& Host, TComponent* Owner, TZQManager* Manager)
{
    if (!frmSaveScene)
        frmSaveScene = new TfrmSaveScene(Owner);
    // The return value is computed before this guard's destructor runs, so ShowModal's result is
    // taken while the dialog still exists.
    TFreeOnExit<TfrmSaveScene> freeing(frmSaveScene);
    frmSaveScene->UserFormList()->Clear();
    TSceneList* list = Host.Global ? Host.Global->SceneList.get() : nullptr;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        TScene* s = list->GetScenes(i);
        // The form test comes first because the caption is read from the form below.
        if (!s->ParentForm() || s->ParentForm() == Host.MainForm || !IsSavableScene(Host.Global, s))
            continue;
        TZQNode* n = frmSaveScene->UserFormList()->AddNode();
        n->SetCall(s->ParentForm()->Caption());
        n->Data4 = reinterpret_cast<std::intptr_t>(s);
    }
    // Must be set before ShowModal, since FormShow calls FillNames, which asks this manager for
    // the saved names.
    frmSaveScene->ZQManager = Manager;
    return frmSaveScene->ShowModal();
}

} // namespace UserScreen
