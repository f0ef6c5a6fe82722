/*
 * Implements the notifying rectangle and defines the shared default font and the product strings.
 * A single edge setter and Assign both end in Change, which calls OnChange if a handler is set,
 * while construction stays silent.
 */
#include "controls/Zqcommonvcl.h"

namespace ZQBrevan2 {

TZQRect::TZQRect(int ALeft, int ATop, int ARight, int ABottom)
{
    SetupInternal();
    FLeft = ALeft;
    FTop = ATop;
    FRight = ARight;
    FBottom = ABottom;
}

void TZQRect::SetupInternal()
{
    FLeft = FTop = FRight = FBottom = 0;
    OnChange = nullptr;
}

void TZQRect::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQRect*>(Source)) {
        // The edges are copied without comparison and followed by one Change, so a listener sees
        // the finished rectangle and is told even if nothing differed.
        FLeft = s->FLeft;
        FTop = s->FTop;
        FRight = s->FRight;
        FBottom = s->FBottom;
        Change();
        return;
    }
    TPersistent::Assign(Source);
}

// Generates the four edge setters; an equal value returns before Change, so listeners hear of real
// changes only.
#define ZQ_RECT_SETTER(Name, Field)         \
    void TZQRect::Set##Name(int Value)      \
    {                                       \
        if (Field == Value)                 \
            return;                         \
        Field = Value;                      \
        Change();                           \
    }
ZQ_RECT_SETTER(Left, FLeft)
ZQ_RECT_SETTER(Top, FTop)
ZQ_RECT_SETTER(Right, FRight)
ZQ_RECT_SETTER(Bottom, FBottom)
#undef ZQ_RECT_SETTER

void TZQRect::Change()
{
    if (OnChange)
        OnChange(this);
}

// Created once when the library loads and kept until the process ends.
TZQDefaultFont* const ZQDefaultFont = new TZQDefaultFont();

const std::string ZQProductName = "ZQBrevan2 component library package";
const std::string ZQVersion = "Version 0.0.0.1";
const std::string ZQCopyright = "Copyright (c) Dovantrix developers. All rights reserved.";
const std::string ZQComments = "Built by the Dovantrix client team.";

} // namespace ZQBrevan2

TZQDefaultFont::TZQDefaultFont()
{
    SetName("굴림");
    SetSize(9);
    SetColor(clBlack);
    SetCharset(HANGEUL_CHARSET);
}
