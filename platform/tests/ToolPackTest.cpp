/*
 * Tests docks, toolbars, tool items, pop-up menus and tool windows on real forms, with simulated
 * mouse input and measured layout. A test builds a form with docks on its edges, fills toolbars
 * with items and attaches them, then compares positions, senders and sizes. Menus do not open on
 * screen where the pop-up hook is set: it records the root item, the point and the number of
 * openings. One test saves a picture of a whole form and two menus are drawn to image files, which
 * are then read back or sampled.
 */
#include "platform/ToolPack.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "platform/Forms.h"
#include "platform/demo/PacksDemo.h"
#include "platform/testing/InputSim.h"

namespace fs = std::filesystem;

namespace {

struct PopupRecord {
    TMenuItem* root = nullptr;
    TPoint at;
    int count = 0;
};

// Records where a menu would have opened in place of opening it.
struct PopupCatcher {
    PopupRecord rec;
    // The hook keeps a pointer to this object, so the catcher must stay where it was built and
    // outlive each pop-up it is to record. The destructor takes the hook out again, or a later
    // menu would write into a dead record.
    PopupCatcher()
    {
        SetToolPopupHook([this](TMenuItem* r, int x, int y) {
            rec.root = r;
            rec.at = {x, y};
            ++rec.count;
        });
    }
    ~PopupCatcher() { SetToolPopupHook(nullptr); }
};

struct Frame {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    Frame(int w = 600, int h = 300)
    {
        form->SetBounds(0, 0, w, h);
        form->Show();
    }
    TToolDock* Dock(TToolDockPosition p, const std::string& name)
    {
        auto* d = new TToolDock(form.get());
        d->SetName(name);
        d->SetParent(form.get());
        d->SetPosition(p);
        return d;
    }
    // Builds a toolbar with the given number of captioned buttons. Items, row and position are set
    // before the dock, so the dock has the real size and place when the toolbar arrives. The
    // position is a wish: the dock may push the toolbar further along.
    TDockToolbar* Bar(TToolDock* d, int row, int pos, int buttons)
    {
        auto* t = new TDockToolbar(form.get());
        for (int i = 0; i < buttons; ++i) {
            auto* it = new TToolItem(form.get());
            it->SetCaption("B" + std::to_string(i));
            t->Items()->Add(it);
        }
        t->SetDockRow(row);
        t->SetDockPos(pos);
        t->SetCurrentDock(d);
        return t;
    }
};

TToolItem* Item(TComponent* owner, const std::string& caption, NativeInt tag = 0)
{
    auto* it = new TToolItem(owner);
    it->SetCaption(caption);
    it->SetTag(tag);
    return it;
}

void ClickItem(TDockToolbar* bar, TMenuItem* it)
{
    // The item's rectangle is in the toolbar's own coordinates, which is what the simulated click
    // takes. Its centre keeps clear of the borders. A hidden item has an empty rectangle, so this
    // is for visible items.
    TRect r = bar->ItemRect(it);
    SimulateClick(bar, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

} // namespace

TEST(ToolDock, ToolbarsSitByRowThenPositionAndNeverOverlap)
{
    Frame f;
    TToolDock* top = f.Dock(dpTop, "TBDockTop");
    EXPECT_EQ(top->Height(), 0); // empty: as thin as its minimum
    TDockToolbar* a = f.Bar(top, 0, 0, 3);
    TDockToolbar* b = f.Bar(top, 0, 10, 2); // would overlap a: moves on behind it
    TDockToolbar* c = f.Bar(top, 2, 50, 1);
    EXPECT_EQ(a->Left(), 0);
    EXPECT_EQ(b->Left(), a->Left() + a->Width());
    EXPECT_EQ(b->Top(), 0);
    // Row 1 has no toolbars and takes no room, so row 2 follows directly below row 0. HighestRow
    // still reports the row number 2, not the count of rows in use.
    EXPECT_EQ(c->Top(), a->Height());
    EXPECT_EQ(c->Left(), 50);
    EXPECT_EQ(top->Height(), a->Height() + c->Height());
    EXPECT_EQ(top->HighestRow(), 2);
    EXPECT_EQ(top->Width(), 600); // along the whole edge

    // Hiding a toolbar gives its row back; a listener hears of it.
    int visibleChanges = 0;
    // Adds one only when the sender is the toolbar itself, so a wrong sender would show up as a
    // missing count.
    c->OnVisibleChanged = [&](TObject* s) { visibleChanges += s == c; };
    c->Hide();
    EXPECT_EQ(visibleChanges, 1);
    EXPECT_EQ(top->Height(), a->Height());
    c->Show();
    EXPECT_EQ(top->Height(), a->Height() + c->Height());

    // To another dock: vertical there, both docks arranged again, the toolbar told.
    TToolDock* left = f.Dock(dpLeft, "TBDockLeft");
    std::vector<TToolDock*> seen;
    // The handler reads CurrentDock, which proves that the new dock is already set when the event
    // comes.
    b->OnDockChanged = [&](TObject* s) { seen.push_back(static_cast<TDockToolbar*>(s)->CurrentDock()); };
    EXPECT_TRUE(b->SetCurrentDock(left));
    EXPECT_EQ(seen, std::vector<TToolDock*>{left});
    EXPECT_TRUE(b->VerticalLayout());
    EXPECT_GT(b->Height(), b->Width());
    EXPECT_EQ(left->Width(), b->Width());
    EXPECT_EQ(top->ToolbarCount(), 2);
    EXPECT_EQ(b->Parent(), left);

    // A dock that takes no toolbars refuses; freeing a toolbar leaves its dock.
    TToolDock* right = f.Dock(dpRight, "TBDockR");
    right->SetAllowDrag(false);
    right->SetMinThickness(5);
    // A refused move returns false and changes nothing: the toolbar keeps its old dock, and the
    // refusing dock stays at its minimum thickness of 5.
    EXPECT_FALSE(a->SetCurrentDock(right));
    EXPECT_EQ(a->CurrentDock(), top);
    EXPECT_EQ(right->Width(), 5);
    delete c;
    EXPECT_EQ(top->ToolbarCount(), 1);
    EXPECT_EQ(top->Height(), a->Height());
    // With b moved to the left dock and c deleted, only a remains, in row 0.
    EXPECT_EQ(top->HighestRow(), 0);
}

TEST(ToolItems, ButtonsClickWithTheItemAsSenderSubmenusOpenBelowTheirButton)
{
    Frame f;
    PopupCatcher popups;
    TToolDock* top = f.Dock(dpTop, "TBDockTop");
    auto* bar = new TDockToolbar(f.form.get());
    bar->SetCurrentDock(top);
    TToolItem* chart = Item(f.form.get(), "새차트", 101001);
    auto* sep = new TToolSeparatorItem(f.form.get());
    TToolItem* off = Item(f.form.get(), "꺼짐", 7);
    off->SetEnabled(false);
    auto* sub = new TToolSubmenuItem(f.form.get());
    sub->SetCaption("보기");
    for (TMenuItem* it : std::vector<TMenuItem*>{chart, sep, off, sub})
        bar->Items()->Add(it);
    std::vector<TObject*> senders;
    for (TToolItem* it : {chart, off})
        it->OnClick = [&](TObject* s) { senders.push_back(s); };

    ClickItem(bar, chart);
    ClickItem(bar, off);
    ClickItem(bar, sep);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], chart);
    EXPECT_EQ(static_cast<TComponent*>(senders[0])->Tag(), 101001);
    EXPECT_EQ(bar->ItemRect(sep).Width(), 6);

    // A sub-menu (still empty) opens on the press, below its button, after its
    // handler and those of its own sub-menus had their say.
    auto* inner = new TToolSubmenuItem(f.form.get());
    inner->SetCaption("단축차트");
    sub->Add(inner);
    std::vector<std::string> order;
    sub->OnPopup = [&](TObject*) { order.push_back("sub"); };
    inner->OnPopup = [&](TObject*) { order.push_back("inner"); };
    TRect r = bar->ItemRect(sub);
    // Press and release are sent apart from a plain click. The count of one afterwards shows that
    // the release does not open the menu a second time.
    SimulateMouse(bar, smDown, mbLeft, {r.Left + 2, r.Top + 2});
    SimulateMouse(bar, smUp, mbLeft, {r.Left + 2, r.Top + 2});
    EXPECT_EQ(popups.rec.count, 1);
    EXPECT_EQ(popups.rec.root, sub);
    // The recorded point is in screen coordinates, so the button's bottom-left corner has to be
    // converted before comparing.
    EXPECT_EQ(popups.rec.at, bar->ClientToScreen({r.Left, r.Bottom}));
    EXPECT_EQ(order, (std::vector<std::string>{"sub", "inner"}));

    // Hidden items take no room.
    int before = bar->NeededSize().cx;
    chart->SetVisible(false);
    EXPECT_TRUE(bar->ItemRect(chart).IsEmpty());
    EXPECT_LT(bar->NeededSize().cx, before);
}

TEST(ToolItems, ShortcutsFindTheirItemAndReadAsText)
{
    TMenuItem root(nullptr);
    auto* view = new TToolSubmenuItem(nullptr);
    root.Add(view);
    TToolItem* a = Item(nullptr, "단축차트 1", 1);
    a->SetShortCut(ShortCut(VK_F1, TShiftState{} << ssShift));
    view->Add(a);
    TToolItem* b = Item(nullptr, "저장", 2);
    b->SetShortCut(ShortCut('S', TShiftState{} << ssCtrl));
    root.Add(b);
    EXPECT_EQ(FindShortCutItem(&root, scShift | VK_F1), a);
    EXPECT_EQ(FindShortCutItem(&root, scCtrl | 'S'), b);
    // Modifiers must match exactly: F1 alone does not find the entry that wants Shift+F1.
    EXPECT_EQ(FindShortCutItem(&root, VK_F1), nullptr);
    view->SetEnabled(false); // a disabled sub-menu hides its entries' shortcuts
    EXPECT_EQ(FindShortCutItem(&root, scShift | VK_F1), nullptr);
    // The sub-menu itself has no shortcut, and looking for scNone must not return it.
    EXPECT_EQ(FindShortCutItem(&root, scNone), nullptr);

    // A toolbar clicks the entry of a key it is handed.
    TDockToolbar bar(nullptr);
    TToolItem* save = Item(nullptr, "저장");
    save->SetShortCut(ShortCut('S', TShiftState{} << ssCtrl));
    int saved = 0;
    save->OnClick = [&](TObject* s) { saved += s == save; };
    bar.Items()->Add(save);
    EXPECT_TRUE(bar.IsShortCut('S', TShiftState{} << ssCtrl));
    // The same key without Ctrl is not taken and clicks nothing, which is why the count below is
    // still one. IsShortCut both answers and acts, so asking twice with a matching key would click
    // twice.
    EXPECT_FALSE(bar.IsShortCut('S', {}));
    EXPECT_EQ(saved, 1);

    // A shortcut is a key code with modifier bits added. Function keys are numbered in a row, so
    // VK_F1 + 9 is F10. The text puts the modifiers before the key.
    const std::pair<TShortCut, const char*> texts[] = {
        {TShortCut(scShift | VK_F1), "Shift+F1"}, {TShortCut(scCtrl | scAlt | 'X'), "Ctrl+Alt+X"},
        {TShortCut(VK_RETURN), "Enter"},          {TShortCut(scShift | (VK_F1 + 9)), "Shift+F10"},
        {scNone, ""}};
    for (auto& [sc, text] : texts)
        EXPECT_EQ(ShortCutToText(sc), text);
}

TEST(ToolItems, MenuBarAndPopupMenuOpenTheirEntriesAtThePoint)
{
    Frame f;
    PopupCatcher popups;
    TToolDock* top = f.Dock(dpTop, "TBDockTop");
    auto* menu = new TDockToolbar(f.form.get());
    menu->SetMenuBar(true);
    menu->SetCurrentDock(top);
    auto* config = new TToolSubmenuItem(f.form.get());
    config->SetCaption("설정");
    config->Add(Item(f.form.get(), "환경설정", 900101));
    menu->Items()->Add(config);
    TToolItem* direct = Item(f.form.get(), "종료", 9);
    bool directClicked = false;
    direct->OnClick = [&](TObject*) { directClicked = true; };
    menu->Items()->Add(direct);
    ClickItem(menu, config);
    EXPECT_EQ(popups.rec.root, config);
    ClickItem(menu, direct);
    EXPECT_TRUE(directClicked);
    // The entry without a sub-menu fired its click and opened nothing, so the count stays at the
    // one opening from config.
    EXPECT_EQ(popups.rec.count, 1);

    TToolPopupMenu pm(f.form.get());
    bool opened = false;
    pm.OnPopup = [&](TObject* s) { opened = s == &pm; };
    pm.Items()->Add(Item(&pm, "새로고침"));
    pm.Popup(120, 80);
    EXPECT_TRUE(opened);
    EXPECT_EQ(popups.rec.root, pm.Items());
    EXPECT_EQ(popups.rec.at, (TPoint{120, 80}));
    // A handler that frees the menu ends the pop-up there.
    auto* doomed = new TToolPopupMenu(nullptr);
    doomed->OnPopup = [&](TObject*) { delete doomed; };
    doomed->Popup(1, 1);
    // One opening came from the menu bar and one from pm. The doomed menu was deleted inside its
    // own OnPopup, so Popup had to stop there without reaching the hook or touching its members.
    EXPECT_EQ(popups.rec.count, 2);
}

TEST(ToolWindow, HostsOneControlThatFillsIt)
{
    Frame f;
    TToolDock* left = f.Dock(dpLeft, "TBDockLeft");
    auto* side = new TToolWindow(f.form.get());
    side->SetClientAreaSize(180, 200);
    side->SetCurrentDock(left);
    auto* pane = new TCustomControl(f.form.get());
    side->SetClient(pane);
    EXPECT_EQ(pane->Parent(), side);
    // The client area is 180 wide and the window adds a border of 2 on each side: 180 + 2 + 2 =
    // 184. The pane therefore spans 2 to 182.
    EXPECT_EQ(left->Width(), 184);
    EXPECT_EQ(pane->BoundsRect(), (TRect{2, 2, 182, side->Height() - 2}));
    side->SetClientAreaSize(220, 200);
    EXPECT_EQ(left->Width(), 224);
    EXPECT_EQ(pane->Width(), 220);
    // The window must notice that its client is destroyed, or Client would return a dangling
    // pointer.
    delete pane;
    EXPECT_EQ(side->Client(), nullptr);
}

// The packs together, as a frame would place them.
TEST(ToolPackDemo, Screenshot)
{
    Frame f(720, 360);
    f.form->SetCaption("도구 모음");
    TPacksDemo d = BuildPacksDemo(f.form.get());
    TBitmap image;
    SaveScreenshot(f.form.get(), "toolpack.png", &image);
    EXPECT_EQ(image.Width(), f.form->ClientWidth());
    // The checked tool button is drawn pressed, not in the toolbar's face colour.
    TRect pressed = d.tools->ItemRect(d.tools->Items()->Items(2));
    // The item's rectangle counts from its toolbar and the picture from the form, so the offsets
    // of toolbar and dock are added. Two pixels further in, the sample misses the button's outer
    // edge.
    TPoint at = {d.tools->Left() + pressed.Left + 2, d.top->Top() + d.tools->Top() + pressed.Top + 2};
    // Both sides go through ColorToRGB because clBtnFace names a system colour and the pixel holds
    // a real one.
    EXPECT_NE(ColorToRGB(image.Canvas()->Pixel(at.X, at.Y)), ColorToRGB(clBtnFace));
}

TEST(ToolItems, APictureOfAMenuShowsItsVisibleEntries)
{
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("toolmenu-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Draws a menu with the given number of visible entries, the first one checked, plus one
    // hidden entry. It saves the picture, loads it again and returns its height, so the caller can
    // compare menus of different length.
    auto heightOf = [&](int entries, const char* name) {
        TMenuItem root(nullptr);
        for (int i = 0; i < entries; ++i) {
            auto* it = new TToolItem(nullptr);
            it->SetCaption("항목 " + std::to_string(i));
            it->SetChecked(i == 0);
            root.Add(it);
        }
        auto* hidden = new TToolItem(nullptr);
        hidden->SetCaption("숨김");
        hidden->SetVisible(false);
        root.Add(hidden);
        EXPECT_TRUE(SaveToolMenuPicture(&root, (dir / name).string()));
        TBitmap b;
        b.LoadFromFile((dir / name).string());
        EXPECT_GT(b.Width(), 0);
        return b.Height();
    };
    int one = heightOf(1, "one.png"), three = heightOf(3, "three.png");
    EXPECT_GT(three, one);
    EXPECT_FALSE(SaveToolMenuPicture(nullptr, (dir / "null.png").string()));
    fs::remove_all(dir);
}
