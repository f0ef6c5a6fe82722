/*
 * Derives the program's folders, expands macros in configured paths, and builds the memo table and
 * code lists. SetDefault must run first: until then the path getters give null, the macros expand
 * to nothing and LoadMemo does nothing. Both convert methods end in Expand and differ only in
 * where their replacement lines come from. LoadMemo takes its folder from the same object and
 * passes each file name to SetMemo, which looks the code up in the master table, appends a record
 * and lets FillStockMemo fill it.
 */
#include "core/Zqglobal/Folders.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/Zqclasses/DataList.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqcommon/ClientInfo.h"
#include "core/Zqcommon/Files.h"
#include "core/Zqglobal/Masters.h"
#include "platform/Classes.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

namespace {

// A path file whose names appear in each other's values could otherwise grow a path
// without end: an expansion stops replacing past this length and after this many
// values expanded, and what is left stays as it was written.
constexpr std::size_t kMaxExpandedPath = 4096; // no longer path can be opened
constexpr int kMaxExpansions = 32;

// Builds the result in a second string and searches on behind each match, so inserted text is not
// searched again: with find "a" and by "aa", "ba" becomes "baa".
void ReplaceAll(std::string& text, std::string_view find, std::string_view by)
{
    // An empty find matches at start and never moves it on, so with an empty replacement the loop
    // would not end.
    if (find.empty())
        return;
    std::string out;
    std::size_t start = 0;
    for (std::size_t p; out.size() + by.size() <= kMaxExpandedPath && (p = text.find(find, start)) != std::string::npos;
         start = p + find.size())
        out.append(text, start, p - start).append(by);
    out.append(text, start, std::string::npos);
    text.swap(out);
}

struct TReplacement {
    std::string Name, Value;
    std::size_t First = 0; // the first line of the same name (without case): its value counts
};

// Lines "name=value"; a line without '=' or with an empty name replaces nothing.
std::vector<TReplacement> ReadPathLines(std::istream& in)
{
    std::vector<TReplacement> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so the '\r' of a CRLF ending would otherwise stay at
        // the end of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first '=' divides the line: "A=b=c" gives the name "A" and the value "b=c".
        // Blanks are kept on both sides.
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        lines.push_back({line.substr(0, eq), line.substr(eq + 1)});
    }
    std::map<std::string, std::size_t> first;
    // emplace keeps an index already stored, so "A=1" followed by "a=2" gives First 0 to both
    // lines, and both spellings take the value "1".
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].First = first.emplace(UpperCase(lines[i].Name), i).first->second;
    return lines;
}

std::vector<TReplacement> ReadPathFile(const std::string& file)
{
    if (file.empty())
        return {};
    // A file that cannot be opened leaves the stream failed; the first getline then stops and the
    // list is empty.
    std::ifstream in(ResolvePath(file), std::ios::binary);
    return ReadPathLines(in);
}

// Counts characters, not bytes, by skipping the UTF-8 continuation bytes (binary 10xxxxxx): the
// six bytes of "종목" count as 2.
std::size_t Utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

// --- folders -------------------------------------------------------------------------

// An empty key gets a folder of its own too, never the root that holds every user's folder.
std::string TZQFolders::UserFolderName(std::string_view key)
{
    if (key.empty())
        return "_";
    std::string name(key);
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    // "." and ".." would name the "User" folder itself or its parent, so a name of dots alone is
    // replaced: ".." becomes "__". Dots beside other characters stay, as in "a.b".
    if (name.find_first_not_of('.') == std::string::npos)
        for (char& c : name)
            c = '_';
    return name;
}

TZQFolders::TZQFolders() : PathFile(ChangeFileExt(ParamStr0(), ".path")) {}

void TZQFolders::SetDefault(std::string_view programFolder,
                            const ZQCommon::CLIENT_INFO_CLIENT& clientInfo)
{
    SetDefault(programFolder, clientInfo.UserKey());
}

// For "/opt/app/" and the key "u1": exec "/opt/app", work "/opt", data "/opt/app/../Data", user
// "/opt/app/../User/u1". A folder without a '/' leaves the work path empty, but set.
void TZQFolders::SetDefault(std::string_view programFolder, std::string_view userKey)
{
    std::string exec(programFolder);
    while (exec.size() > 1 && exec.back() == '/')
        exec.pop_back();
    std::size_t cut = exec.find_last_of('/');
    FExecPath = exec;
    FWorkPath = cut == std::string::npos ? std::string() : exec.substr(0, cut);
    FDataPath = exec + "/../Data";
    FUserPath = exec + "/../User/" + UserFolderName(userKey);
    ForceDirectories(*FUserPath);
}

namespace {

// One expansion: the macros, then the replacement lines. `active` holds the names whose
// values are being expanded, so that a value naming itself expands only once.
struct TExpansion {
    std::set<std::string> Active;
    // Counted over the whole conversion, nested values included, because the one state is passed
    // down by reference.
    int Expanded = 0;
};

// Replaces depth first: a value is fully expanded before it goes into the path. With "$(A)=x$(B)"
// and "$(B)=y$(A)", the path "$(A)" becomes "xy$(A)", since the inner "$(A)" is met while A is
// still active and stays as written.
std::string Expand(std::string path, const TZQFolders& f, const std::vector<TReplacement>& lines,
                   TExpansion& state)
{
    if (path.find("$(") == std::string::npos)
        return path;
    std::set<std::string>& active = state.Active;
    auto text = [](const char* s) { return std::string_view(s ? s : ""); };
    ReplaceAll(path, "$(EXEC)", text(f.ExecPath()));
    ReplaceAll(path, "$(WORK)", text(f.WorkPath()));
    ReplaceAll(path, "$(DATA)", text(f.DataPath()));
    ReplaceAll(path, "$(USER)", text(f.UserPath()));
    for (const TReplacement& line : lines) {
        // The name is searched as this line spells it, while its value comes from the first line
        // of that name. Lines of the same name in another case therefore matter: they add a
        // spelling that is recognised.
        if (path.find(line.Name) == std::string::npos)
            continue;
        const TReplacement* first = &lines[line.First];
        std::string key = UpperCase(first->Name);
        // The active test comes first, so a name skipped for naming itself does not use up one of
        // the counted expansions.
        if (active.count(key) || ++state.Expanded > kMaxExpansions)
            continue;
        active.insert(key);
        std::string value = Expand(first->Value, f, lines, state);
        // The name is released again, so the same name can still be expanded elsewhere in the
        // path.
        active.erase(key);
        ReplaceAll(path, line.Name, value);
    }
    return path;
}

} // namespace

std::string TZQFolders::ConvertFullPath(std::string_view path) const
{
    std::string p(path);
    if (p.find("$(") == std::string::npos)
        return p;
    std::vector<TReplacement> lines;
    // The file is read again on each call that gets this far, so an edit takes effect without a
    // restart. Without the file only the four folder macros are replaced.
    if (!PathFile.empty() && FileExists(ResolvePath(PathFile)))
        lines = ReadPathFile(PathFile);
    TExpansion state;
    return Expand(std::move(p), *this, lines, state);
}

std::string TZQFolders::ConvertFullPathWith(std::string_view path, std::string_view pathFileBytes) const
{
    std::string p(path);
    if (p.find("$(") == std::string::npos)
        return p;
    std::istringstream in{std::string(pathFileBytes)};
    std::vector<TReplacement> lines = ReadPathLines(in);
    TExpansion state;
    return Expand(std::move(p), *this, lines, state);
}

void TZQFolders::SetEnvironment() const
{
    // The installation's shared programs and libraries are found through the search path.
    // An empty entry would stand for the current folder: none is added when PATH is
    // unset or empty.
    const char* old = std::getenv("PATH");
    // With PATH "/usr/bin" and the work folder "/opt" the result is "/usr/bin:/opt/AI". The old
    // entries stay in front and are searched first.
    std::string value = old ? old : "";
    if (!value.empty())
        value += ":";
    value += WorkPath() ? WorkPath() : "";
    value += "/AI";
    ::setenv("PATH", value.c_str(), 1);
}

// Only builds the path text; LoadMemo creates the folder.
std::string TZQFolders::MemoFolder() const
{
    if (!FUserPath)
        return {};
    return *FUserPath + "/종목메모/";
}

// --- memo table -----------------------------------------------------------------------

namespace ZQGlobalMemo {

void DefineMemoFields(TZQDataList* memoList)
{
    static const char* const fields[][2] = {
        {"BCODE", "int"},       {"JCODE", "string"},   {"JNAME", "string"},
        {"FACE_VALUE", "int"},  {"CAPITAL", "int"},    {"REG_VOLUME", "int"},
        {"OPEN_VALUE", "int"},  {"GROUP1", "string"},  {"GROUP2", "string"},
        {"GROUP3", "string"},
    };
    for (const auto& f : fields)
        memoList->AddField(f[0], f[1]);
}

void LoadMemo(TZQDataList* memoList, const TZQFolders& folders, const TMasterList* masters)
{
    std::string folder = folders.MemoFolder();
    if (folder.empty())
        return;
    ForceDirectories(folder);
    TStringList names;
    ZQCommon::ZQFindFiles(&names, folder, "*.txt", false, false, faArchive | faReadOnly);
    // This return must stay before ClearAll, or an empty folder would wipe the table.
    if (names.Count() == 0)
        return;
    memoList->ClearAll();
    DefineMemoFields(memoList);
    for (int i = 0; i < names.Count(); ++i)
        SetMemo(memoList, names.Strings(i), masters);
}

void SetMemo(TZQDataList* memoList, const std::string& fileName, const TMasterList* masters)
{
    std::string ext = ExtractFileExt(fileName);
    std::string name = fileName.substr(0, fileName.size() - ext.size());
    if (Utf8Length(name) != 6)
        return;
    // A linear scan, run before the code lookup and the Append, so a repeated file name adds no
    // second record.
    if (int jcode = memoList->FindField("JCODE"); jcode >= 0)
        for (int i = 0; i < memoList->RecordCount(); ++i)
            if (memoList->GetTextValue(i, jcode) == name)
                return;
    // Without masters the code is 0, so past the next check masters is known to be non-null and
    // can be used directly.
    int code = masters ? masters->JCodeToBCode(name) : 0;
    if (code <= 0)
        return;

    memoList->Append();
    auto set = [&](const char* field, int v) { memoList->FieldByName(field)->SetAsInt(v); };
    auto text = [&](const char* field, const char* v) {
        memoList->FieldByName(field)->SetAsString(v ? v : "");
    };
    for (const char* f : {"FACE_VALUE", "CAPITAL", "REG_VOLUME", "OPEN_VALUE"})
        set(f, 0);
    for (const char* f : {"GROUP1", "GROUP2", "GROUP3"})
        text(f, "");
    auto* stock = static_cast<TStockMaster*>(masters->Stock->FindBCode(code));
    if (!stock)
        return; // a code of another kind keeps an empty record
    FillStockMemo(memoList, stock, masters);
}

// Writes to the table's current record, so the caller must have appended or selected it just
// before.
void FillStockMemo(TZQDataList* memoList, const TStockMaster* stock, const TMasterList* masters)
{
    auto set = [&](const char* field, int v) { memoList->FieldByName(field)->SetAsInt(v); };
    auto text = [&](const char* field, const char* v) {
        memoList->FieldByName(field)->SetAsString(v ? v : "");
    };
    set("BCODE", stock->GetBCode());
    text("JCODE", stock->GetJCode());
    text("JNAME", stock->GetJName());
    set("FACE_VALUE", stock->FaceValue());
    set("CAPITAL", stock->Capital());
    set("REG_VOLUME", stock->RegVolume());
    set("OPEN_VALUE", stock->OpenValue());
    // The stock's two group indices: its industry and its sector index of its market.
    int group1, group2;
    if (stock->IsExchange()) {
        text("GROUP1", "거래소");
        // The index code is a base plus the stock's own number: industry 5 gives 30000957 here and
        // 30001957 in the other branch.
        group1 = 30000952 + stock->Industry();
        group2 = 30001000 + stock->ExchangeSector();
    } else {
        text("GROUP1", "코스닥");
        group1 = 30001952 + stock->Industry();
        group2 = 30001000 + stock->KosdaqSector();
    }
    if (TZQMaster* index = masters->Jisu->FindBCode(group1))
        text("GROUP2", index->GetJName());
    if (TZQMaster* index = masters->Jisu->FindBCode(group2))
        text("GROUP3", index->GetJName());
}

} // namespace ZQGlobalMemo

// Joins the codes with a comma after each, the last included: codes 11 and 12 give "11,12,". With
// no masters or an unknown kind the node gets an empty text, which replaces what it had.
void SetJongmokMaster(const TMasterList* masters, int kind, TZQNode* node)
{
    std::string text;
    if (TZQMaster* m = masters ? masters->MasterOfKind(kind) : nullptr)
        for (int i = 0; i < m->GetCount(); ++i)
            text.append(std::to_string(m->GetMasters(i)->GetBCode())).append(",");
    node->SetLimiter(",");
    node->SetCallText(text);
}
