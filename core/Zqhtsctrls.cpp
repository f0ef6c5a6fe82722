/*
 * Lets the user choose a symbol by typing a code or the start of a name, or by picking a row from
 * a drop-down. The edit takes the text, while a combo box one pixel wide behind it supplies only
 * the list, filled from the box's own stock list or from the runtime's shared history. Each choice
 * is copied into FCurrentNode and goes through Apply, which updates the history and the memo
 * picture and raises OnCodeChange. Handlers called on that path can free the box, so methods take
 * a LifeToken first and test it before touching members again. Stocks, history and memos are
 * available only after SetGlobal has supplied the runtime.
 */
#include "core/Zqhtsctrls.h"

#include "core/Zqglobal/FormsPackage.h"
#include "core/Zqglobal/Global.h"
#include "core/Zqstrutils.h"
#include "core/Zqutils.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

namespace {

// The box's parts, in its client coordinates: the edit and four slots.
const TRect EditRect{2, 5, 60, 20};
// Entry 0 is a placeholder so that slot numbers start at 1. Slots 1 to 3 are button places 17 wide
// with a gap of one; slot 4 is the label, 90 wide, whose left edge moves when buttons are hidden.
const TRect SlotRects[5] = {{0, 0, 0, 0}, {61, 2, 78, 19}, {79, 2, 96, 19}, {97, 2, 114, 19}, {115, 0, 205, 21}};
constexpr TColor FrameColor = 0x747474;

// The node whose list filled a drop-down last, over every box: the stock list is the
// same for all, so it is not laid out again.
const TZQNode* lastListed = nullptr;

// The small pictures of the buttons, 17 by 17, drawn once per box.
std::unique_ptr<TBitmap> Picture(int kind)
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(17, 17);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(kind == 3 ? TColor(0xC8F0FF) : TColor(0xF0F0F0));
    c->Pen()->SetColor(FrameColor);
    c->Rectangle(0, 0, 17, 17);
    c->Pen()->SetColor(0x404040);
    switch (kind) {
    case 0: // drop-down arrow
        // Each row is one unit shorter at both ends: from 5 to 12 at y 7, down to 8 to 9 at y 10,
        // which makes a triangle pointing down.
        for (int i = 0; i < 4; ++i) {
            c->MoveTo(5 + i, 7 + i);
            c->LineTo(12 - i, 7 + i);
        }
        break;
    case 1: // list
        for (int y = 5; y <= 11; y += 3) {
            c->MoveTo(4, y);
            c->LineTo(13, y);
        }
        break;
    default: // memo page, filled when a memo exists
        c->Rectangle(5, 3, 12, 14);
        if (kind == 3)
            for (int y = 6; y <= 11; y += 2) {
                c->MoveTo(7, y);
                c->LineTo(11, y);
            }
        break;
    }
    return b;
}

void SetHangulFont(TFont* font, const char* name)
{
    font->SetName(name);
    font->SetSize(9);
    font->SetCharset(HANGEUL_CHARSET);
}

} // namespace

// The child controls belong to the box as their owner, so it keeps plain pointers and relies on
// Notification to clear them. The starting size fits all the parts, and ReArrange then sets the
// width from the flags in FShows.
TZQJongmokComboBox::TZQJongmokComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), FFindList(std::make_unique<TZQNode>()), FCurrentNode(std::make_unique<TZQNode>())
{
    FCurrentNode->Value = 0;
    SetWidth(207);
    SetHeight(21);
    SetColor(clWhite);
    SetHangulFont(Font(), "굴림");
    FImgMemoEmpty = Picture(2);
    FImgMemoExist = Picture(3);

    FJongmokComboBox = new TComboBox(this);
    FJongmokComboBox->SetName("ZQJongmokComboBox_SubComboBox");
    FJongmokComboBox->SetParent(this);
    // The combo box is never seen itself, so its width is 1. The open list would be just as narrow
    // without the width that SetFitWidth sends.
    FJongmokComboBox->SetBounds(0, 0, 1, 21);
    SetHangulFont(FJongmokComboBox->Font(), "굴림체");
    FJongmokComboBox->SetDropDownCount(10);
    FJongmokComboBox->SetStyle(csDropDownList);
    FJongmokComboBox->SetTabStop(false);
    FJongmokComboBox->OnSelect = [this](TObject* s) { DoJongmokClick(s); };
    FJongmokComboBox->OnCloseUp = [this](TObject* s) { DoJongmokCloseUp(s); };

    FJongmokEdit = new TEdit(this);
    FJongmokEdit->SetName("ZQJongmokComboBox_SubEditBox");
    FJongmokEdit->SetParent(this);
    FJongmokEdit->SetBorderStyle(bsNone);
    FJongmokEdit->SetColor(clWhite);
    FJongmokEdit->SetParentFont(true);
    FJongmokEdit->SetTabStop(false);
    FJongmokEdit->SetBounds(EditRect.Left, EditRect.Top, EditRect.Width(), EditRect.Height());
    // The prompt is set before OnChange is attached and is not a symbol: FCurrentNode still has
    // the value 0.
    ChangeText("종목선택");
    FJongmokEdit->OnChange = [this](TObject* s) { DoJongmokChange(s); };
    FJongmokEdit->OnKeyPress = [this](TObject* s, char32_t& k) { DoJongmokKeyPress(s, k); };
    FJongmokEdit->OnKeyUp = [this](TObject* s, uint16_t& k, TShiftState sh) { DoJongmokKeyUp(s, k, sh); };
    FJongmokEdit->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { SelectAll(); };

    auto button = [this](const char* name, int slot, std::unique_ptr<TBitmap> pic) {
        auto* b = new TZQSpeed(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetSpeedMode(smImage);
        b->SetMargin(0);
        b->SetPicNormal(pic.get());
        const TRect& r = SlotRects[slot];
        b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        return b;
    };
    FButtonCombo = button("ZQJongmokComboBox_BtnCombo", 1, Picture(0));
    FButtonQuery = button("ZQJongmokComboBox_BtnQuery", 2, Picture(1));
    FButtonMemo = button("ZQJongmokComboBox_BtnMemo", 3, Picture(2));
    FButtonCombo->OnClick = [this](TObject* s) { DoComboClick(s); };
    FButtonQuery->OnClick = [this](TObject* s) { DoQueryClick(s); };
    FButtonMemo->OnClick = [this](TObject* s) { DoMemoClick(s); };

    FLabelScript = new TZQSpeed(this);
    FLabelScript->SetName("ZQJongmokComboBox_LblScript");
    FLabelScript->SetParent(this);
    FLabelScript->SetSpeedMode(smLabel);
    FLabelScript->SetColor(clWhite);
    FLabelScript->SetColorBorder(FrameColor);
    SetHangulFont(FLabelScript->Font(), "굴림");
    const TRect& l = SlotRects[4];
    FLabelScript->SetBounds(l.Left, l.Top, l.Width(), l.Height());
    ReArrange();
}

TZQJongmokComboBox::~TZQJongmokComboBox()
{
    // lastListed outlives the box. Left pointing at the freed list, it could match a later list
    // allocated at the same address, and SetupList would then skip filling that box's drop-down.
    if (lastListed == FFindList.get())
        lastListed = nullptr;
}

void TZQJongmokComboBox::Loaded()
{
    TCustomControl::Loaded();
    ReArrange();
}

// A child can be freed before the box. Clearing its pointer here is what makes the null tests in
// the other methods work.
void TZQJongmokComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FJongmokEdit)
        FJongmokEdit = nullptr;
    if (AComponent == FJongmokComboBox)
        FJongmokComboBox = nullptr;
    if (AComponent == FButtonCombo)
        FButtonCombo = nullptr;
    if (AComponent == FButtonQuery)
        FButtonQuery = nullptr;
    if (AComponent == FButtonMemo)
        FButtonMemo = nullptr;
    if (AComponent == FLabelScript)
        FLabelScript = nullptr;
}

void TZQJongmokComboBox::WndProc(TMessage& Message)
{
    // Paint fills the whole client area, so erasing first would only cause flicker. The result 1
    // tells Windows that the background is done.
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    if (Message.Msg == ZQFormsPackage::UM_CHANGEJONGMOK) {
        // Another window can set the symbol by message. Codes of zero or below are ignored; others
        // take the full path, with history and OnCodeChange, because AQuiet is false.
        if (int(Message.WParam) > 0)
            ChangeJongmok(int(Message.WParam), false);
        return;
    }
    TCustomControl::WndProc(Message);
}

void TZQJongmokComboBox::Paint()
{
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWhite);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
    // The frame behind the edit and the buttons.
    int right = SlotRects[1].Right;
    // The frame ends at the rightmost slot that a visible button occupies. With the query button
    // hidden and the memo button moved to slot 2, the right edge is 96 and the frame is 98 wide.
    for (int slot = 1; slot <= 3; ++slot)
        for (TZQSpeed* b : {FButtonCombo, FButtonQuery, FButtonMemo})
            if (b && b->Visible() && b->Left() == SlotRects[slot].Left)
                right = SlotRects[slot].Right;
    FFrameWidth = right + 2;
    c->Pen()->SetColor(FrameColor);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, FFrameWidth, Height());
}

// --- properties ------------------------------------------------------------------------

std::string TZQJongmokComboBox::GetText() const { return FJongmokEdit ? FJongmokEdit->Text() : std::string(); }

void TZQJongmokComboBox::SetText(const std::string& AText)
{
    // Unlike ChangeText, this leaves OnChange attached, so text set here can be handled like typed
    // text.
    if (FJongmokEdit)
        FJongmokEdit->SetText(AText);
}

bool TZQJongmokComboBox::GetDroppedDown() const { return FJongmokComboBox && FJongmokComboBox->DroppedDown(); }

void TZQJongmokComboBox::SetDroppedDown(bool AValue)
{
    if (FJongmokComboBox && GetDroppedDown() != AValue)
        FJongmokComboBox->SetDroppedDown(AValue);
}

void TZQJongmokComboBox::SetShows(int AIndex, bool AValue)
{
    // The range tests come first so that FShows is never read with a bad index. An unchanged flag
    // returns early and saves the new layout.
    if (AIndex < shQuery || AIndex > shScript || FShows[AIndex] == AValue)
        return;
    FShows[AIndex] = AValue;
    ReArrange();
}

void TZQJongmokComboBox::SetUse(int AIndex, bool AValue)
{
    if (AIndex < 1 || AIndex > 12)
        return;
    FUses[AIndex] = AValue;
    // Only the stock flag has data of its own to load or drop; the other flags are read when a
    // list is filled or a query is opened. If the runtime is not set yet, the load does nothing
    // and SetGlobal makes up for it.
    if (AIndex == usStock && !ComponentState().Contains(csDesigning)) {
        if (AValue)
            LoadStockList();
        else
            FFindList->Clear();
    }
}

void TZQJongmokComboBox::SetOnKeyDown(TKeyEvent AEvent)
{
    if (FJongmokEdit)
        FJongmokEdit->OnKeyDown = std::move(AEvent);
}

bool TZQJongmokComboBox::Focused() const { return FJongmokEdit && FJongmokEdit->Focused(); }

void TZQJongmokComboBox::SetFocus()
{
    TCustomControl::SetFocus();
    FocusEdit();
}

void TZQJongmokComboBox::FocusEdit()
{
    TCustomForm* form = GetParentForm(this);
    // Focus is asked for only when the form, the box and the edit are all visible and the edit can
    // take it, since focusing a hidden or disabled control fails.
    if (FJongmokEdit && (!form || form->Visible()) && Visible() && FJongmokEdit->Visible() &&
        FJongmokEdit->CanFocus())
        FJongmokEdit->SetFocus();
}

void TZQJongmokComboBox::SelectAll()
{
    if (FJongmokEdit)
        FJongmokEdit->SelectAll();
}

void TZQJongmokComboBox::Clear()
{
    ChangeText("");
    if (FLabelScript)
        FLabelScript->SetCaption("");
}

// Replaces the text without running DoJongmokChange, which would otherwise take the box's own
// update for typing and search again. The handler is put back even when SetText throws; without
// that the edit would stop reacting for good.
void TZQJongmokComboBox::ChangeText(const std::string& AText)
{
    if (!FJongmokEdit)
        return;
    TNotifyEvent saved = std::move(FJongmokEdit->OnChange);
    FJongmokEdit->OnChange = nullptr;
    try {
        FJongmokEdit->SetText(AText);
    } catch (...) {
        FJongmokEdit->OnChange = std::move(saved);
        throw;
    }
    FJongmokEdit->OnChange = std::move(saved);
}

// Packs the visible parts to the left, leaving no gap for a hidden button. With the query button
// off and the memo button on, the memo button takes slot 2, the label starts at 97 and the box
// becomes 97 + 90 + 2 = 189 wide. With all parts shown it is 207, with none 80.
void TZQJongmokComboBox::ReArrange()
{
    int slot = 2;
    int right = SlotRects[1].Right;
    auto place = [&](TZQSpeed* b, bool shown) {
        if (!b)
            return;
        if (!shown) {
            b->SetVisible(false);
            b->SetWidth(0);
            return;
        }
        // The slot number advances only for a shown button, so it names the next free place, which
        // the label then uses.
        const TRect& r = SlotRects[slot++];
        b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        b->SetVisible(true);
        right = r.Right;
    };
    place(FButtonQuery, FShows[shQuery]);
    place(FButtonMemo, FShows[shMemo]);
    int width = right + 2;
    if (FLabelScript) {
        if (FShows[shScript]) {
            const int left = SlotRects[slot].Left;
            FLabelScript->SetBounds(left, SlotRects[4].Top, SlotRects[4].Width(), SlotRects[4].Height());
            FLabelScript->SetVisible(true);
            width = left + SlotRects[4].Width() + 2;
        } else {
            FLabelScript->SetVisible(false);
        }
    }
    SetWidth(width);
    Invalidate();
}

// --- the runtime and the lists ------------------------------------------------------------------

void TZQJongmokComboBox::SetGlobal(TObject* AGlobal)
{
    FGlobal = dynamic_cast<TZQGlobal*>(AGlobal);
    // The token expires when the runtime is freed. FGlobal is a plain pointer, so each use tests
    // the token first and treats an expired one as having no runtime.
    FGlobalLife = FGlobal ? FGlobal->LifeToken() : std::weak_ptr<void>();
    if (FUses[usStock])
        LoadStockList();
}

void TZQJongmokComboBox::LoadStockList()
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g)
        return;
    // The list is about to change, so a drop-down filled from its former contents must not count
    // as up to date.
    if (lastListed == FFindList.get())
        lastListed = nullptr;
    FFindList->Clear();
    TZQMaster* stocks = g->MasterList->Stock.get();
    for (int i = 0; i < stocks->GetCount(); ++i) {
        TZQMaster* m = stocks->GetMasters(i);
        TZQNode* n = FFindList->AddNode();
        n->Value = m->GetBCode();
        n->SetCall(m->GetJCode());
        n->SetNick(m->GetJName());
        // Kind 1 maps to the stock flag in SetupList. While that flag is on no stock row is
        // filtered out, so row numbers in the drop-down equal indexes in FFindList, which
        // DoSelectJongmok and DoJongmokChange depend on.
        n->Data1 = 1;
    }
    FFindList->SortBy(TZQNode::ckNick, true);
}

void TZQJongmokComboBox::SetupList(TZQNode* ANode, int AMax)
{
    if (!FJongmokComboBox || !ANode)
        return;
    // A match means that the last fill of any box was this one's, from its own stock list, so its
    // rows still stand. The shortcut is not taken for the history, whose order changes with use.
    if (ANode == FFindList.get() && lastListed == ANode)
        return;
    lastListed = ANode;
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    TZQMaster* options = g ? g->MasterList->Option.get() : nullptr;
    // AMax limits the nodes looked at, not the rows added; zero or less means all. With a limit of
    // 20 and 3 nodes filtered out, 17 rows appear.
    const int count = AMax <= 0 || AMax > ANode->GetCount() ? ANode->GetCount() : AMax;
    static const int useOfKind[8] = {0, usStock, usJisu, usFuture, usOption, usInvest, usPCR, usPosition};
    TStrings* items = FJongmokComboBox->Items();
    items->Clear();
    for (int i = 0; i < count; ++i) {
        TZQNode* n = ANode->GetNodes(i);
        // Kinds 1 to 7 are listed only when their flag in FUses is on. Nodes of any other kind are
        // not filtered here.
        if (n->Data1 >= 1 && n->Data1 <= 7 && !FUses[useOfKind[n->Data1]])
            continue;
        // An option code that the current option master does not know is left out, and so is every
        // option when there is no runtime.
        if (n->Data1 == 4 && FUses[usOption] && (!options || !options->FindJCode(n->Call())))
            continue;
        // The code comes first, padded to 7 characters and followed by two spaces. DoSelectHistory
        // cuts the code back out at the first space, so this layout must not change alone.
        items->Add(Format("%-7s  %s", std::string(n->Call()).c_str(), std::string(n->Nick()).c_str()));
    }
    SetFitWidth();
}

void TZQJongmokComboBox::SetupHistoryList()
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (g)
        SetupList(g->History.get(), HistoryShown);
}

void TZQJongmokComboBox::SetFitWidth()
{
    if (!FJongmokComboBox)
        return;
    int width = 160;
    TStrings* items = FJongmokComboBox->Items();
    if (items->Count() > 0) {
        int widest = 0;
        for (int i = 0; i < items->Count(); ++i)
            widest = std::max(widest, FJongmokComboBox->Canvas()->TextWidth(items->Strings(i)));
        // A widest row of 150 gives 160 + 40 = 200, and one of 230 gives 270. An empty list keeps
        // the plain 160.
        width = std::max(widest, 160) + 24 + 16; // and the list's scroll bar
    }
    SendMessage(FJongmokComboBox->Handle(), CB_SETDROPPEDWIDTH, WPARAM(width), 0);
}

int TZQJongmokComboBox::SearchFindList(const std::string& AText) const
{
    // Finds the first name that begins with the text, in the sorted order of the list. An empty
    // text fits every name and so gives index 0 unless the list is empty.
    for (int i = 0; i < FFindList->GetCount(); ++i)
        if (FFindList->GetNodes(i)->Nick().starts_with(AText))
            return i;
    return -1;
}

void TZQJongmokComboBox::SetShowFindList(bool AValue)
{
    if (FFindListShown == AValue)
        return;
    // The flag and FClosedList are set before the drop-down is moved, because closing it can call
    // DoJongmokCloseUp, which reads the flag. FClosedList remembers which list was open, 1 for
    // stocks and 2 for history, for a selection reported after the close.
    FFindListShown = AValue;
    if (!AValue)
        FClosedList = 1;
    SetDroppedDown(AValue);
}

void TZQJongmokComboBox::SetShowHistoryList(bool AValue)
{
    if (FHistoryListShown == AValue)
        return;
    FHistoryListShown = AValue;
    if (!AValue)
        FClosedList = 2;
    SetDroppedDown(AValue);
}

// --- choosing a symbol ---------------------------------------------------------------------------

void TZQJongmokComboBox::ShowCurrent()
{
    ChangeText(std::string(FCurrentNode->Call()));
    SelectAll();
    if (FLabelScript)
        FLabelScript->SetCaption(std::string(FCurrentNode->Nick()));
}

void TZQJongmokComboBox::UpdateMemoPicture()
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g || !FButtonMemo)
        return;
    // The field is looked up first, so the search by symbol code runs only on a memo list that has
    // that column.
    const bool exists = g->MemoList->FindField("BCODE") >= 0 &&
                        g->MemoList->LocationIndex("BCODE", IntToStr(FCurrentNode->Value)) >= 0;
    FButtonMemo->SetPicNormal(exists ? FImgMemoExist.get() : FImgMemoEmpty.get());
    FButtonMemo->Repaint();
}

// The common end of every choice; FCurrentNode must already hold the new symbol. A quiet change
// refreshes only the memo picture, leaving the history alone and raising no event.
void TZQJongmokComboBox::Apply(bool AQuiet)
{
    auto life = LifeToken();
    if (!AQuiet) {
        // AddHistory sends a control code to the scenes, and what they do in reply may free the
        // box, hence the test that follows.
        AddHistory(FCurrentNode.get());
        if (life.expired())
            return;
    }
    UpdateMemoPicture();
    if (!AQuiet && OnCodeChange) {
        TZQCodeChangeEvent handler = OnCodeChange; // the handler may free the box
        handler(this, FCurrentNode->Value, -1, -1, nullptr);
    }
}

int TZQJongmokComboBox::ChangeJongmok(int ACode, bool AQuiet)
{
    // While FBusy is set, DoJongmokKeyUp and DoJongmokClick return at once, so input arriving
    // during the change cannot start a second choice.
    FBusy = true;
    auto life = LifeToken();
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    const int kind = ZQUtils::ZQGetMarketKind(ACode);
    TZQMaster* m = nullptr;
    if (kind != 0 && g) {
        if (TZQMaster* list = g->MasterList->MasterOfKind(kind))
            m = list->FindBCode(ACode);
        // An option missing from the current master can still be shown from the old ones when that
        // use is on. AddHistory refuses such a code, so it never enters the history.
        if (!m && kind == 4 && FUses[usOldOption])
            m = g->MasterList->OldOption->FindBCode(ACode);
    }
    // An unknown code returns 0 and leaves the current symbol, the text and the label as they
    // were.
    if (!m) {
        FBusy = false;
        return 0;
    }
    FCurrentNode->Value = m->GetBCode();
    FCurrentNode->SetCall(m->GetJCode());
    FCurrentNode->SetNick(m->GetJName());
    FCurrentNode->Data1 = kind;
    ShowCurrent();
    try {
        Apply(AQuiet);
    } catch (...) {
        if (!life.expired())
            FBusy = false;
        throw;
    }
    if (!life.expired())
        FBusy = false;
    return 1;
}

// Puts the symbol at the front of the shared history without duplicates. Returns 1 when a new
// entry was made and 2 otherwise, including when nothing was done. Choosing C from A, B, C finds
// it at 2 and gives C, A, B.
int TZQJongmokComboBox::AddHistory(TZQNode* ANode)
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g || !ANode)
        return 2;
    TZQNode* history = g->History.get();
    int code = ANode->Value;
    int old = history->IndexOf(TZQNode::ckValue, &code);
    if (old == 0)
        return 2;
    int result;
    if (old > 0) {
        history->MoveItemFirst(old);
        result = 2;
    } else {
        if (ZQUtils::ZQGetMarketKind(code) == 4 && !g->MasterList->Option->FindBCode(code))
            return 2;
        history->InsertNode(0)->Assign(ANode);
        // The history is shared by every box for the program's life: the oldest go.
        while (history->GetCount() > MaxHistory)
            history->DeleteItem(history->GetCount() - 1);
        result = 1;
    }
    if (lastListed == history)
        lastListed = nullptr;
    // The scenes receive the entry's former position, or -1 for a new one. Returns made earlier,
    // as for a symbol already in front, send nothing.
    g->SceneList->ControlCode(CC_HISTORY, old, nullptr);
    return result;
}

// Looks for the exact code in the stock list. When it is not there, ShowCurrent puts the previous
// symbol's code back over what was typed, and the result is 0.
int TZQJongmokComboBox::ChangeFindByJCode(const std::string& ACode)
{
    int i = FFindList->IndexOf(TZQNode::ckCall, ACode.c_str());
    auto life = LifeToken();
    if (i >= 0) {
        FCurrentNode->Assign(FFindList->GetNodes(i));
        Apply(false);
        if (life.expired())
            return 1;
    }
    ShowCurrent();
    FocusEdit();
    return i >= 0 ? 1 : 0;
}

int TZQJongmokComboBox::ChangeHistoryByJCode(const std::string& ACode)
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g)
        return 0;
    int i = g->History->IndexOf(TZQNode::ckCall, ACode.c_str());
    if (i < 0)
        return 0;
    // The entry is copied before Apply, since AddHistory then reorders the list it came from.
    FCurrentNode->Assign(g->History->GetNodes(i));
    Apply(false);
    return 1;
}

void TZQJongmokComboBox::DoSelectJongmok()
{
    int i = FJongmokComboBox ? FJongmokComboBox->ItemIndex() : -1;
    TZQNode* n = FFindList->GetNodes(i);
    if (!n)
        return;
    FCurrentNode->Assign(n);
    ShowCurrent();
    Apply(false);
}

void TZQJongmokComboBox::DoSelectHistory()
{
    int i = FJongmokComboBox ? FJongmokComboBox->ItemIndex() : -1;
    if (i < 0)
        return;
    std::string line = FJongmokComboBox->Items()->Strings(i);
    auto life = LifeToken();
    // The row number cannot serve as a history index, because SetupList may have skipped entries.
    // The code is therefore cut from the row: "000123   Name" gives "000123".
    ChangeHistoryByJCode(line.substr(0, line.find(' ')));
    if (!life.expired())
        ShowCurrent();
}

// --- the edit and the list ---------------------------------------------------------------------

void TZQJongmokComboBox::DoJongmokChange(TObject*)
{
    std::string text = GetText();
    if (text == FLastText)
        return;
    auto life = LifeToken();
    SetShowHistoryList(false);
    if (ZQStrUtils::ZQIsIntStr(text)) {
        // Digits are taken as a code only from the sixth character on: "00012" waits, "000123" is
        // looked up. Other text is matched against the start of the names.
        if (text.size() >= 6)
            ChangeFindByJCode(text);
    } else if (int i = SearchFindList(text); i >= 0) {
        // The rows must be in place before the index is set, since the drop-down may still hold
        // the history.
        SetupFindList();
        if (FJongmokComboBox)
            FJongmokComboBox->SetItemIndex(i);
        SetShowFindList(true);
    }
    if (life.expired())
        return;
    // The text is read again because a lookup may have replaced it with the current symbol's code.
    // Remembering the final text stops the next event from handling it twice.
    FLastText = GetText();
    if (OnChange)
        OnChange(this);
}

void TZQJongmokComboBox::DoJongmokKeyPress(TObject* Sender, char32_t& Key)
{
    // Escape drops what was typed and restores the current code. The key is then set to 0, and
    // OnKeyPress is still called with that value.
    if (Key == 27 && GetDroppedDown()) {
        SetDroppedDown(false);
        ChangeText(std::string(FCurrentNode->Call()));
        if (FFindListShown)
            SetShowFindList(false);
        else
            SetShowHistoryList(false);
        Key = 0;
    } else if ((Key == U'.' || Key == 8) && GetText().empty()) {
        SetShowFindList(false);
    }
    if (OnKeyPress)
        OnKeyPress(Sender, Key);
}

void TZQJongmokComboBox::DoJongmokKeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift)
{
    if (Shift.Contains(ssAlt) && Key == VK_DOWN && !GetDroppedDown()) {
        DoComboClick(FButtonCombo);
        return;
    }
    // Plain keys only, and none while a choice is running. FBusy then stays set during the switch,
    // so a select event caused by moving the row is not taken as a click.
    if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || FBusy)
        return;
    FBusy = true;
    auto life = LifeToken();
    auto done = [&] {
        if (!life.expired())
            FBusy = false;
    };
    try {
        // The user's handler runs first and gets the key by reference, so it can change which case
        // is taken below. It may also free the box.
        if (OnKeyUp)
            OnKeyUp(Sender, Key, Shift);
        if (life.expired())
            return;
        switch (Key) {
        case VK_UP:
            ItemUp();
            break;
        case VK_DOWN:
            ItemDown();
            break;
        case VK_PRIOR:
            ItemPageUp();
            break;
        case VK_NEXT:
            ItemPageDown();
            break;
        case VK_RETURN:
            // The choice is made while the list is still marked as shown, and the list is closed
            // afterwards if the box still exists.
            if (FFindListShown) {
                DoSelectJongmok();
                if (!life.expired())
                    SetShowFindList(false);
            } else if (FHistoryListShown) {
                DoSelectHistory();
                if (!life.expired())
                    SetShowHistoryList(false);
            }
            break;
        case VK_BACK:
        case VK_DELETE:
            if (GetText().empty())
                SetShowFindList(false);
            break;
        default:
            break;
        }
    } catch (...) {
        done();
        throw;
    }
    done();
}

// The box's own list, not whatever window lies under a point below it.
void TZQJongmokComboBox::MoveSelection(int AStep, bool AClamp)
{
    if (!FJongmokComboBox || !(FFindListShown || FHistoryListShown))
        return;
    const int count = FJongmokComboBox->Items()->Count();
    const int at = FJongmokComboBox->ItemIndex();
    int to = at + AStep;
    if (AClamp) {
        // Leaving early for a downward step with at most one row also keeps the clamp below from
        // getting an upper bound of -1 when the list is empty.
        if ((AStep < 0 && at <= 0) || (AStep > 0 && count <= 1))
            return;
        // With 8 rows and row 5 selected, a clamped step of 10 lands on row 7; without clamping
        // the same step does nothing.
        to = std::clamp(to, 0, count - 1);
    } else if (to < 0 || to >= count) {
        return;
    }
    FJongmokComboBox->SetItemIndex(to);
}

void TZQJongmokComboBox::DoJongmokClick(TObject*)
{
    if (FBusy)
        return;
    FBusy = true;
    auto life = LifeToken();
    try {
        // The select event may come before or after the list closes, so both the remembered list
        // and the shown flag are consulted.
        if (FClosedList == 1 || FFindListShown)
            DoSelectJongmok();
        else if (FClosedList == 2 || FHistoryListShown)
            DoSelectHistory();
    } catch (...) {
        if (!life.expired())
            FBusy = false;
        throw;
    }
    if (!life.expired())
        FBusy = false;
}

void TZQJongmokComboBox::DoJongmokCloseUp(TObject*)
{
    FocusEdit();
    if (FButtonCombo && FButtonCombo->Visible()) {
        TPoint p = FButtonCombo->ScreenToClient(CursorPos());
        // Leaving the flag set lets DoComboClick see the list as open and close it. If it were
        // cleared here, the same click would open the list again.
        if (p.X >= 0 && p.Y >= 0 && p.X < FButtonCombo->Width() && p.Y < FButtonCombo->Height())
            return; // the button's click follows
    }
    if (FFindListShown)
        SetShowFindList(false);
    else if (FHistoryListShown)
        SetShowHistoryList(false);
}

// --- the buttons -------------------------------------------------------------------------------

void TZQJongmokComboBox::DoComboClick(TObject*)
{
    if (FFindListShown) {
        SetShowFindList(false);
    } else if (FHistoryListShown) {
        SetShowHistoryList(false);
    } else {
        // The button opens only the history, refilled each time because any box may have changed
        // it. The stock list opens through typing.
        SetupHistoryList();
        SetShowHistoryList(true);
    }
}

void TZQJongmokComboBox::DoQueryClick(TObject*)
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g)
        return;
    int kinds = 0;
    if (FUses[usStock])
        kinds += ZQFormsPackage::kkStock;
    if (FUses[usJisu])
        kinds += ZQFormsPackage::kkJisu;
    // Futures and options are offered as one kind, so both flags have to be on.
    if (FUses[usFuture] && FUses[usOption])
        kinds += ZQFormsPackage::kkFutureOption;
    if (FUses[usFavorite])
        kinds += ZQFormsPackage::kkFavorite;
    g->JongmokQuery(Handle(), kinds, true);
}

void TZQJongmokComboBox::DoMemoClick(TObject*)
{
    TZQGlobal* g = FGlobalLife.expired() ? nullptr : FGlobal;
    if (!g)
        return;
    auto life = LifeToken();
    // The memo opens 4 below the box's lower edge. The box may be gone when the call returns;
    // otherwise the picture is refreshed, as a memo may have been added or removed.
    g->MemoQuery(ClientToScreen(TPoint{0, Height() + 4}), FCurrentNode->Value);
    if (!life.expired())
        UpdateMemoPicture();
}
