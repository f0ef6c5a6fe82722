/*
 * Keeps menu items as a tree of raw pointers with links back to the parent, and opens pop-up
 * menus. Insert, Remove and Clear change both sides of a link together, so an item has at most one
 * parent and can leave it when destroyed. Popup fires OnPopup before anything opens, so a handler
 * can still change the items.
 */
#include "platform/Menus.h"

#include "platform/Controls.h"
#include "platform/qt/ToolMenu.h"

#include <algorithm>

namespace {

TPopupMenu::PopupHook& Hook()
{
    static TPopupMenu::PopupHook hook;
    return hook;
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
    // With 3 items, index 9 becomes 3 and appends, and -1 becomes 0.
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
    // The item is only unlinked here, not freed.
    TMenuItem* item = FItems[size_t(index)];
    Remove(item);
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        FItems.pop_back();
        // The link is cut before the delete, so the item's destructor does not call Remove on this
        // menu. An item with an Owner is left alive.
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
    if (TMenuItem* chosen = RunToolMenu(FItems.get(), X, Y, nullptr, FAlignment))
        chosen->Click();
}
