/*
 * Gives the panel its name, colour and starting size within one loading bracket.
 */
#include "app/Menusubpan.h"

TfmMenuSubPan* fmMenuSubPan = nullptr;

TfmMenuSubPan::TfmMenuSubPan(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName("fmMenuSubPan");
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 235, 286);
    SetColor(clWhite);
    EndLoading();
}
