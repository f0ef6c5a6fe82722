/*
 * Tests a notice window cut from one text, a news history list that hangs under a headline line,
 * and a pop-up message that hides itself. The notice tests follow a stock code from a button click
 * to the windows of this and other processes that should get it. The history tests feed raw news
 * packets to the market frame and read the list back. Notice and history windows are gone only
 * some time after closing, so the tests pump messages before checking. The hooks OpenLink and
 * CursorPos are static, so the tests reset them for those that follow.
 */
#include "app/Newshistoryfrm.h"
#include "app/Pelutokfrm.h"
#include "app/Zqpopmessage.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/Framemarket.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqlabelpanel.h"
#include "controls/Zqlistbox.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "platform/Clock.h"
#include "platform/ExtCtrls.h"
#include "platform/Graphics.h"
#include "platform/WindowStation.h"
#include "platform/testing/PeerProcess.h"
#include "platform/testing/Pump.h"

namespace fs = std::filesystem;

namespace {

void Screenshot(TWinControl* W, const std::string& Name)
{
    SaveScreenshot(W, Name);
}

// A window of this process that records the symbol messages it is posted.
class TReceiver : public TCustomControl {
public:
    explicit TReceiver(const std::string& Class, const std::string& Caption) : TCustomControl(nullptr)
    {
        // The window search goes by class and caption, so the receiver can pose as a companion or
        // as a frame.
        SetWindowClass(Handle(), Class, Caption);
    }
    void WndProc(TMessage& M) override
    {
        // RegisterWindowMessage gives the same number for the same string in every process, so
        // sender and receiver need share only the name. WParam holds the stock code.
        if (M.Msg == RegisterWindowMessage("__BREVANCHART2_SETBCODE__"))
            Got.emplace_back(int(M.WParam), int(M.LParam));
        TCustomControl::WndProc(M);
    }
    std::vector<std::pair<int, int>> Got;
};

TEST(NoticeWindow, SplitsTheNoticeAndShowsOnlyWhatItHas)
{
    struct Case {
        std::string Text;
        int Code;
        bool Symbol, Link;
        std::string Title, Contents, Url;
    };
    // Only "|" separates the parts: "제목|a,b;c|http:/x" keeps "a,b;c" whole as its contents. Parts
    // that are absent come out empty, and a code of 0 hides the symbol panel.
    const Case Cases[] = {
        {"장 마감 안내|오늘은 15시 30분에 마감합니다.|https://www.dovantrix.co.kr/n/1", 5930, true, true, "장 마감 안내",
         "오늘은 15시 30분에 마감합니다.", "https://www.dovantrix.co.kr/n/1"},
        {"제목만", 0, false, false, "제목만", "", ""},
        {"제목|내용|http:", 0, false, false, "제목", "내용", "http:"},    // five characters: no link
        {"제목|a,b;c|http:/x", 7, true, true, "제목", "a,b;c", "http:/x"}, // six
    };
    TForm Owner(nullptr);
    for (const Case& C : Cases) {
        TPeluTokF& F = *TPeluTokF::Open(&Owner, C.Text, "삼성전자", C.Code);
        // Taken before Close, because F refers to a freed window afterwards; the expired token
        // shows the end of the window without touching F.
        std::weak_ptr<void> Life = F.LifeToken();
        EXPECT_EQ(F.Title(), C.Title) << C.Text;
        EXPECT_EQ(F.Contents(), C.Contents) << C.Text;
        EXPECT_EQ(F.URL(), C.Url) << C.Text;
        EXPECT_EQ(F.pnlJongMok->Visible(), C.Symbol) << C.Text;
        EXPECT_EQ(F.pnlURL->Visible(), C.Link) << C.Text;
        EXPECT_EQ(F.mmoTitle->Lines()->Strings(0), C.Title);
        EXPECT_EQ(F.btnCode->Caption(), "삼성전자");
        EXPECT_EQ(F.Caption(), "☆펠루톡☆");
        F.Close();
        PumpUntil([&] { return Life.expired(); }, 1000);
        EXPECT_TRUE(Life.expired()) << "a closed notice is freed";
    }
    // Open ones go with their owner.
    TPeluTokF::Open(&Owner, "a|b|", "", 0);
    // A count of 1 shows two things: the four closed notices have left the owner's list, and the
    // open one is in it, to be freed when Owner goes out of scope.
    EXPECT_EQ(Owner.ComponentCount(), 1);
}

TEST(NoticeWindow, LinkOpensOnlyAsAWebAddress)
{
    // Static, so that the lambda can reach it without a capture.
    static std::vector<std::string> Opened;
    auto Old = TPeluTokF::OpenLink;
    TPeluTokF::OpenLink = [](const std::string& U) { Opened.push_back(U); return true; };
    TPeluTokF F(nullptr, "t|c|https://example.org/a b\"&x", "", 0);
    F.btnLinkClick(nullptr);
    // Put back before the first ASSERT, which would leave the test at once on failure and keep the
    // hook in place for later tests.
    TPeluTokF::OpenLink = Old;
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], "https://example.org/a b\"&x"); // handed over whole, no shell quoting
}

TEST(NoticeWindow, SymbolReachesTheCompanionAndEveryRunningFrame)
{
    TReceiver Companion("TControlF", "ControlF 1.0");
    TReceiver Stranger("TfrmAMain", "다른 프로그램"); // a frame class without the title
    PeerProcess Peer1({"serve", "TfrmAMain", "--caption", "도반트릭스 2", "--life", "1500"});
    PeerProcess Peer2({"serve", "TfrmAMain", "--caption", "도반트릭스 3", "--life", "1500"});
    ASSERT_TRUE(Peer1.Ready());
    ASSERT_TRUE(Peer2.Ready());

    // Checked by membership, not as an exact list, since the order is not fixed and other matching
    // windows may be running.
    std::vector<HWND> W = TPeluTokF::ReceivingWindows();
    auto Has = [&](HWND H) { return std::find(W.begin(), W.end(), H) != W.end(); };
    EXPECT_TRUE(Has(Companion.Handle()));
    EXPECT_TRUE(Has(Peer1.Handle()));
    EXPECT_TRUE(Has(Peer2.Handle()));
    EXPECT_FALSE(Has(Stranger.Handle()));

    TPeluTokF F(nullptr, "t|c|", "x", 5930);
    F.btnCodeClick(nullptr);
    // The message is posted, so it arrives only while this thread pumps.
    PumpUntil([&] { return !Companion.Got.empty(); }, 1000);
    ASSERT_EQ(Companion.Got.size(), 1u);
    EXPECT_EQ(Companion.Got[0], std::make_pair(5930, 10));
    EXPECT_TRUE(Stranger.Got.empty());
}

TEST(NoticeWindow, Screenshot)
{
    TForm Owner(nullptr);
    TPeluTokF& F = *TPeluTokF::Open(&Owner, "[공지] 시스템 점검 안내|12월 27일 06시부터 08시까지 시세 서버 점검이 있습니다. "
                         "점검 중에는 조회가 되지 않습니다.|https://www.dovantrix.co.kr/notice/1227",
                "삼성전자", 5930);
    PumpFor(50);
    Screenshot(&F, "pelutokf.png");
}

// The queries and real-time objects stand before M, which takes their addresses: members are
// destroyed in reverse order, so they outlive it. Line and Button belong to Frame, which frees
// them.
struct MarketWithHistory {
    TZQQuery Q1, Q2;
    TZQReal R1, R2;
    TFrameMarket M{nullptr, &Q1, &Q2, &R1, &R2};
    TForm Frame{nullptr};
    TZQLabel* Line;
    TZQImgButton* Button;
    MarketWithHistory()
    {
        Frame.SetBounds(100, 100, 500, 60);
        Line = new TZQLabel(&Frame);
        Line->SetParent(&Frame);
        Line->SetBounds(10, 10, 380, 20);
        Button = new TZQImgButton(&Frame);
        Button->SetParent(&Frame);
        Button->SetBounds(392, 10, 20, 20);
        Frame.Show();
    }
    // Time is read as HHMMSS, so 91500 is shown as 09:15. Title must fit the 136 bytes from offset
    // 48 to the end of the packet; the zeros already there end a shorter one.
    void Headline(int Time, const std::string& Title)
    {
        std::vector<uint8_t> P(184);
        // The packet code goes low byte first: 11180 becomes 172, then 43.
        P[0] = uint8_t(11180 & 0xFF);
        P[1] = uint8_t(11180 >> 8);
        auto put = [&](int At, int32_t V) { std::memcpy(&P[size_t(At)], &V, 4); };
        put(16, 20261226);
        put(20, Time);
        std::memcpy(&P[24], "KEY", 3);
        std::memcpy(&P[48], Title.data(), Title.size());
        M.rlNewsReceivePacket(&R1, P.data(), int(P.size()));
    }
};

TEST(NewsHistory, OpensUnderTheNewsLineFollowsNewsAndAClosingClickDoesNotReopen)
{
    MarketWithHistory T;
    T.M.btnNewsListClick(nullptr, T.Line, T.Button); // no headline: nothing
    EXPECT_EQ(T.M.NewsHistory(), nullptr);
    // Adding 100 moves the time on by one minute, from 09:00 to 09:15. Sixteen headlines are one
    // more than the list keeps, and the newest stands on top.
    for (int i = 0; i < 16; ++i)
        T.Headline(90000 + i * 100, "News " + std::to_string(i));
    ASSERT_EQ(T.M.News.Count(), 15);

    T.M.btnNewsListClick(nullptr, T.Line, T.Button);
    TNewsHistoryForm* H = T.M.NewsHistory();
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->Count(), 15);
    EXPECT_EQ(H->ListBox->Items()->Strings(0), " [09:15] News 15");
    EXPECT_EQ(H->Left(), T.Line->ClientToScreen({0, 0}).X);
    EXPECT_EQ(H->Top(), T.Line->ClientToScreen({0, 0}).Y + T.Line->Height());
    // The window reaches from the left edge of the line, 10, to the right edge of the button, 392
    // + 20 = 412, so it is 402 wide.
    EXPECT_EQ(H->Width(), 412 - 10);
    Screenshot(H, "newshistoryform.png");

    // The open window takes in the new headline by itself and still holds 15 rows.
    T.Headline(100000, "Latest");
    EXPECT_EQ(H->Count(), 15);
    EXPECT_EQ(H->ListBox->Items()->Strings(0), " [10:00] Latest");

    // The click on the button deactivates the window first (the mouse is on the
    // button), which frees it; the click itself then must not reopen it.
    TNewsHistoryForm::CursorPos = [&] { return T.Button->ClientToScreen({5, 5}); };
    H->Close();
    PumpUntil([&] { return T.M.NewsHistory() == nullptr; }, 1000);
    ASSERT_EQ(T.M.NewsHistory(), nullptr);
    // 2 records that the window closed with the mouse over the button. The next click uses the
    // mark up: it sets it to 0 and opens nothing.
    EXPECT_EQ(T.M.HistoryButtonTag, 2);
    T.M.btnNewsListClick(nullptr, T.Line, T.Button);
    EXPECT_EQ(T.M.NewsHistory(), nullptr);
    EXPECT_EQ(T.M.HistoryButtonTag, 0);
    // A later click opens it again.
    T.M.btnNewsListClick(nullptr, T.Line, T.Button);
    ASSERT_NE(T.M.NewsHistory(), nullptr);
    // Closed elsewhere: the next click opens at once.
    TNewsHistoryForm::CursorPos = [] { return TPoint{-100, -100}; };
    // The mouse is now away from the button, so closing leaves no mark behind.
    T.M.NewsHistory()->Close();
    PumpUntil([&] { return T.M.NewsHistory() == nullptr; }, 1000);
    EXPECT_EQ(T.M.HistoryButtonTag, 0);
    TNewsHistoryForm::CursorPos = nullptr;
}

TEST(NewsHistory, AClickWithoutAScreenStillCloses)
{
    MarketWithHistory T;
    T.Headline(90000, "One");
    T.M.btnNewsListClick(nullptr, T.Line, T.Button);
    TNewsHistoryForm* H = T.M.NewsHistory();
    ASSERT_NE(H, nullptr);
    // The click handler works on the selected row, so one is chosen first.
    H->ListBox->SetItemIndex(0);
    H->ListBoxClick(nullptr); // no manager: no screen
    PumpUntil([&] { return T.M.NewsHistory() == nullptr; }, 1000);
    EXPECT_EQ(T.M.NewsHistory(), nullptr);
}

TEST(PopMessage, StylesIconsAndTheTwoWaysOfHiding)
{
    TZQPopMessage P(nullptr);
    EXPECT_EQ(P.Width(), 211);
    EXPECT_EQ(P.Height(), 116);
    EXPECT_FALSE(P.TmHide->Enabled());
    EXPECT_EQ(P.TmHide->Interval(), 2000u);
    P.SetStyle(3); // no such picture: stored only
    EXPECT_EQ(P.Style(), 3);
    P.LbTitle->SetCaption("알림");
    P.LbMessage->SetCaption("삼성전자 매수 신호가 발생했습니다.");
    P.Show();
    PumpFor(20);
    Screenshot(&P, "zqpopmessage.png");
    P.LbCloseClick(nullptr);
    EXPECT_FALSE(P.Visible());

    P.Show();
    P.TmHide->SetEnabled(true);
    // The handler is called directly, without waiting out the 2000 interval. With the tag
    // untouched the window fades; a tag of 1, set below, makes it slide.
    P.TmHideTimer(P.TmHide); // fade
    EXPECT_FALSE(P.Visible());
    EXPECT_FALSE(P.TmHide->Enabled());

    P.SetTag(1);
    // A screen height of 40 keeps the slide short: the window moves from 0 down to 40, where its
    // top edge has reached the bottom of the screen, and is then hidden.
    P.ScreenHeight = 40;
    P.SetTop(0);
    P.Show();
    P.TmHide->SetEnabled(true);
    P.TmHideTimer(P.TmHide); // slide
    EXPECT_EQ(P.Top(), 40);
    EXPECT_FALSE(P.Visible());
    P.TmHideTimer(P.TmHide); // disabled: nothing
    EXPECT_EQ(P.Top(), 40);
}

} // namespace
