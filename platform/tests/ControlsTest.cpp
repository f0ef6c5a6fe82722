/*
 * These tests drive forms, standard controls, menus and dialogs with simulated input, then check
 * events, state and painted pixels. Most use a fixture whose visible form owns the controls, so a
 * control gets the form as both owner and parent and is freed with it. Input enters through the
 * Simulate functions or window messages, passes through the control's handlers, and is judged by
 * what those recorded. Dialog answers, the popup hook, the application shortcut and the exception
 * handler are shared by the whole program, so tests that set them put them back before their
 * captured locals disappear.
 */
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/testing/InputSim.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include "platform/qt/ControlPeer.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A control that paints a red square and remembers the messages it saw.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<uint32_t> seen;
    void WndProc(TMessage& m) override
    {
        // Recorded before the inherited call, so the list keeps arrival order and includes
        // messages whatever the base class does with them.
        seen.push_back(m.Msg);
        TCustomControl::WndProc(m);
    }
protected:
    void Paint() override
    {
        // The right and bottom edges are exclusive, so pixels 2 to 5 turn red in both directions
        // and the rest keeps the control's own colour.
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(Rect(2, 2, 6, 6));
    }
};

// A control without a window of its own, which counts mouse enter and leave messages and fills its
// area with blue.
class TSpot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int enters = 0, leaves = 0;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == CM_MOUSEENTER) ++enters;
        if (m.Msg == CM_MOUSELEAVE) ++leaves;
        TGraphicControl::WndProc(m);
    }
protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
};

// Refuses digits, turns 'x' into 'y'.
class TFilterEdit : public TEdit {
public:
    using TEdit::TEdit;
protected:
    void KeyPress(char32_t& Key) override
    {
        // Key is passed by reference: zero drops the character, and another value replaces it.
        if (Key >= U'0' && Key <= U'9')
            Key = 0;
        if (Key == U'x')
            Key = U'y';
        // Called last, so OnKeyPress sees the filtered key. It still runs for a refused digit and
        // then receives 0.
        TEdit::KeyPress(Key);
    }
};

// Gives each test a new white form of 200 by 120, already shown. Alignment and pixel checks rely
// on that size and colour.
struct Fixture : ::testing::Test {
    // The form owns the controls the tests create, so they are not deleted one by one.
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    void SetUp() override
    {
        form->SetBounds(0, 0, 200, 120);
        form->SetColor(clWhite);
        form->Show();
    }
};

} // namespace

using ControlTest = Fixture;

TEST_F(ControlTest, MessagesReachWndProcByPerformAndByHandle)
{
    auto* p = new TProbe(form.get());
    // The owner decides who frees the control; the parent decides where it appears. Both have to
    // be given.
    p->SetParent(form.get());
    p->Perform(CM_MOUSEENTER);
    EXPECT_EQ(p->seen.back(), CM_MOUSEENTER);
    // SendMessage and PostMessage find the control by its window handle.
    SendMessage(p->Handle(), WM_USER + 1, 0, 0);
    EXPECT_EQ(p->seen.back(), WM_USER + 1);
    // A posted message waits in the queue, so it is seen only after ProcessMessages, whereas
    // SendMessage delivers before it returns.
    PostMessage(p->Handle(), WM_USER + 2, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(p->seen.back(), WM_USER + 2);
    EXPECT_EQ(FindControl(p->Handle()), p);
    // A replaced window procedure sees messages first.
    TWndMethod old = p->WindowProc;
    int hooked = 0;
    // The hook must call the old procedure itself, or the message would never reach WndProc. It
    // holds references to locals, so the old procedure is put back before the test ends.
    p->WindowProc = [&](TMessage& m) { ++hooked; old(m); };
    p->Perform(WM_USER + 3);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(p->seen.back(), WM_USER + 3);
    p->WindowProc = old;
}

TEST_F(ControlTest, CustomAndGraphicControlsPaintOnTheirSurfaces)
{
    auto* p = new TProbe(form.get());
    p->SetParent(form.get());
    p->SetBounds(10, 10, 20, 20);
    auto* s = new TSpot(form.get());
    s->SetParent(form.get());
    s->SetBounds(50, 10, 10, 10);
    TBitmap shot;
    form->PaintTo(&shot);
    // The probe sits at (10, 10), so its square covers form pixels 12 to 15: 12 is red, and 16 is
    // just past it. The spot covers x from 50 to 59, so 55 is blue and 61 is the form's white.
    EXPECT_EQ(shot.Canvas()->Pixel(12, 12), clRed);
    EXPECT_EQ(shot.Canvas()->Pixel(16, 16), ColorToRGB(p->Color()));
    EXPECT_EQ(shot.Canvas()->Pixel(55, 15), clBlue);
    EXPECT_EQ(shot.Canvas()->Pixel(61, 15), clWhite);
    // A paint erases first, then paints.
    auto it = std::find(p->seen.begin(), p->seen.end(), WM_ERASEBKGND);
    ASSERT_NE(it, p->seen.end());
    // The search starts at the erase message, so a paint found here came after it.
    EXPECT_NE(std::find(it, p->seen.end(), WM_PAINT), p->seen.end());
}

TEST_F(ControlTest, GraphicControlGetsMouseEnterLeaveAndClicks)
{
    auto* s = new TSpot(form.get());
    s->SetParent(form.get());
    s->SetBounds(50, 10, 20, 20);
    int clicks = 0;
    s->OnClick = [&](TObject*) { ++clicks; };
    s->SetHint("도움말");
    s->SetShowHint(true);
    s->SetCursor(crHandPoint);
    // The first move lands outside the spot, which makes the next one a real entry.
    SimulateMouse(form.get(), smMove, mbLeft, {5, 5});
    SimulateMouse(form.get(), smMove, mbLeft, {55, 15});
    EXPECT_EQ(s->enters, 1);
    // Its hint and cursor show on the parent's window while the mouse is over it.
    EXPECT_EQ(WidgetOf(form.get())->toolTip(), QString::fromUtf8("도움말"));
    EXPECT_EQ(WidgetOf(form.get())->cursor().shape(), Qt::PointingHandCursor);
    // Positions are relative to the control passed in, so {3, 3} is inside the spot, not near the
    // form's corner.
    SimulateClick(s, {3, 3});
    EXPECT_EQ(clicks, 1);
    // Released outside: no click.
    SimulateMouse(s, smDown, mbLeft, {3, 3});
    // The spot is 20 wide, so x = 40 is outside it even though the press began inside.
    SimulateMouse(s, smUp, mbLeft, {40, 3});
    EXPECT_EQ(clicks, 1);
    SimulateMouse(form.get(), smMove, mbLeft, {150, 100});
    EXPECT_EQ(s->leaves, 1);
    // The form's window only borrowed the hint, and gives it up when the mouse leaves the spot.
    EXPECT_TRUE(WidgetOf(form.get())->toolTip().isEmpty());
}

TEST_F(ControlTest, KeysPassTheKeyPressFilterAndTheFormPreview)
{
    auto* e = new TFilterEdit(form.get());
    e->SetParent(form.get());
    std::u32string pressed;
    e->OnKeyPress = [&](TObject*, char32_t& k) { pressed += k; };
    // '1' is dropped and 'x' becomes 'y', so the three keys leave "ay".
    for (char32_t c : std::u32string(U"a1x"))
        SimulateKey(e, uint16_t(std::toupper(int(c))), c);
    EXPECT_EQ(e->Text(), "ay");
    // The length is given because the refused digit is recorded as a zero character, which would
    // otherwise end the literal after "a".
    EXPECT_EQ(pressed, std::u32string(U"a\0y", 3)); // the handler sees the replaced key
    // Korean arrives as an input-method commit and passes the same filter.
    SimulateCommit(e, "한1글");
    // The filter takes the committed text one character at a time: the digit is removed and the
    // Korean on both sides stays.
    EXPECT_EQ(e->Text(), "ay한글");
    // One backspace removes a whole Korean syllable, not one of its bytes.
    SimulateKey(e, VK_BACK, 8);
    EXPECT_EQ(e->Text(), "ay한");

    form->SetKeyPreview(true);
    int previewed = 0;
    form->OnKeyPress = [&](TObject*, char32_t& k) {
        ++previewed;
        // The edit's own filter lets 'z' through, so the unchanged text shows that the form saw
        // the key first and cleared it.
        if (k == U'z')
            k = 0;
    };
    SimulateKey(e, 'Z', U'z');
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(e->Text(), "ay한");
}

TEST_F(ControlTest, TheApplicationShortCutSeesEachPressOnceAndCanTakeIt)
{
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    form->SetKeyPreview(true);
    e->SetFocus();
    // Without real focus the key route under test cannot be checked, so the test is skipped
    // instead of failing.
    if (FindFocusedControl() != e)
        GTEST_SKIP() << "no keyboard focus on this platform";
    std::vector<uint16_t> seen;
    int downs = 0, previews = 0;
    e->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++downs; };
    form->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++previews; };
    // The callback holds references to locals and is set for the whole application, so it is
    // removed below before they go out of scope.
    SetApplicationShortCut([&](uint16_t key, TShiftState shift, bool& handled) {
        seen.push_back(key);
        handled = key == 'Q' && shift.Contains(ssCtrl);
    });
    SimulateKey(e, 'A', U'a');
    SimulateKey(e, 'Q', 0, TShiftState() << ssCtrl);
    SetApplicationShortCut(nullptr);
    SimulateKey(e, 'B', U'b');
    // 'B' is typed after the callback is removed, so it is missing here but counts among the two
    // key downs, together with 'A'.
    EXPECT_EQ(seen, (std::vector<uint16_t>{'A', 'Q'}));
    EXPECT_EQ(downs, 2);    // the taken Ctrl+Q reached neither the edit nor the form
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(e->Text(), "ab");
}

TEST(Dialogs, TheColourDialogIsAnsweredThroughTheDialogService)
{
    std::vector<std::string> opened;
    std::vector<bool> full;
    // The colour travels as decimal text in Value. The first request holds 0x112233 and is
    // answered with 0x445566; the second starts from 0x445566, fails the test below and is
    // cancelled.
    TDialogService::SetAnswer([&](const TDialogRequest& r) {
        opened.push_back(r.Value ? *r.Value : "");
        full.push_back(r.FullOpen);
        if (r.Kind != "ColorDialog" || !r.Value || *r.Value != std::to_string(0x112233))
            return int(mrCancel);
        *r.Value = std::to_string(0x445566);
        return int(mrOk);
    });
    int32_t color = 0x112233;
    EXPECT_TRUE(SelectColor(color, true));
    EXPECT_EQ(color, 0x445566);
    EXPECT_FALSE(SelectColor(color)); // cancelled: unchanged
    EXPECT_EQ(color, 0x445566);
    EXPECT_EQ(opened, (std::vector<std::string>{std::to_string(0x112233), std::to_string(0x445566)}));
    EXPECT_EQ(full, (std::vector<bool>{true, false}));
    // The service keeps its answer and its recorded requests between tests, and this answer refers
    // to locals.
    TDialogService::ClearAnswer();
    TDialogService::ClearRequests();
}

TEST_F(ControlTest, EditTextAndChangeEvent)
{
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    e->SetText("abc");
    EXPECT_EQ(changes, 1);
    // Setting the same text again raises no change event.
    e->SetText("abc");
    EXPECT_EQ(changes, 1);
    // The message carries the address of the text in its last parameter.
    SendMessage(e->Handle(), WM_SETTEXT, 0, LPARAM("xyz"));
    EXPECT_EQ(e->Text(), "xyz");
    e->SetSelStart(1);
    EXPECT_EQ(e->SelStart(), 1);
    // Changing the case setting also converts text that is already there.
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->Text(), "XYZ");
    // The caret goes to the end so that the typed q, turned into Q, is appended.
    e->SetSelStart(3);
    SimulateKey(e, 'Q', U'q');
    EXPECT_EQ(e->Text(), "XYZQ");
}

TEST_F(ControlTest, CheckBoxAndRadioButtonsToggleAndClick)
{
    auto* c = new TCheckBox(form.get());
    c->SetParent(form.get());
    int clicks = 0;
    c->OnClick = [&](TObject*) { ++clicks; };
    SimulateClick(c, {5, 8});
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(clicks, 1);
    c->SetChecked(false);
    EXPECT_EQ(clicks, 2); // a state change by the program also clicks
    SimulateKey(c, VK_SPACE, U' '); // the keyboard toggles it too
    EXPECT_TRUE(c->Checked());
    EXPECT_EQ(clicks, 3);
    // Starts the next click from unchecked: with AllowGrayed on, that click leads to grayed
    // instead of checked.
    c->SetChecked(false);
    c->SetAllowGrayed(true);
    SimulateClick(c, {5, 8});
    EXPECT_EQ(c->State(), cbGrayed);

    auto* r1 = new TRadioButton(form.get());
    auto* r2 = new TRadioButton(form.get());
    r1->SetParent(form.get());
    r2->SetParent(form.get());
    // Moved down so that it does not lie on top of the first button.
    r2->SetTop(30);
    r1->SetChecked(true);
    SimulateClick(r2, {5, 8});
    EXPECT_TRUE(r2->Checked());
    EXPECT_FALSE(r1->Checked());
    // Clicking a radio button that is already on leaves it on, unlike a check box.
    SimulateClick(r2, {5, 8});
    EXPECT_TRUE(r2->Checked());
}

TEST_F(ControlTest, ListBoxSelectsByClickAndComboMovesByWheel)
{
    auto* l = new TListBox(form.get());
    l->SetParent(form.get());
    for (auto s : {"one", "two", "three"})
        l->Items()->Add(s);
    int clicks = 0;
    l->OnClick = [&](TObject*) { ++clicks; };
    // The row's rectangle comes from the list, so the click hits item 1 whatever the row height
    // is.
    TRect r = l->ItemRect(1);
    SimulateClick(l, {r.Left + 3, r.Top + 2});
    EXPECT_EQ(l->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);

    auto* cb = new TComboBox(form.get());
    cb->SetParent(form.get());
    cb->SetStyle(csDropDownList);
    for (auto s : {"a", "b", "c"})
        cb->Items()->Add(s);
    cb->SetItemIndex(0);
    // One wheel notch is 120, and a negative value turns towards the user, which moves the
    // selection from item 0 to item 1.
    SimulateWheel(cb, -120, {5, 5});
    EXPECT_EQ(cb->ItemIndex(), 1);
    EXPECT_EQ(cb->Text(), "b");

    // Sorted lists keep each item's object with it, and sort as people read.
    TObject one, two;
    auto* sorted = new TListBox(form.get());
    sorted->SetParent(form.get());
    sorted->SetSorted(true);
    // Added in reverse order, so both the text and its object have to move to pass the checks.
    sorted->Items()->AddObject("나", &two);
    sorted->Items()->AddObject("가", &one);
    EXPECT_EQ(sorted->Items()->Strings(0), "가");
    EXPECT_EQ(sorted->Items()->Objects(0), &one);
}

TEST_F(ControlTest, ShowModalEndsWithTheModalResultAndAsksOnClose)
{
    auto* dlg = new TForm(form.get());
    int closes = 0;
    // A window used only to receive messages: the posted number becomes the dialog's modal result
    // from inside its loop.
    HWND w = AllocateHWnd([&](TMessage& m) { dlg->SetModalResult(int(m.WParam)); });
    dlg->OnClose = [&](TObject*, TCloseAction& a) {
        // mrOk triggers the first close, which is refused and posts mrYes. That triggers the
        // second close, which is accepted, so ShowModal returns mrYes after two closes.
        if (++closes == 1) {
            a = caNone; // the first close is refused; the loop goes on
            PostMessage(w, WM_USER, mrYes);
        }
    };
    // Posted before ShowModal because that call blocks; the message waits until the modal loop
    // picks it up.
    PostMessage(w, WM_USER, mrOk);
    EXPECT_EQ(dlg->ShowModal(), mrYes);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(dlg->Visible());
    DeallocateHWnd(w);
}

TEST(Dialogs, AnswersAreScriptedAndRecorded)
{
    // Requests recorded by earlier tests would upset the exact count and the indexes below.
    TDialogService::ClearRequests();
    TDialogService::SetAnswer([](const TDialogRequest& r) { return r.Type == mtConfirmation ? mrYes : mrOk; });
    EXPECT_EQ(MessageDlg("계속할까요?", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    EXPECT_EQ(MessageBox("저장됨", "알림", MB_OK | MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(TDialogService::Requests().size(), 2u);
    EXPECT_EQ(TDialogService::Requests()[1].Caption, "알림");
    EXPECT_TRUE(TDialogService::Requests()[0].Buttons.Contains(mbNo));
    // The folder dialog: the answer's reply is the choice; cancelled, the folder stays.
    TDialogService::SetAnswer([](const TDialogRequest& r) {
        // True only for the first call. The second begins with the folder chosen by the first, so
        // it is cancelled.
        const bool ok = r.Text == "/start" && r.Value && *r.Value == "/start";
        if (r.Value)
            *r.Value = "/data/older";
        return ok ? mrOk : mrCancel;
    });
    std::string folder = "/start";
    EXPECT_TRUE(SelectDirectory("폴더를 선택하세요.", folder));
    EXPECT_EQ(folder, "/data/older");
    EXPECT_EQ(TDialogService::Requests().back().Kind, "SelectDirectory");
    EXPECT_EQ(TDialogService::Requests().back().Caption, "폴더를 선택하세요.");
    EXPECT_FALSE(SelectDirectory("폴더를 선택하세요.", folder));
    EXPECT_EQ(folder, "/data/older");
    TDialogService::ClearAnswer();
}

TEST_F(ControlTest, PopupMenuOpensFromARightClick)
{
    auto* menu = new TPopupMenu(form.get());
    auto* p = new TProbe(form.get());
    p->SetParent(form.get());
    p->SetBounds(10, 10, 30, 30);
    p->SetPopupMenu(menu);
    int opened = 0;
    // The hook reports each opening to the test. It refers to locals and is shared by all popup
    // menus, so it is removed at the end.
    TPopupMenu::SetPopupHook([&](TPopupMenu* m, int, int) {
        EXPECT_EQ(m, menu);
        ++opened;
    });
    SimulateClick(p, {5, 5}, mbRight);
    EXPECT_EQ(opened, 1);
    // PopupComponent names the control that was clicked, which lets one menu serve several
    // controls.
    EXPECT_EQ(menu->PopupComponent(), p);
    auto* spot = new TSpot(form.get());
    spot->SetParent(form.get());
    spot->SetBounds(60, 10, 20, 20);
    spot->SetPopupMenu(menu);
    // The spot has no window of its own, yet it is the spot that gets its menu and is named as the
    // popup component.
    SimulateClick(spot, {5, 5}, mbRight);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(menu->PopupComponent(), spot);
    delete menu;
    // Freeing the menu also clears the control's reference to it, so no stale pointer remains.
    EXPECT_EQ(p->PopupMenu(), nullptr);
    TPopupMenu::SetPopupHook(nullptr);
}

TEST(FormState, ShowingOnlyWhileTheFormIsBeingShown)
{
    TForm f(nullptr);
    const IFormState& state = f;
    bool during = false;
    // Read inside OnShow, because the state is true only while Show is running.
    f.OnShow = [&](TObject*) { during = state.FormShowing(); };
    f.Show();
    EXPECT_TRUE(during);
    EXPECT_FALSE(state.FormShowing());
    EXPECT_FALSE(state.FormDestroyingHandle());
}

TEST_F(ControlTest, EditLengthLimitCountsCodePage949Bytes)
{
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    // The limit counts bytes in code page 949, where a Korean syllable takes two and a Latin
    // letter one.
    e->SetMaxLength(5);
    SimulateCommit(e, "한글a");  // 2 + 2 + 1 bytes
    SimulateKey(e, 'B', U'b'); // a sixth byte: refused
    SimulateCommit(e, "가");
    EXPECT_EQ(e->Text(), "한글a");
    SimulateKey(e, VK_BACK, 8);
    EXPECT_EQ(e->Text(), "한글");
    // Four of five bytes are used. The first syllable needs two, so nothing goes in; in the next
    // commit "a" fits the last byte and "b" does not.
    SimulateCommit(e, "가나"); // one commit: only what fits goes in
    EXPECT_EQ(e->Text(), "한글");
    SimulateCommit(e, "ab");
    EXPECT_EQ(e->Text(), "한글a");
}

TEST(ControlLife, ANativeButtonMayFreeItsFormFromItsClick)
{
    auto* f = new TForm(nullptr);
    f->Show();
    auto* b = new TButton(f);
    b->SetParent(f);
    bool freed = false;
    f->OnDestroy = [&](TObject*) { freed = true; };
    // The form owns the button, so the button is destroyed while its own click is still being
    // handled. Nothing may touch either of them after this.
    b->OnClick = [&](TObject*) { delete f; };
    SimulateClick(b, {5, 5});
    EXPECT_TRUE(freed);
    // Runs events still waiting after the form has gone, so that a late one aimed at a freed
    // object would show up here.
    ProcessGuiEvents();
}

TEST_F(ControlTest, AnExceptionInAHandlerGoesToTheApplication)
{
    auto* b = new TButton(form.get());
    b->SetParent(form.get());
    b->OnClick = [](TObject*) { throw Exception("boom"); };
    std::string seen;
    // Application is shared, so its handler is saved and put back; the replacement refers to a
    // local.
    auto keep = Application->OnException;
    Application->OnException = [&](TObject*, Exception& e) { seen = e.Message; };
    SimulateClick(b, {5, 5});
    Application->OnException = keep;
    EXPECT_EQ(seen, "boom");
}

TEST_F(ControlTest, AFormWithAParentIsAChildWindow)
{
    auto* inner = new TForm(form.get());
    inner->SetParent(form.get());
    inner->SetBounds(10, 10, 40, 30);
    inner->SetColor(clRed);
    inner->Show();
    TBitmap shot;
    form->PaintTo(&shot);
    // The inner form covers x from 10 to 49 in its parent, so 20 is red and 60 shows the outer
    // form's white.
    EXPECT_EQ(shot.Canvas()->Pixel(20, 20), clRed);
    EXPECT_EQ(shot.Canvas()->Pixel(60, 20), clWhite);
}

TEST_F(ControlTest, WindowedControlsHearTheMouseComeAndGoAndKeyDownCanSwallowAKey)
{
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    std::vector<std::string> seen;
    e->OnMouseEnter = [&](TObject*) { seen.push_back("enter"); };
    e->OnMouseLeave = [&](TObject*) { seen.push_back("leave"); };
    SimulateEnter(e, true);
    SimulateEnter(e, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));

    e->SetText("abc");
    e->SetSelStart(3);
    // Zeroing the key stops the edit from acting on it, so the caret stays at 3. Home is let
    // through and moves it to 0.
    e->OnKeyDown = [](TObject*, uint16_t& k, TShiftState) {
        if (k == VK_LEFT)
            k = 0;
    };
    SimulateKey(e, VK_LEFT);
    EXPECT_EQ(e->SelStart(), 3);
    SimulateKey(e, VK_HOME);
    EXPECT_EQ(e->SelStart(), 0);
}

TEST_F(ControlTest, AnExceptionRaisedAgainByTheHandlerLeavesShowModal)
{
    auto* dlg = new TForm(form.get());
    HWND w = AllocateHWnd([](TMessage&) { throw Exception("inside the dialog"); });
    auto keep = Application->OnException;
    // Throwing from the handler itself sends the exception out of the modal loop to the caller of
    // ShowModal, where a handler that returns would keep the loop going.
    Application->OnException = [](TObject*, Exception& e) { throw Exception(e.Message); };
    PostMessage(w, WM_USER);
    try {
        dlg->ShowModal();
        ADD_FAILURE() << "ShowModal returned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "inside the dialog");
    }
    Application->OnException = keep;
    // Leaving by an exception must still hide the dialog and end its modal state.
    EXPECT_FALSE(dlg->Visible());
    EXPECT_FALSE(dlg->Modal());
    DeallocateHWnd(w);
}

TEST_F(ControlTest, ParentFontParentColorAndAlign)
{
    auto* top = new TProbe(form.get());
    top->SetParent(form.get());
    top->SetHeight(20);
    top->SetAlign(alTop);
    auto* rest = new TProbe(form.get());
    rest->SetParent(form.get());
    rest->SetAlign(alClient);
    // The top control keeps its height of 20 and takes the full width; the client control gets
    // what is left, from y = 20 down to 120.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(rest->BoundsRect(), Rect(0, 20, 200, 120));
    form->SetWidth(300);
    EXPECT_EQ(rest->Width(), 300);

    // From here the control follows the form's colour, including later changes.
    rest->SetParentColor(true);
    EXPECT_EQ(rest->Color(), clWhite);
    form->SetColor(clYellow);
    EXPECT_EQ(rest->Color(), clYellow);
    form->Font()->SetSize(14);
    EXPECT_EQ(top->Font()->Size(), 14); // ParentFont is on by default
    // Changing any part of the font ends the link to the parent, so the size stays 14 when the
    // form goes to 10.
    top->Font()->SetColor(clRed);      // its own font from now on
    form->Font()->SetSize(10);
    EXPECT_EQ(top->Font()->Size(), 14);
    EXPECT_FALSE(top->ParentFont());
}

TEST_F(ControlTest, EnterAndEscapeClickTheDefaultAndCancelButtons)
{
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetDefault(true);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetCancel(true);
    std::string clicked;
    ok->OnClick = [&](TObject*) { clicked += "ok "; };
    cancel->OnClick = [&](TObject*) { clicked += "cancel "; };
    int chars = 0;
    e->OnKeyPress = [&](TObject*, char32_t&) { ++chars; };
    // The key is sent to the edit, not to a button: the form's default and cancel buttons are
    // clicked from wherever the focus is.
    SimulateKey(e, VK_RETURN, 13);
    SimulateKey(e, VK_ESCAPE, 27);
    EXPECT_EQ(clicked, "ok cancel ");
    EXPECT_EQ(chars, 0); // taken as dialog keys, they type nothing
    ok->SetDefault(false);
    // With no default button, Enter is an ordinary key again and reaches OnKeyPress.
    SimulateKey(e, VK_RETURN, 13);
    EXPECT_EQ(chars, 1);
}
