#pragma once
// Value names of the class library's enumerations and sets, as form files write them,
// for the registration files of every package.

#include <string>
#include <vector>

namespace Published {

extern const std::vector<std::string> AlignNames;           // TAlign
extern const std::vector<std::string> AlignmentNames;       // TAlignment
extern const std::vector<std::string> LeftRightNames;       // TLeftRight
extern const std::vector<std::string> BorderStyleNames;     // TFormBorderStyle / TBorderStyle
extern const std::vector<std::string> FontStyleNames;       // TFontStyles
extern const std::vector<std::string> FontPitchNames;       // TFontPitch
extern const std::vector<std::string> EditCharCaseNames;    // TEditCharCase
extern const std::vector<std::string> CheckBoxStateNames;   // TCheckBoxState
extern const std::vector<std::string> ListBoxStyleNames;    // TListBoxStyle
extern const std::vector<std::string> ComboBoxStyleNames;   // TComboBoxStyle
extern const std::vector<std::string> PositionNames;        // TPosition
extern const std::vector<std::string> FormStyleNames;       // TFormStyle
extern const std::vector<std::string> WindowStateNames;     // TWindowState

// Registers the platform's published classes (runs when the platform library loads;
// again changes nothing).
void RegisterPlatform();

} // namespace Published
