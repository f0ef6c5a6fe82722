/*
 * Hosts a chart form that lives in a separately loaded module and feeds it with series data and
 * settings. Init loads the module, creates the form on this control and hands it the series
 * container, so both sides work on the same data. The Add methods append records to a series,
 * while the Update methods change or fold values and then ask the form to repaint. Commands go out
 * through Send, and the form's messages come back through ChartCallback and WrapperSetData to the
 * event handlers. The rest streams the settings and registers the class when the program starts.
 */
#include "chart/Zqminichartunit.h"

#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Endian.h"
#include "platform/Filer.h"
#include "platform/Forms.h"
#include "platform/Published.h"
#include "platform/SysUtils.h"
#include "platform/TypInfo.h"

#include <algorithm>
#include <climits>
#include <cstring>

const char* const TZQMiniChart::NoModuleText = "ZQChartModule.so 파일을 찾을 수 없습니다.";
const char* const TZQMiniChart::InitFailedText = "차트 초기화 실패";
const char* const TZQMiniChart::ErrorCaption = "오류";

namespace {

// The chart form's way back: forwarded to the control it was made for.
int ChartCallback(TWinControl* Owner, int Cmd, int A, int B, void* P, void* Q)
{
    // An owner of another class is ignored, and the form gets the same answer of 1 either way.
    if (auto* chart = dynamic_cast<TZQMiniChart*>(Owner))
        chart->WrapperSetData(Cmd, A, B, P, Q);
    return 1;
}

// Integers are stored as four little-endian bytes, so a stream reads the same on a host of either
// byte order.
int32_t ReadI32(TStream& S)
{
    uint8_t b[4];
    S.ReadBuffer(b, 4);
    return LE::GetI32(b);
}

void WriteI32(TStream& S, int32_t v)
{
    uint8_t b[4];
    LE::PutI32(b, v);
    S.WriteBuffer(b, 4);
}

// A count of items of ItemSize bytes each that the rest of the stream can hold.
int32_t ReadCount(TStream& S, int64_t ItemSize)
{
    int32_t n = ReadI32(S);
    // Checked before the caller allocates or loops on the count. ItemSize is 64 bits wide, so the
    // product cannot overflow. A count of 3 with items of 8 bytes needs 24 bytes, so with 20 left
    // it raises.
    if (n < 0 || n * ItemSize > S.Size() - S.Position())
        throw EReadError("Stream read error");
    return n;
}

// A block is the whole stream it comes in. One of another length is taken as far as it
// goes (the rest stays zero, or is read and dropped), so nothing is left unread.
void ReadBlock(TStream& S, uint8_t* Block, int Size)
{
    int64_t n = std::max<int64_t>(0, S.Size() - S.Position());
    std::memset(Block, 0, size_t(Size));
    // The smaller length is found in 64 bits and is at most Size, so the narrowing to int loses
    // nothing.
    int take = int(std::min<int64_t>(n, Size));
    if (take)
        S.ReadBuffer(Block, take);
    S.Seek(0, soEnd);
}

void WriteBlock(TStream& S, const uint8_t* Block, int Size) { S.WriteBuffer(Block, Size); }

// The label field of a string record: code page 949 bytes, at most 15 and a zero.
constexpr size_t LabelSize = sizeof(DAYDATA::adjustText);

// Adding and looking up both pass through here. A text too long for the field is cut the same way
// on both sides and still finds its record.
std::string LabelBytes(const std::string& Utf8)
{
    return std::string(CutCp949(ToCp949Lossy(Utf8), LabelSize - 1));
}

} // namespace

// The control's own configuration is current until SetChartConfig puts another in its place.
TZQMiniChart::TZQMiniChart(TComponent* AOwner) : TCustomControl(AOwner), FChartData(new TChartData)
{
    InitFoldState(FFold);
    FCurrentConfig = &FOwnConfig;
    SetBounds(0, 0, 200, 150);
}

TZQMiniChart::~TZQMiniChart()
{
    // The chart form stands on this control: it goes first.
    ReleaseModule();
    // Init gave this container to the form, so it may go only after the form has been destroyed.
    FChartData->ClearData();
    delete FChartData;
    FChartData = nullptr;
}

// Can be called at any time, also twice or before Init. The form is destroyed while its function
// pointer is still set, and once the pointers are cleared Send answers -1.
void TZQMiniChart::ReleaseModule()
{
    if (FChartForm && FDestroyChart)
        FDestroyChart(FChartForm);
    FChartForm = nullptr;
    // The module stays loaded: a handler of its callback may free the chart while the
    // module's code is still on the stack below it.
    FInitChart = nullptr;
    FSetFunctor = nullptr;
    FChartSetData = nullptr;
    FChartInvalidate = nullptr;
    FDestroyChart = nullptr;
}

// An empty folder setting means the folder of the running program.
std::string TZQMiniChart::ModuleFolder() const
{
    return IncludeTrailingPathDelimiter(FModuleFolder.empty() ? ExtractFileDir(ParamStr0()) : FModuleFolder);
}

// The date is also patched into the function block, if one is attached, so the next
// CHART_FUNC_CONFIG carries it. Nothing is sent from here.
void TZQMiniChart::SetToday(int Value)
{
    FToday = Value;
    if (FFuncConfigPtr)
        LE::PutI32(FFuncConfigPtr + FuncTodayAt, Value);
}

void TZQMiniChart::SetShowCrossLine(bool Value)
{
    FShowCrossLine = Value;
    FFuncConfig[FuncCrossLineAt] = Value ? 1 : 0;
}

// The single way out to the form. Without a form it returns -1, which lets the other methods be
// called before Init or after a failed one, and their queries then also give -1.
int TZQMiniChart::Send(int Cmd, int A, int B, void* P, void* Q)
{
    if (!FChartForm || !FChartSetData)
        return -1;
    return FChartSetData(FChartForm, Cmd, A, B, P, Q);
}

void TZQMiniChart::Init(TStrings*)
{
    // A second Init starts over with a fresh form.
    ReleaseModule();
    FJipyoNum = 0;

    std::string path = ModuleFolder() + ChartModuleFileName;
    if (!FileExists(path)) {
        MessageBox(NoModuleText, ErrorCaption, MB_OK);
        return;
    }
    FModule = LoadLibrary(path);
    if (!FModule)
        return;
    FInitChart = reinterpret_cast<TInitChartProc>(GetProcAddress(FModule, "_InitChart"));
    FSetFunctor = reinterpret_cast<TSetFunctorProc>(GetProcAddress(FModule, "SetFunctor"));
    FChartSetData = reinterpret_cast<TChartSetDataProc>(GetProcAddress(FModule, "ChartSetData"));
    FChartInvalidate = reinterpret_cast<TChartInvalidateProc>(GetProcAddress(FModule, "ChartInvalidate"));
    FDestroyChart = reinterpret_cast<TDestroyChartProc>(GetProcAddress(FModule, "DestroyChart"));
    // The control needs all five entry points, so one missing name counts as a failed start. No
    // form exists yet at this point, and the release only clears the pointers.
    if (!FInitChart || !FSetFunctor || !FChartSetData || !FChartInvalidate || !FDestroyChart) {
        ReleaseModule();
        MessageBox(InitFailedText, ErrorCaption, MB_OK);
        return;
    }
    FChartForm = FInitChart(Application, this, FChartData, FChartStyle);
    if (FChartForm) {
        // The callback is installed before the form is shown, so messages raised while it first
        // appears already reach this control.
        FSetFunctor(FChartForm, ChartCallback);
        FChartForm->Show();
    }
    // Only the csMiniChart style gets its settings here, and not in the designer.
    // SendJHChartConfig sends the configuration blocks on request.
    if (FChartStyle == csMiniChart && !IsDesigning(this) && FChartForm) {
        Send(CHART_SCREEN_CONFIG, 0, 0, FScreenConfigPtr);
        Send(CHART_FUNC_CONFIG, 0, 0, FFuncConfigPtr);
        Send(CHART_FULL_DATA, FFullData);
        Send(CHART_MODULE_CONFIG_A, 0, 0, ModuleConfigA);
        Send(CHART_MODULE_CONFIG_B, 0, 0, ModuleConfigB);
    }
}

// Lets the OnBasicConfig handler adjust the settings first and then sends the blocks, so the
// handler's changes are part of what the form receives.
void TZQMiniChart::SendJHChartConfig()
{
    if (!FChartForm)
        return;
    // The handler may free this control. The token shows that without touching a member, so it has
    // to be taken before the call.
    auto alive = LifeToken();
    if (auto handler = OnBasicConfig)
        handler(this);
    if (alive.expired())
        return;
    Send(CHART_SCREEN_CONFIG, 0, 0, FScreenConfigPtr);
    Send(CHART_FUNC_CONFIG, 0, 0, FFuncConfigPtr);
    Send(CHART_MODULE_CONFIG_A, 0, 0, ModuleConfigA);
    Send(CHART_MODULE_CONFIG_B, 0, 0, ModuleConfigB);
}

// Series are addressed by position, so gaps are filled with empty lists. With one series present,
// n = 2 adds lists 1 and 2 and returns the latter. A negative n gives null.
TZQList* TZQMiniChart::EnsureSeries(int n)
{
    if (n < 0)
        return nullptr;
    while (FChartData->GetDataNum() <= n)
        FChartData->AddList(new TZQList);
    return Series(n);
}

// The common end of the string, triangle and line methods. The series is created on first use, and
// a negative n drops the record.
void TZQMiniChart::AppendRecord(int n, const DAYDATA& Record)
{
    TZQList* list = EnsureSeries(n);
    if (!list)
        return;
    // Records of these kinds take no real-time packets.
    list->RealData = nullptr;
    list->Add(Record);
}

void TZQMiniChart::AddStringData(int n, const std::string& Text, double Value)
{
    DAYDATA d;
    d.value1 = Value;
    std::string label = LabelBytes(Text);
    // The label has at most LabelSize - 1 bytes, so the copy stays inside the field and leaves its
    // last byte alone.
    std::memcpy(d.adjustText, label.data(), label.size());
    AppendRecord(n, d);
}

void TZQMiniChart::AddThreePointTriangleData(int n, double A, double B)
{
    DAYDATA d;
    d.value1 = A;
    d.value2 = B;
    AppendRecord(n, d);
}

void TZQMiniChart::AddTimeData(int n, TZQList* Bars)
{
    // The copy below reads Bars as day records, so lists of these other kinds are turned away.
    if (!Bars || Bars->Kind() == TZQList::ikDouble || Bars->Kind() == TZQList::ikList ||
        Bars->Kind() == TZQList::ikSignal)
        return;
    TZQList* list = EnsureSeries(n);
    // Adding a list to itself would never end, because the loop below asks for the count again on
    // each pass and it would keep growing.
    if (!list || list == Bars)
        return;
    // UpdateCandleData later reads the code and the period from the series, so they have to come
    // along with the real-time record. Bars without such a record leave the series' own values in
    // place.
    if (Bars->RealData) {
        list->Code = Bars->Code;
        list->SubCode = Bars->SubCode;
        list->PeriodKind = Bars->PeriodKind;
        list->PeriodSize = Bars->PeriodSize;
        list->RealData = Bars->RealData;
    }
    list->Reserve(list->GetCount() + Bars->GetCount());
    for (int i = 0; i < Bars->GetCount(); ++i)
        list->Add(Bars->DayAt(i));
    // Without a real-time record there is no counter to start the sequence from.
    if (Bars->RealData) {
        SetLastSqNum(Bars->RealData->seqCounter);
        SetLastDetailType(1);
    }
}

// C is stored twice, as the third line value and as the volume.
void TZQMiniChart::AddLineData(int n, int Date, int Time, double A, double B, double C)
{
    DAYDATA d;
    d.date = Date;
    d.time = Time;
    d.value1 = A;
    d.value2 = B;
    d.value3 = C;
    d.volume = C;
    AppendRecord(n, d);
}

// Passes one packet to the folding code and decides from the result whether the form repaints. It
// does nothing before the form exists or for an unknown series.
void TZQMiniChart::UpdateCandleData(int n, const uint8_t* Packet, int Length, int PacketKind)
{
    TZQList* list = Series(n);
    if (!FChartForm || !list)
        return;
    // Takes the leading digit of an eight-digit code, so 41234567 gives 4.
    int market = list->Code / 10000000;
    int sessionEnd = FJangEndTime;
    // Futures and options trade a quarter of an hour longer unless the module says not.
    if ((market == 4 || market == 5) && FuncByte(FuncSessionRuleAt) == 0)
        sessionEnd += 1599;
    // This call clears the order-book pointer, so SetFoldBook has to come after it. Without the
    // second call the packet is folded with no book.
    SetFoldSession(FFold, FJangStartTime, sessionEnd, FToday, PacketKind);
    bool bookRule = FuncByte(FuncBookRuleAt) != 0;
    if (bookRule && FChartStyle == csJonghapChart)
        SetFoldBook(FFold, FOrderBook);
    SetFoldPeriod(FFold, list->PeriodKind, list->PeriodSize);
    // A negative length becomes 0 and not a huge size_t, and the folding code then treats the
    // packet as too short.
    uint8_t r = FoldPacket(FFold, list, Packet, Length > 0 ? size_t(Length) : 0);
    FLastPhaseCode = FFold.PhaseCode;
    FLastPacketTime = FFold.LastPacketTime;
    // With the book rule on, csJonghapChart repaints after each packet because the book itself may
    // have changed, and other styles skip only packets without volume. With the rule off, closing
    // quotes are skipped too, so FOLD_CLOSING_QUOTE repaints a csMiniChart only while the rule is
    // on.
    bool repaint = bookRule ? (FChartStyle == csJonghapChart || r != FOLD_NO_VOLUME)
                            : (r != FOLD_NO_VOLUME && r != FOLD_CLOSING_QUOTE);
    if (repaint)
        Send(CHART_REPAINT, r, PacketKind, FOrderBook);
}

// A time of 0 is dropped. The packet kind is 0 because no packet is parsed here, and the session
// end is used without the extension that UpdateCandleData applies. The repaint is sent whatever
// the fold result.
void TZQMiniChart::UpdateLineData(int n, int Date, int Time, double A, double B, double C, int Phase)
{
    TZQList* list = Series(n);
    if (!FChartForm || Time == 0 || !list)
        return;
    SetFoldSession(FFold, FJangStartTime, FJangEndTime, FToday, 0);
    SetFoldPeriod(FFold, list->PeriodKind, list->PeriodSize);
    uint8_t r = FoldLineValues(FFold, list, Date, Time, A, B, C, Phase);
    Send(CHART_REPAINT, r);
}

void TZQMiniChart::UpdateStringData(int n, const std::string& Text, double Value, bool Repaint)
{
    TZQList* list = Series(n);
    if (!FChartForm || !list || list->Kind() != TZQList::ikDayData)
        return;
    std::string label = LabelBytes(Text);
    for (int i = 0; i < list->GetCount(); ++i) {
        DAYDATA& d = list->DayAt(i);
        // Compares the stored code page bytes and not the UTF-8 text, so Text had to be converted
        // first. Only the first match changes, and later records with the same label keep their
        // values.
        if (RawField(d.adjustText, LabelSize) == label) {
            d.value1 = Value;
            break;
        }
    }
    // The repaint does not depend on a match, so a caller can update several labels and ask for it
    // with the last one.
    if (Repaint)
        Send(CHART_REPAINT);
}

// An index outside the series changes no record, but a requested repaint is still sent.
void TZQMiniChart::UpdateStringData(int n, int Index, double Value, bool Repaint)
{
    TZQList* list = Series(n);
    if (!FChartForm || !list || list->Kind() != TZQList::ikDayData)
        return;
    if (Index >= 0 && Index < list->GetCount())
        list->DayAt(Index).value1 = Value;
    if (Repaint)
        Send(CHART_REPAINT);
}

void TZQMiniChart::Clear()
{
    // The form shares the lists, so it is told to clear while they still exist. Emptying the
    // container first would leave it a moment with data it does not know is gone.
    Send(CHART_CLEAR, FFullData);
    // Only the repeat marks start over here. The sequence numbers stay as they are.
    FFold.PrevRepeatMark = FFold.RepeatMark = 0;
    FChartData->ClearData();
}

// Sends the current configuration again before repainting, so changes made directly in that object
// take effect.
void TZQMiniChart::Draw()
{
    ChangeChartConfig(FCurrentConfig, 0);
    Send(CHART_REPAINT);
}

void TZQMiniChart::ChangeChartConfig(TChartConfig* Config, int A) { Send(CHART_CHANGE_CONFIG, A, FChartStyle, Config); }

// Keeps the pointer and not a copy. Config has to stay alive as long as it is current, because
// Draw sends it again.
void TZQMiniChart::SetChartConfig(TChartConfig* Config, int A)
{
    FCurrentConfig = Config;
    ChangeChartConfig(Config, A);
}

// The Invalidate leads to Paint, which in turn asks the form to repaint with the refreshed
// settings.
void TZQMiniChart::RefreshConfig()
{
    Send(CHART_REFRESH_CONFIG);
    Invalidate();
}

int TZQMiniChart::SetData(int Cmd, int A, int B, void* P, void* Q) { return Send(Cmd, A, B, P, Q); }

void TZQMiniChart::SetCandleCount(int Count) { Send(CHART_CANDLE_COUNT, Count); }

int TZQMiniChart::GetItemIndex(int A) { return Send(CHART_ITEM_INDEX, A); }

int TZQMiniChart::GetValToPix(int A, int B) { return Send(CHART_VAL_TO_PIX, A, B); }

int TZQMiniChart::GetIndexXPos(int A) { return Send(CHART_INDEX_X_POS, A); }

DAYDATA* TZQMiniChart::GetIndexData(int n, int Index)
{
    TZQList* list = Series(n);
    // The cast below is right only for lists of day records, so the kind is tested first.
    if (!list || list->Kind() != TZQList::ikDayData)
        return nullptr;
    return static_cast<DAYDATA*>(list->Items(Index));
}

// The meaning of P depends on the command: a canvas for CHART_PAINTED, a configuration for
// CHART_SAVE_CONFIG. No member is touched once a handler has returned, and code added after a
// handler would first need the check that SendJHChartConfig makes.
void TZQMiniChart::WrapperSetData(int Cmd, int A, int B, void* P, void* Q)
{
    // Each handler runs as a copy: it may free this control, and with it the handler.
    switch (Cmd) {
    case CHART_CHANGE_TIME_UNIT:
        if (auto handler = OnChangeTimeUnit)
            handler(this, A, B);
        break;
    case CHART_PAINTED:
        if (auto handler = OnChartPaint)
            handler(static_cast<TCanvas*>(P), A);
        break;
    case CHART_SET_DATA:
        if (auto handler = OnSetData)
            handler(A, B, P, Q);
        break;
    case CHART_SAVE_CONFIG:
        if (auto handler = OnSaveChartConfig)
            handler(static_cast<TChartConfig*>(P));
        break;
    case CHART_DBLCLICK:
        if (auto handler = OnChartDblClick)
            handler(this);
        break;
    case CHART_MOUSE_DOWN:
        if (auto handler = OnMouseDown)
            handler(this, A, B);
        break;
    case CHART_MOUSE_MOVE:
        if (auto handler = OnMouseMove)
            handler(this, A, B);
        break;
    case CHART_MOUSE_UP:
        if (auto handler = OnMouseUp)
            handler(this, A, B);
        break;
    // Commands not listed here are dropped, so a form that sends others does no harm to this
    // control.
    default:
        break;
    }
}

void TZQMiniChart::WndProc(TMessage& Message)
{
    // Dropping the message keeps the background from being erased before each paint, which would
    // flicker under the chart.
    if (Message.Msg == WM_ERASEBKGND)
        return;
    TCustomControl::WndProc(Message);
}

void TZQMiniChart::Paint()
{
    if (IsDesigning(this)) {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clWhite);
        c->Brush()->SetStyle(bsSolid);
        c->Pen()->SetColor(clBlack);
        c->Rectangle(ClientRect());
    }
    if (FChartForm)
        Send(CHART_REPAINT);
}

// ---------------------------------------------------------------- streamed properties

void TZQMiniChart::ReadScreenConfig(TStream& S)
{
    ReadBlock(S, FScreenConfig, ScreenConfigSize);
    // From here on the settings calls send this block, and not whatever the pointer held before.
    FScreenConfigPtr = FScreenConfig;
    if (LE::GetI32(FScreenConfig) != 0)
        return;
    // A block that was never set up gets the chart's defaults.
    static const std::pair<int, int32_t> defaults[] = {
        {0, 1}, {1, 10}, {2, 60}, {3, 20}, {4, 15}, {9, 0xFFFFFF}, {11, 0xC0C0C0},
        {12, 0xC0C0C0}, {13, 0xFFFFFF}, {14, 0xC0C0C0}, {21, 1}, {22, 1}};
    // The pairs hold word numbers, so word 9 lands at byte 36. Word 0 becomes 1, which keeps a
    // block saved with these defaults from being taken for an unset one when it is read again.
    for (auto [word, value] : defaults)
        LE::PutI32(FScreenConfig + 4 * word, value);
}

void TZQMiniChart::WriteScreenConfig(TStream& S) { WriteBlock(S, FScreenConfig, ScreenConfigSize); }

// Attaching the block also makes later SetToday calls write into it.
void TZQMiniChart::ReadFuncConfig(TStream& S)
{
    ReadBlock(S, FFuncConfig, FuncConfigSize);
    FFuncConfigPtr = FFuncConfig;
}

void TZQMiniChart::WriteFuncConfig(TStream& S) { WriteBlock(S, FFuncConfig, FuncConfigSize); }

void TZQMiniChart::ReadPanelCount(TStream& S) { FOwnConfig.SetPanelCount(ReadI32(S)); }

void TZQMiniChart::WritePanelCount(TStream& S) { WriteI32(S, FOwnConfig.GetPanelCount()); }

void TZQMiniChart::ReadPanelRatio(TStream& S)
{
    // Each ratio takes 8 bytes, so a count that the stream cannot back is refused before the loop.
    int32_t n = ReadCount(S, 8);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t b[8];
        S.ReadBuffer(b, 8);
        // Ratios beyond the panel count read before have no panel to go to.
        FOwnConfig.SetPanelRatio(i, LE::GetF64(b));
    }
}

// Writes the count and then the ratios as little-endian doubles, which makes 4 + 3 * 8 = 28 bytes
// for three panels.
void TZQMiniChart::WritePanelRatio(TStream& S)
{
    WriteI32(S, FOwnConfig.GetPanelCount());
    for (int i = 0; i < FOwnConfig.GetPanelCount(); ++i) {
        uint8_t b[8];
        LE::PutF64(b, FOwnConfig.GetPanelRatio(i));
        S.WriteBuffer(b, 8);
    }
}

// The number read is kept apart from the list of configurations, while the writer below stores the
// real length of that list.
void TZQMiniChart::ReadJipyoNum(TStream& S) { FJipyoNum = ReadI32(S); }

void TZQMiniChart::WriteJipyoNum(TStream& S) { WriteI32(S, int32_t(FJipyoConfigs.size())); }

void TZQMiniChart::ReadJipyoConfig2(TStream& S)
{
    // Each string has at least its own 4-byte length, so 4 is the smallest size an item can have.
    // The exact length of each string is checked in the loop.
    int32_t n = ReadCount(S, 4);
    for (int32_t i = 0; i < n; ++i) {
        int32_t length = ReadCount(S, 1);
        std::string text(size_t(length), '\0');
        if (length)
            S.ReadBuffer(text.data(), length);
        AddJipyoConfigText(text);
    }
}

// A text that cannot be parsed is left out, so the list can end up shorter than the count in the
// stream. Both the binary and the list form of the property come through here.
void TZQMiniChart::AddJipyoConfigText(const std::string& Text)
{
    CHART_CONFIG c;
    if (MakeStrToConfig(Text, c))
        FJipyoConfigs.push_back(c);
}

// The mirror of ReadJipyoConfig2: a count, then each text with its byte length in front and no
// closing zero.
void TZQMiniChart::WriteJipyoConfig2(TStream& S)
{
    WriteI32(S, int32_t(FJipyoConfigs.size()));
    for (const CHART_CONFIG& c : FJipyoConfigs) {
        std::string text = MakeConfigToStr(c);
        WriteI32(S, int32_t(text.size()));
        S.WriteBuffer(text.data(), int(text.size()));
    }
}

// ---------------------------------------------------------------- registration

namespace Zqminichartunit {

namespace {
std::vector<std::string>& Palette()
{
    // A local static exists from the first call on, so Register can use it during static
    // initialisation, whatever the order of the other globals.
    static std::vector<std::string> names;
    return names;
}
} // namespace

// Describes the class to the streaming system: the plain properties with their defaults, the
// events, and through Define the settings that need their own readers and writers. ConfigHasData
// decides whether those settings are written at all.
void Publish()
{
    using TMini = TZQMiniChart;
    ::Publish<TMini>("TZQMiniChart", "TCustomControl")
        .Enum("ChartStyle", "TChartStyle", {"csMiniChart", "csJonghapChart", "csMiniJonghapChart", "csElliot"},
              &TMini::ChartStyle, &TMini::SetChartStyle)
        .Default(csMiniChart)
        .Int("JangStartTime", &TMini::JangStartTime, &TMini::SetJangStartTime).Default(90000)
        .Int("JangEndTime", &TMini::JangEndTime, &TMini::SetJangEndTime).Default(153000)
        .Bool("FullData", &TMini::FullData, &TMini::SetFullData).Default(false)
        .Int("Today", &TMini::Today, &TMini::SetToday).Default(0)
        .Bool("ShowCrossLine", &TMini::ShowCrossLine, &TMini::SetShowCrossLine).Default(false)
        .Event("OnChartPaint", &TMini::OnChartPaint, "TChartPaintEvent")
        .Event("OnChartClick", &TMini::OnChartClick)
        .Event("OnChartDblClick", &TMini::OnChartDblClick)
        .Event("OnMouseDown", &TMini::OnMouseDown, "TChartMouseEvent")
        .Event("OnMouseMove", &TMini::OnMouseMove, "TChartMouseEvent")
        .Event("OnMouseUp", &TMini::OnMouseUp, "TChartMouseEvent")
        .Event("OnChangeTimeUnit", &TMini::OnChangeTimeUnit, "TChartMouseEvent")
        .Event("OnSetData", &TMini::OnSetData, "TChartSetDataEvent")
        .Event("OnSaveChartConfig", &TMini::OnSaveChartConfig, "TSaveChartConfigEvent")
        .Event("OnBasicConfig", &TMini::OnBasicConfig)
        .Define([](TMini& c, TFiler& f) {
            f.DefineBinaryProperty("ScreenConfig", [&c](TStream& s) { c.ReadScreenConfig(s); },
                                   [&c](TStream& s) { c.WriteScreenConfig(s); }, c.ConfigHasData());
            f.DefineBinaryProperty("FuncConfig", [&c](TStream& s) { c.ReadFuncConfig(s); },
                                   [&c](TStream& s) { c.WriteFuncConfig(s); }, c.ConfigHasData());
            f.DefineProperty(
                "PanelCount",
                [&c](TReader& r) {
                    // Clamped while still 64 bits wide. A plain cast could wrap a huge number into
                    // one that looks valid.
                    c.OwnConfig()->SetPanelCount(int(std::clamp<int64_t>(r.ReadInteger(), 0, TChartConfig::MaxPanels)));
                },
                [&c](TWriter& w) { w.WriteInteger(c.OwnConfig()->GetPanelCount()); }, c.ConfigHasData());
            // Ratios beyond the panel count read before have no panel to go to.
            f.DefineProperty(
                "PanelRatio",
                [&c](TReader& r) {
                    r.ReadListBegin();
                    // The list carries no count, so the position alone tells which panel a ratio
                    // belongs to. PanelCount is therefore defined first.
                    for (int i = 0; !r.EndOfList(); ++i)
                        c.OwnConfig()->SetPanelRatio(i, r.ReadFloat());
                    r.ReadListEnd();
                },
                [&c](TWriter& w) {
                    w.WriteListBegin();
                    for (int i = 0; i < c.OwnConfig()->GetPanelCount(); ++i)
                        w.WriteFloat(c.OwnConfig()->GetPanelRatio(i));
                    w.WriteListEnd();
                },
                c.ConfigHasData());
            f.DefineProperty(
                "JipyoNum",
                [&c](TReader& r) { c.SetJipyoNum(int(std::clamp<int64_t>(r.ReadInteger(), INT32_MIN, INT32_MAX))); },
                [&c](TWriter& w) { w.WriteInteger(int64_t(c.JipyoConfigs().size())); }, c.ConfigHasData());
            // Each configuration is one string in the list, in the text form that MakeConfigToStr
            // gives and AddJipyoConfigText reads back.
            f.DefineProperty(
                "JipyoConfig2",
                [&c](TReader& r) {
                    r.ReadListBegin();
                    while (!r.EndOfList())
                        c.AddJipyoConfigText(r.ReadString());
                    r.ReadListEnd();
                },
                [&c](TWriter& w) {
                    w.WriteListBegin();
                    for (const CHART_CONFIG& cfg : c.JipyoConfigs())
                        w.WriteString(MakeConfigToStr(cfg));
                    w.WriteListEnd();
                },
                c.ConfigHasData());
        });
}

void Register()
{
    // The palette doubles as the mark that registration has been done, so a further call changes
    // nothing.
    if (!Palette().empty())
        return;
    RegisterComponentClass<TZQMiniChart>("TZQMiniChart");
    Palette().push_back("TZQMiniChart");
    Published::RegisterPlatform();
    Publish();
}

const std::vector<std::string>& PaletteClasses() { return Palette(); }

namespace {
// The comma expression runs Register during static initialisation, so the class is known without
// an explicit call. A later call meets the check at its start.
const bool kRegistered = (Register(), true);
}

} // namespace Zqminichartunit
