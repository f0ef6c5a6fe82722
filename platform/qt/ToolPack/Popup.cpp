// The native menu of the toolbar pack's items: captions, pictures of the image list,
// shortcut texts, check marks and sub-menus.
#include "platform/ToolPack.h"
#include "platform/qt/ControlPeer.h"
#include "platform/qt/Graphics.h"
#include "platform/qt/ToolMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <vector>

namespace {

QIcon IconOf(TCustomImageList* images, int index)
{
    // An index outside the list, such as the -1 passed for items that are no tool items, gives an
    // empty icon.
    if (!images || index < 0 || index >= images->Count())
        return {};
    TBitmap b;
    b.SetSize(images->Width(), images->Height());
    images->GetBitmap(index, &b);
    return QIcon(QPixmap::fromImage(BitmapImage(b)));
}

// Builds one menu level and calls itself for sub-menus. Each entry that can be chosen is added to
// map with its item, so one flat list answers for the whole tree.
void Fill(QMenu* menu, TMenuItem* parent, TCustomImageList* images, std::vector<std::pair<QAction*, TMenuItem*>>& map)
{
    // An item's own image list replaces the inherited one for its sub-menu and the levels below.
    if (auto* t = dynamic_cast<TToolItem*>(parent); t && t->SubMenuImages())
        images = t->SubMenuImages();
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* it = parent->Items(i);
        if (!it->Visible())
            continue;
        if (it->IsLine()) {
            menu->addSeparator();
            continue;
        }
        auto* tool = dynamic_cast<TToolItem*>(it);
        QIcon icon = IconOf(images, tool ? tool->ImageIndex() : -1);
        // An item that opens a sub-menu is not put in map, as choosing it gives no result. One
        // marked as a sub-menu gets its menu even with no children.
        if (it->Count() > 0 || (tool && tool->IsSubmenu())) {
            QMenu* sub = menu->addMenu(icon, ToQString(it->Caption()));
            sub->setEnabled(it->Enabled());
            Fill(sub, it, images, map);
            continue;
        }
        QString text = ToQString(it->Caption());
        // Qt shows what follows the tab in the shortcut column, as in "Save\tCtrl+S"; this is text
        // only and binds no key.
        if (tool && tool->ShortCut() != scNone)
            text += "\t" + ToQString(ShortCutToText(tool->ShortCut()));
        QAction* a = menu->addAction(icon, text);
        a->setEnabled(it->Enabled());
        a->setCheckable(it->Checked() || it->RadioItem());
        a->setChecked(it->Checked());
        map.emplace_back(a, it);
    }
}

} // namespace

TMenuItem* RunToolMenu(TMenuItem* Root, int X, int Y, TCustomImageList* Images, TPopupAlignment Alignment)
{
    QMenu menu;
    std::vector<std::pair<QAction*, TMenuItem*>> map;
    Fill(&menu, Root, Images, map);
    QPoint at(X, Y);
    if (Alignment != paLeft) {
        int w = menu.sizeHint().width();
        // X is the left edge, centre or right edge of the menu: with X 300 and a width of 120, the
        // menu starts at 300, 240 or 180.
        at.rx() -= Alignment == paRight ? w : w / 2;
    }
    QAction* chosen = menu.exec(at);
    // A dismissed menu gives a null action, which matches no entry.
    for (auto& [a, item] : map)
        if (a == chosen)
            return item;
    return nullptr;
}

bool SaveToolMenuPicture(TMenuItem* Root, const std::string& Path, TCustomImageList* Images)
{
    if (!Root)
        return false;
    QMenu menu;
    std::vector<std::pair<QAction*, TMenuItem*>> map;
    Fill(&menu, Root, Images, map);
    // The menu is never shown, so its style and size are settled by hand before it is drawn into
    // the picture.
    menu.ensurePolished();
    menu.adjustSize();
    return menu.grab().save(QString::fromStdString(Path));
}
