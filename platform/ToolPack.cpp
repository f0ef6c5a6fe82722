/*
 * Turns trees of menu items into toolbars, docks and popup menus. A TToolDock sorts its toolbars
 * into rows, asks each for NeededSize, gives it bounds and then fits its own thickness to the
 * rows. A TDockToolbar lays out items and hosted controls as slots, which sizing, painting and hit
 * testing all read. Clicks end in the item's Click, or for sub-menus in PopupToolItems. Popup
 * handlers may free the menu they belong to, so the popup paths hold a LifeToken across them and
 * stop once it has expired.
 */
#include "platform/ToolPack.h"

#include "platform/qt/ToolMenu.h"

#include <algorithm>
#include <map>


namespace {

// A function-local static exists from its first use, so the hook can be set at any point of
// start-up. While it is empty, PopupToolItems shows the native menu.
TToolPopupHook& Hook()
{
    static TToolPopupHook hook;
    return hook;
}

// Sub-menus tell their handlers before their entries show; the native menu is built
// whole, so every sub-menu below the root hears it first, parents before children.
void RaiseNestedPopups(TMenuItem* Root)
{
    for (int i = 0; i < Root->Count(); ++i) {
        TMenuItem* it = Root->Items(i);
        // A TToolSubmenuItem is told even while it has no entries, since its handler may add them;
        // the recursion below then visits the new ones.
        if (it->Count() == 0 && !dynamic_cast<TToolSubmenuItem*>(it))
            continue;
        auto alive = it->LifeToken();
        if (auto* t = dynamic_cast<TToolItem*>(it))
            t->DoPopup();
        // The handler freed its own item, so neither it nor its entries can be visited and this
        // level's walk ends.
        if (alive.expired())
            return;
        RaiseNestedPopups(it);
    }
}

TToolDisplayMode ModeOf(const TMenuItem* it)
{
    auto* t = dynamic_cast<const TToolItem*>(it);
    return t ? t->DisplayMode() : tdmDefault;
}

// A plain TMenuItem gives -1, which fails the image >= 0 tests in ItemExtent and Paint.
int ImageOf(const TMenuItem* it)
{
    auto* t = dynamic_cast<const TToolItem*>(it);
    return t ? t->ImageIndex() : -1;
}

// Text measures outside a paint cycle.
TSize MeasureText(TFont* font, const std::string& text)
{
    // One small bitmap serves all calls; it is sized once and only lends its canvas for measuring.
    static TBitmap measure;
    if (measure.Empty()) {
        measure.SetSize(4, 4);
    }
    measure.Canvas()->Font()->Assign(font);
    return measure.Canvas()->TextExtent(text.empty() ? std::string("Ag") : text);
}

// Pixels. ButtonPad is the sum of both sides, so Paint starts the content at half of it.
constexpr int SeparatorExtent = 6, ButtonPad = 8, HandleExtent = 0, MinThick = 22;

} // namespace

// ---------------------------------------------------------------- shortcuts

TShortCut ShortCut(uint16_t Key, TShiftState Shift)
{
    // The key takes the low 12 bits, and ShortCutToText reads it back with the same mask.
    TShortCut r = TShortCut(Key & 0x0FFF);
    if (Shift.Contains(ssShift))
        r |= scShift;
    if (Shift.Contains(ssCtrl))
        r |= scCtrl;
    if (Shift.Contains(ssAlt))
        r |= scAlt;
    return r;
}

// Modifiers come in a fixed order, so S with Shift and Ctrl always reads "Ctrl+Shift+S". A value
// without a key gives an empty text, even if modifier bits are set.
std::string ShortCutToText(TShortCut Value)
{
    uint16_t key = Value & 0x0FFF;
    if (key == 0)
        return {};
    std::string r;
    if (Value & scCtrl)
        r += "Ctrl+";
    if (Value & scShift)
        r += "Shift+";
    if (Value & scAlt)
        r += "Alt+";
    static const std::map<uint16_t, std::string> names = {
        {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},
        {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"}, {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};
    // Named keys come first, then F1 to F24, then digits and letters, whose key codes equal their
    // ASCII codes. Anything else shows its number: key 186 gives "#186".
    if (auto it = names.find(key); it != names.end())
        r += it->second;
    else if (key >= VK_F1 && key <= VK_F1 + 23)
        r += "F" + std::to_string(key - VK_F1 + 1);
    else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        r += char(key);
    else
        r += "#" + std::to_string(key);
    return r;
}

// ---------------------------------------------------------------- items

TToolItem::TToolItem(TComponent* AOwner) : TMenuItem(AOwner) {}

void TToolItem::DoPopup()
{
    if (OnPopup)
        OnPopup(this);
}

TToolSeparatorItem::TToolSeparatorItem(TComponent* AOwner) : TToolItem(AOwner) { SetCaption("-"); }

// Searches depth first, testing an item before its entries; the first match wins when a shortcut
// is used twice. scNone is refused because it would match items that have no shortcut.
TToolItem* FindShortCutItem(TMenuItem* Root, TShortCut Value)
{
    if (!Root || Value == scNone)
        return nullptr;
    for (int i = 0; i < Root->Count(); ++i) {
        TMenuItem* it = Root->Items(i);
        // A hidden or disabled item also shuts off everything below it.
        if (!it->Visible() || !it->Enabled())
            continue;
        if (auto* t = dynamic_cast<TToolItem*>(it); t && t->ShortCut() == Value && !t->IsLine())
            return t;
        if (TToolItem* found = FindShortCutItem(it, Value))
            return found;
    }
    return nullptr;
}

void SetToolPopupHook(TToolPopupHook hook) { Hook() = std::move(hook); }

// Tells the nested sub-menus, then shows the menu and clicks the chosen item. Root's own popup
// handler is not raised here; callers such as ClickItem and TToolPopupMenu::Popup do that first.
void PopupToolItems(TMenuItem* Root, int X, int Y, TCustomImageList* Images, TPopupAlignment Alignment)
{
    if (!Root)
        return;
    auto alive = Root->LifeToken();
    RaiseNestedPopups(Root);
    if (alive.expired())
        return;
    // A hook replaces the native menu altogether: it gets Root after the handlers have filled it,
    // and no item is clicked here.
    if (Hook()) {
        Hook()(Root, X, Y);
        return;
    }
    EnsureGuiApplication();
    if (TMenuItem* chosen = RunToolMenu(Root, X, Y, Images, Alignment))
        chosen->Click();
}

TToolPopupMenu::TToolPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

void TToolPopupMenu::Popup(int X, int Y)
{
    // OnPopup runs before Items() is read, so it can still build the entries; it may also free
    // this menu, after which no member may be touched.
    auto alive = LifeToken();
    if (OnPopup)
        OnPopup(this);
    if (alive.expired())
        return;
    PopupToolItems(Items(), X, Y, FImages, Alignment());
}

// ---------------------------------------------------------------- TToolDock

TToolDock::TToolDock(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clBtnFace);
    // Also sets the alignment and the first thickness through ArrangeToolbars.
    SetPosition(dpTop);
}

TToolDock::~TToolDock()
{
    // Toolbars freed with the dock's owner may outlive it for a moment: cut them loose.
    for (TDockToolbar* t : FToolbars)
        t->FDock = nullptr;
    FToolbars.clear();
}

void TToolDock::SetPosition(TToolDockPosition v)
{
    FPosition = v;
    // Indexed by the position value, so the order must follow the enumeration.
    static const TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[v]);
    // Orientation comes before arranging, because NeededSize depends on it.
    for (TDockToolbar* t : FToolbars)
        t->SetVertical(Vertical());
    ArrangeToolbars();
}

// Counts hidden toolbars too and gives -1 for an empty dock, so the result plus one is a free row.
int TToolDock::HighestRow() const
{
    int r = -1;
    for (TDockToolbar* t : FToolbars)
        r = std::max(r, t->DockRow());
    return r;
}

void TToolDock::Attach(TDockToolbar* t)
{
    if (std::find(FToolbars.begin(), FToolbars.end(), t) == FToolbars.end())
        FToolbars.push_back(t);
}

void TToolDock::Detach(TDockToolbar* t)
{
    FToolbars.erase(std::remove(FToolbars.begin(), FToolbars.end(), t), FToolbars.end());
}

void TToolDock::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Compared before the base call changes the size. Only a new length matters: the thickness is
    // a result of ArrangeToolbars itself.
    bool along = Vertical() ? AHeight != Height() : AWidth != Width();
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (along && !FArranging)
        ArrangeToolbars();
}

// Places the visible toolbars row by row, each row as thick as its thickest member. Row numbers
// only give the order: rows 0 and 5 with nothing between them lie side by side.
void TToolDock::ArrangeToolbars()
{
    if (FArranging)
        return;
    // Resizing the toolbars and the dock below can lead back here; the flag turns such calls into
    // no-ops.
    FArranging = true;
    std::vector<TDockToolbar*> shown;
    for (TDockToolbar* t : FToolbars)
        if (t->Visible())
            shown.push_back(t);
    // Stable, so toolbars with equal row and position keep the order in which they were attached.
    std::stable_sort(shown.begin(), shown.end(), [](TDockToolbar* a, TDockToolbar* b) {
        return a->DockRow() != b->DockRow() ? a->DockRow() < b->DockRow() : a->DockPos() < b->DockPos();
    });
    bool vertical = Vertical();
    int across = 0;
    for (size_t i = 0; i < shown.size();) {
        int row = shown[i]->DockRow();
        size_t j = i;
        int thick = 0;
        for (; j < shown.size() && shown[j]->DockRow() == row; ++j) {
            TSize need = shown[j]->NeededSize();
            thick = std::max(thick, vertical ? need.cx : need.cy);
        }
        int along = 0;
        for (size_t k = i; k < j; ++k) {
            TDockToolbar* t = shown[k];
            TSize need = t->NeededSize();
            // DockPos is a wish: a toolbar starts there unless the one before it reaches further.
            // After a bar of length 100 at 0, position 60 becomes 100, while 150 is kept and
            // leaves a gap.
            along = std::max(along, t->DockPos());
            int len = vertical ? need.cy : need.cx;
            if (vertical)
                t->SetBounds(across, along, thick, len);
            else
                t->SetBounds(along, across, len, thick);
            along += len;
        }
        across += thick;
        i = j;
    }
    // Without visible toolbars the dock shrinks to FMinThickness.
    across = std::max(across, FMinThickness);
    if (vertical)
        SetWidth(across);
    else
        SetHeight(across);
    FArranging = false;
    Invalidate();
}

void TToolDock::Paint() { FillRect(Canvas(), ClientRect(), Color()); }

// ---------------------------------------------------------------- TDockToolbar

TDockToolbar::TDockToolbar(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TMenuItem>(nullptr))
{
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, MinThick);
}

TDockToolbar::~TDockToolbar()
{
    if (FDock) {
        // Detached first, so that the arranging below does not touch this half-destroyed toolbar.
        // A dock that is itself being destroyed is not arranged any more.
        FDock->Detach(this);
        if (!IsDestroying(FDock))
            FDock->ArrangeToolbars();
    }
    FDock = nullptr;
}

void TDockToolbar::SetImages(TCustomImageList* v)
{
    FImages = v;
    Layout();
    Invalidate();
}

void TDockToolbar::SetMenuBar(bool v)
{
    FMenuBar = v;
    Layout();
    Invalidate();
}

void TDockToolbar::SetVertical(bool v)
{
    // A menu bar takes the horizontal layout even in a vertical dock.
    FVertical = v && !FMenuBar;
    Layout();
}

// Moves the toolbar to another dock, or undocks it when Dock is null. It returns false, with
// nothing changed, only when the new dock does not allow dragging.
bool TDockToolbar::SetCurrentDock(TToolDock* Dock)
{
    if (Dock == FDock)
        return true;
    if (Dock && !Dock->AllowDrag())
        return false;
    TToolDock* old = FDock;
    // Leaves the old list before joining the new one, so no two docks ever arrange the same
    // toolbar.
    if (old)
        old->Detach(this);
    FDock = Dock;
    if (Dock) {
        Dock->Attach(this);
        SetParent(Dock);
        // Set before arranging, which measures the toolbar in its new orientation.
        SetVertical(Dock->Vertical());
        Dock->ArrangeToolbars();
    } else {
        SetVertical(false);
        // An undocked toolbar moves up to the old dock's parent instead of staying inside the
        // dock.
        if (old && old->Parent())
            SetParent(old->Parent());
    }
    // Closes the gap the toolbar left; the event follows when both docks are settled.
    if (old)
        old->ArrangeToolbars();
    auto alive = LifeToken();
    if (OnDockChanged)
        OnDockChanged(this);
    (void)alive;
    return true;
}

void TDockToolbar::SetDockRow(int v)
{
    FDockRow = std::max(0, v);
    if (FDock)
        FDock->ArrangeToolbars();
}

void TDockToolbar::SetDockPos(int v)
{
    FDockPos = std::max(0, v);
    if (FDock)
        FDock->ArrangeToolbars();
}

void TDockToolbar::AddControl(TControl* c)
{
    if (!c)
        return;
    // Hosted controls follow the items in the layout, in the order they were added.
    FHosted.push_back(c);
    c->SetParent(this);
    Layout();
    if (FDock)
        FDock->ArrangeToolbars();
}

void TDockToolbar::SetVisible(bool v)
{
    // Read before the base call, so that the dock is arranged and the event raised only on a real
    // change.
    bool changed = v != Visible();
    TCustomControl::SetVisible(v);
    if (!changed)
        return;
    if (FDock)
        FDock->ArrangeToolbars();
    if (OnVisibleChanged)
        OnVisibleChanged(this);
}

// The nearest ancestor with its own SubMenuImages decides, and the toolbar's list is the fallback.
// The search starts at the parent, so an item's SubMenuImages serve its entries and not the item
// itself.
TCustomImageList* TDockToolbar::ImagesOf(const TMenuItem* Item) const
{
    for (const TMenuItem* p = Item ? Item->Parent() : nullptr; p; p = p->Parent())
        if (auto* t = dynamic_cast<const TToolItem*>(p); t && t->SubMenuImages())
            return t->SubMenuImages();
    return FImages;
}

// Length of one item along the toolbar. In tdmDefault an item shows its image alone, or its
// caption if it has no usable image; on a menu bar it shows the caption alone. Paint repeats these
// tests, so both must change together or the content will not fit its slot.
int TDockToolbar::ItemExtent(TMenuItem* it) const
{
    if (it->IsLine())
        return SeparatorExtent;
    TToolDisplayMode mode = ModeOf(it);
    TCustomImageList* images = ImagesOf(it);
    int image = ImageOf(it);
    bool hasImage = images && image >= 0 && image < images->Count();
    bool showImage = hasImage && mode != tdmTextOnly && !(FMenuBar && mode == tdmDefault);
    bool showText = !it->Caption().empty() &&
                    (mode == tdmTextOnly || mode == tdmImageAndText || (mode == tdmDefault && (!showImage || FMenuBar)));
    if (FVertical) {
        int h = showImage ? images->Height() : 0;
        if (showText)
            h = std::max(h, MeasureText(Font(), it->Caption()).cy);
        return h + ButtonPad;
    }
    // With tdmImageAndText, an image 16 wide and a caption 30 wide give 16 + 4 + 30 + 8 = 58. The
    // minimum of 16 keeps an item with nothing to show clickable.
    int w = showImage ? images->Width() : 0;
    if (showText)
        w += (showImage ? 4 : 0) + MeasureText(Font(), it->Caption()).cx;
    return std::max(w + ButtonPad, ButtonPad * 2);
}

// Size across the toolbar: images and text get 6 pixels of room, so an image 24 high gives at
// least 30. Visible hosted controls can make it larger, and it never falls below MinThick.
int TDockToolbar::Thickness() const
{
    int t = MinThick;
    if (FImages)
        t = std::max(t, (FVertical ? FImages->Width() : FImages->Height()) + 6);
    if (!FVertical)
        t = std::max(t, MeasureText(Font(), "").cy + 6);
    for (TControl* c : FHosted)
        if (c->Visible())
            t = std::max(t, FVertical ? c->Width() : c->Height());
    return t;
}

TRect TDockToolbar::ItemArea() const
{
    TRect r = ClientRect();
    if (FVertical)
        r.Top += HandleExtent;
    else
        r.Left += HandleExtent;
    return r;
}

// Rebuilds FSlots from scratch, items first and then hosted controls, end to end. Hidden ones get
// no slot and leave no gap.
void TDockToolbar::Layout()
{
    FSlots.clear();
    TRect area = ItemArea();
    int pos = FVertical ? area.Top : area.Left;
    int thick = Thickness();
    // Returns the rectangle at the running position and moves on: extents 24, 6 and 24 start at 0,
    // 24 and 30.
    auto place = [&](int extent) {
        TRect r = FVertical ? TRect{area.Left, pos, area.Left + thick, pos + extent}
                            : TRect{pos, area.Top, pos + extent, area.Top + thick};
        pos += extent;
        return r;
    };
    for (int i = 0; i < FItems->Count(); ++i) {
        TMenuItem* it = FItems->Items(i);
        if (!it->Visible())
            continue;
        FSlots.push_back({it, nullptr, place(ItemExtent(it))});
    }
    for (TControl* c : FHosted) {
        if (!c->Visible())
            continue;
        TRect r = place(FVertical ? c->Height() : c->Width());
        FSlots.push_back({nullptr, c, r});
        // A hosted control keeps its own length and is stretched to the toolbar's thickness.
        c->SetBounds(r.Left, r.Top, FVertical ? thick : c->Width(), FVertical ? c->Height() : thick);
    }
}

TSize TDockToolbar::NeededSize() const
{
    // The slots act as a cache renewed on demand, so items changed since the last layout are
    // counted. ItemRect and ItemAt do the same.
    const_cast<TDockToolbar*>(this)->Layout();
    int along = 0;
    for (const TSlot& s : FSlots)
        along = std::max(along, FVertical ? s.Rect.Bottom : s.Rect.Right);
    // Two spare pixels follow the last slot: slots ending at 54 need 56.
    along = std::max(along + 2, MinThick);
    int thick = Thickness();
    return FVertical ? TSize{thick, along} : TSize{along, thick};
}

// Gives an empty rectangle for an item without a slot, such as a hidden or nested one.
TRect TDockToolbar::ItemRect(const TMenuItem* Item) const
{
    const_cast<TDockToolbar*>(this)->Layout();
    for (const TSlot& s : FSlots)
        if (s.Item == Item)
            return s.Rect;
    return {};
}

// Separators count as empty space, and so do the areas of hosted controls.
TMenuItem* TDockToolbar::ItemAt(TPoint p) const
{
    const_cast<TDockToolbar*>(this)->Layout();
    for (const TSlot& s : FSlots)
        if (s.Item && s.Rect.Contains(p))
            return s.Item->IsLine() ? nullptr : s.Item;
    return nullptr;
}

void TDockToolbar::ClickItem(TMenuItem* Item)
{
    if (!Item || !Item->Enabled() || Item->IsLine())
        return;
    auto* tool = dynamic_cast<TToolItem*>(Item);
    bool submenu = tool ? tool->IsSubmenu() : Item->Count() > 0;
    if (!submenu) {
        Item->Click();
        return;
    }
    auto alive = Item->LifeToken();
    // The handler runs before the menu is placed and its images are chosen, as it may fill the
    // entries or change the layout. PopupToolItems does not raise it for its root.
    if (tool)
        tool->DoPopup();
    if (alive.expired())
        return;
    TRect r = ItemRect(Item);
    // The menu opens below the item, or to its right on a vertical toolbar.
    TPoint at = ClientToScreen(FVertical ? TPoint{r.Right, r.Top} : TPoint{r.Left, r.Bottom});
    // Asking for the first entry starts the search at Item itself, so its SubMenuImages are found.
    // Without entries the toolbar's own list is used.
    PopupToolItems(Item, at.X, at.Y, ImagesOf(Item->Count() ? Item->Items(0) : nullptr));
}

// Returns true when the key was used. Visible() is not asked, so a hidden toolbar still answers
// its shortcuts.
bool TDockToolbar::IsShortCut(uint16_t Key, TShiftState Shift)
{
    if (!Enabled())
        return false;
    TToolItem* it = FindShortCutItem(FItems.get(), ShortCut(Key, Shift));
    if (!it)
        return false;
    it->Click();
    return true;
}

void TDockToolbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressed = ItemAt({X, Y});
    Invalidate();
    // A sub-menu opens on the press, as menus do.
    if (auto* t = dynamic_cast<TToolItem*>(FPressed); (t && t->IsSubmenu()) || (FPressed && FPressed->Count())) {
        // Cleared before the menu runs, so that a later mouse release does not click the item
        // again.
        TMenuItem* it = FPressed;
        FPressed = nullptr;
        ClickItem(it);
    }
}

void TDockToolbar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FPressed)
        return;
    TMenuItem* it = FPressed;
    // Cleared before the click, whose handler may free the item; ClickItem is the last step, so
    // nothing is read afterwards.
    FPressed = nullptr;
    Invalidate();
    // Moving off the item before releasing the button cancels the click.
    if (ItemAt({X, Y}) == it)
        ClickItem(it);
}

void TDockToolbar::Resize()
{
    TCustomControl::Resize();
    Layout();
}

void TDockToolbar::Paint()
{
    TCanvas* c = Canvas();
    Layout();
    FillRect(c, ClientRect(), Color());
    c->SetBkMode(TRANSPARENT);
    int limit = FVertical ? ClientHeight() : ClientWidth();
    for (const TSlot& s : FSlots) {
        if (!s.Item)
            continue;
        TRect r = s.Rect;
        // A shrinking toolbar keeps its last 12 pixels free: with a limit of 200, drawing stops at
        // the first item that ends beyond 188.
        if (FShrink && (FVertical ? r.Bottom : r.Right) > limit - 12)
            break;
        TMenuItem* it = s.Item;
        if (it->IsLine()) {
            c->Pen()->SetColor(clBtnShadow);
            if (FVertical) {
                c->MoveTo(r.Left + 2, r.Top + r.Height() / 2);
                c->LineTo(r.Right - 2, r.Top + r.Height() / 2);
            } else {
                c->MoveTo(r.Left + r.Width() / 2, r.Top + 2);
                c->LineTo(r.Left + r.Width() / 2, r.Bottom - 2);
            }
            continue;
        }
        // Checked and pressed items share the same sunken look.
        if (it->Checked() || it == FPressed) {
            FillRect(c, r, clBtnHighlight);
            TRect e = r;
            DrawEdge(c, e, BDR_SUNKENOUTER, BF_RECT);
        }
        int x = r.Left + ButtonPad / 2;
        TCustomImageList* images = ImagesOf(it);
        int image = ImageOf(it);
        TToolDisplayMode mode = ModeOf(it);
        bool showImage = images && image >= 0 && image < images->Count() && mode != tdmTextOnly &&
                         !(FMenuBar && mode == tdmDefault);
        if (showImage) {
            TBitmap b;
            b.SetSize(images->Width(), images->Height());
            images->GetBitmap(image, &b);
            // Centred across the slot in both directions on a vertical toolbar; on a horizontal
            // one it starts at the left padding.
            c->Draw(FVertical ? r.Left + (r.Width() - b.Width()) / 2 : x, r.Top + (r.Height() - b.Height()) / 2, &b);
            // The same gap of 4 that ItemExtent reserves between image and caption.
            x += images->Width() + 4;
        }
        bool showText = !it->Caption().empty() &&
                        (mode == tdmTextOnly || mode == tdmImageAndText || (mode == tdmDefault && (!showImage || FMenuBar)));
        if (showText && !FVertical) {
            c->Font()->Assign(Font());
            c->Font()->SetColor(it->Enabled() ? Font()->Color() : clGrayText);
            TRect tr{x, r.Top, r.Right, r.Bottom};
            c->DrawText(it->Caption(), tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
    }
    if (FShrink && !FSlots.empty() && (FVertical ? FSlots.back().Rect.Bottom : FSlots.back().Rect.Right) > limit) {
        // The chevron: the rest does not fit.
        c->Font()->Assign(Font());
        TRect tr = FVertical ? TRect{0, limit - 12, ClientWidth(), limit} : TRect{limit - 12, 0, limit, ClientHeight()};
        c->DrawText("\xc2\xbb", tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

// ---------------------------------------------------------------- TToolWindow

TToolWindow::TToolWindow(TComponent* AOwner) : TDockToolbar(AOwner) {}

void TToolWindow::SetClient(TControl* c)
{
    if (FClient == c)
        return;
    // The former client is no longer watched but keeps its parent.
    if (FClient)
        FClient->RemoveFreeNotification(this);
    FClient = c;
    if (c) {
        // Asks to be told when the client is freed; Notification then clears FClient.
        c->FreeNotification(this);
        c->SetParent(this);
        PlaceClient();
    }
}

// A docked window gets its size from the dock through NeededSize, a floating one sets it directly.
// Both add 4 for the border: a client of 200 by 100 needs 204 by 104.
void TToolWindow::SetClientAreaSize(int w, int h)
{
    FClientWidth = std::max(0, w);
    FClientHeight = std::max(0, h);
    if (CurrentDock())
        CurrentDock()->ArrangeToolbars();
    else
        SetBounds(Left(), Top(), FClientWidth + 4, FClientHeight + 4);
    // Placed explicitly, so the client is fitted even if the bounds did not change.
    PlaceClient();
}

TSize TToolWindow::NeededSize() const { return {FClientWidth + 4, FClientHeight + 4}; }

void TToolWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TDockToolbar::Notification(AComponent, Operation);
    // Without this, the next PlaceClient would use a freed control.
    if (Operation == opRemove && AComponent == FClient)
        FClient = nullptr;
}

// Two pixels on each side stay free for the edge that Paint draws; together they are the 4 in
// NeededSize.
TRect TToolWindow::ItemArea() const
{
    TRect r = ClientRect();
    return {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
}

void TToolWindow::PlaceClient()
{
    if (!FClient)
        return;
    TRect r = ItemArea();
    // The client fills the area actually given, which can exceed the requested size when a thicker
    // toolbar shares its row. A window smaller than its border gives size 0, not a negative one.
    FClient->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

void TToolWindow::Resize()
{
    TDockToolbar::Resize();
    PlaceClient();
}

// Replaces the toolbar's painting: only the background and a raised edge are drawn, no items.
void TToolWindow::Paint()
{
    TCanvas* c = Canvas();
    FillRect(c, ClientRect(), Color());
    TRect e = ClientRect();
    DrawEdge(c, e, BDR_RAISEDOUTER, BF_RECT);
}
