// A shown form to place controls on, rendered into a bitmap for pixel checks.
#pragma once

#include "platform/Forms.h"
#include "platform/testing/InputSim.h"

#include <gtest/gtest.h>

#include <memory>

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(new TForm(nullptr));
        form->SetBounds(0, 0, 240, 160);
        form->SetColor(clWhite);
        form->Show();
    }
    void TearDown() override { form.reset(); }

    template <class T>
    T* Place(T* c, int l, int t, int w, int h)
    {
        c->SetParent(form.get());
        c->SetBounds(l, t, w, h);
        return c;
    }
    // The form as it paints now.
    TBitmap& Render()
    {
        form->PaintTo(&shot);
        return shot;
    }
    // A pixel of the last render, in a control's client coordinates.
    TColor At(const TControl* c, int x, int y) { return shot.Canvas()->Pixel(c->Left() + x, c->Top() + y); }

    std::unique_ptr<TForm> form;
    TBitmap shot;
};
