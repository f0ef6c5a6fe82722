#pragma once
// TZQMiniChart: the chart control that screen modules place on their forms. It owns the
// chart data, keeps the chart module's configuration blocks and indicator
// configurations (streamed with the form), folds real-time packets into the bars of its
// series and talks to the outside chart module's form only through numbered commands;
// the module's callbacks come back as the published events.

#include "chart/Packetconvertunit.h"
#include "outside/ZQBaseLib/ChartConfig.h"
#include "outside/ZQBaseLib/Zqbaselib.h"
#include "outside/modules/ChartModule/ZQChartModule.h"
#include "platform/Controls.h"
#include "platform/Libraries.h"
#include "platform/Streams.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TForm;
class TStrings;

enum TChartStyle { csMiniChart, csJonghapChart, csMiniJonghapChart, csElliot };

using TChartPaintEvent = std::function<void(TCanvas* pCanvas, int ScrollPos)>;
using TChartMouseEvent = std::function<void(TObject* Sender, int X, int Y)>;
using TChartSetDataEvent = std::function<void(int cbData1, int cbData2, void* lpData1, void* lpData2)>;
using TSaveChartConfigEvent = std::function<void(TChartConfig* pChartConfig)>;

// Commands between the control and the chart form.
enum : int {
    CHART_SCREEN_CONFIG = 30001, CHART_FUNC_CONFIG = 30002, CHART_CHANGE_CONFIG = 30003,
    CHART_REPAINT = 30004, CHART_FULL_DATA = 30005, CHART_CLEAR = 30006, CHART_REFRESH_CONFIG = 30007,
    CHART_CHANGE_TIME_UNIT = 30009, CHART_PAINTED = 30010, CHART_SET_DATA = 30011,
    CHART_MODULE_CONFIG_A = 30012, CHART_SAVE_CONFIG = 30014, CHART_CANDLE_COUNT = 30018,
    CHART_MODULE_CONFIG_B = 30041, CHART_DBLCLICK = 30060, CHART_MOUSE_DOWN = 30061,
    CHART_MOUSE_MOVE = 30062, CHART_MOUSE_UP = 30063, CHART_ITEM_INDEX = 30075,
    CHART_VAL_TO_PIX = 30076, CHART_INDEX_X_POS = 30077
};

class TZQMiniChart : public TCustomControl {
public:
    static constexpr int ScreenConfigSize = 216;
    static constexpr int FuncConfigSize = 240;
    // Bytes of the function configuration the control itself reads or writes.
    static constexpr int FuncTodayAt = 40, FuncBookRuleAt = 112, FuncSessionRuleAt = 154,
                         FuncCrossLineAt = 184;
    // Texts of the messages Init may show.
    static const char* const NoModuleText;   // "<file> 파일을 찾을 수 없습니다."
    static const char* const InitFailedText; // "차트 초기화 실패"
    static const char* const ErrorCaption;   // "오류"

    explicit TZQMiniChart(TComponent* AOwner);
    ~TZQMiniChart() override;
    std::string ClassName() const override { return "TZQMiniChart"; }

    // Published properties.
    TChartStyle ChartStyle() const { return FChartStyle; }
    void SetChartStyle(TChartStyle Value) { FChartStyle = Value; }
    int JangStartTime() const { return FJangStartTime; }
    void SetJangStartTime(int Value) { FJangStartTime = Value; }
    int JangEndTime() const { return FJangEndTime; }
    void SetJangEndTime(int Value) { FJangEndTime = Value; }
    bool FullData() const { return FFullData; }
    void SetFullData(bool Value) { FFullData = Value; }
    int Today() const { return FToday; }
    // Also goes into bytes 40-43 of the function configuration once it was streamed in.
    void SetToday(int Value);
    bool ShowCrossLine() const { return FShowCrossLine; }
    // Also goes into byte 184 of the function configuration.
    void SetShowCrossLine(bool Value);

    // Published events; none fires unassigned. OnMouseDown, OnMouseMove and OnMouseUp
    // replace the control's own: they report the chart form's mouse.
    TChartPaintEvent OnChartPaint;
    TNotifyEvent OnChartClick; // never fired
    TNotifyEvent OnChartDblClick;
    TChartMouseEvent OnMouseDown;
    TChartMouseEvent OnMouseMove;
    TChartMouseEvent OnMouseUp;
    TChartMouseEvent OnChangeTimeUnit;
    TChartSetDataEvent OnSetData;
    TSaveChartConfigEvent OnSaveChartConfig;
    TNotifyEvent OnBasicConfig;

    // Loads the chart module from the program folder and creates its chart form; the
    // argument is not used.
    void Init(TStrings* Params = nullptr);
    void SendJHChartConfig();

    // Series n counts from 0; the add methods create empty series until n exists.
    void AddStringData(int n, const std::string& Text, double Value);
    void AddThreePointTriangleData(int n, double A, double B);
    void AddTimeData(int n, TZQList* Bars);
    void AddLineData(int n, int Date, int Time, double A, double B, double C);
    // Folds one real-time packet of Length bytes (its header included) into series n.
    void UpdateCandleData(int n, const uint8_t* Packet, int Length, int PacketKind);
    void UpdateLineData(int n, int Date, int Time, double A, double B, double C, int Phase);
    void UpdateStringData(int n, const std::string& Text, double Value, bool Repaint);
    void UpdateStringData(int n, int Index, double Value, bool Repaint);
    void Clear();
    void Draw();
    void ChangeChartConfig(TChartConfig* Config, int A);
    void SetChartConfig(TChartConfig* Config, int A);
    void RefreshConfig();
    // Any command to the chart form; -1 without one.
    int SetData(int Cmd, int A, int B, void* P, void* Q);
    void SetCandleCount(int Count);
    int GetItemIndex(int A);
    int GetValToPix(int A, int B);
    int GetIndexXPos(int A);
    // The record at Index of series n; null when either does not exist.
    DAYDATA* GetIndexData(int n, int Index);
    void SetLastSqNum(int Value) { FFold.PrevSeqNum = Value; }
    void SetLastDetailType(int Value) { FFold.PrevRepeatMark = FFold.RepeatMark = Value; }

    // What the chart form's callback reaches: fires the event of the command.
    void WrapperSetData(int Cmd, int A, int B, void* P, void* Q);

    // Streamed with the form ("ScreenConfig", "FuncConfig", "PanelCount", "PanelRatio",
    // "JipyoNum", "JipyoConfig2"), each in a stream of its own and always written. The
    // two blocks are the whole stream (a block of another length is cut or zero-filled);
    // integers are 32-bit little-endian, lists a 32-bit count followed by the items
    // (doubles; texts as a 32-bit byte length and their bytes). A list or integer that
    // runs out of bytes raises EReadError.
    void ReadScreenConfig(TStream& S);
    void WriteScreenConfig(TStream& S);
    void ReadFuncConfig(TStream& S);
    void WriteFuncConfig(TStream& S);
    void ReadPanelCount(TStream& S);
    void WritePanelCount(TStream& S);
    void ReadPanelRatio(TStream& S);
    void WritePanelRatio(TStream& S);
    void ReadJipyoNum(TStream& S);
    void WriteJipyoNum(TStream& S);
    void ReadJipyoConfig2(TStream& S);
    void WriteJipyoConfig2(TStream& S);
    bool ConfigHasData() const { return true; }
    // One indicator configuration in its text form, appended when it parses (a text that
    // is no configuration is left out rather than kept as a blank one).
    void AddJipyoConfigText(const std::string& Text);
    void SetJipyoNum(int Value) { FJipyoNum = Value; }

    // State the chart module and the screens read.
    TChartData* ChartData() const { return FChartData; }
    TChartConfig* CurrentConfig() const { return FCurrentConfig; }
    TChartConfig* OwnConfig() { return &FOwnConfig; }
    TForm* ChartForm() const { return FChartForm; }
    uint8_t* ScreenConfig() const { return FScreenConfigPtr; }
    uint8_t* FuncConfig() const { return FFuncConfigPtr; }
    int JipyoNum() const { return FJipyoNum; }
    const std::vector<CHART_CONFIG>& JipyoConfigs() const { return FJipyoConfigs; }
    const double* OrderBook() const { return FOrderBook; }
    int LastPhaseCode() const { return FLastPhaseCode; }
    int LastPacketTime() const { return FLastPacketTime; }
    const FOLD_STATE& FoldState() const { return FFold; }
    // Two configuration pointers handed over with 30012 and 30041; the control never
    // sets them, the chart module may, through the owner it is given.
    void* ModuleConfigA = nullptr;
    void* ModuleConfigB = nullptr;

    // Where the chart module is looked for: the program's folder unless set (tests
    // point it at a folder with another build of the module).
    void SetModuleFolder(const std::string& Folder) { FModuleFolder = Folder; }
    std::string ModuleFolder() const;

protected:
    void WndProc(TMessage& Message) override;
    void Paint() override;

private:
    int Send(int Cmd, int A = 0, int B = 0, void* P = nullptr, void* Q = nullptr);
    TZQList* Series(int n) const { return FChartData->GetDataList(n); }
    // Series n, created (empty, with the series before it) when missing.
    TZQList* EnsureSeries(int n);
    void AppendRecord(int n, const DAYDATA& Record);
    uint8_t FuncByte(int At) const { return FFuncConfigPtr ? FFuncConfigPtr[At] : 0; }
    void ReleaseModule();

    TChartStyle FChartStyle = csMiniChart;
    int FJangStartTime = 90000;
    int FJangEndTime = 153000;
    bool FFullData = false;
    int FToday = 0;
    bool FShowCrossLine = false;

    TChartConfig FOwnConfig;
    std::vector<CHART_CONFIG> FJipyoConfigs;
    FOLD_STATE FFold;
    double FOrderBook[FOLD_BOOK_ENTRIES * 2] = {};

    HMODULE FModule = nullptr;
    TForm* FChartForm = nullptr;
    TInitChartProc FInitChart = nullptr;
    TSetFunctorProc FSetFunctor = nullptr;
    TChartSetDataProc FChartSetData = nullptr;
    TChartInvalidateProc FChartInvalidate = nullptr;
    TDestroyChartProc FDestroyChart = nullptr;

    TChartData* FChartData = nullptr;
    int FLastPhaseCode = 0;
    int FLastPacketTime = 0;
    TChartConfig* FCurrentConfig = nullptr;
    uint8_t FScreenConfig[ScreenConfigSize] = {};
    uint8_t* FScreenConfigPtr = nullptr;
    uint8_t FFuncConfig[FuncConfigSize] = {};
    uint8_t* FFuncConfigPtr = nullptr;
    int FJipyoNum = 0;
    std::string FModuleFolder;
};

namespace Zqminichartunit {
inline const std::string PalettePage = "ZQ_Component";
// Puts TZQMiniChart on the palette (by class name) and publishes its properties and
// form-file blocks; runs when the library loads.
void Register();
const std::vector<std::string>& PaletteClasses();
} // namespace Zqminichartunit
