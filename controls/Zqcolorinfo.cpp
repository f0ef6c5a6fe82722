/*
 * Keeps three colours and sends every notification through Change, which tolerates an empty
 * handler.
 */
#include "controls/Zqcolorinfo.h"

TZQColorInfo::TZQColorInfo()
{
    OnChange = nullptr;
    Clear();
}

void TZQColorInfo::Clear()
{
    FRiseColor = DefaultRiseColor;
    FNormColor = DefaultNormColor;
    FDropColor = DefaultDropColor;
}

void TZQColorInfo::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQColorInfo*>(Source)) {
        FRiseColor = s->FRiseColor;
        FNormColor = s->FNormColor;
        FDropColor = s->FDropColor;
        Change();
        return;
    }
    // A source of another type, or null, is left to the base class.
    TPersistent::Assign(Source);
}

void TZQColorInfo::SetRiseColor(TColor Value)
{
    // An equal value returns early, so a handler that writes the same colour back does not start a
    // loop.
    if (FRiseColor == Value)
        return;
    FRiseColor = Value;
    Change();
}

void TZQColorInfo::SetNormColor(TColor Value)
{
    if (FNormColor == Value)
        return;
    FNormColor = Value;
    Change();
}

void TZQColorInfo::SetDropColor(TColor Value)
{
    if (FDropColor == Value)
        return;
    FDropColor = Value;
    Change();
}

void TZQColorInfo::Change()
{
    if (OnChange)
        OnChange(this);
}
