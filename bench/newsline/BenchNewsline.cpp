// The frame's market under a feed: 45 % index packets (three indexes), 45 % futures
// packets, 10 % news, delivered through the real-time components as the link delivers
// them. The tickers and the news line sit on a shown form and repaint whenever the loop
// runs (every 64 packets here, about a screen refresh at the paced rate).
#include "app/Framemarket.h"
#include "platform/TextFader.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqcommon/Packet.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

struct Packet {
    std::vector<uint8_t> Bytes;
    bool News;
};

std::vector<Packet> Feed(size_t Count)
{
    std::vector<Packet> Out;
    uint32_t Seed = 11;
    auto Next = [&] { return (Seed = Seed * 1103515245u + 12345u) >> 8; };
    int Time = 90000, Index = 260000, Fut = 35000;
    for (size_t i = 0; i < Count; ++i) {
        uint32_t Pick = Next() % 100;
        if (i % 20 == 0 && (Time += 1) % 100 == 60)
            Time += 40;
        Packet P;
        if (Pick < 10) {
            P.News = true;
            P.Bytes.assign(184 + 3, 0);
            LE::PutI32(&P.Bytes[16], 20261226);
            LE::PutI32(&P.Bytes[20], Time);
            std::memcpy(&P.Bytes[24], "N0000000001", 11);
            std::memcpy(&P.Bytes[48], "Foreign buying continues for a fourth day", 41);
            ZQCommon::PutTRFrame(P.Bytes.data(), P.Bytes.size(), 11180, 11180);
        } else if (Pick < 55) {
            P.News = false;
            P.Bytes.assign(60 + 3, 0);
            static const int Codes[3] = {30001001, 30002001, 30003001};
            int Code = Codes[Next() % 3];
            LE::PutI32(&P.Bytes[8], Code);
            ZQCommon::PutTRFrame(P.Bytes.data(), P.Bytes.size(), 11110, Code);
            LE::PutI32(&P.Bytes[16], 20261226);
            LE::PutI32(&P.Bytes[20], Time);
            LE::PutI16(&P.Bytes[24], 30);
            LE::PutI32(&P.Bytes[28], Index += int(Next() % 21) - 10);
        } else {
            P.News = false;
            P.Bytes.assign(192 + 3, 0);
            ZQCommon::PutTRFrame(P.Bytes.data(), P.Bytes.size(), 11120, 40101000);
            LE::PutI32(&P.Bytes[8], 40101000);
            LE::PutI32(&P.Bytes[136], 20261226);
            LE::PutI32(&P.Bytes[140], Time);
            LE::PutI16(&P.Bytes[144], 30);
            LE::PutI32(&P.Bytes[156], Fut += int(Next() % 11) - 5);
        }
        Out.push_back(std::move(P));
    }
    return Out;
}

const std::vector<Packet>& Packets()
{
    static const std::vector<Packet> P = Feed(20000);
    return P;
}

struct Frame {
    TForm Form{nullptr};
    TZQQuery QryNews, QryTicker;
    TZQReal RlNews, RlTicker;
    TFrameMarket* Market = nullptr;
    TZQTextFader* NewsLine = nullptr;
    explicit Frame(bool WithMarket)
    {
        Form.SetBounds(0, 0, 1000, 84);
        if (!WithMarket)
            return;
        Market = new TFrameMarket(&Form, &QryNews, &QryTicker, &RlNews, &RlTicker);
        Market->tcFour()->SetTag(40101000);
        NewsLine = new TZQTextFader(&Form);
        NewsLine->SetParent(&Form);
        NewsLine->SetBounds(4, 4, 992, 22);
        Market->BindNewsLine(NewsLine);
        for (int i = 0; i < 4; ++i) {
            TZQTickerControl* T = Market->Tickers[size_t(i)];
            T->SetParent(&Form);
            T->SetBounds(4 + i * 248, 28, 244, 52);
            T->SetToday(20261226);
        }
        Form.Show();
        Application->ProcessMessages();
    }
    void Deliver(const Packet& P)
    {
        (P.News ? RlNews : RlTicker).SetData(P.Bytes.data(), int(P.Bytes.size()));
    }
};

double ThreadCpuSeconds()
{
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// As fast as the thread can: every packet delivered, the loop run every 64.
void FeedAtFullSpeed(benchmark::State& State, bool WithMarket)
{
    Frame F(WithMarket);
    const auto& P = Packets();
    size_t i = 0;
    for (auto _ : State) {
        F.Deliver(P[i % P.size()]);
        if (++i % 64 == 0)
            Application->ProcessMessages();
    }
    State.SetItemsProcessed(int64_t(i));
}

// Into the market, painting the tickers and the news line.
void BM_MarketFeed(benchmark::State& State) { FeedAtFullSpeed(State, true); }
BENCHMARK(BM_MarketFeed);

// The reference: the same packets through the same components with no receiver.
void BM_ComponentsOnly(benchmark::State& State) { FeedAtFullSpeed(State, false); }
BENCHMARK(BM_ComponentsOnly);

// A paced feed (packets per second as the argument) for one second of wall time: the
// share of the user-interface thread that handling and painting took.
void BM_PacedFeedUiShare(benchmark::State& State)
{
    Frame F(true);
    const auto& P = Packets();
    const int Rate = int(State.range(0));
    double Share = 0;
    int64_t Sent = 0;
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        const double Cpu0 = ThreadCpuSeconds();
        for (int k = 0; k < Rate; ++k) {
            // Waiting costs the thread nothing; everything else is handling and painting.
            std::this_thread::sleep_until(Start + std::chrono::microseconds(int64_t(k) * 1000000 / Rate));
            F.Deliver(P[size_t(Sent++) % P.size()]);
            if (k % 64 == 63)
                Application->ProcessMessages();
        }
        Application->ProcessMessages();
        const double Wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Share = (ThreadCpuSeconds() - Cpu0) / Wall;
    }
    State.counters["packets_per_s"] = Rate;
    State.counters["ui_thread_share_pct"] = Share * 100.0;
    State.SetItemsProcessed(Sent);
}
BENCHMARK(BM_PacedFeedUiShare)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
