// The field types of every table of the system, with their names and byte sizes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Scoped, so that the type names cannot collide with the platform's type aliases.
enum class EFieldType : std::uint8_t {
    CHAR = 0,
    UCHAR = 1,
    BOOL = 2,
    SHORT = 3,
    USHORT = 4,
    INT = 5,
    UINT = 6,
    INT64 = 7,
    DOUBLE = 8,
    DATE = 9,
    TIME = 10,
    DATETIME = 11,
    STRING = 12,
    BINARY = 13,
    UNKNOWN = 14,
};

// The name from the table ("INT"); a value outside the table reads as UNKNOWN.
const char* GetFieldTypeStr(EFieldType type);
// The byte size from the table (STRING is 2: its real width comes from the schema).
int GetFieldTypeSize(EFieldType type);
// Exact, case-sensitive lookup of CHAR..BINARY; anything else gives UNKNOWN.
EFieldType GetFieldType(std::string_view name);
// CHAR..BINARY, each followed by CR LF, for the schema editors.
std::string FieldTypeText();
// The type for a stored number (a data-list header), UNKNOWN when out of range.
EFieldType FieldTypeFromInt(int value);
