#pragma once
// The schema property editors of the data components and the field definition form they
// open: the schema lines edited one field at a time in a grid or as text, checked, and
// given back to the component on OK.

#include <memory>
#include <string>

#include "outside/programs/DesignHost/DesignIntf.h"
#include "platform/CheckGrid.h"
#include "platform/ComCtrls.h"
#include "platform/FormsCtl.h"
#include "platform/StdCtrls.h"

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
    TCheckGrid* sgFields;
    TNoteLabel* lblNote;
    TEdit* edtName;
    TComboBox* cbType;
    TEdit* edtSize;
    TCheckBox* cbVisible;
    TEdit* edtScript;
    TButton* btnAdd;
    TButton* btnDelete;
    TButton* btnReplace;
    // The text page: the schema lines, one a line, typed freely.
    TMemo* memFields;
    TButton* btnOK;
    TButton* btnCancel;

    // Switches pages the way a click on a tab does, running the page change (which may
    // raise and go back to the text page).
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
