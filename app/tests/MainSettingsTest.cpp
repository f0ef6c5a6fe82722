/*
 * Checks how the main settings move between an ini file, a TMainSettings record and the runtime's
 * TZQGlobal. Several cases change a loaded record, save it and read the file again, so a value has
 * to survive the whole round. Many settings sit in byte blocks such as ChartColors and Signals,
 * which S::I32 and S::SetI32 address by byte offset; moving a field in a block therefore breaks
 * these checks. The last case leaves files aside and maps dock numbers to tool docks and back.
 */
#include "app/Mainsettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/Zqglobal.h"
#include "platform/Codec.h"
#include "platform/IniFiles.h"
#include "platform/ToolPack.h"
#include "platform/testing/TempDir.h"

namespace {

using S = TMainSettings;

// The settings files hold code page 949 text, so the UTF-8 literals with Korean keys must be
// converted before they are written or compared byte by byte.
std::string Ini(const std::string& Utf8) { return ToCp949(Utf8); }

TEST(MainSettings, MissingFileGivesTheDefaults)
{
    TempDir D;
    TMainSettings M = LoadMainSettings(D.File("none.ini"), 1600, 900);
    EXPECT_EQ(S::I32(M.ChartColors, 36), 16777215);
    EXPECT_EQ(S::I32(M.ChartColors, 60), 12615680); // older key's default
    EXPECT_EQ(S::I32(M.ChartColors, 24), 50);
    EXPECT_EQ(S::I32(M.ChartOptions, 156), 500);
    EXPECT_EQ(M.ChartOptions[89], 1);
    EXPECT_EQ(S::I32(M.ChartOptions, 136), 1);
    EXPECT_EQ(S::I32(M.Signals, 0), 255);
    // Signals is a row of 264-byte groups, so offset 264 is the start of group 1 and 264 + 4 its
    // second integer.
    EXPECT_EQ(S::I32(M.Signals, 264), 16711680);
    EXPECT_EQ(S::I32(M.Signals, 264 + 4), 1);
    EXPECT_EQ(S::I32(M.AnalTools, 32), 13165567);
    EXPECT_EQ(M.AnalTools[36], 1);
    EXPECT_EQ(M.AnalTools[44], 1);
    EXPECT_EQ(M.AnalTools[28], 0);
    EXPECT_EQ(S::I32(M.AnalTools, 12), 10);
    EXPECT_EQ(M.Periods[0], 1);
    EXPECT_EQ(M.Periods[4], 60);
    EXPECT_EQ(M.Periods[14], 60);
    // With no stored size, the width and height passed to the loader are taken.
    EXPECT_EQ(M.Width, 1600);
    EXPECT_EQ(M.Height, 900);
    EXPECT_EQ(M.Code, 10059300);
    EXPECT_EQ(M.Arrange, 1);
    EXPECT_EQ(M.SideBarDock, 1);
    EXPECT_EQ(M.PricesDock, 2);
    EXPECT_TRUE(M.NoDuplicates);
    EXPECT_FALSE(M.DebugMode);
    EXPECT_FALSE(M.MinuteChecked);
}

TEST(MainSettings, ChangedSettingsSurviveARunAndOlderNamesAreRewritten)
{
    TempDir D;
    // The file carries the older key "전일시가라인". Loading puts its 255 at offset 60 of ChartColors;
    // saving writes it under "전일시가라인색상" and drops the older key.
    std::string F = D.Write("Dovantrix.ini", Ini("[Login]\r\nID=kim\r\n[차트]\r\n전일시가라인=255\r\n"
                                                 "[Main]\r\nQueryDisconnect=1\r\n"));
    TMainSettings M = LoadMainSettings(F, 1024, 768);
    EXPECT_EQ(S::I32(M.ChartColors, 60), 255);

    S::SetI32(M.ChartColors, 36, 0x123456);  // background
    M.ChartOptions[89] = 0;                   // cross hair off
    M.AnalDock = 3;
    M.AnalRow = 2;
    M.Tools = 0;
    M.Code = 30001001;
    M.Term = 4;
    M.TimeUnit = 30;
    M.Periods[1] = 3;
    M.Periods[10] = 100;
    M.MinuteChecked = 1;
    M.Arrange = 2;
    M.SetSoundFile(1, "매도.wav");
    ASSERT_TRUE(SaveMainSettings(F, M, true));

    TMainSettings B = LoadMainSettings(F, 1024, 768);
    EXPECT_EQ(S::I32(B.ChartColors, 36), 0x123456);
    EXPECT_EQ(S::I32(B.ChartColors, 60), 255);
    EXPECT_EQ(B.ChartOptions[89], 0);
    EXPECT_EQ(B.AnalDock, 3);
    EXPECT_EQ(B.AnalRow, 2);
    EXPECT_EQ(B.Tools, 0);
    EXPECT_EQ(B.Code, 30001001);
    EXPECT_EQ(B.Term, 4);
    EXPECT_EQ(B.TimeUnit, 30);
    EXPECT_EQ(B.Periods[1], 3);
    EXPECT_EQ(B.Periods[10], 100);
    EXPECT_TRUE(B.MinuteChecked);
    EXPECT_EQ(B.Arrange, 2);
    EXPECT_EQ(B.SoundFile(1), "매도.wav");
    EXPECT_EQ(B.Width, 1024);

    TIniFile I(F);
    EXPECT_FALSE(I.ValueExists("차트", "전일시가라인"));
    EXPECT_EQ(I.ReadInteger("차트", "전일시가라인색상", 0), 255);
    EXPECT_EQ(I.ReadString("Login", "ID", ""), "kim"); // other owners' keys kept
    EXPECT_EQ(I.ReadInteger("Main", "QueryDisconnect", 0), 1);
    EXPECT_EQ(I.ReadInteger("LAST", "분초틱", 0), 15020);
    M.MinuteChecked = 0;
    ASSERT_TRUE(SaveMainSettings(F, M, true));
    // Clearing MinuteChecked still writes the key: the read's default is 0, so -1 can only come
    // from the file.
    EXPECT_EQ(TIniFile(F).ReadInteger("LAST", "분초틱", 0), -1);
}

TEST(MainSettings, BadValuesFallBackPerKeyAndKeepTheRest)
{
    TempDir D;
    std::string F = D.Write("Dovantrix.ini", Ini("garbage without a section\r\n[차트]\r\n배경색깔=blue\r\n"
                                                 "폰트색깔=255\r\n=== ]]\r\n봉개수=\r\n[메인]\r\nTerm=7\r\n"
                                                 "TimeUnit=-3\r\n정렬=9\r\nCode=30002001\r\n@@@@\r\n"
                                                 "[분석툴]\r\n사각내부채움=0\r\n[Main]\r\nDebug=0\r\n"
                                                 "[관리]\r\nIP=1\r\n"));
    TMainSettings M = LoadMainSettings(F, 800, 600);
    EXPECT_EQ(S::I32(M.ChartColors, 36), 16777215); // not a number: default
    EXPECT_EQ(S::I32(M.ChartColors, 40), 255);      // kept
    // "봉개수=" is present but empty and gives the same 500 as a missing key.
    EXPECT_EQ(S::I32(M.ChartOptions, 156), 500);
    // Term 7, TimeUnit -3 and "정렬" 9 are numbers but not accepted ones, so they become 0, 1 and 1,
    // while the valid Code beside them is kept.
    EXPECT_EQ(M.Term, 0);
    EXPECT_EQ(M.TimeUnit, 1);
    EXPECT_EQ(M.Arrange, 1);
    EXPECT_EQ(M.Code, 30002001);
    EXPECT_EQ(M.AnalTools[44], 1); // "박스내부채움" missing: true though "사각내부채움" is false
    EXPECT_TRUE(M.DebugMode);      // "관리" "IP"

    // Accepted values pass unchanged, among them a TimeUnit of 0, which must not be mistaken for a
    // missing one.
    D.Write("b.ini", Ini("[메인]\r\nTimeUnit=0\r\n정렬=3\r\nTerm=5\r\n"));
    TMainSettings B = LoadMainSettings(D.File("b.ini"), 800, 600);
    EXPECT_EQ(B.TimeUnit, 0);
    EXPECT_EQ(B.Arrange, 3);
    EXPECT_EQ(B.Term, 5);
}

TEST(MainSettings, ALineBreakInASoundFileCannotInjectAKey)
{
    TempDir D;
    std::string F = D.File("Dovantrix.ini");
    TMainSettings M = LoadMainSettings(F, 800, 600);
    M.SetSoundFile(0, "a.wav\r\n[Main]\r\nDebug=1");
    ASSERT_TRUE(SaveMainSettings(F, M, true));
    TIniFile I(F);
    EXPECT_FALSE(I.ValueExists("Main", "Debug"));
    EXPECT_FALSE(LoadMainSettings(F, 800, 600).DebugMode);
    // Only the start of the stored name is pinned down; what becomes of the text after the line
    // break is left open, as long as it makes no key.
    EXPECT_EQ(I.ReadString("신호표시", "매수소리화일", "").substr(0, 5), "a.wav");
}

TEST(MainSettings, TheSoundFileFieldHoldsAtMost254BytesCutAtACharacter)
{
    TMainSettings M;
    std::string Long;
    for (int i = 0; i < 200; ++i)
        Long += "가"; // 400 bytes in code page 949
    EXPECT_FALSE(M.SetSoundFile(2, Long));
    // Each character takes two bytes, so 127 whole ones fill the 254 bytes. The name starts at
    // byte 9 of its group: its closing zero is at 2 * 264 + 9 + 254 = 791, the last byte before
    // group 3 at 792.
    EXPECT_EQ(ToCp949(M.SoundFile(2)).size(), 254u);
    EXPECT_EQ(M.Signals[2 * 264 + 9 + 254], 0);
    EXPECT_EQ(S::I32(M.Signals, 3 * 264), 0); // the next group untouched
    EXPECT_TRUE(M.SetSoundFile(2, "ok.wav"));
    EXPECT_EQ(M.SoundFile(2), "ok.wav");
}

TEST(MainSettings, NothingIsWrittenBeforeTheFrameIsReadyNorOverAFailedWrite)
{
    TempDir D;
    const std::string Old = Ini("[메인]\r\nCode=1\r\n");
    std::string F = D.Write("Dovantrix.ini", Old);
    TMainSettings M = LoadMainSettings(F, 800, 600);
    M.Code = 2;
    // The third argument says whether the frame is ready; false refuses the save and leaves the
    // file's bytes alone.
    EXPECT_FALSE(SaveMainSettings(F, M, false));
    EXPECT_EQ(ReadBytes(F), Old);

    // A folder that cannot be written: the old file stays whole.
    ::chmod(D.Path().c_str(), 0500);
    // The file itself stays writable, so this save fails only because it has to create or replace
    // an entry in the folder. The result is kept in a variable so that the folder's mode is
    // restored before a check can fail.
    bool Saved = SaveMainSettings(F, M, true);
    ::chmod(D.Path().c_str(), 0700);
    // Permission bits do not stop root, so the save may succeed there and the outcome is not
    // checked.
    if (::geteuid() != 0) {
        EXPECT_FALSE(Saved);
        EXPECT_EQ(ReadBytes(F), Old);
    }
}

TEST(MainSettings, RuntimeRecordsTakeTheValuesAndGiveThemBack)
{
    TempDir D;
    TMainSettings M = LoadMainSettings(D.File("x.ini"), 800, 600);
    M.ApplyAll = 1;
    M.NoDuplicates = 0;
    TZQGlobal G(nullptr);
    // The record's blocks land in the runtime under partly different names: Signals goes to
    // ChartStyles, ApplyAll to byte 113 of ChartOptions, NoDuplicates to FavDuplicateCheck.
    ApplyMainSettings(M, G);
    EXPECT_EQ(S::I32(G.ChartColors, 36), 16777215);
    EXPECT_EQ(G.ChartOptions[113], 1);
    EXPECT_EQ(S::I32(G.ChartStyles, 264), 16711680);
    EXPECT_EQ(G.ChartPeriods[4], 60);
    EXPECT_FALSE(G.FavDuplicateCheck);
    S::SetI32(G.ChartOptions, 140, 0);
    TMainSettings B;
    TakeMainSettings(G, B);
    EXPECT_EQ(S::I32(B.ChartOptions, 140), 0);
    EXPECT_EQ(B.NoDuplicates, 0);
}

TEST(MainSettings, DockNumbersMapToTheFramesDocksAndBack)
{
    TForm F(nullptr);
    // Declared before the docks, so it goes after them.
    TToolDock L(nullptr), R(nullptr), T(nullptr), B(nullptr), Other(nullptr);
    for (TToolDock* D : {&L, &R, &T, &B, &Other})
        D->SetParent(&F);
    // The order of the members gives the numbers: 0 is L, 1 is R, 2 is T and 3 is B. Numbers
    // outside 0 to 3 give a null dock.
    TFrameDocks Docks{&L, &R, &T, &B};
    EXPECT_EQ(DockOfIndex(Docks, 0), &L);
    EXPECT_EQ(DockOfIndex(Docks, 3), &B);
    EXPECT_EQ(DockOfIndex(Docks, 4), nullptr);
    EXPECT_EQ(DockOfIndex(Docks, -1), nullptr);
    TDockToolbar Bar(nullptr);
    Bar.SetParent(&F);
    EXPECT_EQ(IndexOfDock(Docks, &Bar), -1);
    ASSERT_TRUE(Bar.SetCurrentDock(&R));
    EXPECT_EQ(IndexOfDock(Docks, &Bar), 1);
    // Other belongs to the same form but is not among the four docks, so a bar on it has no
    // number, just like a bar that is not docked.
    ASSERT_TRUE(Bar.SetCurrentDock(&Other));
    EXPECT_EQ(IndexOfDock(Docks, &Bar), -1);
}

} // namespace
