/*
 * Keeps the last code per market kind; SetCode stores code and kind before Change fires, so a
 * handler calling GetCode(0) reads the new code.
 */
#include "core/Zqcommon/LastCode.h"

namespace ZQCommon {

int TZQLastCode::GetCode(int kind) const
{
    if (kind == 0)
        kind = LastKind;
    switch (kind) {
    case 1: return StockCode;
    case 2: return JisuCode;
    case 3:
    case 4: return FutureCode;
    default: return 0;
    }
}

void TZQLastCode::SetCode(int kind, int code)
{
    int* slot = kind == 1 ? &StockCode : kind == 2 ? &JisuCode
              : (kind == 3 || kind == 4) ? &FutureCode : nullptr;
    // Kinds 3 and 4 share a slot, so going from 3 to 4 with the same code still fires.
    if (!slot || (kind == LastKind && code == *slot))
        return;
    *slot = code;
    LastKind = kind;
    Change();
}

void TZQLastCode::Change()
{
    if (OnChange)
        OnChange(nullptr);
}

} // namespace ZQCommon
