#pragma once
// The merge grid's editor: the grid-wide counts, colour and merges, and per selected
// column its title, look, width, fixed flag and display settings, all on the working
// copy until OK or Apply.

#include <functional>
#include <memory>
#include <string>

#include "design/ZQBrevan2DataDcl/Zqcellpanel.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/ComCtrls.h"

class TZQColorButton;
class TZQReal;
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
    // The tab chooses whose body fields the list shows and the buttons bind: 0 the
    // query's, 1 those of the real-time component chosen in LvZQReal; a click on a tab
    // raises ZQTabDataSetChange.
    TPageControl* ZQTabDataSet;
    int TabIndex() const { return FTab; }
    void ZQTabDataSetChange(int Index);
    // The grid's real-time components, one row each: name and TR kind, the component as
    // the row's object ("(NULL)" and none for an empty entry). Shown on tab 1 only.
    TListBox* LvZQReal;
    void LvZQRealChange(TObject*);
    // The real-time component of the chosen LvZQReal row, null when none.
    TZQReal* ChosenReal() const;
    // The data rows the component keeps: its rows less its fixed rows when editing began.
    int DataRowCount() const { return FDataRows; }
    // The body fields of the query (tab 0) or of the chosen real-time component (tab 1):
    // "(없음)", then one row per field.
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
    // the query field, each next row the value field of the column's link for the
    // real-time component of that row, else "(없음)"; empty for the fixed rows.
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

    // Writes back with the component's own data rows; the editor keeps its rows.
    void ApplyToComponent() override;
    void ApplyCount(TEdit* Edit) override;

protected:
    TZQCustomGridBase* CreateWorkCopy() override { return new TZQGrid(this); }
    void SelectionChanged() override;
    void Arranged() override;
    void CopyGrid(TZQCustomGridBase* Dest, TZQCustomGridBase* Source) override;

private:
    void ResetProperties();
    void Commit(TEdit* Edit);
    // Enter in the fixed-column count: 0 up to the column count, else refused.
    void ApplyFixedCols();
    TZQRecordSet* QueryBody() const;
    TZQRecordSet* ShownBody() const;
    void StoreField(bool Base);
    void StoreLink(bool Base, int Index);
    // The editing rows: the fixed rows, the query's row and one per real-time component.
    int EditingRows(int Fixed) const { return Fixed + 1 + LvZQReal->Items()->Count(); }
    void CountsChanged();
    int FSelected = -1;
    int FTab = 0;
    int FDataRows = 0;
    TUpdateCount FUpdate{[this] { RefreshProperties(); }};
    bool FFilling = false;
    std::unique_ptr<TPropertyRows> FRows;
};
