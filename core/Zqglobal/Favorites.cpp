/*
 * Keeps named groups of item codes in text files and tells a callback about each change. A change
 * converts the group name, loads the file as raw lines, edits the lines in memory, writes them
 * through Save and then calls FavoriteChange; a failed write raises, so the broadcast is never
 * reached. Group operations work on the list file by the line index that IndexOfFavGroup finds,
 * and item operations on the group's own file by the index from FindItemLine or from the caller.
 * These indexes count raw lines, blank ones included, and go stale as soon as the file is written
 * again. The free functions supply the name conversion, line splitting and field splitting that
 * both kinds of operation share.
 */
#include "core/Zqglobal/Favorites.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Zqclasses/Node.h"
#include "core/Zqcommon/Files.h"
#include "core/Zqglobal/Masters.h"
#include "core/Zqglobal/SafePath.h"
#include "core/Zqstrutils.h"
#include "platform/Classes.h"
#include "platform/Codec.h"
#include "platform/FileOps.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"

namespace fs = std::filesystem;
using ZQCommon::_FAV_CHANGE;
using ZQCommon::TZQFavData;
using ZQFavorites::SEP;

namespace {

const char* const BackupFolder = "과거자료보관";
constexpr int BackupGenerations = 10;
constexpr int DefaultSecondColour = 16777215;
// Fields of an item line: code, text, date, two numbers, two targets, two tags, five
// reserved numbers.
constexpr std::size_t ItemFields = 14;

// In this order. The first nine are the characters a file name may not hold; "=" would
// end the name where the group list is read as name=value lines.
const ZQFavorites::TFavNameReplacement Replacements[] = {
    {'\\', "\uFF3C", "\xA1\xAC"}, {'/', "\uFF0F", "\xA3\xAF"}, {':', "\uFF1A", "\xA3\xBA"},
    {'*', "\uFF0A", "\xA3\xAA"},  {'?', "\uFF1F", "\xA3\xBF"}, {'"', "\u02DD", "\xA2\xA9"},
    {'>', "\uFF1E", "\xA3\xBE"},  {'<', "\uFF1C", "\xA3\xBC"}, {'|', "\uFF5C", "\xA3\xFC"},
    {'=', "\uFF1D", "\xA3\xBD"},
};
// Counts from the start of Replacements, so "=" must stay behind the other nine entries: it is
// replaced in a name but FavGroupIsFiltered does not report it.
constexpr int FilteredCount = 9;

// Lines as the string list splits them: CR LF, LF or CR ends a line.
std::vector<std::string> SplitLines(std::string_view bytes)
{
    // A line end at the very end of the text adds no empty last line, and an empty text gives no
    // lines. For example "a\r\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t start = i;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        lines.emplace_back(bytes.substr(start, i - start));
        // A CR takes a directly following LF with it, so CR LF counts as one line end and not as
        // two with an empty line between them.
        if (i < bytes.size() && bytes[i] == '\r')
            ++i;
        if (i < bytes.size() && bytes[i] == '\n')
            ++i;
    }
    return lines;
}

// Fields split at SEP; nothing after the last SEP is no field (so "a SEP b SEP" and
// "a SEP b" both have two).
std::vector<std::string_view> Fields(std::string_view line)
{
    // The views point into the caller's line, which must stay alive and unchanged while they are
    // used. Empty fields in the middle are kept, so the field numbers do not shift: "a", SEP, SEP,
    // "b" gives three fields, the second empty.
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    for (;;) {
        std::size_t p = line.find(SEP, pos);
        if (p == std::string_view::npos)
            break;
        fields.push_back(line.substr(pos, p - pos));
        pos = p + 1;
    }
    if (pos < line.size())
        fields.push_back(line.substr(pos));
    return fields;
}

bool IsBlank(std::string_view s)
{
    // The cast matters where char is signed: the bytes of Korean text from 0x80 up would be
    // negative and count as blank. SEP is 0x01, so a line of nothing but separators is blank too.
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c <= ' '; });
}

int Int(std::string_view field) { return ZQStrUtils::ZQStrToInt(field, 0); }

// The name a group list line lists as: the text before its first SEP and then before
// its first "="; a blank line or one without SEP as it stands.
std::string ListedName(const std::string& raw)
{
    // With a SEP in the line, "Tech=5" SEP "20240305" lists as "Tech". Without one, "Tech=5" lists
    // whole, "=" included.
    std::string_view s(raw);
    if (!IsBlank(s) && s.find(SEP) != std::string_view::npos) {
        s = s.substr(0, s.find(SEP));
        s = s.substr(0, s.find('='));
    }
    return FromCp949(s);
}

// An item text as one field of one line.
std::string OneField(std::string_view text)
{
    // A SEP kept in the text would shift each field after it, and a line break would cut the
    // record into two lines, so these bytes are dropped before the text is joined into a line.
    std::string r;
    for (char c : text)
        if (c != SEP && c != '\r' && c != '\n')
            r += c;
    return r;
}

std::string Number(int v) { return std::to_string(v); }

bool Exists(const std::string& fileName)
{
    // The overload with an error code does not throw on a file system error, so a path that cannot
    // be examined counts as missing.
    std::error_code ec;
    return !fileName.empty() && fs::exists(ResolvePath(fileName), ec);
}

void DefaultWrite(const std::string& fileName, const std::string& bytes)
{
    // A failure is raised and not returned because Save has no result: the exception is what keeps
    // callers from going on to their next step.
    if (!SaveFileReplacing(fileName, bytes))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(GetLastOSError()));
}

std::string Join(const std::vector<std::string>& lines)
{
    // The first pass adds up the exact size, two bytes more per line for CR LF, so the second
    // fills one allocation. "ab" and "c" need 7 bytes. No lines give an empty file.
    std::size_t n = 0;
    for (const std::string& l : lines)
        n += l.size() + 2;
    std::string bytes;
    bytes.reserve(n);
    for (const std::string& l : lines)
        bytes.append(l).append("\r\n");
    return bytes;
}

// The braces value-initialise the record, so a caller sets only the fields that matter for its
// kind of change.
_FAV_CHANGE Change() { return _FAV_CHANGE{}; }

} // namespace

namespace ZQFavorites {

const char* SetFolderName(int set) { return set ? "관심종목" : "임시관심"; }

std::string SetFolder(const std::string& userPath, int set)
{
    // The trailing slash is part of the result: GroupListFile appends a file name straight to it,
    // and ItemFile cuts exactly one character off again.
    return IncludeTrailingPathDelimiter(userPath) + "관심/" + SetFolderName(set) + "/";
}

namespace {

std::string Convert(std::string_view name, bool cp949)
{
    // Works byte by byte, which is sound for UTF-8 because the bytes of a multi-byte character are
    // all 0x80 or above and cannot equal an entry of the table. "A/B=C" becomes "A／B＝C". No
    // replacement contains a character that is itself replaced or dropped, so converting a
    // converted name changes nothing; callers rely on this when they pass a converted name to
    // IndexOfFavGroup, which converts again.
    std::string r;
    r.reserve(name.size());
    for (char c : name) {
        if (c == SEP || c == '\r' || c == '\n')
            continue;
        const TFavNameReplacement* rep = nullptr;
        for (const TFavNameReplacement& t : Replacements)
            if (t.From == c)
                rep = &t;
        if (rep)
            r += cp949 ? rep->Cp949 : rep->Utf8;
        else
            r += c;
    }
    return r;
}

} // namespace

std::string ConvertFavGroupName(std::string_view name) { return Convert(name, false); }

std::string ConvertFavGroupNameCp949(std::string_view name) { return Convert(name, true); }

bool FavGroupIsFiltered(char c)
{
    for (int i = 0; i < FilteredCount; ++i)
        if (Replacements[i].From == c)
            return true;
    return false;
}

std::span<const TFavNameReplacement> FavNameReplacements() { return Replacements; }

bool LoadLines(const std::string& fileName, std::vector<std::string>& lines)
{
    // Cleared before the existence test, so a false result leaves no lines of an earlier file
    // behind.
    lines.clear();
    if (!Exists(fileName))
        return false;
    fs::path p = ResolvePath(fileName);
    std::ifstream in(p, std::ios::binary);
    // On some platforms a directory opens as a stream without an error, so it is tested
    // separately; errno says nothing useful then and EISDIR is reported in its place.
    if (!in || fs::is_directory(p))
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(in ? EISDIR : errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw EReadError("Stream read error");
    lines = SplitLines(bytes);
    return true;
}

void SaveLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    // Goes straight to DefaultWrite; a writer put into a store's WriteFile does not see what is
    // saved here.
    DefaultWrite(fileName, Join(lines));
}

int Today()
{
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    // The digits line up as yyyymmdd, so 5 March 2024 gives 20240000 + 300 + 5 = 20240305, and
    // comparing two such numbers compares the dates.
    return y * 10000 + m * 100 + d;
}

} // namespace ZQFavorites

using namespace ZQFavorites;

TZQFavoriteStore::TZQFavoriteStore(std::string userPath, TBroadcast broadcast)
    : WriteFile(DefaultWrite), FUserPath(std::move(userPath)), FBroadcast(std::move(broadcast))
{
}

std::string TZQFavoriteStore::GroupListFile(int set) const
{
    return ResolvePath(SetFolder(FUserPath, set) + "Favorite.lst").string();
}

std::string TZQFavoriteStore::ItemFile(std::string_view convertedName, int set) const
{
    // Room for the temporary name of a write ("." name ".<pid>-<n>.tmp") within the
    // 255 bytes of a file name.
    constexpr std::size_t MaxFileName = 255 - 24;
    // The limit applies to the bytes after conversion, and ".dat" takes four of them, so 227
    // remain for the name. At three bytes a Hangul syllable, 75 syllables (225 bytes) fit and 76
    // (228 bytes) do not. A replaced character also grows from one byte to three.
    std::string name = std::string(convertedName) + ".dat";
    if (name.size() > MaxFileName)
        return {};
    std::string folder = SetFolder(FUserPath, set);
    std::string path = ZQGlobalPaths::ChildPath(folder.substr(0, folder.size() - 1), name, false);
    // An empty path is handed back unresolved, because callers test for it with empty() to refuse
    // the name.
    return path.empty() ? path : ResolvePath(path).string();
}

bool TZQFavoriteStore::Load(const std::string& fileName, TLines& lines) const
{
    // Callers such as InsertGroup ignore the result and go on with the lines, so they must be
    // empty when there is no user folder or no file. Without the Ready test an unset folder would
    // still be turned into a path and looked up.
    lines.clear();
    return Ready() && LoadLines(fileName, lines);
}

void TZQFavoriteStore::Save(const std::string& fileName, const TLines& lines) const
{
    // Member writes go through the replaceable WriteFile, which must hold a callable: calling an
    // empty std::function throws. A replacement has to raise on failure, as the callers take a
    // normal return as written.
    WriteFile(fileName, Join(lines));
}

void TZQFavoriteStore::FavoriteChange(const char* group, _FAV_CHANGE* change, int kind, int set)
{
    // The callback is optional. Callers here pass pointers to local strings and records, so a
    // receiver that needs them after it returns must copy them.
    if (FBroadcast)
        FBroadcast(group, change, kind, set);
}

// Touches no file; it only sends the fkReload kind with neither group nor record.
void TZQFavoriteStore::Reload(int set) { FavoriteChange(nullptr, nullptr, fkReload, set); }

// ---- group list ----

int TZQFavoriteStore::GetFavGroupText(TStrings* list, int set)
{
    TLines lines;
    // The file is read before the list is touched, so a missing file or a read error leaves the
    // caller's list as it was.
    if (!list || !Load(GroupListFile(set), lines))
        return -1;
    list->BeginUpdate();
    try {
        list->Clear();
        // Each line adds one entry, blank lines too, so an index in this list is also the line
        // position that the group operations use.
        for (const std::string& l : lines)
            list->Add(ListedName(l));
    } catch (...) {
        // BeginUpdate needs its EndUpdate even when decoding a name or adding it throws; the
        // exception then goes on to the caller.
        list->EndUpdate();
        throw;
    }
    list->EndUpdate();
    return int(lines.size());
}

int TZQFavoriteStore::CountFavGroup(int set)
{
    TLines lines;
    // Counts raw lines, blank ones included. A missing list gives 0 here, unlike the -1 of
    // GetFavGroupText.
    return Load(GroupListFile(set), lines) ? int(lines.size()) : 0;
}

int TZQFavoriteStore::IndexOfFavGroup(const char* name, int set)
{
    TLines lines;
    if (!name || !Load(GroupListFile(set), lines))
        return -1;
    std::string conv = ConvertFavGroupName(name);
    // The first match wins and letter case is ignored. Lines that hold no group still count, since
    // rename, modify, delete and move use the result directly as an index into the lines they
    // load.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (SameText(ListedName(lines[i]), conv))
            return int(i);
    return -1;
}

int TZQFavoriteStore::GetFavGroupNode(TZQFavoriteNode* node, int set, bool append)
{
    TLines lines;
    if (!node || !Load(GroupListFile(set), lines))
        return -1;
    if (!append)
        node->Clear();
    const int today = Today();
    for (const std::string& raw : lines) {
        // Older lists hold name=value lines: what follows the first "=" is not read.
        std::string_view line = std::string_view(raw).substr(0, raw.find('='));
        // Blank lines get no node but are still in the returned count, so the result can be larger
        // than the number of nodes added.
        if (Trim(line).empty())
            continue;
        std::vector<std::string_view> f = Fields(line);
        TZQFavoriteNode* child = node->AddNode();
        child->Value = set;
        child->SetCall(FromCp949(f.empty() ? std::string_view() : f[0]));
        // Short lines are filled up: "Tech=5" is cut to "Tech" and gets today's date, 0 and
        // DefaultSecondColour. The stored order is name, Data3, Data1, Data2, the same as
        // SetFavGroupNode writes.
        child->Data3 = f.size() > 1 ? Int(f[1]) : today;
        child->Data1 = f.size() > 2 ? Int(f[2]) : 0;
        child->Data2 = f.size() > 3 ? Int(f[3]) : DefaultSecondColour;
        // Only the pair of -1 values is taken as unset; a single -1 is kept as read.
        if (child->Data1 == -1 && child->Data2 == -1) {
            child->Data1 = 0;
            child->Data2 = DefaultSecondColour;
        }
        // Catches a date of 0 as well as one with too few digits, such as 240305.
        if (child->Data3 < 19000101)
            child->Data3 = today;
    }
    return int(lines.size());
}

int TZQFavoriteStore::SetFavGroupNode(TZQFavoriteNode* node, int set)
{
    // The node's children replace the whole list. Item files are not touched, so a group left out
    // of the node loses its line here while its item file stays on disk.
    if (!node || !Ready())
        return -1;
    // Every line is built (and so checked for code page 949) before anything is written.
    TLines lines;
    for (int i = 0; i < node->GetCount(); ++i) {
        TZQFavoriteNode* c = node->GetNodes(i);
        lines.push_back(ToCp949(ConvertFavGroupName(c->Call())) + SEP + Number(c->Data3) + SEP +
                        Number(c->Data1) + SEP + Number(c->Data2) + SEP);
    }
    std::string file = GroupListFile(set);
    // The folder must exist before the write, and the backup has to come before Save, which
    // replaces the old contents.
    ForceDirectories(SetFolder(FUserPath, set));
    ZQCommon::BackupFile(file, BackupFolder, BackupGenerations);
    Save(file, lines);
    FavoriteChange(nullptr, nullptr, fkRewritten, set);
    return int(lines.size());
}

// ---- items ----

bool TZQFavoriteStore::Codes(const std::string& fileName, std::vector<TCode>& codes) const
{
    codes.clear();
    TLines lines;
    if (fileName.empty() || !Load(fileName, lines))
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Lines that are blank or short of fields stay in the file and are only passed over, which
        // is why the line number is kept beside the code.
        if (IsBlank(l) || Fields(l).size() < ItemFields)
            continue;
        int code = Int(std::string_view(l).substr(0, l.find(SEP)));
        // Code 0 is left out here, whereas GetFavNode gives it a node. With a master list set,
        // codes it does not know are left out as well.
        if (code > 0 && (!MasterList || MasterList->BCodeToJCode(code)))
            codes.push_back({code, int(i)});
    }
    return true;
}

int TZQFavoriteStore::GetFavCode(TList* list, const char* group, int set, bool append)
{
    std::vector<TCode> codes;
    if (!list || !group || !Codes(ItemFile(ConvertFavGroupName(group), set), codes))
        return -1;
    if (!append)
        list->Clear();
    for (const TCode& c : codes)
        list->Add(reinterpret_cast<void*>(static_cast<std::intptr_t>(c.Code)));
    // With append this is the length of the whole list, earlier entries included, not the number
    // of codes just added.
    return list->Count();
}

int TZQFavoriteStore::CountFav(const char* group, int set)
{
    std::vector<TCode> codes;
    // The group must be in the list too, not merely have an item file. The lookup also comes first
    // because it answers -1 for a null group, which keeps the null from reaching the conversion.
    if (IndexOfFavGroup(group, set) < 0 || !Codes(ItemFile(ConvertFavGroupName(group), set), codes))
        return 0;
    return int(codes.size());
}

int TZQFavoriteStore::IndexOfFav(const char* group, int code, int set)
{
    std::vector<TCode> codes;
    if (!group || code < 1 || !Codes(ItemFile(ConvertFavGroupName(group), set), codes))
        return -1;
    // The result is a position among the valid items, not a line position: with a blank first
    // line, the item on the second line has index 0. DeleteFav by position and MoveFav count lines
    // instead.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i].Code == code)
            return int(i);
    return -1;
}

bool TZQFavoriteStore::CheckFavDuplicated(const char* group, int code, int set)
{
    // The search goes through Codes, so an item whose code the master list does not know is not
    // found and does not count as a duplicate.
    return FavDuplicateCheck && code > 0 && IndexOfFav(group, code, set) >= 0;
}

int TZQFavoriteStore::GetFavNode(TZQFavoriteNode* node, const char* group, int set, bool append)
{
    std::string conv, file;
    TLines lines;
    if (!node || !LoadItems(group, set, conv, file, lines))
        return -1;
    if (!append)
        for (int i = node->GetCount() - 1; i >= 0; --i)
            node->DeleteItem(i);
    for (const std::string& l : lines) {
        if (IsBlank(l))
            continue;
        std::vector<std::string_view> f = Fields(l);
        // This check is what makes the fixed indexes up to f[13] below valid.
        if (f.size() < ItemFields)
            continue;
        int code = Int(f[0]);
        // Only a negative code is refused outright. Code 0 is kept without asking the master list,
        // so such rows survive a GetFavNode followed by SetFavNode.
        if (code < 0 || (code > 0 && MasterList && !MasterList->BCodeToJName(code)))
            continue;
        TZQFavoriteNode* c = node->AddNode();
        c->Value = code;
        c->SetCall(FromCp949(f[1]));
        c->Data3 = Int(f[2]);
        c->Data1 = Int(f[3]);
        c->Data2 = Int(f[4]);
        c->BuyAim = Int(f[5]);
        c->SellAim = Int(f[6]);
        c->BuyAimTag = Int(f[7]);
        c->SellAimTag = Int(f[8]);
        for (int r = 0; r < 5; ++r)
            c->SetReserved(r, Int(f[std::size_t(9 + r)]));
    }
    return int(lines.size());
}

int TZQFavoriteStore::SetFavNode(TZQFavoriteNode* node, const char* group, int set)
{
    if (!node || !group || !Ready())
        return -1;
    std::string conv = ConvertFavGroupName(group);
    std::string file = ItemFile(conv, set);
    if (Trim(conv).empty() || file.empty())
        return -1;
    TLines lines;
    for (int i = 0; i < node->GetCount(); ++i) {
        TZQFavoriteNode* c = node->GetNodes(i);
        // The code and text plus the twelve numbers below make the 14 fields of ItemFields;
        // GetFavNode reads them back in this order and ItemLine writes the same layout, so the
        // three must change together. All lines are built before anything is written, because
        // converting a text can raise.
        std::string line = Number(c->Value) + SEP + ToCp949(OneField(c->Call())) + SEP;
        for (int v : {c->Data3, c->Data1, c->Data2, c->BuyAim, c->SellAim, c->BuyAimTag, c->SellAimTag,
                      c->GetReserved(0), c->GetReserved(1), c->GetReserved(2), c->GetReserved(3),
                      c->GetReserved(4)})
            line.append(Number(v)).push_back(SEP);
        lines.push_back(std::move(line));
    }
    // The set folder first, so that a set's first group can be added to its list.
    ForceDirectories(SetFolder(FUserPath, set));
    // A group not yet listed is added first, so its items do not end up in a file that no list
    // line names. Listeners then get fkAppended before the fkRewritten below.
    if (IndexOfFavGroup(conv.c_str(), set) < 0)
        AppendFavGroup(conv.c_str(), set);
    ZQCommon::BackupFile(file, BackupFolder, BackupGenerations);
    Save(file, lines);
    _FAV_CHANGE rec = Change();
    rec.Code = node->GetCount() > 0 ? node->GetNodes(0)->Value : 1;
    FavoriteChange(conv.c_str(), &rec, fkRewritten, set);
    return int(lines.size());
}

// ---- single groups ----

int TZQFavoriteStore::InsertGroup(const char* name, int set, int position, bool append)
{
    if (!name)
        return -1;
    std::string conv = ConvertFavGroupName(name);
    int found = IndexOfFavGroup(conv.c_str(), set);
    // An existing group is a success: its position is returned with no write and no broadcast, and
    // the requested position is ignored.
    if (found >= 0)
        return found;
    // ItemFile is asked only whether the name can be a file name, so that a group which could
    // never store items is not listed.
    if (!Ready() || Trim(conv).empty() || ItemFile(conv, set).empty())
        return -1;
    std::string file = GroupListFile(set);
    TLines lines;
    // The result is not needed: without a list file the lines are empty and the new group becomes
    // the first.
    Load(file, lines);
    std::string line = ToCp949(conv) + SEP + Number(TradeDate) + SEP + "0" + SEP + Number(DefaultSecondColour);
    int count = int(lines.size());
    // In a list of 3 lines, position 99 becomes 3 (the end) and -5 becomes 0.
    int pos = append ? count : std::clamp(position, 0, count);
    lines.insert(lines.begin() + pos, line);
    Save(file, lines);
    if (append) {
        FavoriteChange(conv.c_str(), nullptr, fkAppended, set);
    } else {
        _FAV_CHANGE rec = Change();
        rec.Index = pos;
        rec.Code = -1;
        FavoriteChange(conv.c_str(), &rec, fkInserted, set);
    }
    return pos;
}

int TZQFavoriteStore::AppendFavGroup(const char* name, int set) { return InsertGroup(name, set, 0, true); }

int TZQFavoriteStore::InsertFavGroup(const char* name, int set, int position)
{
    return InsertGroup(name, set, position, false);
}

int TZQFavoriteStore::RenameFavGroup(const char* newName, const char* oldName, int set)
{
    if (!newName || !oldName)
        return -1;
    std::string convNew = ConvertFavGroupName(newName), convOld = ConvertFavGroupName(oldName);
    std::string newFile = ItemFile(convNew, set), oldFile = ItemFile(convOld, set);
    if (Trim(convNew).empty() || newFile.empty())
        return -1;
    // Names compare without regard to letter case, so renaming "abc" to "ABC" also ends here with
    // -4. The new name is tested before the old one, so -4 wins when both tests would fail.
    if (IndexOfFavGroup(convNew.c_str(), set) >= 0)
        return -4;
    int pos = IndexOfFavGroup(convOld.c_str(), set);
    if (pos < 0)
        return -3;
    std::string listFile = GroupListFile(set);
    TLines lines;
    Load(listFile, lines);
    std::size_t sep = lines[std::size_t(pos)].find(SEP);
    if (sep == std::string::npos)
        return -2;
    // Only the text before the first SEP changes; the date and whatever follows it are carried
    // over byte for byte.
    std::string newLine = ToCp949(convNew) + lines[std::size_t(pos)].substr(sep);
    // The items are copied to the new name before the list names it and removed from
    // the old name after, so that at every moment the list's names find their items. A
    // file already standing under the new name (left from elsewhere) goes to the
    // backups instead of hiding the group's own items.
    TLines items;
    bool hasItems = Load(oldFile, items);
    bool stale = Exists(newFile);
    if (stale)
        ZQCommon::BackupFile(newFile, BackupFolder, BackupGenerations);
    if (hasItems)
        Save(newFile, items);
    lines[std::size_t(pos)] = newLine;
    Save(listFile, lines);
    if (hasItems)
        DeleteFile(oldFile);
    else if (stale)
        DeleteFile(newFile);
    _FAV_CHANGE rec = Change();
    rec.Code = -1;
    // The group argument carries the new name and the record's text the old one, so listeners can
    // match their entry. The cut leaves one byte of the field free.
    WriteRawField(rec.Text, sizeof rec.Text, CutCp949(ToCp949(convOld), sizeof rec.Text - 1));
    FavoriteChange(convNew.c_str(), &rec, fkModified, set);
    return pos;
}

int TZQFavoriteStore::ModifyFavGroup(const char* name, TColor first, TColor second, int set)
{
    int pos = IndexOfFavGroup(name, set);
    if (pos < 0)
        return -1;
    std::string file = GroupListFile(set);
    TLines lines;
    Load(file, lines);
    std::string& line = lines[std::size_t(pos)];
    std::size_t sep = line.find(SEP);
    if (sep == std::string::npos)
        return -2;
    // The date is the whole second field, whatever its length.
    std::size_t end = line.find(SEP, sep + 1);
    // In "Tech" SEP "20240305" SEP "0" the separators are at 4 and 13, so the date is the 13 - 4 -
    // 1 = 8 bytes from 5. Without a second SEP it is the rest of the line.
    std::string date = line.substr(sep + 1, end == std::string::npos ? std::string::npos : end - sep - 1);
    // The line is rebuilt with exactly four fields; any further ones are dropped.
    line = line.substr(0, sep) + SEP + date + SEP + Number(first) + SEP + Number(second);
    Save(file, lines);
    std::string conv = ConvertFavGroupName(name);
    FavoriteChange(conv.c_str(), nullptr, fkModified, set);
    return pos;
}

int TZQFavoriteStore::DeleteFavGroup(const char* name, int set)
{
    int pos = IndexOfFavGroup(name, set);
    if (pos < 0)
        return -1;
    std::string conv = ConvertFavGroupName(name);
    std::string listFile = GroupListFile(set), itemFile = ItemFile(conv, set);
    TLines lines;
    Load(listFile, lines);
    // Copied before the erase below, since this line heads the backup.
    std::string groupLine = lines[std::size_t(pos)];
    // The backup copy is the item file headed by the group's line, written before
    // anything else changes: a failed backup leaves the group and its items as they were.
    TLines items;
    bool hasItems = !itemFile.empty() && Load(itemFile, items);
    if (hasItems) {
        items.insert(items.begin(), ">>" + groupLine);
        ZQCommon::BackupText(itemFile, Join(items), BackupFolder, BackupGenerations);
    }
    lines.erase(lines.begin() + pos);
    // The list is saved before the item file is deleted, so if this write raises, the group is
    // still listed and still has its items.
    Save(listFile, lines);
    if (hasItems)
        DeleteFile(itemFile);
    FavoriteChange(conv.c_str(), nullptr, fkDeleted, set);
    return pos;
}

int TZQFavoriteStore::MoveFavGroup(const char* name, int position, int set)
{
    int pos = IndexOfFavGroup(name, set);
    if (pos < 0)
        return -1;
    // Tested only once the group is found, so an absent name gives -1 even with a negative
    // position.
    if (position < 0)
        TList::Error("List index out of bounds (%d)", position);
    std::string file = GroupListFile(set);
    TLines lines;
    Load(file, lines);
    std::string line = lines[std::size_t(pos)];
    lines.erase(lines.begin() + pos);
    // The position counts in the list without the moved line: in A B C D, moving A to 2 gives B C
    // A D. Positions beyond the end mean the end.
    int to = std::min(position, int(lines.size()));
    lines.insert(lines.begin() + to, line);
    Save(file, lines);
    _FAV_CHANGE rec = Change();
    rec.Index = pos;
    rec.NewIndex = to;
    rec.Code = -1;
    std::string conv = ConvertFavGroupName(name);
    FavoriteChange(conv.c_str(), &rec, fkMoved, set);
    return to;
}

int TZQFavoriteStore::MoveFavGroup(const char* name, const char* beforeName, int set)
{
    if (!name || !beforeName)
        return -1;
    int target = IndexOfFavGroup(beforeName, set);
    if (target < 0 || IndexOfFavGroup(name, set) < 0)
        return -1;
    return MoveFavGroup(name, target, set);
}

void TZQFavoriteStore::SortFavGroup(int, int set, bool ascending)
{
    std::string file = GroupListFile(set);
    TLines lines;
    if (!Load(file, lines))
        return;
    // Users see the order of the decoded names, compared without regard to letter case.
    std::vector<std::pair<std::string, std::string>> keyed;
    // std::move is only a cast here; the line is emptied when the pair is built, after FromCp949
    // has read it, whichever argument is evaluated first. The key is the whole decoded line, so
    // lines with equal names are ordered by the fields behind the name.
    for (std::string& l : lines)
        keyed.emplace_back(FromCp949(l), std::move(l));
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        int c = CompareText(a.first, b.first);
        // Descending order tests for greater instead of negating the ascending test, because equal
        // keys must compare false both ways for the sort to be valid. Equal lines keep their
        // order.
        return ascending ? c < 0 : c > 0;
    });
    // The strings were moved out above, so the vector is emptied and filled again in the new
    // order.
    lines.clear();
    for (auto& k : keyed)
        lines.push_back(std::move(k.second));
    Save(file, lines);
    FavoriteChange(nullptr, nullptr, fkRewritten, set);
}

// ---- single items ----

std::string TZQFavoriteStore::ItemLine(const TZQFavData& r) const
{
    std::string line = Number(r.Code) + SEP + OneField(RawField(r.Text, sizeof r.Text)) + SEP;
    // The date field is the store's TradeDate, not a value of the record, so ModifyFav stamps a
    // changed item anew.
    for (int v : {TradeDate, r.Data1, r.Data2, r.BuyAim, r.SellAim, r.BuyAimTag, r.SellAimTag, r.Reserved1,
                  r.Reserved2, r.Reserved3, r.Reserved4, r.Reserved5})
        line.append(Number(v)).push_back(SEP);
    return line;
}

int TZQFavoriteStore::FindItemLine(const TLines& lines, int code)
{
    if (code < 1)
        return -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // The same test of a valid line as in Codes but without the master list, so items with
        // codes the master does not know can still be modified and deleted.
        if (!IsBlank(l) && Fields(l).size() >= ItemFields && Int(std::string_view(l).substr(0, l.find(SEP))) == code)
            return int(i);
    }
    return -1;
}

int TZQFavoriteStore::InsertItem(const char* group, TZQFavData* record, int set, int position, bool append)
{
    if (!group || !record || !Ready())
        return -1;
    // Comes before any write, so a refused duplicate neither creates the group nor changes a file.
    if (CheckFavDuplicated(group, record->Code, set))
        return -4;
    std::string conv = ConvertFavGroupName(group);
    std::string file = ItemFile(conv, set);
    if (Trim(conv).empty() || file.empty())
        return -1;
    std::string line = ItemLine(*record);
    if (IndexOfFavGroup(conv.c_str(), set) < 0)
        AppendFavGroup(conv.c_str(), set);
    TLines lines;
    Load(file, lines);
    int count = int(lines.size());
    int pos = append ? count : std::clamp(position, 0, count);
    lines.insert(lines.begin() + pos, line);
    Save(file, lines);
    // The caller's own record receives the line position, and the same record is broadcast.
    record->Index = pos;
    FavoriteChange(conv.c_str(), record, append ? fkAppended : fkInserted, set);
    return pos;
}

int TZQFavoriteStore::AppendFav(const char* group, TZQFavData* record, int set)
{
    return InsertItem(group, record, set, 0, true);
}

int TZQFavoriteStore::InsertFav(const char* group, TZQFavData* record, int set, int position)
{
    return InsertItem(group, record, set, position, false);
}

bool TZQFavoriteStore::LoadItems(const char* group, int set, std::string& conv, std::string& file,
                                 TLines& lines) const
{
    if (!group)
        return false;
    conv = ConvertFavGroupName(group);
    file = ItemFile(conv, set);
    return !file.empty() && Load(file, lines);
}

int TZQFavoriteStore::LoadItem(const char* group, const TZQFavData* record, int set, std::string& conv,
                               std::string& file, TLines& lines) const
{
    // A missing item file gives -1 just like an absent code; callers do not learn which it was.
    if (!record || !LoadItems(group, set, conv, file, lines))
        return -1;
    // The item's own line: the first item line with its code, wherever lines that are
    // no valid item stand before it.
    return FindItemLine(lines, record->Code);
}

int TZQFavoriteStore::ModifyFav(const char* group, TZQFavData* record, int set)
{
    std::string conv, file;
    TLines lines;
    int pos = LoadItem(group, record, set, conv, file, lines);
    if (pos < 0)
        return -1;
    lines[std::size_t(pos)] = ItemLine(*record);
    Save(file, lines);
    // Sends neither group nor record, only the kind and the set, unlike the deletions below.
    FavoriteChange(nullptr, nullptr, fkModified, set);
    return pos;
}

int TZQFavoriteStore::DeleteFav(const char* group, TZQFavData* record, int set)
{
    std::string conv, file;
    TLines lines;
    int pos = LoadItem(group, record, set, conv, file, lines);
    if (pos < 0)
        return -1;
    // Only the first line with the code goes; further items with the same code stay.
    lines.erase(lines.begin() + pos);
    Save(file, lines);
    record->Index = pos;
    FavoriteChange(conv.c_str(), record, fkDeleted, set);
    return pos;
}

int TZQFavoriteStore::DeleteFav(const char* group, int position, int set)
{
    std::string conv, file;
    TLines lines;
    if (!LoadItems(group, set, conv, file, lines))
        return -1;
    // Comes after the load, so a group without an item file gives -1 even for position -5, which
    // otherwise comes back as -5.
    if (position < 0)
        return position;
    if (position >= int(lines.size()))
        return -1;
    // Takes whatever line stands there, a blank or short one included, since the position counts
    // raw lines.
    lines.erase(lines.begin() + position);
    Save(file, lines);
    _FAV_CHANGE rec = Change();
    rec.Index = position;
    FavoriteChange(conv.c_str(), &rec, fkDeleted, set);
    return position;
}

int TZQFavoriteStore::MoveFav(const char* group, int from, int to, int set)
{
    std::string conv, file;
    TLines lines;
    if (!LoadItems(group, set, conv, file, lines))
        return -1;
    if (from < 0 || from >= int(lines.size()))
        return -1;
    std::string line = lines[std::size_t(from)];
    lines.erase(lines.begin() + from);
    // An out-of-range source is refused above, but the target is clamped, and against the size
    // after the removal: with 4 lines, moving 0 to 9 gives 3, the last place. The clamped value is
    // what is broadcast and returned.
    to = std::clamp(to, 0, int(lines.size()));
    lines.insert(lines.begin() + to, line);
    Save(file, lines);
    _FAV_CHANGE rec = Change();
    rec.Index = from;
    rec.NewIndex = to;
    // The whole code field: codes of nine digits exist.
    rec.Code = ZQStrUtils::ZQStrToInt(std::string_view(line).substr(0, line.find(SEP)), 10000000);
    FavoriteChange(conv.c_str(), &rec, fkMoved, set);
    return to;
}
