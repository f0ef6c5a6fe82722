#include "design/ZQBrevan2DataDcl/_fmzqgrideditor.h"

#include <algorithm>

#include "controls/Zqcolorbutton.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "core/Zqdataset/Query.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

using namespace DesignIntf;

TfmZQGridEditor::TfmZQGridEditor(IDesigner* D) : TfmZQGridEditorBase("TZQGrid 편집기 - ", D)
{
    SetName("fmZQGridEditor");
    Construct();
    SetColor(RGB(205, 217, 233));
    SetBounds(Left(), Top(), 916, 585);
    const int rowH = TPropertyRows::RowHeight;
    EditBox->SetBounds(0, 0, 908, 282);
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

    auto edit = [this](const char* title, bool digits) { return FRows->Edit(title, digits, [this](TEdit* e) { Commit(e); }); };
    auto combo = [this](const char* title, const char* const* names, int count, std::function<void(TZQGridColumn&, int)> set) {
        TComboBox* c = FRows->Combo(title, names, count);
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
    for (auto [e, t] : FCountRows)
        if (e == ZQEdtFixedRows) {
            e->SetTop(3 * rowH);
            t->SetTop(3 * rowH + 2);
        }
    y += rowH;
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
    Grid()->OnCellText = [this](int col, int row) { return BindingText(col, row); };
    for (TButton* b : {BtnOk, BtnCancel, BtnApply})
        b->SetTop(585 - 34);
    BtnOk->SetLeft(916 - 256), BtnCancel->SetLeft(916 - 172), BtnApply->SetLeft(916 - 88);
    ResetProperties();
}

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

std::string TfmZQGridEditor::BindingText(int ACol, int ARow) const
{
    if (ARow != WorkCopy->FixedRows() || ACol < 0 || ACol >= WorkCopy->ColCount())
        return "";
    const std::string name = FieldNameOf(QueryBody(), Grid()->Column(ACol).Info.FieldValue);
    return name.empty() ? "(없음)" : name;
}

std::string TfmZQGridEditor::ZQLvFieldInfoTip(int Row) const { return FieldTitleOf(QueryBody(), Row); }

void TfmZQGridEditor::StoreField(bool Base)
{
    int index = -1;
    if (!ChosenField(ZQLvField, index))
        return;
    ApplyToSelection([&](TZQGridColumn& c, int) { (Base ? c.Info.FieldBase : c.Info.FieldValue) = index; });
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

void TfmZQGridEditor::Arranged()
{
    ::FillFieldList(ZQLvField, QueryBody());
    ZQEdtFixedCols->SetText(std::to_string(Grid()->FixedCols()));
    FFilling = true;
    ZQClBtnColor->SetColor(WorkCopy->Color());
    FFilling = false;
}

void TfmZQGridEditor::ZQClBtnMergeClick(TObject*)
{
    if (!IsSelectionValid())
        return Fail("병합할 셀을 선택하세요.");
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
    ApplyToSelection([&](TZQGridColumn& c, int) { c.Font->Assign(&chosen); });
    WorkCopy->Invalidate();
}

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
    FSelected = WorkCopy && IsSelectionValid() ? StartCol : -1;
    FRows->Enable(FSelected >= 0);
    for (TControl* c : std::initializer_list<TControl*>{ZQClBtnMerge, ZQClBtnMergeClear, ZQLvField})
        c->SetEnabled(FSelected >= 0);
    RefreshProperties();
}

int TfmZQGridEditor::TitleRow() const
{
    return StartRow >= 0 && StartRow < WorkCopy->FixedRows() ? StartRow : WorkCopy->FixedRows() - 1;
}

void TfmZQGridEditor::RefreshProperties()
{
    if (FUpdate.Updating())
        return;
    FFilling = true;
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

std::string TfmZQGridEditor::GetBaseText(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= WorkCopy->ColCount())
        return "";
    const TZQCellInfo& i = Grid()->Column(ACol).Info;
    switch (i.ColorType) {
    case ZQBrevan2::cctBaseValue:
        return "(기준 값 없음)";   // the grid holds no cell data of its own
    case ZQBrevan2::cctBaseField: {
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
        ApplyToSelection([&](TZQGridColumn& c, int) { c.SetTitle(r, t); });
        return WorkCopy->Invalidate();
    }
    if (Edit == ZQEdtWidth) {
        int w = 0;
        if (!ReadInteger(t, w)) {
            Fail("'" + t + "' is not a valid integer value");
            return RefreshProperties();
        }
        if (w < 1 || w > 2000) {
            Fail("값의 범위가 올바르지 않습니다: " + t);
            return RefreshProperties();
        }
        ApplyToSelection([&](TZQGridColumn&, int col) { WorkCopy->SetColWidths(col, w); });
        WorkCopy->SetBounds(8, 8, WorkCopy->ContentWidth(), WorkCopy->ContentHeight());
    }
}

void TfmZQGridEditor::ZQEdtDefValueDblClick(TObject*)
{
    if (FSelected < 0 || !IsSelectionValid() || Grid()->Column(FSelected).Info.ColorType != ZQBrevan2::cctBaseCell)
        return;
    if (!InputQuery(Application ? Application->Title() : "", "기준 열을 입력하세요. [Col]          ", BaseCellText))
        return;
    int col = 0;
    if (!ReadInteger(ZQBrevan2::TrimInternal(BaseCellText), col))
        return Fail("'" + BaseCellText + "' is not a valid integer value");
    BaseCellText += ",0";
    if (col < 0 || col >= WorkCopy->ColCount())
        return Fail("값의 범위가 올바르지 않습니다: " + std::to_string(col));
    ApplyToSelection([&](TZQGridColumn& c, int) { c.Info.DefCol = col, c.Info.DefRow = 0; });
}
