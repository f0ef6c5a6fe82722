#pragma once
// Unit Userscreen: saved user screens. A user screen is a named set of open screens
// (chart windows and other module screens) with their positions, window states and
// screen settings, kept as one file of 396-byte BREVAN_CONFIG_VER0 records in the user's
// "화면설정" folder. The frame saves the open screens under "LastScene" when it closes and
// reloads them after its first show; the user saves, loads and deletes named sets.
//
// The frame's part is the host below: its form, its restart flag, its log and exception
// report, and what it does with a restored chart window. Everything else comes from the
// runtime's scene list and the screens' managers (GetConfig / SetConfig).

#include <functional>
#include <string>
#include <vector>

#include "core/Zqglobal.h"

class TCustomForm;
class TStrings;

namespace UserScreen {

// The set the frame writes at exit and reads at start; never listed or accepted from the
// user.
inline constexpr const char* LastSceneName = "LastScene";
inline constexpr int ChartCommand = 101001;
inline constexpr int SaveSettingsCommand = 901005; // the user-settings upload screen
// The chart file name field holds at most this many code page 949 bytes.
inline constexpr size_t ChartFileMax = 260;

struct TUserScreenHost {
    TZQGlobal* Global = nullptr;
    // The frame's form: never saved; the chart windows are its MDI children.
    TCustomForm* MainForm = nullptr;
    // While set (a restart is pending), saving does nothing.
    const bool* RestartFlag = nullptr;
    // The frame's log file and its exception report.
    std::function<void(const std::string&)> WriteLog;
    std::function<void(const std::string& Source, const std::string& Message)> ReportException;
    // Opens the screen of a command; unset: TZQGlobal::CreateScene with the defaults.
    std::function<TScene*(int Command)> CreateScene;
    // A restored chart joins the frame (MDI child, the modification list); unset: the
    // chart form becomes an MDI child of MainForm and is shown.
    std::function<void(TScene*)> ChartRestored;
    // After a load: the rotation window follows the top chart.
    std::function<void()> Loaded;
    // Message pumps with a 10 ms wait after each restored screen.
    int PumpSteps = 10;
};

struct TUserScreenResult {
    bool Done = false;                 // the file was written or read
    int Records = 0;                   // records written, or screens restored
    std::vector<std::string> Messages; // what was skipped or failed, one line each
};

// "<user folder>/화면설정/", empty without a runtime or user folder.
std::string UserScreenFolder(const TZQGlobal* G);
// A set name is one file name: not empty, none of \ / : * ? < > |, not "." or "..".
bool IsValidSetName(const std::string& Name);
// The set's file ("<folder><name>.dat"), empty for a name that is not valid.
std::string UserScreenFile(const TZQGlobal* G, const std::string& Name);
// The chart file of the scene at a position of a set: "<folder><name><NN>.chart".
std::string ChartFileName(const std::string& Folder, const std::string& Name, int Position);

// Screens a set can hold: 500105, 901001, 999999 and 600102 never.
bool IsSavableCommand(int Command);
// A module screen of a savable command whose form stands alone (not docked).
bool IsSavableScene(const TZQGlobal* G, const TScene* Scene);

// Fills one record from a scene; the form is left in the normal state. False (record
// zeroed) when the chart file name does not fit its field.
bool FillConfigRecord(BREVAN_CONFIG_VER0& Record, TScene* Scene, const std::string& Folder,
                      const std::string& Name, int Position);

// Writes the set from the given scenes in order, or from all open scenes; the file is
// replaced whole or not at all.
TUserScreenResult SaveUserScreen(TUserScreenHost& Host, const std::string& Name,
                                 const std::vector<TScene*>* Scenes = nullptr);
// Reopens the screens of a set; records that cannot be restored are skipped with a
// message, the others restored.
TUserScreenResult LoadUserScreen(TUserScreenHost& Host, const std::string& Name);
// Deletes the set's ".dat" file (its chart files stay); false when there was none.
bool DeleteUserScreen(const TZQGlobal* G, const std::string& Name);
// The "*.dat" file names of the folder, sorted (what the frame's inter-data 15010 gives).
void ListUserScreenFiles(const TZQGlobal* G, TStrings* List);
// The set names for lists and menus: without extension, without "LastScene".
std::vector<std::string> UserScreenNames(const TZQGlobal* G);

} // namespace UserScreen

class TList;
class TMenuItem;

namespace UserScreen {

// The frame manager's inter-data of saved sets: 15010 fills the string list P with the
// set files, 15011 saves the set named by the text Q from the scene list P (a TList of
// TScene*, or null for all open scenes), 15012 deletes the set named by the text Q.
// Names are checked as IsValidSetName says. True when the command was one of these.
bool UserScreenInterData(TUserScreenHost& Host, int ACommand, void* AData, void* AParam);

// Rebuilds a "사용자화면 불러오기" submenu: one entry per set the frame's manager lists
// (15010), without "LastScene", each picking its set; the disabled entry "(비어 있음)"
// when there is none. Returns the number of sets.
int BuildUserScreenMenu(TMenuItem* Menu, TZQManager* FrameManager, std::function<void(const std::string&)> OnPick);
// Closes the open screens a set can hold, the last first (the frame's CloseScenes(false)).
void CloseUserScenes(TUserScreenHost& Host);
// A saved set picked from a menu: the screens a set can hold are closed, then the set is
// loaded.
TUserScreenResult UserSceneClick(TUserScreenHost& Host, const std::string& Name);

} // namespace UserScreen
