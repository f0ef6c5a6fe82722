#pragma once
// The stand-ins keep their settings in UTF-8 and speak code page 949 on the wire.
#include <string>

namespace standin {

// Throws std::runtime_error when the text holds a character code page 949 lacks.
std::string ToCp949(const std::string& utf8);
// Invalid bytes become U+FFFD.
std::string FromCp949(const std::string& bytes);

// Cuts code page 949 bytes to at most `max` bytes without splitting a character.
std::string CutCp949(const std::string& bytes, size_t max);

} // namespace standin
