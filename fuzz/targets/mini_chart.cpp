// The mini chart's readers of outside bytes: real-time packets folded into a series (every
// packet kind and period), the configuration blocks, panel ratios and indicator
// configurations of a form, the text form of one configuration, and chart query replies.
#include "fuzz/FuzzTarget.h"

#include "chart/Packetconvertunit.h"
#include "chart/Zqminichartunit.h"
#include "chart/demo/ChartFeed.h"
#include "platform/Streams.h"

// The first byte picks one of four readers, the second sets that reader's options where it has
// any, and the remaining bytes are its payload. Everything but the static tables is built anew for
// each input.
FUZZ_TARGET(mini_chart)
{
    fuzzing::Input in(Data, Size);
    std::uint8_t what = in.Byte();
    std::uint8_t how = in.Byte();
    std::string rest = in.Rest();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rest.data());
    switch (what % 4) {
    case 0: {
        static const int kinds[] = {PACKET_STOCK, PACKET_FUTURES, PACKET_OPTIONS, PACKET_MARKET_A, PACKET_MARKET_B, 7};
        REALDATA rec;
        rec.firstPacket = how & 1;
        TZQList list;
        list.RealData = &rec;
        // With this bit set the packet meets a series that already holds a bar from the day before
        // the session; otherwise the list starts empty.
        if (how & 2) {
            DAYDATA d;
            d.date = 20200106;
            d.time = 153000;
            list.Add(d);
        }
        FOLD_STATE fold;
        InitFoldState(fold);
        // The options share bits of one byte: 0xA5 gives kinds[41 % 6], which is 7, period 5 with
        // interval 5, and a book attached.
        SetFoldSession(fold, 90000, 153000, 20200107, kinds[(how >> 2) % 6]);
        SetFoldPeriod(fold, (how >> 5) % 7, 1 + (how & 1) * 4);
        double book[FOLD_BOOK_ENTRIES * 2] = {};
        if (how & 0x80)
            SetFoldBook(fold, book);
        FoldPacket(fold, &list, bytes, rest.size());
        FoldLineValues(fold, &list, 20200107, 90100, 1, 2, 3, how & 0x40 ? -1 : 30);
        break;
    }
    case 1: {
        fuzzing::StartApplication();
        TZQMiniChart chart(nullptr);
        TMemoryStream s;
        if (!rest.empty())
            s.WriteBuffer(rest.data(), int(rest.size()));
        // Writing leaves the position at the end, so it is rewound for the reader to see the
        // bytes.
        s.SetPosition(0);
        try {
            switch (how % 5) {
            case 0: chart.ReadScreenConfig(s); break;
            case 1: chart.ReadFuncConfig(s); break;
            case 2: chart.ReadPanelCount(s); break;
            case 3: chart.ReadPanelRatio(s); break;
            default: chart.ReadJipyoConfig2(s); break;
            }
        } catch (const Exception&) {
        }
        break;
    }
    case 2: {
        CHART_CONFIG c;
        // Refused text is fine, but an accepted one must print as exactly two characters per
        // configuration byte.
        if (MakeStrToConfig(rest, c) && MakeConfigToStr(c).size() != 2 * CHART_CONFIG_SIZE)
            __builtin_trap();
        break;
    }
    default: {
        TZQList bars;
        // The cap of 16777216 keeps the size within int.
        chartfeed::ReadChartReply(bytes, int(std::min<std::size_t>(rest.size(), 1 << 24)), bars);
        break;
    }
    }
    fuzzing::Settle();
}
