/*
 * Runs combo boxes over a QComboBox whose list opening and closing are reported to the control.
 * The control keeps the items and the index, and SyncItems rebuilds the widget's copy from them.
 * The peer's signal handlers carry choices and typing back into FItemIndex and the events.
 * FSyncing separates the two directions: it is set while the control writes to the widget, so the
 * signals this causes are ignored.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QComboBox>
#include <QLineEdit>

using namespace stdctrls;

// ---------------------------------------------------------------- combo box

// The combo box widget: its pop-up opening and closing reach the control.
class TComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Set by the peer's constructor and cleared by its destructor. While it is null the list opens
    // and closes without telling anyone.
    TCustomComboBox* control = nullptr;
    void showPopup() override;
    void hidePopup() override;
};

class TComboWidgetHooks {
public:
    static void Drop(TCustomComboBox* c) { c->DropDown(); }
    static void Close(TCustomComboBox* c) { c->CloseUp(); }
    static int Width(TCustomComboBox* c) { return c->FDroppedWidth; }
};

void TComboWidget::showPopup()
{
    // The control hears of the opening before the list is shown and before the width is read, so a
    // drop-down handler can still change both the items and the width.
    if (control) {
        CallProtected(control, [this] { TComboWidgetHooks::Drop(control); });
    }
    int w = control ? std::max(TComboWidgetHooks::Width(control), width()) : width();
    QComboBox::showPopup();
    // The list is as wide as asked, never narrower than the box.
    view()->window()->resize(w, view()->window()->height());
}

void TComboWidget::hidePopup()
{
    QComboBox::hidePopup();
    if (control) {
        CallProtected(control, [this] { TComboWidgetHooks::Close(control); });
    }
}

class TComboPeer : public TControlPeer {
public:
    TComboPeer(TWinControl* c, QWidget* w) : TControlPeer(c, w)
    {
        auto* cb = static_cast<TComboWidget*>(w);
        auto* box = static_cast<TCustomComboBox*>(c);
        cb->control = box;
        cb->setItemDelegate(new TComboDelegate(box, cb));
        // Qt sends this signal for a choice made by the user, even of the item that is already
        // current, so choosing the same item again still runs Select. The next handler only
        // records the index.
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->FSyncing) {
                b->FItemIndex = i;
                CallProtected(b, [b] { b->Select(); });
            }
        });
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->FSyncing)
                b->FItemIndex = i;
        });
        QObject::connect(cb, &QComboBox::editTextChanged, cb, [this] {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->FSyncing)
                CallProtected(b, [b] { b->Change(); });
        });
    }
    // TPeerWidget deletes the peer in its own destructor, when the TComboWidget part is still
    // alive. Clearing the pointer here keeps a later hidePopup from reaching the control.
    ~TComboPeer() override
    {
        if (FWidget)
            static_cast<TComboWidget*>(FWidget)->control = nullptr;
    }
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    ControlStyle() >> csClickEvents;
}

void TCustomComboBox::CreateParams(TCreateParams& p)
{
    TWinControl::CreateParams(p);
    p.WinClassName = "COMBOBOX";
}

TControlPeer* TCustomComboBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<TComboWidget, TComboPeer>(this, parentPeer);
}

void TCustomComboBox::InitializePeer()
{
    auto* cb = WidgetAs<QComboBox>(this);
    bool editable = FStyle == csDropDown || FStyle == csSimple;
    // This has to come before SyncItems, which looks at isEditable to decide whether there is
    // typed text to keep.
    cb->setEditable(editable);
    cb->setMaxVisibleItems(std::max(1, FDropDownCount));
    SyncItems();
    // SyncItems could only preserve the empty line of the new widget, so text that belongs to no
    // item is put in afterwards.
    if (editable && FItemIndex < 0) {
        FSyncing = true;
        cb->setEditText(ToQString(FText));
        FSyncing = false;
    }
}

void TCustomComboBox::SyncItems()
{
    SortIfNeeded();
    // This runs even without a widget. If the list shrinks from 5 items to 3, index 4 becomes -1,
    // while index 2 stays and means whatever item is there now.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    auto* cb = WidgetAs<QComboBox>(this);
    if (!cb)
        return;
    FSyncing = true;
    // Clearing the widget also empties its edit line, so the typed text is saved first and put
    // back below when no item is selected.
    QString edit = cb->isEditable() ? cb->currentText() : QString();
    cb->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        cb->addItem(ToQString(FItems->Strings(i)));
    cb->setCurrentIndex(FItemIndex);
    if (cb->isEditable() && FItemIndex < 0)
        cb->setEditText(edit);
    FSyncing = false;
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int v)
{
    // As with the native box, selecting needs the window (a picker fills its items then).
    if (Parent())
        HandleNeeded();
    // The range is checked after the window is made, because the items may be filled only then.
    // With 3 items, both 3 and -5 end as -1, no selection.
    if (v < -1 || v >= FItems->Count())
        v = -1;
    if (v == FItemIndex)
        return;
    FItemIndex = v;
    // Taking the selection away leaves FText as it was.
    if (v >= 0)
        FText = FItems->Strings(v);
    if (auto* cb = WidgetAs<QComboBox>(this)) {
        // The flag covers both the index and the edit text signals, so selecting from code raises
        // neither Select nor Change.
        FSyncing = true;
        cb->setCurrentIndex(v);
        FSyncing = false;
    }
    Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v)
{
    if (FStyle == v)
        return;
    FStyle = v;
    // Whether the box can be typed in is settled in InitializePeer, so a new style needs a new
    // widget.
    RecreateWnd();
}

void TCustomComboBox::SetItemHeight(int v)
{
    if (v > 0)
        FItemHeight = v;
}

void TCustomComboBox::SetDropDownCount(int v)
{
    FDropDownCount = v;
    if (auto* cb = WidgetAs<QComboBox>(this))
        cb->setMaxVisibleItems(std::max(1, v));
}

bool TCustomComboBox::DroppedDown() const
{
    auto* cb = WidgetAs<QComboBox>(this);
    return cb && cb->view() && cb->view()->isVisible();
}

int TCustomComboBox::DroppedListWidth() const
{
    auto* cb = WidgetAs<QComboBox>(this);
    return DroppedDown() ? cb->view()->window()->width() : 0;
}

void TCustomComboBox::SetDroppedDown(bool v)
{
    auto* cb = WidgetAs<QComboBox>(this);
    if (!cb || v == DroppedDown())
        return;
    if (v)
        cb->showPopup();
    else
        cb->hidePopup();
}

void TCustomComboBox::SelectAll()
{
    if (auto* cb = WidgetAs<QComboBox>(this); cb && cb->lineEdit())
        cb->lineEdit()->selectAll();
}

std::string TCustomComboBox::SelText() const
{
    auto* cb = WidgetAs<QComboBox>(this);
    return cb && cb->lineEdit() ? FromQString(cb->lineEdit()->selectedText()) : std::string();
}

void TCustomComboBox::Clear()
{
    FItemIndex = -1;
    FItems->Clear();
    SetText("");
}

std::string TCustomComboBox::GetText() const
{
    // Typed text stays in the widget and is not copied to FText by the peer's handlers, so the
    // widget is asked first. Without one, the selected item counts before FText.
    if (auto* cb = WidgetAs<QComboBox>(this))
        return FromQString(cb->currentText());
    if (FItemIndex >= 0 && FItemIndex < FItems->Count())
        return FItems->Strings(FItemIndex);
    return FText;
}

void TCustomComboBox::TextStored()
{
    auto* cb = WidgetAs<QComboBox>(this);
    int found = FItems->IndexOf(FText);
    // Without a widget only the index follows the text, and Change is not called.
    if (!cb) {
        FItemIndex = found;
        return;
    }
    FSyncing = true;
    if (cb->isEditable()) {
        cb->setEditText(ToQString(FText));
        FItemIndex = found;
        cb->setCurrentIndex(found);
        // Moving the index to -1 can empty the edit line, so a text that matches no item is
        // written a second time.
        if (found < 0)
            cb->setEditText(ToQString(FText));
    } else if (found >= 0) {
        // A box without typing accepts only texts from its list; for any other the selection stays
        // as it was. Change is called in both cases.
        FItemIndex = found;
        cb->setCurrentIndex(found);
    }
    FSyncing = false;
    Change();
}

void TCustomComboBox::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case CB_SETDROPPEDWIDTH:
        // The asked width is kept as given, and the larger of it and the box width is answered:
        // 100 asked on a box 145 wide gives 145, and 100 counts again if the box shrinks below it.
        FDroppedWidth = int(m.WParam);
        m.Result = std::max(FDroppedWidth, Width());
        return;
    case CB_GETDROPPEDWIDTH:
        m.Result = std::max(FDroppedWidth, Width());
        return;
    case CB_GETDROPPEDSTATE:
        m.Result = DroppedDown() ? 1 : 0;
        return;
    case CB_SHOWDROPDOWN:
        SetDroppedDown(m.WParam != 0);
        return;
    default:
        TWinControl::DefaultHandler(m);
    }
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::Select()
{
    // An assigned OnSelect takes the place of the Change call here; Click follows either way.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
    Click();
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}
