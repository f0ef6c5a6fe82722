// Spare values that the application keeps on a control.
#pragma once

#include "platform/Classes.h"

class TZQReservedData : public TPersistent {
public:
    std::string ClassName() const override { return "TZQReservedData"; }
    void Assign(TPersistent* Source) override;

    std::string String1;
    int Integer1 = 0;
    int Integer2 = 0;
    int Integer3 = 0;
    int Integer4 = 0;
    int Integer5 = 0;
};
