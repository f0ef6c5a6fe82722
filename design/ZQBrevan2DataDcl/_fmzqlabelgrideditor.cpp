/*
 * Builds the property panel of a label grid editor and carries its settings to the selected cells
 * of a working copy. SelectionChanged picks the label at the selection's start cell, and
 * RefreshProperties copies that label into the controls. A control change goes back through
 * ApplyToSelection, which writes to the whole selected block and then refreshes the panel once.
 * Two guards keep this from looping: FFilling silences the change handlers while the panel is
 * being filled, and FUpdate holds back refreshes while cells are being written. Field bindings,
 * merge flags and base cells take the same route, while column and row sizes are set on the grid
 * directly.
 */
#include "design/ZQBrevan2DataDcl/_fmzqlabelgrideditor.h"

#include <algorithm>
#include <cmath>

#include "controls/Zqcolorbutton.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqdataset/Real.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"

using namespace DesignIntf;

namespace {

constexpr int kRowHeight = TPropertyRows::RowHeight;

// The keys of a number: digits, sign, point, exponent, and the control keys (Enter too).
bool NumberKey(char32_t k)
{
    // This filters single keys, not whole numbers: "1e-" can be typed and is left for ReadNumber
    // to refuse.
    return k < 32 || (k >= U'0' && k <= U'9') || k == U'.' || k == U'-' || k == U'+' || k == U'e' || k == U'E';
}

// A number the form file can keep: finite.
bool ReadNumber(const std::string& t, double& v)
{
    // The finite test comes second because v is meaningful only after a successful read.
    return TryStrToFloat(t, v) && std::isfinite(v);
}

// The base cell's text: a digit, anything, a comma, a digit, anything.
bool MatchesBaseCellMask(const std::string& t)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (t.empty() || !digit(t[0]))
        return false;
    // The bound i + 1 < size keeps the look at the next character inside the text: "3," has no
    // character after the comma and fails, while "3x,7" matches at i = 2.
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == ',' && digit(t[i + 1]))
            return true;
    return false;
}

// "3, 7" gives (3, 7) and "2.9,1" (2, 1): blanks and everything but digits, points
// and commas go, each part is read as a number and cut toward zero. A part that is no
// number raises.
std::pair<int, int> ParseColRow(std::string t)
{
    t = ZQBrevan2::TrimInternal(t);
    // Signs and exponent letters are dropped as well, so the result cannot be negative.
    std::erase_if(t, [](char c) { return c != ',' && c != '.' && (c < '0' || c > '9'); });
    const std::size_t comma = t.find(',');
    // Only the first comma splits the text, so a second one stays in b. Without a comma, a is the
    // whole text and b is empty.
    const std::string a = t.substr(0, comma), b = comma == std::string::npos ? "" : t.substr(comma + 1);
    double col = 0, row = 0;
    if (!TryStrToFloat(a, col))
        throw EConvertError("'" + a + "' is not a valid floating point value");
    if (!TryStrToFloat(b, row))
        throw EConvertError("'" + b + "' is not a valid floating point value");
    // The value is narrowed to float before the cut, so 2.99999999 becomes 3.0 and gives 3, not 2.
    return {int(std::trunc(float(col))), int(std::trunc(float(row)))};
}

} // namespace

TfmZQLabelGridEditor::TfmZQLabelGridEditor(IDesigner* D) : TfmZQGridEditorBase("TZQLabelGrid 편집기 - ", D)
{
    SetName("fmZQLabelGridEditor");
    // Construct is called from this body and not from the base constructor, where virtual calls
    // would not yet reach overrides of this class such as CreateWorkCopy. The code below relies on
    // what the base provides, among it EditBox, the three dialog buttons and WorkCopy.
    Construct();
    SetColor(RGB(205, 217, 233));
    auto panel = [this](TWinControl* parent) {
        auto* p = new TWinControl(this);
        p->SetParent(parent);
        return p;
    };
    // The arrangement: a strip along the bottom for the buttons; right, the field list
    // behind SplitField; left, the grid above SplitProp and the property panel.
    auto aligned = [this](TControl* c, TWinControl* parent, TAlign side, int size) {
        // The size is a height for top and bottom, a width for left and right, and is ignored for
        // a client control, which takes the space left over.
        c->SetParent(parent);
        c->SetAlign(side);
        if (side == alTop || side == alBottom)
            c->SetHeight(size);
        else if (side != alClient)
            c->SetWidth(size);
    };
    auto* strip = new TWinControl(this);
    aligned(strip, this, alBottom, 40);
    strip->SetColor(Color());
    PnGutter = new TWinControl(this);
    // 186 is the width of the field list and 46 the space around it: the list starts at 42, beside
    // its buttons, and leaves 4 at the right. The resize handler and LoadGeometry use the same 46.
    aligned(PnGutter, this, alRight, 186 + 46);
    SplitField = new TSplitter(this);
    aligned(SplitField, this, alRight, 4);
    PnDesign = new TWinControl(this);
    aligned(PnDesign, this, alClient, 0);
    aligned(EditBox, PnDesign, alClient, 0);
    PnProperty = new TWinControl(this);
    aligned(PnProperty, PnDesign, alBottom, 17 * kRowHeight + 4);
    SplitProp = new TSplitter(this);
    aligned(SplitProp, PnDesign, alBottom, 4);
    SplitProp->SetCursor(crVSplit);
    PnGrid = panel(PnProperty);
    PnGrid->SetBounds(250, 0, 250, 5 * kRowHeight);
    // The buttons lie on the strip, at its right end.
    strip->OnResize = [this, strip](TObject*) {
        // The buttons are siblings of the strip and not its children, so the strip's Top is added
        // to get their position. Each takes 84, that is 80 plus a gap of 4: on a strip 738 wide
        // they start at 486, 570 and 654.
        const int w = strip->Width(), y = strip->Top() + 6;
        BtnOk->SetBounds(w - 252, y, 80, 26), BtnCancel->SetBounds(w - 168, y, 80, 26), BtnApply->SetBounds(w - 84, y, 80, 26);
    };
    // As siblings the buttons could be covered by the strip, so they are raised above it.
    for (TButton* b : {BtnOk, BtnCancel, BtnApply})
        b->BringToFront();

    FRows = std::make_unique<TPropertyRows>(this, PnProperty);
    auto caption = [this](TWinControl* parent, const char* title, int y, int x = 0) { return FRows->Caption(parent, title, y, x); };
    auto row = [this](const char* title, TControl* c) { FRows->Add(title, c); };
    auto edit = [this](const char* title, bool digits) { return FRows->Edit(title, digits, [this](TEdit* e) { Commit(e); }); };
    auto combo = [this](const char* title, const char* const* names, int count, std::function<void(TZQGridLabel&, int)> set) {
        TComboBox* c = FRows->Combo(title, names, count);
        // The combo and the setter are captured by value because the handler outlives this
        // constructor's locals.
        c->OnChange = [this, c, set](TObject*) {
            if (FFilling)
                return;
            const int v = c->ItemIndex();
            ApplyToSelection([&](TZQGridLabel& l) { set(l, v); });
        };
        return c;
    };
    auto check = [this, row](const char* title, std::function<void(bool)> click) {
        auto* c = new TCheckBox(this);
        row(title, c);
        c->OnClick = [this, c, click](TObject*) {
            if (!FFilling)
                click(c->Checked());
        };
        return c;
    };
    auto colorButton = [this](TWinControl* parent, int y, std::function<void(TColor)> change) {
        auto* b = new TZQColorButton(this);
        b->SetParent(parent);
        b->SetBounds(92, y, 150, kRowHeight - 1);
        b->SetCaptionView(true);
        b->OnClick = [this](TObject* s) { ZQClBtnClick(s); };
        b->OnColorChange = [this, b, change](TObject*) {
            if (!FFilling)
                change(b->GetColor());
        };
        return b;
    };
    namespace Z = ZQBrevan2;
    ZQCbAlignment = combo("가로 정렬", Z::AlignmentNames, Z::AlignmentCount, [](TZQGridLabel& l, int v) { l.CellInfo.Alignment = v; });
    ZQCbLayout = combo("세로 정렬", Z::TextLayoutNames, Z::TextLayoutCount, [](TZQGridLabel& l, int v) { l.CellInfo.Layout = v; });
    ZQChkParentColor = check("기본색 사용", [this](bool on) { ApplyToSelection([&](TZQGridLabel& l) { l.ParentColor = on; }); });
    ZQClBtnCellColor = colorButton(PnProperty, 0, [this](TColor c) { ApplyToSelection([&](TZQGridLabel& l) { l.Color = c; }); });
    row("배경색", ZQClBtnCellColor);
    ZQClBtnFont = new TButton(this);
    ZQClBtnFont->SetCaption("&Font 변경");
    ZQClBtnFont->OnClick = [this](TObject* s) { ZQClBtnFontClick(s); };
    row("글꼴", ZQClBtnFont);
    ZQEdtWidth = edit("가로폭", true);
    ZQEdtHeight = edit("세로폭", true);
    ZQChkMergeTop = check("위쪽 병합", [this](bool on) { SetMerge(true, on); });
    ZQChkMergeLeft = check("왼쪽 병합", [this](bool on) { SetMerge(false, on); });
    row("표시 속성", nullptr);
    // A new value kind also replaces the format with that kind's default, so a format typed
    // earlier is lost. Format has to be set after the kind if both are to be kept.
    ZQCbGroup = combo("값 종류", Z::ZQGridCellTypeNames, Z::ZQGridCellTypeCount, [](TZQGridLabel& l, int v) {
        l.CellInfo.CellType = v;
        l.CellInfo.Format = DefaultFormat(v);
    });
    ZQEdtValue = edit("값", false);
    // A number, date or time cell takes the keys of a number only.
    ZQEdtValue->OnKeyPress = [this, commit = ZQEdtValue->OnKeyPress](TObject* s, char32_t& k) {
        if (FSelected && FSelected->CellInfo.CellType != ZQBrevan2::gctString && !NumberKey(k))
            k = 0;
        commit(s, k);
    };
    ZQEdtFormat = edit("값 형식", false);
    ZQCbPreCalc = combo("사전 연산", Z::ZQPreCalcTypeNames, Z::ZQPreCalcTypeCount, [](TZQGridLabel& l, int v) { l.CellInfo.PreCalcType = v; });
    ZQCbSignType = combo("부호 표시", Z::ZQCellSignTypeNames, Z::ZQCellSignTypeCount, [](TZQGridLabel& l, int v) { l.CellInfo.SignType = v; });
    ZQCbColorType = combo("표시색 설정", Z::ZQCellColorTypeNames, Z::ZQCellColorTypeCount, [](TZQGridLabel& l, int v) { l.CellInfo.ColorType = v; });
    // This edit is built by hand because its key rule depends on the colour kind and it starts
    // read-only; RefreshProperties unlocks it for a base value.
    ZQEdtDefValue = new TEdit(this);
    row("표시 기준 값", ZQEdtDefValue);
    ZQEdtDefValue->SetReadOnly(true);
    // Enter stores a base value; the key goes on.
    ZQEdtDefValue->OnKeyPress = [this](TObject*, char32_t& k) {
        if (ZQCbColorType->ItemIndex() == ZQBrevan2::cctBaseValue && !NumberKey(k))
            k = 0;
        if (k == U'\r')
            Commit(ZQEdtDefValue);
    };
    ZQEdtDefValue->OnDblClick = [this](TObject* s) { ZQEdtDefValueDblClick(s); };

    // The grid panel: the counts of the frame moved in, then the three colours.
    int y = FRows->TakeCountRows(PnGrid, FCountRows, ZQEdtFixedRows);   // a label grid has no fixed rows to set
    caption(PnGrid, "배경색", y);
    // These three colours belong to the whole grid, so they are written to the working copy
    // directly and need no selected cell.
    ZQClBtnColor = colorButton(PnGrid, y, [this](TColor c) { WorkCopy->SetColor(c); });
    caption(PnGrid, "테두리색", y += kRowHeight);
    ZQClBtnBorder = colorButton(PnGrid, y, [this](TColor c) { Grid()->SetBorderColor(c); });
    caption(PnGrid, "셀 경계색", y += kRowHeight);
    ZQClBtnGrid = colorButton(PnGrid, y, [this](TColor c) { Grid()->SetGridColor(c); });
    y += kRowHeight + 8;
    // PnGrid lies at the top of PnProperty, so y means the same height in both and the combo lands
    // just below the grid colours. Its left edge 342 is the panel's 250 plus the 92 used for the
    // colour buttons.
    auto* zqLabel1 = caption(PnProperty, " ZQReal", y, 250);
    zqLabel1->Font()->SetColor(clMaroon);
    ZQCbZQReal = new TComboBox(this);
    ZQCbZQReal->SetStyle(csDropDownList);
    ZQCbZQReal->SetParent(PnProperty);
    ZQCbZQReal->SetBounds(342, y, 150, kRowHeight - 1);
    ZQCbZQReal->OnChange = [this](TObject* s) {
        if (!FFilling)
            ZQCbZQRealChange(s);
    };

    auto button = [this](const char* text, int y, void (TfmZQLabelGridEditor::*click)(TObject*)) {
        return NewButton(this, PnGutter, Rect(2, y, 38, y + 24), text, [this, click](TObject* s) { (this->*click)(s); });
    };
    BtnField = button("<<", 40, &TfmZQLabelGridEditor::BtnFieldClick);
    BtnFieldCancel = button(">>", 68, &TfmZQLabelGridEditor::BtnFieldCancelClick);
    BtnBase = button("<<", 128, &TfmZQLabelGridEditor::BtnBaseClick);
    BtnBaseCancel = button(">>", 156, &TfmZQLabelGridEditor::BtnBaseCancelClick);
    ZQLvField = new TListBox(this);
    ZQLvField->SetParent(PnGutter);
    ZQLvField->SetBounds(42, 0, 186, 440);
    // The list fills the gutter beside its buttons; SplitField widens it.
    PnGutter->OnResize = [this](TObject*) { ZQLvField->SetBounds(42, 0, std::max(1, PnGutter->Width() - 46), PnGutter->Height()); };
    ZQLvField->OnDblClick = [this](TObject* s) { ZQLvFieldDblClick(s); };
    EditBox->OnClick = [this](TObject* s) { EditBoxClick(s); };

    // Cells bound to a real-time component show their binding instead of their value.
    Grid()->OnDrawCell = [this](TObject*, TCanvas* c, int col, int row, TRect r, bool& def) {
        const std::string text = BindingText(col, row);
        if (text.empty())
            return;
        r.Left += 1, r.Top += 1;
        // The fill must come before the brush is cleared: FillRect paints with the brush, and the
        // clear style then lets the text go on without a background of its own.
        c->FillRect(r);
        c->Brush()->SetStyle(bsClear);
        c->DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        def = false;
    };
    // This comes last because it touches the rows, the colour button, the combo and the field list
    // created above.
    ResetProperties();
}

TfmZQLabelGridEditor::~TfmZQLabelGridEditor()
{
    // The label's handlers capture this form, so they are taken off before the form's members go.
    // The label is looked up by its place because the stored pointer may be stale after the grid
    // has shrunk.
    if (TZQGridLabel* l = WorkCopy ? Grid()->GetCells(FSelCol, FSelRow) : nullptr)
        l->OnChange = l->OnFontChange = nullptr;
    TRegistry reg;
    if (OpenGeometryKey(reg, true)) {
        reg.WriteInteger("PnProperty", PnProperty->Height());
        reg.WriteInteger("ZQLvField", ZQLvField->Width());
    }
}

void TfmZQLabelGridEditor::LoadGeometry()
{
    TfmZQGridEditorBase::LoadGeometry();
    TRegistry reg;
    if (OpenGeometryKey(reg, false)) {
        // A value missing from the registry falls back to the control's current size.
        auto read = [&](const char* name, int def) { return reg.ValueExists(name) ? reg.ReadInteger(name) : def; };
        PnProperty->SetHeight(std::max(40, read("PnProperty", PnProperty->Height())));
        // The stored width is that of the list, so the 46 around it is added back: a stored 186
        // gives a gutter of 232. Heights and widths below 40 are raised to 40, so a panel cannot
        // vanish.
        PnGutter->SetWidth(std::max(40, read("ZQLvField", ZQLvField->Width())) + 46);
    }
}

void TfmZQLabelGridEditor::Arranged()
{
    // The form fits the grid, the panel below it and the field list beside it, as far as
    // the screen holds it.
    const int gutter = PnGutter->Width() + SplitField->Width();
    const TSize screen = ScreenSize();
    // The screen limit is applied last and wins over the minimum. With a gutter and splitter of
    // 236, a grid 600 wide asks for 860, while one 300 wide asks for 560 and gets 738.
    SetWidth(std::min(screen.cx, std::max(738, WorkCopy->Width() + gutter + 24)));
    SetHeight(std::min(screen.cy, std::max(536, WorkCopy->Height() + PnProperty->Height() + SplitProp->Height() + 56 + 16)));
    ZQCbZQReal->Items()->Clear();
    // Entry 0 stands for no component, so listed components start at 1. ZQCbZQRealChange and
    // RefreshProperties both count on this.
    ZQCbZQReal->Items()->Add("(없음)");
    ZQBrevan2::GetComponentNames(dynamic_cast<TControl*>(Component()), ZQCbZQReal->Items(), "TZQReal");
    ShowGridColours();
}

void TfmZQLabelGridEditor::ShowGridColours()
{
    // Without the flag, setting the buttons would run their change handlers and write the colours
    // back to the grid.
    FFilling = true;
    ZQClBtnColor->SetColor(WorkCopy->Color());
    ZQClBtnBorder->SetColor(Grid()->BorderColor());
    ZQClBtnGrid->SetColor(Grid()->GridColor());
    FFilling = false;
}

void TfmZQLabelGridEditor::ResetProperties()
{
    // RefreshProperties calls this in the middle of its own fill, so the flag is put back to its
    // earlier value and not simply cleared; the caller's fill stays quiet to its end.
    const bool was = FFilling;
    FFilling = true;
    FRows->Reset();
    if (ZQClBtnCellColor->GetColor() != clBtnFace)
        ZQClBtnCellColor->SetColor(clBtnFace);
    ZQCbZQReal->SetItemIndex(0);
    ZQClBtnFont->Font()->Assign(Font());
    FillFieldList(nullptr);
    FFilling = was;
}

// Null comes back for a null label and for one without a component; callers test the result before
// they use a field index.
TZQRecordSet* TfmZQLabelGridEditor::BodyOf(const TZQGridLabel* Label) const
{
    return Label && Label->ZQReal() ? Label->ZQReal()->BodySet() : nullptr;
}

void TfmZQLabelGridEditor::FillFieldList(TComponent* Real)
{
    // A null component, or one of another class, gives a null body and so a list without fields.
    auto* real = dynamic_cast<TZQReal*>(Real);
    ::FillFieldList(ZQLvField, real ? real->BodySet() : nullptr);
}

std::string TfmZQLabelGridEditor::ZQLvFieldInfoTip(int Row) const
{
    return FieldTitleOf(BodyOf(FSelected), Row);
}

void TfmZQLabelGridEditor::SelectionChanged()
{
    // The last label stops telling the panel about its changes; it may have gone with
    // a smaller count, so it is looked up by its place.
    if (TZQGridLabel* old = Grid()->GetCells(FSelCol, FSelRow); old && old == FSelected)
        old->OnChange = old->OnFontChange = nullptr;
    // StartCol and StartRow already name the new cell here, so the old handlers had to be removed
    // first, using the place kept in FSelCol and FSelRow.
    FSelected = IsSelectionValid() ? Grid()->GetCells(StartCol, StartRow) : nullptr;
    FSelCol = FSelected ? StartCol : -1, FSelRow = FSelected ? StartRow : -1;
    if (FSelected) {
        // With these handlers a change made to the label elsewhere also shows in the panel. A
        // handler that is already set is left in place.
        if (!FSelected->OnChange)
            FSelected->OnChange = [this] { RefreshProperties(); };
        if (!FSelected->OnFontChange)
            FSelected->OnFontChange = [this] { RefreshProperties(); };
    }
    const bool on = FSelected != nullptr;
    FRows->Enable(on);
    for (TControl* c : std::initializer_list<TControl*>{ZQCbZQReal, ZQLvField, BtnField, BtnFieldCancel, BtnBase, BtnBaseCancel})
        c->SetEnabled(on);
    RefreshProperties();
    TWinControl* active = ActiveControl();
    // Focus stays on a property the user is already editing, so the same property can be set in
    // one cell after another; otherwise it moves to the value. The Enabled test keeps focus off
    // the edit when no cell is selected.
    if ((!active || active->Parent() != PnProperty) && ZQEdtValue->Enabled())
        SetActiveControl(active = ZQEdtValue);
    if (auto* e = dynamic_cast<TEdit*>(active))
        e->SelectAll();
}

void TfmZQLabelGridEditor::RefreshProperties()
{
    // Labels changed inside ApplyToSelection would call this once per cell. Those calls end here,
    // and FUpdate runs the refresh when the batch is done.
    if (FUpdate.Updating())
        return;
    FFilling = true;
    // The destructor clears the flag on every way out, the early return below included; a flag
    // left set would mute all the change handlers.
    struct TQuiet {
        bool& F;
        ~TQuiet() { F = false; }
    } quiet{FFilling};
    if (!FSelected) {
        ResetProperties();
        return;
    }
    const TZQGridLabel& l = *FSelected;
    const TZQCellInfo& i = l.CellInfo;
    ZQCbAlignment->SetItemIndex(i.Alignment);
    ZQCbLayout->SetItemIndex(i.Layout);
    ZQChkParentColor->SetChecked(l.ParentColor);
    ZQClBtnCellColor->SetColor(l.Color);
    // The button takes the label's font but keeps its own height, which Assign would overwrite, so
    // a large cell font does not outgrow the button.
    const int size = ZQClBtnFont->Font()->Height();
    ZQClBtnFont->Font()->Assign(l.Font());
    ZQClBtnFont->Font()->SetHeight(size);
    const TRect r = l.CellRect();
    ZQEdtWidth->SetText(std::to_string(r.Right - r.Left));
    ZQEdtHeight->SetText(std::to_string(r.Bottom - r.Top));
    ZQChkMergeTop->SetChecked(l.MergeTop);
    ZQChkMergeLeft->SetChecked(l.MergeLeft);
    ZQCbGroup->SetItemIndex(i.CellType);
    const bool text = i.CellType == ZQBrevan2::gctString;
    // A text cell shows its text, the other kinds the stored number, so a typed "1.50" may come
    // back in another spelling.
    ZQEdtValue->SetText(text ? l.Value.Text : FloatToStr(l.Value.Value));
    ZQEdtFormat->SetText(i.Format);
    ZQCbPreCalc->SetItemIndex(i.PreCalcType);
    ZQCbSignType->SetItemIndex(i.SignType);
    ZQCbColorType->SetItemIndex(i.ColorType);
    ZQEdtDefValue->SetText(GetBaseText(&l));
    // For the other colour kinds the text is worked out by GetBaseText, a field name or a cell
    // place, and cannot be typed here.
    ZQEdtDefValue->SetReadOnly(i.ColorType != ZQBrevan2::cctBaseValue);
    // The value kind decides the rows: a format for all but text, the number settings
    // for numbers only.
    FRows->ShowForKind(i.CellType, ZQEdtFormat, {ZQCbPreCalc, ZQCbSignType, ZQCbColorType, ZQEdtDefValue});
    // A component of another form is not listed: no entry is chosen and no field shown.
    int entry = l.ZQReal() ? -1 : 0;
    // The match is by name and stops at the first hit. With the entries none, A and B, a label
    // bound to B gets 2; one bound to an unlisted C stays at -1.
    for (int k = 1; l.ZQReal() && k < ZQCbZQReal->Items()->Count() && entry < 0; ++k)
        if (ZQCbZQReal->Items()->Strings(k) == l.ZQReal()->Name())
            entry = k;
    ZQCbZQReal->SetItemIndex(entry);
    FillFieldList(entry > 0 ? dynamic_cast<TComponent*>(ZQCbZQReal->Items()->Objects(entry)) : nullptr);
}

// The text follows the colour kind: the base number, the name of the base field in brackets, or
// the place of the base cell. Problems with a field are returned as text in parentheses, so the
// panel can show them in the same edit.
std::string TfmZQLabelGridEditor::GetBaseText(const TZQGridLabel* Label) const
{
    if (!Label)
        return "";
    const TZQCellInfo& i = Label->CellInfo;
    switch (i.ColorType) {
    case ZQBrevan2::cctBaseValue:
        return FloatToStr(Label->Value.DefValue);
    case ZQBrevan2::cctBaseField: {
        // A negative index means no base field has been chosen, which is not an error and shows
        // nothing.
        if (i.FieldBase < 0)
            return "";
        TZQRecordSet* body = BodyOf(Label);
        if (!Label->ZQReal())
            return "(ZQReal 끊김)";
        // The stored index can outlive the field list it was chosen from. With three fields, 0 to
        // 2 are valid and 3 gives the range text.
        if (!body || i.FieldBase >= body->FieldInfos()->GetCount())
            return "(Idx range error)";
        return "[" + body->FieldInfos()->GetFieldInfos(i.FieldBase)->FieldName() + "]";
    }
    case ZQBrevan2::cctBaseCell:
        if (const TZQGridLabel* at = Grid()->GetCells(i.DefCol, i.DefRow))
            return "(" + std::to_string(at->Col()) + ", " + std::to_string(at->Row()) + ")";
        return "";
    default:
        return "";
    }
}

// Empty means the cell has no component. A component without a usable field still gives a text, so
// the binding can be seen in the grid.
std::string TfmZQLabelGridEditor::BindingText(int ACol, int ARow) const
{
    const TZQGridLabel* l = Grid()->GetCells(ACol, ARow);
    if (!l || !l->ZQReal())
        return "";
    TZQRecordSet* body = BodyOf(l);
    const int f = l->CellInfo.FieldValue;
    if (!body || f < 0 || f >= body->FieldInfos()->GetCount())
        return "(없음)";
    return "[" + l->ZQReal()->Name() + "-" + body->FieldInfos()->GetFieldInfos(f)->FieldName() + "]";
}

// Both tests guard the cell lookups in the loop, which use the label without a further null test.
void TfmZQLabelGridEditor::ApplyToSelection(const std::function<void(TZQGridLabel&)>& Setter)
{
    if (!FSelected || !IsSelectionValid())
        return;
    FUpdate.Run([&] {
        // A selection can be dragged in any direction, so the ends are ordered first: from (4, 2)
        // to (2, 3) covers columns 2 to 4 and rows 2 to 3, six cells.
        for (int col = std::min(StartCol, EndCol); col <= std::max(StartCol, EndCol); ++col)
            for (int row = std::min(StartRow, EndRow); row <= std::max(StartRow, EndRow); ++row) {
                TZQGridLabel* l = Grid()->GetCells(col, row);
                Setter(*l);
                l->Changed();
            }
    });
}

void TfmZQLabelGridEditor::Commit(TEdit* Edit)
{
    // FFilling is tested here as well, so text set by a refresh is not taken for input.
    if (!FSelected || !IsSelectionValid() || FFilling)
        return;
    const std::string t = Edit->Text();
    if (Edit == ZQEdtWidth || Edit == ZQEdtHeight)
        return SetSizes(Edit, Edit == ZQEdtWidth);
    if (Edit == ZQEdtFormat)
        return ApplyToSelection([&](TZQGridLabel& l) { l.CellInfo.Format = t; });
    if (Edit == ZQEdtValue) {
        // Cells of a number, date or time kind keep the number; text cells the text.
        double v = 0;
        const bool isNumber = ReadNumber(t, v);
        // The kind of the start cell decides whether a text that is no number is refused. The
        // refresh after the message puts the stored value back into the edit.
        if (!isNumber && FSelected->CellInfo.CellType != ZQBrevan2::gctString) {
            Fail("'" + t + "' is not a valid floating point value");
            return RefreshProperties();
        }
        // The cells may be of mixed kinds, so each is tested for itself. With a text cell at the
        // start, "abc" becomes the text of all the cells and number cells keep their number; "12"
        // also sets the number cells to 12.
        return ApplyToSelection([&](TZQGridLabel& l) {
            l.Value.Text = t;
            if (isNumber && l.CellInfo.CellType != ZQBrevan2::gctString)
                l.Value.Value = v;
        });
    }
    if (Edit == ZQEdtDefValue) {
        double v = 0;
        // For the other colour kinds the edit holds a description and not a number, so there is
        // nothing to store.
        if (ZQCbColorType->ItemIndex() != ZQBrevan2::cctBaseValue)
            return;
        if (!ReadNumber(t, v)) {
            Fail("'" + t + "' is not a valid floating point value");
            return RefreshProperties();
        }
        ApplyToSelection([&](TZQGridLabel& l) { l.Value.DefValue = v; });
    }
}

// Empty input is ignored without a message. Refused input is replaced by the cell's real size
// through the refresh.
void TfmZQLabelGridEditor::SetSizes(TEdit* Edit, bool Width)
{
    const std::string t = Edit->Text();
    if (t.empty())
        return;
    int n = 0;
    if (!ReadInteger(t, n)) {
        Fail("'" + t + "' is not a valid integer value");
        return RefreshProperties();
    }
    // Both ends are allowed: 1 and 2000 pass, 0 and 2001 are refused.
    if (n < 1 || n > 2000) {
        Fail("값의 범위가 올바르지 않습니다: " + t);
        return RefreshProperties();
    }
    if (Width)
        for (int c = std::min(StartCol, EndCol); c <= std::max(StartCol, EndCol); ++c)
            Grid()->SetColWidths(c, n);
    else
        for (int r = std::min(StartRow, EndRow); r <= std::max(StartRow, EndRow); ++r)
            Grid()->SetRowHeights(r, n);
    // The working copy is fitted to its new content size, since wider columns or higher rows
    // change the total.
    WorkCopy->SetBounds(8, 8, WorkCopy->ContentWidth(), WorkCopy->ContentHeight());
    // Sizes do not go through ApplyToSelection, so the panel has to be refreshed here.
    RefreshProperties();
}

void TfmZQLabelGridEditor::SetMerge(bool Top, bool On)
{
    if (!FSelected || !IsSelectionValid())
        return;
    // Set the flags, and put them back when the blocks no longer hold.
    std::vector<std::pair<TZQGridLabel*, bool>> before;
    // The old flag of each cell is kept, since the cells of a selection may differ. The merges are
    // checked after the whole selection is set, because a block depends on the flags of several
    // cells and may not hold halfway through.
    ApplyToSelection([&](TZQGridLabel& l) {
        bool& flag = Top ? l.MergeTop : l.MergeLeft;
        before.emplace_back(&l, flag);
        flag = On;
    });
    const std::string why = Grid()->CheckMerges();
    if (why.empty())
        return;
    for (auto [l, was] : before)
        (Top ? l->MergeTop : l->MergeLeft) = was;
    // The flags are put back directly, without Changed, so the repaint and the refresh are asked
    // for here. ApplyToSelection has already shown the refused state in the check box.
    WorkCopy->Invalidate();
    Fail(why);
    RefreshProperties();
}

void TfmZQLabelGridEditor::ZQClBtnClick(TObject* Sender) { ChooseButtonColor(Sender); }

void TfmZQLabelGridEditor::ZQClBtnFontClick(TObject*)
{
    TFont chosen;
    if (!ChooseFont(ZQClBtnFont, chosen))
        return;
    // Assign copies the font into the label, so the local one may go when this method ends.
    ApplyToSelection([&](TZQGridLabel& l) {
        l.Font()->Assign(&chosen);
        l.FontChanged();
    });
}

void TfmZQLabelGridEditor::ZQEdtDefValueDblClick(TObject*)
{
    if (!FSelected || !IsSelectionValid() || FSelected->CellInfo.ColorType != ZQBrevan2::cctBaseCell)
        return;
    // BaseCellText is both the text offered and the text returned, so the next input starts from
    // the last one, even if it was refused.
    if (!InputQuery(Application ? Application->Title() : "", "기준 셀 좌표를 입력하세요. [Col, Row]          ", BaseCellText))
        return;
    const std::string t = ZQBrevan2::TrimInternal(BaseCellText);
    // The mask comes first because ParseColRow drops foreign characters without complaint: it
    // would read "a3,7" as (3, 7), while the mask refuses it for not starting with a digit.
    if (!MatchesBaseCellMask(t))
        return Fail("'" + BaseCellText + "' is not a cell: [Col, Row]");
    std::pair<int, int> at;
    // The mask does not prove that both parts are numbers: "1.2.3,4" passes it and is refused
    // here, before any cell is touched.
    try {
        at = ParseColRow(t);
    } catch (const Exception& e) {
        return Fail(e.Message);
    }
    ApplyToSelection([&](TZQGridLabel& l) { l.CellInfo.DefCol = at.first, l.CellInfo.DefRow = at.second; });
}

void TfmZQLabelGridEditor::ZQCbZQRealChange(TObject*)
{
    const int k = ZQCbZQReal->ItemIndex();
    // Entry 0 and the -1 of an empty choice both give null, which unbinds the selected cells.
    auto* real = k > 0 ? dynamic_cast<TZQReal*>(ZQCbZQReal->Items()->Objects(k)) : nullptr;
    ApplyToSelection([&](TZQGridLabel& l) { l.SetZQReal(real); });
    FillFieldList(real);
}

// Base chooses the target: the field the display colour is compared with, or the field whose value
// the cell shows. Without a usable choice in the list the cells stay as they are.
void TfmZQLabelGridEditor::StoreField(bool Base)
{
    int index = -1;
    if (!ChosenField(ZQLvField, index))
        return;
    ApplyToSelection([&](TZQGridLabel& l) { (Base ? l.CellInfo.FieldBase : l.CellInfo.FieldValue) = index; });
    // The binding text is drawn from the stored field index, so the grid has to be painted again.
    WorkCopy->Invalidate();
}

void TfmZQLabelGridEditor::BtnFieldClick(TObject*) { StoreField(false); }
void TfmZQLabelGridEditor::BtnBaseClick(TObject*) { StoreField(true); }

void TfmZQLabelGridEditor::BtnFieldCancelClick(TObject*) { ClearField(ZQLvField, BtnField); }
void TfmZQLabelGridEditor::BtnBaseCancelClick(TObject*) { ClearField(ZQLvField, BtnBase); }

void TfmZQLabelGridEditor::ZQLvFieldDblClick(TObject*)
{
    FieldListDblClick(ZQLvField, ActiveControl(), ZQEdtDefValue, BtnField, BtnBase);
}

void TfmZQLabelGridEditor::EditBoxClick(TObject*)
{
    // A click beside the grid clears the selection. The place must be reset before
    // SelectionChanged, which reads it and then empties and disables the panel.
    StartCol = StartRow = EndCol = EndRow = -1;
    SelectionChanged();
    WorkCopy->Invalidate();
}
