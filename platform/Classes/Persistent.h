#pragma once

#include "platform/SysUtils.h"

// An object that can copy another of its family. Assign asks the source to copy
// itself into this object (AssignTo); when neither side knows the other it raises
// EConvertError "Cannot assign a TSource to a TDest".
class TPersistent : public TObject {
public:
    std::string ClassName() const override { return "TPersistent"; }
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};
