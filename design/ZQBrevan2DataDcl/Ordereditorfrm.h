#pragma once
// The order grid's layout editor: the column-pair count edited on the form's own copy,
// shown in a drawn preview (the pivot column in the middle, five body rows), written
// back on OK.

#include "outside/ZQBrevan2Data/Zqbrevan2data.h"
#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

class TOrderPreview : public TCustomControl {
public:
    explicit TOrderPreview(TComponent* AOwner) : TCustomControl(AOwner) {}
    std::string ClassName() const override { return "TOrderPreview"; }
    int ColPairCount = 1;
    int ColWidth = 64, HeadHeight = 20, BodyHeight = 18;
protected:
    void Paint() override;
};

class TfrmOrderEditor : public TForm {
public:
    TfrmOrderEditor(TZQOrderGrid* AGrid, DesignIntf::IDesigner* ADesigner);
    std::string ClassName() const override { return "TfrmOrderEditor"; }

    TOrderPreview* Preview;
    TEdit* edtColPairCount;
    TButton* btnApplyGrid;   // "그리드 설정"
    TButton* btnOK;
    TButton* btnCancel;

    int ColPairCount() const { return Preview->ColPairCount; }
    // "그리드 설정": takes the field's count into the preview; a count below 1 or above
    // 20 is refused with a message and the preview keeps its last count.
    void btnApplyGridClick(TObject*);
    void btnOKClick(TObject*);
    std::string LastError;

private:
    TZQOrderGrid* FGrid;
    DesignIntf::IDesigner* FDesigner;
};

// The open order editor, null when none.
extern TfrmOrderEditor* frmOrderEditor;
