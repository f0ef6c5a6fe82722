// The user's favourite symbols on disk: two sets of named groups (the favourites set and
// the temporary set), each a folder under "<user>/관심/" holding the group list
// "Favorite.lst" and one item file "<group>.dat" per group. Both are code page 949
// text, lines ended by CR LF, fields separated by the byte 0x01. Nothing is cached:
// every call reads the files again, every change is written through at once (a new
// file renamed over the old, so a failed or killed write leaves the old file or the
// new whole) and then broadcast.
//
// Names are UTF-8 inside; a group name is converted (ConvertFavGroupName) before it is
// compared, written or used as a file name. A name or text that code page 949 cannot
// hold raises ECodecError and nothing is written.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Zqcommon/FavChange.h"
#include "platform/Graphics.h"

class TList;
class TStrings;
class TMasterList;
class TZQFavoriteNode;

namespace ZQFavorites {

constexpr char SEP = '\x01';

// The kind that accompanies every broadcast.
enum {
    fkAppended = 0,
    fkInserted = 1,
    fkModified = 2,
    fkDeleted = 3,
    fkMoved = 4,
    fkRewritten = 5,
    fkReload = 6,
};

// The folder name of a set: non-zero the favourites set, 0 the temporary set.
const char* SetFolderName(int set);
// "<user>/관심/<set folder>/".
std::string SetFolder(const std::string& userPath, int set);
// Removes SEP, CR and LF, then replaces each of \ / : * ? " > < | and = by its
// full-width form (the double quote by U+02DD), so that the name is one file name and
// one field of the group list.
std::string ConvertFavGroupName(std::string_view name);
// The same on code page 949 bytes (the replaced characters are never the second byte
// of a two-byte character there).
std::string ConvertFavGroupNameCp949(std::string_view name);
// True exactly for the nine characters a typed group name may not hold as they are.
bool FavGroupIsFiltered(char c);
// The replacements of ConvertFavGroupName in the order they are applied: the character,
// and its replacement as UTF-8 and as code page 949 bytes.
struct TFavNameReplacement {
    char From;
    const char* Utf8;
    const char* Cp949;
};
std::span<const TFavNameReplacement> FavNameReplacements();

// The lines of a file as raw code page 949 bytes (a line ends at CR LF, LF or CR);
// false when the file does not exist. Raises when it exists and cannot be read.
bool LoadLines(const std::string& fileName, std::vector<std::string>& lines);
// The lines, CR LF after each, as the file's new contents through a new file and a
// rename; raises EFCreateError (the old file stays) when that fails.
void SaveLines(const std::string& fileName, const std::vector<std::string>& lines);
// Today's date of the platform clock as yyyymmdd.
int Today();

} // namespace ZQFavorites

class TZQFavoriteStore {
public:
    using TBroadcast = std::function<void(const char* group, ZQCommon::_FAV_CHANGE* change, int kind, int set)>;
    // Replaces a file's contents whole or raises; tests put a failing disk here.
    using TWriter = std::function<void(const std::string& fileName, const std::string& bytes)>;

    // An empty user folder counts as not set: loaders find nothing, writers return -1.
    TZQFavoriteStore(std::string userPath, TBroadcast broadcast);

    const std::string& UserPath() const { return FUserPath; }
    void SetUserPath(std::string userPath) { FUserPath = std::move(userPath); }

    // Codes count as items only when this master knows them; null: every code counts.
    const TMasterList* MasterList = nullptr;
    // The login record's trade date, stamped on new groups and single items.
    int TradeDate = 0;
    // Refuses a code a group already holds.
    bool FavDuplicateCheck = true;
    // Through a new file and a rename (the platform's SaveFileReplacing) by default.
    TWriter WriteFile;

    std::string GroupListFile(int set) const;
    // The item file of a converted group name, matched without regard to case when
    // its exact spelling is missing; empty when the name is not one file name or too
    // long for one (231 bytes of UTF-8 with the extension).
    std::string ItemFile(std::string_view convertedName, int set) const;

    // Broadcast.
    void FavoriteChange(const char* group, ZQCommon::_FAV_CHANGE* change, int kind, int set);
    void Reload(int set);

    // Group list.
    int GetFavGroupText(TStrings* list, int set);
    int CountFavGroup(int set);
    int IndexOfFavGroup(const char* name, int set);
    int GetFavGroupNode(TZQFavoriteNode* node, int set, bool append);
    int SetFavGroupNode(TZQFavoriteNode* node, int set);

    // Items.
    int GetFavCode(TList* list, const char* group, int set, bool append);
    int CountFav(const char* group, int set);
    int IndexOfFav(const char* group, int code, int set);
    bool CheckFavDuplicated(const char* group, int code, int set);
    int GetFavNode(TZQFavoriteNode* node, const char* group, int set, bool append);
    int SetFavNode(TZQFavoriteNode* node, const char* group, int set);

    // Single groups. Results are line positions of the group list, or:
    // AppendFavGroup/InsertFavGroup: the position of the group added or found; -1 null,
    // a blank name or one too long for a file name. RenameFavGroup: -4 new name exists,
    // -3 old name absent, -2 its line holds no SEP, -1 null or a new name refused as
    // above. Others: -1 absent or null; ModifyFavGroup -2 a line without SEP.
    int AppendFavGroup(const char* name, int set);
    int InsertFavGroup(const char* name, int set, int position);
    int RenameFavGroup(const char* newName, const char* oldName, int set);
    int ModifyFavGroup(const char* name, TColor first, TColor second, int set);
    int DeleteFavGroup(const char* name, int set);
    // A negative position raises EListError and changes nothing.
    int MoveFavGroup(const char* name, int position, int set);
    int MoveFavGroup(const char* name, const char* beforeName, int set);
    void SortFavGroup(int kind, int set, bool ascending);

    // Single items (positions are line positions of the item file). -4 a duplicate,
    // -1 null, absent, or nothing done; DeleteFav by position gives a negative position
    // back as it came. Modify and delete find the first item line with the record's code.
    int AppendFav(const char* group, ZQCommon::TZQFavData* record, int set);
    int InsertFav(const char* group, ZQCommon::TZQFavData* record, int set, int position);
    int ModifyFav(const char* group, ZQCommon::TZQFavData* record, int set);
    int DeleteFav(const char* group, ZQCommon::TZQFavData* record, int set);
    int DeleteFav(const char* group, int position, int set);
    int MoveFav(const char* group, int from, int to, int set);

private:
    using TLines = std::vector<std::string>; // raw code page 949 lines

    bool Ready() const { return !FUserPath.empty(); }
    // False when the file does not exist; raises when it exists and cannot be read.
    bool Load(const std::string& fileName, TLines& lines) const;
    void Save(const std::string& fileName, const TLines& lines) const;
    // The codes of the valid items of an item file, in order, with their line positions.
    struct TCode { int Code; int Line; };
    bool Codes(const std::string& fileName, std::vector<TCode>& codes) const;
    // The converted name, item file and lines of a group; false for a null group, a
    // name that is no file name, or a missing file.
    bool LoadItems(const char* group, int set, std::string& conv, std::string& file, TLines& lines) const;
    // The same and the line of the record's item, or -1.
    int LoadItem(const char* group, const ZQCommon::TZQFavData* record, int set, std::string& conv, std::string& file,
                 TLines& lines) const;
    int InsertGroup(const char* name, int set, int position, bool append);
    int InsertItem(const char* group, ZQCommon::TZQFavData* record, int set, int position, bool append);
    // The line of the first item whose code is `code`, or -1.
    static int FindItemLine(const TLines& lines, int code);
    std::string ItemLine(const ZQCommon::TZQFavData& record) const;

    std::string FUserPath;
    TBroadcast FBroadcast;
};
