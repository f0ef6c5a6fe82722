#pragma once
// The schema property editors of the data components and the field definition form they
// open: the schema lines edited one field at a time in a grid or as text, checked, and
// given back to the component on OK.

#include <memory>
#include <string>

#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/ComCtrls.h"
#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

// A string grid drawn on its canvas: whole-row selection, one fixed header row.
class TFieldGrid : public TCustomControl {
public:
    explicit TFieldGrid(TComponent* AOwner);
    std::string ClassName() const override { return "TFieldGrid"; }
    int ColCount() const { return int(FWidths.size()); }
    void SetColWidths(std::vector<int> Widths);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int v);
    int Row() const { return FRow; }
    void SetRow(int v);
    int DefaultRowHeight() const { return FRowHeight; }
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Text);
    // A row was picked with the mouse or the keys.
    TNotifyEvent OnSelectRow;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // The arrow, Home and End keys move the current row; the row is shown when the key
    // is released.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    std::vector<int> FWidths;
    std::vector<std::vector<std::string>> FCells;
    int FRowCount = 2, FRow = 1, FRowHeight = 20;
};

// The text page: the schema lines, one a line.
class TLinesView : public TCustomControl {
public:
    explicit TLinesView(TComponent* AOwner);
    std::string ClassName() const override { return "TLinesView"; }
    TStringList* Lines() { return &FLines; }

protected:
    void Paint() override;

private:
    TStringList FLines;
};

class TNoteLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::string ClassName() const override { return "TNoteLabel"; }
protected:
    void Paint() override;
};

class TfrmFieldEditor : public TForm {
public:
    explicit TfrmFieldEditor(TComponent* AOwner);
    std::string ClassName() const override { return "TfrmFieldEditor"; }

    TPageControl* pcMain;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TFieldGrid* sgFields;
    TNoteLabel* lblNote;
    TEdit* edtName;
    TComboBox* cbType;
    TEdit* edtSize;
    TCheckBox* cbVisible;
    TEdit* edtScript;
    TButton* btnAdd;
    TButton* btnDelete;
    TButton* btnReplace;
    TLinesView* memFields;
    TButton* btnOK;
    TButton* btnCancel;

    // Switches pages the way a click on a tab does, running the page change.
    void SelectPage(int Index);

    void ShowGrid();
    void AddMeta(const std::string& Line);
    void DeleteMeta(int Index);
    void ModifyMeta(int Index, const std::string& Line);
    void ShowMeta(const std::string& Line);
    int FindField(const std::string& Name) const;
    void ClearEdit();
    void SetTypeInfo(int TypeIndex);
    void ShowNote(const std::string& Text);
    std::string Note() const { return lblNote->Caption(); }

    void btnAddClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);
    void btnReplaceClick(TObject* Sender);
    void pcMainChange(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void cbTypeChange(TObject* Sender);
    void edtSizeKeyPress(TObject* Sender, char32_t& Key);
    void sgFieldsSelect();

private:
    std::string BuildLine() const;
    // Trims every line and checks them in order; raises on the first bad one.
    void CheckLines(bool FinalStop);
};

// The six schema property editors.
class TSchemaEditorBase : public DesignIntf::TPropertyEditor {
public:
    using DesignIntf::TPropertyEditor::TPropertyEditor;
    void Edit() override;
    DesignIntf::TPropertyAttributes GetAttributes() override;
    // The form the last Edit opened (for the host's scripts); null outside Edit.
    static TfrmFieldEditor* ActiveForm();

protected:
    virtual std::string Caption() const = 0;
    virtual TStrings* Lines() = 0;
    virtual void Store(const std::string& Text) = 0;
};

#define ZQ_SCHEMA_EDITOR(Name) \
    class Name : public TSchemaEditorBase { \
    public: \
        using TSchemaEditorBase::TSchemaEditorBase; \
        std::string ClassName() const override { return #Name; } \
        std::string GetValue() override; \
    protected: \
        std::string Caption() const override; \
        TStrings* Lines() override; \
        void Store(const std::string& Text) override; \
    }

ZQ_SCHEMA_EDITOR(TFieldEditor);
ZQ_SCHEMA_EDITOR(TRealBodyEditor);
ZQ_SCHEMA_EDITOR(TRealDataEditor);
ZQ_SCHEMA_EDITOR(TQueryHeadEditor);
ZQ_SCHEMA_EDITOR(TQueryBodyEditor);
ZQ_SCHEMA_EDITOR(TQueryParamEditor);
#undef ZQ_SCHEMA_EDITOR

// The record-set editor's form while it is open.
extern TfrmFieldEditor* frmFieldEditor;
