/*
 * Supplies the shared parts of the grid editors' property panels: rows of caption and control,
 * field lists, colour and font choice, and the tab strip. TPropertyRows stacks its rows in the
 * order they are added, and its later passes (enable, reset, show by kind) walk that same list.
 * Edits hand their text to a commit callback, and TUpdateCount brackets changes so that the panel
 * refreshes once at the end. The field helpers share one numbering: list row 0 stands for no field
 * and row n for field n - 1.
 */
#include "design/ZQBrevan2DataDcl/Zqcellpanel.h"

#include "controls/Zqcolorbutton.h"
#include "controls/Zqvcltype.h"
#include "core/Zqclasses/RecordSet.h"
#include "platform/ComCtrls.h"
#include "platform/Dialogs.h"

void FillFieldList(TListBox* List, TZQRecordSet* Body)
{
    List->Items()->BeginUpdate();
    List->Items()->Clear();
    List->Items()->Add("(없음)");
    if (Body)
        for (int i = 0; i < Body->FieldInfos()->GetCount(); ++i) {
            const TZQFieldInfo* f = Body->FieldInfos()->GetFieldInfos(i);
            List->Items()->Add(f->FieldName() + "  " + GetFieldTypeStr(f->FieldType) + "  " + std::to_string(f->Size));
        }
    List->Items()->EndUpdate();
}

TButton* NewButton(TComponent* AOwner, TWinControl* Parent, const TRect& Bounds, const std::string& Caption,
                   TNotifyEvent Click)
{
    auto* b = new TButton(AOwner);
    b->SetParent(Parent);
    b->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    b->SetCaption(Caption);
    b->OnClick = std::move(Click);
    return b;
}

bool ChosenField(TListBox* List, int& Index)
{
    if (List->ItemIndex() < 0)
        return false;
    // Row 0 gives -1 and row 3 gives field 2; Index is left untouched when no row is chosen.
    Index = List->ItemIndex() - 1;
    return true;
}

void ClearField(TListBox* List, TButton* Store)
{
    // The row is chosen before the click, so a store handler that reads the list through
    // ChosenField gets -1.
    List->SetItemIndex(0);
    Store->Click();
}

void FieldListDblClick(TListBox* List, TWinControl* Active, TControl* BaseEdit, TButton* Field, TButton* Base)
{
    if (List->ItemIndex() >= 0)
        (Active == BaseEdit ? Base : Field)->Click();
}

std::string FieldNameOf(TZQRecordSet* Body, int Index)
{
    if (!Body || Index < 0 || Index >= Body->FieldInfos()->GetCount())
        return "";
    return Body->FieldInfos()->GetFieldInfos(Index)->FieldName();
}

// Row is a list row, not a field index: with 5 fields, rows 1 to 5 are valid and row 5 reads field
// 4.
std::string FieldTitleOf(TZQRecordSet* Body, int Row)
{
    if (!Body || Row < 1 || Row > Body->FieldInfos()->GetCount())
        return "";
    return Body->FieldInfos()->GetFieldInfos(Row - 1)->Title();
}

void ChooseButtonColor(TObject* Sender)
{
    auto* b = dynamic_cast<TZQColorButton*>(Sender);
    if (!b)
        return;
    TColor c = b->GetColor();
    if (SelectColor(c))
        b->SetColor(c);
}

bool ChooseFont(TControl* FontButton, TFont& Chosen)
{
    // Chosen is overwritten before the dialog opens, so its former font is lost even when the
    // result is false.
    Chosen.Assign(FontButton->Font());
    if (!SelectFont(&Chosen))
        return false;
    Chosen.SetCharset(1);   // the default character set
    return true;
}

TCaptionText* TPropertyRows::Caption(TWinControl* Parent, const std::string& Title, int Y, int X)
{
    auto* t = new TCaptionText(FOwner);
    t->SetParent(Parent);
    t->SetBounds(X, Y + 2, 90, 16);
    t->SetCaption(Title);
    return t;
}

void TPropertyRows::Add(const std::string& Title, TControl* Control)
{
    // The row count before this one is added sets the top: the third row lands at 2 * 20 = 40.
    const int y = int(FRows.size()) * RowHeight;
    TControl* t = Caption(FPanel, Title, y);
    if (Control) {
        Control->SetParent(FPanel);
        Control->SetBounds(92, y, 150, RowHeight - 1);
    }
    FRows.emplace_back(t, Control);
}

TEdit* TPropertyRows::Edit(const std::string& Title, bool Digits, std::function<void(TEdit*)> Commit)
{
    auto* e = new TEdit(FOwner);
    Add(Title, e);
    // Digits stops only the point, so Commit must still cope with text that is no number. Enter
    // doesn't detach OnExit, so Commit can run again on the same text when the edit is left.
    e->OnKeyPress = [e, Digits, Commit](TObject*, char32_t& k) {
        if (Digits && k == U'.')
            k = 0;
        else if (k == U'\r') {
            k = 0;
            Commit(e);
        }
    };
    e->OnExit = [e, Commit](TObject*) { Commit(e); };
    return e;
}

void TUpdateCount::Run(const std::function<void()>& Body)
{
    ++FCount;
    // The destructor closes the bracket on return and on a throw alike. Nested runs take the count
    // from 2 to 1 without a refresh; at 0 Updating() is already false when FRefresh runs. FRefresh
    // must not let an exception out, since leaving a destructor that way ends the program.
    struct TEnd {
        TUpdateCount* U;
        ~TEnd()
        {
            if (U->FCount > 0 && --U->FCount == 0 && U->FRefresh)
                U->FRefresh();
        }
    } end{this};
    Body();
}

TComboBox* TPropertyRows::Combo(const std::string& Title, const char* const* Names, int Count)
{
    auto* c = new TComboBox(FOwner);
    c->SetStyle(csDropDownList);
    Add(Title, c);
    ZQBrevan2::GetNames(c->Items(), Names, unsigned(Count));
    return c;
}

int TPropertyRows::TakeCountRows(TWinControl* GridPanel, const std::vector<std::pair<TEdit*, TControl*>>& Counts, TEdit* Skip)
{
    int y = 0;
    for (const auto& row : Counts) {
        TEdit* e = row.first;   // a plain name: clang 14 cannot capture a structured binding
        TControl* t = row.second;
        // A skipped pair is hidden and takes no height, so three counts with one skipped return
        // 40.
        if (e == Skip) {
            e->SetVisible(false);
            t->SetVisible(false);
            continue;
        }
        t->SetParent(GridPanel);
        t->SetBounds(0, y + 2, 90, 16);
        e->SetParent(GridPanel);
        e->SetBounds(92, y, 150, RowHeight - 1);
        // Leaving the edit replays Enter through its own key handler, looked up at that moment, so
        // OnKeyPress must be set by then.
        e->OnExit = [e](TObject*) {
            char32_t k = U'\r';
            e->OnKeyPress(e, k);
        };
        y += RowHeight;
    }
    return y;
}

void TPropertyRows::Enable(bool On)
{
    for (auto [caption, c] : FRows)
        if (c)
            c->SetEnabled(On);
}

void TPropertyRows::Reset()
{
    // A heading's null control fails every cast and is passed over; controls of other types keep
    // their values.
    for (auto [caption, c] : FRows) {
        if (auto* cb = dynamic_cast<TComboBox*>(c))
            cb->SetItemIndex(0);
        else if (auto* e = dynamic_cast<TEdit*>(c))
            e->SetText("");
        else if (auto* chk = dynamic_cast<TCheckBox*>(c))
            chk->SetChecked(false);
    }
}

void TPropertyRows::ShowForKind(int Kind, TControl* Format, std::initializer_list<TControl*> NumberOnly)
{
    // Hidden rows keep their place, so the rows below don't move up. Headings stay visible, and a
    // control listed in NumberOnly follows that rule even if it is also Format.
    for (auto [caption, c] : FRows) {
        bool shown = true;
        if (c && c == Format)
            shown = Kind != ZQBrevan2::gctString;
        for (TControl* n : NumberOnly)
            if (c && c == n)
                shown = Kind == ZQBrevan2::gctNumber;
        caption->SetVisible(shown);
        if (c)
            c->SetVisible(shown);
    }
}

const char* DefaultFormat(int Kind)
{
    static const char* formats[] = {"", "#,##0.00", "yyyy-mm-dd", "hh:nn:ss"};
    return Kind >= 0 && Kind < 4 ? formats[Kind] : "";
}

bool ReadInteger(const std::string& Text, int& Value)
{
    try {
        std::size_t used = 0;
        // stoi throws on empty, non-numeric or out-of-range text, leaving Value as it was. For
        // "12a" it stores 12 with used at 2 of 3, so the result is false but Value has changed.
        Value = std::stoi(Text, &used);
        return used == Text.size();
    } catch (const std::exception&) {
        return false;
    }
}

TPageControl* NewDataSetTabs(TComponent* AOwner, TWinControl* Parent, const TRect& Bounds, std::function<void(int)> Change)
{
    auto* tabs = new TPageControl(AOwner);
    tabs->SetParent(Parent);
    tabs->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    for (const char* tab : {"TZQQuery", "TZQReal"}) {
        auto* page = new TTabSheet(AOwner);
        page->SetCaption(tab);
        page->SetPageControl(tabs);
    }
    tabs->SetActivePageIndex(0);
    // Attached after the first page is chosen, so building the strip never calls Change; the
    // caller sets up the first tab's state itself.
    tabs->OnChange = [tabs, Change](TObject*) { Change(tabs->ActivePageIndex()); };
    return tabs;
}
