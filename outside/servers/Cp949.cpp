/*
 * Converts text between UTF-8 and code page 949 through iconv, and shortens code page 949 bytes at
 * character borders. Both directions share Convert, which hands back the text before a refused
 * byte and that byte's offset. ToCp949 turns a refusal into an exception, while FromCp949 puts in
 * a replacement character and carries on.
 */
#include "Cp949.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace standin {

namespace {

// Converts everything, or stops at the first byte iconv refuses and reports its offset.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out,
             size_t& badAt)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[1024];
    bool ok = true;
    // A full buffer gives E2BIG, which only means another pass: iconv has already moved src and
    // left forward.
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        // Appended before the error test, so the good text ahead of a refused byte is kept;
        // FromCp949 relies on it.
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            // iconv leaves left at the start of the refused sequence. With 10 bytes in and 4 left,
            // the offset is 6.
            badAt = in.size() - left;
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

} // namespace

std::string ToCp949(const std::string& utf8)
{
    std::string out;
    size_t bad = 0;
    if (!Convert("CP949", "UTF-8", utf8, out, bad))
        throw std::runtime_error("text has a character code page 949 cannot hold: " + utf8);
    return out;
}

std::string FromCp949(const std::string& bytes)
{
    std::string result;
    std::string rest = bytes;
    for (;;) {
        std::string part;
        size_t bad = 0;
        if (Convert("UTF-8", "CP949", rest, part, bad)) {
            result += part;
            return result;
        }
        result += part;
        result += "\xEF\xBF\xBD";
        // Drops the good prefix and one refused byte. If byte 1 of 3 is refused, bytes 0 and 1 go
        // and the last is tried alone. Each round removes at least one byte, so the loop ends.
        rest.erase(0, bad + 1);
    }
}

std::string CutCp949(const std::string& bytes, size_t max)
{
    size_t i = 0;
    while (i < bytes.size()) {
        // A byte from 0x81 up leads a two-byte character. With max 3 and two such characters, i
        // stops at 2, since 2 + 2 exceeds 3.
        size_t len = static_cast<unsigned char>(bytes[i]) >= 0x81 ? 2 : 1;
        if (i + len > max)
            break;
        i += len;
    }
    // A lone lead byte at the end moves i one past the size, hence the min.
    return bytes.substr(0, std::min(i, bytes.size()));
}

} // namespace standin
