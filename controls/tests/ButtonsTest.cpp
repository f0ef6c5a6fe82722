/*
 * Simulated mouse input drives image and colour buttons on a form, and the tests judge them by
 * their state, the events they raise and the pixels they draw. The image button fixture gives each
 * of the four states its own solid colour, so a single corner pixel tells which image was used.
 * Pixels come from the last render, so a render has to follow a change before At is read; Face
 * does both. The last test stands apart from the fixture because its click handler destroys the
 * form.
 */
#include "Fixture.h"

#include "controls/Zqcolorbutton.h"
#include "controls/Zqimgbutton.h"

namespace {

void Solid(TBitmap* b, int w, int h, TColor c)
{
    // The size is set first so that the fill covers the whole new bitmap.
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
}

class ImgButton : public FormFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the button is built on its form.
        FormFixture::SetUp();
        btn = new TZQImgButton(form.get());
        btn->SetParent(form.get());
        btn->SetBounds(20, 20, 40, 20);
        Solid(btn->ButtonImage(), 40, 20, clRed);
        Solid(btn->MouseDownImage(), 40, 20, clGreen);
        Solid(btn->MouseOverImage(), 40, 20, clBlue);
        Solid(btn->ButtonDisabledImage(), 40, 20, clGray);
    }
    // Coordinates are the form's, not the button's: with the button at (20, 20), a move to (30,
    // 30) lands on its point (10, 10), and (5, 5) or (150, 100) miss it.
    void MoveTo(int x, int y) { SimulateMouse(form.get(), smMove, mbLeft, {x, y}); }
    // The colour at a corner of the rendered button, away from the caption.
    TColor Face()
    {
        Render();
        return At(btn, 1, 1);
    }
    TZQImgButton* btn = nullptr;
};

} // namespace

TEST_F(ImgButton, MouseDrivesTheFourStates)
{
    using S = TZQCustomImgButton;
    int clicks = 0;
    btn->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(Face(), clRed);
    MoveTo(5, 5);
    // The move before this one ended outside the button, so this one crosses its edge and counts
    // as entering.
    MoveTo(30, 30); // enter
    EXPECT_EQ(btn->State(), S::stOver);
    EXPECT_EQ(Face(), clBlue);
    SimulateMouse(btn, smDown, mbLeft, {10, 10});
    EXPECT_EQ(btn->State(), S::stDown);
    EXPECT_EQ(Face(), clGreen);
    SimulateMouse(btn, smUp, mbLeft, {10, 10});
    EXPECT_EQ(btn->State(), S::stOver);
    EXPECT_EQ(clicks, 1);
    MoveTo(150, 100); // leave
    EXPECT_EQ(btn->State(), S::stUp);

    // Pressed, dragged out and back while held: pressed again; released outside: up.
    MoveTo(30, 30);
    SimulateMouse(btn, smDown, mbLeft, {10, 10});
    SimulateMouse(form.get(), smMove, mbLeft, {150, 100});
    EXPECT_EQ(btn->State(), S::stUp);
    SimulateMouse(form.get(), smMove, mbLeft, {30, 30});
    EXPECT_EQ(btn->State(), S::stDown);
    // The release is sent to the button but at (-20, 50), outside its 40 by 20 face, so the click
    // count stays at 1.
    SimulateMouse(btn, smUp, mbLeft, {-20, 50});
    EXPECT_EQ(btn->State(), S::stUp);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImgButton, DisabledButtonShowsItsImageAndIgnoresTheMouse)
{
    btn->SetCaption("OK");
    std::vector<bool> seen;
    btn->OnEnabledChanged = [&](TObject*, bool e) { seen.push_back(e); };
    btn->SetEnabled(false);
    EXPECT_EQ(btn->State(), TZQCustomImgButton::stDisabled);
    EXPECT_EQ(Face(), clGray);
    // The caption is silver.
    bool silver = false;
    // Where the glyphs fall depends on the font, so the whole face is searched for one silver
    // pixel.
    for (int x = 0; x < 40 && !silver; ++x)
        for (int y = 0; y < 20 && !silver; ++y)
            silver = At(btn, x, y) == clSilver;
    EXPECT_TRUE(silver);
    btn->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    EXPECT_EQ(btn->State(), TZQCustomImgButton::stDisabled);
    btn->ButtonDisabledImage()->Assign(nullptr);
    EXPECT_EQ(Face(), clRed); // no disabled image: the up image
    btn->SetEnabled(true);
    EXPECT_EQ(btn->State(), TZQCustomImgButton::stUp);
    // One event for each real change, in order.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(ImgButton, DownShowsThePressedImageAndMovesTheCaptionOnlyWithOne)
{
    btn->SetCaption("가");
    btn->SetDownFontColor(clYellow);
    // Returns the topmost row holding the caption's yellow, or -1 if none was drawn.
    auto captionTop = [&] {
        Render();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (At(btn, x, y) == clYellow)
                    return y;
        return -1;
    };
    btn->SetDown(true);
    EXPECT_EQ(Face(), clGreen);
    int withImage = captionTop();
    btn->MouseDownImage()->Assign(nullptr);
    EXPECT_EQ(Face(), clRed);
    int withoutImage = captionTop();
    // Without this check a caption that was never drawn would give -1 and turn the comparison
    // below into a test against row 0.
    ASSERT_GE(withoutImage, 0);
    // The pressed image pushes the caption one pixel down; once that image is emptied the caption
    // stays in place.
    EXPECT_EQ(withImage, withoutImage + 1);
    MoveTo(30, 30);
    EXPECT_EQ(Face(), clRed); // Down wins over the mouse
}

TEST_F(ImgButton, DropDownMenuOpensFromTheClickArea)
{
    auto* menu = new TPopupMenu(form.get());
    btn->SetDropdownMenu(menu);
    EXPECT_TRUE(btn->ShowClickArea());
    // The click area is the 7 by 7 bottom right corner: 40 - 7 = 33 and 20 - 7 = 13. So (36, 16)
    // hits it and (5, 5) does not.
    EXPECT_EQ(btn->GetPopupBtnRect(), Rect(33, 13, 40, 20));
    std::vector<TPoint> opened;
    TPopupMenu::SetPopupHook([&](TPopupMenu*, int x, int y) { opened.push_back({x, y}); });
    int clicks = 0;
    btn->OnClick = [&](TObject*) { ++clicks; };
    SimulateClick(btn, {36, 16});
    SimulateClick(btn, {5, 5});
    ASSERT_EQ(opened.size(), 1u);
    // Both clicks raise OnClick, including the one that opened the menu.
    EXPECT_EQ(clicks, 2);
    // By default the menu opens at the button's bottom left corner; with dtRight it opens at the
    // top right one.
    EXPECT_EQ(opened[0], btn->ClientToScreen({0, 20}));
    btn->SetPopupDirection(dtRight);
    SimulateClick(btn, {36, 16});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], btn->ClientToScreen({40, 0}));
    // The corner stroke of the click area.
    btn->SetShowClickAreaColor(clBlack);
    Render();
    EXPECT_EQ(At(btn, 38, 18), clBlack);
    EXPECT_NE(At(btn, 30, 10), clBlack);
    // The button must drop its pointer when the menu dies. The next click in the corner then opens
    // nothing but still raises OnClick, the fourth in all.
    delete menu;
    EXPECT_EQ(btn->DropdownMenu(), nullptr);
    SimulateClick(btn, {36, 16});
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(clicks, 4);
    btn->SetDropdownMenu(nullptr);
    // The hook is shared by all menus and its lambda refers to a local vector, so it is taken out
    // before that vector goes.
    TPopupMenu::SetPopupHook(nullptr);
}

TEST_F(ImgButton, AutoSizeFollowsTheImageAndDesignTimeLoadsSkins)
{
    btn->SetAutoSize(true);
    Solid(btn->ButtonImage(), 50, 24, clRed);
    EXPECT_EQ(btn->Width(), 50);
    EXPECT_EQ(btn->Height(), 24);
    // With Stretch on, the image is fitted to the button, so the 10 by 10 image no longer changes
    // the width of 50.
    btn->SetStretch(true);
    Solid(btn->ButtonImage(), 10, 10, clRed);
    EXPECT_EQ(btn->Width(), 50);

    auto* runtime = new TZQImgButton(form.get());
    EXPECT_FALSE(runtime->AutoSize());
    EXPECT_TRUE(runtime->ButtonImage()->Empty());
    TComponent designer(nullptr);
    // The flag is set before the button is made, because the button takes its defaults and skin
    // images while it is constructed.
    designer.SetDesigning(true);
    auto* placed = new TZQImgButton(&designer);
    EXPECT_TRUE(placed->AutoSize());
    EXPECT_EQ(placed->ButtonImage()->Width(), 36);
    EXPECT_EQ(placed->MouseDownImage()->Height(), 20);
}

TEST_F(ImgButton, TransparentButtonLetsTheFormShowThrough)
{
    Solid(btn->ButtonImage(), 40, 20, clFuchsia);
    btn->ButtonImage()->Canvas()->Brush()->SetColor(clRed);
    btn->ButtonImage()->Canvas()->FillRect(Rect(10, 5, 30, 15));
    btn->SetTransparent(true);
    EXPECT_TRUE(btn->Transparent());
    Render();
    // This pixel is fuchsia in the image, so the form's white shows here; the red block spans (10,
    // 5) to (30, 15) and stays.
    EXPECT_EQ(At(btn, 1, 18), clWhite);
    EXPECT_EQ(At(btn, 15, 10), clRed);
}

using ColorButton = FormFixture;

TEST_F(ColorButton, ColourChangesRaiseOnceAndNameTheCaption)
{
    auto* b = Place(new TZQColorButton(form.get()), 10, 10, 80, 20);
    EXPECT_EQ(b->GetColor(), clBtnFace);
    b->SetCaptionView(true);
    int changes = 0;
    b->OnColorChange = [&](TObject*) { ++changes; };
    b->SetColor(clRed);
    EXPECT_EQ(b->Caption(), "clRed");
    EXPECT_EQ(changes, 1);
    // Setting the same colour again raises nothing.
    b->SetColor(clRed);
    EXPECT_EQ(changes, 1);
    b->SetColor(RGB(1, 2, 3));
    // A colour without a name is written in hex with red in the lowest byte, so 1, 2, 3 reads
    // backwards as 03 02 01.
    EXPECT_EQ(b->Caption(), "$00030201");
    Render();
    EXPECT_EQ(At(b, 40, 3), RGB(1, 2, 3)); // the face inside the raised edge
    EXPECT_EQ(At(b, 0, 0), ColorToRGB(cl3DLight));
}

TEST_F(ColorButton, AutoSizeIsTheCaptionWidthPlusSixteen)
{
    auto* b = Place(new TZQColorButton(form.get()), 10, 10, 80, 20);
    EXPECT_EQ(b->Height(), 20);
    b->SetAutoSize(true);
    b->SetCaption("색상 선택");
    TCanvas measure;
    // Measuring with the button's own font keeps the expected width right whatever font the
    // platform supplies.
    measure.Font()->Assign(b->Font());
    EXPECT_EQ(b->Width(), measure.TextWidth("색상 선택") + 16);
}

TEST_F(ImgButton, MadeAtRunTimeAndDrawnIntoByTheProgram)
{
    // As the main frame builds its top menu: no owner, a caption, a tag and a click.
    std::unique_ptr<TZQImgButton> b(new TZQImgButton(nullptr));
    // The form is only the parent, not the owner, so the unique_ptr frees the button at the end of
    // the test body, before the fixture lets go of the form.
    b->SetParent(form.get());
    b->SetBounds(100, 60, 30, 16);
    b->SetCaption("메뉴");
    b->SetTag(7);
    b->Font()->SetColor(clWhite);
    int changes = 0;
    b->OnImageChange = [&](TObject*) { ++changes; };
    b->ButtonImage()->SetSize(30, 16);
    b->ButtonImage()->Canvas()->Brush()->SetColor(clNavy);
    b->ButtonImage()->Canvas()->FillRect(Rect(0, 0, 30, 16));
    // Drawing straight into the bitmap has to notify the button: resizing and filling give at
    // least one change each.
    EXPECT_GE(changes, 2);
    EXPECT_FALSE(b->AutoSize());
    Render();
    EXPECT_EQ(At(b.get(), 1, 1), clNavy);
    NativeInt tag = 0;
    b->OnClick = [&](TObject* s) { tag = static_cast<TComponent*>(s)->Tag(); };
    SimulateClick(b.get(), {3, 3});
    EXPECT_EQ(tag, 7);
}

TEST(ImgButtonLife, AClickMayFreeTheWholeForm)
{
    // The form is on the heap because the click handler deletes it, and the button it owns goes
    // with it while the click is still being handled.
    auto* f = new TForm(nullptr);
    f->SetBounds(0, 0, 100, 60);
    f->Show();
    auto* b = new TZQImgButton(f);
    b->SetParent(f);
    b->SetBounds(10, 10, 30, 20);
    b->SetDropdownMenu(new TPopupMenu(f));
    bool freed = false;
    b->OnClick = [&](TObject*) {
        delete f;
        freed = true;
    };
    SimulateClick(b, {36 - 10, 16 - 10});
    EXPECT_TRUE(freed);
    // Runs whatever is still queued, so an event left for the freed button would surface here.
    ProcessGuiEvents();
}
