// Enumerations of the library, their display-name tables and the currency tables.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <string>

namespace ZQBrevan2 {

enum TZQBorderStyle { bsNone, bsSingle };
enum TCurrencySign { csNone, csWon, csSignWon, csDollar };
enum TZQPreCalcType { pctNone, pctMul1000, pctMul100, pctMul10, pctDiv10, pctDiv100, pctDiv1000 };
// Shared with the grid package, in the order of their name tables.
enum TZQGridCellType { gctString, gctNumber, gctDate, gctTime };
enum TZQCellSignType { cstNone, cstColor, cstMinus, cstPlusMinus, cstShape };
enum TZQCellColorType { cctFont, cctBaseValue, cctBaseField, cctBaseCell };

// Display names: an enum value is the index of its name.
#define ZQ_NAME_TABLE(Name) \
    extern const char* const Name##Names[]; \
    extern const int Name##Count;
ZQ_NAME_TABLE(Alignment)
ZQ_NAME_TABLE(TextLayout)
ZQ_NAME_TABLE(ZQBorderStyle)
ZQ_NAME_TABLE(ZQButtonStyle)
ZQ_NAME_TABLE(ZQValueCompType)
ZQ_NAME_TABLE(ZQGridCellType)
ZQ_NAME_TABLE(ZQGridControlType)
ZQ_NAME_TABLE(ZQCellSignType)
ZQ_NAME_TABLE(ZQCellColorType)
ZQ_NAME_TABLE(ZQPreCalcType)
ZQ_NAME_TABLE(ZQImgButtonStyle)
ZQ_NAME_TABLE(ZQVTabBtnType)
ZQ_NAME_TABLE(ZQDirection)
ZQ_NAME_TABLE(ZQModalResult)
ZQ_NAME_TABLE(ZQButtonState)
#undef ZQ_NAME_TABLE

// Currency texts of the currency edit, by TCurrencySign; CurrencyPos true puts the
// text before the number.
extern const std::string CurrencyType[4];
extern const bool CurrencyPos[4];

// Appends the first Count names of Table to List, in table order.
void GetNames(TStrings* List, const char* const* Table, unsigned Count);
// Adds name and object of every component of exactly the class ClassName that the
// control's form (or, without a usable form, its owner) owns.
void GetComponentNames(TControl* Control, TStrings* List, const std::string& ClassName);
// The server's one-character change code to an index of ZQValueCompTypeNames.
uint8_t ConvCompType(int Code);

} // namespace ZQBrevan2

enum TZQDirection { dtLeft, dtTop, dtRight, dtBottom };
enum TEditGuard { egNone, egAlphabet, egNumber };
