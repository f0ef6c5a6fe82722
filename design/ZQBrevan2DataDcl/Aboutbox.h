#pragma once
// The about box of the grid package's editors: the package's product name, version,
// copyright and comments beside its picture. One at a time; closing frees it.

#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

class TCaptionText;

// The package's picture: a small grid.
class TProgramIcon : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::string ClassName() const override { return "TProgramIcon"; }
protected:
    void Paint() override;
};

class TAboutBox : public TForm {
public:
    TAboutBox();
    ~TAboutBox() override;
    std::string ClassName() const override { return "TAboutBox"; }

    TProgramIcon* ProgramIcon;
    TCaptionText* ProductName;
    TCaptionText* Version;
    TCaptionText* Copyright;
    TCaptionText* Comments;
    TButton* OKButton;

    void FormClose(TObject*, TCloseAction& Action);
};

// The open about box, or a new one filled with the package's texts.
TAboutBox* GetAboutBox();
// The open about box, null when none.
extern TAboutBox* AboutBox;
