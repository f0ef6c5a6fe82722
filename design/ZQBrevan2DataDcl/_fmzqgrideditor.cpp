/*
 * Edits a grid's columns, merges, colour and field bindings on a working copy that is written to
 * the component when applied. Arranged lists the real-time components and swaps the data rows for
 * rows that show bindings; ApplyToComponent swaps them back for the write. A new selection sets
 * FSelected and refills the panel, and a panel edit goes through Commit or a control's handler to
 * ApplyToSelection, which changes the selected columns and refills the panel again. FFilling marks
 * changes made by code so that handlers ignore them, and FTab decides whether a binding goes to
 * the query or to a real-time component.
 */
#include "design/ZQBrevan2DataDcl/_fmzqgrideditor.h"

#include <algorithm>

#include "controls/Zqcolorbutton.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

using namespace DesignIntf;

TfmZQGridEditor::TfmZQGridEditor(IDesigner* D) : TfmZQGridEditorBase("TZQGrid 편집기 - ", D)
{
    SetName("fmZQGridEditor");
    // Called from this body and not from the base constructor, so virtual calls made inside it
    // reach this class's overrides. FRows and the controls below do not exist yet at this point.
    Construct();
    SetColor(RGB(205, 217, 233));
    SetBounds(Left(), Top(), 916, 585);
    const int rowH = TPropertyRows::RowHeight;
    // The tab strip over the grid's box.
    ZQTabDataSet = NewDataSetTabs(this, this, Rect(0, 0, 908, TPageControl::TabHeight + 8), [this](int i) { ZQTabDataSetChange(i); });
    EditBox->SetBounds(0, TPageControl::TabHeight + 8, 908, 282 - TPageControl::TabHeight - 8);
    PnSelect = new TCaptionText(this);
    PnSelect->SetParent(this);
    PnSelect->SetBounds(8, 286, 200, 16);
    PnSelect->SetCaption("선택 열 번호: ");
    PnProperty = new TWinControl(this);
    PnProperty->SetParent(this);
    PnProperty->SetBounds(0, 304, 520, 13 * rowH + 4);
    PnGrid = new TWinControl(this);
    PnGrid->SetParent(PnProperty);
    PnGrid->SetBounds(260, 0, 250, 8 * rowH);
    FRows = std::make_unique<TPropertyRows>(this, PnProperty);

    // Every text row made here ends in Commit, which tells the edits apart by comparing pointers;
    // a new edit therefore needs its own branch there.
    auto edit = [this](const char* title, bool digits) { return FRows->Edit(title, digits, [this](TEdit* e) { Commit(e); }); };
    auto combo = [this](const char* title, const char* const* names, int count, std::function<void(TZQGridColumn&, int)> set) {
        TComboBox* c = FRows->Combo(title, names, count);
        // The handler outlives this lambda, so it copies c and set. The grid is redrawn once after
        // all the selected columns have changed.
        c->OnChange = [this, c, set](TObject*) {
            if (FFilling)
                return;
            const int v = c->ItemIndex();
            ApplyToSelection([&](TZQGridColumn& col, int) { set(col, v); });
            WorkCopy->Invalidate();
        };
        return c;
    };
    namespace Z = ZQBrevan2;
    ZQEdtCaption = edit("제목", false);
    ZQCbAlignment = combo("가로 정렬", Z::AlignmentNames, Z::AlignmentCount, [](TZQGridColumn& c, int v) { c.Info.Alignment = v; });
    ZQCbLayout = combo("세로 정렬", Z::TextLayoutNames, Z::TextLayoutCount, [](TZQGridColumn& c, int v) { c.Info.Layout = v; });
    ZQClBtnFont = new TButton(this);
    ZQClBtnFont->SetCaption("&Font 변경");
    ZQClBtnFont->OnClick = [this](TObject* s) { ZQClBtnFontClick(s); };
    FRows->Add("글꼴", ZQClBtnFont);
    ZQChkFixed = new TCheckBox(this);
    FRows->Add("고정열", ZQChkFixed);
    ZQChkFixed->OnClick = [this](TObject*) {
        if (FFilling)
            return;
        const bool on = ZQChkFixed->Checked();
        ApplyToSelection([&](TZQGridColumn& c, int) { c.Fixed = on; });
    };
    ZQEdtWidth = edit("가로폭", true);
    FRows->Add("표시 속성", nullptr);
    // Choosing a value kind also replaces the format with that kind's default, so a format typed
    // earlier is lost. ApplyToSelection then refills the panel, which shows the new format.
    ZQCbGroup = combo("값 종류", Z::ZQGridCellTypeNames, Z::ZQGridCellTypeCount, [](TZQGridColumn& c, int v) {
        c.Info.CellType = v;
        c.Info.Format = DefaultFormat(v);
    });
    ZQEdtFormat = edit("값 형식", false);
    ZQCbPreCalc = combo("사전 연산", Z::ZQPreCalcTypeNames, Z::ZQPreCalcTypeCount, [](TZQGridColumn& c, int v) { c.Info.PreCalcType = v; });
    ZQCbSignType = combo("부호 표시", Z::ZQCellSignTypeNames, Z::ZQCellSignTypeCount, [](TZQGridColumn& c, int v) { c.Info.SignType = v; });
    ZQCbColorType = combo("표시색 설정", Z::ZQCellColorTypeNames, Z::ZQCellColorTypeCount, [](TZQGridColumn& c, int v) { c.Info.ColorType = v; });
    // This grid keeps no typed base value: the edit shows the base text and takes a
    // base cell on a double-click.
    ZQEdtDefValue = new TEdit(this);
    FRows->Add("표시색 기준", ZQEdtDefValue);
    ZQEdtDefValue->SetReadOnly(true);
    ZQEdtDefValue->OnDblClick = [this](TObject* s) { ZQEdtDefValueDblClick(s); };

    // The grid panel: the counts of the frame, the colour and the merges.
    int y = FRows->TakeCountRows(PnGrid, FCountRows, nullptr);
    // The fixed columns come between the rows and the fixed rows.
    ZQEdtFixedCols = new TEdit(this);
    ZQEdtFixedCols->SetParent(PnGrid);
    ZQEdtFixedCols->SetBounds(92, 2 * rowH, 150, rowH - 1);
    ZQEdtFixedCols->SetText("0");
    FRows->Caption(PnGrid, "고정 가로줄", 2 * rowH);
    // TakeCountRows has already placed the fixed-row edit and its caption, so both are moved to
    // row 3 to free row 2 for the fixed columns.
    for (auto [e, t] : FCountRows)
        if (e == ZQEdtFixedRows) {
            e->SetTop(3 * rowH);
            t->SetTop(3 * rowH + 2);
        }
    // Makes up for the row put in by hand; without it the colour row and all rows after it would
    // sit one row too high.
    y += rowH;
    // Setting k to 0 swallows the key: a dot is never typed, and Enter applies the count without
    // reaching the edit. Leaving the edit applies it too, which after Enter just sets the same
    // number again.
    ZQEdtFixedCols->OnKeyPress = [this](TObject*, char32_t& k) {
        if (k == U'.')
            k = 0;
        else if (k == U'\r') {
            k = 0;
            ApplyFixedCols();
        }
    };
    ZQEdtFixedCols->OnExit = [this](TObject*) { ApplyFixedCols(); };
    FRows->Caption(PnGrid, "배경색", y);
    ZQClBtnColor = new TZQColorButton(this);
    ZQClBtnColor->SetParent(PnGrid);
    ZQClBtnColor->SetBounds(92, y, 150, rowH - 1);
    ZQClBtnColor->SetCaptionView(true);
    ZQClBtnColor->OnClick = [this](TObject* s) { ZQClBtnClick(s); };
    ZQClBtnColor->OnColorChange = [this](TObject*) {
        if (!FFilling)
            WorkCopy->SetColor(ZQClBtnColor->GetColor());
    };
    FRows->Caption(PnGrid, "병합 정렬", y += rowH);
    // The parameter y hides the running y of the constructor; the callers advance the outer one
    // with y += rowH as they pass it.
    auto button = [this](const char* title, const char* text, int y) {
        FRows->Caption(PnGrid, title, y);
        auto* b = new TButton(this);
        b->SetParent(PnGrid);
        b->SetBounds(92, y, 150, rowH - 1);
        b->SetCaption(text);
        return b;
    };
    ZQClBtnMerge = button("선택 셀 병합", "선택 병합 (&M)", y += rowH);
    ZQClBtnMerge->OnClick = [this](TObject* s) { ZQClBtnMergeClick(s); };
    ZQClBtnMergeClear = button("병합 초기화", "병합 초기화 (&C)", y += rowH);
    ZQClBtnMergeClear->OnClick = [this](TObject* s) { ZQClBtnMergeClearClick(s); };
    // Below the grid panel: the real-time components, on tab 1.
    LvZQReal = new TListBox(this);
    LvZQReal->SetParent(PnProperty);
    // Fills the five rows left under PnGrid: it starts at 8 * rowH + 4 and ends at 13 * rowH - 4,
    // inside the panel's 13 * rowH + 4.
    LvZQReal->SetBounds(260, 8 * rowH + 4, 250, 5 * rowH - 8);
    LvZQReal->SetVisible(false);
    LvZQReal->OnClick = [this](TObject* s) { LvZQRealChange(s); };
    // Right of the panel: the field buttons and the query's field list.
    auto gutter = [this](const char* text, int y, void (TfmZQGridEditor::*click)(TObject*)) {
        return NewButton(this, this, Rect(530, y, 566, y + 24), text, [this, click](TObject* s) { (this->*click)(s); });
    };
    BtnField = gutter("<<", 330, &TfmZQGridEditor::BtnFieldClick);
    BtnFieldCancel = gutter(">>", 358, &TfmZQGridEditor::BtnFieldCancelClick);
    BtnBase = gutter("<<", 418, &TfmZQGridEditor::BtnBaseClick);
    BtnBaseCancel = gutter(">>", 446, &TfmZQGridEditor::BtnBaseCancelClick);
    ZQLvField = new TListBox(this);
    ZQLvField->SetParent(this);
    ZQLvField->SetBounds(570, 304, 338, 236);
    ZQLvField->OnDblClick = [this](TObject* s) { ZQLvFieldDblClick(s); };
    // The cells of the working copy show binding names in place of data, so a stored field becomes
    // visible as soon as the grid is redrawn.
    Grid()->OnCellText = [this](int col, int row) { return BindingText(col, row); };
    for (TButton* b : {BtnOk, BtnCancel, BtnApply})
        b->SetTop(585 - 34);
    BtnOk->SetLeft(916 - 256), BtnCancel->SetLeft(916 - 172), BtnApply->SetLeft(916 - 88);
    // Comes last because it resets the rows of FRows and the font of ZQClBtnFont, which must exist
    // by then.
    ResetProperties();
}

// An empty text is left alone without a message. Any other text is replaced at the end by the
// grid's real count, so refused input disappears: with 5 columns, 5 is accepted, while 6 brings
// the message and the old number back.
void TfmZQGridEditor::ApplyFixedCols()
{
    const std::string t = ZQEdtFixedCols->Text();
    int n = 0;
    if (t.empty())
        return;
    if (!ReadInteger(t, n))
        Fail("'" + t + "' is not a valid integer value");
    else if (n < 0 || n > WorkCopy->ColCount())
        Fail("값의 범위가 올바르지 않습니다: " + t);
    else
        Grid()->SetFixedCols(n);
    ZQEdtFixedCols->SetText(std::to_string(Grid()->FixedCols()));
}

TZQRecordSet* TfmZQGridEditor::QueryBody() const
{
    return Grid()->ZQQuery() ? Grid()->ZQQuery()->BodySet() : nullptr;
}

// Gives null for no chosen row and also for a "(NULL)" row, whose object is null, since a
// dynamic_cast of null yields null. Callers that must tell the two cases apart look at ItemIndex
// themselves, as GetBaseText does.
TZQReal* TfmZQGridEditor::ChosenReal() const
{
    const int k = LvZQReal->ItemIndex();
    return k >= 0 && k < LvZQReal->Items()->Count() ? dynamic_cast<TZQReal*>(LvZQReal->Items()->Objects(k)) : nullptr;
}

TZQRecordSet* TfmZQGridEditor::ShownBody() const
{
    if (FTab == 0)
        return QueryBody();
    TZQReal* real = ChosenReal();
    return real ? real->BodySet() : nullptr;
}

// With 2 fixed rows, row 2 shows the query field and row 3 gives k = 0, the first entry of
// LvZQReal. The list and the grid rows must therefore stay in the same order. Links are found by
// TR kind, so two components of one kind share a link, but each looks the index up in its own
// body.
std::string TfmZQGridEditor::BindingText(int ACol, int ARow) const
{
    const int first = WorkCopy->FixedRows();
    if (ARow < first || ACol < 0 || ACol >= WorkCopy->ColCount())
        return "";
    const TZQGridColumn& c = Grid()->Column(ACol);
    std::string name;
    if (ARow == first)
        name = FieldNameOf(QueryBody(), c.Info.FieldValue);
    else if (const int k = ARow - first - 1; k < LvZQReal->Items()->Count())
        if (auto* real = dynamic_cast<TZQReal*>(LvZQReal->Items()->Objects(k)))
            if (const TZQFieldLink* link = c.Links.Find(ACol, 0, real->TR()))
                name = FieldNameOf(real->BodySet(), link->FieldValue);
    return name.empty() ? "(없음)" : name;
}

std::string TfmZQGridEditor::ZQLvFieldInfoTip(int Row) const { return FieldTitleOf(ShownBody(), Row); }

// Base chooses between the base field and the value field. On tab 0 the index goes straight into
// the column's own info, and -1 there means no field; on tab 1 it goes into the column's links.
void TfmZQGridEditor::StoreField(bool Base)
{
    int index = -1;
    if (!ChosenField(ZQLvField, index))
        return;
    if (FTab != 0)
        return StoreLink(Base, index);
    ApplyToSelection([&](TZQGridColumn& c, int) { (Base ? c.Info.FieldBase : c.Info.FieldValue) = index; });
    WorkCopy->Invalidate();
}

void TfmZQGridEditor::StoreLink(bool Base, int Index)
{
    // The links of the chosen component's TR kind, on row 0 of each column.
    TZQReal* real = ChosenReal();
    if (!real)
        return;
    const int tr = real->TR();
    // The link key is the column, row 0 and the TR kind; BindingText and GetBaseText search with
    // the same key, so a change here must be made there too.
    ApplyToSelection([&](TZQGridColumn& c, int col) {
        if (Index >= 0) {
            TZQFieldLink& link = c.Links.GetItem(col, 0, tr);
            (Base ? link.FieldBase : link.FieldValue) = Index;
            return;
        }
        // "(없음)": a link with a value field loses that field (or its base field); a
        // link without one goes.
        if (!c.Links.HasItem(col, 0, tr))
            return;
        // Example: a link with value 3 and base 5 loses just the base on a base clear. A value
        // clear instead leaves value -1 and base 5, and the next clear of either kind deletes the
        // link. The reference must not be used after Del.
        TZQFieldLink& link = c.Links.GetItem(col, 0, tr);
        if (link.FieldValue >= 0)
            (Base ? link.FieldBase : link.FieldValue) = -1;
        else
            c.Links.Del(col, 0, tr);
    });
    WorkCopy->Invalidate();
}

void TfmZQGridEditor::BtnFieldClick(TObject*) { StoreField(false); }
void TfmZQGridEditor::BtnBaseClick(TObject*) { StoreField(true); }

void TfmZQGridEditor::BtnFieldCancelClick(TObject*) { ClearField(ZQLvField, BtnField); }
void TfmZQGridEditor::BtnBaseCancelClick(TObject*) { ClearField(ZQLvField, BtnBase); }

void TfmZQGridEditor::ZQLvFieldDblClick(TObject*)
{
    FieldListDblClick(ZQLvField, ActiveControl(), ZQEdtDefValue, BtnField, BtnBase);
}

// Example: 10 rows with 2 fixed give FDataRows = 8, and with two real-time components the copy is
// then cut to 2 + 1 + 2 = 5 rows. The list has to be filled before the row count is set, because
// EditingRows counts its items.
void TfmZQGridEditor::Arranged()
{
    // The component's data rows are kept for writing back; while editing the grid shows
    // its fixed rows, the query's row and a row per real-time component.
    FDataRows = std::max(0, WorkCopy->RowCount() - WorkCopy->FixedRows());
    LvZQReal->Items()->BeginUpdate();
    LvZQReal->Items()->Clear();
    const TZQRealList* reals = Grid()->ZQRealList();
    for (int i = 0; i < reals->Count(); ++i) {
        TZQReal* real = reals->Items(i)->ZQReal();
        // An entry without a component still gets a row, with a null object, so that list row k
        // keeps matching the k-th grid row below the query's row.
        const std::string text = real ? real->Name() + "  " + ZQCommon::GetLocalRealTRStr(real->TR()) : "(NULL)";
        LvZQReal->Items()->AddObject(text, real);
    }
    LvZQReal->Items()->EndUpdate();
    WorkCopy->SetRowCount(EditingRows(WorkCopy->FixedRows()));
    ZQTabDataSetChange(0);
    ZQEdtFixedCols->SetText(std::to_string(Grid()->FixedCols()));
    // Setting the button's colour may raise OnColorChange; the flag keeps that handler from
    // writing the colour back to the working copy.
    FFilling = true;
    ZQClBtnColor->SetColor(WorkCopy->Color());
    FFilling = false;
}

void TfmZQGridEditor::ZQTabDataSetChange(int Index)
{
    // Must be set before the calls below: LvZQRealChange returns at once unless FTab is 1, and
    // GetBaseText reads it to choose between query and link.
    FTab = Index;
    if (ZQTabDataSet->ActivePageIndex() != Index)
        ZQTabDataSet->SetActivePageIndex(Index);
    LvZQReal->SetVisible(Index == 1);
    if (Index == 1) {
        if (LvZQReal->Items()->Count() > 0)
            LvZQReal->SetItemIndex(0);
        // Called even when the list is empty: ChosenReal is then null and the field list is filled
        // from a null body, so the query's fields do not stay on show.
        LvZQRealChange(LvZQReal);
    } else
        ::FillFieldList(ZQLvField, QueryBody());
    ZQEdtDefValue->SetText(FSelected >= 0 ? GetBaseText(StartCol, StartRow) : "");
}

void TfmZQGridEditor::LvZQRealChange(TObject*)
{
    if (FTab != 1)
        return;
    TZQReal* real = ChosenReal();
    ::FillFieldList(ZQLvField, real ? real->BodySet() : nullptr);
    // The base text follows the chosen component.
    ZQEdtDefValue->SetText(FSelected >= 0 ? GetBaseText(StartCol, StartRow) : "");
}

// Serves both directions. Any source other than the working copy is a plain Assign; the rest
// handles writing back, where Dest is the component's grid.
void TfmZQGridEditor::CopyGrid(TZQCustomGridBase* Dest, TZQCustomGridBase* Source)
{
    if (Source != WorkCopy)
        return Dest->Assign(Source);
    // Writing back: the editor never sets row heights, so the component keeps its own,
    // also on the rows the editor did not show; merges that leave its rows are dropped.
    const bool heights = !Dest->RowHeightText().empty();
    // Heights are read before Assign overwrites them. A grid whose height text is empty leaves
    // this vector empty, so nothing is put back. If the row count grows from 10 to 12, rows 0 to 9
    // get their old heights and the last two keep what Assign gave them.
    std::vector<int> kept;
    for (int r = 0; heights && r < Dest->RowCount(); ++r)
        kept.push_back(Dest->RowHeights(r));
    Dest->Assign(Source);
    for (int r = 0; r < std::min(Dest->RowCount(), int(kept.size())); ++r)
        Dest->SetRowHeights(r, kept[r]);
    auto* g = static_cast<TZQGrid*>(Dest);
    std::vector<TZQMerge> merges;
    // Right and Bottom are inclusive indexes: in a grid of 5 rows a merge with Bottom 4 stays and
    // one with Bottom 5 goes.
    for (const auto& m : g->Merges())
        if (m.Right < g->ColCount() && m.Bottom < g->RowCount())
            merges.push_back(m);
    g->SetMerges(merges);
}

// Example: with 2 fixed rows, 8 data rows and two real-time components, the copy goes from 5 rows
// to 10 for the write and back to 5. The editor can therefore continue after Apply as if nothing
// had changed.
void TfmZQGridEditor::ApplyToComponent()
{
    if (!Component() || !WorkCopy)
        return;
    // The component gets its own data rows back, and the height that shows them when
    // the working copy was fitted to its rows.
    const int rows = WorkCopy->RowCount(), height = WorkCopy->Height();
    // Compared before the row count changes, since ContentHeight depends on the rows. A height
    // that was not fitted is written as it is.
    const bool fitted = height == WorkCopy->ContentHeight();
    const std::vector<TZQMerge> merges = Grid()->Merges();
    WorkCopy->SetRowCount(WorkCopy->FixedRows() + FDataRows);
    if (fitted)
        WorkCopy->SetHeight(WorkCopy->ContentHeight());
    TfmZQGridEditorBase::ApplyToComponent();
    WorkCopy->SetRowCount(rows);
    WorkCopy->SetHeight(height);
    // The merges were saved before the row count changed and are set again last, so both changes
    // of the count leave the working copy's merges as they were.
    Grid()->SetMerges(merges);
}

void TfmZQGridEditor::ApplyCount(TEdit* Edit)
{
    // Merges on rows not shown now belong to the component's data rows: they stay.
    const std::vector<TZQMerge> merges = Grid()->Merges();
    // Filters the list saved on entry, not the grid's current one, so merges lost while the counts
    // change come back. Only columns are tested: with 4 columns left, a merge with Right 3 stays
    // and one with Right 4 goes.
    auto keepMerges = [&] {
        std::vector<TZQMerge> keep;
        for (const auto& m : merges)
            if (m.Right < WorkCopy->ColCount())
                keep.push_back(m);
        Grid()->SetMerges(keep);
    };
    if (Edit != ZQEdtFixedRows) {
        TfmZQGridEditorBase::ApplyCount(Edit);
        return keepMerges();
    }
    // The fixed rows: the rows while editing follow them, the data rows are kept for
    // writing back.
    int n = 0;
    const std::string t = Edit->Text();
    if (!ReadInteger(t, n)) {
        Fail("'" + t + "' is not a valid integer value");
        return ShowGridSettings();
    }
    // Two totals must fit: the rows shown while editing and the rows written back. With n = 3, two
    // components and 8 data rows these are 6 and 11.
    if (n < 0 || EditingRows(n) > MaxCount() || n + FDataRows > MaxCount()) {
        Fail("값의 범위가 올바르지 않습니다: " + t);
        return ShowGridSettings();
    }
    // The order keeps the row count from falling below the fixed rows at any step. With one
    // component and 1 fixed row the copy has 3 rows; for n = 5 it grows to 5, gets 5 fixed rows,
    // then grows to 7. For n = 0 it stays at 3, loses its fixed row, then shrinks to 2.
    WorkCopy->SetRowCount(std::max(WorkCopy->RowCount(), n));
    WorkCopy->SetFixedRows(n);
    WorkCopy->SetRowCount(EditingRows(n));
    keepMerges();
    CountsChanged();
}

// The old selection may point at columns or rows that are gone, so it is cleared before
// SelectionChanged, which then sets FSelected to -1, disables the column controls and empties the
// panel.
void TfmZQGridEditor::CountsChanged()
{
    WorkCopy->SetBounds(8, 8, WorkCopy->ContentWidth(), WorkCopy->ContentHeight());
    StartCol = StartRow = EndCol = EndRow = -1;
    ShowGridSettings();
    SelectionChanged();
}

void TfmZQGridEditor::ZQClBtnMergeClick(TObject*)
{
    if (!IsSelectionValid())
        return Fail("병합할 셀을 선택하세요.");
    // MergeCells reports a block it refuses by throwing; the exception ends here as a message and
    // the form stays open.
    try {
        Grid()->MergeCells(StartCol, StartRow, EndCol, EndRow);
    } catch (const EInvalidOperation& e) {
        Fail(e.Message);
    }
}

void TfmZQGridEditor::ZQClBtnMergeClearClick(TObject*)
{
    Grid()->MergeClear();
}

void TfmZQGridEditor::ZQClBtnClick(TObject* Sender) { ChooseButtonColor(Sender); }

void TfmZQGridEditor::ZQClBtnFontClick(TObject*)
{
    TFont chosen;
    if (!ChooseFont(ZQClBtnFont, chosen))
        return;
    // Assign copies the font's settings into each column's own font object, so no column refers to
    // the local one after this method returns.
    ApplyToSelection([&](TZQGridColumn& c, int) { c.Font->Assign(&chosen); });
    WorkCopy->Invalidate();
}

// The old flag is put back, not cleared, because RefreshProperties calls this with FFilling
// already true and still needs it on return.
void TfmZQGridEditor::ResetProperties()
{
    const bool was = FFilling;
    FFilling = true;
    FRows->Reset();
    ZQClBtnFont->Font()->Assign(Font());
    PnSelect->SetCaption("선택 열 번호: ");
    FFilling = was;
}

void TfmZQGridEditor::SelectionChanged()
{
    // The panel shows the column where the selection started, which need not be the leftmost: a
    // drag from column 4 back to 2 shows column 4, while edits change 2 to 4.
    FSelected = WorkCopy && IsSelectionValid() ? StartCol : -1;
    FRows->Enable(FSelected >= 0);
    for (TControl* c : std::initializer_list<TControl*>{ZQClBtnMerge, ZQClBtnMergeClear, ZQLvField})
        c->SetEnabled(FSelected >= 0);
    RefreshProperties();
}

// With 2 fixed rows, a start in row 0 gives 0 and a start in row 5 gives 1. Without fixed rows the
// result is -1, which Commit checks before it stores a title.
int TfmZQGridEditor::TitleRow() const
{
    return StartRow >= 0 && StartRow < WorkCopy->FixedRows() ? StartRow : WorkCopy->FixedRows() - 1;
}

void TfmZQGridEditor::RefreshProperties()
{
    // While ApplyToSelection runs its setters the refresh is put off; FUpdate calls this method
    // once the batch is over.
    if (FUpdate.Updating())
        return;
    FFilling = true;
    // The destructor clears FFilling on every way out, including the early return and an
    // exception, so the handlers cannot stay switched off.
    struct TQuiet {
        bool& F;
        ~TQuiet() { F = false; }
    } quiet{FFilling};
    if (FSelected < 0 || FSelected >= WorkCopy->ColCount()) {
        ResetProperties();
        return;
    }
    const TZQGridColumn& c = Grid()->Column(FSelected);
    const TZQCellInfo& i = c.Info;
    PnSelect->SetCaption("선택 열 번호: " + std::to_string(FSelected));
    ZQEdtCaption->SetText(c.Title(TitleRow()));
    ZQCbAlignment->SetItemIndex(i.Alignment);
    ZQCbLayout->SetItemIndex(i.Layout);
    // The button takes on the column's font but keeps its own height, so a column with a large
    // font does not outgrow the button. The column's font itself is not changed.
    const int size = ZQClBtnFont->Font()->Height();
    ZQClBtnFont->Font()->Assign(c.Font.get());
    ZQClBtnFont->Font()->SetHeight(size);
    ZQChkFixed->SetChecked(c.Fixed);
    ZQEdtWidth->SetText(std::to_string(WorkCopy->ColWidths(FSelected)));
    ZQCbGroup->SetItemIndex(i.CellType);
    ZQEdtFormat->SetText(i.Format);
    ZQCbPreCalc->SetItemIndex(i.PreCalcType);
    ZQCbSignType->SetItemIndex(i.SignType);
    ZQCbColorType->SetItemIndex(i.ColorType);
    ZQEdtDefValue->SetText(GetBaseText(StartCol, StartRow));
    FRows->ShowForKind(i.CellType, ZQEdtFormat, {ZQCbPreCalc, ZQCbSignType, ZQCbColorType, ZQEdtDefValue});
}

// Describes where the display colour's base comes from, according to ColorType. A field name is
// shown in square brackets, while texts in round brackets are states or a column number, such as
// "(3 열)" for DefCol 3.
std::string TfmZQGridEditor::GetBaseText(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= WorkCopy->ColCount())
        return "";
    const TZQCellInfo& i = Grid()->Column(ACol).Info;
    switch (i.ColorType) {
    case ZQBrevan2::cctBaseValue:
        return "(기준 값 없음)";   // the grid holds no cell data of its own
    case ZQBrevan2::cctBaseField: {
        if (FTab == 1) {
            // The checks go from the outside in: no row chosen, a row without a component, no link
            // for its TR kind, a link without a base field, and last an index for which the body
            // gives no name. Each later check relies on the earlier ones, as real and link are
            // used without a further null test.
            if (LvZQReal->ItemIndex() < 0)
                return "(없음)";
            TZQReal* real = ChosenReal();
            if (!real)
                return "(ZQReal 끊김)";
            const TZQFieldLink* link = Grid()->Column(ACol).Links.Find(ACol, 0, real->TR());
            if (!link)
                return "(없음)";
            if (link->FieldBase == -1)
                return "(연결 끊김)";
            const std::string name = FieldNameOf(real->BodySet(), link->FieldBase);
            return name.empty() ? "(Idx range error)" : "[" + name + "]";
        }
        if (FTab != 0)
            return "(잘못된 연결)";
        if (i.FieldBase < 0)
            return "(없음)";
        if (!Grid()->ZQQuery())
            return "(ZQQuery 끊김)";
        const std::string name = FieldNameOf(QueryBody(), i.FieldBase);
        return name.empty() ? "(Idx range error)" : "[" + name + "]";
    }
    case ZQBrevan2::cctBaseCell:
        return i.DefCol >= 0 && i.DefCol < WorkCopy->ColCount() ? "(" + std::to_string(i.DefCol) + " 열)" : "(Column 없음)";
    default:
        return "(NULL)";
    }
}

// The bounds are sorted, so a selection dragged from column 4 to 2 runs the setter on 2, 3 and 4.
// Rows play no part, since the settings belong to whole columns.
void TfmZQGridEditor::ApplyToSelection(const std::function<void(TZQGridColumn&, int)>& Setter)
{
    if (FSelected < 0 || !IsSelectionValid())
        return;
    FUpdate.Run([&] {
        for (int col = std::min(StartCol, EndCol); col <= std::max(StartCol, EndCol); ++col)
            Setter(Grid()->Column(col), col);
    });
}

void TfmZQGridEditor::Commit(TEdit* Edit)
{
    // FFilling is tested because RefreshProperties sets the texts of these same edits; a commit
    // raised by that would write the shown column's values to the whole selection.
    if (FSelected < 0 || !IsSelectionValid() || FFilling)
        return;
    const std::string t = Edit->Text();
    if (Edit == ZQEdtFormat)
        return ApplyToSelection([&](TZQGridColumn& c, int) { c.Info.Format = t; });
    if (Edit == ZQEdtCaption) {
        // A grid without fixed rows has no row to hold a title.
        const int r = TitleRow();
        if (r < 0) {
            Fail("The grid has no fixed row to hold a title");
            return RefreshProperties();
        }
        // All selected columns get the same title, in the one row found above; titles in other
        // fixed rows stay.
        ApplyToSelection([&](TZQGridColumn& c, int) { c.SetTitle(r, t); });
        return WorkCopy->Invalidate();
    }
    if (Edit == ZQEdtWidth) {
        int w = 0;
        if (!ReadInteger(t, w)) {
            Fail("'" + t + "' is not a valid integer value");
            return RefreshProperties();
        }
        // Widths from 1 to 2000 are accepted. A refused text is replaced by the column's present
        // width through RefreshProperties.
        if (w < 1 || w > 2000) {
            Fail("값의 범위가 올바르지 않습니다: " + t);
            return RefreshProperties();
        }
        // The width is kept by the grid and not in the column object, so the setter uses the index
        // alone. The working copy is then resized to its new content.
        ApplyToSelection([&](TZQGridColumn&, int col) { WorkCopy->SetColWidths(col, w); });
        WorkCopy->SetBounds(8, 8, WorkCopy->ContentWidth(), WorkCopy->ContentHeight());
    }
}

void TfmZQGridEditor::ZQEdtDefValueDblClick(TObject*)
{
    // Only the start column has to use a base cell. The other selected columns receive the same
    // DefCol below, whatever their own colour type is.
    if (FSelected < 0 || !IsSelectionValid() || Grid()->Column(FSelected).Info.ColorType != ZQBrevan2::cctBaseCell)
        return;
    if (!InputQuery(Application ? Application->Title() : "", "기준 열을 입력하세요. [Col]          ", BaseCellText))
        return;
    int col = 0;
    if (!ReadInteger(ZQBrevan2::TrimInternal(BaseCellText), col))
        return Fail("'" + BaseCellText + "' is not a valid integer value");
    BaseCellText += ",0";
    // The column count itself is already out of range: with 5 columns, 0 to 4 are accepted.
    if (col < 0 || col >= WorkCopy->ColCount())
        return Fail("값의 범위가 올바르지 않습니다: " + std::to_string(col));
    ApplyToSelection([&](TZQGridColumn& c, int) { c.Info.DefCol = col, c.Info.DefRow = 0; });
}
