#pragma once
// The server-list dialog of the login window: pick the login server from the list kept in
// the program's ".cms" file, add or delete entries, or hand the installation over to the
// recovery program. "자동" stands for the built-in default server.

#include <string>

#include "platform/Forms.h"
#include "platform/SysUtils.h"

class TZQBitComboBox;
class TZQCheckBox;
class TZQImgButton;
class TZQLabelPanel;

class TfrmLoginSetup : public TForm {
public:
    TfrmLoginSetup(TComponent* AOwner, const std::string& ProgramFile = ParamStr0());
    std::string ClassName() const override { return "TfrmLoginSetup"; }

    // Loads the list, selects [Login] IPIndex or the selected server, shows the dialog
    // modally; afterwards SelectedServer holds the chosen entry ("자동" as the built-in
    // default server). Returns the modal result.
    TModalResult Execute();
    int SelectedIndex() const;

    std::string SelectedServer;
    // The built-in default server behind "자동".
    static const char* const AutoServer;

    TZQLabelPanel* GroupBox1;
    TZQBitComboBox* cbServer;
    TZQImgButton* btnAdd;
    TZQImgButton* btnDelete;
    TZQCheckBox* cbRecorvery;
    TZQImgButton* btnOk;
    TZQImgButton* btnCancel;

    void btnAddClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);
    void btnOkClick(TObject* Sender);
    void FormKeyPress(TObject* Sender, char32_t& Key);

    std::string ListFile() const { return ChangeFileExt(FProgramFile, ".cms"); }

private:
    std::string FProgramFile;
};

extern TfrmLoginSetup* frmLoginSetup;
