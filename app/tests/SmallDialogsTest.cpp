// The N-day dialog's entry rules and keys, and the two menu panel forms.
#include "ScreenKit.h"

#include "app/Menupan.h"
#include "app/Menusubpan.h"
#include "app/N1bongfrm.h"
#include "controls/Zqedit.h"

#include <gtest/gtest.h>

using namespace screenkit;

namespace {

TEST(N1Bong, TheEntryHoldsANumberFromOneTo500)
{
    TForm frame(nullptr);
    TfrmN1Bong d(&frame);
    EXPECT_EQ(d.edtN->Text(), "3");
    d.Show();
    EXPECT_EQ(d.edtN->SelText(), "3");
    EXPECT_EQ(d.Caption(), "n 일봉");
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Numbers are clamped to 1..500, even one too long for 64 bits, and text without a number
    // becomes 3. That 3 is a fixed default, not the previous entry: the empty text comes right
    // after 500 was shown.
    const Case cases[] = {{"0", "1"}, {"1000", "500"}, {"", "3"}, {"abc", "3"}, {"42", "42"}, {"-7", "1"},
                          {"99999999999999999999", "500"}, {"500", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d.edtN->SetText(c.typed);
        EXPECT_EQ(d.edtN->Text(), c.shown);
        EXPECT_EQ(d.Value(), std::atoi(c.shown));
    }
    // The text before this was 500, so both the clamp to 1 and the selection come from this one
    // assignment.
    d.edtN->SetText("0");
    EXPECT_EQ(d.edtN->SelText(), "1"); // a corrected text is selected
    d.Hide();
}

TEST(N1Bong, EnterConfirmsAndEscapeCancels)
{
    TForm frame(nullptr);
    // The main form is a local here, so it is unset again at the end, before the frame is
    // destroyed.
    Application->SetMainForm(&frame);
    for (char32_t key : {U'\r', U'\x1b'}) {
        TfrmN1Bong d(&frame);
        TScript user;
        user.At(20, [&] {
            d.edtN->SetText("20");
            if (key == U'\r')
                Screenshot(&d, "TfrmN1Bong.png");
            char32_t k = key;
            d.FormKeyPress(&d, k);
        });
        EXPECT_EQ(d.ShowModal(), key == U'\r' ? mrOk : mrCancel);
        // Value still gives 20 after Escape, so a caller has to go by the modal result to know
        // whether the number was accepted.
        EXPECT_EQ(d.Value(), 20);
    }
    Application->SetMainForm(nullptr);
}

TEST(MenuPanels, TheMenuPanelIsFramedInSilverAndClosesWhenItLosesActivation)
{
    // On the heap because the test deletes it: the destructor must clear the global fmMenuPan,
    // which is set by hand here.
    auto* pan = new TfmMenuPan(nullptr);
    fmMenuPan = pan;
    EXPECT_EQ(pan->Width(), 252);
    EXPECT_EQ(pan->Height(), 260);
    EXPECT_EQ(pan->BorderStyle(), bsNone);
    EXPECT_TRUE(std::all_of(pan->Buttons.begin(), pan->Buttons.end(), [](auto* b) { return b == nullptr; }));
    pan->Show();
    TBitmap image;
    pan->PaintTo(&image);
    Screenshot(pan, "TfmMenuPan.png");
    // The frame is one pixel on the outermost edge: x = 251 of width 252 and y = 259 of height 260
    // are silver, the middle is white.
    EXPECT_EQ(image.Canvas()->Pixel(0, 0), clSilver);
    EXPECT_EQ(image.Canvas()->Pixel(251, 130), clSilver);
    EXPECT_EQ(image.Canvas()->Pixel(120, 259), clSilver);
    EXPECT_EQ(image.Canvas()->Pixel(120, 130), clWhite);
    // Losing activation hides the panel but does not free it, so it can still be read and deleted
    // below.
    pan->FormDeactivate(pan);
    EXPECT_FALSE(pan->Visible());
    delete pan;
    EXPECT_EQ(fmMenuPan, nullptr);

    TfmMenuSubPan sub(nullptr);
    EXPECT_EQ(sub.Width(), 235);
    EXPECT_EQ(sub.Height(), 286);
    EXPECT_EQ(sub.BorderStyle(), bsNone);
    sub.Show();
    Screenshot(&sub, "TfmMenuSubPan.png");
}

} // namespace
