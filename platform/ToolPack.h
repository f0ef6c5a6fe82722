// The toolbar pack: docks along the edges of a form, toolbars that sit in a dock at a
// row and a position, tool windows that host another control, and the items of
// toolbars, menu bars and pop-up menus (caption, Tag, image index into an image list,
// shortcut, check state, separators and sub-menus). Items are menu items of the class
// library, so a pop-up of this pack and a plain pop-up menu hold the same kind of item;
// OnClick gets the item itself as its sender.
#pragma once

#include "platform/Controls.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- shortcuts

// A key with its modifier bits, as menu shortcuts store it.
using TShortCut = uint16_t;
constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// "Ctrl+Shift+F1", "Alt+X"; empty for none.
std::string ShortCutToText(TShortCut Value);

// ---------------------------------------------------------------- items

enum TToolDisplayMode { tdmDefault, tdmImageAndText, tdmTextOnly, tdmImageOnly };

class TToolItem : public TMenuItem {
public:
    explicit TToolItem(TComponent* AOwner);
    std::string ClassName() const override { return "TToolItem"; }

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v) { FImageIndex = v; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut v) { FShortCut = v; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& v) { FHint = v; }
    TToolDisplayMode DisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TToolDisplayMode v) { FDisplayMode = v; }
    // Images of this item's own entries (null: the parent's or the toolbar's).
    TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* v) { FSubMenuImages = v; }

    // A sub-menu opens its entries in place of a click.
    virtual bool IsSubmenu() const { return Count() > 0; }
    // Raised just before the entries of a sub-menu show.
    TNotifyEvent OnPopup;
    void DoPopup();

private:
    int FImageIndex = -1;
    TShortCut FShortCut = scNone;
    std::string FHint;
    TToolDisplayMode FDisplayMode = tdmDefault;
    TCustomImageList* FSubMenuImages = nullptr;
};

// An item whose entries open as a menu, also while it has none yet.
class TToolSubmenuItem : public TToolItem {
public:
    using TToolItem::TToolItem;
    std::string ClassName() const override { return "TToolSubmenuItem"; }
    bool IsSubmenu() const override { return true; }
};

class TToolSeparatorItem : public TToolItem {
public:
    explicit TToolSeparatorItem(TComponent* AOwner);
    std::string ClassName() const override { return "TToolSeparatorItem"; }
};

// The first item below Root (depth first) with the shortcut that is visible and
// enabled, with every sub-menu on the way enabled, or null.
TToolItem* FindShortCutItem(TMenuItem* Root, TShortCut Value);

// Opens Root's entries as a menu at a screen point and runs the chosen item's Click;
// sub-menus raise OnPopup before they show. A test hook takes the place of the menu.
void PopupToolItems(TMenuItem* Root, int X, int Y, TCustomImageList* Images = nullptr,
                    TPopupAlignment Alignment = paLeft);
using TToolPopupHook = std::function<void(TMenuItem* Root, int X, int Y)>;
void SetToolPopupHook(TToolPopupHook Hook);
// Saves a picture of Root's entries as the pop-up shows them (PNG by the extension);
// false when the file could not be written.
bool SaveToolMenuPicture(TMenuItem* Root, const std::string& Path, TCustomImageList* Images = nullptr);

// A pop-up menu whose entries are items of this pack, with their pictures.
class TToolPopupMenu : public TPopupMenu {
public:
    explicit TToolPopupMenu(TComponent* AOwner);
    std::string ClassName() const override { return "TToolPopupMenu"; }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* v) { FImages = v; }
    void Popup(int X, int Y) override;
private:
    TCustomImageList* FImages = nullptr;
};

// ---------------------------------------------------------------- docks and toolbars

enum TToolDockPosition { dpTop, dpBottom, dpLeft, dpRight };

class TDockToolbar;

// A strip along one edge of its parent that arranges the toolbars docked in it by row,
// then by position. It is as thick as its rows need (0 without a visible toolbar), but
// never thinner than its MinThickness.
class TToolDock : public TCustomControl {
public:
    explicit TToolDock(TComponent* AOwner);
    ~TToolDock() override;
    std::string ClassName() const override { return "TToolDock"; }

    TToolDockPosition Position() const { return FPosition; }
    void SetPosition(TToolDockPosition v);
    bool Vertical() const { return FPosition == dpLeft || FPosition == dpRight; }
    int MinThickness() const { return FMinThickness; }
    void SetMinThickness(int v) { FMinThickness = v; ArrangeToolbars(); }
    // Whether toolbars may dock here (a toolbar that is told to dock refuses otherwise).
    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool v) { FAllowDrag = v; }

    int ToolbarCount() const { return int(FToolbars.size()); }
    TDockToolbar* Toolbars(int Index) const { return FToolbars.at(size_t(Index)); }
    // The highest row in use, -1 when empty.
    int HighestRow() const;
    // Lays the toolbars out again and sets the dock's thickness.
    void ArrangeToolbars();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Paint() override;

private:
    friend class TDockToolbar;
    void Attach(TDockToolbar* t);
    void Detach(TDockToolbar* t);
    std::vector<TDockToolbar*> FToolbars;
    TToolDockPosition FPosition = dpTop;
    int FMinThickness = 0;
    bool FAllowDrag = true;
    bool FArranging = false;
};

// A toolbar: a row of items (buttons, separators, sub-menus and controls placed on
// it), docked in a dock at a row and position or floating where its parent puts it.
// As a menu bar its sub-menus open below their button.
class TDockToolbar : public TCustomControl {
public:
    explicit TDockToolbar(TComponent* AOwner);
    ~TDockToolbar() override;
    std::string ClassName() const override { return "TDockToolbar"; }

    // The toolbar's own items (the top level of the tree).
    TMenuItem* Items() const { return FItems.get(); }
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* v);
    bool MenuBar() const { return FMenuBar; }
    void SetMenuBar(bool v);
    // Lays out top to bottom (set by a vertical dock).
    bool VerticalLayout() const { return FVertical; }

    TToolDock* CurrentDock() const { return FDock; }
    // Docks into the dock (null: undocked); false when the dock does not take toolbars.
    bool SetCurrentDock(TToolDock* Dock);
    int DockRow() const { return FDockRow; }
    void SetDockRow(int v);
    // Offset along the row; toolbars of one row never overlap, later ones move on.
    int DockPos() const { return FDockPos; }
    void SetDockPos(int v);
    // Lets the toolbar end with a chevron when the dock is too short for it.
    bool ShrinkMode() const { return FShrink; }
    void SetShrinkMode(bool v) { FShrink = v; Invalidate(); }
    // Places a control on the toolbar after the items (an edit, a combo box).
    void AddControl(TControl* c);

    void SetVisible(bool v) override;

    // Size the toolbar asks for: its items' extent along, its thickness across.
    virtual TSize NeededSize() const;
    // The rectangle of an item of the top level in client coordinates (empty if hidden).
    TRect ItemRect(const TMenuItem* Item) const;
    // The top-level item at a client point, or null.
    TMenuItem* ItemAt(TPoint p) const;
    // Clicks an item as a press on its button would: a sub-menu opens below it.
    void ClickItem(TMenuItem* Item);
    // A key the form did not take: clicks the item below this toolbar that has it as
    // its shortcut; true when there was one.
    bool IsShortCut(uint16_t Key, TShiftState Shift);

    TNotifyEvent OnDockChanged;
    TNotifyEvent OnVisibleChanged;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;
    // The area inside the handle where items go.
    virtual TRect ItemArea() const;
    virtual int Thickness() const;
    TCustomImageList* ImagesOf(const TMenuItem* Item) const;

    struct TSlot { TMenuItem* Item; TControl* Control; TRect Rect; };
    void Layout();
    std::vector<TSlot> FSlots;

private:
    friend class TToolDock;
    int ItemExtent(TMenuItem* it) const;
    void SetVertical(bool v);
    std::unique_ptr<TMenuItem> FItems;
    std::vector<TControl*> FHosted;
    TCustomImageList* FImages = nullptr;
    TToolDock* FDock = nullptr;
    int FDockRow = 0, FDockPos = 0;
    bool FMenuBar = false, FShrink = false, FVertical = false;
    TMenuItem* FPressed = nullptr;
};

// A toolbar that hosts one other control in place of items (the side bar's screen, a
// message pane); the control fills the window below a caption line.
class TToolWindow : public TDockToolbar {
public:
    explicit TToolWindow(TComponent* AOwner);
    std::string ClassName() const override { return "TToolWindow"; }

    TControl* Client() const { return FClient; }
    // The control becomes a child of the window and fills it.
    void SetClient(TControl* c);
    // The window's size across its dock and along it.
    int ClientAreaWidth() const { return FClientWidth; }
    int ClientAreaHeight() const { return FClientHeight; }
    void SetClientAreaSize(int w, int h);

    TSize NeededSize() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void Paint() override;
    void Resize() override;
    TRect ItemArea() const override;

private:
    void PlaceClient();
    TControl* FClient = nullptr;
    int FClientWidth = 150, FClientHeight = 100;
};
