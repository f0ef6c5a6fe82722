/*
 * Converts text through per-thread iconv converters, with one shared loop whose callback decides
 * what happens to input that will not convert: give up, replace or drop. The strict, lossy and
 * decoding functions differ only in that callback. The cutting functions measure whole characters
 * in code page 949 bytes, and the field functions build on them to fill and read fixed-size record
 * fields without splitting a character.
 */
#include "platform/Codec.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One converter per thread and direction; iconv_t is not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : FCd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (FCd != reinterpret_cast<iconv_t>(-1))
            iconv_close(FCd);
    }
    iconv_t Get()
    {
        if (FCd == reinterpret_cast<iconv_t>(-1))
            throw ECodecError("Code page 949 converter is not available");
        // Resets the conversion state, since an earlier conversion on this thread may have stopped
        // halfway.
        iconv(FCd, nullptr, nullptr, nullptr, nullptr);
        return FCd;
    }

private:
    iconv_t FCd;
};

iconv_t ToCp()
{
    thread_local Converter c("CP949", "UTF-8");
    return c.Get();
}

iconv_t FromCp()
{
    thread_local Converter c("UTF-8", "CP949");
    return c.Get();
}

// Sequence length told from the lead byte alone. A stray continuation or invalid byte counts as 1,
// so callers still move forward.
std::size_t Utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Converts; on a character that cannot be converted calls onBad(position) which
// appends a replacement and returns the bytes of input to skip, or 0 to give up.
template <class OnBad>
bool Convert(iconv_t cd, std::string_view in, std::string& out, OnBad onBad)
{
    // The output is cleared first, so the input must not be a view of the same string.
    out.clear();
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        std::size_t room = sizeof buf;
        std::size_t r = iconv(cd, &src, &left, &dst, &room);
        // Appended before the result is checked: iconv may have converted part of the input before
        // stopping, and a replacement from onBad must come after that part.
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r != static_cast<std::size_t>(-1))
            continue;
        // The buffer was merely full; src and left have already advanced, so the next round
        // resumes there.
        if (errno == E2BIG)
            continue;
        std::size_t pos = in.size() - left;
        std::size_t skip = onBad(pos, errno == EINVAL);
        if (skip == 0)
            return false;
        // A character cut off at the end can claim more bytes than remain, which would make left
        // wrap around.
        skip = std::min(skip, left);
        src += skip;
        left -= skip;
    }
    return true;
}

} // namespace

bool TryToCp949(std::string_view Utf8, std::string& Cp949)
{
    // Gives up at the first bad character, leaving the part converted so far in Cp949. A missing
    // converter still raises ECodecError instead of returning false.
    return Convert(ToCp(), Utf8, Cp949, [](std::size_t, bool) -> std::size_t { return 0; });
}

std::string ToCp949(std::string_view Utf8)
{
    std::string out;
    std::size_t bad = 0;
    if (!Convert(ToCp(), Utf8, out, [&](std::size_t p, bool) -> std::size_t {
            bad = p;
            return 0;
        })) {
        std::string ch(Utf8.substr(bad, Utf8Length(static_cast<unsigned char>(Utf8[bad]))));
        throw ECodecError("The text holds a character that code page 949 cannot hold: \"" + ch + "\"");
    }
    return out;
}

std::string ToCp949Lossy(std::string_view Utf8)
{
    std::string out;
    Convert(ToCp(), Utf8, out, [&](std::size_t p, bool) -> std::size_t {
        out += '?';
        return Utf8Length(static_cast<unsigned char>(Utf8[p]));
    });
    return out;
}

std::string FromCp949(std::string_view Cp949)
{
    std::string out;
    Convert(FromCp(), Cp949, out, [&](std::size_t p, bool incomplete) -> std::size_t {
        if (incomplete) // a lead byte left dangling at the end: dropped
            return Cp949.size() - p;
        out += "\xEF\xBF\xBD";
        // Skips just the one byte, so the byte after it gets its own chance to decode.
        return 1;
    });
    return out;
}

std::string_view CutCp949(std::string_view Cp949, std::size_t MaxBytes)
{
    std::size_t i = 0;
    while (i < Cp949.size()) {
        std::size_t n = Cp949CharLength(static_cast<unsigned char>(Cp949[i]));
        // The second test also leaves out a lead byte whose partner is missing. With two 2-byte
        // characters and MaxBytes 3, the result is 2 bytes.
        if (i + n > MaxBytes || i + n > Cp949.size())
            break;
        i += n;
    }
    return Cp949.substr(0, i);
}

std::string CutUtf8ToCp949(std::string_view Utf8, std::size_t MaxBytes)
{
    std::size_t bytes = 0, i = 0;
    std::string one;
    while (i < Utf8.size()) {
        std::size_t n = Utf8Length(static_cast<unsigned char>(Utf8[i]));
        if (i + n > Utf8.size())
            n = Utf8.size() - i;
        // Measures each character by converting it alone. For a Hangul syllable after "a", 3 UTF-8
        // bytes weigh 2, so a limit of 2 keeps just "a".
        std::size_t w = TryToCp949(Utf8.substr(i, n), one) ? one.size() : 1;
        if (bytes + w > MaxBytes)
            break;
        bytes += w;
        i += n;
    }
    return std::string(Utf8.substr(0, i));
}

TFieldCopy WriteRawField(void* Field, std::size_t FieldSize, std::string_view Cp949, TFieldTerminator Terminator)
{
    // Zeroing first clears old contents behind a shorter text; the source must therefore not lie
    // inside Field.
    std::memset(Field, 0, FieldSize);
    if (FieldSize == 0)
        return {0, !Cp949.empty()};
    // An 8-byte terminated field has room for 7, so four 2-byte characters are cut to three, and
    // two zero bytes follow.
    std::size_t room = Terminator == ftZeroTerminated ? FieldSize - 1 : FieldSize;
    std::string_view text = CutCp949(Cp949, room);
    std::memcpy(Field, text.data(), text.size());
    // Truncated is also set when a dangling lead byte was dropped, even if the field had room.
    return {text.size(), text.size() < Cp949.size()};
}

TFieldCopy WriteCp949Field(void* Field, std::size_t FieldSize, std::string_view Utf8, TFieldTerminator Terminator)
{
    // Conversion finishes before the field is touched, so an ECodecError leaves its old contents
    // in place.
    return WriteRawField(Field, FieldSize, ToCp949(Utf8), Terminator);
}

std::string_view RawField(const void* Field, std::size_t FieldSize)
{
    if (FieldSize == 0)
        return {};
    const char* p = static_cast<const char*>(Field);
    const void* zero = std::memchr(p, 0, FieldSize);
    // The view points into Field itself and lasts no longer than that memory. A field filled to
    // its full length has no zero, so its whole size is taken.
    return std::string_view(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : FieldSize);
}

std::string ReadCp949Field(const void* Field, std::size_t FieldSize)
{
    return FromCp949(RawField(Field, FieldSize));
}
