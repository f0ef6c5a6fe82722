// Schema-line checking for the schema editors, and the market-kind names.
#pragma once

#include <string>
#include <string_view>

namespace ZQCommon {

// Result codes of CheckMeta.
enum {
    cmValid = 0,
    cmNoName = 1,      // no ';' at all
    cmNoType = 2,      // no type part ended by ';'
    cmBadType = 3,     // not one of the exact type names
    cmNoSize = 4,      // no size part ended by ';'
    cmStringSize = 5,  // a STRING narrower than 2 bytes
};
// Checks name, type and size of one schema line; the flag and text are not checked.
int CheckMeta(std::string_view line);

// "UNKNOWN" to "POSITION", in kind order, each followed by CR LF.
std::string GetMarketTypeText();
const char* MarketKindText(int kind);

} // namespace ZQCommon
