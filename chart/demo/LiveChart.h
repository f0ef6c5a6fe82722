#pragma once
// A mini chart kept live from the servers: its history from the query server (TR 12000),
// then every trade of its symbol from the real-time feed folded in as it arrives. Shared
// by the demo program and the tests; it talks to the query and real-time links directly.
#include "chart/Zqminichartunit.h"
#include "chart/demo/ChartFeed.h"
#include "core/Zqcom.h"
#include "core/Zqcommon.h"
#include "platform/Messages.h"

#include <functional>
#include <memory>
#include <string>

namespace chartfeed {

// Hands a chart reply's bars to the chart as series 0 and draws it; the day's running state
// (Record, which must outlive the series) starts from the last bar the server knows.
inline void ShowHistory(TZQMiniChart* Chart, TZQList& Bars, REALDATA& Record, int32_t Code, int Term, int Unit)
{
    Record = REALDATA{};
    Record.firstPacket = 1;
    if (Bars.GetCount() > 0) {
        Record.lastPrice = Bars.DayAt(0).close;
        Record.prevClose = Bars.GetCount() > 1 ? Bars.DayAt(1).close : Bars.DayAt(0).open;
    }
    Bars.Code = Code;
    Bars.PeriodKind = PeriodKindOf(Term);
    Bars.PeriodSize = Unit;
    Bars.RealData = &Record;
    Chart->Clear();
    Chart->AddTimeData(0, &Bars);
    Chart->Draw();
}

class TLiveChart {
public:
    TLiveChart(TZQMiniChart* Chart, int32_t Code, int Term, int Unit, int Count)
        : FChart(Chart), FCode(Code), FTerm(Term), FUnit(Unit), FCount(Count)
    {
    }
    ~TLiveChart() { Stop(); }
    TLiveChart(const TLiveChart&) = delete;
    TLiveChart& operator=(const TLiveChart&) = delete;

    // Asks the query server for the bars and hands them to the chart as series 0; false
    // when no usable reply came within Ms milliseconds.
    bool LoadHistory(const std::string& Host1, const std::string& Host2, int Port, int Ms = 5000)
    {
        TZQQueryCom link;
        link.SetHost(0, Host1);
        link.SetHost(1, Host2);
        link.SetPort(Port);
        bool done = false, ok = false;
        TZQList bars;
        link.OnPacket = [&](TSockQueueData* d) {
            done = true;
            ok = ReadChartReply(d->Buffer(), d->Length(), bars);
        };
        std::vector<uint8_t> request = ChartRequest(link.Handle(), FCode, FCount, FTerm, FUnit);
        if (link.SendData(request.data(), int(request.size())) <= 0)
            return false;
        DWORD start = GetTickCount();
        while (!done && GetTickCount() - start < DWORD(Ms))
            Sleep(2, true);
        link.Disconnect(false);
        if (!ok)
            return false;
        ShowHistory(FChart, bars, FRecord, FCode, FTerm, FUnit);
        return true;
    }

    // Opens the real-time link of the login record and registers the symbol once it is up.
    void Follow(const ZQCommon::CLIENT_INFO_CLIENT& Info)
    {
        Stop();
        FLinkInfo.AssignLogin(Info);
        FLink = std::make_unique<TZQRealCom>();
        FLink->LinkInfo = &FLinkInfo;
        FLink->SetBrevanHost(Info.RealHost());
        FLink->SetBrevanPort(Info.RealPort());
        FLink->OnDone = [this](TObject*) {
            std::vector<uint8_t> r = Registration(FCode, 0, true);
            FLink->SendUserData(r.data(), int(r.size()));
            FUp = true;
        };
        FLink->OnPacket = [this](TSockQueueData* d) {
            if (d->TR != StockTradeTR || d->BCode != FCode)
                return;
            ++FPackets;
            FChart->UpdateCandleData(0, d->Buffer(), d->Length(), PACKET_MARKET_A);
            if (OnPacket)
                OnPacket();
        };
        FLink->Connect();
    }

    void Stop()
    {
        if (FLink)
            FLink->Disconnect();
        FLink.reset();
        FUp = false;
    }

    static constexpr uint16_t StockTradeTR = 11100;
    bool Up() const { return FUp; }
    int Packets() const { return FPackets; }
    const REALDATA& Record() const { return FRecord; }
    std::function<void()> OnPacket;

private:
    TZQMiniChart* FChart;
    int32_t FCode;
    int FTerm, FUnit, FCount;
    REALDATA FRecord;
    ZQCommon::CLIENT_LINKINFO FLinkInfo;
    std::unique_ptr<TZQRealCom> FLink;
    bool FUp = false;
    int FPackets = 0;
};

} // namespace chartfeed
