#pragma once

#include "platform/SysUtils.h"

class TFiler;

// An object that can copy another of its family. Assign asks the source to copy
// itself into this object (AssignTo); when neither side knows the other it raises
// EConvertError "Cannot assign a TSource to a TDest".
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    virtual void Assign(TPersistent* Source);

protected:
    friend class TFiler;
    virtual void AssignTo(TPersistent* Dest);
    // Adds the pseudo-properties a form file carries beside the published ones
    // (platform/Filer.h); the base adds none.
    virtual void DefineProperties(TFiler& Filer) { (void)Filer; }
    [[noreturn]] void AssignError(TPersistent* Source);
};
