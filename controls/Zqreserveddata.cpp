/*
 * Copies the values from a source of this class; any other source, null included, goes to the base
 * Assign.
 */
#include "controls/Zqreserveddata.h"

void TZQReservedData::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TZQReservedData*>(Source)) {
        String1 = s->String1;
        Integer1 = s->Integer1;
        Integer2 = s->Integer2;
        Integer3 = s->Integer3;
        Integer4 = s->Integer4;
        Integer5 = s->Integer5;
        return;
    }
    TPersistent::Assign(Source);
}
