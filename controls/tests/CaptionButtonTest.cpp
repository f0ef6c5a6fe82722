#include "Fixture.h"

#include "controls/Zqcaptionbutton.h"

namespace {

// Counts the frame paints that reach the hook.
class TCountingCaptionButton : public TZQCaptionButton {
public:
    using TZQCaptionButton::TZQCaptionButton;
    int ncPaints = 0;
    void HookedWindowProc(TMessage& m) override
    {
        if (m.Msg == WM_NCPAINT)
            ++ncPaints;
        TZQCaptionButton::HookedWindowProc(m);
    }
};

void Solid(TPicture* p, int w, int h, TColor c)
{
    TBitmap b(w, h);
    FillRect(b.Canvas(), Rect(0, 0, w, h), c);
    p->SetBitmap(&b);
}

class CaptionButton : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Messages that get past the hook to the form's own procedure.
        TWndMethod own = form->WindowProc;
        form->WindowProc = [this, own](TMessage& m) {
            passed.push_back(m.Msg);
            own(m);
        };
        cap = new TCountingCaptionButton(form.get());
    }
    TZQButtonItem* AddItem(TColor up, TColor down, int w = 16, int h = 16)
    {
        TZQButtonItem* it = cap->ButtonList()->Add();
        Solid(it->PicUp(), w, h, up);
        Solid(it->PicDown(), w, h, down);
        return it;
    }
    // A screen point on an item's button, after a frame paint placed it.
    TPoint On(TZQButtonItem* it)
    {
        TRect w = GetWindowRect(form.get());
        return {w.Left + it->BoundsRect().Left + 6, w.Top + 12};
    }
    LRESULT Send(uint32_t msg, TPoint p, WPARAM wp = 0) { return form->Perform(msg, wp, MakeLParam(p.X, p.Y)); }
    int Passed(uint32_t msg) { return int(std::count(passed.begin(), passed.end(), msg)); }
    TColor FrameAt(TZQButtonItem* it)
    {
        TRect r = it->BoundsRect();
        return WindowFrame(form.get())->Canvas()->Pixel(r.Left + 4 + 7, r.Top + 4 + 7);
    }
    TCountingCaptionButton* cap = nullptr;
    std::vector<uint32_t> passed;
};

} // namespace

TEST_F(CaptionButton, NeedsAFormAndNamesItems)
{
    TComponent plain(nullptr);
    plain.SetName("Holder");
    try {
        TZQCaptionButton bad(&plain);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Control '' has no parent. (TZQCaptionButton)");
    }
    EXPECT_EQ(AddItem(clRed, clBlue)->Name(), "ZQButtonItem0");
    TZQButtonItem* second = AddItem(clRed, clBlue);
    EXPECT_EQ(second->Name(), "ZQButtonItem1");
    second->SetName("ZQButtonItem0");
    EXPECT_EQ(cap->ButtonList()->IndexOf("ZQButtonItem0"), 1); // the last one that matches
    EXPECT_EQ(cap->ButtonList()->IndexOf("zqbuttonitem0"), -1);
    EXPECT_EQ(cap->ButtonList()->GetItem(2), nullptr);
}

TEST_F(CaptionButton, LayoutFollowsTheWindowStyleAndPictureSizes)
{
    TZQButtonItem* a = AddItem(clRed, clBlue, 24, 24);
    TZQButtonItem* b = AddItem(clRed, clBlue, 24, 24);
    TZQButtonItem* empty = cap->ButtonList()->Add();
    for (auto* it : {a, b, empty})
        it->CalcCapRect();
    int W = GetWindowRect(form.get()).Width();
    // Sizeable: three caption buttons of 18; rights 16 apart, so 24-wide pictures overlap.
    EXPECT_EQ(empty->BoundsRect().Right, W - 3 * 18 - 3 - 8);
    EXPECT_EQ(b->BoundsRect().Right, empty->BoundsRect().Right - 16);
    EXPECT_EQ(a->BoundsRect().Right, empty->BoundsRect().Right - 32);
    EXPECT_LT(a->BoundsRect().Right, b->BoundsRect().Right);
    EXPECT_GT(a->BoundsRect().Right, b->BoundsRect().Left);
    // An empty picture: 16 - 2 wide, the caption button's height.
    EXPECT_EQ(empty->BoundsRect().Width(), 14);
    EXPECT_EQ(empty->BoundsRect().Height(), 18);
    EXPECT_EQ(a->BoundsRect().Top, (19 + 4 - 24 + 1) >> 1);

    form->SetBorderStyle(bsToolWindow); // small metrics, and only the close box
    empty->CalcCapRect();
    EXPECT_EQ(empty->BoundsRect().Right, GetWindowRect(form.get()).Width() - 2 * 12 - 2 - 8);
    EXPECT_EQ(empty->BoundsRect().Height(), 15);
}

TEST_F(CaptionButton, PaintsIntoTheFrameDimmedWhenInactive)
{
    TZQButtonItem* it = AddItem(RGB(0, 0, 255), RGB(0, 255, 0));
    form->Perform(WM_NCPAINT, 1, 0);
    EXPECT_EQ(FrameAt(it), RGB(0, 0, 255));
    it->SetChecked(true);
    EXPECT_EQ(FrameAt(it), RGB(0, 255, 0));
    it->SetEnabled(false);
    TColor dim = FrameAt(it);
    EXPECT_NE(dim, RGB(0, 255, 0));
    EXPECT_LT(GetGValue(dim), 255);
    EXPECT_EQ(Passed(WM_NCPAINT), 0); // the hook keeps frame paints to itself
}

TEST_F(CaptionButton, PushAndCheckItemsOnPressAndRelease)
{
    TZQButtonItem* push = AddItem(clRed, clBlue);
    TZQButtonItem* check = AddItem(clRed, clBlue);
    check->SetButtonStyle(cbsCheck);
    int pushClicks = 0, checkClicks = 0;
    push->OnClick = [&](TObject* s) {
        EXPECT_EQ(s, push);
        ++pushClicks;
    };
    check->OnClick = [&](TObject*) { ++checkClicks; };
    form->Perform(WM_NCPAINT, 1, 0);

    EXPECT_EQ(Send(WM_NCLBUTTONDOWN, On(push)), 0);
    EXPECT_TRUE(push->Checked()); // drawn pressed
    EXPECT_EQ(pushClicks, 0);
    Send(WM_NCLBUTTONUP, On(push));
    EXPECT_FALSE(push->Checked());
    EXPECT_EQ(pushClicks, 1);

    Send(WM_NCLBUTTONDOWN, On(check));
    EXPECT_TRUE(check->Checked());
    Send(WM_NCLBUTTONUP, On(check)); // a check item ends the release
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(checkClicks, 1);
    EXPECT_EQ(Passed(WM_NCLBUTTONDOWN) + Passed(WM_NCLBUTTONUP), 0);

    // Pressed, released elsewhere: it stays pressed until the next press.
    Send(WM_NCLBUTTONDOWN, On(push));
    Send(WM_NCLBUTTONUP, {On(push).X - 200, On(push).Y});
    EXPECT_TRUE(push->Checked());
    EXPECT_EQ(Passed(WM_NCLBUTTONUP), 1);
    Send(WM_NCLBUTTONDOWN, On(push));
    EXPECT_FALSE(push->Checked());
    EXPECT_EQ(pushClicks, 2);

    // Inactive or disabled items ignore hovering and pressing; a check item under
    // the cursor still ends the release.
    check->SetActive(false);
    EXPECT_EQ(Send(WM_NCMOUSEMOVE, On(check)), 0);
    EXPECT_FALSE(check->Highlight());
    Send(WM_NCLBUTTONDOWN, On(check));
    EXPECT_EQ(checkClicks, 1);
    int upsBefore = Passed(WM_NCLBUTTONUP);
    Send(WM_NCLBUTTONUP, On(check));
    EXPECT_EQ(Passed(WM_NCLBUTTONUP), upsBefore);

    // Hovering lights an item; a mouse move over the client area puts the light out.
    Send(WM_NCMOUSEMOVE, On(push));
    EXPECT_TRUE(push->Highlight());
    Send(WM_MOUSEMOVE, {5, 5});
    EXPECT_FALSE(push->Highlight());
    EXPECT_FALSE(push->Checked());
    // Right and middle clicks on the caption do nothing.
    Send(WM_NCRBUTTONDOWN, On(push));
    Send(WM_NCRBUTTONUP, On(push));
    EXPECT_EQ(Passed(WM_NCRBUTTONDOWN) + Passed(WM_NCRBUTTONUP), 0);
}

TEST_F(CaptionButton, CaptionTextActivationAndAssign)
{
    form->SetCaption("시세 조회");
    EXPECT_EQ(form->Caption(), "시세 조회");
    cap->ncPaints = 0;
    form->SetCaption("시세 조회");
    form->Perform(WM_SETTEXT, 0, LPARAM("시세 조회"));
    EXPECT_EQ(cap->ncPaints, 0); // the same text: nothing redrawn
    form->SetCaption("주문");
    EXPECT_EQ(form->Caption(), "주문");
    EXPECT_EQ(cap->ncPaints, 1);

    form->Perform(WM_NCACTIVATE, 0, 0);
    EXPECT_FALSE(IsWindowActiveCaption(form.get()));
    form->Perform(WM_NCACTIVATE, 1, 0);
    EXPECT_TRUE(IsWindowActiveCaption(form.get()));
    form->SetEnabled(false);
    form->Perform(WM_NCACTIVATE, 1, 0);
    EXPECT_FALSE(IsWindowActiveCaption(form.get())); // a disabled window shows inactive
    form->SetEnabled(true);
    EXPECT_EQ(Passed(WM_NCACTIVATE), 0);

    TZQButtonItem* a = AddItem(clRed, clBlue);
    TZQButtonItem* b = AddItem(clGreen, clYellow);
    b->SetChecked(true);
    b->SetTag(7);
    b->SetButtonStyle(cbsCheck);
    b->SetChecked(true);
    a->Assign(b);
    EXPECT_TRUE(a->Checked());
    EXPECT_EQ(a->Tag(), 0);
    EXPECT_EQ(a->ButtonStyle(), cbsButton);
    EXPECT_EQ(a->Name(), "ZQButtonItem0");
    EXPECT_EQ(a->PicUp()->Bitmap()->Canvas()->Pixel(0, 0), clGreen);
}

TEST_F(CaptionButton, FreeingRestoresTheFormsProcedure)
{
    AddItem(clRed, clBlue);
    delete cap;
    cap = nullptr;
    form->Perform(WM_NCRBUTTONDOWN, 0, 0);
    EXPECT_EQ(Passed(WM_NCRBUTTONDOWN), 1);
    // A form that goes with its component on it.
    auto* other = new TForm(nullptr);
    auto* c = new TZQCaptionButton(other);
    c->ButtonList()->Add();
    delete other;
}
