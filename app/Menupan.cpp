/*
 * Sets the panel up in its constructor, closes it when activation goes, and draws the border over
 * the inherited painting with a canvas bound to the window.
 */
#include "app/Menupan.h"

#include "platform/Controls.h"

TfmMenuPan* fmMenuPan = nullptr;

TfmMenuPan::TfmMenuPan(TComponent* AOwner) : TForm(AOwner), FCanvas(std::make_unique<TControlCanvas>())
{
    BeginLoading();
    SetName("fmMenuPan");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 252, 260);
    SetColor(clWhite);
    FCanvas->SetControl(this);
    OnDeactivate = [this](TObject* S) { FormDeactivate(S); };
    EndLoading();
}

TfmMenuPan::~TfmMenuPan()
{
    // Another panel may have taken the global since; that pointer is left alone.
    if (fmMenuPan == this)
        fmMenuPan = nullptr;
}

void TfmMenuPan::FormDeactivate(TObject*)
{
    // A panel already hidden is not closed again.
    if (Visible())
        Close();
}

void TfmMenuPan::FormPaint()
{
    FCanvas->Pen()->SetColor(clSilver);
    FCanvas->Pen()->SetWidth(1);
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->Rectangle(0, 0, Width(), Height());
}

void TfmMenuPan::WndProc(TMessage& Message)
{
    // Must run first, or the inherited painting could cover the border.
    TForm::WndProc(Message);
    if (Message.Msg == WM_PAINT)
        FormPaint();
}
