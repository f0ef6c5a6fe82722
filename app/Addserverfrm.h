#pragma once
// The add-server dialog of the server list: one address as the user types it.

#include "platform/Forms.h"

class TZQEdit;
class TZQImgButton;
class TZQLabel;

class TfrmAddServer : public TForm {
public:
    explicit TfrmAddServer(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmAddServer"; }

    TZQLabel* Label1;
    TZQEdit* edtIP;
    TZQImgButton* btnOk;
    TZQImgButton* btnCancel;

    void FormKeyPress(TObject* Sender, char32_t& Key);
};

extern TfrmAddServer* frmAddServer;
