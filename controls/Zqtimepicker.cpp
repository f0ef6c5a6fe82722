/*
 * Lets the user pick an hour and minute from a panel that drops down below a small field. The time
 * lives in the panel, not in the picker: a choice in either list rebuilds FTime, and the change
 * event passes from the panel through the popup subclass to the picker, which repaints and raises
 * its own event. Opening and closing both go through the picker's Click, which toggles the button
 * and shows or hides the panel to match. The panel never closes itself on Escape, a click or lost
 * focus; it sends CM_EXIT to its owner, which clicks the button if it is still down.
 */
#include "controls/Zqtimepicker.h"

#include "controls/Zqresources.h"
#include "controls/Zqtools.h"

#include <cstdint>
#include <cstdio>

namespace {

// The lists keep each entry's number in its object slot.
TObject* NumberObject(int n) { return reinterpret_cast<TObject*>(intptr_t(n)); }
// The pointer is only a number in disguise and must never be dereferenced or freed. Minute 0 is
// stored as a null pointer, so null is a valid entry here.
int ObjectNumber(const TObject* o) { return int(reinterpret_cast<intptr_t>(o)); }

} // namespace

// ---------------------------------------------------------------- TZQTimePanel

TZQTimePanel::TZQTimePanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clWhite);
    // Nine o'clock matches the first entries of both lists, which FillList selects.
    FTime = EncodeTime(9, 0, 0, 0);
    SetupInternal();
}

TZQTimePanel::~TZQTimePanel()
{
    // The callbacks capture this, and the lists are freed only by the base class after this body,
    // so they are disconnected first.
    if (FMargin)
        FMargin->OnChange = nullptr;
    for (TZQSubComboBox* box : {FComboHour, FComboMin})
        if (box)
            box->OnSelect = nullptr;
}

void TZQTimePanel::SetupInternal()
{
    // Each part is made only if it is missing, so a repeated call keeps the existing ones.
    if (!FMargin) {
        FMargin = std::make_unique<ZQBrevan2::TZQRect>(4, 4, 4, 4);
        FMargin->OnChange = [this](TObject*) { AdjustSize(); };
    }
    auto make = [this](const char* name, int left) {
        auto* box = new TZQSubComboBox(this);
        box->SetName(name); // at once, so that the second list's default name is free
        box->SetParent(this);
        box->SetWidth(49);
        box->SetStyle(csDropDownList);
        box->OnSelect = [this](TObject* Sender) { ListChange(Sender); };
        box->SetLeft(left);
        // FillList picks the entries by the box name, so this has to follow SetName.
        FillList(box);
        return box;
    };
    if (!FComboHour)
        FComboHour = make("ComboHour", 20);
    // Provisional position; AdjustSize below places both lists by the margins.
    if (!FComboMin)
        FComboMin = make("ComboMin", FComboHour->Left() + FComboHour->Width() + 20);
    AdjustSize(); // while the new panel is still visible
}

void TZQTimePanel::FillList(TZQSubComboBox* Box)
{
    TStrings* items = Box->Items();
    items->Clear();
    if (Box->Name() == "ComboHour") {
        // Only the hours 9 to 14 exist, so SelectNumber finds no entry for any other hour.
        for (int h = 9; h <= 14; ++h)
            items->AddObject(std::to_string(h), NumberObject(h));
    } else if (Box->Name() == "ComboMin") {
        char text[8];
        for (int m = 0; m < 60; ++m) {
            std::snprintf(text, sizeof text, "%02d", m);
            items->AddObject(text, NumberObject(m));
        }
    }
    Box->SetItemIndex(items->Count() > 0 ? 0 : -1);
}

void TZQTimePanel::CreateWnd()
{
    TCustomControl::CreateWnd();
    AdjustSize();
    // The lists are filled when made; a window made again keeps their selection.
    for (TZQSubComboBox* box : {FComboHour, FComboMin})
        if (box && box->Items()->Count() == 0)
            FillList(box);
}

void TZQTimePanel::AdjustSize()
{
    // A hidden panel is not laid out. The list check covers calls made while SetupInternal is
    // still building and after a list was removed.
    if (!Visible() || !FComboHour || !FComboMin)
        return;
    FComboHour->SetTop(FMargin->Top());
    FComboMin->SetTop(FMargin->Top());
    FComboHour->SetLeft(FMargin->Left());
    // The 32 pixels between the lists hold the hour label. With margins of 4 and lists 49 wide,
    // the minute list starts at 4 + 49 + 32 = 85.
    FComboMin->SetLeft(FComboHour->Left() + FComboHour->Width() + 32);
    Canvas()->Font()->Assign(Font());
    // Just wide enough for the minute label behind the second list. With margins of 4 that is 85 +
    // 49 + 4 + 2 = 140 plus the label, and the height is 28.
    int w = Canvas()->TextWidth("분") + FComboMin->Left() + FComboMin->Width() + FMargin->Right() + 2;
    SetBounds(Left(), Top(), w, FMargin->Top() + FMargin->Bottom() + 20);
}

int TZQTimePanel::SelectedNumber(const TZQSubComboBox* Box)
{
    // A missing list or an empty selection counts as 0, for the hour as well.
    if (!Box || Box->ItemIndex() < 0)
        return 0;
    return ObjectNumber(Box->GetSelObject());
}

// A number that is not in the list leaves the selection as it was.
void TZQTimePanel::SelectNumber(TZQSubComboBox* Box, int Value)
{
    if (!Box)
        return;
    for (int i = 0; i < Box->Items()->Count(); ++i)
        if (ObjectNumber(Box->GetObjects(i)) == Value) {
            Box->SetItemIndex(i);
            return;
        }
}

int TZQTimePanel::GetHour() const
{
    Word h, m, s, ms;
    DecodeTime(FTime, h, m, s, ms);
    return h;
}

int TZQTimePanel::GetMin() const
{
    Word h, m, s, ms;
    DecodeTime(FTime, h, m, s, ms);
    return m;
}

// The time is rebuilt and OnChange raised even if the value was not found: SetHour(20) keeps the
// old hour but still notifies.
void TZQTimePanel::SetHour(int Value)
{
    SelectNumber(FComboHour, Value);
    ListChange(this);
}

void TZQTimePanel::SetMin(int Value)
{
    SelectNumber(FComboMin, Value);
    ListChange(this);
}

void TZQTimePanel::ListChange(TObject*)
{
    // Both lists are read each time, whichever changed, and seconds are set to zero.
    FTime = EncodeTime(Word(SelectedNumber(FComboHour)), Word(SelectedNumber(FComboMin)), 0, 0);
    if (OnChange)
        OnChange(this);
}

void TZQTimePanel::SetBorderColor(TColor Value)
{
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    // The message leads to Invalidate in WndProc, the same path a change of the background colour
    // takes.
    Perform(CM_COLORCHANGED, 0, 0);
}

void TZQTimePanel::SetMargin(ZQBrevan2::TZQRect* Value)
{
    // The margin object stays the same and only takes over values, so its OnChange link to
    // AdjustSize survives.
    if (Value != FMargin.get())
        FMargin->Assign(Value);
}

void TZQTimePanel::SetComboImage(int Index, TPicture* Value)
{
    ForComboImages(Index, [Value](TPicture* target) {
        if (target != Value)
            target->Assign(Value);
    });
}

void TZQTimePanel::SetComboImage(int Index, TBitmap* Value)
{
    ForComboImages(Index, [Value](TPicture* target) {
        if (target->Bitmap() != Value)
            target->SetBitmap(Value);
    });
}

void TZQTimePanel::ForComboImages(int Index, const std::function<void(TPicture*)>& Apply)
{
    for (TZQSubComboBox* box : {FComboHour, FComboMin}) {
        if (!box)
            continue;
        // Index 0 is the up image and 1 the down image; any other index changes nothing.
        if (TPicture* target = Index == 0 ? box->ImageUp() : Index == 1 ? box->ImageDown() : nullptr)
            Apply(target);
    }
}

// The null test comes first because a removed list is also null and would otherwise match.
bool TZQTimePanel::Attached(const TObject* AObject) const
{
    return AObject && (AObject == this || AObject == FComboHour || AObject == FComboMin);
}

void TZQTimePanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The lists can be destroyed before the panel; clearing the pointers lets the null checks
    // elsewhere work.
    if (AComponent == FComboHour)
        FComboHour = nullptr;
    if (AComponent == FComboMin)
        FComboMin = nullptr;
}

void TZQTimePanel::WndProc(TMessage& Message)
{
    if (Message.Msg == CM_COLORCHANGED)
        Invalidate();
    TCustomControl::WndProc(Message);
}

void TZQTimePanel::Paint()
{
    TCanvas* c = Canvas();
    TRect client = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
    ZQBrevan2::DrawBorder(c, client, FBorderColor, 1);
    c->Brush()->SetStyle(bsClear);
    auto label = [&](const TZQSubComboBox* box, const char* text) {
        if (!box)
            return;
        // The label starts two pixels right of its list: with the hour list at 4 and 49 wide, at
        // 55.
        TRect r = client;
        r.Left = box->Left() + box->Width() + 2;
        c->DrawText(text, r, DT_SINGLELINE | DT_VCENTER);
    };
    label(FComboHour, "시");
    label(FComboMin, "분");
}

// ---------------------------------------------------------------- TZQSubTimePanel

TZQSubTimePanel::TZQSubTimePanel(TComponent* AOwner) : TZQTimePanel(AOwner)
{
    SetName("SubTimePanel");
    // Registers the owner to be told when this panel is destroyed, which lets the picker clear its
    // FPanel.
    if (AOwner)
        FreeNotification(AOwner);
    // Done before the event is connected below, so setting the start time notifies nobody.
    SetHour(9);
    SetMin(0);
    for (TZQSubComboBox* box : {ComboHour(), ComboMin()}) {
        box->OnCloseUp = [this](TObject* Sender) { ListCloseUp(Sender); };
        // The focus leaving a list for a window not of the panel closes the panel too.
        TWndMethod inherited = box->WindowProc;
        // The previous window procedure is kept in the lambda and still gets every message; the
        // focus loss is only looked at first.
        box->WindowProc = [this, inherited](TMessage& m) {
            if (m.Msg == WM_KILLFOCUS)
                FocusLeft(HWND(m.WParam));
            inherited(m);
        };
    }
    // The base event is occupied by this forwarder, and users of the popup set the subclass's own
    // OnChange. It is read at each call, so it may be assigned later.
    TZQTimePanel::OnChange = [this](TObject* Sender) {
        if (OnChange)
            OnChange(Sender);
    };
    ControlStyle() << csCaptureMouse << csClickEvents;
}

void TZQSubTimePanel::CreateParams(TCreateParams& Params)
{
    TZQTimePanel::CreateParams(Params);
    // The style is replaced, not extended, which drops the child style. The panel can then reach
    // beyond the picker, and its position is in screen coordinates.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClassStyle = CS_SAVEBITS;
}

namespace {

// A windowed owner that can take the focus now (it stands on a shown window).
TWinControl* FocusableOwner(TComponent* owner)
{
    auto* w = dynamic_cast<TWinControl*>(owner);
    return w && w->Showing() && w->CanFocus() ? w : nullptr;
}

} // namespace

void TZQSubTimePanel::Show()
{
    // A window must be visible before it can take the focus. The panel needs the focus to receive
    // Escape and to notice when the user goes elsewhere.
    SetVisible(true);
    if (Showing() && CanFocus())
        SetFocus();
}

void TZQSubTimePanel::Hide()
{
    if (GetCaptureControl())
        ReleaseCapture();
    // Made invisible before the focus moves, so FocusLeft returns at once on the resulting
    // WM_KILLFOCUS and does not ask for another close.
    SetVisible(false);
    if (TWinControl* owner = FocusableOwner(Owner()))
        owner->SetFocus();
}

// Asks the owner to close rather than hiding directly, so that the picker's button comes up
// together with the panel.
void TZQSubTimePanel::ExitOwner()
{
    if (auto* owner = dynamic_cast<TWinControl*>(Owner()))
        owner->Perform(CM_EXIT, 0, 0);
}

void TZQSubTimePanel::Click()
{
    TZQTimePanel::Click();
    ExitOwner();
}

void TZQSubTimePanel::ListCloseUp(TObject*)
{
    // The focus returns to the panel after a list closes, but not while the panel itself is being
    // hidden.
    if (Visible() && Showing() && CanFocus())
        SetFocus();
}

void TZQSubTimePanel::FocusLeft(HWND Next)
{
    if (!Visible())
        return;
    // Next is null when no window of this thread gets the focus, and a foreign window has no
    // control; both close the panel. The owner and the panel's own lists do not.
    TWinControl* next = Next ? FindControl(Next) : nullptr;
    if (next && (next == Owner() || Attached(next)))
        return;
    ExitOwner();
}

void TZQSubTimePanel::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
        // Keeps the size and only moves the panel just beyond the top left of the origin.
        if (IsDesigning(this) || !Visible() || !Enabled())
            SetBounds(-Width(), -Height(), Width(), Height()); // out of sight
        break;
    case WM_KEYDOWN:
    case CN_KEYDOWN:
        if (Message.WParam == VK_ESCAPE) {
            ExitOwner();
            return; // taken here: the form's cancel button does not see it
        }
        break;
    case WM_KILLFOCUS:
        FocusLeft(HWND(Message.WParam));
        break;
    default:
        break;
    }
    TZQTimePanel::WndProc(Message);
}

// ---------------------------------------------------------------- TZQSubImgButton

TZQSubImgButton::TZQSubImgButton(TComponent* AOwner) : TZQCustomImgButton(AOwner)
{
    SetName("SubImgButton");
    // As for the panel, this lets the picker clear FButton when the button is destroyed.
    if (AOwner)
        FreeNotification(AOwner);
}

// ---------------------------------------------------------------- TZQTimePicker

TZQTimePicker::TZQTimePicker(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clWhite);
    SetBounds(Left(), Top(), 50, 20);
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    SetupInternal();
}

TZQTimePicker::~TZQTimePicker()
{
    // The panel and the button go with the picker's children; nothing reaches back here.
    if (FPanel)
        FPanel->OnChange = nullptr;
    if (FButton) {
        FButton->OnClick = nullptr;
        FButton->OnImageChange = nullptr;
    }
}

void TZQTimePicker::SetupInternal()
{
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    if (!FPanel) {
        FPanel = new TZQSubTimePanel(this);
        // Hidden before it gets a parent, so the popup does not flash up while the picker is being
        // built.
        FPanel->SetVisible(false);
        FPanel->SetParent(this);
        FPanel->OnChange = [this](TObject* Sender) { TimeChange(Sender); };
        FPanel->Hide();
    }
    if (!FButton) {
        FButton = new TZQSubImgButton(this);
        FButton->SetParent(this);
        FButton->SetAlign(alRight);
        FButton->SetWidth(16);
        FButton->SetStretch(true);
        FButton->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
        FButton->OnImageChange = [this](TObject* Sender) { ImageChange(Sender); };
        // Called by hand once, because the button starts without an image change that would set
        // its caption.
        ImageChange(FButton);
    }
    // The stock images are loaded only in the designer, and only into empty slots, so chosen
    // images are not overwritten.
    if (IsDesigning(this)) {
        if (FButton->ButtonImage()->Empty())
            ZQBrevan2::LoadSkinBitmap("COMBO_BTN_AC", FButton->ButtonImage());
        if (FButton->MouseDownImage()->Empty())
            ZQBrevan2::LoadSkinBitmap("COMBO_BTN_DE", FButton->MouseDownImage());
    }
}

TRect TZQTimePicker::ClientRect() const
{
    TRect r = TCustomControl::ClientRect();
    // One pixel less on each side keeps the right-aligned button and the text off the border.
    return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

int TZQTimePicker::GetHour() const { return FPanel ? FPanel->GetHour() : 0; }
int TZQTimePicker::GetMin() const { return FPanel ? FPanel->GetMin() : 0; }
// Read from the panel each time, since the picker holds no copy. Without a panel it is 0, which is
// midnight.
TDateTime TZQTimePicker::Time() const { return FPanel ? FPanel->GetTime() : 0; }

void TZQTimePicker::SetHour(int Value)
{
    // The panel's change event comes back through TimeChange, so setting a value also repaints and
    // raises OnChange.
    if (FPanel)
        FPanel->SetHour(Value);
}

void TZQTimePicker::SetMin(int Value)
{
    if (FPanel)
        FPanel->SetMin(Value);
}

void TZQTimePicker::SetBorderColor(TColor Value)
{
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    if (FPanel)
        FPanel->SetBorderColor(Value);
    Perform(CM_COLORCHANGED, 0, 0);
}

TBitmap* TZQTimePicker::GetImage(int Index) const
{
    if (!FButton)
        return nullptr;
    switch (Index) {
    case 0: return FButton->ButtonImage();
    case 1: return FButton->ButtonDisabledImage();
    case 2: return FButton->MouseDownImage();
    case 3: return FButton->MouseOverImage();
    default: return nullptr;
    }
}

void TZQTimePicker::SetImage(int Index, TBitmap* Value)
{
    TBitmap* target = GetImage(Index);
    // GetImage returns null for a missing button as well as for an unknown index, so one test
    // covers both.
    if (target && target != Value)
        target->Assign(Value);
}

void TZQTimePicker::Loaded()
{
    TCustomControl::Loaded();
    // The button images are complete only after the form has been read, so they are passed on to
    // the lists here: the normal image as up, the pressed one as down.
    if (FPanel && FButton) {
        FPanel->SetComboImage(0, FButton->ButtonImage());
        FPanel->SetComboImage(1, FButton->MouseDownImage());
    }
}

void TZQTimePicker::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FPanel)
        FPanel = nullptr;
    if (AComponent == FButton)
        FButton = nullptr;
}

void TZQTimePicker::ImageChange(TObject*)
{
    // The arrow text stands in for the image while there is none.
    if (FButton)
        FButton->SetCaption(FButton->ButtonImage()->Empty() ? "▼" : "");
}

void TZQTimePicker::ButtonClick(TObject*) { Click(); }

void TZQTimePicker::Click()
{
    // The inherited click may run a handler that destroys the picker or its button, so both are
    // checked before going on.
    auto life = LifeToken();
    TCustomControl::Click();
    if (life.expired() || !FButton)
        return;
    // The toggled button state decides: up becomes down and opens the panel, and the next click
    // closes it.
    FButton->SetDown(!FButton->Down());
    ShowTimePanel(FButton->Down());
}

void TZQTimePicker::ShowTimePanel(bool Show)
{
    if (!FPanel)
        return;
    if (Show) {
        // The panel is placed and OnDropDown raised before it appears, so a handler can still set
        // the time unseen. OnCloseUp comes after the panel is gone.
        PosTimePanel();
        DropDown();
        FPanel->Show();
    } else {
        FPanel->Hide();
        CloseUp();
    }
}

void TZQTimePicker::PosTimePanel()
{
    if (!FPanel)
        return;
    // The lower left corner of the field, converted to the screen coordinates a popup window uses.
    TPoint p = ClientToScreen(Point(0, Height()));
    FPanel->SetBounds(p.X, p.Y, FPanel->Width(), FPanel->Height());
}

void TZQTimePicker::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TZQTimePicker::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TZQTimePicker::TimeChange(TObject*)
{
    // The repaint is requested before the handler runs, so nothing is touched after it.
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TZQTimePicker::WndProc(TMessage& Message)
{
    if (!IsDesigning(this)) {
        switch (Message.Msg) {
        case WM_LBUTTONDOWN:
            // The platform gives no mouse-activation message: a press takes the focus.
            if (CanFocus() && Showing() && !Focused())
                SetFocus();
            break;
        case CM_CANCELMODE: {
            auto* sender = reinterpret_cast<TObject*>(Message.LParam);
            // A press inside the picker, the panel or one of its lists keeps the panel open; any
            // other sender is treated like an exit.
            if (sender == this || (FPanel && FPanel->Attached(sender)))
                break;
            [[fallthrough]];
        }
        case CM_EXIT:
            // With the pointer over the button, the button's own click will do the closing.
            // Clicking it here too would close the panel and let that click open it again.
            if (FButton && FButton->Down() && !FButton->BoundsRect().Contains(ZQBrevan2::GetCursorPos(this)))
                FButton->Click();
            break;
        default:
            break;
        }
    }
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1; // the face is painted whole
        return;
    }
    if (Message.Msg == CM_COLORCHANGED)
        Invalidate();
    TCustomControl::WndProc(Message);
}

void TZQTimePicker::Paint()
{
    FBitmap->SetSize(Width(), Height());
    TCanvas* c = FBitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // Fills only the inside; the outermost pixel row and column on each side belong to the border
    // drawn next.
    c->FillRect(ClientRect());
    ZQBrevan2::DrawBorder(c, Rect(0, 0, Width(), Height()), FBorderColor, 1);
    TRect text = ClientRect();
    text.Left += 2;
    c->Brush()->SetStyle(bsClear);
    // In this format nn stands for the minutes, so five past nine shows as 09:05.
    c->DrawText(FormatDateTime("hh:nn", Time()), text, DT_SINGLELINE | DT_VCENTER);
    Canvas()->Draw(0, 0, FBitmap.get());
}
