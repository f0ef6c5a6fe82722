#include "platform/Menus.h"

#include "platform/qt/ControlPeer.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace {

TPopupMenu::PopupHook& Hook()
{
    static TPopupMenu::PopupHook hook;
    return hook;
}

void Fill(QMenu* menu, TMenuItem* parent, std::vector<std::pair<QAction*, TMenuItem*>>& map)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible())
            continue;
        if (it->IsLine()) {
            menu->addSeparator();
            continue;
        }
        if (it->Count() > 0) {
            QMenu* sub = menu->addMenu(ToQString(it->Caption()));
            sub->setEnabled(it->Enabled());
            Fill(sub, it, map);
            continue;
        }
        QAction* a = menu->addAction(ToQString(it->Caption()));
        a->setEnabled(it->Enabled());
        a->setCheckable(it->Checked() || it->RadioItem());
        a->setChecked(it->Checked());
        map.emplace_back(a, it);
    }
}

} // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    Clear();
    if (parent_)
        parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->parent_)
        throw Exception("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    items_.erase(it);
    item->parent_ = nullptr;
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw Exception("Menu index out of range");
    TMenuItem* item = items_[size_t(index)];
    Remove(item);
}

void TMenuItem::Clear()
{
    while (!items_.empty()) {
        TMenuItem* item = items_.back();
        items_.pop_back();
        item->parent_ = nullptr;
        if (!item->Owner())
            delete item;
    }
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TMenuItem::Click()
{
    if (!enabled_)
        return;
    if (OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::SetPopupHook(PopupHook hook) { Hook() = std::move(hook); }

void TPopupMenu::Popup(int X, int Y)
{
    if (OnPopup)
        OnPopup(this);
    if (Hook()) {
        Hook()(this, X, Y);
        return;
    }
    EnsureGuiApplication();
    QMenu menu;
    std::vector<std::pair<QAction*, TMenuItem*>> map;
    Fill(&menu, items_.get(), map);
    QPoint at(X, Y);
    if (alignment_ != paLeft) {
        int w = menu.sizeHint().width();
        at.rx() -= alignment_ == paRight ? w : w / 2;
    }
    QAction* chosen = menu.exec(at);
    for (auto& [a, item] : map)
        if (a == chosen) {
            item->Click();
            break;
        }
}
