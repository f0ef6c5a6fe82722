#include "app/Favoritesetup.h"

#include <vector>

#include "core/Zqglobal/Favorites.h"
#include "core/Zqglobal/SafePath.h"
#include "platform/Codec.h"
#include "platform/FileOps.h"
#include "platform/SysUtils.h"

using ZQFavorites::SEP;

namespace {

void ReplaceAll(std::string& text, std::string_view find, std::string_view by)
{
    for (std::size_t p = text.find(find); p != std::string::npos; p = text.find(find, p + by.size()))
        text.replace(p, find.size(), by);
}

// The last n ";" of the text become SEP; the text before the first of them (the leading
// field) gets the group-name conversion, so that it holds no SEP and no character a
// file name may not hold. The lines stay in their code page 949 bytes: ";" and the
// replaced characters are never the second byte of a two-byte character there. With
// fewer than n, every ";" becomes SEP and nothing else changes.
std::string MarkLastFields(std::string text, int n)
{
    int found = 0;
    std::size_t k = std::string::npos;
    for (std::size_t i = text.size(); i-- > 0 && found < n;)
        if (text[i] == ';') {
            text[i] = SEP;
            k = i;
            ++found;
        }
    if (found < n)
        return text;
    return ZQFavorites::ConvertFavGroupNameCp949(std::string_view(text).substr(0, k)) + text.substr(k);
}

std::string GroupName(const std::string& line)
{
    std::size_t end = line.find(';', 2);
    return line.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

// The group line after its ">>": the replaceable characters its name holds are replaced
// in all of it (never in the ">>" itself, or a name holding ">" would gain one); in the
// temporary set a name marked "=112" loses that mark first.
std::string NormaliseGroupLine(const std::string& raw, int set)
{
    const std::string name = GroupName(raw);
    std::string line = raw.substr(2);
    if (!set && name.find("=112") != std::string::npos)
        ReplaceAll(line, "=112;", ";");
    for (const auto& t : ZQFavorites::FavNameReplacements())
        if (name.find(t.From) != std::string::npos)
            ReplaceAll(line, std::string_view(&t.From, 1), t.Cp949);
    return line;
}

bool Exists(const std::string& fileName)
{
    std::error_code ec;
    return std::filesystem::exists(ResolvePath(fileName), ec);
}

} // namespace

void SetupFavorites(const std::string& userPath, int set)
{
    SetupFavorites(userPath, set, ChangeFileExt(ExtractFileName(ParamStr0()), ""));
}

void SetupFavorites(const std::string& userPath, int set, const std::string& programName)
{
    const std::string folder = ZQFavorites::SetFolder(userPath, set);
    ForceDirectories(folder);
    const std::string listFile = folder + "Favorite.lst";
    if (Exists(listFile))
        return;

    const std::string user = IncludeTrailingPathDelimiter(userPath);
    std::string source = user + (set ? "Favorite.dat" : "TempFavorite.dat");
    if (set && !Exists(source))
        source = user + "../../Data/관심종목/Favorite_" + programName + ".dat";
    std::vector<std::string> lines;
    ZQFavorites::LoadLines(source, lines);

    // Item files first and the group list last: the list marks the set as converted, so
    // a conversion cut short runs again whole at the next login.
    std::vector<std::string> groups, items;
    std::string itemFile;
    bool inGroup = false;
    auto flush = [&] {
        if (inGroup && !itemFile.empty())
            ZQFavorites::SaveLines(itemFile, items);
    };
    for (const std::string& raw : lines) {
        if (raw.compare(0, 2, ">>") == 0) {
            flush();
            std::string group = MarkLastFields(NormaliseGroupLine(raw, set), 4);
            // The item file is named as the list names the group (the text before its
            // first SEP), one name inside the set folder: its separators are full-width.
            itemFile = ZQGlobalPaths::ChildPath(folder.substr(0, folder.size() - 1),
                                                FromCp949(group.substr(0, group.find(SEP))) + ".dat", false);
            groups.push_back(group);
            items.clear();
            inGroup = true;
        } else if (inGroup && !Trim(raw).empty()) {
            std::string line = raw;
            if (line.empty() || line.back() != ';')
                line += ';';
            items.push_back(MarkLastFields(line, 14));
        }
    }
    flush();
    ZQFavorites::SaveLines(listFile, groups);
}
