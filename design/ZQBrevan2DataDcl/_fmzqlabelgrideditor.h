#pragma once
// The label grid's editor: the grid-wide counts and colours, and per selected cell its
// look, merge flags, sizes, value, display settings and real-time binding, all on the
// working copy until OK or Apply.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/ZQBrevan2DataDcl/Zqcellpanel.h"
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/ExtCtrls.h"

class TZQColorButton;
class TZQRecordSet;

class TfmZQLabelGridEditor : public TfmZQGridEditorBase {
public:
    explicit TfmZQLabelGridEditor(DesignIntf::IDesigner* ADesigner);
    ~TfmZQLabelGridEditor() override;
    std::string ClassName() const override { return "TfmZQLabelGridEditor"; }
    TZQLabelGrid* Grid() const { return static_cast<TZQLabelGrid*>(WorkCopy); }

    // Left the grid's box above SplitProp and the property panel; right, behind
    // SplitField, the field buttons and list.
    TWinControl* PnDesign;
    TSplitter* SplitProp;
    TWinControl* PnProperty;
    TWinControl* PnGrid;
    TSplitter* SplitField;
    TWinControl* PnGutter;
    // The property panel: enabled only while a cell is selected; each change acts on
    // every selected cell.
    TComboBox* ZQCbAlignment;
    TComboBox* ZQCbLayout;
    TCheckBox* ZQChkParentColor;
    TZQColorButton* ZQClBtnCellColor;
    TButton* ZQClBtnFont;
    TEdit* ZQEdtWidth;
    TEdit* ZQEdtHeight;
    TCheckBox* ZQChkMergeTop;
    TCheckBox* ZQChkMergeLeft;
    TComboBox* ZQCbGroup;
    TEdit* ZQEdtValue;
    TEdit* ZQEdtFormat;
    TComboBox* ZQCbPreCalc;
    TComboBox* ZQCbSignType;
    TComboBox* ZQCbColorType;
    TEdit* ZQEdtDefValue;
    TComboBox* ZQCbZQReal;
    // The grid panel's colours.
    TZQColorButton* ZQClBtnColor;
    TZQColorButton* ZQClBtnBorder;
    TZQColorButton* ZQClBtnGrid;
    // "(없음)", then one row per body field of the chosen real-time component.
    TListBox* ZQLvField;
    TButton* BtnField;
    TButton* BtnFieldCancel;
    TButton* BtnBase;
    TButton* BtnBaseCancel;

    // The label the panel shows (the start cell's), null when none.
    TZQGridLabel* SelectedLabel() const { return FSelected; }
    // Runs Setter on every selected cell, column by column and within a column row by
    // row, then shows the panel again once; nothing without a valid selection.
    void ApplyToSelection(const std::function<void(TZQGridLabel&)>& Setter);
    void RefreshProperties();
    std::string GetBaseText(const TZQGridLabel* Label) const;
    // The text a cell of the working copy shows for its binding, empty when the grid
    // draws the cell itself.
    std::string BindingText(int ACol, int ARow) const;

    // A colour button was clicked: the colour dialog, then the button's colour change.
    void ZQClBtnClick(TObject* Sender);
    void ZQClBtnFontClick(TObject*);
    void ZQEdtDefValueDblClick(TObject*);
    void ZQCbZQRealChange(TObject*);
    void EditBoxClick(TObject*);
    void BtnFieldClick(TObject*);
    void BtnBaseClick(TObject*);
    void BtnFieldCancelClick(TObject*);
    void BtnBaseCancelClick(TObject*);
    void ZQLvFieldDblClick(TObject*);
    std::string ZQLvFieldInfoTip(int Row) const;
    // The form's base-cell input text, kept between inputs.
    std::string BaseCellText;

    void LoadGeometry() override;

protected:
    TZQCustomGridBase* CreateWorkCopy() override { return new TZQLabelGrid(this); }
    void SelectionChanged() override;
    void Arranged() override;
    // Large enough for any screen of labels, small enough that every cell keeps a label.
    int MaxCount() const override { return 256; }

private:
    void ResetProperties();
    void ShowGridColours();
    void FillFieldList(TComponent* Real);
    TZQRecordSet* BodyOf(const TZQGridLabel* Label) const;
    void StoreField(bool Base);
    // Sets a merge flag on the selection; flags that make blocks overlap or leave the
    // grid are refused and the cells keep their flags.
    void SetMerge(bool Top, bool On);
    // Width or height Enter: every selected column or row.
    void SetSizes(TEdit* Edit, bool Width);
    void Commit(TEdit* Edit);
    TZQGridLabel* FSelected = nullptr;
    int FSelCol = -1, FSelRow = -1;
    TUpdateCount FUpdate{[this] { RefreshProperties(); }};
    bool FFilling = false;   // change handlers are quiet while the panel is filled
    std::unique_ptr<TPropertyRows> FRows;
};
