/*
 * Feeds hand-built packets straight into the receive methods of a TFrameMarket, with no server and
 * no link, and checks the news list, the ticker points and the events that result. Small writers
 * put numbers and text at fixed offsets of a zeroed buffer, and the packet builders use them to
 * lay out news, minute-line and live price packets. A fixture joins the component to its queries
 * and real-time objects and records what it asks for. Each test makes its own fixture, but within
 * a test the steps build on one another, since a packet is judged against what earlier ones left.
 */
#include "app/Framemarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "controls/Zqtickercontrol.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal.h"
#include "platform/Codec.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a little-endian value at a byte offset. Nothing checks the range, so the caller must have
// sized the buffer to hold At + 4 bytes.
void Put32(Bytes& P, int At, int32_t V) { LE::PutI32(&P[size_t(At)], V); }
void Put16(Bytes& P, int At, int16_t V) { LE::PutI16(&P[size_t(At)], V); }
// Copies the text in code page 949, where a Hangul syllable takes two bytes. No terminator is
// written: a shorter text ends at the zeros the buffer was created with, and one that fills its
// field has no zero after it.
void PutText(Bytes& P, int At, const std::string& Utf8)
{
    std::string Raw = ToCp949(Utf8);
    std::copy(Raw.begin(), Raw.end(), P.begin() + At);
}

// Builds a live news packet of 184 bytes. The key has the 20 bytes from 24 to 43, directly
// followed by two 16-bit numbers, and the headline has the last 136 bytes, from 48 on.
Bytes RealNews(int Date, int Time, const std::string& Key, const std::string& Title)
{
    Bytes P(184);
    Put16(P, 0, 11180);
    Put32(P, 16, Date);
    Put32(P, 20, Time);
    PutText(P, 24, Key);
    Put16(P, 44, 7);
    Put16(P, 46, -2);
    PutText(P, 48, Title);
    return P;
}

// Builds a 24-byte head and 176 bytes per row, so row 1 starts at 200. Sent overrides the count
// written in the head without changing the rows, which lets a test claim more rows than it
// delivers; a negative value writes the true count.
Bytes NewsReply(int Count, int Sent = -1)
{
    Bytes P(24 + 176 * size_t(Count));
    Put16(P, 0, 12111);
    Put32(P, 16, Sent < 0 ? Count : Sent);
    for (int i = 0; i < Count; ++i) {
        int At = 24 + 176 * i;
        PutText(P, At, "K" + std::to_string(i));
        Put32(P, At + 20, 20261226);
        Put32(P, At + 24, 100000 - i * 100); // newest first
        PutText(P, At + 40, "뉴스 " + std::to_string(i));
    }
    return P;
}

// As the query server sends it: rows 52 bytes apart (the reply's length - 36, divided by
// the count), the trailer in the last one's tail.
Bytes TickerReply(int Code, int Count, int Value0)
{
    // Three rows give 192 bytes, and (192 - 36) / 3 is 52 again. Rows start at 44, so the last one
    // has 44 bytes, enough for the fields written here. The minimum of 48 keeps the count field at
    // 36 inside the buffer when there are no rows.
    Bytes P(std::max<size_t>(48, 36 + 52 * size_t(Count)));
    Put16(P, 0, 12001);
    Put32(P, 36, Count);
    for (int i = 0; i < Count; ++i) {
        int At = 44 + 52 * i;
        Put32(P, At, Code);
        Put32(P, At + 4, 20261226);
        Put32(P, At + 8, 150000 - i * 100);
        Put32(P, At + 12, Value0 - i * 10);
    }
    return P;
}

// Builds a 60-byte index packet. The byte at 26 is signed: -2 is stored as 254 and has to be read
// back as a signed value.
Bytes IndexPacket(int Code, int Session, int Value)
{
    Bytes P(60);
    Put16(P, 0, 11110);
    Put32(P, 8, Code);
    Put32(P, 16, 20261226);
    Put32(P, 20, 150100);
    Put16(P, 24, int16_t(Session));
    P[26] = uint8_t(int8_t(-2));
    Put32(P, 28, Value);
    Put32(P, 52, -120);
    Put32(P, 56, -45);
    return P;
}

// Futures use a longer packet with other offsets, but the code stays at 8 as in the index packet.
// The session is fixed at 30, the value for which index packets are accepted as well.
Bytes FuturesPacket(int Code, int Value)
{
    Bytes P(192);
    Put16(P, 0, 11120);
    Put32(P, 8, Code);
    Put32(P, 136, 20261226);
    Put32(P, 140, 150200);
    Put16(P, 144, 30);
    P[146] = 2;
    Put32(P, 156, Value);
    Put32(P, 184, 55);
    Put32(P, 188, 21);
    return P;
}

// The data objects are declared before M because M receives their addresses, and so they also
// outlive it. The handlers only count or record; no request leaves the test.
struct Market {
    TZQQuery QryNews, QryTicker;
    TZQReal RlNews, RlTicker;
    TFrameMarket M{nullptr, &QryNews, &QryTicker, &RlNews, &RlTicker};
    std::vector<std::pair<int, int>> Charts;
    std::vector<std::string> Registered;
    int TickerRequests = 0, NewsRequests = 0, LineChanges = 0;
    Market()
    {
        M.OnOpenChart = [this](int Code, int Cc) { Charts.emplace_back(Code, Cc); };
        M.OnNewsLine = [this](const TStrings&, bool) { ++LineChanges; };
        QryTicker.OnRequest = [this](TObject*, const uint8_t*, int) { ++TickerRequests; };
        QryNews.OnRequest = [this](TObject*, const uint8_t*, int) { ++NewsRequests; };
        // Keeps one entry per registration change, "+" for adding and "-" for removing, followed
        // by the TR text or nothing when the pointer is null.
        RlTicker.OnRegist = [this](TObject*, const char* T, bool R, bool) {
            Registered.push_back(std::string(R ? "+" : "-") + (T ? T : ""));
        };
        // The tag is the code a ticker is found by. The three index tickers already answer to
        // theirs, but the futures code must be set here, as no master file is loaded.
        M.tcFour()->SetTag(40101000);
    }
    // Registered is declared after M and is therefore destroyed first. Clearing the handler keeps
    // a registration change raised during M's destruction from writing to a dead vector.
    ~Market() { RlTicker.OnRegist = nullptr; }
    void Real(const Bytes& P) { M.rlNewsReceivePacket(&RlNews, P.data(), int(P.size())); }
    void Query(const Bytes& P) { M.qryNewsReceivePacket(&QryNews, P.data(), int(P.size())); }
    void Ticker(const Bytes& P) { M.qryTickerReceivePacket(&QryTicker, P.data(), int(P.size())); }
    void Tick(const Bytes& P) { M.rlTickerReceivePacket(&RlTicker, P.data(), int(P.size())); }
};

TEST(FrameMarket, NewsQueryThenRealTimeKeepsAtMost15NewestFirst)
{
    Market T;
    // Twenty rows arrive and 15 stay. The time 100000 of the first is shown as [10:00], without
    // its seconds.
    T.Query(NewsReply(20));
    EXPECT_EQ(T.M.News.Count(), 15);
    EXPECT_EQ(T.M.News.Strings(0), " [10:00] 뉴스 0");
    ASSERT_EQ(T.M.NewsLines.Count(), 1);
    EXPECT_EQ(T.M.NewsLines.Strings(0), " [10:00] 뉴스 0");
    EXPECT_TRUE(T.M.NewsActive);
    auto* R = static_cast<TNewsRecord*>(T.M.News.Objects(0));
    EXPECT_EQ(R->Key(), "K0");
    EXPECT_EQ(R->Date(), 20261226);

    T.Real(RealNews(20261226, 100000, "NEWKEY", "같은 시각"));   // same date and time: taken
    EXPECT_EQ(T.M.News.Count(), 15);
    EXPECT_EQ(T.M.News.Strings(0), " [10:00] 같은 시각");
    EXPECT_EQ(T.M.NewsLines.Strings(0), " [10:00] 같은 시각");
    auto* N = static_cast<TNewsRecord*>(T.M.News.Objects(0));
    EXPECT_EQ(N->Key(), "NEWKEY");
    EXPECT_EQ(N->Number1(), 7);
    EXPECT_EQ(N->Number2(), -2);

    // The day is equal and 95959 is less than 100000, so this one is rejected; the next has a
    // smaller time still but a later day, which shows that the date is compared first.
    T.Real(RealNews(20261226, 95959, "OLD", "이전 뉴스")); // older: dropped
    EXPECT_EQ(T.M.News.Strings(0), " [10:00] 같은 시각");
    T.Real(RealNews(20261227, 80500, "NEXT", "다음 날"));  // next day, earlier hour: taken
    EXPECT_EQ(T.M.News.Strings(0), " [08:05] 다음 날");
    EXPECT_EQ(T.M.News.Count(), 15);

    // Replies and packets that say more than arrived, or nothing.
    int Before = T.LineChanges;
    T.Query(NewsReply(0));
    // The head claims 50 rows but only two are present; the rows read must be limited by the
    // length that arrived.
    Bytes Lying = NewsReply(2, 50);
    T.Query(Lying);
    EXPECT_EQ(T.M.News.Count(), 15);
    // Its date is the newest so far, so only the cut from 184 to 100 bytes can be the reason for
    // dropping it.
    Bytes Short = RealNews(20261228, 100000, "S", "짧은");
    Short.resize(100);
    T.Real(Short);
    EXPECT_EQ(T.M.News.Strings(0), " [08:05] 다음 날");
    EXPECT_EQ(T.LineChanges, Before + 1); // only the two-row reply reached the line
}

TEST(FrameMarket, RealTimeNewsBeforeTheQueryIsTakenAndTheHeadlineFitsItsField)
{
    Market T;
    std::string Long(200, 'A');
    // Both texts fill their fields exactly. The key is followed at once by the number 7, so a
    // reader that looked for a zero instead of stopping at 20 bytes would return more than the
    // key.
    T.Real(RealNews(20261226, 90000, std::string(20, 'k'), Long.substr(0, 136)));
    ASSERT_EQ(T.M.News.Count(), 1);
    auto* R = static_cast<TNewsRecord*>(T.M.News.Objects(0));
    EXPECT_EQ(R->Headline().size(), 136u);
    EXPECT_EQ(R->Key().size(), 20u);
    // The record keeps one zero byte behind the headline field, so that a full headline of 136
    // bytes still ends.
    EXPECT_EQ(R->Bytes[TNewsRecord::HeadlineAt + 136], 0);
}

TEST(FrameMarket, TickerReplyFillsPointsRegistersAndRealTimeMovesIt)
{
    Market T;
    TZQTickerControl* One = T.M.tcOne();
    // A reply replaces the whole series: without clearing the slots behind its three rows, this
    // point would remain in the ticker.
    One->Points[300] = {20261225, 150000, 99}; // left over from before
    T.Ticker(TickerReply(30001001, 3, 260000));
    EXPECT_EQ(One->Points[0].value, 260000);
    EXPECT_EQ(One->Points[2].time, 149800);
    EXPECT_EQ(One->Points[3].date, 0);
    EXPECT_EQ(One->Points[300].date, 0); // slots past the reply are empty
    // The first reply for a ticker also registers it for live packets, under the TR of its kind:
    // REAL_J1 for an index here, REAL_F1 for the futures further down.
    ASSERT_EQ(T.Registered.size(), 1u);
    EXPECT_EQ(T.RlTicker.TR(), ZQCommon::REAL_J1);

    // The packet's time 150100 is later than the newest point's 150000, so it becomes a new point
    // 0 and the old one moves to 1.
    T.Tick(IndexPacket(30001001, 30, 261000));
    EXPECT_EQ(One->Close(), 261000);
    EXPECT_EQ(One->Daebi(), -120);
    EXPECT_EQ(One->Daebi_Rate(), -45);
    EXPECT_EQ(One->Daebi_Tag(), -2);
    EXPECT_EQ(One->Points[0].value, 261000);
    EXPECT_EQ(One->Points[0].time, 150100);
    EXPECT_EQ(One->Points[1].value, 260000);

    T.Tick(IndexPacket(30001001, 40, 1)); // closed session: nothing
    EXPECT_EQ(One->Close(), 261000);
    T.Tick(IndexPacket(30009999, 30, 5)); // no such ticker
    // At 40 bytes the value at 28 is still complete, but the change fields at 52 and 56 are gone;
    // the packet must be dropped whole, not applied in part.
    Bytes Short = IndexPacket(30001001, 30, 7);
    Short.resize(40);
    T.Tick(Short);
    EXPECT_EQ(One->Close(), 261000);

    T.Ticker(TickerReply(40101000, 2, 35000));
    EXPECT_EQ(T.RlTicker.TR(), ZQCommon::REAL_F1);
    T.Tick(FuturesPacket(40101000, 35100));
    EXPECT_EQ(T.M.tcFour()->Close(), 35100);
    EXPECT_EQ(T.M.tcFour()->Daebi_Tag(), 2);
    EXPECT_EQ(T.M.tcFour()->Points[0].value, 35100);

    T.Ticker(TickerReply(12345678, 2, 1)); // no ticker of that code
    T.Ticker(TickerReply(30002001, 0, 1)); // no points
    EXPECT_EQ(T.M.Tickers[1]->Points[0].date, 0);
}

TEST(FrameMarket, TickerClicksOpenChartsAndRefreshAsksAllFour)
{
    Market T;
    // In the one-line layout the ticker as a whole raises the click, so TickerClick opens the
    // chart itself.
    for (TZQTickerControl* C : T.M.Tickers)
        C->SetStep(step1);
    T.M.TickerClick(T.M.tcFour());
    T.M.TickerClick(T.M.Tickers[1]);
    T.M.TickerTextClick(T.M.tcOne());
    T.M.TickerGraphClick(T.M.Tickers[2]);
    T.M.btnTicketTagClick(false, nullptr); // two-line layout
    T.M.TickerClick(T.M.tcOne());          // the areas raise their own events
    // Four entries for five clicks: the last click, made in the two-line layout, adds none. A
    // click on the text opens 15005 and one on the graph 15020, and the futures ticker passes
    // 41000000 in place of its own code.
    std::vector<std::pair<int, int>> Want{
        {41000000, 15020}, {30002001, 15020}, {30001001, 15005}, {30003001, 15020}};
    EXPECT_EQ(T.Charts, Want);
    EXPECT_EQ(T.M.tcOne()->Step(), step2);

    // The menu is opened on one ticker, yet its refresh asks for all four.
    T.M.tcOneContextPopup(T.M.Tickers[2]);
    T.M.PiTickerRefreshClick(nullptr);
    EXPECT_EQ(T.TickerRequests, 4);
    EXPECT_EQ(T.M.TickerCode(3), 40101000);

    T.TickerRequests = 0;
    T.M.RequestTickerAndNews();
    EXPECT_EQ(T.TickerRequests, 4);
    EXPECT_EQ(T.NewsRequests, 1);
    EXPECT_EQ(T.QryNews.ParamSet()->FieldByName("COUNT")->GetAsInt(), 15);
    // The sender is a query, not a ticker, so the request count must stay at 4.
    T.M.RequestTickerSeries(&T.QryNews); // not a ticker
    EXPECT_EQ(T.TickerRequests, 4);
}

TEST(FrameMarket, LayoutButtonAndTickerOptionsGoThroughTheChartOptions)
{
    Market T;
    TZQGlobal G(nullptr);
    // With a global passed in, the button's state is also written to ChartOptions, from which
    // TickerOptionsOf reads it back; a null global changes the layout only.
    T.M.btnTicketTagClick(true, &G); // button down: one-line layout
    EXPECT_EQ(T.M.tcOne()->Step(), step1);
    auto O = TFrameMarket::TickerOptionsOf(G.ChartOptions);
    EXPECT_TRUE(O.LayoutButtonDown);
    T.M.btnTicketTagClick(false, &G);
    G.ChartOptions[95] = 1;
    G.ChartOptions[136] = 1;
    O = TFrameMarket::TickerOptionsOf(G.ChartOptions);
    EXPECT_FALSE(O.LayoutButtonDown);
    EXPECT_TRUE(O.NewsIndicator);
    EXPECT_TRUE(O.AtBottom);
}

TEST(FrameMarket, NewsScreenAndSideBarWithoutTheirScreensDoNothing)
{
    Market T;
    TZQGlobal G(nullptr);
    // With an empty list there is no record to open, so the click has to return before it uses
    // one.
    T.M.cbNewsListClick(G); // no headline
    T.Real(RealNews(20261226, 90000, "K", "One"));
    T.M.cbNewsListClick(G); // no news screen defined: nothing is sent
    TForm Bar(nullptr);
    Bar.SetBounds(0, 0, 180, 400);
    // When no screen can be opened, the bar keeps its tag and width and no form is held. The close
    // that follows must accept that nothing is open.
    T.M.OpenSideBarScreen(G, nullptr, &Bar, true);
    EXPECT_EQ(T.M.SideBarForm(), nullptr);
    EXPECT_EQ(Bar.Tag(), 0);
    EXPECT_EQ(Bar.Width(), 180);
    T.M.CloseSideBarScreen();
}

TEST(FrameMarket, TickerDrawsOnlyThePointsItReceived)
{
    Market T;
    TZQTickerControl* C = T.M.tcOne();
    C->SetBounds(0, 0, 300, 52);
    C->SetStep(step2);
    C->SetToday(20261226);
    C->SetValues(0, 259500);
    // Twenty points, with values from 260000 down to 259810, leave most of the series empty, which
    // is the case the drawing must handle.
    T.Ticker(TickerReply(30001001, 20, 260000));
    TBitmap B;
    C->PaintTo(&B);
    // Empty slots drawn as 0 would run a line along the bottom of the graph, left of
    // the received points.
    TRect F = C->Frame();
    int Dark = 0;
    // Scans the part of the graph left of the received points. The top and bottom rows of the
    // frame are left out, so that its own edge is not counted as a drawn line.
    for (int x = C->TextAreaWidth() + 10; x < 200; ++x)
        for (int y = F.Top + 1; y < F.Bottom - 1; ++y)
            if (B.Canvas()->Pixel(x, y) == C->BorderColor())
                ++Dark;
    EXPECT_EQ(Dark, 0);
}

} // namespace
