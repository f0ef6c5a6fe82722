// The main menu built from the menu tree: one item per entry of its three levels, with
// the entry's title and command; items of entries that open a screen open it when clicked.
#include "core/Zqglobal/Global.h"
#include "platform/Menus.h"

int TZQGlobal::SetupMainMenu(TMainMenu* AMenu)
{
    if (!AMenu)
        return 0;
    return ZQGlobalMenu::BuildMenuItems(MenuPack.get(), AMenu->Items(), [this](TMenuItem* parent, const TMenuPack* e) {
        auto* item = new TMenuItem(this);
        item->SetCaption(e->Title() ? e->Title() : "");
        item->SetTag(e->Command);
        if (e->IsScene)
            item->OnClick = [this](TObject* Sender) { DoMenuClick(Sender); };
        parent->Add(item);
        return item;
    });
}

void TZQGlobal::DoMenuClick(TObject* Sender)
{
    if (auto* c = dynamic_cast<TComponent*>(Sender))
        CreateScene(int(c->Tag()), nullptr, -1, -1, -1, nullptr);
}
