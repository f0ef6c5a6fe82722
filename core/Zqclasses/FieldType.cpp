/*
 * Maps field types to names, sizes and numbers through one table. A row's position is the enum's
 * value, so both must keep the same order, and out-of-range numbers are treated as UNKNOWN.
 */
#include "core/Zqclasses/FieldType.h"

namespace {

struct TypeRow {
    const char* Name;
    int Size;
};

constexpr TypeRow kTypes[] = {
    {"CHAR", 1}, {"UCHAR", 1}, {"BOOL", 1}, {"SHORT", 2}, {"USHORT", 2},
    {"INT", 4}, {"UINT", 4}, {"INT64", 8}, {"DOUBLE", 8}, {"DATE", 8},
    {"TIME", 8}, {"DATETIME", 8}, {"STRING", 2}, {"BINARY", 1}, {"UNKNOWN", 1},
};
constexpr int kUnknown = int(EFieldType::UNKNOWN);

const TypeRow& Row(EFieldType type)
{
    int i = int(type);
    return kTypes[(i >= 0 && i <= kUnknown) ? i : kUnknown];
}

} // namespace

const char* GetFieldTypeStr(EFieldType type) { return Row(type).Name; }

int GetFieldTypeSize(EFieldType type) { return Row(type).Size; }

EFieldType GetFieldType(std::string_view name)
{
    // The match is exact, so "INT" is found but "int" gives UNKNOWN. The scan leaves out the
    // UNKNOWN row, which is the fallback anyway.
    for (int i = 0; i < kUnknown; ++i)
        if (name == kTypes[i].Name)
            return EFieldType(i);
    return EFieldType::UNKNOWN;
}

std::string FieldTypeText()
{
    std::string r;
    for (int i = 0; i < kUnknown; ++i)
        r.append(kTypes[i].Name).append("\r\n");
    return r;
}

EFieldType FieldTypeFromInt(int value)
{
    return (value >= 0 && value <= kUnknown) ? EFieldType(value) : EFieldType::UNKNOWN;
}
