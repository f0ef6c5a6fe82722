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
    int ColWidth = 64, HeadHeight = 20, BodyHeight = 18, MarkerDiameter = 8;
    // The pivot cell of a sample row (0-4).
    TRect PivotCell(int Row) const;
protected:
    void Paint() override;
    void DrawMarkers(TCanvas* c);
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
    // "그리드 설정": takes the field's count (held to 1-5) into the preview.
    void btnApplyGridClick(TObject*);
    void btnOKClick(TObject*);

private:
    TZQOrderGrid* FGrid;
    DesignIntf::IDesigner* FDesigner;
};

// The open order editor, null when none.
extern TfrmOrderEditor* frmOrderEditor;
