#pragma once
// The save dialog of user screens ("사용자화면 저장"): the open screens that a set can hold,
// each with a check box, and the name to save them under. The dialog asks the frame
// through its manager: 15010 for the saved names, 15011 to save, 15012 to delete.

#include <memory>
#include <string>

#include "platform/Forms.h"

class TCheckGrid;
class TComboBox;
class TZQLabel;
class TScene;
class TZQImgButton;
class TZQManager;
class TZQNode;
namespace UserScreen { struct TUserScreenHost; }

class TfrmSaveScene : public TForm {
public:
    explicit TfrmSaveScene(TComponent* AOwner);
    ~TfrmSaveScene() override;
    std::string ClassName() const override { return "TfrmSaveScene"; }

    // One child per listed scene: call text the form's caption, Data4 the scene.
    TZQNode* UserFormList() const { return FUserFormList.get(); }
    TZQManager* ZQManager = nullptr;

    TComboBox* cbList;
    TZQImgButton* btnSave;
    TZQImgButton* btnDelete;
    TZQImgButton* btnOk;
    TZQImgButton* btnCancel;
    TCheckGrid* GrdView;
    TZQLabel* Label1;
    TZQLabel* Label2;
    TZQLabel* Label3;

    // Fills the name box and the grid (run when the dialog shows).
    void FormShow(TObject* Sender);
    void btnSaveClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);
    void btnOkClick(TObject* Sender);
    void FormKeyPress(TObject* Sender, char32_t& Key);
    void FillNames();
    int ListedCount() const { return FCount; }
    bool Accepted() const { return FAccepted; }

private:
    std::unique_ptr<TZQNode> FUserFormList;
    int FCount = 0;
    bool FAccepted = false;
};

// The one open dialog, cleared when it is destroyed.
extern TfrmSaveScene* frmSaveScene;

namespace UserScreen {
// The frame's "사용자화면 저장": the dialog for every savable open scene, shown modally
// with the frame's manager; the result of the dialog.
int ShowSaveSceneDialog(TUserScreenHost& Host, TComponent* Owner, TZQManager* Manager);
} // namespace UserScreen
