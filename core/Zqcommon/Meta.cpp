/*
 * Checks a schema line part by part, answering the code of the first fault met, and gives the
 * market-kind names from one table indexed by kind.
 */
#include "core/Zqcommon/Meta.h"

#include "core/Zqclasses/FieldType.h"
#include "core/Zqstrutils.h"

namespace ZQCommon {

namespace {
const char* const kKinds[] = {"UNKNOWN", "STOCK", "JISU", "FUTURE", "OPTION",
                              "INVEST", "US", "PCR", "POSITION"};
}

int CheckMeta(std::string_view line)
{
    ZQStrUtils::TZQTokenizer tok;
    tok.Start(line);
    std::string part;
    if (!tok.Next(";", part))
        return cmNoName;
    if (!tok.Next(";", part))
        return cmNoType;
    EFieldType type = GetFieldType(part);
    if (type == EFieldType::UNKNOWN)
        return cmBadType;
    if (!tok.Next(";", part))
        return cmNoSize;
    // Only STRING has a least size: size 1 gives cmStringSize, while other types pass with any
    // size text.
    if (type == EFieldType::STRING && ZQStrUtils::ZQStrToInt(part, 0) < 2)
        return cmStringSize;
    return cmValid;
}

std::string GetMarketTypeText()
{
    std::string r;
    for (const char* k : kKinds)
        r.append(k).append("\r\n");
    return r;
}

// Kinds outside 0 to 8 give UNKNOWN.
const char* MarketKindText(int kind)
{
    return (kind >= 0 && kind < int(std::size(kKinds))) ? kKinds[kind] : kKinds[0];
}

} // namespace ZQCommon
