#pragma once
// The user's environment in the program's settings file: chart colours and options,
// signal display, analysis-tool defaults, periods, the frame's toolbars, docks and
// bounds, the last chart and debug mode. Read once at start-up into a plain record, which
// the frame copies into the runtime's option records and its own controls; written back
// once at close, and only when the frame got ready.
//
// A missing file or key, a value that is not a number or a line of garbage gives that
// key's default and keeps the rest. The file is replaced whole: the keys are written into
// a copy beside it, which then takes the file's place, so a failed write leaves the old
// file as it was. The same file holds other sections (login, "QueryDisconnect", ...):
// they are carried over untouched.

#include <cstdint>
#include <string>

class TZQGlobal;
class TToolDock;
class TDockToolbar;

struct TMainSettings {
    // Copies of the runtime's records (sizes as in TZQGlobal).
    uint8_t ChartColors[216] = {};
    uint8_t ChartOptions[240] = {};
    uint8_t Signals[1112] = {};   // four signal groups of 264 bytes, then the pop-up flag and four integers
    uint8_t AnalTools[148] = {};
    int32_t Periods[15] = {};     // five minute, five second, five tick periods

    // The four tool pop-up selections ("입력선택", "피보나치선택", "간트선택", "기타선택").
    int ToolSelections[4] = {};

    // "메인": shown flags (each also the flag the frame keeps), docks (DockOfIndex) and rows.
    int ScreenToolbar = 1, Tools = 1, AnalToolbar = 1, Ticker = 1, Prices = 1, SideBar = 1;
    int AnalDock = 0, SideBarDock = 1, AnalRow = 0, SideBarRow = 0, PricesDock = 2, PricesRow = 0;
    int PricesShown = 1;
    int ApplyAll = 0, CodeLink = 1;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Code = 10059300, Term = 0, TimeUnit = 1;
    int Arrange = 1; // 0..3; the arrange button shows picture Arrange + 8

    // "LAST" "분초틱" is 15020 when the minute entry is checked.
    int MinuteChecked = 0;
    int AnalDetail = 0;    // "분석툴" "수치상세보기"
    int NoDuplicates = 1;  // "관심" "그룹내중복방지"
    int DebugMode = 0;     // "Main" "Debug", else "관리" "IP"

    // Helpers for tests and the frame: an i32 or a byte at an offset of a record.
    static int32_t I32(const uint8_t* Record, int Offset);
    static void SetI32(uint8_t* Record, int Offset, int32_t Value);
    // The sound file of a signal group (0 buy, 1 sell, 2 buy exit, 3 sell exit).
    std::string SoundFile(int Group) const;
    // Stores the name cut to the 255-byte field (254 bytes of code page 949 and the zero,
    // at a character boundary); false when it had to be cut or cannot be held.
    bool SetSoundFile(int Group, const std::string& Name);
};

// Reads every section; WorkWidth and WorkHeight are the defaults of the frame's size.
TMainSettings LoadMainSettings(const std::string& FileName, int WorkWidth, int WorkHeight);
// Writes every key back. Nothing is written unless Ready (a close before the frame got
// ready leaves the file as it was); false then, or when the file could not be replaced.
bool SaveMainSettings(const std::string& FileName, const TMainSettings& Settings, bool Ready);

// The runtime's records to and from the settings record.
void ApplyMainSettings(const TMainSettings& Settings, TZQGlobal& Global);
void TakeMainSettings(const TZQGlobal& Global, TMainSettings& Settings);

// The frame's four docks in the order of the settings' dock numbers: 0 left, 1 right,
// 2 top, 3 bottom.
struct TFrameDocks {
    TToolDock* Left = nullptr;
    TToolDock* Right = nullptr;
    TToolDock* Top = nullptr;
    TToolDock* Bottom = nullptr;
};
// The dock of a settings number, null for any other number.
TToolDock* DockOfIndex(const TFrameDocks& Docks, int Index);
// The number of the toolbar's dock, -1 for any other dock.
int IndexOfDock(const TFrameDocks& Docks, const TDockToolbar* Toolbar);
