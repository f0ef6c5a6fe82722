// The chart screen module: the screen the frame opens for its chart command. One mini chart
// of a symbol, its bars from the query server's chart query and every trade of the symbol
// from the real-time feed folded in as it arrives. Its settings (the symbol, the bar term
// and unit) travel in the screen part of the saved-screen record, so a saved set reopens
// each chart as it was.
#include "chart/Zqminichartunit.h"
#include "chart/demo/LiveChart.h"
#include "core/Zqdataset.h"
#include "core/Zqglobal.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"

#define CHART_SCREEN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The screen part of the saved record: symbol code, bar term, bar unit.
constexpr size_t CodeAt = 0, TermAt = 4, UnitAt = 8;
constexpr int BarCount = 80;

class TfmChartScreen : public TForm {
public:
    explicit TfmChartScreen(TComponent* AOwner) : TForm(AOwner)
    {
        SetBounds(20, 20, 480, 320);
        SetColor(clWhite);
        Manager = new TZQManager(this);
        Manager->SetName("Manager");
        Real = new TZQReal(this);
        Real->SetName("Real");
        Real->SetTR(ZQCommon::REAL_S1);
        Query = new TZQQuery(this);
        Query->SetName("Query");
        Query->SetTR(ZQCommon::QUERY_B1);
        Chart = new TZQMiniChart(this);
        Chart->SetName("Chart");
        Chart->SetParent(this);
        Chart->SetAlign(alClient);
        // The stand-in market trades around the clock: every minute of the day is a session
        // minute, so minute bars open as the clock turns.
        Chart->SetJangStartTime(0);
        Chart->SetJangEndTime(235959);

        Manager->OnCodeChange = [this](TObject*, int code, int, int, const char*) { Follow(code); };
        Manager->OnGetConfig = [this](TObject*, BREVAN_CONFIG c) {
            LE::PutI32(c->Screen() + CodeAt, Code);
            LE::PutI32(c->Screen() + TermAt, Term);
            LE::PutI32(c->Screen() + UnitAt, Unit);
        };
        Manager->OnSetConfig = [this](TObject*, BREVAN_CONFIG c) {
            int term = LE::GetI32(c->Screen() + TermAt), unit = LE::GetI32(c->Screen() + UnitAt);
            if (term >= chartfeed::TermDay && term <= chartfeed::TermTick)
                Term = term;
            if (unit >= 1 && unit <= 1000)
                Unit = unit;
            int code = LE::GetI32(c->Screen() + CodeAt);
            if (code <= 0)
                return;
            // Through the scene, so the frame sees the chart's code as well.
            if (TScene* s = Manager->Scene())
                s->CodeChange(this, code, -1, -1, nullptr);
            else
                Follow(code);
        };
        Query->OnReceivePacket = [this](TObject*, const uint8_t* p, int n) { TakeBars(p, n); };
        Real->OnReceivePacket = [this](TObject*, const uint8_t* p, int n) { TakeTrade(p, n); };
    }
    std::string ClassName() const override { return "TfmChartScreen"; }

    // Another bar term: the chart asks for its bars again.
    void SetPeriod(int ATerm, int AUnit)
    {
        Term = ATerm;
        Unit = AUnit;
        Follow(Code);
    }

    TZQManager* Manager;
    TZQReal* Real;
    TZQQuery* Query;
    TZQMiniChart* Chart;
    int Code = 0;
    int Term = chartfeed::TermMinute;
    int Unit = 1;
    int Trades = 0; // trades folded since the bars came

private:
    void Follow(int code)
    {
        if (code <= 0)
            return;
        Code = code;
        FBarsIn = false;
        SetCaption(Format("차트 %d", code));
        // The frame's code box shows the chart's symbol (quietly, without focus).
        if (TZQGlobal* g = Manager->Global(); g && g->MainManager())
            g->MainManager()->InterData(Manager->Scene(), 30039, code, 1, nullptr, nullptr);
        Real->DeleteJongmokAll();
        const int market = code / 10000000;
        Real->SetTR(market == 3 ? ZQCommon::REAL_J1 : market == 4 ? ZQCommon::REAL_F1 : ZQCommon::REAL_S1);
        auto set = [this](const char* name, int v) {
            if (TZQField* f = Query->ParamSet()->FieldByName(name))
                f->SetAsInt(v);
        };
        set("BCODE", code);
        set("COUNT", BarCount);
        set("S_DATE", 0);
        set("E_DATE", 0);
        set("TIME_UNIT", Unit);
        set("TERM", Term);
        try {
            Query->Request();
        } catch (const Exception&) {
            // Not logged in (a screen opened before the links are up): no bars yet.
        }
    }

    // The packet kind the chart folds a code's trades as: index packets in the short
    // layout, futures in the derivative layout, stocks in the trade layout.
    static int PacketKind(int code)
    {
        switch (code / 10000000) {
        case 3: return PACKET_STOCK;
        case 4: return PACKET_FUTURES;
        default: return PACKET_MARKET_A;
        }
    }

    void TakeBars(const uint8_t* p, int n)
    {
        TZQList bars;
        if (!chartfeed::ReadChartReply(p, n, bars))
            return;
        // Index and derivative prices come in hundredths; their trades fold in points.
        if (PacketKind(Code) != PACKET_MARKET_A)
            for (int i = 0; i < bars.GetCount(); ++i) {
                DAYDATA& d = bars.DayAt(i);
                d.open *= 0.01;
                d.high *= 0.01;
                d.low *= 0.01;
                d.close *= 0.01;
            }
        if (!Chart->ChartForm()) {
            Chart->SetToday(Manager->Global() ? Manager->Global()->ClientInfo.TradeDate() : 0);
            Chart->Init();
        }
        chartfeed::ShowHistory(Chart, bars, FRecord, Code, Term, Unit);
        Trades = 0;
        FBarsIn = true;
        Real->AppendJongmok(Code, PacketKind(Code) == PACKET_FUTURES ? 1 : 0);
    }

    void TakeTrade(const uint8_t* p, int n)
    {
        if (!FBarsIn || n < 12 || LE::GetI32(p + 8) != Code)
            return;
        uint16_t tr = LE::Get16(p);
        if (tr != 11100 && tr != 11110 && tr != 11120)
            return;
        Chart->UpdateCandleData(0, p, n, PacketKind(Code));
        ++Trades;
    }

    REALDATA FRecord;
    bool FBarsIn = false;
};

} // namespace

CHART_SCREEN_EXPORT TCustomForm* CreateFrame(HWND, int) { return new TfmChartScreen(Application); }

CHART_SCREEN_EXPORT int32_t GetInstance() { return 0x5A17C000; }
