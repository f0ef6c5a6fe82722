// The library's component registration, and the bitmap combo box of the time
// picker's pop-up panel.
#pragma once

#include "controls/Zqbitcombobox.h"

#include <string>
#include <vector>

class TZQSubComboBox : public TZQBitComboBox {
public:
    // Named "SubComboBox"; the owner hears when it is freed.
    explicit TZQSubComboBox(TComponent* AOwner);
    std::string ClassName() const override { return "TZQSubComboBox"; }
    void WndProc(TMessage& Message) override { TZQBitComboBox::WndProc(Message); }
};

namespace Zqbrevan2vclreg {

inline const std::string PalettePage = "ZQ_Component";

// Registers the library's controls by class name (the class registry finds them, also
// from other libraries). Runs when the library loads; calling it again changes nothing.
void Register();
// The registered classes in palette order.
const std::vector<std::string>& PaletteClasses();

} // namespace Zqbrevan2vclreg
