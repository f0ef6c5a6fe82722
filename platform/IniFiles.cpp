/*
 * Reads and writes settings files as a list of lines, each holding its raw bytes beside what they
 * parse to. Reads take the lines from Current, which parses the file again when the cache may be
 * stale, and then pick the first match with FindSection and FindKey. Writes change a copy of those
 * lines and pass it to Store, which saves at once or, between BeginUpdate and UpdateFile, only
 * keeps it in the cache. Save writes the raw bytes back, so lines a write does not touch keep
 * their text, though line ends become CR LF.
 */
#include "platform/IniFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ctime>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Codec.h"

namespace {

enum class Kind { Other, Section, Key };

// One line of the file: its bytes as they are on disk, and what they say.
struct Line {
    std::string Raw;
    Kind K = Kind::Other;
    std::string Name;   // section or key name
    std::string Value;  // key value, blanks and quotes removed
};

// Decodes and classifies one line without its line break. Blank lines, comments starting with ';'
// and lines without '=' stay Other, so lookups pass over them but Raw still carries them back to
// disk.
Line Parse(std::string raw)
{
    Line l;
    l.Raw = std::move(raw);
    std::string text = Trim(FromCp949(l.Raw));
    if (text.empty() || text[0] == ';')
        return l;
    if (text[0] == '[') {
        auto close = text.find(']');
        l.K = Kind::Section;
        // For "[Main]" the bracket is at 5, so 4 characters from position 1 give "Main". Without a
        // closing bracket the rest of the line is the name.
        l.Name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return l;
    }
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c".
    auto eq = text.find('=');
    if (eq == std::string::npos)
        return l;
    l.K = Kind::Key;
    l.Name = Trim(text.substr(0, eq));
    l.Value = Trim(text.substr(eq + 1));
    // Blanks were trimmed before this, so those inside the quotes survive. The size check keeps a
    // value that is a single quote character from counting as its own closing quote.
    if (l.Value.size() >= 2 && (l.Value.front() == '"' || l.Value.front() == '\'') &&
        l.Value.back() == l.Value.front())
        l.Value = l.Value.substr(1, l.Value.size() - 2);
    return l;
}

// Builds a new line by encoding the text and parsing it back, so a line just written reads the
// same as one loaded from disk.
Line Make(const std::string& text)
{
    return Parse(ToCp949(text));
}

// Takes CR LF, a lone CR or a lone LF as one line break. "a\r\n\r\nb" gives "a", an empty line and
// "b"; a break at the very end adds no further line.
std::vector<Line> Split(std::string_view bytes)
{
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t start = i;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        lines.push_back(Parse(std::string(bytes.substr(start, i - start))));
        if (i < bytes.size() && bytes[i] == '\r')
            ++i;
        if (i < bytes.size() && bytes[i] == '\n')
            ++i;
    }
    return lines;
}

std::vector<Line> Load(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    // A file that cannot be opened reads as one without lines, so reads give their defaults and
    // the first write creates it.
    if (!in)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Split(bytes);
}

void Save(const std::string& fileName, const std::vector<Line>& lines)
{
    std::string bytes;
    for (const Line& l : lines) {
        bytes += l.Raw;
        bytes += "\r\n";
    }
    // Through a new file and a rename, so that a failure half-way never leaves a
    // settings file cut short. The new file has a name nobody can guess or plant a link
    // under, and it is born with the original's mode: never, not even for a moment, more
    // open than the file it replaces.
    struct stat st {};
    bool existed = ::stat(fileName.c_str(), &st) == 0;
    // An existing file passes on its permission bits; a new one asks for 0666, which the process's
    // umask then narrows.
    mode_t mode = existed ? (st.st_mode & 07777) : 0666;
    std::string temp;
    int fd = -1;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        temp = fileName + suffix + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        // Only a name already taken is worth another random suffix; other errors would come back
        // on each try.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EIniFileException("Unable to write to " + fileName);
    // The umask may have removed bits when the file was created, and open was given only the lower
    // nine; fchmod brings back the original's full mode.
    bool written = !existed || ::fchmod(fd, mode) == 0;
    // write may take only part of the bytes, so the loop goes on from done. An interrupted call is
    // repeated, and a result of 0 counts as failure, which keeps the loop from spinning.
    for (std::size_t done = 0; written && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // close comes first in the test so that the descriptor is released even after a failed write;
    // an error it reports also counts as a failed save.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        throw EIniFileException("Unable to write to " + fileName);
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        throw EIniFileException("Unable to write to " + fileName);
    }
}

// Index of the first section header with this name, or -1.
int FindSection(const std::vector<Line>& lines, const std::string& section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].K == Kind::Section && SameText(lines[i].Name, section))
            return static_cast<int>(i);
    return -1;
}

// One past the last line of the section starting at header.
int SectionEnd(const std::vector<Line>& lines, int header)
{
    int i = header + 1;
    while (i < static_cast<int>(lines.size()) && lines[static_cast<std::size_t>(i)].K != Kind::Section)
        ++i;
    return i;
}

int FindKey(const std::vector<Line>& lines, int header, const std::string& ident)
{
    int end = SectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (lines[static_cast<std::size_t>(i)].K == Kind::Key && SameText(lines[static_cast<std::size_t>(i)].Name, ident))
            return i;
    return -1;
}

// A break left in a name or value would start a new line on the next parse. Each character is
// replaced by itself, so CR LF becomes two blanks.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

// What tells one state of the file from another. Device and inode are included because a save by
// rename brings in a new file, even when size and time happen to match.
struct Stamp {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    std::int64_t MTimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& fileName)
{
    Stamp s;
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        return s;
    s.Exists = true;
    s.Dev = st.st_dev;
    s.Ino = st.st_ino;
    s.Size = st.st_size;
    s.MTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace

// State kept between calls. FileStamp belongs to the last load or save, Trusted says whether an
// equal stamp is enough to reuse Lines, and Dirty marks held writes that UpdateFile has to save.
struct TIniFile::Cache {
    Stamp FileStamp;
    bool Trusted = false;
    bool Deferred = false;   // between BeginUpdate and UpdateFile: the lines are the truth
    bool Dirty = false;
    std::vector<Line> Lines;
};

// A file changed within the last two seconds may change again without its time
// stamp moving (file times are coarse); such a parse is not trusted.
static bool Settled(const Stamp& s)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    // A file stamped at 10.0 s is settled at 12.1 s but not at 12.0 s. A time stamp in the future
    // gives a negative age and is not settled either.
    return nowNs - s.MTimeNs > 2000000000LL;
}

// The parsed file, parsed again when it changed on disk (every write replaces the
// file, so another writer always shows as a new file).
static const std::vector<Line>& Current(const std::string& fileName, std::shared_ptr<TIniFile::Cache>& cache)
{
    if (cache && cache->Deferred)
        return cache->Lines;
    // Taken before the load, so a change made while the file is being read shows up as a different
    // stamp on the next call.
    Stamp now = StampOf(fileName);
    if (!cache || !cache->Trusted || !(cache->FileStamp == now) || !now.Exists) {
        if (!cache)
            cache = std::make_shared<TIniFile::Cache>();
        cache->Lines = Load(fileName);
        cache->FileStamp = now;
        cache->Trusted = now.Exists && Settled(now);
    }
    return cache->Lines;
}

// Needs a cache that exists, so callers go through Current first. If Save throws, the cache still
// holds the lines from before the write.
static void Store(const std::string& fileName, std::shared_ptr<TIniFile::Cache>& cache, std::vector<Line> lines)
{
    if (cache->Deferred) {
        cache->Lines = std::move(lines);
        cache->Dirty = true;
        return;
    }
    Save(fileName, lines);
    cache->Lines = std::move(lines);
    cache->FileStamp = StampOf(fileName);
    cache->Trusted = false;   // just written: not settled yet
}

void TIniFile::BeginUpdate()
{
    // Creates the cache if needed and loads the lines to work on; from here on, changes on disk go
    // unseen until UpdateFile. Calls do not nest: one UpdateFile ends them all.
    Current(FFileName, FCache);
    FCache->Deferred = true;
}

void TIniFile::UpdateFile()
{
    if (!FCache || !FCache->Deferred)
        return;
    // Cleared before Store is called, which would otherwise just hold the lines again instead of
    // saving them.
    FCache->Deferred = false;
    if (!FCache->Dirty)
        return;
    FCache->Dirty = false;
    Store(FFileName, FCache, FCache->Lines);
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    const auto& lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s < 0)
        return Default;
    int k = FindKey(lines, s, Ident);
    return k < 0 ? Default : lines[static_cast<std::size_t>(k)].Value;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    // Encoded before anything else, so text that code page 949 cannot hold raises its error while
    // file and cache are unchanged.
    Line entry = Make(OneLine(Ident) + "=" + OneLine(Value));
    // A copy, not a reference: the cache must stay as it is until Store has saved the new lines.
    auto lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s < 0) {
        lines.push_back(Make("[" + OneLine(Section) + "]"));
        lines.push_back(std::move(entry));
    } else if (int k = FindKey(lines, s, Ident); k >= 0) {
        lines[static_cast<std::size_t>(k)] = std::move(entry);
    } else {
        // After the section's last key, before the blank lines and comments that end it.
        int at = s + 1;
        int end = SectionEnd(lines, s);
        for (int i = s + 1; i < end; ++i)
            if (lines[static_cast<std::size_t>(i)].K == Kind::Key)
                at = i + 1;
        // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, the entry
        // goes in at 2. A section without keys gets it right under its header.
        lines.insert(lines.begin() + at, std::move(entry));
    }
    Store(FFileName, FCache, std::move(lines));
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    // The empty default is no number, so a missing key and an empty value both end in Default.
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& Section, TStrings& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    // A copy, so the loop does not depend on the cache while Strings is being filled.
    auto lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s >= 0) {
        int end = SectionEnd(lines, s);
        for (int i = s + 1; i < end; ++i)
            if (lines[static_cast<std::size_t>(i)].K == Kind::Key)
                Strings.Add(lines[static_cast<std::size_t>(i)].Name);
    }
    Strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    auto lines = Current(FFileName, FCache);
    // A header is listed only if the lookup by its name leads back to itself. With [A], [B], [a]
    // the third finds index 0, not 2, and is left out.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].K == Kind::Section && FindSection(lines, lines[i].Name) == static_cast<int>(i))
            Strings.Add(lines[i].Name);
    Strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings& Strings) const
{
    Strings.BeginUpdate();
    Strings.Clear();
    auto lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s >= 0) {
        int end = SectionEnd(lines, s);
        for (int i = s + 1; i < end; ++i) {
            const Line& l = lines[static_cast<std::size_t>(i)];
            if (l.K == Kind::Key && FindKey(lines, s, l.Name) == i)
                Strings.Add(l.Name + "=" + l.Value);
        }
    }
    Strings.EndUpdate();
}

bool TIniFile::SectionExists(const std::string& Section) const
{
    return FindSection(Current(FFileName, FCache), Section) >= 0;
}

// Unlike ReadString, this tells a key with an empty value, which exists, from a missing one.
bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
    const auto& lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    return s >= 0 && FindKey(lines, s, Ident) >= 0;
}

void TIniFile::EraseSection(const std::string& Section)
{
    auto lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s < 0)
        return;
    // Removes the header and everything up to the next one, including the comments and blank lines
    // in between.
    lines.erase(lines.begin() + s, lines.begin() + SectionEnd(lines, s));
    Store(FFileName, FCache, std::move(lines));
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    auto lines = Current(FFileName, FCache);
    int s = FindSection(lines, Section);
    if (s < 0)
        return;
    int k = FindKey(lines, s, Ident);
    if (k < 0)
        return;
    lines.erase(lines.begin() + k);
    Store(FFileName, FCache, std::move(lines));
}

// Applies the same first-match rules as the readers above, but touches neither a file nor a cache.
std::vector<TIniFile::TSection> TIniFile::ParseBytes(std::string_view Bytes)
{
    std::vector<Line> lines = Split(Bytes);
    std::vector<TSection> sections;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].K != Kind::Section || FindSection(lines, lines[i].Name) != static_cast<int>(i))
            continue;
        TSection section{lines[i].Name, {}};
        int s = static_cast<int>(i);
        int end = SectionEnd(lines, s);
        for (int k = s + 1; k < end; ++k) {
            const Line& l = lines[static_cast<std::size_t>(k)];
            if (l.K == Kind::Key && FindKey(lines, s, l.Name) == k)
                section.Values.push_back(l.Name + "=" + l.Value);
        }
        sections.push_back(std::move(section));
    }
    return sections;
}
