#pragma once
// The sub-menu panel TfmMenuSubPan: a borderless panel the frame fills with the entries
// of a second menu level; it has no behaviour of its own.

#include <string>

#include "platform/Forms.h"

class TfmMenuSubPan : public TForm {
public:
    explicit TfmMenuSubPan(TComponent* AOwner);
    std::string ClassName() const override { return "TfmMenuSubPan"; }
};

extern TfmMenuSubPan* fmMenuSubPan;
