// The news line and the four tickers against the stand-in servers: logged in, the runtime
// started on a frame's links, the first queries sent; the headlines of the news query and
// then the live news, the tickers' minute lines from their queries and then their packets.
#include "app/Framemarket.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/TextFader.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqcom.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal.h"
#include "core/testing/Peers.h"
#include "core/testing/StandIns.h"
#include "core/testing/RuntimeFixtures.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/Registry.h"
#include "platform/testing/Pump.h"

using namespace RuntimeFixtures;
namespace fs = std::filesystem;

namespace {

// Today as yyyymmdd: the feed stamps its packets with the machine's date.
std::string Today()
{
    // localtime_r fills the local tm passed in, so no static buffer is shared with other threads.
    // The text is eight digits, for example 20261226, and fits the 16 bytes with its terminator.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%Y%m%d", &tm);
    return b;
}

std::string Settings()
{
    testpeers::StandInOptions o;
    o.tradeDate = Today();
    o.feedMs = 20;
    o.newsEvery = 2;
    o.controlNumber = 4;
    o.maxRows = 400;
    return testpeers::StandInSettings(o);
}

// The frame's part of the market: its links, runtime, manager and the four data
// components, a news line and a ticker bar.
struct Frame : TForm {
    // Each component is created with the form as owner. The members are initialized in this order
    // before the constructor body runs, so the body can wire them together freely.
    TZQRealCom* RealCom = new TZQRealCom(this);
    TZQQueryCom* QueryCom = new TZQQueryCom(this);
    TZQGlobal* Global = new TZQGlobal(this);
    TZQManager* Manager = new TZQManager(this);
    TZQQuery* qryNews = new TZQQuery(this);
    TZQQuery* qryTicker = new TZQQuery(this);
    TZQReal* rlNews = new TZQReal(this);
    TZQReal* rlTicker = new TZQReal(this);
    TZQTextFader* cbNewsList = new TZQTextFader(this);
    TFrameMarket* Market;
    int Done = 0;
    Frame() : TForm(nullptr)
    {
        SetBounds(0, 0, 1000, 84);
        SetColor(RGB(236, 236, 240));
        qryNews->SetName("qryNews");
        qryTicker->SetName("qryTicker");
        rlNews->SetName("rlNews");
        rlTicker->SetName("rlTicker");
        qryNews->SetTR(ZQCommon::QUERY_B12);
        rlNews->SetTR(ZQCommon::REAL_N1);
        rlTicker->SetTR(ZQCommon::REAL_F1);
        // Counts completions of the real-time link; Start waits until the count is exactly 1
        // before it sends queries.
        RealCom->OnDone = [this](TObject*) { ++Done; };
        Global->SetRealCom(RealCom);
        Global->SetQueryCom(QueryCom);
        // Market can only be made here, since it takes the four data components, which must
        // already exist and by now carry their names and TR codes.
        Market = new TFrameMarket(this, qryNews, qryTicker, rlNews, rlTicker);
        cbNewsList->SetParent(this);
        cbNewsList->SetBounds(4, 4, 992, 22);
        cbNewsList->SetColor(clWhite);
        Market->BindNewsLine(cbNewsList);
        // The tickers belong to Market and have no place on a form until this loop gives them one.
        // Their left edges are 4, 252, 500 and 748; each is 244 wide, which leaves 4 pixels
        // between neighbours and ends the row at 992, 8 short of the form's width.
        for (int i = 0; i < 4; ++i) {
            TZQTickerControl* T = Market->Tickers[size_t(i)];
            T->SetParent(this);
            T->SetBounds(4 + i * 248, 28, 244, 52);
        }
    }
};

// Holds one whole run, from server to frame. The member order matters: saved takes the old
// exception handler before Start replaces it, g refers into frame and must follow it, and
// destruction in reverse removes the frame before the login, the server and the temporary folder.
struct TMarketRun {
    TempDir dir;
    testpeers::StandInServer server{Settings()};
    TExceptionEvent saved = Application->OnException;
    std::vector<std::string> errors;
    TZQLoginCom login;
    TInstall inst;
    Frame frame;
    TZQGlobal& g = *frame.Global;

    // Brings the runtime up in the order the frame needs: login, master files, tickers, start,
    // then the first requests. The ASSERT macros return from this method only, so the caller must
    // check HasFatalFailure before going on.
    void Start()
    {
        SetRegistryFile(dir.Path() + "/registry.reg");
        // Exceptions raised inside message handling would otherwise not reach the test; they are
        // collected here and checked at its end.
        Application->OnException = [this](TObject*, Exception& e) { errors.push_back(e.Message); };
        ASSERT_EQ(testpeers::LoginAtStandIns(login, server), LOGIN_OK) << server.Log();
        // The number at offset 84 is the one the test expects back as the previous close, 1400 for
        // the first index. The futures record has it at offset 88, with 8000 for the fourth
        // ticker.
        inst.Write("Data/Master/j-master.mst",
                   File({Jisu(30001001, "001", "종합").Int(84, 1400), Jisu(30002001, "201", "코스닥").Int(84, 1500),
                         Jisu(30003001, "101", "K200").Int(84, 1600)}));
        inst.Write("Data/Master/f-master.mst", File({Future(40101000, "101W3", "F 2703").Int(88, 8000)}));
        Application->SetMainForm(&frame);
        testpeers::TakeLogin(g, login, *frame.RealCom, *frame.QueryCom);
        g.SetDefault(inst.Exec());
        g.SaveLink(true);
        frame.Manager->LinkGlobal(&g);
        g.SetupJisuMaster("j-master.mst");
        g.SetupFutureMaster("f-master.mst");
        frame.Market->InitTickers(g);
        EXPECT_EQ(g.Start(), 0);
        g.SetMainManager(frame.Manager);
        ASSERT_TRUE(PumpUntil([&] { return frame.Done == 1 && g.LinkInfo.LoggedIn(); })) << server.Log();
        // The first clock tick: the news line registers, the queries go out.
        frame.rlNews->AppendJongmok(11180, 0);
        frame.Market->RequestTickerAndNews();
    }
    // This body runs while the members still exist. It takes the frame out of Application and puts
    // the old handler back before frame and errors are destroyed, since the installed handler
    // captures this object.
    ~TMarketRun()
    {
        Application->SetMainForm(nullptr);
        Application->OnException = saved;
        SetRegistryFile("");
    }
};

// Counts the points from index 0 up to the first one whose date is 0, the mark of an empty slot. A
// full array stops at MaxPoints without reading past it.
int Filled(const TZQTickerControl* T)
{
    int n = 0;
    while (n < TZQTickerControl::MaxPoints && T->Points[n].date != 0)
        ++n;
    return n;
}

TEST(FrameMarketAtStandIns, NewsLineAndTickersFromTheirQueriesThenLivePackets)
{
    TMarketRun run;
    // A fatal failure in Start leaves the links half set up, and the checks below would then only
    // wait for replies that cannot come.
    run.Start();
    if (HasFatalFailure())
        return;
    TFrameMarket& M = *run.frame.Market;
    EXPECT_EQ(M.TickerCode(3), 40101000);
    EXPECT_EQ(M.tcOne()->PrevClose(), 1400);
    EXPECT_EQ(M.tcFour()->PrevClose(), 8000);

    // The query replies: the headlines and every ticker's minute line.
    ASSERT_TRUE(PumpUntil([&] {
        // One ticker without points keeps the wait going, so passing means that all four queries
        // and the news query were answered.
        for (TZQTickerControl* T : M.Tickers)
            if (Filled(T) == 0)
                return false;
        return M.News.Count() > 0;
    })) << run.server.Log();
    EXPECT_LE(M.News.Count(), 15);
    EXPECT_EQ(run.frame.cbNewsList->CurrentText(), M.NewsLines.Strings(0));
    EXPECT_TRUE(run.frame.cbNewsList->Active());
    std::vector<int> Before;
    for (TZQTickerControl* T : M.Tickers)
        Before.push_back(T->Close());

    // Live headlines and ticker packets after the registrations.
    const std::string FirstNews = M.News.Strings(0);
    // The record is copied by value because the list changes as live news arrives, and a pointer
    // to its first object could not serve as the earlier state.
    const TNewsRecord FirstRecord(*static_cast<TNewsRecord*>(M.News.Objects(0)));
    // Whole records are compared, not the displayed text, so a new headline with the same wording
    // and minute still counts when its other bytes differ. The wait also needs a nonzero Close on
    // each ticker.
    ASSERT_TRUE(PumpUntil([&] {
        auto* R = static_cast<TNewsRecord*>(M.News.Objects(0));
        bool NewHeadline = std::memcmp(R->Bytes, FirstRecord.Bytes, TNewsRecord::Size) != 0;
        for (TZQTickerControl* T : M.Tickers)
            if (T->Close() == 0)
                return false;
        return NewHeadline;
    }, 8000)) << run.server.Log();
    EXPECT_LE(M.News.Count(), 15);
    EXPECT_EQ(run.frame.cbNewsList->CurrentText(), M.News.Strings(0));
    // A live packet must update the closing value and the newest point together; index 0 is the
    // newest.
    for (TZQTickerControl* T : M.Tickers) {
        EXPECT_NE(T->Close(), 0) << T->Caption();
        EXPECT_EQ(T->Points[0].value, T->Close()) << T->Caption();
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();

    // A ticker click opens its chart.
    std::vector<std::pair<int, int>> Charts;
    M.OnOpenChart = [&](int Code, int Cc) { Charts.emplace_back(Code, Cc); };
    M.TickerGraphClick(M.tcFour());
    ASSERT_EQ(Charts.size(), 1u);
    // The futures ticker has code 40101000 but asks for the chart of 41000000, while an index
    // ticker passes its own code.
    EXPECT_EQ(Charts[0], std::make_pair(41000000, 15020));

    // The minute lines hold the query's points and the live ones.
    for (TZQTickerControl* T : M.Tickers)
        EXPECT_GT(Filled(T), 100) << T->Caption();
    // The form is shown and messages are pumped for a moment before it is painted into the bitmap
    // that is saved as a picture.
    const fs::path Shots = ScreenshotFolder();
    run.frame.Show();
    PumpFor(50);
    TBitmap Image;
    run.frame.PaintTo(&Image);
    Image.SaveToFile((Shots / "framemarket.png").string());
    run.frame.Hide();
    // The tickers are unregistered while the links and the server still exist; the run is torn
    // down only after this.
    M.UnregisterTickers();
}

} // namespace
