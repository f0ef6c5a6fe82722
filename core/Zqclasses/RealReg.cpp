/*
 * Finds registration entries by linear scan and passes a notification to a list of listeners.
 * Lookups that return an entry feed the index found, -1 included, to the item getter, and deletion
 * by window uses the same search.
 */
#include "core/Zqclasses/RealReg.h"

#include "core/Zqclasses/Component.h"

#include <algorithm>

TZQPack* TZQRealReg::CreateItem() { return new TZQRealReg(); }
TZQPack* TZQRealReg::Create() { return new TZQRealReg(); }

int TZQRealReg::IndexOfExt(int code, int detail) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TZQRealReg* r = GetRealRegs(i);
        if (r->BCode == code && r->Detail == detail)
            return i;
    }
    return -1;
}

TZQRealReg* TZQRealReg::RealRegOfExt(int code, int detail) const
{
    return GetRealRegs(IndexOfExt(code, detail));
}

int TZQRealReg::IndexOf(HWND handle) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const TZQRealReg* r = GetRealRegs(i);
        // An entry without a component is skipped, so a null handle never matches it.
        if (r->Real && r->Real->Handle() == handle)
            return i;
    }
    return -1;
}

TZQRealReg* TZQRealReg::RealRegOf(HWND handle) const { return GetRealRegs(IndexOf(handle)); }

int TZQRealReg::Delete(HWND handle)
{
    int i = IndexOf(handle);
    if (i < 0)
        return -1;
    return DeleteItem(i) ? 1 : 0;
}

TZQPack* TZQDataLink::CreateItem() { return new TZQDataLink(); }
TZQPack* TZQDataLink::Create() { return new TZQDataLink(); }

void TZQDataLink::Broadcast(TObject* sender)
{
    // Counting down lets a handler remove its own entry: with three entries, if number 1 goes,
    // number 2 slides into its place, already served, and the loop continues at 0.
    for (int i = GetCount() - 1; i >= 0; --i) {
        TZQDataLink* link = GetDataLinks(i);
        if (!link || !link->OnData)
            continue;
        try {
            TNotifyEvent handler = link->OnData; // the handler may unsubscribe itself
            handler(sender);
        } catch (...) {
            // A listener that fails leaves the list; the caller sees its error. Found
            // again by identity: the handler may have changed the list.
            auto it = std::find(Items().begin(), Items().end(), link);
            // Not found means the handler already removed its entry, so there is nothing left to
            // free. The pointer is only compared here, never followed.
            if (it != Items().end())
                DeleteItem(int(it - Items().begin()));
            throw;
        }
    }
}
