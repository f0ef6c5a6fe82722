// The frame's market: news and ticker query replies and real-time packets as the four
// receive events get them (the first byte picks the event), and the settings file read
// through its loader now and then.
#include "fuzz/FuzzTarget.h"

#include "app/Framemarket.h"
#include "app/Mainsettings.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"

FUZZ_TARGET(market_packets)
{
    fuzzing::StartApplication();
    static fuzzing::TempFolder folder;
    static TZQQuery& qryNews = *new TZQQuery;
    static TZQQuery& qryTicker = *new TZQQuery;
    static TZQReal& rlNews = *new TZQReal;
    static TZQReal& rlTicker = *new TZQReal;
    static TFrameMarket& market = *new TFrameMarket(nullptr, &qryNews, &qryTicker, &rlNews, &rlTicker);
    if (Size == 0)
        return;
    const std::uint8_t* p = Data + 1;
    const int n = int(Size - 1);
    try {
        switch (Data[0] % 5) {
        case 0: market.rlNewsReceivePacket(&rlNews, p, n); break;
        case 1: market.qryNewsReceivePacket(&qryNews, p, n); break;
        case 2: market.qryTickerReceivePacket(&qryTicker, p, n); break;
        case 3: market.rlTickerReceivePacket(&rlTicker, p, n); break;
        default: {
            std::string file = folder.Write("Dovantrix.ini", p, size_t(n));
            TMainSettings s = LoadMainSettings(file, 800, 600);
            SaveMainSettings(file, s, true);
            folder.Clear();
        }
        }
    } catch (const Exception&) {
    }
    fuzzing::Settle();
}
