// The text of a form file: a tokenizer and parser into TFormObject, and the printer.
#include "platform/FormFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Both limits bound the parser's recursion. The root object has depth 0 and depth 100 still
// passes, so 101 objects can nest; a list at depth 32 is refused, so 32 lists can.
constexpr int kMaxObjectDepth = 100;
constexpr int kMaxListDepth = 32;

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Length of the UTF-8 sequence at p (0 when it is not valid).
std::size_t Utf8Length(std::string_view s, std::size_t p)
{
    const auto b = static_cast<unsigned char>(s[p]);
    std::size_t n;
    std::uint32_t cp;
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        n = 2, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        n = 3, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (p + n > s.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[p + i]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, surrogates and code points past 10FFFF. The bytes C0 80, for
    // example, decode to 0 with n = 2, which is below 80 hex and so gives 0.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// Kind tells which of the other fields hold something; a fresh token is End. Line is where the
// token starts, which for a binary block can be well above where it ends.
struct Token {
    enum TKind { End, Ident, Integer, Real, String, Punct, Binary } Kind = End;
    std::string Text;          // ident, string contents, punctuation
    std::int64_t Int = 0;
    double Float = 0;
    bool Hex = false;
    std::vector<std::uint8_t> Bytes;
    int Line = 1;
};

// A recursive descent parser with one token of lookahead: tok is the next token not yet used, and
// each parsing method leaves tok on the first token after its own construct. The first error ends
// the parse with an exception.
class Parser {
public:
    explicit Parser(std::string_view text) : s(text)
    {
        // A byte-order mark is allowed at the start.
        if (s.substr(0, 3) == "\xEF\xBB\xBF")
            pos = 3;
        Advance();
    }

    TFormObject Form()
    {
        if (tok.Kind == Token::End)
            Fail(tok.Line, "the form file is empty; \"object\" expected");
        TFormObject root = Object(0);
        if (tok.Kind != Token::End)
            Fail(tok.Line, "text after the end of the form");
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& text) { throw EFormFileError(line, text); }

    // The one place that counts lines. That is enough because a text cannot hold a raw line break
    // and BinaryBlock() skips its blanks through here.
    void SkipBlanks()
    {
        while (pos < s.size()) {
            const char c = s[pos];
            if (c == '\n')
                ++line, ++pos;
            else if (c == ' ' || c == '\t' || c == '\r')
                ++pos;
            else
                break;
        }
    }

    void Advance()
    {
        SkipBlanks();
        // The reset clears what the last token left behind, and at the end of the input it is
        // already the End token.
        tok = Token{};
        tok.Line = line;
        if (pos >= s.size())
            return;
        const char c = s[pos];
        if (IsIdentStart(c)) {
            const std::size_t start = pos;
            // A point joins the name only when another name follows, so Font.Name is one token,
            // while the point in "Font." is left over and fails as an unexpected character.
            while (pos < s.size() && (IsIdentChar(s[pos]) || (s[pos] == '.' && pos + 1 < s.size() && IsIdentStart(s[pos + 1]))))
                ++pos;
            tok.Kind = Token::Ident;
            tok.Text = std::string(s.substr(start, pos - start));
        } else if (IsDigit(c) || c == '$' || (c == '-' && pos + 1 < s.size() && (IsDigit(s[pos + 1]) || s[pos + 1] == '$'))) {
            // A minus with neither a digit nor $ after it does not get here and ends as an
            // unexpected character.
            Number();
        } else if (c == '"') {
            String();
        } else if (c == '{') {
            BinaryBlock();
        } else if (c == '=' || c == ':' || c == '(' || c == ')' || c == '[' || c == ']' || c == ',') {
            tok.Kind = Token::Punct;
            tok.Text = std::string(1, c);
            ++pos;
        } else {
            const auto b = static_cast<unsigned char>(c);
            char buf[48];
            if (b >= 0x20 && b < 0x7F)
                std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
            else
                std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", b);
            Fail(line, buf);
        }
    }

    void Number()
    {
        const std::size_t start = pos;
        bool negative = false;
        if (s[pos] == '-')
            negative = true, ++pos;
        if (pos < s.size() && s[pos] == '$') {
            ++pos;
            const std::size_t digits = pos;
            std::uint64_t v = 0;
            while (pos < s.size() && HexDigit(s[pos]) >= 0) {
                // Sixteen digits fill 64 bits, so v cannot overflow. Leading zeros count towards
                // the sixteen.
                if (pos - digits >= 16)
                    Fail(line, "number out of range");
                v = v * 16 + std::uint64_t(HexDigit(s[pos++]));
            }
            if (pos == digits)
                Fail(line, "hex digits expected after $");
            // The sign is applied afterwards, so the lowest 64-bit integer cannot be written in
            // hex, though its decimal form is accepted.
            if (v > std::uint64_t(INT64_MAX))
                Fail(line, "number out of range");
            tok.Kind = Token::Integer;
            tok.Int = negative ? -std::int64_t(v) : std::int64_t(v);
            tok.Hex = true;
        } else {
            bool isFloat = false;
            // This scan only finds where the number stops; from_chars judges it. For 1.2.3 the
            // scan takes all five characters, from_chars stops at the second point, and p != last
            // reports the error. A sign is taken only straight after an e, so "1-2" gives the two
            // tokens 1 and -2.
            while (pos < s.size()) {
                const char c = s[pos];
                if (IsDigit(c))
                    ++pos;
                else if (c == '.' || c == 'e' || c == 'E')
                    isFloat = true, ++pos;
                else if ((c == '+' || c == '-') && (s[pos - 1] == 'e' || s[pos - 1] == 'E'))
                    ++pos;
                else
                    break;
            }
            const char* first = s.data() + start;
            const char* last = s.data() + pos;
            if (isFloat) {
                tok.Kind = Token::Real;
                auto [p, ec] = std::from_chars(first, last, tok.Float);
                if (ec != std::errc() || p != last)
                    Fail(line, "bad number " + std::string(first, last));
            } else {
                tok.Kind = Token::Integer;
                auto [p, ec] = std::from_chars(first, last, tok.Int);
                if (ec == std::errc::result_out_of_range)
                    Fail(line, "number out of range");
                if (ec != std::errc() || p != last)
                    Fail(line, "bad number " + std::string(first, last));
            }
        }
        // Without this, 12abc would pass as the number 12 followed by the name abc.
        if (pos < s.size() && IsIdentChar(s[pos]))
            Fail(line, "bad number " + std::string(s.substr(start, pos + 1 - start)));
    }

    void String()
    {
        ++pos;
        std::string out;
        while (true) {
            // A text has to close on its own line, so a missing quote is reported where the text
            // began instead of swallowing the lines below.
            if (pos >= s.size() || s[pos] == '\n')
                Fail(tok.Line, "unterminated text");
            const char c = s[pos];
            if (c == '"') {
                ++pos;
                break;
            }
            if (c == '\\') {
                if (pos + 1 >= s.size())
                    Fail(line, "unterminated text");
                const char e = s[pos + 1];
                // pos now stands after the escape letter, so for \x the two digits are at pos and
                // pos + 1.
                pos += 2;
                switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'x': {
                    // \x1B gives h = 1 and l = 11, hence byte 27. A first digit of 8 or more is
                    // refused because a lone byte from 80 up would break the UTF-8 of the text.
                    const int h = pos + 1 < s.size() ? HexDigit(s[pos]) : -1;
                    const int l = h >= 0 ? HexDigit(s[pos + 1]) : -1;
                    if (h < 0 || l < 0 || h >= 8)
                        Fail(line, "bad \\x escape (two hex digits below 80 expected)");
                    out += char(h * 16 + l);
                    pos += 2;
                    break;
                }
                default: Fail(line, std::string("bad escape \\") + e);
                }
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                Fail(line, "control character in a text (use an escape)");
            // The whole sequence is checked and copied at once, so the loop never lands in the
            // middle of a character.
            const std::size_t n = Utf8Length(s, pos);
            if (n == 0)
                Fail(line, "text is not valid UTF-8");
            out.append(s.substr(pos, n));
            pos += n;
        }
        tok.Kind = Token::String;
        tok.Text = std::move(out);
    }

    void BinaryBlock()
    {
        ++pos;
        // The first digit of a byte waits here until its partner arrives; -1 means none is
        // waiting. In 4F the 4 waits, then 4 * 16 + 15 gives 79. Blanks and line breaks may stand
        // anywhere, even between the two digits.
        int high = -1;
        while (true) {
            SkipBlanks();
            if (pos >= s.size())
                Fail(tok.Line, "unterminated binary block (\"}\" expected)");
            const char c = s[pos++];
            if (c == '}')
                break;
            const int d = HexDigit(c);
            if (d < 0)
                Fail(line, "hex digit expected in a binary block");
            if (high < 0)
                high = d;
            else {
                tok.Bytes.push_back(std::uint8_t(high * 16 + d));
                high = -1;
            }
        }
        if (high >= 0)
            Fail(line, "odd number of hex digits in a binary block");
        tok.Kind = Token::Binary;
    }

    // Keywords are ordinary Ident tokens, told apart only where the grammar asks. So "end" can be
    // a property's value but not a property's name.
    bool IsWord(const char* w) const { return tok.Kind == Token::Ident && SameText(tok.Text, w); }
    bool IsPunct(char c) const { return tok.Kind == Token::Punct && tok.Text[0] == c; }

    std::string ExpectIdent(const char* what)
    {
        if (tok.Kind != Token::Ident)
            Fail(tok.Line, std::string(what) + " expected");
        // The text has to be copied before Advance(), which replaces tok.
        std::string t = tok.Text;
        Advance();
        return t;
    }

    // Expects tok on "object" and leaves it after the matching "end". Properties and child objects
    // may be mixed in the text, but they go to separate lists, so their order relative to each
    // other is not kept.
    TFormObject Object(int depth)
    {
        if (depth > kMaxObjectDepth)
            Fail(tok.Line, "objects nested too deeply");
        if (!IsWord("object"))
            Fail(tok.Line, "\"object\" expected");
        TFormObject obj;
        obj.Line = tok.Line;
        Advance();
        // Whether this was the name or the class shows only at the next token: "object Ok:
        // TButton" has both, while "object TButton" leaves Name empty.
        std::string first = ExpectIdent("a component name or class");
        if (IsPunct(':')) {
            Advance();
            obj.Name = first;
            obj.ClassName = ExpectIdent("a class name");
        } else {
            obj.ClassName = first;
        }
        // The tokenizer takes dotted names as one token, which property names may use, so the
        // point has to be refused here.
        if (obj.Name.find('.') != std::string::npos || obj.ClassName.find('.') != std::string::npos)
            Fail(obj.Line, "a name cannot hold a point");
        while (true) {
            if (tok.Kind == Token::End)
                Fail(tok.Line, "the file ends inside " + (obj.Name.empty() ? obj.ClassName : obj.Name) +
                                   " (line " + std::to_string(obj.Line) + "); \"end\" expected");
            if (IsWord("end")) {
                obj.EndLine = tok.Line;
                Advance();
                return obj;
            }
            if (IsWord("object")) {
                obj.Children.push_back(Object(depth + 1));
                continue;
            }
            TFormProperty prop;
            prop.Line = tok.Line;
            prop.Name = ExpectIdent("a property name, \"object\" or \"end\"");
            if (!IsPunct('='))
                Fail(tok.Line, "\"=\" expected after " + prop.Name);
            Advance();
            prop.Value = Value(0);
            // A property name that occurs twice is not refused; both entries are kept in the order
            // of the text.
            obj.Props.push_back(std::move(prop));
        }
    }

    // Each case has to leave tok on the last token of its value, since the Advance() at the end
    // steps over it. That is why the set and list loops stop at the closing bracket without
    // consuming it. Moving out of tok is fine for the same reason: it is replaced right after.
    TFormValue Value(int depth)
    {
        TFormValue v;
        v.Line = tok.Line;
        switch (tok.Kind) {
        case Token::Integer: v.Kind = TFormValue::vInteger, v.Int = tok.Int, v.Hex = tok.Hex; break;
        case Token::Real: v.Kind = TFormValue::vFloat, v.Float = tok.Float; break;
        case Token::String: v.Kind = TFormValue::vString, v.Str = std::move(tok.Text); break;
        case Token::Ident:
            if (tok.Text.find('.') != std::string::npos)
                Fail(tok.Line, "a value cannot be a dotted name");
            v.Kind = TFormValue::vIdent, v.Str = std::move(tok.Text);
            break;
        case Token::Binary: v.Kind = TFormValue::vBinary, v.Bytes = std::move(tok.Bytes); break;
        case Token::Punct:
            if (tok.Text[0] == '[') {
                v.Kind = TFormValue::vSet;
                Advance();
                while (!IsPunct(']')) {
                    // A comma is required before each element but the first, and an element has to
                    // follow it, so [a,] is refused.
                    if (!v.Names.empty()) {
                        if (!IsPunct(','))
                            Fail(tok.Line, "\",\" or \"]\" expected");
                        Advance();
                    }
                    if (tok.Kind != Token::Ident || tok.Text.find('.') != std::string::npos)
                        Fail(tok.Line, "a set element expected");
                    v.Names.push_back(tok.Text);
                    Advance();
                }
                break;
            }
            if (tok.Text[0] == '(') {
                if (depth >= kMaxListDepth)
                    Fail(tok.Line, "lists nested too deeply");
                v.Kind = TFormValue::vList;
                Advance();
                // Items are separated by blanks alone; a comma would reach Value() and be refused
                // there.
                while (!IsPunct(')')) {
                    if (tok.Kind == Token::End)
                        Fail(tok.Line, "the file ends inside a list (line " + std::to_string(v.Line) + "); \")\" expected");
                    v.Items.push_back(Value(depth + 1));
                }
                break;
            }
            // Fail() does not return, so this does not run on into the next case.
            Fail(tok.Line, "a value expected, not \"" + tok.Text + "\"");
        case Token::End:
            Fail(tok.Line, "the file ends where a value is expected");
        }
        Advance();
        return v;
    }

    // The parser only views the text, so the caller's buffer has to outlive it. pos stands just
    // after tok, and line belongs to pos, not to tok.
    std::string_view s;
    std::size_t pos = 0;
    int line = 1;
    Token tok;
};

// ---------------------------------------------------------------- printing

void Indent(std::string& out, int level) { out.append(std::size_t(level) * 2, ' '); }

// Writes the escapes that Parser::String() reads. Bytes from 80 up go out unchanged, so UTF-8 text
// stays readable in the file.
void PrintString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: bytes from 80 up would be negative there and
            // be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The caller has already indented the line on which the value starts; level is that line's level,
// and only the lines after it are indented here.
void PrintValue(std::string& out, const TFormValue& v, int level)
{
    char buf[64];
    switch (v.Kind) {
    // An unset value has no notation of its own and reads back as an empty list.
    case TFormValue::vNone: out += "()"; break;
    case TFormValue::vInteger:
        // 255 becomes $000000FF. A negative value goes out in decimal, as its 64-bit pattern would
        // exceed what the parser accepts in hex.
        if (v.Hex && v.Int >= 0)
            std::snprintf(buf, sizeof buf, "$%08llX", static_cast<unsigned long long>(v.Int));
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.Int));
        out += buf;
        break;
    case TFormValue::vFloat: {
        // These are the names FormFloatIdent knows. The parser brings them back as identifiers,
        // which TReader::ReadFloat turns into numbers again.
        if (!std::isfinite(v.Float)) {
            out += std::isnan(v.Float) ? "NaN" : v.Float > 0 ? "Inf" : "NegInf";
            break;
        }
        // Without a format, to_chars gives the shortest digits that read back as the same double.
        // The value 3 comes out as "3" and gets ".0" below, or it would be parsed as an integer.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.Float);
        std::string text(buf, ec == std::errc() ? p : buf);
        if (text.find_first_of(".eE") == std::string::npos)   // keep it a float
            text += ".0";
        out += text;
        break;
    }
    case TFormValue::vString: PrintString(out, v.Str); break;
    case TFormValue::vIdent: out += v.Str; break;
    case TFormValue::vSet:
        out += '[';
        for (std::size_t i = 0; i < v.Names.size(); ++i)
            out += (i ? ", " : "") + v.Names[i];
        out += ']';
        break;
    case TFormValue::vList:
        if (v.Items.empty()) {
            out += "()";
            break;
        }
        out += "(\n";
        for (const auto& item : v.Items) {
            Indent(out, level + 1);
            PrintValue(out, item, level + 1);
            out += '\n';
        }
        Indent(out, level);
        out += ')';
        break;
    case TFormValue::vBinary: {
        if (v.Bytes.empty()) {
            out += "{}";
            break;
        }
        static const char digits[] = "0123456789ABCDEF";
        out += "{";
        for (std::size_t i = 0; i < v.Bytes.size(); ++i) {
            // Each line holds 32 bytes, or 64 digits. The test is true for i = 0 too, which puts
            // the first digits on a line below the brace.
            if (i % 32 == 0) {
                out += '\n';
                Indent(out, level + 1);
            }
            out += digits[v.Bytes[i] >> 4];
            out += digits[v.Bytes[i] & 15];
        }
        out += '\n';
        Indent(out, level);
        out += '}';
        break;
    }
    }
}

// Properties go before children whatever their order was in the text that was parsed. Names and
// classes are written as they stand, without any check or escape.
void PrintObject(std::string& out, const TFormObject& o, int level)
{
    Indent(out, level);
    out += "object ";
    if (!o.Name.empty())
        out += o.Name + ": ";
    out += o.ClassName;
    out += '\n';
    for (const auto& p : o.Props) {
        Indent(out, level + 1);
        out += p.Name;
        out += " = ";
        PrintValue(out, p.Value, level + 1);
        out += '\n';
    }
    for (const auto& c : o.Children)
        PrintObject(out, c, level + 1);
    Indent(out, level);
    out += "end\n";
}

} // namespace

// The result holds its own strings, so Text is needed only during the call. Malformed text throws
// EFormFileError with the line.
TFormObject ParseFormText(std::string_view Text) { return Parser(Text).Form(); }

std::string FormObjectToText(const TFormObject& Object)
{
    std::string out;
    PrintObject(out, Object, 0);
    return out;
}
