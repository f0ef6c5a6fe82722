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
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->FParent)
        throw Exception("Menu inserted twice");
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw Exception("Menu index out of range");
    TMenuItem* item = FItems[size_t(index)];
    Remove(item);
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        FItems.pop_back();
        item->FParent = nullptr;
        if (!item->Owner())
            delete item;
    }
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Click()
{
    if (!FEnabled)
        return;
    if (OnClick)
        OnClick(this);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}
TMainMenu::~TMainMenu() = default;

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}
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
    Fill(&menu, FItems.get(), map);
    QPoint at(X, Y);
    if (FAlignment != paLeft) {
        int w = menu.sizeHint().width();
        at.rx() -= FAlignment == paRight ? w : w / 2;
    }
    QAction* chosen = menu.exec(at);
    for (auto& [a, item] : map)
        if (a == chosen) {
            item->Click();
            break;
        }
}
