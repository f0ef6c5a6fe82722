#pragma once
// Code page 949 <-> UTF-8, the one place where texts cross a byte boundary (packets,
// fixed records, files). Inside, every text is UTF-8.
//
// Encoding refuses what code page 949 cannot hold (an id or a password must reach
// the peer as typed, never with '?'); the lossy form is for logs and display.
// Decoding drops a lead byte left dangling at the end and turns other invalid bytes
// into U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/SysUtils.h"

ZQ_EXCEPTION_CLASS(ECodecError, Exception);

// Raises ECodecError naming the first character that cannot be held.
std::string ToCp949(std::string_view Utf8);
bool TryToCp949(std::string_view Utf8, std::string& Cp949);
// Characters that cannot be held become '?'.
std::string ToCp949Lossy(std::string_view Utf8);
std::string FromCp949(std::string_view Cp949);

// Bytes of one code page 949 character starting with this byte (1 or 2).
inline std::size_t Cp949CharLength(unsigned char Lead) { return (Lead >= 0x81 && Lead <= 0xFE) ? 2 : 1; }
// The longest start of Cp949 of at most MaxBytes that ends on a character boundary.
std::string_view CutCp949(std::string_view Cp949, std::size_t MaxBytes);
// The longest start of a UTF-8 text whose code page 949 form has at most MaxBytes
// (characters that code page 949 cannot hold count as one byte, as their '?').
std::string CutUtf8ToCp949(std::string_view Utf8, std::size_t MaxBytes);

// Fixed text fields of records: the field is zero-filled, then the text's code page
// 949 bytes are copied, cut at a character boundary to fit (one byte is kept for
// the terminator unless the field is used to its full length).
enum TFieldTerminator { ftZeroTerminated, ftFullLength };
struct TFieldCopy {
    std::size_t Bytes;   // bytes of text written
    bool Truncated;      // the text did not fit whole
};
// Raises ECodecError when the text holds a character code page 949 cannot hold.
TFieldCopy WriteCp949Field(void* Field, std::size_t FieldSize, std::string_view Utf8,
                           TFieldTerminator Terminator = ftZeroTerminated);
// The same for text that is already in code page 949 (copied from another field).
TFieldCopy WriteRawField(void* Field, std::size_t FieldSize, std::string_view Cp949,
                         TFieldTerminator Terminator = ftZeroTerminated);
// The bytes up to the first zero (or the whole field), decoded.
std::string ReadCp949Field(const void* Field, std::size_t FieldSize);
// The raw bytes up to the first zero (or the whole field).
std::string_view RawField(const void* Field, std::size_t FieldSize);
