// The signal-definition file, the term records and the parameter-name table.
#include "signals/Signal_manager/Manager.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Term record offsets.
constexpr int kIndicatorCode = 0;
// The condition code of set 1 is the byte right after this one.
constexpr int kConditionCode0 = 2;
// Each set holds 12 entries of 8 bytes, a kind byte at +0 and a 32-bit value at +4: 4 + 96 = 100,
// and 100 + 96 = 196.
constexpr int kIndicatorSet0 = 4, kIndicatorSet1 = 100;
constexpr int kConditionSet0 = 196, kConditionSet1 = 292;
// The counts are whole entries before the next table: 16 here, then 15, 31 and 15. Division drops
// the leftover bytes, so an entry inside its count stays inside its table.
constexpr int kText1 = 408, kText1Size = 68, kText1Count = (1496 - 408) / 68;
constexpr int kText2 = 1496, kText2Size = 64, kText2Count = (2508 - 1496) / 64;
constexpr int kName3 = 2508, kName3Size = 64, kName3Count = (4544 - 2508) / 64;
constexpr int kSelector = 4544;
constexpr int kName4 = 4568, kName4Size = 176, kName4Count = (7248 - 4568) / 176;
constexpr int kBarsAgo = 7248, kLookback = 7252, kExtra = 7256;

// File layout of one slot's head.
constexpr int kWordSize = 4, kExpressionSize = 50, kBlockSize = 628, kFlagsSize = 15;

// Signed, so the byte 0xFF reads as -1.
int8_t I8(const TSearch_TermInfo& t, int off) { return static_cast<int8_t>(t.Bytes[off]); }

// Built byte by byte, so neither the host's byte order nor the alignment of off matters. The bytes
// 2C 01 00 00 give 300.
int32_t I32(const TSearch_TermInfo& t, int off)
{
    const uint8_t* p = t.Bytes + off;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// A NUL-terminated text inside a fixed field; never reads past the field.
std::string FieldText(const TSearch_TermInfo& t, int off, int size)
{
    const char* p = reinterpret_cast<const char*>(t.Bytes + off);
    return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

// The class library's float conversion, independent of the locale: optional blanks
// around an optional sign, digits with an optional point and exponent. Words such as
// "nan" or "inf" are not numbers there, so no NaN or infinity reaches a parameter.
double StrToFloat(const std::string& text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading '+'.
    if (first < last && (*first == '+' || *first == '-')) negative = *first++ == '-';
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // from_chars would itself take a '-', so "+-5" has to be refused here. Empty text, trailing
    // characters and out-of-range values such as "1e999" throw as well; the isfinite test catches
    // "nan" and "inf", which from_chars does parse.
    if (first == last || *first == '+' || *first == '-' || ec != std::errc() || ptr != last ||
        !std::isfinite(v))
        throw ESignalConvertError("'" + text + "' is not a valid floating point value");
    return negative ? -v : v;
}

// UTF-8 to code page 949; false when a character has no code page 949 form.
bool ToCp949(const std::string& utf8, std::string& out)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Large enough, as code page 949 uses at most two bytes for a character and UTF-8 at least
    // one.
    out.assign(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
    out.resize(out.size() - outLeft);
    return true;
}

// "/opt/x/Bin/" becomes "/opt/x/": every "/bin/" component, letters in any case.
fs::path WithoutBin(const fs::path& folder)
{
    std::string s = folder.generic_string();
    // The added slash lets a folder ending in "/Bin" match too. lower is a same-length copy, so
    // index i fits both strings.
    if (s.empty() || s.back() != '/') s += '/';
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string result;
    size_t i = 0;
    while (i < s.size()) {
        if (lower.compare(i, 5, "/bin/") == 0) {
            // Skipping four of the five characters lets "/x/bin/bin/" shrink to "/x/", since the
            // remaining slash begins the second match.
            i += 4;  // the closing slash stays and may start the next match
        } else {
            result += s[i++];
        }
    }
    return fs::path(result);
}

// Uses the Linux link to the running executable, and the current directory if that cannot be read.
fs::path ProgramFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

// The relative path below folder, each component matched without regard to case when
// the exact name is missing.
fs::path Resolve(const fs::path& folder, const fs::path& relative)
{
    fs::path p = folder;
    std::error_code ec;
    for (const fs::path& part : relative) {
        fs::path exact = p / part;
        if (fs::exists(exact, ec)) {
            p = exact;
            continue;
        }
        std::string want = part.string();
        auto same = [&](const std::string& name) {
            return name.size() == want.size() &&
                   std::equal(name.begin(), name.end(), want.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   });
        };
        fs::path found;
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
            if (same(it->path().filename().string())) {
                found = it->path();
                break;
            }
        // No entry matches, so the path of the missing component is returned without the later
        // parts; opening it fails and the caller handles that.
        if (found.empty()) return exact;
        p = found;
    }
    return p;
}

}  // namespace

TSignalManager::TSignalManager(fs::path programFolder)
    : programFolder_(WithoutBin(programFolder.empty() ? ProgramFolder() : programFolder)),
      slots_(new TSearch_DataInfo[4]())
{
    // The empty last part makes the folder end in a separator.
    SignalFolder = programFolder_ / "Data" / "Signal" / "";
}

TSignalManager::~TSignalManager()
{
    for (int i = 0; i < 15; ++i) FreeLetter(i);
}

// The parameter table is read first because names are turned into values while the term records
// load. If the signal file cannot be opened, the slots stay as they were.
void TSignalManager::Load_SignalFile(const std::string& path)
{
    Set_TextParam();
    std::ifstream f(fs::path(path), std::ios::binary);
    if (!f) return;
    LoadSignalStream(f);
}

void TSignalManager::Load_SignalBytes(std::string_view signalFile, std::string_view paramTable)
{
    SetTextParamText(std::string(paramTable));
    std::istringstream f{std::string(signalFile)};
    LoadSignalStream(f);
}

// A slot is a head of 4 + 50 + 628 + 15 = 697 bytes, then 7584 bytes for each flag set among 1 to
// 14; two terms make 15865 bytes. Block comes before the flags in the file, unlike in the struct.
// Once a read falls short, later reads return nothing, so the following slots are cleared too.
void TSignalManager::LoadSignalStream(std::istream& f)
{
    auto read = [&](void* dst, std::streamsize size) {
        f.read(static_cast<char*>(dst), size);
        return f.gcount() == size;
    };
    for (int s = 0; s < 4; ++s) {
        // Set_SearchData and Get_Param work on the current slot, so this must be set before any
        // term is loaded.
        current_ = s;
        TSearch_DataInfo& slot = slots_[s];
        slot.TermCount = 0;
        bool whole = read(&slot.Word, kWordSize) && read(slot.Expression, kExpressionSize) &&
                     read(slot.Block, kBlockSize) && read(slot.Flags, kFlagsSize);
        for (int k = 1; whole && k <= 14; ++k) {
            if (!slot.Flags[k]) continue;
            if (!read(slot.Terms[k].Bytes, TSearch_TermInfo::Size)) {
                whole = false;
                break;
            }
            // The highest term number present, not how many there are: flags 1 and 4 give 4.
            slot.TermCount = k;
            Set_SearchData(k);
        }
        if (!whole) {
            // A slot the file does not hold in full evaluates to 0, never to stale terms.
            std::memset(slot.Flags, 0, sizeof slot.Flags);
            slot.TermCount = 0;
        }
    }
}

// slots must point to four records. They are copied whole and the Terms are not parsed again, so
// the caller's Slots must already be filled. Null changes nothing.
void TSignalManager::Set_SignalData(const TSearch_DataInfo* slots)
{
    if (slots) std::memcpy(static_cast<void*>(slots_.get()), slots, 4 * sizeof(TSearch_DataInfo));
}

// Both lists stay the caller's and must live as long as Calculate may be called.
void TSignalManager::Set_Data(TZQList* dayData, TZQList* result)
{
    dayData_ = dayData;
    result_ = result;
}

// Builds the evaluated form of term k from its raw record in the current slot. Term 1 becomes
// letter 0, and a k outside 1 to 14 is ignored.
void TSignalManager::Set_SearchData(int32_t k)
{
    if (k < 1 || k > 14) return;
    TSearch_TermSlot& slot = slots_[current_].Slots[k];
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    slot.Letter = k - 1;
    slot.Extra = I32(slots_[current_].Terms[k], kExtra);
    slot.Zero = 0;
    Set_SearchStructer(&slot.Search, k);
}

void TSignalManager::Set_SearchStructer(_SearchStructer* s, int32_t k)
{
    if (!s || k < 1 || k > 14) return;
    const TSearch_TermInfo& t = slots_[current_].Terms[k];
    // A first condition entry of kind 5 (ofSelector) uses the selector byte as a parameter value,
    // so the byte does not choose a set then.
    int selector = I8(t, kConditionSet0) == 5 ? 0 : I8(t, kSelector);
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->BarsAgo = I8(t, kBarsAgo);
    s->Lookback = I32(t, kLookback);
    s->JipyoCode = I8(t, kIndicatorCode);
    // Only sets 0 and 1 exist; any other selector reads set 0.
    s->CalcCode = I8(t, kConditionCode0 + (selector == 1 ? 1 : 0));
    auto param = [&](int set0, int set1, int i) {
        // With selector 1, an entry of kind 0 in set 1 falls back to the same entry of set 0. For
        // indicator entry 2 that means offset 116, or else 20.
        int entry = (selector == 1 && I8(t, set1 + 8 * i) != 0 ? set1 : set0) + 8 * i;
        return Get_Param(static_cast<ObjectFlag>(I8(t, entry)), I32(t, entry + 4), k);
    };
    for (int i = 0; i < 12; ++i) {
        s->JipyoParam[i] = param(kIndicatorSet0, kIndicatorSet1, i);
        s->CalcParam[i] = param(kConditionSet0, kConditionSet1, i);
    }
}

// Turns one parameter entry into a number; v is a table index, except for ofSelector, which
// ignores it. Text that is not a number throws ESignalConvertError, which nothing in the loading
// calls catches.
double TSignalManager::Get_Param(ObjectFlag kind, int32_t v, int32_t k)
{
    if (k < 1 || k > 14) return 0.0;
    const TSearch_TermInfo& t = slots_[current_].Terms[k];
    // Entry indexes come from the file: one outside its table yields 0.0.
    auto inside = [&](int count) { return v >= 0 && v < count; };
    switch (kind) {
    case ofText1:
        return inside(kText1Count) ? StrToFloat(FieldText(t, kText1 + kText1Size * v, kText1Size)) : 0.0;
    case ofText2:
        return inside(kText2Count) ? StrToFloat(FieldText(t, kText2 + kText2Size * v, kText2Size)) : 0.0;
    case ofName: {
        if (!inside(kName3Count)) return 0.0;
        int entry = kName3 + kName3Size * v;
        std::string name = FieldText(t, entry + 12, kName3Size - 12);
        double x = TextParamBytes(name.data(), name.size());
        // If the entry's first word is 1, values up to 4 are mirrored: 1 becomes 3 and 4 becomes
        // 0, while 6 stays 6.
        return I32(t, entry) == 1 && x <= 4.0 ? 4.0 - x : x;
    }
    case ofNameOr: {
        if (!inside(kName4Count)) return 0.0;
        int entry = kName4 + kName4Size * v;
        std::string name = FieldText(t, entry, 48);
        double x = TextParamBytes(name.data(), name.size());
        // A name absent from the table takes the number stored behind it in the record.
        return x == -1.0 ? I32(t, entry + 48) : x;
    }
    case ofSelector: return I8(t, kSelector);
    default: return 0.0;
    }
}

// If the table file cannot be opened, the names loaded earlier stay in force.
void TSignalManager::Set_TextParam()
{
    std::ifstream f(Resolve(programFolder_, fs::path("Data") / "Search" / "ParamData.dat"),
                    std::ios::binary);
    if (!f) return;
    SetTextParamText(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
}

// A name's value is its position within its group, and an empty line starts a new group: the lines
// A, B, empty, C give A = 0, B = 1, C = 0. Reading stops at "////" or after 100 names.
void TSignalManager::SetTextParamText(const std::string& text)
{
    // Text-mode reading: a CR LF pair is one line end.
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) bytes += text[i];

    paramCount_ = 0;
    int group = 0;
    size_t pos = 0;
    // Chunks of at most 19 bytes, each ending at a line end (kept) or after the 19th byte.
    while (pos < bytes.size() && paramCount_ < 100) {
        // A line of 25 bytes becomes two names of 19 and 6 bytes. After a name of exactly 19 bytes
        // its line end forms the next chunk alone, which restarts the group like an empty line.
        size_t end = pos;
        while (end < bytes.size() && end - pos < 19 && bytes[end] != '\n') ++end;
        if (end < bytes.size() && end - pos < 19 && bytes[end] == '\n') ++end;
        std::string chunk = bytes.substr(pos, end - pos);
        pos = end;
        if (chunk == "////" || chunk == "////\n") break;
        if (chunk == "\n") {
            group = 0;
            continue;
        }
        if (!chunk.empty() && chunk.back() == '\n') chunk.pop_back();
        paramNames_[paramCount_] = chunk;
        paramValues_[paramCount_] = group;
        ++paramCount_;
        ++group;
    }
}

// Compares raw bytes and full length, so case and blanks count. The first of two equal names wins,
// and -1.0 means not found.
double TSignalManager::TextParamBytes(const char* name, size_t len) const
{
    for (int i = 0; i < paramCount_; ++i)
        if (paramNames_[i].size() == len && std::memcmp(paramNames_[i].data(), name, len) == 0)
            return paramValues_[i];
    return -1.0;
}

double TSignalManager::Get_TextParam(const std::string& name) const
{
    std::string raw;
    // A name that cannot be converted gives the same -1.0 as one missing from the table.
    if (!ToCp949(name, raw)) return -1.0;
    return TextParamBytes(raw.data(), raw.size());
}
