// Field definition form and the schema property editors.
#include "design/ZQDdeLib/Fieldeditor.h"

#include <algorithm>

#include "core/Zqclasses/FieldType.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqcommon/Meta.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqstrutils.h"
#include "platform/Graphics.h"

// Lets a user edit the schema lines of a data component, one field at a time in a grid with boxes
// or as free text. The memo holds the working lines; the grid mirrors them, line i standing in
// grid row i + 1 below the header, and the buttons change both together. Going from the text page
// to the grid checks the lines and then rebuilds the grid. The property editors at the end fill
// the memo from the component, show the form modally and store the text back after OK.
TfrmFieldEditor* frmFieldEditor = nullptr;

namespace {

// NAME;TYPE;SIZE;VISIBLE;SCRIPT; split at ';' (the text after the last ';' is no part).
std::vector<std::string> Parts(const std::string& Line)
{
    std::vector<std::string> out;
    ZQStrUtils::TZQTokenizer tok;
    tok.Start(Line);
    std::string t;
    while (tok.Next(";", t))
        out.push_back(t);
    // Callers read p[0] to p[4] without a check, so the result is brought to exactly five parts.
    // "CODE;INT;4;True;;" gives CODE, INT, 4, True and an empty script, "CODE;" gives CODE and
    // four empty parts, and parts past the fifth are dropped.
    out.resize(5);
    return out;
}

// The names come in enum order from CHAR to BINARY. ShowMeta and SetTypeInfo use the combo's item
// index as the enum number itself, so this order must stay and CHAR must be 0.
std::vector<std::string> TypeNames()
{
    std::vector<std::string> out;
    for (int t = int(EFieldType::CHAR); t <= int(EFieldType::BINARY); ++t)
        out.push_back(GetFieldTypeStr(EFieldType(t)));
    return out;
}

// Case and outer blanks do not matter: " true " and "-1" are true, "0" and a blank text are false.
// Other text, such as "yes", raises EConvertError, which ShowMeta catches.
bool TextIsTrue(const std::string& S)
{
    const std::string u = UpperCase(Trim(S));
    if (u == "TRUE" || u == "-1" || u == "1")
        return true;
    if (u == "FALSE" || u == "0" || u.empty())
        return false;
    throw EConvertError("'" + S + "' is not a valid boolean value");
}

// Set for each of the schema editors while its form is open, whereas frmFieldEditor is set for
// TFieldEditor alone.
TfrmFieldEditor* GActive = nullptr;

} // namespace

// ---------------------------------------------------------------- the note

void TNoteLabel::Paint()
{
    // The background is painted first and the brush then cleared, so that the text is drawn
    // without a box of its own. Half the spare width centres it: a text 100 wide on a note 634
    // wide starts at 267.
    TCanvas* c = Canvas();
    FillRect(c, Rect(0, 0, Width(), Height()), clSilver);
    c->Brush()->SetStyle(bsClear);
    const std::string t = Caption();
    c->TextOut((Width() - c->TextWidth(t)) / 2, 3, t);
}

// ---------------------------------------------------------------- the form

TfrmFieldEditor::TfrmFieldEditor(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("frmFieldEditor");
    SetCaption("Field Definition");
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 665, 496);
    Font()->SetName("굴림");

    // Each control is made with the form as its owner, which frees it, so the pointers kept in the
    // class are not deleted anywhere here.
    pcMain = new TPageControl(this);
    pcMain->SetParent(this);
    pcMain->SetBounds(8, 8, 649, 440);
    TabSheet1 = new TTabSheet(this);
    TabSheet1->SetPageControl(pcMain);
    TabSheet1->SetCaption("Field List");
    TabSheet2 = new TTabSheet(this);
    TabSheet2->SetPageControl(pcMain);
    TabSheet2->SetCaption("Text");

    sgFields = new TCheckGrid(this);
    sgFields->SetParent(TabSheet1);
    sgFields->SetBounds(4, 4, 634, 272);
    sgFields->SetColCount(6);
    sgFields->SetDefaultRowHeight(20);
    // One header row and one empty row, the smallest grid ShowGrid goes back to when there are no
    // lines.
    sgFields->SetRowCount(2);
    // The widths add up to 614 of the grid's 634. The order of the columns after "No" is the order
    // of the parts in a schema line, which lets the fill loops map part c to column c + 1.
    const int widths[] = {36, 134, 72, 51, 57, 264};
    const char* heads[] = {"No", "Name", "Type", "Size", "Visible", "Script"};
    for (int i = 0; i < 6; ++i) {
        sgFields->SetColWidths(i, widths[i]);
        sgFields->SetCells(i, 0, heads[i]);
    }
    // The row the mouse or the keys made current shows in the boxes.
    sgFields->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { sgFieldsSelect(); };
    sgFields->OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { sgFieldsSelect(); };
    lblNote = new TNoteLabel(this);
    lblNote->SetParent(TabSheet1);
    lblNote->SetBounds(4, 280, 634, 20);

    // Places a box in the row below the note; only the left edge and the width differ between the
    // boxes.
    auto edit = [this](int x, int w) {
        auto* e = new TEdit(this);
        e->SetParent(TabSheet1);
        e->SetBounds(x, 310, w, 22);
        return e;
    };
    edtName = edit(4, 140);
    edtName->SetCharCase(ecUpperCase);
    cbType = new TComboBox(this);
    cbType->SetParent(TabSheet1);
    cbType->SetBounds(150, 310, 100, 22);
    cbType->SetStyle(csDropDownList);
    // Filled before the first item is selected, since index 0 needs an entry to stand for.
    for (const auto& n : TypeNames())
        cbType->Items()->Add(n);
    cbType->SetItemIndex(0);
    cbType->OnChange = [this](TObject* s) { cbTypeChange(s); };
    edtSize = edit(256, 56);
    edtSize->OnKeyPress = [this](TObject* s, char32_t& k) { edtSizeKeyPress(s, k); };
    cbVisible = new TCheckBox(this);
    cbVisible->SetParent(TabSheet1);
    cbVisible->SetBounds(318, 310, 70, 22);
    cbVisible->SetCaption("Visible");
    edtScript = edit(394, 244);
    edtScript->SetCharCase(ecUpperCase);
    auto button = [this](TWinControl* parent, const char* text, int x, int y) {
        auto* b = new TButton(this);
        b->SetParent(parent);
        b->SetBounds(x, y, 80, 26);
        b->SetCaption(text);
        return b;
    };
    btnAdd = button(TabSheet1, "추 가", 394, 346);
    btnDelete = button(TabSheet1, "삭  제", 476, 346);
    btnReplace = button(TabSheet1, "수  정", 558, 346);
    btnAdd->OnClick = [this](TObject* s) { btnAddClick(s); };
    btnDelete->OnClick = [this](TObject* s) { btnDeleteClick(s); };
    btnReplace->OnClick = [this](TObject* s) { btnReplaceClick(s); };

    memFields = new TMemo(this);
    memFields->SetParent(TabSheet2);
    memFields->SetAlign(alClient);
    memFields->SetScrollBars(ssBoth);
    memFields->SetWordWrap(false);

    btnOK = button(this, "OK", 494, 460);
    btnOK->OnClick = [this](TObject* s) { btnOKClick(s); };
    btnCancel = button(this, "Cancel", 577, 460);
    // The modal result closes the form without a handler, and because it is not mrOk,
    // TSchemaEditorBase::Edit stores nothing.
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);

    pcMain->SetActivePage(TabSheet1);
    // Connected once the memo, the grid and the boxes exist, because pcMainChange reads the lines
    // and fills the others from them.
    pcMain->OnChange = [this](TObject* s) { pcMainChange(s); };
    // The boxes start in the state ClearEdit restores after an add or a delete; a change to one
    // belongs in the other as well.
    edtSize->SetText("1");
    edtSize->SetEnabled(false);
    cbVisible->SetState(cbChecked);
    EndLoading();
}

void TfrmFieldEditor::SelectPage(int Index)
{
    pcMain->ChangePage(Index);
}

// Joins the boxes into one schema line, for example "CODE;INT;4;True;;" with no script. The
// closing ';' is needed because Parts does not return text that follows the last one.
std::string TfrmFieldEditor::BuildLine() const
{
    return Trim(edtName->Text()) + ";" + cbType->Text() + ";" + edtSize->Text() + ";" +
           (cbVisible->Checked() ? "True" : "False") + ";" + Trim(edtScript->Text()) + ";";
}

// Rebuilds the whole grid from the memo. The old rows are emptied while the grid still has its old
// row count, so that rows about to be cut off are cleared too; row 0 with the headings is left
// alone.
void TfrmFieldEditor::ShowGrid()
{
    TStrings* lines = memFields->Lines();
    for (int r = 1; r < sgFields->RowCount(); ++r)
        for (int c = 0; c < sgFields->ColCount(); ++c)
            sgFields->SetCells(c, r, "");
    // Three lines need four rows with the header. Without lines one blank row remains below the
    // header.
    sgFields->SetRowCount(lines->Count() ? lines->Count() + 1 : 2);
    for (int i = 0; i < lines->Count(); ++i) {
        const auto p = Parts(lines->Strings(i));
        // The number shown is the zero-based line index, the same number CheckLines puts into its
        // message.
        sgFields->SetCells(0, i + 1, std::to_string(i));
        sgFields->SetCells(1, i + 1, UpperCase(p[0]));
        for (int c = 1; c < 5; ++c)
            sgFields->SetCells(c + 1, i + 1, p[std::size_t(c)]);
    }
    // Row 0 is the header and stands for no line, so the selection is moved to the first field
    // row.
    if (sgFields->Row() < 1)
        sgFields->SetRow(1);
}

void TfrmFieldEditor::AddMeta(const std::string& Line)
{
    TStrings* lines = memFields->Lines();
    lines->Add(Line);
    const int i = lines->Count() - 1;
    // Line i needs i + 2 rows. The first line (i = 0) fits the blank row of an empty grid, while
    // the second (i = 1) makes it grow to three.
    if (sgFields->RowCount() < i + 2)
        sgFields->SetRowCount(i + 2);
    const auto p = Parts(Line);
    sgFields->SetCells(0, i + 1, std::to_string(i));
    sgFields->SetCells(1, i + 1, UpperCase(p[0]));
    for (int c = 1; c < 5; ++c)
        sgFields->SetCells(c + 1, i + 1, p[std::size_t(c)]);
}

// An index outside the lines is ignored, which covers the blank row of an empty grid. The grid is
// rebuilt from the memo, so the line must be gone before ShowGrid runs.
void TfrmFieldEditor::DeleteMeta(int Index)
{
    TStrings* lines = memFields->Lines();
    if (Index < 0 || Index >= lines->Count())
        return;
    lines->Delete(Index);
    // Rows below move up (their numbers with them), the freed last row empties.
    ShowGrid();
}

// Replaces a line in place and refreshes its grid row. The number in column 0 stays, as the index
// does not change.
void TfrmFieldEditor::ModifyMeta(int Index, const std::string& Line)
{
    TStrings* lines = memFields->Lines();
    if (Index < 0 || Index >= lines->Count())
        return;
    lines->Put(Index, Line);
    const auto p = Parts(Line);
    sgFields->SetCells(1, Index + 1, UpperCase(p[0]));
    for (int c = 1; c < 5; ++c)
        sgFields->SetCells(c + 1, Index + 1, p[std::size_t(c)]);
}

// Spreads a schema line over the boxes, the reverse of BuildLine. A type name that is not known
// shows the first entry, and the size can be typed for STRING only, as in SetTypeInfo.
void TfrmFieldEditor::ShowMeta(const std::string& Line)
{
    const auto p = Parts(Line);
    edtName->SetText(p[0]);
    const EFieldType t = GetFieldType(p[1]);
    cbType->SetItemIndex(t == EFieldType::UNKNOWN ? 0 : int(t));
    edtSize->SetText(p[2]);
    edtSize->SetEnabled(t == EFieldType::STRING);
    bool visible = true;
    try {
        visible = TextIsTrue(p[3]);
    } catch (const EConvertError&) {
        visible = false;   // a line that passed the check may still carry any flag text
    }
    cbVisible->SetState(visible ? cbChecked : cbUnchecked);
    edtScript->SetText(p[4]);
}

// Returns the index of the first line with this name, ignoring case, or -1. CheckLines depends on
// getting the first match to recognise a repeated name.
int TfrmFieldEditor::FindField(const std::string& Name) const
{
    const std::string u = UpperCase(Name);
    for (int i = 0; i < memFields->Lines()->Count(); ++i)
        if (UpperCase(Parts(memFields->Lines()->Strings(i))[0]) == u)
            return i;
    return -1;
}

void TfrmFieldEditor::ClearEdit()
{
    edtName->SetText("");
    cbType->SetItemIndex(0);
    edtSize->SetText("1");
    edtSize->SetEnabled(false);
    cbVisible->SetState(cbChecked);
    edtScript->SetText("");
}

// Choosing a type overwrites the size box with that type's own size. Only STRING leaves the size
// open to typing.
void TfrmFieldEditor::SetTypeInfo(int TypeIndex)
{
    edtSize->SetText(std::to_string(GetFieldTypeSize(EFieldType(TypeIndex))));
    edtSize->SetEnabled(TypeIndex == int(EFieldType::STRING));
}

void TfrmFieldEditor::ShowNote(const std::string& Text)
{
    lblNote->SetCaption(Text);
    // The note draws its caption itself, so it is told to repaint after the text changes.
    lblNote->Invalidate();
}

void TfrmFieldEditor::cbTypeChange(TObject*)
{
    SetTypeInfo(cbType->ItemIndex());
}

void TfrmFieldEditor::edtSizeKeyPress(TObject*, char32_t& Key)
{
    // Lets digits and backspace (8) through; setting the key to 0 swallows it before the box sees
    // it.
    if (!((Key >= U'0' && Key <= U'9') || Key == 8))
        Key = 0;
}

void TfrmFieldEditor::sgFieldsSelect()
{
    // The header gives -1 and the blank row of an empty grid gives 0 with a count of 0. Both fail
    // the range test, and the boxes then keep what they show.
    const int i = sgFields->Row() - 1;
    if (i >= 0 && i < memFields->Lines()->Count())
        ShowMeta(memFields->Lines()->Strings(i));
}

void TfrmFieldEditor::btnAddClick(TObject*)
{
    const std::string name = Trim(edtName->Text());
    // The trimmed name goes back into the box, so what the user sees is what the duplicate test
    // and the new line use.
    edtName->SetText(name);
    if (name.empty()) {
        // SetFocus raises for a control that cannot take the focus, for example on a hidden page,
        // hence the test before each call.
        if (edtName->CanFocus())
            edtName->SetFocus();
        return ShowNote("필드명을 입력하세요.");
    }
    if (FindField(name) >= 0) {
        if (edtName->CanFocus())
            edtName->SetFocus();
        return ShowNote("종복되는 필드명 입니다.");
    }
    if (edtSize->Text().empty()) {
        if (edtSize->CanFocus())
            edtSize->SetFocus();
        return ShowNote("사이즈를 입력하세요.");
    }
    // The line is built from the boxes, so it must be added before ClearEdit empties them.
    AddMeta(BuildLine());
    ClearEdit();
    if (edtName->CanFocus())
        edtName->SetFocus();
    ShowNote("필드를 추가 하였습니다.");
}

void TfrmFieldEditor::btnDeleteClick(TObject*)
{
    const int row = sgFields->Row();
    if (memFields->Lines()->Count() == 0 || row < 1)
        return;
    const std::string name = Trim(edtName->Text());
    if (name.empty() || FindField(name) < 0)
        return ShowNote("필드를 선택하세요.");
    DeleteMeta(row - 1);
    ClearEdit();
    ShowNote("필드를 삭제 하였습니다.");
}

void TfrmFieldEditor::btnReplaceClick(TObject*)
{
    const int row = sgFields->Row();
    if (memFields->Lines()->Count() == 0 || row < 1)
        return;
    if (Trim(edtName->Text()).empty()) {
        if (edtName->CanFocus())
            edtName->SetFocus();
        return ShowNote("필드를 선택하세요.");
    }
    if (edtSize->Text().empty()) {
        if (edtSize->CanFocus())
            edtSize->SetFocus();
        return ShowNote("사이즈를 입력하세요");
    }
    ModifyMeta(row - 1, BuildLine());
    ShowNote("필드를 수정 하였습니다.");
}

// FinalStop decides only whether the duplicate message ends with a full stop. The trimming is done
// for all lines before the first check, so it stays in the memo even when a line is refused.
void TfrmFieldEditor::CheckLines(bool FinalStop)
{
    TStrings* lines = memFields->Lines();
    for (int i = 0; i < lines->Count(); ++i)
        lines->Put(i, Trim(lines->Strings(i)));
    for (int i = 0; i < lines->Count(); ++i) {
        const std::string line = lines->Strings(i);
        if (ZQCommon::CheckMeta(line) > 0) {
            // The text page is brought up before raising, so the user lands where the line can be
            // corrected.
            pcMain->SetActivePage(TabSheet2);
            throw Exception(std::to_string(i) + " line 포맷이 틀립니다.");
        }
        const std::string name = Parts(line)[0];
        // A line finds at least itself, so a smaller index means an earlier line has the name.
        // With A, B, a the third line has i = 2 but FindField gives 0, and the message names A.
        if (FindField(name) < i) {
            pcMain->SetActivePage(TabSheet2);
            throw Exception(UpperCase(name) + (FinalStop ? " 필드가 중복되었습니다." : " 필드가 중복되었습니다"));
        }
    }
}

void TfrmFieldEditor::pcMainChange(TObject*)
{
    if (pcMain->ActivePage() != TabSheet1 || memFields->Lines()->Count() == 0)
        return;
    // Raises on a bad line, in which case the grid is not rebuilt from the text.
    CheckLines(true);
    ShowGrid();
    sgFieldsSelect();
}

void TfrmFieldEditor::btnOKClick(TObject*)
{
    // Text still on the text page has not gone through pcMainChange, so it is checked here. If
    // that raises, the modal result is not set and the form stays open.
    if (pcMain->ActivePage() != TabSheet1)
        CheckLines(false);
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- property editors

TfrmFieldEditor* TSchemaEditorBase::ActiveForm() { return GActive; }

// Adds paDialog to the inherited attributes, which tells the designer that this property is edited
// in a dialog opened by Edit.
DesignIntf::TPropertyAttributes TSchemaEditorBase::GetAttributes()
{
    auto a = DesignIntf::TPropertyEditor::GetAttributes();
    a.Include(DesignIntf::paDialog);
    return a;
}

// Runs one editing session: fill the form, show it, and store the memo's text only when it ends
// with mrOk. The component's own lines are not touched before that.
void TSchemaEditorBase::Edit()
{
    auto form = std::make_unique<TfrmFieldEditor>(nullptr);
    const bool recordSet = dynamic_cast<TFieldEditor*>(this) != nullptr;
    if (recordSet)
        frmFieldEditor = form.get();
    GActive = form.get();
    // The destructor resets the pointers on each way out, be it OK, Cancel or an exception. As
    // clear is declared after form, it is destroyed first, so the pointers are null before the
    // form is freed.
    struct TClear {
        bool RecordSet;
        ~TClear()
        {
            GActive = nullptr;
            if (RecordSet)
                frmFieldEditor = nullptr;
        }
    } clear{recordSet};
    form->SetCaption(Caption());
    // Lines gives null when the component is not of the expected class; the form then opens empty.
    if (TStrings* lines = Lines())
        form->memFields->Lines()->Assign(lines);
    // Assigning the memo does not fill the grid, so it is built here and the first field put into
    // the boxes.
    form->ShowGrid();
    form->sgFieldsSelect();
    if (form->ShowModal() != mrOk)
        return;
    Store(form->memFields->Lines()->Text());
    // The form holds the component's new layout: the designer must know to save it.
    Modified();
}

namespace {
// Gives null when the component is of another class. Lines then returns null and Store does
// nothing, so a mismatch does not raise.
template <class T>
T* As(TPersistent* p)
{
    return dynamic_cast<T*>(p);
}
} // namespace

std::string TFieldEditor::GetValue() { return "(Schema)"; }
std::string TFieldEditor::Caption() const { return "Field Definition"; }
TStrings* TFieldEditor::Lines() { auto* s = As<TZQRecordSet>(GetComponent()); return s ? s->Schema() : nullptr; }
// The new schema is set first and then applied. The editors below make a single setter call
// instead.
void TFieldEditor::Store(const std::string& Text)
{
    if (auto* s = As<TZQRecordSet>(GetComponent())) {
        s->SetSchema(std::string_view(Text));
        s->ApplySchema();
    }
}

// This editor and the ones after it differ only in the caption, the component class and the schema
// they read and write; the session itself runs in TSchemaEditorBase::Edit.
std::string TRealBodyEditor::GetValue() { return "(Body Schema)"; }
std::string TRealBodyEditor::Caption() const { return "Real Body Definition"; }
TStrings* TRealBodyEditor::Lines() { auto* r = As<TZQReal>(GetComponent()); return r ? r->BodySchema() : nullptr; }
void TRealBodyEditor::Store(const std::string& Text) { if (auto* r = As<TZQReal>(GetComponent())) r->SetBodySchema(Text); }

std::string TRealDataEditor::GetValue() { return "(Data Schema)"; }
std::string TRealDataEditor::Caption() const { return "Real Data Definition"; }
TStrings* TRealDataEditor::Lines() { auto* r = As<TZQReal>(GetComponent()); return r ? r->DataSchema() : nullptr; }
void TRealDataEditor::Store(const std::string& Text) { if (auto* r = As<TZQReal>(GetComponent())) r->SetDataSchema(Text); }

std::string TQueryHeadEditor::GetValue() { return "(Head Schema)"; }
std::string TQueryHeadEditor::Caption() const { return "Query Head Definition"; }
TStrings* TQueryHeadEditor::Lines() { auto* q = As<TZQQuery>(GetComponent()); return q ? q->HeadSchema() : nullptr; }
void TQueryHeadEditor::Store(const std::string& Text) { if (auto* q = As<TZQQuery>(GetComponent())) q->SetHeadSchema(Text); }

std::string TQueryBodyEditor::GetValue() { return "(Body Schema)"; }
std::string TQueryBodyEditor::Caption() const { return "Query Body Definition"; }
TStrings* TQueryBodyEditor::Lines() { auto* q = As<TZQQuery>(GetComponent()); return q ? q->BodySchema() : nullptr; }
void TQueryBodyEditor::Store(const std::string& Text) { if (auto* q = As<TZQQuery>(GetComponent())) q->SetBodySchema(Text); }

std::string TQueryParamEditor::GetValue() { return "(Param Schema)"; }
std::string TQueryParamEditor::Caption() const { return "Query Param Definition"; }
TStrings* TQueryParamEditor::Lines() { auto* q = As<TZQQuery>(GetComponent()); return q ? q->ParamSchema() : nullptr; }
void TQueryParamEditor::Store(const std::string& Text) { if (auto* q = As<TZQQuery>(GetComponent())) q->SetParamSchema(Text); }
