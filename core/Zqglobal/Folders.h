// The runtime's folders, the folder macros of configured paths, the search path, the
// memo table and the code lists built from a master table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TMasterList;
class TStockMaster;
class TZQDataList;
class TZQNode;
namespace ZQCommon { struct CLIENT_INFO_CLIENT; }

class TZQFolders {
public:
    TZQFolders();

    // Unset (null) until SetDefault.
    const char* ExecPath() const { return Get(FExecPath); }
    const char* WorkPath() const { return Get(FWorkPath); }
    const char* DataPath() const { return Get(FDataPath); }
    const char* UserPath() const { return Get(FUserPath); }

    // The program folder (a final '/' is dropped) and the user folder name (UserKey of
    // the login record: site digits and user id). The user folder is created with its
    // parents; a failure shows later, when files in it cannot be written. A user name
    // that is not one plain folder name has its separators and dots made '_'; an empty
    // one is the folder "_".
    void SetDefault(std::string_view programFolder, std::string_view userKey);
    // The same with the user folder name of the login record.
    void SetDefault(std::string_view programFolder, const ZQCommon::CLIENT_INFO_CLIENT& clientInfo);
    // A user key as the one folder name SetDefault gives it under "User/": separators
    // and an all-dots name made '_', an empty key "_". The login window uses it too.
    static std::string UserFolderName(std::string_view userKey);

    // "$(EXEC)", "$(WORK)", "$(DATA)" and "$(USER)" expanded, then the names of the
    // path-replacement file. A path without "$(" comes back unchanged.
    std::string ConvertFullPath(std::string_view path) const;
    // The same with the path-replacement file's bytes given in memory.
    std::string ConvertFullPathWith(std::string_view path, std::string_view pathFileBytes) const;
    // The program's own name with the extension ".path"; tests point it elsewhere.
    std::string PathFile;

    // Appends the installation's "AI" folder to the process search path (PATH).
    void SetEnvironment() const;

    // The memo folder "<user>/종목메모/", created when missing; empty before SetDefault.
    std::string MemoFolder() const;

private:
    static const char* Get(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

    std::optional<std::string> FExecPath, FWorkPath, FDataPath, FUserPath;
};

namespace ZQGlobalMemo {

// Redefines the memo table and fills it from the "*.txt" files of the memo folder, when it
// holds at least one; otherwise the table stays as it was.
void LoadMemo(TZQDataList* memoList, const TZQFolders& folders, const TMasterList* masters);
// Adds the record of one memo file name ("005930.txt"): nothing for a name that is not
// six characters, is already there, or is no known code.
void SetMemo(TZQDataList* memoList, const std::string& fileName, const TMasterList* masters);
// The ten memo columns, in order.
void DefineMemoFields(TZQDataList* memoList);
// The current record's columns from a stock's record: codes, name, the four amounts, the
// market and the names of its two group indices (left as they are when unknown).
void FillStockMemo(TZQDataList* memoList, const TStockMaster* stock, const TMasterList* masters);

} // namespace ZQGlobalMemo

// Fills the node with one child per code of a master (1 stock .. 7 position); no children
// for another kind. The node's Limiter becomes ",".
void SetJongmokMaster(const TMasterList* masters, int kind, TZQNode* node);
