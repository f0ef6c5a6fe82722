// Registration and data-link lists. TZQRealReg holds (symbol code, detail) pairs and,
// one level down, the real-time components registered for a pair; TZQDataLink holds the
// listeners a data component tells about every packet or change.
#pragma once

#include <string>

#include "core/Zqclasses/Pack.h"
#include "platform/Messages.h"

class TZQComponent;

class TZQRealReg : public TZQPack {
public:
    std::string ClassName() const override { return "TZQRealReg"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQRealReg* Append() { return static_cast<TZQRealReg*>(AddItem()); }
    TZQRealReg* GetRealRegs(int i) const { return static_cast<TZQRealReg*>(GetItems(i)); }
    void SetRealRegs(int i, TZQRealReg* entry) { SetItems(i, entry); }

    // First entry with both code and detail; -1 / null when none.
    int IndexOfExt(int code, int detail) const;
    TZQRealReg* RealRegOfExt(int code, int detail) const;
    // First entry whose component's window is `handle` (second-level lists).
    int IndexOf(HWND handle) const;
    TZQRealReg* RealRegOf(HWND handle) const;
    // Frees the entry IndexOf finds; -1 when none, else DeleteItem's result.
    int Delete(HWND handle);

    TZQComponent* Real = nullptr;
    int BCode = 0;
    int Detail = 0;
};

class TZQDataLink : public TZQPack {
public:
    std::string ClassName() const override { return "TZQDataLink"; }
    TZQPack* CreateItem() override;
    TZQPack* Create() override;

    TZQDataLink* AddLink() { return static_cast<TZQDataLink*>(AddItem()); }
    TZQDataLink* GetDataLinks(int i) const { return static_cast<TZQDataLink*>(GetItems(i)); }
    void SetDataLinks(int i, TZQDataLink* entry) { SetItems(i, entry); }
    // Calls the entries' events from the last to the first, skipping unset ones. An entry
    // whose handler raises is freed and the exception goes on to the caller.
    void Broadcast(TObject* sender);

    TNotifyEvent OnData;
};
