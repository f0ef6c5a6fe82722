// The favourites files: the group list and item files of a set read, changed and written
// back by the store, and the older single-file form converted into them at login. Every
// file either of them writes, and every item file the store names after a group it read,
// must lie inside the user's folder given.
#include "fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/Favoritesetup.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqglobal/Favorites.h"
#include "platform/Classes.h"
#include "platform/Codec.h"

namespace fs = std::filesystem;

namespace {

// Input: a flags byte, then the group list, the older-form file and one item file per
// group, split at NUL bytes.
std::vector<std::string> Parts(std::string_view rest)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        std::size_t end = rest.find('\0', at);
        parts.emplace_back(rest.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return parts;
        at = end + 1;
    }
}

bool Inside(const std::string& file, const std::string& folder)
{
    const fs::path p = fs::path(file).lexically_normal(), f = fs::path(folder).lexically_normal();
    auto [fe, pe] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    if (fe != f.end() && !(std::next(fe) == f.end() && fe->empty()))
        return false;
    for (auto i = pe; i != p.end(); ++i)
        if (*i == "..")
            return false;
    return true;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Reads every group and its items the way the screens do, then changes each once.
void Exercise(TZQFavoriteStore& store, int set, bool change)
{
    TStringList names;
    store.GetFavGroupText(&names, set);
    store.CountFavGroup(set);
    TZQFavoriteNode groups;
    store.GetFavGroupNode(&groups, set, false);
    const std::string folder = ZQFavorites::SetFolder(store.UserPath(), set);
    for (int i = 0; i < names.Count() && i < 4; ++i) {
        const std::string name = names[i];
        const std::string file = store.ItemFile(ZQFavorites::ConvertFavGroupName(name), set);
        Check(file.empty() || Inside(file, folder));
        TList codes;
        store.GetFavCode(&codes, name.c_str(), set, false);
        store.CountFav(name.c_str(), set);
        store.IndexOfFav(name.c_str(), 5930, set);
        TZQFavoriteNode items;
        store.GetFavNode(&items, name.c_str(), set, false);
        if (!change)
            continue;
        ZQCommon::TZQFavData item{};
        item.Code = 5930;
        WriteCp949Field(item.Text, sizeof item.Text, "삼성전자");
        store.AppendFav(name.c_str(), &item, set);
        store.ModifyFav(name.c_str(), &item, set);
        store.MoveFav(name.c_str(), 0, 1, set);
        store.DeleteFav(name.c_str(), 1, set);
        store.ModifyFavGroup(name.c_str(), clRed, clBlue, set);
        store.RenameFavGroup((name + "2").c_str(), name.c_str(), set);
        store.MoveFavGroup((name + "2").c_str(), 0, set);
        store.SetFavNode(&items, (name + "2").c_str(), set);
    }
    if (change) {
        store.SortFavGroup(0, set, true);
        store.SetFavGroupNode(&groups, set);
    }
}

} // namespace

FUZZ_TARGET(favorites)
{
    static fuzzing::TempFolder root(true);
    root.Clear();
    // The older form's fallback lies two folders above the user's: all of it inside
    // the jail, and nothing may appear beside the jail.
    const std::string jail = root.Path() + "/jail";
    const std::string user = jail + "/a/b/user", convert = jail + "/a/b/convert";
    fuzzing::Input in(Data, Size);
    const std::uint8_t flags = in.Byte();
    const int set = flags & 1;
    const std::string rest = in.Rest();
    std::vector<std::string> parts = Parts(rest);
    parts.resize(std::max<std::size_t>(parts.size(), 2));

    TZQFavoriteStore store(user, [](const char*, ZQCommon::_FAV_CHANGE*, int, int) {});
    auto write = store.WriteFile;
    store.WriteFile = [&write, &user](const std::string& file, const std::string& bytes) {
        Check(Inside(file, user));
        write(file, bytes);
    };
    try {
        const std::string folder = ZQFavorites::SetFolder(user, set);
        fs::create_directories(folder);
        {
            std::uint8_t none = 0;
            root.Write("jail/a/b/user/" + fs::relative(store.GroupListFile(set), user).string(),
                       parts[0].empty() ? &none : reinterpret_cast<const std::uint8_t*>(parts[0].data()),
                       parts[0].size());
        }
        TStringList names;
        store.GetFavGroupText(&names, set);
        for (int i = 0; i < names.Count() && i + 2 < int(parts.size()); ++i) {
            const std::string file = store.ItemFile(ZQFavorites::ConvertFavGroupName(names[i]), set);
            Check(file.empty() || Inside(file, folder));
            if (!file.empty())
                root.Write(fs::relative(file, root.Path()).string(),
                           reinterpret_cast<const std::uint8_t*>(parts[i + 2].data()), parts[i + 2].size());
        }
        Exercise(store, set, flags & 2);
    } catch (const Exception&) {
    }

    try {
        const std::string old = !set ? "jail/a/b/convert/TempFavorite.dat"
                                : (flags & 4) ? "jail/a/Data/관심종목/Favorite_prog.dat"
                                              : "jail/a/b/convert/Favorite.dat";
        root.Write(old, reinterpret_cast<const std::uint8_t*>(parts[1].data()), parts[1].size());
        SetupFavorites(convert, set, "prog");
        TZQFavoriteStore converted(convert, [](const char*, ZQCommon::_FAV_CHANGE*, int, int) {});
        Exercise(converted, set, false);
    } catch (const Exception&) {
    }
    for (auto& e : fs::directory_iterator(root.Path()))
        Check(e.path().filename() == "jail");
    for (auto& e : fs::recursive_directory_iterator(jail))
        if (e.is_regular_file())
            Check(Inside(e.path().string(), user) || Inside(e.path().string(), convert) ||
                  Inside(e.path().string(), jail + "/a/Data"));
    fuzzing::Settle();
}
