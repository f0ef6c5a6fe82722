#include "platform/qt/StdCtrls/Shared.h"

#include <QComboBox>

using namespace stdctrls;

// ---------------------------------------------------------------- combo box

// The combo box widget: its pop-up opening and closing reach the control.
class TComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    TCustomComboBox* control = nullptr;
    void showPopup() override;
    void hidePopup() override;
};

class TComboWidgetHooks {
public:
    static void Drop(TCustomComboBox* c) { c->DropDown(); }
    static void Close(TCustomComboBox* c) { c->CloseUp(); }
    static int Width(TCustomComboBox* c) { return c->droppedWidth_; }
};

void TComboWidget::showPopup()
{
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
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_) {
                b->itemIndex_ = i;
                CallProtected(b, [b] { b->Select(); });
            }
        });
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, [this](int i) {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_)
                b->itemIndex_ = i;
        });
        QObject::connect(cb, &QComboBox::editTextChanged, cb, [this] {
            if (auto* b = static_cast<TCustomComboBox*>(Control()); b && !b->syncing_)
                CallProtected(b, [b] { b->Change(); });
        });
    }
    ~TComboPeer() override
    {
        if (widget_)
            static_cast<TComboWidget*>(widget_)->control = nullptr;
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
    bool editable = style_ == csDropDown || style_ == csSimple;
    cb->setEditable(editable);
    cb->setMaxVisibleItems(std::max(1, dropDownCount_));
    SyncItems();
    if (editable && itemIndex_ < 0) {
        syncing_ = true;
        cb->setEditText(ToQString(text_));
        syncing_ = false;
    }
}

void TCustomComboBox::SyncItems()
{
    SortIfNeeded();
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    auto* cb = WidgetAs<QComboBox>(this);
    if (!cb)
        return;
    syncing_ = true;
    QString edit = cb->isEditable() ? cb->currentText() : QString();
    cb->clear();
    for (int i = 0; i < items_->Count(); ++i)
        cb->addItem(ToQString(items_->Strings(i)));
    cb->setCurrentIndex(itemIndex_);
    if (cb->isEditable() && itemIndex_ < 0)
        cb->setEditText(edit);
    syncing_ = false;
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int v)
{
    // As with the native box, selecting needs the window (a picker fills its items then).
    if (Parent())
        HandleNeeded();
    if (v < -1 || v >= items_->Count())
        v = -1;
    if (v == itemIndex_)
        return;
    itemIndex_ = v;
    if (v >= 0)
        text_ = items_->Strings(v);
    if (auto* cb = WidgetAs<QComboBox>(this)) {
        syncing_ = true;
        cb->setCurrentIndex(v);
        syncing_ = false;
    }
    Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle v)
{
    if (style_ == v)
        return;
    style_ = v;
    RecreateWnd();
}

void TCustomComboBox::SetItemHeight(int v)
{
    if (v > 0)
        itemHeight_ = v;
}

void TCustomComboBox::SetDropDownCount(int v)
{
    dropDownCount_ = v;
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

void TCustomComboBox::Clear()
{
    itemIndex_ = -1;
    items_->Clear();
    SetText("");
}

std::string TCustomComboBox::GetText() const
{
    if (auto* cb = WidgetAs<QComboBox>(this))
        return FromQString(cb->currentText());
    if (itemIndex_ >= 0 && itemIndex_ < items_->Count())
        return items_->Strings(itemIndex_);
    return text_;
}

void TCustomComboBox::TextStored()
{
    auto* cb = WidgetAs<QComboBox>(this);
    int found = items_->IndexOf(text_);
    if (!cb) {
        itemIndex_ = found;
        return;
    }
    syncing_ = true;
    if (cb->isEditable()) {
        cb->setEditText(ToQString(text_));
        itemIndex_ = found;
        cb->setCurrentIndex(found);
        if (found < 0)
            cb->setEditText(ToQString(text_));
    } else if (found >= 0) {
        itemIndex_ = found;
        cb->setCurrentIndex(found);
    }
    syncing_ = false;
    Change();
}

void TCustomComboBox::DefaultHandler(TMessage& m)
{
    switch (m.Msg) {
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = int(m.WParam);
        m.Result = std::max(droppedWidth_, Width());
        return;
    case CB_GETDROPPEDWIDTH:
        m.Result = std::max(droppedWidth_, Width());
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
