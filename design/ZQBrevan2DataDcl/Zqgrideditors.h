#pragma once
// Component editors of the grids and the editor forms they open: each form edits a
// private working copy of the grid and writes it back to the component on OK or Apply;
// its window geometry is kept in the registry below the designer's key.

#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "outside/ZQBrevan2Data/Zqbrevan2data.h"
#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

class TZQRecordSet;
class TPageControl;
class TZQColorButton;
class TColorDialog;
class TFontDialog;
class TRegistry;

class TZQGridComponentBase : public DesignIntf::TDefaultEditor {
public:
    using DesignIntf::TDefaultEditor::TDefaultEditor;
    void Edit() override;
    void ExecuteVerb(int Index) override;
    std::string GetVerb(int Index) override;
    int GetVerbCount() override { return 2; }

protected:
    virtual void Launch(TComponent* AComponent, const std::string& BaseKey) = 0;
    virtual bool Fits(TComponent* AComponent) const = 0;
};

class TZQCheGridComponentEditor : public TZQGridComponentBase {
public:
    using TZQGridComponentBase::TZQGridComponentBase;
    std::string ClassName() const override { return "TZQCheGridComponentEditor"; }
protected:
    void Launch(TComponent* AComponent, const std::string& BaseKey) override;
    bool Fits(TComponent* AComponent) const override { return dynamic_cast<TZQCheGrid*>(AComponent); }
};

class TZQGridComponentEditor : public TZQGridComponentBase {
public:
    using TZQGridComponentBase::TZQGridComponentBase;
    std::string ClassName() const override { return "TZQGridComponentEditor"; }
protected:
    void Launch(TComponent* AComponent, const std::string& BaseKey) override;
    bool Fits(TComponent* AComponent) const override { return dynamic_cast<TZQGrid*>(AComponent); }
};

// A plain component editor by its base in the original package; it behaves as the others.
class TZQLabelGridComponentEditor : public TZQGridComponentBase {
public:
    using TZQGridComponentBase::TZQGridComponentBase;
    std::string ClassName() const override { return "TZQLabelGridComponentEditor"; }
protected:
    void Launch(TComponent* AComponent, const std::string& BaseKey) override;
    bool Fits(TComponent* AComponent) const override { return dynamic_cast<TZQLabelGrid*>(AComponent); }
};

class TZQOrderGridEditor : public DesignIntf::TComponentEditor {
public:
    using DesignIntf::TComponentEditor::TComponentEditor;
    std::string ClassName() const override { return "TZQOrderGridEditor"; }
    void Edit() override { ExecuteVerb(0); }
    void ExecuteVerb(int Index) override;
    std::string GetVerb(int) override { return "Order Editor"; }
    int GetVerbCount() override { return 1; }
};

// A caption drawn on its parent, naming the edit below it.
class TCaptionText : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::string ClassName() const override { return "TCaptionText"; }
protected:
    void Paint() override;
};

// The editor frame shared by the three grid editors.
class TfmZQGridEditorBase : public TForm {
public:
    TfmZQGridEditorBase(const std::string& CaptionText, DesignIntf::IDesigner* ADesigner);
    ~TfmZQGridEditorBase() override;

    TWinControl* EditBox;
    TZQCustomGridBase* WorkCopy = nullptr;
    TEdit* ZQEdtColCount;
    TEdit* ZQEdtRowCount;
    TEdit* ZQEdtFixedRows;
    TButton* BtnOk;
    TButton* BtnCancel;
    TButton* BtnApply;

    std::string RegistryKey;
    TComponent* Component() const { return FComponent; }

    // Copies the component into the working copy and shows the form modally.
    TModalResult EditComponent(TComponent* AComponent);
    // Writes the working copy to the component and tells the designer.
    virtual void ApplyToComponent();
    virtual void LoadGeometry();
    void SaveGeometry();

    // Start and end cells of the mouse selection (-1 when none).
    int StartCol = -1, StartRow = -1, EndCol = -1, EndRow = -1;
    bool IsSelectionValid() const;
    // The rows a selection may reach: the grid's rows here.
    virtual int RowLimit() const { return WorkCopy->RowCount(); }
    void SelectCells(int Col1, int Row1, int Col2, int Row2);
    // Enter in a count edit: the value goes to the working copy; a bad one is refused
    // with a message and the working copy keeps its state.
    virtual void ApplyCount(TEdit* Edit);
    std::string LastError() const { return FLastError; }

    void BtnOkClick(TObject*);
    void BtnCancelClick(TObject*);
    void BtnApplyClick(TObject*);
    // Escape: closes without applying, asking first.
    void EscapePressed();
    void FormCloseQuery(TObject*, bool& CanClose);
    void FormClose(TObject*, TCloseAction& Action);

protected:
    virtual TZQCustomGridBase* CreateWorkCopy() = 0;
    // The start cell changed or the selection was dropped.
    virtual void SelectionChanged() {}
    // The working copy holds the component's state; the editor's own step.
    virtual void Arranged() {}
    virtual void CopyGrid(TZQCustomGridBase* Dest, TZQCustomGridBase* Source) { Dest->Assign(Source); }
    void DrawSelection(TCanvas* Canvas);
    virtual void ShowGridSettings();
    // A count edit's value went to the working copy.
    virtual void CountApplied(TEdit*) {}
    void Fail(const std::string& Text);
    void Construct();
    // The largest column or row count the grid takes.
    virtual int MaxCount() const { return 1000; }
    // The registry key of the window geometry, opened (created when Create is set).
    bool OpenGeometryKey(TRegistry& Reg, bool Create) const;
    // The count edits and the captions above them, in creation order.
    std::vector<std::pair<TEdit*, TControl*>> FCountRows;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void TrackMouse(bool Down, int X, int Y, TShiftState Shift);
    bool FApplyOnClose = false;
    bool FConfirmed = false;
    std::string FSection;   // the registry section: the form's class name
    TComponent* FComponent = nullptr;
    DesignIntf::IDesigner* FDesigner;
    std::string FCaptionText;
    std::string FLastError;
};

class TfmZQCheGridEditor : public TfmZQGridEditorBase {
public:
    explicit TfmZQCheGridEditor(DesignIntf::IDesigner* ADesigner);
    std::string ClassName() const override { return "TfmZQCheGridEditor"; }
    TZQCheGrid* Grid() const { return static_cast<TZQCheGrid*>(WorkCopy); }

    // The property panel of the selected column: its controls are enabled only while a
    // column is selected, and each change acts on every selected column.
    TWinControl* PnProperty;
    TCaptionText* PnSelect;
    TEdit* ZQEdtCaption;
    TComboBox* ZQCbAlignment;
    TComboBox* ZQCbLayout;
    TEdit* ZQEdtWidth;
    TComboBox* ZQCbGroup;
    TEdit* ZQEdtFormat;
    TComboBox* ZQCbPreCalc;
    TComboBox* ZQCbSignType;
    TComboBox* ZQCbColorType;
    TEdit* ZQEdtDefValue;
    // The tab chooses whose body fields the list shows: 0 the query's, 1 the real-time
    // component's; a click on a tab raises ZQTabDataSetChange.
    TPageControl* ZQTabDataSet;
    int TabIndex() const { return FTab; }
    // The selected columns' font, shown in the button's own font.
    TButton* ZQClBtnFont;
    TFontDialog* FD;
    // The grid panel: the maximum row count and the grid's background colour.
    TEdit* ZQEdtMaxRowCount;
    TZQColorButton* ZQClBtnColor;
    TColorDialog* CD;
    void ZQClBtnFontClick(TObject*);
    // The font dialog's font goes to every selected column (its OK and its Apply button).
    void FDApply(TObject*);
    void ZQClBtnColorClick(TObject*);
    void ZQClBtnColorColorChange(TObject*);
    // Enter in the maximum row count: an integer of 1-1000 goes to the working copy.
    void ZQEdtMaxRowCountKeyPress(TObject*, char32_t& Key);
    // Asks for a base column ("기준셀" colour kind) and gives it to the selected columns.
    void ZQEdtDefValueDblClick(TObject*);
    std::string BaseCellText() const { return FBaseCellText; }
    // "(없음)", then one row per body field: name, type, size.
    TListBox* ZQLvField;
    TButton* BtnField;
    TButton* BtnFieldCancel;
    TButton* BtnBase;
    TButton* BtnBaseCancel;
    void ZQTabDataSetChange(int Index);
    void BtnFieldClick(TObject*);
    void BtnBaseClick(TObject*);
    void BtnFieldCancelClick(TObject*);
    void BtnBaseCancelClick(TObject*);
    void ZQLvFieldDblClick(TObject*);
    // The title of the field on a list row; "(없음)" and rows past the fields have none.
    std::string ZQLvFieldInfoTip(int Row) const;
    // The column the panel shows (the start column), -1 when none.
    int SelectedColumn() const { return FSelected; }
    // Runs Setter on each column from the left to the right selected column, then shows
    // the panel again once; nothing without a valid selection.
    void ApplyToSelection(const std::function<void(TZQCheColInfo&)>& Setter);
    void RefreshProperties();
    // The base text of the colour kind of column ACol.
    std::string GetBaseText(int ACol, int ARow) const;

protected:
    TZQCustomGridBase* CreateWorkCopy() override { return new TZQCheGrid(this); }
    void SelectionChanged() override;
    void Arranged() override;
    // Everything but the row count; the working copy gets its two empty rows.
    void CopyGrid(TZQCustomGridBase* Dest, TZQCustomGridBase* Source) override;
    int RowLimit() const override { return Grid()->MaxRowCount(); }
    void ShowGridSettings() override;
    void CountApplied(TEdit* Edit) override;

private:
    void BeginUpdate() { ++FUpdate; }
    void EndUpdate();
    void ResetProperties();
    // The body record set of the query (tab 0) or the real-time component (tab 1).
    TZQRecordSet* BodyOf(int Tab) const;
    std::string FieldNameAt(TZQRecordSet* Body, int Index) const;
    // Stores the list's field index on the selected columns as their value or base field.
    void StoreField(bool Base);
    int FSelected = -1;
    int FTab = 0;
    int FUpdate = 0;
    void InsertEmptyRows();
    std::string FBaseCellText;
    bool FFilling = false;   // change handlers are quiet while the panel is filled
    std::vector<std::pair<TControl*, TControl*>> FRows;   // caption, control per panel row
};

// The open editor form of each kind (null when none), and the launchers.
extern TfmZQGridEditorBase* fmZQCheGridEditor;
extern TfmZQGridEditorBase* fmZQGridEditor;
extern TfmZQGridEditorBase* fmZQLabelGridEditor;
void OpenCheGridEditor(TComponent* AComponent, const std::string& BaseKey, DesignIntf::IDesigner* ADesigner);
void OpenGridEditor(TComponent* AComponent, const std::string& BaseKey, DesignIntf::IDesigner* ADesigner);
void OpenLabelGridEditor(TComponent* AComponent, const std::string& BaseKey, DesignIntf::IDesigner* ADesigner);
void ShowAboutBox();
