/*
 * Moves the user's settings between the ini file, one plain TMainSettings and the runtime's
 * records. Tables of TKey rows describe where a value stands on both sides, and ReadKey and
 * WriteKey work from them, so loading and saving share one description. LoadMainSettings fills the
 * record, ApplyMainSettings copies it to the runtime, TakeMainSettings brings the runtime's state
 * back and SaveMainSettings writes it out. A change made in the runtime's records reaches the file
 * only if TakeMainSettings runs before the save. The dock functions at the end turn docks into
 * stored numbers and back.
 */
#include "app/Mainsettings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/Zqglobal.h"
#include "platform/Codec.h"
#include "platform/IniFiles.h"
#include "platform/ToolPack.h"

namespace {

// rcFrame means an int member of TMainSettings reached through Field; the other four name the byte
// arrays that RecordOf returns.
enum TRecord : uint8_t { rcColors, rcOptions, rcSignals, rcTools, rcFrame };
enum TKind : uint8_t { kInt, kBool, kText };
// The room a value takes in a byte array: wI32 four bytes, wFlag one byte held to 0 or 1, wByte
// one byte with the low eight bits of the number.
enum TWidth : uint8_t { wI32, wFlag, wByte };

// One key: where it lives in the file and in the settings record. Field is used for
// rcFrame keys, Offset for the byte records.
struct TKey {
    const char* Section;
    const char* Name;
    TKind Kind;
    int Default;
    TRecord Record;
    int Offset;
    TWidth Width;
    // Has a default so that a byte-record row can stop after Width; a row with an older name
    // passes nullptr here to get to the next member.
    int TMainSettings::*Field = nullptr;
    const char* Older = nullptr; // an older name, read first; its value is the default
    // Takes the place of Default when Older is set. "전일시가라인색상" has Default 0, yet with neither
    // name in the file it loads as 12615680.
    int OlderDefault = 0;
};

constexpr const char* Chart = "차트";
constexpr const char* Tool = "분석툴";
constexpr const char* Main = "메인";

// The 0 and wI32 just fill the places before Field: Store and Fetch branch on rcFrame before they
// look at an offset or a width.
#define FRAME(section, name, kind, def, field) {section, name, kind, def, rcFrame, 0, wI32, &TMainSettings::field}

// "차트", in the order of reading.
const TKey ChartKeys[] = {
    {Chart, "배경색깔", kInt, 16777215, rcColors, 36, wI32},
    {Chart, "폰트색깔", kInt, 0, rcColors, 40, wI32},
    {Chart, "세로그리드색깔", kInt, 12632256, rcColors, 44, wI32},
    {Chart, "가로그리드색깔", kInt, 12632256, rcColors, 48, wI32},
    {Chart, "분봉날짜변경색깔", kInt, 12632256, rcColors, 116, wI32},
    {Chart, "세로그리드타입", kInt, 1, rcColors, 84, wI32},
    {Chart, "가로그리드타입", kInt, 1, rcColors, 88, wI32},
    {Chart, "분봉날짜변경타입", kInt, 1, rcColors, 120, wI32},
    {Chart, "그리드공간색깔", kInt, 16777215, rcColors, 52, wI32},
    {Chart, "외각선색깔", kInt, 8421504, rcColors, 56, wI32},
    {Chart, "전일시가라인색상", kInt, 0, rcColors, 60, wI32, nullptr, "전일시가라인", 12615680},
    {Chart, "전일고가라인색상", kInt, 0, rcColors, 64, wI32, nullptr, "전일고가라인", 8388736},
    {Chart, "전일저가라인색상", kInt, 0, rcColors, 68, wI32, nullptr, "전일저가라인", 64},
    {Chart, "전일종가라인색상", kInt, 0, rcColors, 72, wI32, nullptr, "전일종가라인", 32768},
    {Chart, "당일시가라인색상", kInt, 0, rcColors, 76, wI32, nullptr, "당일시가라인", 16711935},
    {Chart, "뉴스지표색깔", kInt, 0, rcColors, 112, wI32},
    {Chart, "봉개수", kInt, 500, rcOptions, 156, wI32},
    {Chart, "캔들넓이표시방법", kInt, 0, rcOptions, 155, wByte},
    {Chart, "최저최고가표시", kInt, 1, rcOptions, 76, wFlag},
    {Chart, "전일시가라인표시", kInt, 0, rcOptions, 77, wFlag},
    {Chart, "전일고가라인표시", kInt, 0, rcOptions, 78, wFlag},
    {Chart, "전일저가라인표시", kInt, 0, rcOptions, 79, wFlag},
    {Chart, "전일종가라인표시", kInt, 0, rcOptions, 80, wFlag, nullptr, "종가라인", 0},
    {Chart, "당일시가라인표시", kInt, 0, rcOptions, 81, wFlag, nullptr, "시가라인", 0},
    {Chart, "지표수치", kInt, 1, rcOptions, 196, wI32},
    {Chart, "이동평균간격", kInt, 0, rcOptions, 86, wFlag},
    {Chart, "왼쪽눈금표시", kInt, 0, rcOptions, 87, wFlag},
    {Chart, "Mark", kInt, 0, rcOptions, 88, wFlag},
    {Chart, "십자선보이기", kInt, 1, rcOptions, 89, wFlag},
    {Chart, "상한가하한가라인표시", kInt, 1, rcOptions, 90, wFlag},
    {Chart, "실시간상한가하한가라인표시", kInt, 1, rcOptions, 91, wFlag},
    {Chart, "스크롤바고정", kInt, 0, rcOptions, 93, wFlag},
    {Chart, "캔들위상한가하한가", kInt, 1, rcOptions, 94, wFlag},
    {Chart, "호가매물도표시", kInt, 0, rcOptions, 112, wFlag},
    {Chart, "뉴스지표", kInt, 1, rcOptions, 95, wFlag},
    {Chart, "뉴스알리미", kInt, 1, rcOptions, 132, wI32},
    {Chart, "라인수치표시위치", kInt, 0, rcOptions, 153, wByte},
    {Chart, "상하한선표시", kInt, 0, rcOptions, 152, wByte},
    {Chart, "상하한선표시기준", kInt, 0, rcOptions, 128, wI32},
    {Chart, "피봇", kInt, 0, rcOptions, 98, wFlag},
    {Chart, "디마크", kInt, 0, rcOptions, 99, wFlag},
    {Chart, "선옵분봉표시", kInt, 0, rcOptions, 154, wByte},
    {Chart, "캔들이동_Ctrl", kInt, 1, rcOptions, 160, wI32},
    {Chart, "캔들이동_Alt", kInt, 5, rcOptions, 164, wI32},
    {Chart, "캔들이동_CtrlAlt", kInt, 10, rcOptions, 168, wI32},
    {Chart, "우측공백", kInt, 50, rcColors, 24, wI32},
    {Chart, "캔들/지표", kInt, 0, rcOptions, 72, wI32},
    {Chart, "마우스드래그확대", kInt, 1, rcOptions, 60, wI32},
    {Chart, "툴팁", kInt, 0, rcOptions, 56, wFlag},
    {Chart, "등락표시방법", kInt, 0, rcOptions, 64, wI32},
    {Chart, "연결선물등락율계산기준", kInt, 0, rcOptions, 68, wI32},
    {Chart, "신호저장", kInt, 1, rcOptions, 172, wI32},
    {Chart, "신호상태표시", kInt, 1, rcOptions, 176, wI32},
    {Chart, "손익정보표시", kInt, 1, rcOptions, 180, wI32},
    {Chart, "가격표시줄표시방법", kInt, 0, rcOptions, 192, wI32},
};

constexpr const char* Signal = "신호표시";
// These offsets follow the four groups: 4 * 264 = 1056 is the first byte after the last one.
const TKey SignalTailKeys[] = {
    {Signal, "팝업여부", kInt, 0, rcSignals, 1056, wFlag},
    {Signal, "검색범위", kInt, 0, rcSignals, 1060, wI32},
    {Signal, "보기종류", kInt, 0, rcSignals, 1064, wI32},
    {Signal, "소리주기", kInt, 0, rcSignals, 1068, wI32},
    {Signal, "연속신호발생", kInt, 0, rcSignals, 1072, wI32},
};
// The index picks the key prefix, the default colour and the 264-byte block alike. GroupKey(2,
// "색상") gives "매수청산색상", whose value is at 2 * 264 = 528.
const char* const SignalGroups[4] = {"매수", "매도", "매수청산", "매도청산"};
const int SignalColors[4] = {255, 16711680, 255, 16711680};
// Inside a group the colour is at 0, the arrow size at 4, the sound flag at 8 and the file name at
// 9; 9 + 255 = 264 fills the group exactly.
constexpr int SignalGroupSize = 264, SoundFileOffset = 9, SoundFileSize = 255;

// "분석툴" as the environment reads it (after the period settings).
const TKey ToolKeys[] = {
    {Tool, "원내부채움색상", kInt, 13165567, rcTools, 32, wI32},
    {Tool, "박스내부채움색상", kInt, 13165567, rcTools, 40, wI32},
    {Tool, "원내부채움", kBool, 1, rcTools, 36, wFlag},
    {Tool, "박스내부채움", kBool, 1, rcTools, 44, wFlag},
    {Tool, "Width", kInt, 1, rcTools, 0, wI32},
    {Tool, "Color", kInt, 0, rcTools, 8, wI32},
    {Tool, "Font Color", kInt, 0, rcTools, 16, wI32},
    {Tool, "Font Size", kInt, 10, rcTools, 12, wI32},
    {Tool, "좌측기간", kInt, 25, rcTools, 20, wI32},
    {Tool, "우측기간", kInt, 25, rcTools, 24, wI32},
    {Tool, "대등일수치가로선표시", kInt, 1, rcTools, 73, wFlag},
};
// Tied to ToolSelections by position alone, so reordering the names would swap the stored
// selections.
const char* const ToolSelectionKeys[4] = {"입력선택", "피보나치선택", "간트선택", "기타선택"};

// The six "분석툴" keys of the period settings, all booleans with the default false.
const TKey PeriodToolKeys[] = {
    {Tool, "각도표시", kBool, 0, rcTools, 28, wFlag},
    {Tool, "원내부채움", kBool, 0, rcTools, 36, wFlag},
    {Tool, "사각내부채움", kBool, 0, rcTools, 44, wFlag},
    {Tool, "기간등락표시방법", kBool, 0, rcTools, 45, wFlag},
    {Tool, "등락율표시방법", kBool, 0, rcTools, 68, wFlag},
    {Tool, "수치상세보기", kBool, 0, rcTools, 72, wFlag},
};

// "메인" in the order of reading (Width and Height take the work area as default; the
// range checks of Term, TimeUnit and 정렬 follow the read).
const TKey MainKeys[] = {
    FRAME(Main, "화면툴바", kBool, 1, ScreenToolbar),
    FRAME(Main, "도구모음", kBool, 1, Tools),
    FRAME(Main, "분석툴바", kBool, 1, AnalToolbar),
    FRAME(Main, "지수티커", kBool, 1, Ticker),
    FRAME(Main, "수치표시줄", kBool, 1, Prices),
    FRAME(Main, "사이드바", kBool, 1, SideBar),
    FRAME(Main, "분석툴바그룹", kInt, 0, AnalDock),
    FRAME(Main, "사이드바그룹", kInt, 1, SideBarDock),
    FRAME(Main, "분석툴바위치", kInt, 0, AnalRow),
    FRAME(Main, "사이드바위치", kInt, 0, SideBarRow),
    FRAME(Main, "가격표시줄그룹", kInt, 2, PricesDock),
    FRAME(Main, "가격표시줄위치", kInt, 0, PricesRow),
    FRAME(Main, "가격표시줄보기", kBool, 1, PricesShown),
    FRAME(Main, "전체적용", kBool, 0, ApplyAll),
    FRAME(Main, "종목변경전체적용", kBool, 1, CodeLink),
    {Main, "티커위치", kInt, 1, rcOptions, 136, wI32},
    {Main, "지수티커형태", kInt, 1, rcOptions, 140, wI32},
    FRAME(Main, "Width", kInt, 0, Width),
    FRAME(Main, "Height", kInt, 0, Height),
    FRAME(Main, "Top", kInt, 0, Top),
    FRAME(Main, "Left", kInt, 0, Left),
    FRAME(Main, "Code", kInt, 10059300, Code),
    FRAME(Main, "Term", kInt, 0, Term),
    FRAME(Main, "TimeUnit", kInt, 1, TimeUnit),
    FRAME(Main, "정렬", kInt, 1, Arrange),
};

// The order "메인" is written in (by name into MainKeys).
const char* const MainSaveOrder[] = {"화면툴바", "도구모음", "분석툴바", "지수티커", "수치표시줄", "사이드바",
                                     "전체적용", "종목변경전체적용", "분석툴바그룹", "분석툴바위치",
                                     "사이드바그룹", "사이드바위치", "가격표시줄그룹", "가격표시줄위치",
                                     "가격표시줄보기", "Left", "Top", "Width", "Height", "티커위치",
                                     "지수티커형태", "Code", "Term", "TimeUnit", "정렬"};

// Section k and key i meet at Periods[k * 5 + i]: key "2" of "Sec" is Periods[7].
constexpr const char* PeriodSections[3] = {"Min", "Sec", "Tick"};
// One row of defaults for all three sections; a missing key "3" gives 20 in each.
constexpr int PeriodDefaults[5] = {1, 5, 10, 20, 60};

// Gives null for rcFrame, so Store and Fetch deal with that case before they call it.
uint8_t* RecordOf(TMainSettings& S, TRecord R)
{
    switch (R) {
    case rcColors: return S.ChartColors;
    case rcOptions: return S.ChartOptions;
    case rcSignals: return S.Signals;
    case rcTools: return S.AnalTools;
    default: return nullptr;
    }
}

// Puts a number where the key's row says. The row's offset and width must lie inside its array, as
// nothing is checked here.
void Store(TMainSettings& S, const TKey& K, int Value)
{
    if (K.Record == rcFrame) {
        // Member access binds tighter than .*, so this is S.*(K.Field). A boolean is brought to 0
        // or 1 first.
        S.*K.Field = (K.Kind == kBool) ? (Value != 0) : Value;
        return;
    }
    uint8_t* R = RecordOf(S, K.Record);
    switch (K.Width) {
    case wI32: TMainSettings::SetI32(R, K.Offset, Value); break;
    case wFlag: R[K.Offset] = Value != 0 ? 1 : 0; break;
    // Keeps the low eight bits: 300 would be held as 44, and -1 comes back from Fetch as 255.
    case wByte: R[K.Offset] = static_cast<uint8_t>(Value); break;
    }
}

// The reverse of Store. A flag byte reads as 0 or 1 even if the runtime left some other non-zero
// value in it.
int Fetch(const TMainSettings& S, const TKey& K)
{
    if (K.Record == rcFrame)
        return S.*K.Field;
    // The cast just lets RecordOf serve both directions; nothing is written through this pointer.
    const uint8_t* R = RecordOf(const_cast<TMainSettings&>(S), K.Record);
    switch (K.Width) {
    case wI32: return TMainSettings::I32(R, K.Offset);
    case wFlag: return R[K.Offset] != 0;
    default: return R[K.Offset];
    }
}

void ReadKey(const TIniFile& Ini, TMainSettings& S, const TKey& K, int Default)
{
    // The older name's value becomes the default of the newer one, so the newer name wins when the
    // file has both. The Default passed in plays no part for such a key.
    if (K.Older)
        Default = Ini.ReadInteger(K.Section, K.Older, K.OlderDefault);
    int V = (K.Kind == kBool) ? Ini.ReadBool(K.Section, K.Name, Default != 0) : Ini.ReadInteger(K.Section, K.Name, Default);
    Store(S, K, V);
}

// Writes under the newer name alone; the older one is removed by SaveMainSettings.
void WriteKey(TIniFile& Ini, const TMainSettings& S, const TKey& K)
{
    if (K.Kind == kBool)
        Ini.WriteBool(K.Section, K.Name, Fetch(S, K) != 0);
    else
        Ini.WriteInteger(K.Section, K.Name, Fetch(S, K));
}

std::string GroupKey(int Group, const char* What) { return std::string(SignalGroups[Group]) + What; }

} // namespace

int32_t TMainSettings::I32(const uint8_t* Record, int Offset)
{
    // The low byte comes first, whatever the machine's byte order, and no alignment is needed.
    // Widening to unsigned before the shift keeps a top byte of 128 or more out of a signed shift.
    // Bytes 244, 1, 0, 0 give 244 + 256 = 500.
    uint32_t v = uint32_t(Record[Offset]) | uint32_t(Record[Offset + 1]) << 8 | uint32_t(Record[Offset + 2]) << 16 |
                 uint32_t(Record[Offset + 3]) << 24;
    return static_cast<int32_t>(v);
}

void TMainSettings::SetI32(uint8_t* Record, int Offset, int32_t Value)
{
    // Shifting the unsigned form keeps negative numbers exact: -1 becomes four bytes of 255, which
    // I32 turns back into -1.
    uint32_t v = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i)
        Record[Offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string TMainSettings::SoundFile(int Group) const
{
    // Group must be 0 to 3. The length is bounded by the field, so a name without a terminator
    // ends after 255 bytes instead of running into the next group.
    const char* F = reinterpret_cast<const char*>(Signals + Group * SignalGroupSize + SoundFileOffset);
    return FromCp949(std::string_view(F, strnlen(F, SoundFileSize)));
}

bool TMainSettings::SetSoundFile(int Group, const std::string& Name)
{
    uint8_t* F = Signals + Group * SignalGroupSize + SoundFileOffset;
    // Never past the field: at most 254 bytes and the terminator, cut at a character.
    std::string Cp949 = ToCp949Lossy(Name);
    std::string_view Cut = CutCp949(Cp949, SoundFileSize - 1);
    // Clearing the whole field supplies the terminator and wipes the tail of a longer name stored
    // before.
    std::memset(F, 0, SoundFileSize);
    std::memcpy(F, Cut.data(), Cut.size());
    std::string Check;
    // Equal lengths show that nothing was cut, but the lossy conversion may have replaced
    // characters; the strict one tells whether the name fits the code page as it is. The field is
    // filled in either case.
    return Cut.size() == Cp949.size() && TryToCp949(Name, Check);
}

// The order of the passes matters, because some tables name the same bytes and the later read
// stays.
TMainSettings LoadMainSettings(const std::string& FileName, int WorkWidth, int WorkHeight)
{
    TMainSettings S;
    TIniFile Ini(FileName);

    // Period settings first: the table and the six tool flags (default false).
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i)
            S.Periods[k * 5 + i] = Ini.ReadInteger(PeriodSections[k], std::to_string(i), PeriodDefaults[i]);
    // Any number but 15020 means unchecked, both the default 0 and the -1 that SaveMainSettings
    // writes.
    S.MinuteChecked = Ini.ReadInteger("LAST", "분초틱", 0) == 15020;
    // Bytes 36 and 44 are read again in the ToolKeys pass. With no such keys in the file, byte 36
    // becomes 0 here and 1 there, and the 1 stays.
    for (const TKey& K : PeriodToolKeys)
        ReadKey(Ini, S, K, K.Default);
    // A copy of a byte that no later pass changes. Saving uses the byte, so setting AnalDetail
    // alone does not reach the file.
    S.AnalDetail = S.AnalTools[72];

    // The environment: colour and option records start cleared.
    std::memset(S.ChartColors, 0, sizeof S.ChartColors);
    std::memset(S.ChartOptions, 0, sizeof S.ChartOptions);
    for (const TKey& K : ChartKeys)
        ReadKey(Ini, S, K, K.Default);
    for (int g = 0; g < 4; ++g) {
        uint8_t* G = S.Signals + g * SignalGroupSize;
        TMainSettings::SetI32(G, 0, Ini.ReadInteger(Signal, GroupKey(g, "색상"), SignalColors[g]));
        TMainSettings::SetI32(G, 4, Ini.ReadInteger(Signal, GroupKey(g, "화살표크기"), 1));
        G[8] = Ini.ReadInteger(Signal, GroupKey(g, "소리"), 0) != 0;
        // The result is ignored, so a name that is too long is loaded in its cut form and does not
        // stop the load.
        S.SetSoundFile(g, Ini.ReadString(Signal, GroupKey(g, "소리화일"), ""));
    }
    for (const TKey& K : SignalTailKeys)
        ReadKey(Ini, S, K, K.Default);
    for (const TKey& K : ToolKeys)
        ReadKey(Ini, S, K, K.Default);
    for (int i = 0; i < 4; ++i)
        S.ToolSelections[i] = Ini.ReadInteger(Tool, ToolSelectionKeys[i], 0);
    for (const TKey& K : MainKeys) {
        int Default = K.Default;
        // The table holds 0 for these two, since the work area is known only at the call. Rows of
        // the byte records have a null Field and match neither test.
        if (K.Field == &TMainSettings::Width)
            Default = WorkWidth;
        else if (K.Field == &TMainSettings::Height)
            Default = WorkHeight;
        ReadKey(Ini, S, K, Default);
    }
    // A number out of range falls back to the default, not to the nearest limit: Term 7 becomes 0
    // and Arrange 4 becomes 1.
    if (S.Term < 0 || S.Term > 5)
        S.Term = 0;
    // Has no upper limit here, and a stored 0 stays 0; just a negative number is replaced.
    if (S.TimeUnit < 0)
        S.TimeUnit = 1;
    if (S.Arrange < 0 || S.Arrange > 3)
        S.Arrange = 1;

    S.NoDuplicates = Ini.ReadBool("관심", "그룹내중복방지", true);
    // Either key switches it on, and the second is looked at only when the first is false.
    // SaveMainSettings writes neither of them.
    S.DebugMode = Ini.ReadBool("Main", "Debug", false) || Ini.ReadBool("관리", "IP", false);
    return S;
}

bool SaveMainSettings(const std::string& FileName, const TMainSettings& S, bool Ready)
{
    if (!Ready)
        return false;
    // The keys are held and written once: the whole file replaced in one rename.
    try {
        TIniFile Ini(FileName);
        // Holds the writes back until UpdateFile, so an exception on the way gets to the handler
        // before that call.
        Ini.BeginUpdate();
        // Period settings.
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 5; ++i)
                Ini.WriteInteger(PeriodSections[k], std::to_string(i), S.Periods[k * 5 + i]);
        // Bytes 36 and 44 go out again with ToolKeys. "원내부채움" is thus written twice, both times
        // from byte 36, so the two writes agree.
        for (const TKey& K : PeriodToolKeys)
            WriteKey(Ini, S, K);
        Ini.WriteInteger("LAST", "분초틱", S.MinuteChecked ? 15020 : -1);
        // Environment (only the newer names).
        for (const TKey& K : ChartKeys) {
            WriteKey(Ini, S, K);
            // With the newer name written, ReadKey would use the older one merely as an unneeded
            // default, so it can go.
            if (K.Older)
                Ini.DeleteKey(K.Section, K.Older);
        }
        for (int g = 0; g < 4; ++g) {
            const uint8_t* G = S.Signals + g * SignalGroupSize;
            Ini.WriteInteger(Signal, GroupKey(g, "색상"), TMainSettings::I32(G, 0));
            Ini.WriteInteger(Signal, GroupKey(g, "화살표크기"), TMainSettings::I32(G, 4));
            Ini.WriteInteger(Signal, GroupKey(g, "소리"), G[8] != 0);
            Ini.WriteString(Signal, GroupKey(g, "소리화일"), S.SoundFile(g));
        }
        for (const TKey& K : SignalTailKeys)
            WriteKey(Ini, S, K);
        for (const TKey& K : ToolKeys)
            WriteKey(Ini, S, K);
        for (int i = 0; i < 4; ++i)
            Ini.WriteInteger(Tool, ToolSelectionKeys[i], S.ToolSelections[i]);
        // The outer loop sets the order in the file. A row added to MainKeys needs its name in
        // MainSaveOrder too, or it is read but never written.
        for (const char* Name : MainSaveOrder)
            for (const TKey& K : MainKeys)
                if (std::strcmp(K.Name, Name) == 0)
                    WriteKey(Ini, S, K);
        Ini.WriteBool("관심", "그룹내중복방지", S.NoDuplicates != 0);
        Ini.UpdateFile();
    } catch (const Exception&) {
        // A failure thrown while the keys are set or the file is replaced reaches the caller as
        // false.
        return false;
    }
    return true;
}

// The copies take their sizes from S, so the runtime's arrays must be at least as large as those
// of TMainSettings.
void ApplyMainSettings(const TMainSettings& S, TZQGlobal& G)
{
    std::memcpy(G.ChartColors, S.ChartColors, sizeof S.ChartColors);
    // Has to come before byte 113 is set below: ChartKeys has no row for that byte, and a later
    // copy would put the record's own value over it.
    std::memcpy(G.ChartOptions, S.ChartOptions, sizeof S.ChartOptions);
    std::memcpy(G.ChartStyles, S.Signals, sizeof S.Signals);
    std::memcpy(G.AnalTools, S.AnalTools, sizeof S.AnalTools);
    std::memcpy(G.ChartPeriods, S.Periods, sizeof S.Periods);
    // "전체적용" is also the chart option at +113.
    G.ChartOptions[113] = S.ApplyAll != 0;
    G.FavDuplicateCheck = S.NoDuplicates != 0;
}

// Covers the runtime's side alone. Bounds, docks, shown flags and ToolSelections stay as S has
// them, and so does ApplyAll, from which "전체적용" is saved.
void TakeMainSettings(const TZQGlobal& G, TMainSettings& S)
{
    std::memcpy(S.ChartColors, G.ChartColors, sizeof S.ChartColors);
    std::memcpy(S.ChartOptions, G.ChartOptions, sizeof S.ChartOptions);
    std::memcpy(S.Signals, G.ChartStyles, sizeof S.Signals);
    std::memcpy(S.AnalTools, G.AnalTools, sizeof S.AnalTools);
    std::memcpy(S.Periods, G.ChartPeriods, sizeof S.Periods);
    S.NoDuplicates = G.FavDuplicateCheck;
}

TToolDock* DockOfIndex(const TFrameDocks& D, int Index)
{
    switch (Index) {
    case 0: return D.Left;
    case 1: return D.Right;
    case 2: return D.Top;
    case 3: return D.Bottom;
    default: return nullptr;
    }
}

int IndexOfDock(const TFrameDocks& D, const TDockToolbar* Toolbar)
{
    // A missing toolbar and one without a dock both give -1, for which DockOfIndex returns null
    // when the number is read back.
    TToolDock* Dock = Toolbar ? Toolbar->CurrentDock() : nullptr;
    if (!Dock)
        return -1;
    // Searching through DockOfIndex keeps one numbering for both directions. Dock is not null
    // here, so an unset entry of D cannot match.
    for (int i = 0; i < 4; ++i)
        if (DockOfIndex(D, i) == Dock)
            return i;
    return -1;
}
