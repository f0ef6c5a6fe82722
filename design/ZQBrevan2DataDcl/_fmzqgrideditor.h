#pragma once
// The merge grid's editor: the grid-wide counts, colour and merges, and per selected
// column its title, look, width, fixed flag and display settings, all on the working
// copy until OK or Apply.

#include <functional>
#include <memory>
#include <string>

#include "design/ZQBrevan2DataDcl/Zqcellpanel.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"

class TZQColorButton;
class TZQRecordSet;

class TfmZQGridEditor : public TfmZQGridEditorBase {
public:
    explicit TfmZQGridEditor(DesignIntf::IDesigner* ADesigner);
    std::string ClassName() const override { return "TfmZQGridEditor"; }
    TZQGrid* Grid() const { return static_cast<TZQGrid*>(WorkCopy); }

    TWinControl* PnProperty;
    TWinControl* PnGrid;
    TCaptionText* PnSelect;
    TEdit* ZQEdtCaption;
    TComboBox* ZQCbAlignment;
    TComboBox* ZQCbLayout;
    TButton* ZQClBtnFont;
    TCheckBox* ZQChkFixed;
    TEdit* ZQEdtWidth;
    TComboBox* ZQCbGroup;
    TEdit* ZQEdtFormat;
    TComboBox* ZQCbPreCalc;
    TComboBox* ZQCbSignType;
    TComboBox* ZQCbColorType;
    TEdit* ZQEdtDefValue;
    TEdit* ZQEdtFixedCols;
    TZQColorButton* ZQClBtnColor;
    // The query's body fields: "(없음)", then one row per field.
    TListBox* ZQLvField;
    TButton* BtnField;
    TButton* BtnFieldCancel;
    TButton* BtnBase;
    TButton* BtnBaseCancel;
    void BtnFieldClick(TObject*);
    void BtnBaseClick(TObject*);
    void BtnFieldCancelClick(TObject*);
    void BtnBaseCancelClick(TObject*);
    void ZQLvFieldDblClick(TObject*);
    std::string ZQLvFieldInfoTip(int Row) const;
    // What a cell of the working copy shows of its column's binding: the first data row
    // the query field, or "(없음)"; empty for the other rows.
    std::string BindingText(int ACol, int ARow) const;
    TButton* ZQClBtnMerge;
    TButton* ZQClBtnMergeClear;
    // Merges the selected block; refused (message, no change) when it overlaps or leaves the grid.
    void ZQClBtnMergeClick(TObject*);
    void ZQClBtnMergeClearClick(TObject*);
    void ZQClBtnClick(TObject* Sender);
    void ZQClBtnFontClick(TObject*);
    void ZQEdtDefValueDblClick(TObject*);
    // The form's base-cell input text, kept between inputs.
    std::string BaseCellText;

    // The column the panel shows (the start column), -1 when none.
    int SelectedColumn() const { return FSelected; }
    // Runs Setter on each column from the left to the right selected column, then shows
    // the panel again once; nothing without a valid selection.
    void ApplyToSelection(const std::function<void(TZQGridColumn&, int)>& Setter);
    void RefreshProperties();
    std::string GetBaseText(int ACol, int ARow) const;
    // The fixed row whose titles the caption edit shows: the start row when it is fixed,
    // else the last fixed row; -1 when the grid has none.
    int TitleRow() const;

protected:
    TZQCustomGridBase* CreateWorkCopy() override { return new TZQGrid(this); }
    void SelectionChanged() override;
    void Arranged() override;

private:
    void ResetProperties();
    void Commit(TEdit* Edit);
    // Enter in the fixed-column count: 0 up to the column count, else refused.
    void ApplyFixedCols();
    TZQRecordSet* QueryBody() const;
    void StoreField(bool Base);
    int FSelected = -1;
    TUpdateCount FUpdate{[this] { RefreshProperties(); }};
    bool FFilling = false;
    std::unique_ptr<TPropertyRows> FRows;
};
