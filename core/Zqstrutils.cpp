/*
 * Searches, copies, compares, edits, tokenizes and parses byte strings. The searching, copying,
 * comparing and number-reading functions first cut their input at the first zero byte, while the
 * padding and in-place editing functions work on the whole string, zero bytes included. Both
 * search directions and replacement share one match helper, and case-blind work goes through a
 * single upper-casing rule. Both token functions drive one static tokenizer, so a source given to
 * either form is continued by later calls to both.
 */
#include "core/Zqstrutils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace ZQStrUtils {

namespace {

bool SameChar(char a, char b, bool exact)
{
    return exact ? a == b : ZQUpChar(a) == ZQUpChar(b);
}

// The caller must make sure that at + needle.size() does not pass the end of text, because the
// indexing here is unchecked. An empty needle matches at once, so callers rule it out first.
bool MatchAt(std::string_view needle, std::string_view text, std::size_t at, bool exact)
{
    for (std::size_t k = 0; k < needle.size(); ++k)
        if (!SameChar(needle[k], text[at + k], exact))
            return false;
    return true;
}

int Len(std::string_view s) { return int(s.size()); }

// Texts end at their first zero byte, as the zero-terminated originals did.
std::string_view Z(std::string_view s)
{
    // The result is a view into the caller's bytes, so it lasts only as long as they do. Cutting a
    // view that is already cut changes nothing.
    auto p = s.find('\0');
    return p == std::string_view::npos ? s : s.substr(0, p);
}

} // namespace

void ZQLeftPad(std::string& dest, std::string_view text, std::string_view pad)
{
    if (text.empty() || pad.empty())
        return;
    // The result is built apart from dest, so text or pad may be views into dest itself.
    std::string r;
    r.reserve(pad.size() + text.size());
    r.append(pad).append(text);
    dest = std::move(r);
}

void ZQRightPad(std::string& dest, std::string_view text, std::string_view pad)
{
    if (text.empty() || pad.empty())
        return;
    std::string r;
    r.reserve(pad.size() + text.size());
    r.append(text).append(pad);
    dest = std::move(r);
}

// Each entry is compared with its direct neighbour, not with the best one so far, and the last
// step in the wanted direction wins. For "b", "c", "a", "b" with greater set, steps up occur at 1
// and 3, so entry 3 is returned. A null entry compares as "" but is returned as null if chosen.
static const char* Pick(const char* const texts[], int count, bool greater)
{
    if (count <= 0 || !texts)
        return nullptr;
    int found = 0;
    for (int i = 1; i < count; ++i) {
        int c = std::strcmp(texts[i] ? texts[i] : "", texts[i - 1] ? texts[i - 1] : "");
        if (greater ? c > 0 : c < 0)
            found = i;
    }
    return texts[found];
}

const char* ZQGreatest(const char* const texts[], int count) { return Pick(texts, count, true); }
const char* ZQLeast(const char* const texts[], int count) { return Pick(texts, count, false); }

int ZQCopy(std::string& dest, std::string_view text, int start, int count)
{
    text = Z(text);
    dest.clear();
    if (start < 0 || count < 0)
        return 0;
    if (start >= Len(text))
        return Len(text);
    // Subtracting start from the length avoids the overflow that start + count could cause. For
    // "hello" with start 3 and count 10, n is min(10, 2) = 2 and dest becomes "lo".
    int n = std::min(count, Len(text) - start);
    dest.assign(text.substr(std::size_t(start), std::size_t(n)));
    return n;
}

int ZQCopy2(std::string& dest, std::string_view text, int from, int to)
{
    text = Z(text);
    dest.clear();
    if (from < 0 || to < 0)
        return Len(text);
    // For "hello" with from 1 and to 9, to becomes 4, so dest is "ell" and 3 is returned. An empty
    // text gives to = -1, which the next test turns into 0.
    if (to >= Len(text))
        to = Len(text) - 1;
    if (from >= to)
        return 0;
    dest.assign(text.substr(std::size_t(from), std::size_t(to - from)));
    return to - from;
}

namespace {
// ZQPosLeft on texts already cut at their terminator.
int PosLeftRaw(std::string_view needle, std::string_view text, int start, int nth, bool exact)
{
    if (needle.empty() || nth < 1)
        return -1;
    if (start < 0)
        start = 0;
    // Signed arithmetic matters here: a needle longer than the text makes last negative and the
    // loop never runs.
    int last = Len(text) - Len(needle);
    for (int i = start; i <= last; ++i)
        if (MatchAt(needle, text, std::size_t(i), exact) && --nth == 0)
            return i;
    return -1;
}
} // namespace

int ZQPosLeft(std::string_view needle, std::string_view text, int start, int nth, bool exact)
{
    return PosLeftRaw(Z(needle), Z(text), start, nth, exact);
}

int ZQPosRight(std::string_view needle, std::string_view text, int start, int nth, bool exact)
{
    needle = Z(needle);
    text = Z(text);
    if (needle.empty() || nth < 1 || start < 0)
        return -1;
    // In "abcabc" with needle "bc", start 0 begins at 6 - 0 - 2 = 4 and matches there; start 1
    // begins at 3 and finds 1.
    for (int i = Len(text) - start - Len(needle); i >= 0; --i)
        if (MatchAt(needle, text, std::size_t(i), exact) && --nth == 0)
            return i;
    return -1;
}

int ZQPos(std::string_view needle, std::string_view text, int start, int nth, bool exact)
{
    // A start of 0 searches from the left, so a backward search from the very end needs ZQPosRight
    // itself.
    return start < 0 ? ZQPosRight(needle, text, -start, nth, exact)
                     : ZQPosLeft(needle, text, start, nth, exact);
}

int ZQComp(std::string_view a, std::string_view b, bool exact)
{
    // The extra position lets the end of the longer text take part as a zero, so "ab" against
    // "abc" gives 0 - 99 = -99 rather than equality.
    return ZQComp2(Z(a), Z(b), int(std::max(a.size(), b.size())) + 1, exact);
}

int ZQComp2(std::string_view a, std::string_view b, int length, bool exact)
{
    a = Z(a);
    b = Z(b);
    for (int i = 0; i < length; ++i) {
        // Bytes past the end read as 0, which makes a shorter text sort first. Unsigned values
        // place bytes above 127 after ASCII, unlike ZQCharComp, where they are negative.
        unsigned char ca = i < Len(a) ? (unsigned char)a[std::size_t(i)] : 0;
        unsigned char cb = i < Len(b) ? (unsigned char)b[std::size_t(i)] : 0;
        if (!exact) {
            ca = (unsigned char)ZQUpChar(char(ca));
            cb = (unsigned char)ZQUpChar(char(cb));
        }
        if (ca != cb)
            return int(ca) - int(cb);
        // Both bytes are equal here, so a zero means both texts ended together and a large length
        // costs no further steps.
        if (ca == 0)
            return 0;
    }
    return 0;
}

int ZQCharComp(char a, char b, bool exact)
{
    if (!exact) {
        a = ZQUpChar(a);
        b = ZQUpChar(b);
    }
    return int((signed char)a) - int((signed char)b);
}

int ZQCharPos(char c, std::string_view text, int start, bool ignoreCase)
{
    text = Z(text);
    // A negative start is treated as 0. The flag has the opposite sense to the exact parameter
    // used elsewhere, hence the negation below.
    for (int i = std::max(start, 0); i < Len(text); ++i)
        if (SameChar(text[std::size_t(i)], c, !ignoreCase))
            return i;
    return -1;
}

void ZQDelete(std::string& text, int start, int count)
{
    if (start < 0 || count <= 0 || start >= int(text.size()))
        return;
    text.erase(std::size_t(start), std::size_t(count));
}

void ZQTrimLeft(std::string& text, char c, char fill, bool exact)
{
    std::size_t n = 0;
    while (n < text.size() && SameChar(text[n], c, exact))
        ++n;
    // Filling keeps the length of the text, so the positions of the remaining bytes hold; removing
    // shifts them to the front.
    if (fill)
        text.replace(0, n, n, fill);
    else
        text.erase(0, n);
}

void ZQTrimRight(std::string& text, char c, char fill, bool exact)
{
    std::size_t end = text.size();
    while (end > 0 && SameChar(text[end - 1], c, exact))
        --end;
    if (fill)
        text.replace(end, text.size() - end, text.size() - end, fill);
    else
        text.resize(end);
}

void ZQTrim(std::string& text, char c, char fill, bool exact)
{
    // With a fill, a text made up only of c is filled completely by the left pass, and the right
    // pass then sees the fill bytes instead.
    ZQTrimLeft(text, c, fill, exact);
    ZQTrimRight(text, c, fill, exact);
}

void TZQTokenizer::Start(std::string_view source)
{
    // The source is copied, so the caller's buffer need not outlive the run.
    FSource.assign(Z(source));
    FCursor = 0;
    FActive = true;
}

// A failed call leaves token, consumed and the cursor untouched, so the same rest can be tried
// again with another separator. With "a,b,c" and ",", two calls give "a" and "b", each consuming
// 2, and the third fails with "c" still unread. Adjacent separators yield an empty token, and an
// empty separator fails.
bool TZQTokenizer::Next(std::string_view separator, std::string& token, int* consumed)
{
    if (!FActive)
        return false;
    std::string_view rest = std::string_view(FSource).substr(FCursor);
    int p = PosLeftRaw(Z(separator), rest, 0, 1, false);
    if (p < 0)
        return false;
    token.assign(rest.substr(0, std::size_t(p)));
    int used = p + int(Z(separator).size());
    FCursor += std::size_t(used);
    if (consumed)
        *consumed = used;
    return true;
}

void TZQTokenizer::Reset()
{
    FSource.clear();
    // clear() alone usually keeps the capacity, so this asks for the memory to be released as
    // well.
    FSource.shrink_to_fit();
    FCursor = 0;
    FActive = false;
}

namespace {
struct SharedRun {
    TZQTokenizer Tokenizer;
    std::optional<std::string> Token;
};
SharedRun& Run()
{
    static SharedRun run;
    return run;
}
} // namespace

int ZQToken(std::string& out, const char* source, const char* separator)
{
    // A null source continues the current run, whichever form started it. On failure out keeps its
    // old value, and a run that has reached its last separator stays active.
    auto& run = Run();
    if (source)
        run.Tokenizer.Start(source);
    int used = -1;
    if (!separator || !run.Tokenizer.Next(separator, out, &used))
        return -1;
    return used;
}

const char* ZQToken(const char* source, const char* separator)
{
    auto& run = Run();
    if (!source && !separator) {
        run.Tokenizer.Reset();
        run.Token.reset();
        return nullptr;
    }
    // Start copies the source before the old token is dropped, so source may be the pointer
    // returned by the previous call.
    if (source)
        run.Tokenizer.Start(source);
    std::string token;
    run.Token.reset();
    if (!separator || !run.Tokenizer.Next(separator, token))
        return nullptr;
    run.Token = std::move(token);
    // The pointer refers to storage in the shared run, which is why the token is moved there
    // before its address is taken.
    return run.Token->c_str();
}

int ZQFormat(char* buffer, int size, const char* format, ...)
{
    if (!buffer || size <= 0)
        return 0;
    va_list args;
    va_start(args, format);
    // A result of size or more means the output was cut short, since vsnprintf reports the length
    // the full text would have had; a negative result means a formatting error.
    int r = std::vsnprintf(buffer, std::size_t(size), format, args);
    va_end(args);
    return r;
}

bool ZQIsIntStr(std::string_view text)
{
    text = Z(text);
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int ZQStrToInt(std::string_view text, int defaultValue)
{
    text = Z(text);
    if (!ZQIsIntStr(text))
        return defaultValue;
    // The sign is removed before the digits are read, because ZQStrToInt2 would stop at it. "-12"
    // reads as 12 and is negated to -12; "" and "-" pass the check and give 0, not the default.
    bool negative = !text.empty() && text[0] == '-';
    // Unsigned arithmetic wraps where the originals overflowed; never undefined.
    unsigned v = unsigned(ZQStrToInt2(text.substr(negative ? 1 : 0), 0));
    return int(negative ? 0u - v : v);
}

int ZQStrToInt2(std::string_view text, int initial)
{
    return ZQStrToInt3(text, 0, int(text.size()), initial);
}

int ZQStrToInt3(std::string_view text, int start, int count, int initial)
{
    text = Z(text);
    unsigned v = unsigned(initial);
    if (start < 0)
        return initial;
    // Comparing i - start with count avoids forming start + count, which could overflow.
    for (int i = start; i < Len(text) && i - start < count; ++i) {
        char c = text[std::size_t(i)];
        if (c < '0' || c > '9')
            break;
        // With initial 12 and text "34", v goes 12, 123, 1234, so a number can be read in pieces.
        // Unsigned arithmetic makes excess digits wrap.
        v = v * 10u + unsigned(c - '0');
    }
    return int(v);
}

void ZQReplace(std::string& dest, std::string_view text, std::string_view find,
               std::string_view replacement, bool exact)
{
    text = Z(text);
    find = Z(find);
    std::string r;
    r.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Matches are taken left to right without overlap, and the inserted text is not searched
        // again: replacing "aa" in "aaa" by "a" gives "aa". An empty find copies the text
        // unchanged, and the size test upholds MatchAt's precondition.
        if (!find.empty() && i + find.size() <= text.size() && MatchAt(find, text, i, exact)) {
            r.append(replacement);
            i += find.size();
        } else {
            r.push_back(text[i++]);
        }
    }
    dest = std::move(r);
}

void ZQUpper(std::string& text, int count)
{
    std::size_t n = count <= 0 ? text.size() : std::min(text.size(), std::size_t(count));
    for (std::size_t i = 0; i < n; ++i)
        text[i] = ZQUpChar(text[i]);
}

char ZQCharReplace(std::string& text, char c, char replacement, bool exact)
{
    for (char& ch : text)
        if (SameChar(ch, c, exact)) {
            ch = replacement;
            break;
        }
    // The return value is the same whether or not c was found, so it cannot tell the caller if
    // text changed.
    return replacement;
}

} // namespace ZQStrUtils
