// Byte-text helpers shared by the core package. They are byte-oriented and know nothing
// of the encoding: positions and counts are byte indexes, "not found" is -1, and the
// case-blind forms upper-case single ASCII bytes only. Results go into std::string so a
// caller never hands over a buffer of unknown size.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace ZQStrUtils {

// dest := pad + text (ZQLeftPad) or text + pad (ZQRightPad) when both are non-empty;
// otherwise dest is left as it was.
void ZQLeftPad(std::string& dest, std::string_view text, std::string_view pad);
void ZQRightPad(std::string& dest, std::string_view text, std::string_view pad);

// The text at the last index i (1..count-1) that sorts after (before) the one at i-1,
// or the first text when there is none; null for count <= 0.
const char* ZQGreatest(const char* const texts[], int count);
const char* ZQLeast(const char* const texts[], int count);

// dest := up to count bytes of text from start. Negative start or count: empty, 0.
// Start at or past the end: empty, returns the text's length.
int ZQCopy(std::string& dest, std::string_view text, int start, int count);
// dest := bytes from position `from` up to, not including, `to`; a `to` at or past the
// end becomes length-1. Negative from/to: empty, returns the length.
int ZQCopy2(std::string& dest, std::string_view text, int from, int to);

// Position of the nth (1 = first) occurrence of needle at or after start.
int ZQPosLeft(std::string_view needle, std::string_view text, int start = 0, int nth = 1,
              bool exact = true);
// Scanning right to left from the occurrence that would end `start` bytes before the end.
int ZQPosRight(std::string_view needle, std::string_view text, int start = 0, int nth = 1,
               bool exact = true);
// start < 0: ZQPosRight with -start; otherwise ZQPosLeft.
int ZQPos(std::string_view needle, std::string_view text, int start = 0, int nth = 1,
          bool exact = true);

// Byte comparison (negative, 0, positive); case-blind when not exact. Inputs stay as
// they are.
int ZQComp(std::string_view a, std::string_view b, bool exact = true);
// The same over the first `length` bytes.
int ZQComp2(std::string_view a, std::string_view b, int length, bool exact = true);
// Difference of two signed bytes, upper-cased first unless exact.
int ZQCharComp(char a, char b, bool exact = true);
// First position at or after start holding c; the flag selects the case-blind compare.
int ZQCharPos(char c, std::string_view text, int start = 0, bool ignoreCase = false);

// Removes count bytes at start (all the rest when fewer remain).
void ZQDelete(std::string& text, int start, int count);

// Leading / trailing runs of c: replaced by fill when fill is not 0, else removed.
void ZQTrimLeft(std::string& text, char c = ' ', char fill = 0, bool exact = true);
void ZQTrimRight(std::string& text, char c = ' ', char fill = 0, bool exact = true);
void ZQTrim(std::string& text, char c = ' ', char fill = 0, bool exact = true);

// A tokenizer over one source: tokens are the texts before each separator (found
// case-blind); the text after the last separator is never a token.
class TZQTokenizer {
public:
    void Start(std::string_view source);
    // The next token, or false when no separator follows the cursor. `consumed` is the
    // token's length plus the separator's.
    bool Next(std::string_view separator, std::string& token, int* consumed = nullptr);
    void Reset();
    bool Active() const { return FActive; }

private:
    std::string FSource;
    std::size_t FCursor = 0;
    bool FActive = false;
};

// The process-wide tokenizer run (user-interface thread only; one run at a time).
// Buffer form: a non-null source starts a run; returns the bytes consumed or -1.
int ZQToken(std::string& out, const char* source, const char* separator);
// Pointer form: returns the token (valid until the next call) or null; (null, null)
// ends the run and frees its state.
const char* ZQToken(const char* source, const char* separator);

// Bounded formatting: writes at most size bytes (terminator included), returns what
// vsnprintf returns.
int ZQFormat(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// An optional "-" followed only by digits; "" and "-" count as integers.
bool ZQIsIntStr(std::string_view text);
int ZQStrToInt(std::string_view text, int defaultValue);
// Reads the leading digits onto initial (value * 10 + digit), stopping at a non-digit.
int ZQStrToInt2(std::string_view text, int initial);
int ZQStrToInt3(std::string_view text, int start, int count, int initial);

// dest := text with every occurrence of find replaced.
void ZQReplace(std::string& dest, std::string_view text, std::string_view find,
               std::string_view replacement, bool exact = true);
// Upper-cases the first count bytes, or all when count <= 0.
void ZQUpper(std::string& text, int count = 0);
// Replaces the first occurrence of c; returns replacement.
char ZQCharReplace(std::string& text, char c, char replacement, bool exact = true);

// ASCII-only upper-casing of one byte, the rule of every case-blind helper here.
inline char ZQUpChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

} // namespace ZQStrUtils
