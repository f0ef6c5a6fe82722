/*
 * Runs the modal editor for an order grid on a private model of columns, preview rows and sample
 * cells. Execute copies the grid's settings into that model, shows the form, and copies them back
 * when it closes with OK. Between the two, the apply buttons move field values into the model,
 * LayoutPreview works out the rectangles and wipes the preview picture, and the Draw methods paint
 * it again in that order. Mouse handlers use the same rectangles to select a column or move the
 * cursor frame. Column index is the shared key: columns, preview cells and sample cells must keep
 * equal counts and the same pivot index.
 */
#include "design/ZQBrevan2DataDcl/Ordereditorfrm.h"

#include <algorithm>
#include <cstdio>

#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"
#include "platform/Application.h"
#include "platform/Graphics.h"

// Set by Execute to the form it opens and cleared by that form's destructor, so it does not keep
// pointing at a freed form.
TfrmOrderEditor* frmOrderEditor = nullptr;

namespace {

// The list position is what gets stored, and DrawPartText tests it as a number: 0 is left, 1 is
// right, the rest is centred. Reordering the texts would change what saved settings mean.
const char* const AlignmentItems[] = {"Left", "Right", "Center"};
// Positions again match DrawPartText: 0 is top, 1 is middle, the rest is bottom.
const char* const LayoutItems[] = {"Top", "Center", "Bottom"};
// The position is stored as the part's style and later compared with psText, psFlat and psButton,
// so the order has to follow those constants.
const char* const StyleItems[] = {"Text", "Flat", "Button"};
const char* const FontStyleItems[] = {"None", "Bold", "Italic"};
const char* const CursorItems[] = {"Box", "WideBox", "Cell"};
const char* const TypeItems[] = {"Text", "Calculcate"};

// A sub part needs both its flag and a rectangle with some width. LayoutPreview gives such a
// rectangle to the pivot column only, so setting the flag on another column changes nothing in the
// preview.
bool HasSub(const TPoleItem& P, bool Tail)
{
    return Tail ? P.ShowTailSub && P.TailSubRect.Width() > 0 : P.ShowHeadSub && P.HeadSubRect.Width() > 0;
}

} // namespace

// ---------------------------------------------------------------- fields

TSpinField::TSpinField(TComponent* AOwner, int AMin, int AMax) : TEdit(AOwner), MinValue(AMin), MaxValue(AMax), FLast(AMin)
{
    SetText(std::to_string(AMin));
}

// Reads the text as a whole number and falls back to the last good value when it can't. The result
// is limited to the field's range: with 8 to 20, "50" gives 20 and "abc" gives what the field held
// before.
int TSpinField::Value() const
{
    const std::string t = Text();
    int v = FLast;
    try {
        std::size_t used = 0;
        v = std::stoi(t, &used);
        // stoi stops quietly at the first character it can't use, so "12px" would pass as 12.
        // Comparing the used length, 2, with the text's length, 4, rejects it.
        if (used != t.size())
            v = FLast;
    } catch (const std::exception&) {
        // Empty text and numbers too large for an int both throw and end up here.
        v = FLast;
    }
    // FLast is set before the text is rewritten. A change handler that calls Value() again during
    // the rewrite then finds text and value equal and stops there.
    FLast = std::clamp(v, MinValue, MaxValue);
    // The field shows the value it holds.
    if (t != std::to_string(FLast))
        const_cast<TSpinField*>(this)->SetText(std::to_string(FLast));
    return FLast;
}

// Limits the value silently. A model value outside the range is shown at the nearest bound, and
// the next store writes that bound back: a height of 5 in a field of 10 to 100 becomes 10.
void TSpinField::SetValue(int v)
{
    FLast = std::clamp(v, MinValue, MaxValue);
    SetText(std::to_string(FLast));
}

TColorField::TColorField(TComponent* AOwner, bool AFontColor) : TCustomControl(AOwner), FFontColor(AFontColor)
{
    SetBounds(0, 0, 100, 21);
    FValue = AFontColor ? clBlack : clWindow;
}

// A font colour field shows the colour on its text, while the other kind shows it as its own
// background. The caption carries the colour's name in both cases.
void TColorField::SetValue(TColor v)
{
    FValue = v;
    if (FFontColor)
        Font()->SetColor(v);
    else
        SetColor(v);
    SetCaption(ColorToString(v));
    Invalidate();
}

void TColorField::Paint()
{
    TCanvas* c = Canvas();
    const TColor back = FFontColor ? clWindow : FValue;
    FillRect(c, Rect(0, 0, Width(), Height()), back);
    // A clear brush makes Rectangle draw the outline alone; with a solid one it would paint over
    // the background just filled.
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(0, 0, Width(), Height());
    // The canvas gets a copy of the font, so the switch to grey below leaves the control's own
    // font colour as it is.
    c->Font()->Assign(Font());
    // The background's own colour as text: in the contrasting grey when it would vanish.
    if (!FFontColor && (ColorToRGB(back) & 0xFFFFFF) == (ColorToRGB(c->Font()->Color()) & 0xFFFFFF))
        c->Font()->SetColor(clGray);
    // Measuring "Ag" instead of the caption keeps the text at one height whatever letters the name
    // has.
    c->TextOut(4, (Height() - c->TextHeight("Ag")) / 2, Caption());
    c->Brush()->SetStyle(bsSolid);
}

// Puts the finished picture on screen. Nothing of the grid is worked out here, so a repaint shows
// the last drawing even if the model has changed since.
void TLayoutImage::Paint()
{
    FillRect(Canvas(), Rect(0, 0, Width(), Height()), clBtnFace);
    Canvas()->Draw(0, 0, &FPicture);
}

namespace {

// A list with no selection reports -1, which would be stored as a setting; this turns it into the
// first entry.
int IndexOr0(const TComboBox* c) { return std::max(0, c->ItemIndex()); }

} // namespace

void TFontFields::Load(const TOrderFont& F) const
{
    // A font name missing from the list is set as text instead of as a selection.
    const int i = Name->Items()->IndexOf(F.Name);
    if (i >= 0)
        Name->SetItemIndex(i);
    else
        Name->SetText(F.Name);
    Name->Font()->SetName(F.Name);
    Size->SetValue(F.Size);
    // Reads the size back from the field instead of using F.Size, so the sample font has the
    // limited size: 30 is shown as 20.
    Size->Font()->SetSize(Size->Value());
    Color->SetValue(F.Color);
    // Style numbers other than 1 and 2 show as the first entry.
    Style->SetItemIndex(F.Style == 1 ? 1 : F.Style == 2 ? 2 : 0);
}

void TFontFields::Store(TOrderFont& F) const
{
    // An empty name box leaves the font's name as it was.
    F.Name = Name->Text().empty() ? F.Name : Name->Text();
    F.Size = Size->Value();
    F.Color = Color->Value();
    F.Style = IndexOr0(Style);
}

void TCellFields::Load(const TCellLook& L) const
{
    Layout->SetItemIndex(L.Layout);
    Alignment->SetItemIndex(L.Alignment);
    Color->SetValue(L.Color);
    Font.Load(L.Font);
}

void TCellFields::Store(TCellLook& L) const
{
    L.Layout = IndexOr0(Layout);
    L.Alignment = IndexOr0(Alignment);
    L.Color = Color->Value();
    Font.Store(L.Font);
}

// Style and text have fields of their own; the remaining four settings are packed into a temporary
// TCellLook so that the cell fields can load them. The braces rely on that type's member order:
// layout, alignment, colour, font.
void TPartFields::Load(const TPartLook& P) const
{
    Style->SetItemIndex(P.Style);
    Look.Load(TCellLook{P.Layout, P.Alignment, P.Color, P.Font});
    Text->SetText(P.Text);
}

// Goes the other way through a temporary TCellLook, then copies its four members one by one,
// because the part holds them directly and not as a cell look.
void TPartFields::Store(TPartLook& P) const
{
    P.Style = IndexOr0(Style);
    TCellLook l;
    Look.Store(l);
    P.Layout = l.Layout, P.Alignment = l.Alignment, P.Color = l.Color, P.Font = l.Font;
    P.Text = Text->Text();
}

// ---------------------------------------------------------------- construction

namespace {

// Places caption and field rows down a page.
struct TRows {
    // Form owns the controls and receives their events; Parent is the tab sheet they are shown on.
    TfrmOrderEditor* Form;
    TWinControl* Parent;
    // Top of the next row. Each added row moves it down by Step, so rows start at 6, 29, 52 and so
    // on, and the order of calls is the order on the page.
    int Y = 6;
    static constexpr int Label = 8, Field = 118, Step = 23;

    void Caption(const std::string& Text, int X, int Y0, int W = 108)
    {
        auto* t = new TCaptionText(Form);
        t->SetParent(Parent);
        // The caption sits 3 pixels below the row's top to line up with the text inside the 21
        // pixel high field.
        t->SetBounds(X, Y0 + 3, W, 16);
        t->SetCaption(Text);
    }
    // Takes a control already created, of whatever type, and returns it with that type, so callers
    // can keep it in a typed member without a cast.
    template <class C>
    C* Add(const std::string& Title, C* Control, int W = 150)
    {
        Caption(Title, Label, Y);
        Control->SetParent(Parent);
        Control->SetBounds(Field, Y, W, 21);
        Y += Step;
        return Control;
    }
    void Group(const std::string& Title)
    {
        Caption("[" + Title + "]", Label - 4, Y, 200);
        Y += Step;
    }
    TComboBox* List(const std::string& Title, const char* const* Items, int Count, int W = 150)
    {
        auto* c = new TComboBox(Form);
        c->SetStyle(csDropDownList);
        Add(Title, c, W);
        for (int i = 0; i < Count; ++i)
            c->Items()->Add(Items[i]);
        // Starts on the first entry, so a list that is not loaded still has a selection.
        c->SetItemIndex(0);
        return c;
    }
    TSpinField* Spin(const std::string& Title, int Min, int Max) { return Add(Title, new TSpinField(Form, Min, Max), 70); }
    // The handlers capture a copy of the Form pointer and not this TRows, which is a local of the
    // form's constructor and is gone by the time a click arrives. Both kinds of field end in the
    // same colour dialog.
    TColorField* ColorField(const std::string& Title, bool FontColor = false)
    {
        auto* f = Add(Title, new TColorField(Form, FontColor), 150);
        if (FontColor)
            f->OnClick = [F = Form](TObject* s) { F->edtCurrentFontColorClick(s); };
        else
            f->OnClick = [F = Form](TObject* s) { F->edtHeadLineColorClick(s); };
        return f;
    }
    TCheckBox* Check(const std::string& Title)
    {
        auto* c = new TCheckBox(Form);
        c->SetParent(Parent);
        c->SetBounds(Label, Y, 200, 21);
        c->SetCaption(Title);
        Y += Step;
        return c;
    }
    // Uses four rows. The change handlers keep the name list and the size field displayed in the
    // font they describe.
    TFontFields FontFields(const std::vector<std::string>& Names)
    {
        TFontFields f{};
        f.Name = new TComboBox(Form);
        f.Name->SetStyle(csDropDownList);
        Add("Font Name", f.Name, 180);
        for (const auto& n : Names)
            f.Name->Items()->Add(n);
        f.Name->OnChange = [F = Form](TObject* s) { F->cbCurrentFontNameChange(s); };
        f.Size = Spin("Font Size", 8, 20);
        f.Size->OnChange = [F = Form](TObject* s) { F->edtCurrentFontSizeChange(s); };
        f.Color = ColorField("Font Color", true);
        f.Style = List("Font Style", FontStyleItems, 3, 100);
        return f;
    }
    // Layout, alignment and colour followed by the four font rows: seven rows, or 161 pixels.
    TCellFields CellFields(const std::vector<std::string>& Names)
    {
        TCellFields c{};
        c.Layout = List("Layout", LayoutItems, 3, 100);
        c.Alignment = List("Alignment", AlignmentItems, 3, 100);
        c.Color = ColorField("Color");
        c.Font = FontFields(Names);
        return c;
    }
    // Ten rows with the cell fields included. The head and tail pages each hold two of these
    // blocks plus two group titles, 22 rows, ending at 6 + 22 * 23 = 512 inside a page control 560
    // high. Longer blocks need a larger height there.
    TPartFields PartFields(const std::vector<std::string>& Names)
    {
        TPartFields p{};
        p.Type = List("Type", TypeItems, 2, 100);
        p.Style = List("Style", StyleItems, 3, 100);
        p.Look = CellFields(Names);
        p.Text = Add("Text", new TEdit(Form), 150);
        return p;
    }
};

// Appends one sheet per caption to Out in the same order. Callers pick sheets by position, so
// inserting a caption shifts the sheets after it.
TPageControl* Pages(TfrmOrderEditor* Form, TWinControl* Parent, const std::vector<std::string>& Captions,
                    std::vector<TTabSheet*>& Out, int Height)
{
    auto* pc = new TPageControl(Form);
    pc->SetParent(Parent);
    pc->SetBounds(2, 2, 336, Height);
    for (const auto& c : Captions) {
        auto* t = new TTabSheet(Form);
        t->SetCaption(c);
        t->SetPageControl(pc);
        Out.push_back(t);
    }
    pc->SetActivePageIndex(0);
    return pc;
}

TButton* Button(TfrmOrderEditor* Form, TWinControl* Parent, const char* Text, int X, int Y, int W = 100)
{
    auto* b = new TButton(Form);
    b->SetParent(Parent);
    b->SetBounds(X, Y, W, 26);
    b->SetCaption(Text);
    return b;
}

} // namespace

// Builds the controls first and the model second. The order matters: ChangeColPairCount and
// ChangeRowCount end in LayoutPreview, which resizes imgLayOut, and the Load methods at the end
// write into fields that must exist.
TfrmOrderEditor::TfrmOrderEditor(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("frmOrderEditor");
    SetCaption("frmOrderEditor");
    SetBounds(0, 0, 845, 695);
    Font()->SetName("굴림");
    Font()->SetHeight(-11);
    // Read once and handed to each font list on the form.
    const std::vector<std::string> fonts = ScreenFontNames();

    pcMain = new TPageControl(this);
    pcMain->SetParent(this);
    pcMain->SetBounds(8, 8, 352, 640);
    std::vector<TTabSheet*> main, grid, column, zone;
    for (const char* c : {"Grid", "Column", "주문영역"}) {
        auto* t = new TTabSheet(this);
        t->SetCaption(c);
        t->SetPageControl(pcMain);
        main.push_back(t);
    }
    pcMain->SetActivePageIndex(0);
    // Height of the nested page controls. The apply buttons sit 8 pixels below them at 568 and are
    // 26 high, which fits in the 640 of pcMain.
    const int inner = 560;
    pcGrid = Pages(this, main[0], {"Grid", "Options", "Height", "Color", "Foot", "Current", "자동청산"}, grid, inner);
    pcColumn = Pages(this, main[1], {"Column", "Head Property", "Tail Property"}, column, inner);
    pcZone = Pages(this, main[2], {"매도", "매수"}, zone, inner);

    TRows g{this, grid[0]};
    // Five pairs is the limit, which makes 2 * 5 + 1 = 11 columns with the pivot.
    edtColPairCount = g.Spin("Column Pair Count", 1, 5);
    edtRowCount = g.Spin("Row Count", 1, 5);
    edtFootCount = g.Spin("Foot Count", 1, 5);
    edtFootText = g.Add("Foot Text", new TEdit(this));
    edtMargin = g.Spin("Margin", 1, 10);
    cbCursorStyle = g.List("Cursor Style", CursorItems, 3, 100);
    TRows o{this, grid[1]};
    chkShowAveragePrice = o.Check("Show Average Price");
    chkShowProfitTaking = o.Check("Show Profit Taking");
    chkShowStopLoss = o.Check("Show Stop Loss");
    TRows h{this, grid[2]};
    edtHeadHeight = h.Spin("Head Height", 10, 100);
    edtBodyHeight = h.Spin("Body Height", 10, 100);
    edtFootHeight = h.Spin("Foot Height", 10, 100);
    edtTailHeight = h.Spin("Tail Height", 10, 100);
    TRows c{this, grid[3]};
    edtHeadLineColor = c.ColorField("Head Line");
    edtTailLineColor = c.ColorField("Tail Line");
    edtBodyLineColor = c.ColorField("Body Line");
    edtPivotInColor = c.ColorField("Pivot In");
    edtPivotOutColor = c.ColorField("Pivot Out");
    TRows f{this, grid[4]};
    Foot = f.CellFields(fonts);
    TRows cu{this, grid[5]};
    Current = cu.CellFields(fonts);
    TRows a{this, grid[6]};
    edtAveragePriceDiameter = a.Spin("평균가 지름", 1, 30);
    edtAveragePriceColor = a.ColorField("평균가 색상");
    edtProfitTakingWidth = a.Spin("이익실현 폭", 1, 30);
    edtProfitTakingColor = a.ColorField("이익실현 색상");
    edtStopLossWidth = a.Spin("손절 폭", 1, 30);
    edtStopLossColor = a.ColorField("손절 색상");
    btnApplyGrid = Button(this, main[0], "그리드 설정", 230, inner + 8);
    btnApplyGrid->OnClick = [this](TObject* s) { btnApplyGridClick(s); };

    TRows col{this, column[0]};
    edtWidth = col.Spin("Width", 1, 1000);
    chkShowHeadSub = col.Check("Show Head Sub");
    chkShowTailSub = col.Check("Show Tail Sub");
    col.Group("Body");
    Body = col.CellFields(fonts);
    chkShowCursor = col.Check("Show Cursor");
    col.Group("Cursor");
    Cursor = col.CellFields(fonts);
    TRows hp{this, column[1]};
    hp.Group("Head");
    Head = hp.PartFields(fonts);
    hp.Group("Head Sub");
    HeadSub = hp.PartFields(fonts);
    TRows tp{this, column[2]};
    tp.Group("Tail");
    Tail = tp.PartFields(fonts);
    tp.Group("Tail Sub");
    TailSub = tp.PartFields(fonts);
    btnApplyPole = Button(this, main[1], "컬럼 설정", 230, inner + 8);
    btnApplyPole->OnClick = [this](TObject* s) { btnApplyPoleClick(s); };

    for (int i = 0; i < 2; ++i) {
        TRows z{this, zone[std::size_t(i)]};
        TZoneFields& zf = i == 0 ? Sell : Buy;
        zf.Color = z.ColorField("색상");
        zf.StartBox = z.Spin("시작 박스 지름", 2, 20);
        zf.EndTriangle = z.Spin("끝 삼각형 지름", 2, 20);
        zf.LineLength = z.Spin("수평라인 길이", 1, 10);
        // Column indexes start at 0, so 0 to 10 covers the eleven columns of a grid with five
        // pairs.
        zf.StartColumn = z.Spin("시작 컬럼", 0, 10);
        zf.EndColumn = z.Spin("끝 컬럼", 0, 10);
    }
    btnApplyZone = Button(this, main[2], "영역 설정", 230, inner + 8);
    btnApplyZone->OnClick = [this](TObject* s) { btnApplyZoneClick(s); };

    imgLayOut = new TLayoutImage(this);
    imgLayOut->SetParent(this);
    imgLayOut->SetBounds(372, 8, 460, 300);
    imgLayOut->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { imgLayOutMouseDown(s, b, sh, x, y); };
    imgLayOut->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { imgLayOutMouseMove(s, sh, x, y); };
    imgLayOut->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { imgLayOutMouseUp(s, b, sh, x, y); };
    btnOK = Button(this, this, "OK", 845 - 196, 695 - 40, 88);
    // The modal result closes the form and becomes the value ShowModal returns, which Execute
    // tests before it writes to the grid.
    btnOK->SetModalResult(mrOk);
    btnCancel = Button(this, this, "Cancel", 845 - 100, 695 - 40, 88);
    btnCancel->SetModalResult(mrCancel);
    // Makes the Escape key press this button.
    btnCancel->SetCancel(true);
    dlgColor = new TColorDialog(this);
    // Drawing waits until the form is shown, because Execute replaces the model's defaults after
    // this constructor has run.
    OnShow = [this](TObject* s) { FormShow(s); };

    // FormCreate: the model with one column (the pivot) and one row of one cell.
    GridInfo = std::make_unique<TGridInfo>();
    Pole = std::make_unique<TPole>();
    Net = std::make_unique<TNet>();
    CellData = std::make_unique<TCellData>();
    SellZone = std::make_unique<TZone>();
    BuyZone = std::make_unique<TZone>();
    Pole->AddPole();
    Net->AddNet()->AddNet();
    // Columns come before rows: ChangeRowCount gives each new row one cell per existing column and
    // takes the pivot index from Pole. Starting from the single pivot, three pairs make seven
    // columns with the pivot at index 3.
    ChangeColPairCount(3);
    ChangeRowCount(5);
    // The sell zone lies left of the pivot at 3, in columns 0 to 2, and the buy zone mirrors it on
    // the right, from 6 back to 4.
    SellZone->Color = clNavy, SellZone->StartColumn = 0, SellZone->EndColumn = 2;
    BuyZone->Color = clMaroon, BuyZone->StartColumn = 6, BuyZone->EndColumn = 4;
    TOrderFont formFont;
    formFont.TakeFrom(Font());
    // The model starts with the form's font so that the preview matches the form until the grid's
    // own settings are copied in.
    GridInfo->Foot.Font = GridInfo->Current.Font = formFont;
    for (int i = 0; i < Pole->GetCount(); ++i) {
        TPoleItem* p = Pole->GetPoles(i);
        for (TOrderFont* pf : {&p->Body.Font, &p->Cursor.Font, &p->Head.Font, &p->HeadSub.Font, &p->Tail.Font, &p->TailSub.Font})
            *pf = formFont;
    }
    TPoleItem* pivot = Pole->GetPivot();
    for (TPartLook* part : {&pivot->Head, &pivot->HeadSub, &pivot->Tail, &pivot->TailSub})
        part->Style = psFlat;
    // The pivot is the column that LayoutPreview splits, so it is the one that gets sub parts and
    // texts for them.
    pivot->ShowHeadSub = pivot->ShowTailSub = true;
    pivot->Head.Text = "▲", pivot->HeadSub.Text = "C", pivot->Tail.Text = "▲", pivot->TailSub.Text = "C";
    char sample[16];
    // Gives "128.90", with two decimals like a price, as sample text for the pivot cell of each
    // row.
    std::snprintf(sample, sizeof sample, "%.2f", 128.9);
    for (int r = 0; r < CellData->GetCount(); ++r)
        CellData->GetCellRows(r)->GetPivot()->SetText(sample);
    // Sample positions in the five rows, 0 to 4. Rows 1 to 3 lie between high and low and take the
    // inside colour, row 4 is the current one, and row 0 is outside. The average price in row 2
    // leaves room for a profit bar up to row 0 and a stop bar down to row 4.
    GridInfo->HighRow = 1, GridInfo->OpenRow = 2, GridInfo->LowRow = 3, GridInfo->CurrentRow = 4;
    GridInfo->AveragePriceRow = 2, GridInfo->ProfitTakingRow = 0, GridInfo->StopLossRow = 4;
    LayoutPreview();
    LoadGridFields();
    LoadColumnFields(0);
    EndLoading();
}

TfrmOrderEditor::~TfrmOrderEditor()
{
    // Another editor may have taken the variable over in the meantime; then it is left alone.
    if (frmOrderEditor == this)
        frmOrderEditor = nullptr;
}

// ---------------------------------------------------------------- the model

void TfrmOrderEditor::ChangeColPairCount(int n)
{
    // Adds or removes one column at each end for each pair, so the pivot stays in the middle and
    // the surviving columns keep their settings. Going from 3 pairs to 1 runs the loop twice, cuts
    // seven columns to three and moves the pivot from index 3 to 1. Columns, preview rows and
    // sample rows change together because drawing looks all of them up by one index.
    const int c = GridInfo->ColPairCount;
    if (n == c)
        return;
    for (int k = c; k > n; --k) {
        Pole->Delete(Pole->GetCount() - 1);
        Pole->Delete(0);
        for (int r = 0; r < Net->GetCount(); ++r) {
            TNet* row = Net->GetNets(r);
            row->Delete(row->GetCount() - 1);
            row->Delete(0);
        }
        for (int r = 0; r < CellData->GetCount(); ++r) {
            TCellRow* row = CellData->GetCellRows(r);
            row->Delete(row->GetCount() - 1);
            row->Delete(0);
        }
    }
    for (int k = c; k < n; ++k) {
        // Inserting at 0 shifts the existing columns right by one. From 3 to 4 pairs, old column 0
        // becomes column 1, and the new pivot index 4 still names the old pivot.
        Pole->InsertPole(0);
        Pole->AddPole();
        for (int r = 0; r < Net->GetCount(); ++r) {
            Net->GetNets(r)->InsertNet(0);
            Net->GetNets(r)->AddNet();
        }
        for (int r = 0; r < CellData->GetCount(); ++r) {
            CellData->GetCellRows(r)->InsertCell(0);
            CellData->GetCellRows(r)->AddCell();
        }
    }
    // The highlighted cell may be one just deleted. Clearing the pointer keeps the next mouse move
    // from restoring a freed cell.
    Net->Highlighted = nullptr;
    GridInfo->HighlightedCol = GridInfo->HighlightedRow = -1;
    GridInfo->ColPairCount = n;
    // Each container has a pivot index of its own, and so does each row below; one left behind
    // would make GetPivot pick the wrong column.
    Pole->PivotIndex = Net->PivotIndex = CellData->PivotIndex = n;
    for (int r = 0; r < Net->GetCount(); ++r)
        Net->GetNets(r)->PivotIndex = n;
    for (int r = 0; r < CellData->GetCount(); ++r)
        CellData->GetCellRows(r)->PivotIndex = n;
    LayoutPreview();
}

// Adds and removes rows at the bottom. A new row must get a cell for each column and the current
// pivot index before it is laid out or drawn.
void TfrmOrderEditor::ChangeRowCount(int n)
{
    const int r = GridInfo->RowCount;
    if (n == r)
        return;
    for (int k = r; k > n; --k) {
        Net->Delete(Net->GetCount() - 1);
        CellData->Delete(CellData->GetCount() - 1);
    }
    for (int k = r; k < n; ++k) {
        TNet* row = Net->AddNet();
        row->PivotIndex = Pole->PivotIndex;
        for (int i = 0; i < Pole->GetCount(); ++i)
            row->AddNet();
    }
    // Sample rows are topped up by their own count instead of by the difference from the old row
    // count, so a CellData that starts behind Net still ends with n rows.
    while (CellData->GetCount() < n) {
        TCellRow* row = CellData->AddCellRow();
        for (int i = 0; i < Pole->GetCount(); ++i)
            row->AddCell();
        row->PivotIndex = Pole->PivotIndex;
    }
    CellData->PivotIndex = Pole->PivotIndex;
    GridInfo->RowCount = n;
    Net->Highlighted = nullptr;
    GridInfo->HighlightedCol = GridInfo->HighlightedRow = -1;
    LayoutPreview();
}

// Places head, preview rows, foot and tail from top to bottom, starting at 1 and leaving a one
// pixel gap between neighbours for the grid lines. It then resizes and clears the picture, so
// whoever calls it after the form is shown has to draw everything again.
void TfrmOrderEditor::LayoutPreview()
{
    TGridInfo& g = *GridInfo;
    int x = 1;
    for (int i = 0; i < Pole->GetCount(); ++i) {
        TPoleItem* p = Pole->GetPoles(i);
        // Right and bottom lie just outside the part. A column 60 wide at x = 1 runs from 1 to 61,
        // its line falls on 61, and the next column starts at 62.
        p->HeadRect = Rect(x, 1, x + p->Width, g.HeadHeight + 1);
        x = p->HeadRect.Right + 1;
    }
    // GetFirst and GetLast below need at least one column.
    if (!Pole->GetCount())
        return;
    Pole->HeadRect = Rect(Pole->GetFirst()->HeadRect.Left, Pole->GetFirst()->HeadRect.Top, Pole->GetLast()->HeadRect.Right,
                          Pole->GetLast()->HeadRect.Bottom);
    int y = Pole->HeadRect.Bottom + 1;
    // Every row of the preview is placed, whatever the grid's row count: the five rows
    // are drawn and hit, so none may keep a stale place over the foot.
    for (int r = 0; r < Net->GetCount(); ++r) {
        TNet* row = Net->GetNets(r);
        x = 1;
        for (int i = 0; i < row->GetCount(); ++i) {
            TNet* cell = row->GetNets(i);
            const TPoleItem* p = Pole->GetPoles(i);
            // Cells take their width from the column with the same index, so the body lines up
            // with the head.
            cell->Rect = Rect(x, y, x + (p ? p->Width : 0), y + g.BodyHeight);
            x = cell->Rect.Right + 1;
        }
        if (row->GetCount())
            row->Rect = Rect(row->GetFirst()->Rect.Left, row->GetFirst()->Rect.Top, row->GetLast()->Rect.Right,
                             row->GetLast()->Rect.Bottom);
        y = row->Rect.Bottom + 1;
    }
    if (Net->GetCount())
        Net->Rect = Rect(Net->GetFirst()->Rect.Left, Net->GetFirst()->Rect.Top, Net->GetLast()->Rect.Right,
                         Net->GetLast()->Rect.Bottom);
    g.FootRect = Rect(Net->Rect.Left, Net->Rect.Bottom + 1, Net->Rect.Right, Net->Rect.Bottom + 1 + g.FootHeight);
    for (int i = 0; i < Pole->GetCount(); ++i) {
        TPoleItem* p = Pole->GetPoles(i);
        p->TailRect = Rect(p->HeadRect.Left, g.FootRect.Bottom + 1, p->HeadRect.Right, g.FootRect.Bottom + 1 + g.TailHeight);
        // Only the pivot column is split into a main and a sub part.
        p->HeadMainRect = p->HeadRect, p->TailMainRect = p->TailRect;
        p->HeadSubRect = p->TailSubRect = TRect{};
    }
    Pole->TailRect = Rect(Pole->GetFirst()->TailRect.Left, Pole->GetFirst()->TailRect.Top, Pole->GetLast()->TailRect.Right,
                          Pole->GetLast()->TailRect.Bottom);
    if (TPoleItem* p = Pole->GetPivot()) {
        // The main part takes 70 percent, rounded down, and the sub part the rest. A column 75
        // wide starting at 100 is cut at 152: 52 pixels for the main part, 23 for the sub part.
        // They share the cut, with no gap for a line.
        auto split = [](const TRect& r, TRect& main, TRect& sub) {
            const int at = r.Left + int(0.7 * (r.Right - r.Left));
            main = Rect(r.Left, r.Top, at, r.Bottom);
            sub = Rect(at, r.Top, r.Right, r.Bottom);
        };
        split(p->HeadRect, p->HeadMainRect, p->HeadSubRect);
        split(p->TailRect, p->TailMainRect, p->TailSubRect);
        g.CurrentRect = Rect(p->HeadRect.Left, g.FootRect.Top, p->HeadRect.Right, g.FootRect.Bottom);
        // The foot block reaches FootCount columns to each side of the pivot, held within the
        // grid. With the pivot at 3 and a count of 2 it spans columns 1 to 5.
        const TPoleItem* from = Pole->GetPoles(std::max(0, Pole->PivotIndex - g.FootCount));
        const TPoleItem* to = Pole->GetPoles(std::min(Pole->GetCount() - 1, Pole->PivotIndex + g.FootCount));
        g.FootBlockRect = Rect(from->HeadRect.Left, g.FootRect.Top, to->HeadRect.Right, g.FootRect.Bottom);
    }
    // One more than the outer edges, because the right and bottom border lines are drawn on those
    // coordinates and would be cut off otherwise.
    const int w = Pole->HeadRect.Right + 1, h = Pole->TailRect.Bottom + 1;
    imgLayOut->Picture()->SetSize(w, h);
    FillRect(Paper(), Rect(0, 0, w, h), clBtnFace);
    // The control gets the picture's size and draws it at 0,0, so mouse positions can be compared
    // with the model's rectangles directly.
    imgLayOut->SetBounds(imgLayOut->Left(), imgLayOut->Top(), w, h);
}

// The rows asked for come from GridInfo and may name no preview row. That gives an empty
// rectangle, which the marker methods recognise by its zero width.
TRect TfrmOrderEditor::PivotCell(int Row) const
{
    const TNet* row = Net->GetNets(Row);
    const TNet* cell = row ? row->GetPivot() : nullptr;
    return cell ? cell->Rect : TRect{};
}

// ---------------------------------------------------------------- fields

void TfrmOrderEditor::LoadZone(const TZone& Z, const TZoneFields& F)
{
    F.Color->SetValue(Z.Color);
    F.StartBox->SetValue(Z.StartBox);
    F.EndTriangle->SetValue(Z.EndTriangle);
    F.LineLength->SetValue(Z.LineLength);
    F.StartColumn->SetValue(Z.StartColumn);
    F.EndColumn->SetValue(Z.EndColumn);
}

void TfrmOrderEditor::StoreZone(TZone& Z, const TZoneFields& F)
{
    Z.Color = F.Color->Value();
    Z.StartBox = F.StartBox->Value();
    Z.EndTriangle = F.EndTriangle->Value();
    Z.LineLength = F.LineLength->Value();
    Z.StartColumn = F.StartColumn->Value();
    Z.EndColumn = F.EndColumn->Value();
}

void TfrmOrderEditor::LoadGridFields()
{
    const TGridInfo& g = *GridInfo;
    edtColPairCount->SetValue(g.ColPairCount);
    edtRowCount->SetValue(g.RowCount);
    edtFootCount->SetValue(g.FootCount);
    edtFootText->SetText(g.FootText);
    edtMargin->SetValue(g.Margin);
    // A style outside the list's three entries shows as the nearest one.
    cbCursorStyle->SetItemIndex(std::clamp(g.CursorStyle, 0, 2));
    chkShowAveragePrice->SetChecked(g.ShowAveragePrice);
    chkShowProfitTaking->SetChecked(g.ShowProfitTaking);
    chkShowStopLoss->SetChecked(g.ShowStopLoss);
    edtHeadHeight->SetValue(g.HeadHeight);
    edtBodyHeight->SetValue(g.BodyHeight);
    edtFootHeight->SetValue(g.FootHeight);
    edtTailHeight->SetValue(g.TailHeight);
    edtHeadLineColor->SetValue(g.HeadLineColor);
    edtTailLineColor->SetValue(g.TailLineColor);
    edtBodyLineColor->SetValue(g.BodyLineColor);
    edtPivotInColor->SetValue(g.PivotInColor);
    edtPivotOutColor->SetValue(g.PivotOutColor);
    Foot.Load(g.Foot);
    Current.Load(g.Current);
    edtAveragePriceDiameter->SetValue(g.AveragePriceDiameter);
    edtAveragePriceColor->SetValue(g.AveragePriceColor);
    edtProfitTakingWidth->SetValue(g.ProfitTakingWidth);
    edtProfitTakingColor->SetValue(g.ProfitTakingColor);
    edtStopLossWidth->SetValue(g.StopLossWidth);
    edtStopLossColor->SetValue(g.StopLossColor);
    LoadZone(*SellZone, Sell);
    LoadZone(*BuyZone, Buy);
}

void TfrmOrderEditor::StoreGridFields()
{
    TGridInfo& g = *GridInfo;
    // Read first because it limits the foot count below. The columns themselves change near the
    // end.
    const int pairs = edtColPairCount->Value();
    // The field is corrected and not just the stored value, so the user sees the limit applied:
    // two pairs turn a foot count of 4 into 2.
    if (edtFootCount->Value() > pairs)
        edtFootCount->SetValue(pairs);
    g.FootCount = edtFootCount->Value();
    g.FootText = edtFootText->Text();
    g.Margin = edtMargin->Value();
    g.CursorStyle = IndexOr0(cbCursorStyle);
    g.HeadHeight = edtHeadHeight->Value();
    g.BodyHeight = edtBodyHeight->Value();
    g.FootHeight = edtFootHeight->Value();
    g.TailHeight = edtTailHeight->Value();
    g.HeadLineColor = edtHeadLineColor->Value();
    g.TailLineColor = edtTailLineColor->Value();
    g.BodyLineColor = edtBodyLineColor->Value();
    g.PivotInColor = edtPivotInColor->Value();
    g.PivotOutColor = edtPivotOutColor->Value();
    Foot.Store(g.Foot);
    g.ShowAveragePrice = chkShowAveragePrice->Checked();
    g.ShowProfitTaking = chkShowProfitTaking->Checked();
    g.ShowStopLoss = chkShowStopLoss->Checked();
    g.AveragePriceDiameter = edtAveragePriceDiameter->Value();
    g.ProfitTakingWidth = edtProfitTakingWidth->Value();
    g.StopLossWidth = edtStopLossWidth->Value();
    g.AveragePriceColor = edtAveragePriceColor->Value();
    g.ProfitTakingColor = edtProfitTakingColor->Value();
    g.StopLossColor = edtStopLossColor->Value();
    Current.Store(g.Current);
    // ColPairCount is left for this call to set. It compares the new count with the old one to
    // know how many columns to add or remove, so assigning it above would make the call return
    // with the columns unchanged.
    ChangeColPairCount(pairs);
    // Stored as a plain number without ChangeRowCount, so the preview keeps its rows whatever
    // count the grid is given.
    g.RowCount = edtRowCount->Value();
}

void TfrmOrderEditor::StoreZoneFields()
{
    StoreZone(*SellZone, Sell);
    StoreZone(*BuyZone, Buy);
}

void TfrmOrderEditor::LoadColumnFields(int Column)
{
    // An index that names no column leaves the fields as they are.
    const TPoleItem* p = Pole->GetPoles(Column);
    if (!p)
        return;
    edtWidth->SetValue(p->Width);
    chkShowHeadSub->SetChecked(p->ShowHeadSub);
    chkShowTailSub->SetChecked(p->ShowTailSub);
    Body.Load(p->Body);
    chkShowCursor->SetChecked(p->ShowCursor);
    Cursor.Load(p->Cursor);
    Head.Load(p->Head);
    HeadSub.Load(p->HeadSub);
    Tail.Load(p->Tail);
    TailSub.Load(p->TailSub);
}

void TfrmOrderEditor::StoreColumnFields(int Column)
{
    // Writes nothing when no column has this index. Otherwise the caller must lay out and draw
    // again, as the width moves the columns to the right of this one.
    TPoleItem* p = Pole->GetPoles(Column);
    if (!p)
        return;
    p->Width = edtWidth->Value();
    p->ShowHeadSub = chkShowHeadSub->Checked();
    p->ShowTailSub = chkShowTailSub->Checked();
    Body.Store(p->Body);
    p->ShowCursor = chkShowCursor->Checked();
    Cursor.Store(p->Cursor);
    Head.Store(p->Head);
    HeadSub.Store(p->HeadSub);
    Tail.Store(p->Tail);
    TailSub.Store(p->TailSub);
}

// ---------------------------------------------------------------- drawing

void TfrmOrderEditor::FillPart(TColor Color, int Style, int Up, const TRect& R)
{
    // Fills first and draws the edge on top. A nonzero Up gives the raised look and zero the
    // sunken one; text style gets no edge, so being pressed would not show on it.
    TCanvas* c = Paper();
    FillRect(c, R, Color);
    // DrawEdge takes a rectangle it may change, so it gets a copy.
    TRect e = R;
    if (Style == psFlat)
        DrawEdge(c, e, Up ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    else if (Style == psButton)
        DrawEdge(c, e, Up ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
}

void TfrmOrderEditor::DrawPartText(const std::string& Text, const TOrderFont& Font, int Layout, int Alignment, const TRect& R)
{
    TCanvas* c = Paper();
    // With a solid brush the text would bring its own background block and cover the fill.
    c->Brush()->SetStyle(bsClear);
    Font.ApplyTo(c->Font());
    const int m = GridInfo->Margin;
    // The margin is taken off all four sides, with one pixel given back at the right and bottom.
    const TRect in = Rect(R.Left + m, R.Top + m, R.Right + 1 - m, R.Bottom + 1 - m);
    const int w = c->TextWidth(Text), h = c->TextHeight(Text.empty() ? "Ag" : Text);
    // For a part from 0 to 60 with margin 2, the inner span is 2 to 59. Text 20 wide then starts
    // at 2 on the left, at 39 on the right, and at (2 + 59 - 20) / 2 = 20 in the centre.
    const int x = Alignment == 0 ? in.Left : Alignment == 1 ? in.Right - w : (in.Left + in.Right - w) / 2;
    const int y = Layout == 0 ? in.Top : Layout == 1 ? (in.Top + in.Bottom - h) / 2 : in.Bottom - h;
    // TextRect clips to the inner rectangle, so text too long for its cell does not run into the
    // next one.
    c->TextRect(in, x, y, Text);
    c->Brush()->SetStyle(bsSolid);
}

void TfrmOrderEditor::FramePart(TColor Color, int PenWidth, const TRect& R)
{
    TCanvas* c = Paper();
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(PenWidth);
    c->Pen()->SetColor(Color);
    TRect r = R;
    // A wider pen moves the right and bottom edges out by its extra width: with a pen of 2, a
    // right edge of 61 becomes 62.
    if (PenWidth > 1)
        r.Right += PenWidth - 1, r.Bottom += PenWidth - 1;
    c->Rectangle(r);
    // Width and brush go back to the values other drawing expects. The pen colour stays changed,
    // so code that draws lines sets its own colour first.
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
}

// Paints one column's head or tail, in one piece or as main and sub part. It does not refresh the
// screen; callers do that once when they are done.
void TfrmOrderEditor::DrawPoleEnd(TPoleItem* P, bool Tail)
{
    const TPartLook& main = Tail ? P->Tail : P->Head;
    const TPartLook& sub = Tail ? P->TailSub : P->HeadSub;
    if (!HasSub(*P, Tail)) {
        FillPart(main.Color, main.Style, Tail ? P->TailUp : P->HeadUp, Tail ? P->TailRect : P->HeadRect);
        DrawPartText(main.Text, main.Font, main.Layout, main.Alignment, Tail ? P->TailRect : P->HeadRect);
        return;
    }
    FillPart(main.Color, main.Style, Tail ? P->TailUp : P->HeadUp, Tail ? P->TailMainRect : P->HeadMainRect);
    FillPart(sub.Color, sub.Style, Tail ? P->TailSubUp : P->HeadSubUp, Tail ? P->TailSubRect : P->HeadSubRect);
    DrawPartText(main.Text, main.Font, main.Layout, main.Alignment, Tail ? P->TailMainRect : P->HeadMainRect);
    DrawPartText(sub.Text, sub.Font, sub.Layout, sub.Alignment, Tail ? P->TailSubRect : P->HeadSubRect);
}

void TfrmOrderEditor::DrawBand(bool Tail)
{
    TCanvas* c = Paper();
    // One line for the whole band. Each column adds a path up its right side, along the top and
    // down its left side, and the step to the next column's bottom right corner draws the bottom
    // line. A column's left side at Left - 1 is the right side of the one before, so neighbours
    // share one line.
    std::vector<TPoint> line;
    for (int i = 0; i < Pole->GetCount(); ++i) {
        const TRect& r = Tail ? Pole->GetPoles(i)->TailRect : Pole->GetPoles(i)->HeadRect;
        line.push_back({r.Right, r.Bottom});
        line.push_back({r.Right, r.Top - 1});
        line.push_back({r.Left - 1, r.Top - 1});
        line.push_back({r.Left - 1, r.Bottom});
    }
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(Tail ? GridInfo->TailLineColor : GridInfo->HeadLineColor);
    c->Polyline(line);
    for (int i = 0; i < Pole->GetCount(); ++i) {
        TPoleItem* p = Pole->GetPoles(i);
        // With a sub part both parts are drawn up.
        if (HasSub(*p, Tail))
            (Tail ? p->TailUp : p->HeadUp) = 1, (Tail ? p->TailSubUp : p->HeadSubUp) = 1;
        DrawPoleEnd(p, Tail);
    }
    Refresh();
}

void TfrmOrderEditor::DrawHead() { DrawBand(false); }
void TfrmOrderEditor::DrawTail() { DrawBand(true); }

// Draws one preview cell without refreshing the screen. Row and column come from the cell's place
// in its parents and pick the matching sample text and column settings. Ordinary columns use the
// body look; the pivot column picks its colour by the row's price position.
void TfrmOrderEditor::DrawCell(TNet* Cell)
{
    TNet* row = Cell->Parent();
    const int r = row->GetIndex(), col = Cell->GetIndex();
    const TGridInfo& g = *GridInfo;
    const TPoleItem* p = Pole->GetPoles(col);
    const TCellRow* sampleRow = CellData->GetCellRows(r);
    const TCell* sample = sampleRow ? sampleRow->GetCells(col) : nullptr;
    const std::string text = sample ? sample->Text : "";
    if (!p)
        return;
    // Outside the pivot column none of the row markings apply.
    if (col != row->PivotIndex) {
        FillPart(p->Body.Color, psText, 1, Cell->Rect);
        DrawPartText(text, p->Body.Font, p->Body.Layout, p->Body.Alignment, Cell->Rect);
        return;
    }
    const bool current = r == g.CurrentRow;
    // Works whichever of the low and high rows comes first. The current row is tested before this
    // result is used, so its colour wins over the inside colour.
    const bool inside = r >= std::min(g.LowRow, g.HighRow) && r <= std::max(g.LowRow, g.HighRow);
    FillPart(current ? g.Current.Color : inside ? g.PivotInColor : g.PivotOutColor, Cell->Style, 1, Cell->Rect);
    if (current)
        DrawPartText(text, g.Current.Font, g.Current.Layout, g.Current.Alignment, Cell->Rect);
    else
        DrawPartText(text, p->Body.Font, p->Body.Layout, p->Body.Alignment, Cell->Rect);
    // When markings fall on the same row, open wins over high and high over low. The colour below
    // follows the same order and has to be kept in step.
    const char* mark = r == g.OpenRow ? "O" : r == g.HighRow ? "H" : r == g.LowRow ? "L" : nullptr;
    if (mark) {
        // A copy, so that the mark's colour does not stay in the cell's own font.
        TOrderFont f = Cell->Font;
        f.Color = r == g.OpenRow ? clGreen : r == g.HighRow ? clBlue : clRed;
        // The mark goes to the right edge whatever alignment the price text has.
        DrawPartText(mark, f, p->Body.Layout, 1, Cell->Rect);
    }
}

// Lines first, then the frames around the pivot cells, then the cells. The fills stay inside the
// cell rectangles, so they leave the lines in the gaps untouched.
void TfrmOrderEditor::DrawBody()
{
    TCanvas* c = Paper();
    const TGridInfo& g = *GridInfo;
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(g.BodyLineColor);
    for (int r = 0; r < Net->GetCount(); ++r) {
        const TRect& row = Net->GetNets(r)->Rect;
        c->MoveTo(row.Left - 1, row.Bottom);
        c->LineTo(row.Right, row.Bottom);
    }
    // Stops before the last column: its right side is the outer border, drawn below in the head
    // line colour. The lines run on through the foot, which is why the foot is drawn after the
    // body.
    for (int i = 0; i + 1 < Pole->GetCount(); ++i) {
        const int x = Pole->GetPoles(i)->HeadRect.Right;
        c->MoveTo(x, Net->Rect.Top);
        c->LineTo(x, g.FootRect.Bottom);
    }
    c->Pen()->SetColor(g.HeadLineColor);
    c->MoveTo(Net->Rect.Left - 1, Net->Rect.Top);
    c->LineTo(Net->Rect.Left - 1, g.FootRect.Bottom);
    c->MoveTo(Net->Rect.Right, Net->Rect.Top);
    c->LineTo(Net->Rect.Right, g.FootRect.Bottom);
    for (int r = 0; r < Net->GetCount(); ++r)
        if (TNet* pivot = Net->GetNets(r)->GetPivot())
            FramePart(g.HeadLineColor, 1, Rect(pivot->Rect.Left - 1, pivot->Rect.Top - 1, pivot->Rect.Right + 1, pivot->Rect.Bottom + 1));
    for (int r = 0; r < Net->GetCount(); ++r)
        for (int i = 0; i < Net->GetNets(r)->GetCount(); ++i)
            DrawCell(Net->GetNets(r)->GetNets(i));
    Refresh();
}

void TfrmOrderEditor::DrawFoot()
{
    const TGridInfo& g = *GridInfo;
    const TNet* last = Net->GetLast();
    for (int i = 0; i < Pole->GetCount(); ++i) {
        // The foot under each column borrows colour and style from the cell above it in the last
        // preview row, or plain window colour when there is none.
        const TNet* cell = last ? last->GetNets(i) : nullptr;
        const TRect& h = Pole->GetPoles(i)->HeadRect;
        FillPart(cell ? cell->Color : clWindow, cell ? cell->Style : psText, 1, Rect(h.Left, g.FootRect.Top, h.Right, g.FootRect.Bottom));
    }
    // Spans several columns in one fill and so covers the column lines the body drew through the
    // foot.
    FillPart(g.Foot.Color, psText, 1, g.FootBlockRect);
    DrawPartText(g.FootText, g.Foot.Font, g.Foot.Layout, g.Foot.Alignment, g.CurrentRect);
    Refresh();
}

void TfrmOrderEditor::DrawAveragePrice()
{
    const TGridInfo& g = *GridInfo;
    const TRect p = PivotCell(g.AveragePriceRow);
    if (p.Width() == 0)
        return;   // the setting names no preview row
    const int d = g.AveragePriceDiameter;
    // Starts one margin from the cell's left edge and is centred in height: in a row 20 high, a
    // circle of 10 starts 5 below the top.
    const int x = p.Left + g.Margin, y = p.Top + (p.Height() - d) / 2;
    TCanvas* c = Paper();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(g.AveragePriceColor);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(g.AveragePriceColor);
    c->Ellipse(x, y, x + d, y + d);
    Refresh();
}

void TfrmOrderEditor::DrawMarkerBar(int Row, int Width, TColor Color, bool Up)
{
    // A bar from the circle to the marker row's pivot cell: up to its top (profit taking)
    // or down to its bottom (stop loss), 2 pixels clear of the circle, with a cap of 5 x 2
    // on its far end.
    const TGridInfo& g = *GridInfo;
    const TRect p = PivotCell(g.AveragePriceRow), to = PivotCell(Row);
    if (p.Width() == 0 || to.Width() == 0)
        return;   // the settings name no preview row
    const int d = g.AveragePriceDiameter;
    // With diameter 10 and margin 2, the circle's middle is 7 from the cell's left edge. The bar
    // starts at 6, so a bar 3 wide covers 6 to 8 and is centred on it.
    const int x0 = p.Left + d / 2 + g.Margin - 1, circleTop = p.Top + (p.Height() - d) / 2;
    // The same bar puts the cap at 6 + 1 - 2 = 5, covering 5 to 9, so its five pixels are centred
    // on the bar too.
    const int capLeft = x0 + Width / 2 - 2;
    if (Up) {
        FillRect(Paper(), Rect(x0, to.Top, x0 + Width, circleTop - 2), Color);
        FillRect(Paper(), Rect(capLeft, to.Top, capLeft + 5, to.Top + 2), Color);
    } else {
        FillRect(Paper(), Rect(x0, circleTop + d + 2, x0 + Width, to.Bottom), Color);
        FillRect(Paper(), Rect(capLeft, to.Bottom - 2, capLeft + 5, to.Bottom), Color);
    }
    Refresh();
}

void TfrmOrderEditor::DrawProfitTaking()
{
    DrawMarkerBar(GridInfo->ProfitTakingRow, GridInfo->ProfitTakingWidth, GridInfo->ProfitTakingColor, true);
}

void TfrmOrderEditor::DrawStopLoss()
{
    DrawMarkerBar(GridInfo->StopLossRow, GridInfo->StopLossWidth, GridInfo->StopLossColor, false);
}

void TfrmOrderEditor::DrawMarkers()
{
    // The markers lie on top of pivot cells, so this belongs after the cells are drawn; redrawing
    // a pivot cell wipes whatever part of a marker it holds.
    if (GridInfo->ShowAveragePrice)
        DrawAveragePrice();
    if (GridInfo->ShowProfitTaking)
        DrawProfitTaking();
    if (GridInfo->ShowStopLoss)
        DrawStopLoss();
}

void TfrmOrderEditor::DrawAll()
{
    DrawHead();
    DrawTail();
    DrawBody();
    DrawFoot();
}

void TfrmOrderEditor::HighlightCell(TNet* Cell)
{
    TNet* row = Cell->Parent();
    TNet* pivot = row->GetPivot();
    const TPoleItem* p = Pole->GetPoles(Cell->GetIndex());
    if (!pivot || !p)
        return;
    const TColor colour = p->Cursor.Color;
    // Frames the cell thinly and the row's pivot cell with a pen of 2. RestoreCell has to undo
    // exactly what is drawn here, so a change to one needs the other.
    if (GridInfo->CursorStyle == csBox) {
        FramePart(colour, 1, Cell->Rect);
        FramePart(colour, 2, pivot->Rect);
    } else if (GridInfo->CursorStyle == csWideBox) {
        // Left and right are taken from both cells because the cursor can be on either side of the
        // pivot.
        FramePart(colour, 1, Rect(std::min(Cell->Rect.Left, pivot->Rect.Left), Cell->Rect.Top,
                                  std::max(Cell->Rect.Right, pivot->Rect.Right), Cell->Rect.Bottom));
    }
    GridInfo->HighlightedCol = Cell->GetIndex();
    GridInfo->HighlightedRow = row->GetIndex();
    Refresh();
}

// Removes the cursor by drawing over it: the cell itself, then the row's pivot cell with its
// border.
void TfrmOrderEditor::RestoreCell(TNet* Cell)
{
    TNet* row = Cell->Parent();
    TNet* pivot = row->GetPivot();
    DrawCell(Cell);
    if (pivot) {
        // The pen of 2 used on the pivot reaches onto the lines around the cell, which DrawCell
        // does not touch, so the border is drawn again before the cell.
        FramePart(GridInfo->HeadLineColor, 1,
                  Rect(pivot->Rect.Left - 1, pivot->Rect.Top - 1, pivot->Rect.Right + 1, pivot->Rect.Bottom + 1));
        DrawCell(pivot);
        if (GridInfo->CursorStyle == csWideBox) {
            // The wide box also crosses the cells in between. With the cursor in column 1 and the
            // pivot at 3, column 2 is redrawn here; the two ends already are.
            const int a = std::min(Cell->GetIndex(), pivot->GetIndex()), b = std::max(Cell->GetIndex(), pivot->GetIndex());
            for (int i = a + 1; i < b; ++i)
                DrawCell(row->GetNets(i));
        }
    }
    Refresh();
}

// ---------------------------------------------------------------- mouse

void TfrmOrderEditor::HeadOrTailPress(bool Tail, int X)
{
    // A press goes by X alone, as the caller has already settled whether it is the head or the
    // tail.
    TPoleItem* p = Pole->PoleAt(X);
    if (!p)
        return;   // under no column: nothing is pressed or selected
    const TPartLook& main = Tail ? p->Tail : p->Head;
    const TPartLook& sub = Tail ? p->TailSub : p->HeadSub;
    // Only a split column has a part that goes down, and then just the half under the pointer,
    // unless its style is text. Other columns are redrawn and selected.
    if (HasSub(*p, Tail)) {
        if (X < (Tail ? p->TailSubRect.Left : p->HeadSubRect.Left)) {
            if (main.Style != psText)
                (Tail ? p->TailUp : p->HeadUp) = 0;
        } else if (sub.Style != psText) {
            (Tail ? p->TailSubUp : p->HeadSubUp) = 0;
        }
    }
    DrawPoleEnd(p, Tail);
    Refresh();
    const int index = Pole->IndexOf(p);
    GridInfo->SelectedCol = index;
    // Rows outside the body mark the bands: -1 is the head, RowCount + 1 the tail. The mouse
    // release reads these to know which band to raise.
    GridInfo->SelectedRow = Tail ? GridInfo->RowCount + 1 : -1;
    LoadColumnFields(index);
    GridInfo->Pressed = true;
}

void TfrmOrderEditor::HeadOrTailRelease(bool Tail)
{
    // Goes by the column remembered at the press, so the part comes up even if the pointer has
    // moved away before the release.
    TPoleItem* p = Pole->GetPoles(GridInfo->SelectedCol);
    if (!p)
        return;
    int& mainUp = Tail ? p->TailUp : p->HeadUp;
    int& subUp = Tail ? p->TailSubUp : p->HeadSubUp;
    const TPartLook& main = Tail ? p->Tail : p->Head;
    const TPartLook& sub = Tail ? p->TailSub : p->HeadSub;
    // If the main part is up, the press must have been on the sub part, so that one is raised;
    // otherwise the main part is. Raising a part that is already up does no harm.
    if (mainUp && sub.Style != psText)
        subUp = 1;
    else if (main.Style != psText)
        mainUp = 1;
    DrawPoleEnd(p, Tail);
    Refresh();
}

void TfrmOrderEditor::imgLayOutMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    // The height decides the band: above the rows is the head, below the foot is the tail, and the
    // foot itself does nothing.
    if (Y < Net->Rect.Top)
        return HeadOrTailPress(false, X);
    if (Y < GridInfo->FootRect.Top) {
        for (int r = 0; r < Net->GetCount(); ++r)
            if (Net->GetNets(r)->Rect.Bottom > Y) {
                TPoleItem* p = Pole->PoleAt(X);
                const int col = Pole->IndexOf(p);
                if (p)
                    LoadColumnFields(col);
                // A click in the body selects without setting Pressed, so its release changes no
                // head or tail.
                GridInfo->SelectedCol = col;
                GridInfo->SelectedRow = r;
                return;
            }
        return;
    }
    if (Y >= GridInfo->FootRect.Bottom)
        HeadOrTailPress(true, X);
}

void TfrmOrderEditor::imgLayOutMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // Pressed is tested before the row. With a RowCount of 2, a click in preview row 4 also
    // exceeds RowCount and would otherwise be taken for the tail.
    if (GridInfo->Pressed) {
        if (GridInfo->SelectedRow == -1)
            HeadOrTailRelease(false);
        else if (GridInfo->SelectedRow > GridInfo->RowCount)
            HeadOrTailRelease(true);
    }
    GridInfo->Pressed = false;
}

void TfrmOrderEditor::imgLayOutMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Outside the rows the last highlight stays. This also makes sure there is at least one row
    // for GetLast below.
    if (Y < Net->Rect.Top || Y >= Net->Rect.Bottom || !Net->GetCount())
        return;
    TNet* row = Net->GetLast();
    // Takes the first row whose bottom is below the pointer, so the line under a row counts as
    // part of the next. Cells are found the same way, and a pointer right of them all gets the
    // last cell.
    for (int r = 0; r < Net->GetCount(); ++r)
        if (Net->GetNets(r)->Rect.Bottom > Y) {
            row = Net->GetNets(r);
            break;
        }
    TNet* cell = row->GetLast();
    for (int i = 0; i < row->GetCount(); ++i)
        if (row->GetNets(i)->Rect.Right > X) {
            cell = row->GetNets(i);
            break;
        }
    if (!cell)
        return;
    const int col = cell->GetIndex();
    const TPoleItem* p = Pole->GetPoles(col);
    // The pivot column takes no cursor, and moving within one cell draws nothing, which avoids
    // repainting on each mouse move. In these cases the previous highlight stays where it is.
    if (col == row->PivotIndex || cell == Net->Highlighted || !p || !p->ShowCursor)
        return;
    if (Net->Highlighted)
        RestoreCell(Net->Highlighted);
    // Restoring the old cell repaints its pivot cell and may wipe part of a marker, so markers
    // come after it and before the new frame, which goes on top.
    DrawMarkers();
    Net->Highlighted = cell;
    HighlightCell(cell);
}

// ---------------------------------------------------------------- buttons and fields

void TfrmOrderEditor::FormShow(TObject*) { DrawAll(); }

void TfrmOrderEditor::btnApplyGridClick(TObject*)
{
    StoreGridFields();
    // Needed even though StoreGridFields can lay out through ChangeColPairCount: that call returns
    // early when the number of pairs is unchanged, and new heights would have no effect.
    LayoutPreview();
    // Column numbers may have shifted, so the column pages go back to the first column.
    LoadColumnFields(0);
    DrawHead();
    DrawTail();
    DrawBody();
    DrawFoot();
    // Last, because the body's cells would paint over them.
    DrawMarkers();
}

void TfrmOrderEditor::btnApplyPoleClick(TObject*)
{
    // Only while a column is selected.
    if (!Pole->GetPoles(GridInfo->SelectedCol))
        return;
    // The width of one column moves the others, so the whole preview is laid out and drawn again
    // below.
    StoreColumnFields(GridInfo->SelectedCol);
    LayoutPreview();
    DrawHead();
    DrawBody();
    DrawFoot();
    DrawTail();
}

void TfrmOrderEditor::btnApplyZoneClick(TObject*)
{
    StoreZoneFields();
    LayoutPreview();
    LoadColumnFields(0);
    DrawHead();
    DrawBody();
    DrawFoot();
    DrawTail();
}

void TfrmOrderEditor::edtHeadLineColorClick(TObject* Sender)
{
    auto* f = dynamic_cast<TColorField*>(Sender);
    if (!f)
        return;
    // The dialog opens on the field's present colour, and cancelling keeps it. The model takes the
    // new colour when the page's apply button is pressed.
    dlgColor->SetColor(f->Value());
    if (dlgColor->Execute())
        f->SetValue(dlgColor->Color());
}

void TfrmOrderEditor::edtCurrentFontColorClick(TObject* Sender) { edtHeadLineColorClick(Sender); }

void TfrmOrderEditor::cbCurrentFontNameChange(TObject* Sender)
{
    // Shows the list in the font just chosen. An empty text names no font and is skipped.
    if (auto* c = dynamic_cast<TComboBox*>(Sender); c && !c->Text().empty())
        c->Font()->SetName(c->Text());
}

void TfrmOrderEditor::edtCurrentFontSizeChange(TObject* Sender)
{
    // Value() is already limited to the field's range, so the sample font can't outgrow it.
    if (auto* s = dynamic_cast<TSpinField*>(Sender))
        s->Font()->SetSize(s->Value());
}

// ---------------------------------------------------------------- opening

TModalResult TfrmOrderEditor::Execute(TZQOrderGrid* Grid, DesignIntf::IDesigner* Designer)
{
    // The unique_ptr frees the form on leaving, whatever the result. Its owner is the main form if
    // there is an application object.
    auto form = std::make_unique<TfrmOrderEditor>(Application ? Application->MainForm() : nullptr);
    frmOrderEditor = form.get();
    // Comes before GridInfo is copied: with the new count already in GridInfo, this would see no
    // difference and leave the form with its default columns.
    form->ChangeColPairCount(Grid->ColPairCount());
    form->GridInfo->Assign(*Grid->GridInfo());
    // Stops at the shorter of the two column lists.
    for (int i = 0; i < Grid->Poles()->GetCount() && i < form->Pole->GetCount(); ++i)
        form->Pole->GetPoles(i)->Assign(*Grid->Poles()->GetPoles(i));
    form->LayoutPreview();
    form->LoadGridFields();
    form->LoadColumnFields(0);
    const TModalResult result = form->ShowModal();
    // The model is written back, not the fields, so a field's new value counts only if its apply
    // button was pressed before OK. On another result the grid is left untouched.
    if (result == mrOk) {
        // The grid needs its new number of columns before the column settings are copied, or the
        // loop below would stop at the old count.
        Grid->SetColPairCount(form->GridInfo->ColPairCount);
        Grid->GridInfo()->Assign(*form->GridInfo);
        for (int i = 0; i < form->Pole->GetCount() && i < Grid->Poles()->GetCount(); ++i)
            Grid->Poles()->GetPoles(i)->Assign(*form->Pole->GetPoles(i));
        Grid->AlterGrid();
        Grid->Invalidate();
        // The grid holds a new layout: the designer must know to save it.
        if (Designer)
            Designer->Modified();
    }
    return result;
}

// Opens the editor on the selected component and waits until it closes. A component that is not a
// TZQOrderGrid is ignored.
void TZQOrderGridEditor::ExecuteVerb(int)
{
    // Every verb index opens the editor.
    if (auto* grid = dynamic_cast<TZQOrderGrid*>(Component()))
        TfrmOrderEditor::Execute(grid, Designer());
}
