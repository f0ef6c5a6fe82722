// The grid editor frame and the row-list, merge and label grid editors.
#include "design/ZQBrevan2DataDcl/Zqgrideditors.h"

#include "design/ZQBrevan2DataDcl/Aboutbox.h"
#include "design/ZQBrevan2DataDcl/_fmzqgrideditor.h"
#include "design/ZQBrevan2DataDcl/_fmzqlabelgrideditor.h"

#include <algorithm>

#include "controls/Zqcolorbutton.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Application.h"
#include "platform/ComCtrls.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"

using namespace DesignIntf;

// Runs the design-time editors of the grid components. A component editor goes through Open, which
// keeps one slot per grid kind, and the form's EditComponent copies the component into WorkCopy.
// Mouse selection, counts and column properties act on that copy; ApplyToComponent carries it back
// on Apply, or from FormClose after OK. A derived constructor has to call Construct, and
// RegistryKey has to be set before EditComponent, which loads the window geometry and then blocks
// until the form closes. In the row-list editor FSelected, FUpdate and FFilling keep the property
// panel in step with the selection without its handlers writing back.
TfmZQGridEditorBase* fmZQCheGridEditor = nullptr;
TfmZQGridEditorBase* fmZQGridEditor = nullptr;
TfmZQGridEditorBase* fmZQLabelGridEditor = nullptr;

// ---------------------------------------------------------------- component editors

void TZQGridComponentBase::Edit()
{
    // A component of another type is ignored without a message. With no designer the base registry
    // key is an empty string.
    if (Fits(Component()))
        Launch(Component(), Designer() ? Designer()->GetBaseRegKey() : "");
}

void TZQGridComponentBase::ExecuteVerb(int Index)
{
    if (Index == 0)
        Edit();
    else if (Index == 1)
        ShowAboutBox();
}

std::string TZQGridComponentBase::GetVerb(int Index)
{
    // The order has to match the indexes ExecuteVerb tests, and the number of entries has to match
    // GetVerbCount; any other index gives an empty string.
    static const char* verbs[] = {"&Edit...", "&About..."};
    return Index >= 0 && Index < 2 ? verbs[Index] : "";
}

void TZQCheGridComponentEditor::Launch(TComponent* c, const std::string& key) { OpenCheGridEditor(c, key, Designer()); }
void TZQGridComponentEditor::Launch(TComponent* c, const std::string& key) { OpenGridEditor(c, key, Designer()); }
void TZQLabelGridComponentEditor::Launch(TComponent* c, const std::string& key) { OpenLabelGridEditor(c, key, Designer()); }

void ShowAboutBox()
{
    TAboutBox* box = GetAboutBox();
    // The token is taken before the modal loop because the box may be gone when the loop returns;
    // the raw pointer alone could not tell. A box that AboutBox still points to is left alone.
    auto life = box->LifeToken();
    box->ShowModal();
    // A modal loop ends without freeing its form: the box's close asked for it to go.
    if (!life.expired() && AboutBox != box)
        box->Release();
}

namespace {

// Shows a form of type F for the component and returns when its modal loop has ended. A second
// request for the component already being edited just brings its form to the front; a request for
// a different component closes the current form first.
template <class F>
void Open(TfmZQGridEditorBase*& Slot, TComponent* AComponent, const std::string& BaseKey, const char* SubKey, IDesigner* D)
{
    if (Slot) {
        if (Slot->Component() == AComponent) {
            if (Slot->CanFocus())
                Slot->SetFocus();
            return;
        }
        Slot->Close();
    }
    auto form = std::make_unique<F>(D);
    // The slot is filled before the modal loop starts, so a launch made while the form is open can
    // find it.
    Slot = form.get();
    // Declared after the form and therefore destroyed before it: the slot is null by the time the
    // form is freed, also when EditComponent throws.
    struct TClear {
        TfmZQGridEditorBase*& S;
        ~TClear() { S = nullptr; }
    } clear{Slot};
    form->RegistryKey = BaseKey + "\\Property Editors\\" + SubKey;
    form->EditComponent(AComponent);
}

} // namespace

void OpenCheGridEditor(TComponent* c, const std::string& key, IDesigner* d) { Open<TfmZQCheGridEditor>(fmZQCheGridEditor, c, key, "ZQLabelCheGrid Editor", d); }
void OpenGridEditor(TComponent* c, const std::string& key, IDesigner* d) { Open<TfmZQGridEditor>(fmZQGridEditor, c, key, "ZQLabelGrid Editor", d); }
// Uses the same subkey as OpenGridEditor, so the stored geometry of the two differs only by the
// section, the form's class name, which OpenGeometryKey appends.
void OpenLabelGridEditor(TComponent* c, const std::string& key, IDesigner* d) { Open<TfmZQLabelGridEditor>(fmZQLabelGridEditor, c, key, "ZQLabelGrid Editor", d); }

// ---------------------------------------------------------------- the frame

void TCaptionText::Paint()
{
    // A clear brush draws the letters without a filled box behind them, so the parent shows
    // through.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(0, 1, Caption());
}

TfmZQGridEditorBase::TfmZQGridEditorBase(const std::string& CaptionText, IDesigner* ADesigner)
    : TForm(nullptr), FDesigner(ADesigner), FCaptionText(CaptionText)
{
}

// Builds the controls outside the base constructor because CreateWorkCopy is pure virtual: it can
// be reached only once the derived constructor is running, which is where this has to be called.
void TfmZQGridEditorBase::Construct()
{
    SetCaption(FCaptionText);
    SetBounds(192, 108, 738, 536);
    Font()->SetName("굴림");
    EditBox = new TWinControl(this);
    EditBox->SetParent(this);
    EditBox->SetBounds(0, 0, 738, 400);
    WorkCopy = CreateWorkCopy();
    WorkCopy->SetParent(EditBox);
    // The selection frame is drawn after the grid has painted itself; drawn earlier, the cells
    // would cover it.
    WorkCopy->OnAfterPaint = [this](TObject*, TCanvas* c, TRect) { DrawSelection(c); };
    WorkCopy->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        if (b == mbLeft)
            TrackMouse(true, x, y, s);
    };
    WorkCopy->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
        if (s.Contains(ssLeft))
            TrackMouse(false, x, y, s);
    };
    auto edit = [this](int x, const char* text, const char* title) {
        auto* t = new TCaptionText(this);
        t->SetParent(this);
        t->SetBounds(x, 406, 64, 16);
        t->SetCaption(title);
        auto* e = new TEdit(this);
        e->SetParent(this);
        e->SetBounds(x, 426, 60, 22);
        e->SetText(text);
        FCountRows.emplace_back(e, t);
        // Setting the character to 0 swallows it. A dot never reaches the edit, and Enter applies
        // the count instead of being passed on; Enter in an empty edit changes nothing.
        e->OnKeyPress = [this, e](TObject*, char32_t& k) {
            if (k == U'.')
                k = 0;
            else if (k == U'\r') {
                k = 0;
                if (!e->Text().empty())
                    ApplyCount(e);
            }
        };
        return e;
    };
    ZQEdtColCount = edit(8, "1", "가로줄 수");
    ZQEdtRowCount = edit(76, "1", "세로줄 수");
    ZQEdtFixedRows = edit(144, "0", "고정 세로줄");
    auto button = [this](const char* text, int x) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(x, 500, 80, 26);
        b->SetCaption(text);
        return b;
    };
    BtnOk = button("확인(&O)", 480);
    BtnCancel = button("취소(&C)", 564);
    BtnApply = button("적용 (&A)", 648);
    BtnOk->OnClick = [this](TObject* s) { BtnOkClick(s); };
    BtnCancel->OnClick = [this](TObject* s) { BtnCancelClick(s); };
    BtnApply->OnClick = [this](TObject* s) { BtnApplyClick(s); };
    OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    // The form sees keys before the focused control does, so Escape works from within the edits
    // too.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) {
            key = 0;
            EscapePressed();
        }
    };
}

// Geometry is saved here, whichever way the form was closed. The notification is withdrawn only
// while the component still exists; Notification has cleared the pointer otherwise.
TfmZQGridEditorBase::~TfmZQGridEditorBase()
{
    SaveGeometry();
    if (FComponent)
        FComponent->RemoveFreeNotification(this);
}

void TfmZQGridEditorBase::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The edited component is being destroyed. The pointer is cleared and applying switched off
    // before Close, so that neither FormClose nor the destructor touches the dying object.
    if (AComponent == FComponent) {
        FComponent = nullptr;
        FApplyOnClose = false;
        Close();
    } else if (AComponent == WorkCopy) {
        // SelectionChanged in the row-list editor tests this pointer, as the copy can go before
        // the form does.
        WorkCopy = nullptr;
    }
}

TModalResult TfmZQGridEditorBase::EditComponent(TComponent* AComponent)
{
    SetCaption(FCaptionText + AComponent->Name());
    // The class name is stored now because SaveGeometry runs from the base destructor, where a
    // virtual ClassName call would no longer reach the derived class. An empty section means no
    // component was ever edited, and nothing is saved.
    FSection = ClassName();
    FComponent = AComponent;
    FComponent->FreeNotification(this);
    auto* src = static_cast<TZQCustomGridBase*>(AComponent);
    // The copy comes first: Arranged may add rows to it, and the selection and the count edits are
    // then set from the finished grid.
    CopyGrid(WorkCopy, src);
    WorkCopy->SetDesigning(src->ComponentState().Contains(csDesigning));
    WorkCopy->SetBounds(8, 8, src->Width(), src->Height());
    StartCol = StartRow = EndCol = EndRow = -1;
    Arranged();
    SelectionChanged();
    ShowGridSettings();
    LoadGeometry();
    return ShowModal();
}

// Shows the working copy's counts. It also serves as the way back after a refused entry, replacing
// the bad text with the value still in force.
void TfmZQGridEditorBase::ShowGridSettings()
{
    ZQEdtColCount->SetText(std::to_string(WorkCopy->ColCount()));
    ZQEdtRowCount->SetText(std::to_string(WorkCopy->RowCount()));
    ZQEdtFixedRows->SetText(std::to_string(WorkCopy->FixedRows()));
}

void TfmZQGridEditorBase::Fail(const std::string& Text)
{
    FLastError = Text;
    ShowMessage(Text);
}

// Checks the count against the limits, changes the working copy and then rebuilds what depends on
// it: merges, size, selection and the edits. All checks come before the first change, so a refused
// value leaves the grid as it was.
void TfmZQGridEditorBase::ApplyCount(TEdit* Edit)
{
    int n = 0;
    try {
        n = std::stoi(Edit->Text());
    } catch (const std::exception&) {
        Fail("'" + Edit->Text() + "' is not a valid integer value");
        return ShowGridSettings();
    }
    // Counts the grid can show: at least one column and row, at most 1,000 of each.
    auto* merge = dynamic_cast<TZQGrid*>(WorkCopy);
    // Rows below the fixed ones, taken before any change. A merge grid of 10 rows with 2 fixed has
    // 8, so its fixed rows can go up to 992 before the total passes 1000.
    const int dataRows = WorkCopy->RowCount() - WorkCopy->FixedRows();
    // The merge grid keeps its data rows when its fixed rows change; the others hold the
    // fixed rows within their rows.
    const bool fixedTooMany = Edit == ZQEdtFixedRows && (merge ? n + dataRows > 1000 : n > WorkCopy->RowCount());
    // Zero is accepted for fixed rows alone; columns and rows need at least one.
    if (n < (Edit == ZQEdtFixedRows ? 0 : 1) || n > MaxCount() || fixedTooMany) {
        Fail("값의 범위가 올바르지 않습니다: " + Edit->Text());
        return ShowGridSettings();
    }
    if (Edit == ZQEdtColCount)
        WorkCopy->SetColCount(n);
    else if (Edit == ZQEdtRowCount)
        WorkCopy->SetRowCount(n);
    else if (merge && n > WorkCopy->FixedRows()) {
        // The rows grow before the fixed rows do. With 10 rows and 2 fixed, asking for 12 fixed
        // rows first makes 20 rows and then fixes 12; the other order would briefly fix 12 rows
        // out of 10.
        WorkCopy->SetRowCount(n + dataRows);
        WorkCopy->SetFixedRows(n);
    } else {
        // Shrinking goes the other way round. With 6 rows and 5 fixed, asking for 1 first fixes 1
        // row and then cuts the grid to 2; cutting first would leave 5 fixed rows in a grid of 2.
        WorkCopy->SetFixedRows(n);
        if (merge)
            WorkCopy->SetRowCount(n + dataRows);
    }
    if (auto* g = merge) {
        // Merges the new counts leave outside are dropped with them.
        std::vector<TZQMerge> keep;
        // Right and Bottom are the last cells a merge covers: in a grid of 4 columns a merge
        // ending at column 3 stays and one ending at column 4 goes.
        for (const auto& m : g->Merges())
            if (m.Right < g->ColCount() && m.Bottom < g->RowCount())
                keep.push_back(m);
        g->SetMerges(keep);
    }
    WorkCopy->SetBounds(8, 8, WorkCopy->ContentWidth(), WorkCopy->ContentHeight());
    // The old cells may no longer exist, so the selection is dropped before SelectionChanged tells
    // the derived editor.
    StartCol = StartRow = EndCol = EndRow = -1;
    ShowGridSettings();
    SelectionChanged();
    CountApplied(Edit);
}

// Used by the Apply button and by FormClose after OK. It does nothing once the component or the
// working copy is gone.
void TfmZQGridEditorBase::ApplyToComponent()
{
    auto* dst = static_cast<TZQCustomGridBase*>(FComponent);
    // Only a component being designed takes the copy.
    if (!dst || !WorkCopy || !dst->ComponentState().Contains(csDesigning))
        return;
    // The component keeps its own place on the designed form and takes just the size from the
    // working copy, which sits at 8, 8 inside the editor.
    const int l = dst->Left(), t = dst->Top();
    CopyGrid(dst, WorkCopy);
    dst->SetBounds(l, t, WorkCopy->Width(), WorkCopy->Height());
    if (FDesigner)
        FDesigner->Modified();
    dst->SetVisible(true);
    dst->Invalidate();
}

// Only sets the flags: the write itself happens in FormClose. FConfirmed lets the close query pass
// without asking.
void TfmZQGridEditorBase::BtnOkClick(TObject*)
{
    FApplyOnClose = true;
    FConfirmed = true;
    SetModalResult(mrOk);
}

// Cancel counts as a confirmed decision, so it closes without the question that Escape asks.
void TfmZQGridEditorBase::BtnCancelClick(TObject*)
{
    FApplyOnClose = false;
    FConfirmed = true;
    SetModalResult(mrCancel);
}

// Writes at once and leaves the form open with its flags unchanged; a later Cancel does not take
// back what was applied here.
void TfmZQGridEditorBase::BtnApplyClick(TObject*) { ApplyToComponent(); }

void TfmZQGridEditorBase::EscapePressed()
{
    // Clearing FConfirmed makes FormCloseQuery ask before the changes are dropped.
    FApplyOnClose = false;
    FConfirmed = false;
    Close();
}

void TfmZQGridEditorBase::FormCloseQuery(TObject*, bool& CanClose)
{
    // A "no" leaves the flag false and keeps the form open, so the next attempt to close asks
    // again. Closing from the window frame also comes through here, and then discards, because
    // FApplyOnClose starts out false.
    if (!FConfirmed)
        FConfirmed = MessageBox("이번에 변경된 내용은 사라집니다. 계속하시겠습니까?", Caption(),
                                MB_YESNO | MB_ICONINFORMATION) == IDYES;
    CanClose = FConfirmed;
}

void TfmZQGridEditorBase::FormClose(TObject*, TCloseAction& Action)
{
    if (FApplyOnClose)
        ApplyToComponent();
    Action = caHide;   // the launcher frees the form when its modal loop ends
}

// Fails when no launcher set a key or no component was edited, and when the key cannot be opened;
// both callers then return without touching the registry values.
bool TfmZQGridEditorBase::OpenGeometryKey(TRegistry& Reg, bool Create) const
{
    return !RegistryKey.empty() && !FSection.empty() && Reg.OpenKey(RegistryKey + "\\" + FSection, Create);
}

// Opens the key without creating it, so a first run keeps the default bounds. Each value missing
// from the key falls back to the form's present one on its own.
void TfmZQGridEditorBase::LoadGeometry()
{
    TRegistry reg;
    if (!OpenGeometryKey(reg, false))
        return;
    auto read = [&](const char* name, int def) { return reg.ValueExists(name) ? reg.ReadInteger(name) : def; };
    SetBounds(read("Left", Left()), read("Top", Top()), read("Width", Width()), read("Height", Height()));
}

void TfmZQGridEditorBase::SaveGeometry()
{
    TRegistry reg;
    if (!OpenGeometryKey(reg, true))
        return;
    reg.WriteInteger("Left", Left());
    reg.WriteInteger("Top", Top());
    reg.WriteInteger("Width", Width());
    reg.WriteInteger("Height", Height());
}

// All four coordinates have to lie in the grid, so the -1 of a dropped selection fails here. Rows
// are held against RowLimit, which the row-list editor replaces with the maximum row count.
bool TfmZQGridEditorBase::IsSelectionValid() const
{
    auto in = [](int v, int n) { return v >= 0 && v < n; };
    return in(StartCol, WorkCopy->ColCount()) && in(EndCol, WorkCopy->ColCount()) && in(StartRow, RowLimit()) &&
           in(EndRow, RowLimit());
}

void TfmZQGridEditorBase::SelectCells(int Col1, int Row1, int Col2, int Row2)
{
    StartCol = Col1, StartRow = Row1, EndCol = Col2, EndRow = Row2;
    WorkCopy->Invalidate();
    SelectionChanged();
}

void TfmZQGridEditorBase::TrackMouse(bool Down, int X, int Y, TShiftState Shift)
{
    // A drag may leave the grid, so the point is pulled to the nearest inner pixel: at a width of
    // 200, x = -15 becomes 1 and x = 350 becomes 198. The inner max keeps the upper bound at 1 or
    // more for a tiny grid, as std::clamp needs ordered bounds.
    X = std::clamp(X, 1, std::max(1, WorkCopy->Width() - 2));
    Y = std::clamp(Y, 1, std::max(1, WorkCopy->Height() - 2));
    int col = -1, row = -1;
    WorkCopy->MouseToCell(X, Y, col, row);
    if (col < 0 || row < 0)
        return;
    // The end cell follows every accepted point, while the start cell moves only on a press
    // without Shift. Shift-click therefore stretches the selection from the old start cell.
    EndCol = col, EndRow = row;
    const bool start = Down && !Shift.Contains(ssShift);
    if (start)
        StartCol = col, StartRow = row;
    WorkCopy->Invalidate();
    // A drag or Shift-click does not raise this, since the start cell is unchanged.
    if (start)
        SelectionChanged();
}

void TfmZQGridEditorBase::DrawSelection(TCanvas* Canvas)
{
    if (!IsSelectionValid())
        return;
    // The end cell may lie above or to the left of the start cell, so the frame spans the outer
    // edges of both. The minimum of 1 keeps the two-pixel line from being cut off at the grid's
    // edge.
    const TRect a = WorkCopy->CellRect(StartCol, StartRow), b = WorkCopy->CellRect(EndCol, EndRow);
    const int l = std::max(1, std::min(a.Left, b.Left)), t = std::max(1, std::min(a.Top, b.Top));
    const int r = std::max(a.Right, b.Right), btm = std::max(a.Bottom, b.Bottom);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(clRed);
    Canvas->Pen()->SetWidth(2);
    // Rectangle leaves out its right and bottom edge, hence the added pixel.
    Canvas->Rectangle(l, t, r + 1, btm + 1);
    // Pen width and brush style are put back for whatever is painted next on this canvas.
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------- the three editors

TfmZQCheGridEditor::TfmZQCheGridEditor(IDesigner* D) : TfmZQGridEditorBase("TZQCheGrid 편집기 - ", D)
{
    SetName("fmZQCheGridEditor");
    Construct();
    EditBox->SetBounds(0, 24, 470, 376);
    PnSelect = new TCaptionText(this);
    PnSelect->SetParent(this);
    PnSelect->SetBounds(8, 4, 200, 16);
    PnProperty = new TWinControl(this);
    PnProperty->SetParent(this);
    PnProperty->SetBounds(476, 8, 254, 12 * 24 + 4);
    // Appends a caption and control pair to the panel. The position follows from the number of
    // rows so far, 24 pixels each: the fourth row starts at y = 72.
    auto row = [this](const char* title, TControl* c) {
        const int y = int(FRows.size()) * 24;
        auto* t = new TCaptionText(this);
        t->SetParent(PnProperty);
        t->SetBounds(0, y + 3, 92, 16);
        t->SetCaption(title);
        c->SetParent(PnProperty);
        c->SetBounds(94, y, 156, 22);
        FRows.emplace_back(t, c);
    };
    // An edit that commits on Enter (and swallows the key); leaving it commits as well.
    auto edit = [this, row](const char* title, bool digits, std::function<void(TEdit*)> commit) {
        auto* e = new TEdit(this);
        row(title, e);
        e->OnKeyPress = [e, digits, commit](TObject*, char32_t& k) {
            if (digits && k == U'.')
                k = 0;
            else if (k == U'\r') {
                k = 0;
                commit(e);
            }
        };
        // Leaving the edit replays Enter through the key handler, so both ways of committing share
        // one path.
        e->OnExit = [e](TObject*) {
            char32_t k = U'\r';
            if (e->OnKeyPress)
                e->OnKeyPress(e, k);
        };
        return e;
    };
    auto combo = [this, row](const char* title, const char* const* names, int count, std::function<void(TZQCheColInfo&, int)> set) {
        auto* c = new TComboBox(this);
        c->SetStyle(csDropDownList);
        row(title, c);
        ZQBrevan2::GetNames(c->Items(), names, unsigned(count));
        // The list index itself is stored in the column, so the order of the names defines the
        // stored values. Without the FFilling test, filling the panel could write one column's
        // values to the whole selection.
        c->OnChange = [this, c, set](TObject*) {
            if (FFilling)
                return;
            const int v = c->ItemIndex();
            ApplyToSelection([&](TZQCheColInfo& col) { set(col, v); });
            WorkCopy->Invalidate();
        };
        return c;
    };
    namespace Z = ZQBrevan2;
    ZQEdtCaption = edit("제목", false, [this](TEdit* e) {
        const std::string t = e->Text();
        ApplyToSelection([&](TZQCheColInfo& c) { c.Text = t; });
        WorkCopy->Invalidate();
    });
    ZQCbAlignment = combo("가로 정렬", Z::AlignmentNames, Z::AlignmentCount, [](TZQCheColInfo& c, int v) { c.Alignment = v; });
    ZQCbLayout = combo("세로 정렬", Z::TextLayoutNames, Z::TextLayoutCount, [](TZQCheColInfo& c, int v) { c.Layout = v; });
    ZQEdtWidth = edit("가로폭", true, [this](TEdit* e) {
        int w = 0;
        try {
            std::size_t used = 0;
            w = std::stoi(e->Text(), &used);
            // std::stoi stops at the first character it cannot use: "12a" would give 12. Comparing
            // the length used turns that into the same refusal as text with no number.
            if (used != e->Text().size())
                throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
            Fail("'" + e->Text() + "' is not a valid integer value");
            return RefreshProperties();
        }
        ApplyToSelection([&](TZQCheColInfo& c) { c.Width = w; });
    });
    // Choosing a value kind also overwrites the format with that kind's default, so a custom
    // format is lost: index 1 gives "#,##0.00", index 0 an empty one. The refresh after the change
    // then shows the new format and the rows that suit the kind.
    ZQCbGroup = combo("값 종류", Z::ZQGridCellTypeNames, Z::ZQGridCellTypeCount, [](TZQCheColInfo& c, int v) {
        static const char* formats[] = {"", "#,##0.00", "yyyy-mm-dd", "hh:nn:ss"};
        c.CellType = v;
        c.Format = v >= 0 && v < 4 ? formats[v] : "";
    });
    ZQEdtFormat = edit("값 형식", false, [this](TEdit* e) {
        const std::string t = e->Text();
        ApplyToSelection([&](TZQCheColInfo& c) { c.Format = t; });
    });
    ZQCbPreCalc = combo("사전 연산", Z::ZQPreCalcTypeNames, Z::ZQPreCalcTypeCount, [](TZQCheColInfo& c, int v) { c.PreCalc = v; });
    ZQCbSignType = combo("부호 표시", Z::ZQCellSignTypeNames, Z::ZQCellSignTypeCount, [](TZQCheColInfo& c, int v) { c.SignType = v; });
    ZQCbColorType = combo("표시색 설정", Z::ZQCellColorTypeNames, Z::ZQCellColorTypeCount, [](TZQCheColInfo& c, int v) { c.ColorType = v; });
    ZQEdtDefValue = new TEdit(this);
    row("표시색 기준", ZQEdtDefValue);
    ZQEdtDefValue->SetReadOnly(true);

    ZQTabDataSet = NewDataSetTabs(this, this, Rect(0, 22, 470, 22 + TPageControl::TabHeight + 8),
                                  [this](int i) { ZQTabDataSetChange(i); });
    EditBox->SetBounds(0, 22 + TPageControl::TabHeight + 8, 470, 400 - 30 - TPageControl::TabHeight);

    // The font row sits after the layout row, as the property list has it.
    ZQClBtnFont = new TButton(this);
    // Index 3 follows caption, alignment and layout, and moves the width row from y = 72 to 96.
    // The caption is null until it is created below; that has to happen before the loop that
    // places the rows, which uses both halves of each pair.
    FRows.insert(FRows.begin() + 3, {nullptr, ZQClBtnFont});
    FD = new TFontDialog(this);
    ZQClBtnFont->SetCaption("&Font 변경");
    ZQClBtnFont->OnClick = [this](TObject* s) { ZQClBtnFontClick(s); };
    FD->OnApply = [this](TObject* s) { FDApply(s); };
    {
        auto* t = new TCaptionText(this);
        t->SetParent(PnProperty);
        t->SetCaption("글꼴");
        FRows[3].first = t;
        ZQClBtnFont->SetParent(PnProperty);
        for (std::size_t i = 0; i < FRows.size(); ++i) {
            const int y = int(i) * 24;
            FRows[i].first->SetBounds(0, y + 3, 92, 16);
            FRows[i].second->SetBounds(94, y, 156, 22);
        }
    }
    PnProperty->SetHeight(int(FRows.size()) * 24 + 4);

    // The grid panel: column count, maximum row count, background colour. The frame's row
    // and fixed-row counts are no part of this grid's panel.
    for (TControl* gone : std::vector<TControl*>{ZQEdtRowCount, ZQEdtFixedRows})
        gone->SetVisible(false);
    // The frame's captions are recognised by their text, so these strings have to stay equal to
    // the ones Construct passes.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* t = dynamic_cast<TCaptionText*>(Controls(i)); t && (t->Caption() == "세로줄 수" || t->Caption() == "고정 세로줄"))
            t->SetVisible(false);
    auto gridRow = [this](const char* title, TControl* c, int x, int w) {
        auto* t = new TCaptionText(this);
        t->SetParent(this);
        t->SetBounds(x, 406, w, 16);
        t->SetCaption(title);
        c->SetParent(this);
        c->SetBounds(x, 426, w, 22);
    };
    ZQEdtMaxRowCount = new TEdit(this);
    gridRow("세로줄 제한", ZQEdtMaxRowCount, 76, 72);
    ZQEdtMaxRowCount->SetText("1");
    ZQEdtMaxRowCount->OnKeyPress = [this](TObject* s, char32_t& k) { ZQEdtMaxRowCountKeyPress(s, k); };
    ZQEdtMaxRowCount->OnExit = [this](TObject* s) {
        char32_t k = U'\r';
        ZQEdtMaxRowCountKeyPress(s, k);
    };
    ZQClBtnColor = new TZQColorButton(this);
    gridRow("배경색", ZQClBtnColor, 156, 110);
    ZQClBtnColor->SetCaptionView(true);
    ZQClBtnColor->OnClick = [this](TObject* s) { ZQClBtnColorClick(s); };
    ZQClBtnColor->OnColorChange = [this](TObject* s) { ZQClBtnColorColorChange(s); };
    CD = new TColorDialog(this);
    ZQEdtDefValue->OnDblClick = [this](TObject* s) { ZQEdtDefValueDblClick(s); };
    auto button = [this](const char* text, int y, void (TfmZQCheGridEditor::*click)(TObject*)) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(476, y, 36, 24);
        b->SetCaption(text);
        b->OnClick = [this, click](TObject* s) { (this->*click)(s); };
        return b;
    };
    BtnField = button("<<", 344, &TfmZQCheGridEditor::BtnFieldClick);
    BtnFieldCancel = button(">>", 372, &TfmZQCheGridEditor::BtnFieldCancelClick);
    BtnBase = button("<<", 420, &TfmZQCheGridEditor::BtnBaseClick);
    BtnBaseCancel = button(">>", 448, &TfmZQCheGridEditor::BtnBaseCancelClick);
    ZQLvField = new TListBox(this);
    ZQLvField->SetParent(this);
    ZQLvField->SetBounds(516, 330, 214, 162);
    ZQLvField->OnDblClick = [this](TObject* s) { ZQLvFieldDblClick(s); };
    // The working copy shows what each column is bound to: row 0 the real-time field,
    // row 1 the query field.
    Grid()->OnCellText = [this](int col, int row) -> std::string {
        // Rows below the two binding rows stay blank. A column without a field, or with an index
        // outside the field list, shows "(없음)" instead.
        if (row > 1 || col < 0 || col >= WorkCopy->ColCount())
            return "";
        const TZQCheColInfo& c = Grid()->Column(col);
        const std::string name = row == 1 ? FieldNameAt(BodyOf(0), c.FieldValue) : FieldNameAt(BodyOf(1), c.RealValue);
        return name.empty() ? "(없음)" : name;
    };
    ResetProperties();
}

// Null when the grid has no such component linked, when that component has no body, or for another
// tab number. Callers have to test the result.
TZQRecordSet* TfmZQCheGridEditor::BodyOf(int Tab) const
{
    if (Tab == 0)
        return Grid()->ZQQuery() ? Grid()->ZQQuery()->BodySet() : nullptr;
    if (Tab == 1)
        return Grid()->ZQReal() ? Grid()->ZQReal()->BodySet() : nullptr;
    return nullptr;
}

// Covers the unbound index -1, an index past the end and a missing body alike with an empty name,
// so callers need no checks of their own.
std::string TfmZQCheGridEditor::FieldNameAt(TZQRecordSet* Body, int Index) const
{
    if (!Body || Index < 0 || Index >= Body->FieldInfos()->GetCount())
        return "";
    return Body->FieldInfos()->GetFieldInfos(Index)->FieldName();
}

void TfmZQCheGridEditor::Arranged()
{
    InsertEmptyRows();
    ZQTabDataSet->SetActivePageIndex(0);
    ZQTabDataSetChange(0);
}

void TfmZQCheGridEditor::CopyGrid(TZQCustomGridBase* Dest, TZQCustomGridBase* Source)
{
    // The destination's row count is kept across Assign in both directions. On the way back this
    // keeps the two binding rows of the working copy out of the component.
    const int rows = Dest->RowCount();
    Dest->Assign(Source);
    Dest->SetRowCount(rows);
    // The fixed rows may not exceed the rows the working copy has: 3 fixed rows in the source
    // become 2 in a copy of 2 rows.
    if (Dest == WorkCopy)
        Grid()->SetFixedRows(std::min(Source->FixedRows(), rows));
}

void TfmZQCheGridEditor::InsertEmptyRows()
{
    // Two empty rows on top show what each column is bound to.
    Grid()->InsertRow(0);
    Grid()->InsertRow(0);
    // Each column takes its default width plus one pixel of grid line, with one more line to close
    // the grid: 5 columns of 64 give 5 * 65 + 1 = 326. The height follows the same rule.
    WorkCopy->SetBounds(8, 8, WorkCopy->ColCount() * (WorkCopy->DefaultColWidth() + 1) + 1,
                        WorkCopy->RowCount() * (WorkCopy->DefaultRowHeight() + 1) + 1);
}

void TfmZQCheGridEditor::CountApplied(TEdit* Edit)
{
    if (Edit == ZQEdtColCount)
        InsertEmptyRows();
}

void TfmZQCheGridEditor::ShowGridSettings()
{
    TfmZQGridEditorBase::ShowGridSettings();
    ZQEdtMaxRowCount->SetText(std::to_string(Grid()->MaxRowCount()));
    // The change handler is detached while the button takes the grid's colour, so that showing the
    // setting does not count as a change; it is put back afterwards.
    auto change = ZQClBtnColor->OnColorChange;
    ZQClBtnColor->OnColorChange = nullptr;
    ZQClBtnColor->SetColor(WorkCopy->Color());
    ZQClBtnColor->OnColorChange = change;
}

// Handles Enter and, through the exit handler, leaving the edit. Text that is no whole number, or
// a number outside 1 to 1000, brings a message and restores the shown settings; an empty edit is
// ignored.
void TfmZQCheGridEditor::ZQEdtMaxRowCountKeyPress(TObject*, char32_t& Key)
{
    if (Key == U'.') {
        Key = 0;
        return;
    }
    if (Key != U'\r')
        return;
    Key = 0;
    const std::string t = ZQEdtMaxRowCount->Text();
    if (t.empty())
        return;
    int n = 0;
    try {
        std::size_t used = 0;
        n = std::stoi(t, &used);
        if (used != t.size())
            throw std::invalid_argument("trailing text");
    } catch (const std::exception&) {
        Fail("'" + t + "' is not a valid integer value");
        return ShowGridSettings();
    }
    if (n < 1 || n > 1000) {
        Fail("값의 범위가 올바르지 않습니다: " + t);
        return ShowGridSettings();
    }
    Grid()->SetMaxRowCount(n);
    // RowLimit is this maximum, so a lower value can make the present selection invalid; the panel
    // has to be set anew.
    SelectionChanged();
}

void TfmZQCheGridEditor::ZQClBtnColorClick(TObject*)
{
    CD->SetColor(ZQClBtnColor->GetColor());
    if (CD->Execute())
        ZQClBtnColor->SetColor(CD->Color());   // its change event gives the grid the colour
}

void TfmZQCheGridEditor::ZQClBtnColorColorChange(TObject*)
{
    WorkCopy->SetColor(ZQClBtnColor->GetColor());
    WorkCopy->Invalidate();
}

void TfmZQCheGridEditor::ZQClBtnFontClick(TObject*)
{
    FD->SetFont(ZQClBtnFont->Font());
    if (FD->Execute())
        FDApply(FD);
}

void TfmZQCheGridEditor::FDApply(TObject*)
{
    // The character set is fixed before FontText turns the font into the text that every selected
    // column receives.
    FD->Font()->SetCharset(1);   // the default character set
    const std::string font = FontText(FD->Font());
    ApplyToSelection([&](TZQCheColInfo& c) { c.Font = font; });
    WorkCopy->Invalidate();
}

void TfmZQCheGridEditor::ZQEdtDefValueDblClick(TObject*)
{
    // The question is asked only when a column is selected and its colour kind takes another
    // column as its base.
    if (FSelected < 0 || !IsSelectionValid() || Grid()->Column(FSelected).ColorType != ZQBrevan2::cctBaseCell)
        return;
    if (!InputQuery(Application ? Application->Title() : "", "기준 열을 입력하세요. [Col]          ", FBaseCellText))
        return;
    const std::string t = ZQBrevan2::TrimInternal(FBaseCellText);
    int col = 0;
    try {
        std::size_t used = 0;
        col = std::stoi(t, &used);
        if (used != t.size() || t.empty())
            return;
    } catch (const std::exception&) {
        return;   // no integer: nothing changes
    }
    // The kept text is the column and row 0, as the cell is stored.
    FBaseCellText += ",0";
    if (col < 0 || col >= WorkCopy->ColCount())
        return;
    // Every selected column gets the same base: entering 3 stores column 3 and row 0.
    ApplyToSelection([&](TZQCheColInfo& c) { c.DefCol = col, c.DefRow = 0; });
}

void TfmZQCheGridEditor::ZQTabDataSetChange(int Index)
{
    // The tab is recorded first, because the refresh at the end reads it to decide which base
    // field to show.
    FTab = Index;
    if (ZQTabDataSet->ActivePageIndex() != Index)
        ZQTabDataSet->SetActivePageIndex(Index);
    ZQLvField->Items()->BeginUpdate();
    ZQLvField->Items()->Clear();
    // This extra first row shifts the list by one: field i stands on row i + 1. StoreField and
    // ZQLvFieldInfoTip undo the shift.
    ZQLvField->Items()->Add("(없음)");
    if (TZQRecordSet* body = BodyOf(Index))
        for (int i = 0; i < body->FieldInfos()->GetCount(); ++i) {
            const TZQFieldInfo* f = body->FieldInfos()->GetFieldInfos(i);
            ZQLvField->Items()->Add(f->FieldName() + "  " + GetFieldTypeStr(f->FieldType) + "  " + std::to_string(f->Size));
        }
    ZQLvField->Items()->EndUpdate();
    RefreshProperties();
}

std::string TfmZQCheGridEditor::ZQLvFieldInfoTip(int Row) const
{
    // Row 0 is "(없음)": field index -1, which has no title to read.
    TZQRecordSet* body = BodyOf(FTab);
    // With 3 fields, rows 1 to 3 have a title, read from fields 0 to 2.
    if (!body || Row < 1 || Row > body->FieldInfos()->GetCount())
        return "";
    return body->FieldInfos()->GetFieldInfos(Row - 1)->Title();
}

// The tab and Base together pick one of four column members: the query's or the real-time
// component's field, as value or as base. Row 3 of the list stores index 2; with no row chosen
// nothing is stored.
void TfmZQCheGridEditor::StoreField(bool Base)
{
    if (ZQLvField->ItemIndex() < 0)
        return;
    const int index = ZQLvField->ItemIndex() - 1;   // "(없음)" stores -1
    const bool query = FTab == 0;
    ApplyToSelection([&](TZQCheColInfo& c) {
        (Base ? (query ? c.FieldBase : c.RealBase) : (query ? c.FieldValue : c.RealValue)) = index;
    });
    WorkCopy->Invalidate();
}

void TfmZQCheGridEditor::BtnFieldClick(TObject*) { StoreField(false); }
void TfmZQCheGridEditor::BtnBaseClick(TObject*) { StoreField(true); }

void TfmZQCheGridEditor::BtnFieldCancelClick(TObject*)
{
    // Choosing the "(없음)" row and storing it writes -1, which unbinds the value field of the
    // selected columns on the present tab.
    ZQLvField->SetItemIndex(0);
    BtnFieldClick(BtnField);
}

void TfmZQCheGridEditor::BtnBaseCancelClick(TObject*)
{
    // Unbinds the base field in the same way.
    ZQLvField->SetItemIndex(0);
    BtnBaseClick(BtnBase);
}

void TfmZQCheGridEditor::ZQLvFieldDblClick(TObject*)
{
    if (ZQLvField->ItemIndex() < 0)
        return;
    if (ActiveControl() == ZQEdtDefValue)
        BtnBaseClick(BtnBase);
    else
        BtnFieldClick(BtnField);
}

void TfmZQCheGridEditor::ResetProperties()
{
    // The earlier state is restored instead of false, since RefreshProperties calls this while it
    // is filling the panel itself. Controls that are neither a combo box nor an edit are left as
    // they are.
    const bool was = FFilling;
    FFilling = true;
    for (auto [caption, c] : FRows) {
        if (auto* cb = dynamic_cast<TComboBox*>(c))
            cb->SetItemIndex(0);
        else if (auto* e = dynamic_cast<TEdit*>(c))
            e->SetText("");
    }
    FFilling = was;
}

void TfmZQCheGridEditor::SelectionChanged()
{
    // The panel follows the start column even when several are selected. An invalid selection
    // gives -1, which disables the panel's controls and empties them.
    FSelected = WorkCopy && IsSelectionValid() ? StartCol : -1;
    for (auto [caption, c] : FRows)
        c->SetEnabled(FSelected >= 0);
    RefreshProperties();
}

void TfmZQCheGridEditor::RefreshProperties()
{
    // During ApplyToSelection the refresh is put off; EndUpdate calls again when the last update
    // has ended.
    if (FUpdate > 0)
        return;
    FFilling = true;
    // Resets the flag on every way out, including the early return below. If it stayed set, the
    // combo boxes would stop acting on the columns.
    struct TQuiet {
        bool& F;
        ~TQuiet() { F = false; }
    } quiet{FFilling};
    if (FSelected < 0 || FSelected >= WorkCopy->ColCount()) {
        PnSelect->SetCaption("선택 열 번호: ");
        ResetProperties();
        return;
    }
    const TZQCheColInfo& c = Grid()->Column(FSelected);
    PnSelect->SetCaption("선택 열 번호: " + std::to_string(FSelected));
    ZQEdtCaption->SetText(c.Text);
    ZQCbAlignment->SetItemIndex(c.Alignment);
    ZQCbLayout->SetItemIndex(c.Layout);
    {
        // The button shows the column's font at its own size.
        const int size = ZQClBtnFont->Font()->Size();
        // Starts from the form's font, so a column without a font of its own shows that one. The
        // size is set last; otherwise the column's size would replace the button's.
        TFont f;
        f.Assign(Font());
        if (!c.Font.empty())
            SetFontText(&f, c.Font);
        f.SetSize(size);
        ZQClBtnFont->Font()->Assign(&f);
    }
    ZQEdtWidth->SetText(std::to_string(c.Width));
    ZQCbGroup->SetItemIndex(c.CellType);
    ZQEdtFormat->SetText(c.Format);
    ZQCbPreCalc->SetItemIndex(c.PreCalc);
    ZQCbSignType->SetItemIndex(c.SignType);
    ZQCbColorType->SetItemIndex(c.ColorType);
    ZQEdtDefValue->SetText(GetBaseText(StartCol, StartRow));
    // The value kind decides which rows are shown: a format for all but text, the number
    // settings for numbers only.
    const bool number = c.CellType == ZQBrevan2::gctNumber;
    for (auto [caption, ctl] : FRows) {
        const bool shown = ctl == ZQEdtFormat ? c.CellType != ZQBrevan2::gctString
                           : ctl == ZQCbPreCalc || ctl == ZQCbSignType || ctl == ZQCbColorType || ctl == ZQEdtDefValue
                               ? number
                               : true;
        caption->SetVisible(shown);
        ctl->SetVisible(shown);
    }
    ZQEdtDefValue->SetReadOnly(c.ColorType != ZQBrevan2::cctBaseValue);
}

// The present tab decides which base field is described, so the same column can read differently
// on the two tabs. For a base field the text is the name in brackets or the reason there is none:
// no data component, index -1, or an index with no name. A base column 3 reads "(3 열)".
std::string TfmZQCheGridEditor::GetBaseText(int ACol, int) const
{
    if (ACol < 0 || ACol >= WorkCopy->ColCount())
        return "";
    const TZQCheColInfo& c = Grid()->Column(ACol);
    switch (c.ColorType) {
    case ZQBrevan2::cctBaseField: {
        const int tab = FTab;
        if (tab != 0 && tab != 1)
            return "(잘못된 연결)";
        TZQRecordSet* body = BodyOf(tab);
        if (!body)
            return tab == 0 ? "(ZQQuery 끊김)" : "(ZQReal 끊김)";
        const int index = tab == 0 ? c.FieldBase : c.RealBase;
        if (index == -1)
            return "(연결 끊김)";
        const std::string name = FieldNameAt(body, index);
        return name.empty() ? "(Idx range error)" : "[" + name + "]";
    }
    case ZQBrevan2::cctBaseCell:
        return c.DefCol >= 0 && c.DefCol < WorkCopy->ColCount() ? "(" + std::to_string(c.DefCol) + " 열)" : "(Column 없음)";
    default:
        return "";
    }
}

void TfmZQCheGridEditor::ApplyToSelection(const std::function<void(TZQCheColInfo&)>& Setter)
{
    if (FSelected < 0 || !IsSelectionValid())
        return;
    BeginUpdate();
    // Ends the update even when Setter throws; otherwise the count would stay above zero and the
    // panel would never refresh again.
    struct TEnd {
        TfmZQCheGridEditor* F;
        ~TEnd() { F->EndUpdate(); }
    } end{this};
    // The selection may have been dragged leftwards: start 5 and end 2 still cover columns 2 to 5.
    // The rows of the selection play no part, as the settings belong to whole columns.
    for (int col = std::min(StartCol, EndCol); col <= std::max(StartCol, EndCol); ++col)
        Setter(Grid()->Column(col));
}

void TfmZQCheGridEditor::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot go negative. With
    // nested updates, only the outermost one refreshes the panel.
    if (FUpdate <= 0)
        return;
    if (--FUpdate == 0)
        RefreshProperties();
}
