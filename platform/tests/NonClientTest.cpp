/*
 * Checks how a form's border style becomes window style bits, how the frame enlarges the window
 * rectangle, and how caption painting follows activation. One shown form goes through the steps in
 * order, so each stage starts from the state the one before it left.
 */
#include "platform/NonClient.h"

#include <gtest/gtest.h>

#include <memory>

TEST(NonClient, StylesWindowRectAndFramePainting)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    form->Show();
    struct Case { TFormBorderStyle border; uint32_t style; uint32_t ex; } cases[] = {
        {bsSizeable, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0},
        {bsDialog, WS_CAPTION | WS_SYSMENU, 0},
        {bsToolWindow, WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW},
        {bsNone, 0, 0},
    };
    for (const auto& c : cases) {
        form->SetBorderStyle(c.border);
        EXPECT_EQ(FormWindowStyle(form.get()) & ~uint32_t(WS_VISIBLE | WS_DISABLED), c.style) << int(c.border);
        EXPECT_EQ(FormWindowExStyle(form.get()), c.ex);
    }
    form->SetBorderStyle(bsSizeable);
    // The bounds set above count as the client size here: the window rectangle adds a frame on
    // each side and, in height only, one caption.
    TRect w = GetWindowRect(form.get());
    EXPECT_EQ(w.Width(), 200 + 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(w.Height(), 100 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));

    TMessage m{};
    m.Msg = WM_NCPAINT;
    DefWindowProc(form.get(), m);
    TColor caption = WindowFrame(form.get())->Canvas()->Pixel(w.Width() - 10, 6);
    EXPECT_EQ(caption, ColorToRGB(clActiveCaption));
    m.Msg = WM_NCACTIVATE;
    // Zero asks for the inactive look; the same caption pixel is read again to see the repaint.
    m.WParam = 0;
    EXPECT_EQ(DefWindowProc(form.get(), m), 1);
    EXPECT_EQ(WindowFrame(form.get())->Canvas()->Pixel(w.Width() - 10, 6), ColorToRGB(clInactiveCaption));
    // Other messages take the form's own handling.
    m = TMessage{};
    m.Msg = WM_SETTEXT;
    m.LParam = LPARAM("창 제목");
    DefWindowProc(form.get(), m);
    EXPECT_EQ(form->Caption(), "창 제목");
}
