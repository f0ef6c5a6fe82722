#pragma once
// The main frame's own market information: the news list behind the one-line news
// display, the four index and futures tickers with their minute lines, and the side bar's
// screen. The frame owns one TFrameMarket, hands it its query and real-time components
// and binds the hooks (news line, chart opening, clock labels).
//
// The news list holds at most 15 headlines, newest first, each with its 196-byte news
// record; whatever drops out of it is freed.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Classes.h"

class TZQGlobal;
class TZQManager;
class TZQQuery;
class TZQReal;
class TZQTickerControl;
class TControl;
class TWinControl;
class TCustomForm;
class TNewsHistoryForm;
class TZQTextFader;

// One kept headline: 196 bytes as the news screens read them.
class TNewsRecord : public TObject {
public:
    static constexpr int Size = 196, KeyAt = 24, KeySize = 21, HeadlineAt = 45, HeadlineSize = 137;
    TNewsRecord() = default;
    TNewsRecord(const TNewsRecord& Other) : TObject() { std::memcpy(Bytes, Other.Bytes, Size); }
    std::string ClassName() const override { return "TNewsRecord"; }
    uint8_t Bytes[Size] = {};
    int32_t Date() const;
    int32_t Time() const;
    int32_t Number1() const;
    int32_t Number2() const;
    std::string Key() const;       // decoded
    std::string Headline() const;  // decoded
    // Key and headline are raw code page 949 bytes, cut to their fields at a character.
    void Set(int32_t Date, int32_t Time, int32_t Number1, int32_t Number2, std::string_view Key,
             std::string_view Headline);
    // " [hh:mm] headline".
    std::string DisplayText() const;
};

class TFrameMarket : public TComponent {
public:
    static constexpr int MaxNews = 15;
    static constexpr int FuturesSeries = 41000000; // the continuous futures series a click opens
    static constexpr int NewsScreen = 700101, SideBarScreen = 999999;

    // The components are the frame's; the market binds their receive events.
    TFrameMarket(TComponent* AOwner, TZQQuery* AQryNews, TZQQuery* AQryTicker, TZQReal* ARlNews, TZQReal* ARlTicker);
    ~TFrameMarket() override;
    std::string ClassName() const override { return "TFrameMarket"; }

    // tcOne ("거래소"), tcTwo ("코스닥"), tcThree ("K200"), tcFour ("선물").
    std::array<TZQTickerControl*, 4> Tickers{};
    TZQTickerControl* tcOne() const { return Tickers[0]; }
    TZQTickerControl* tcFour() const { return Tickers[3]; }
    int TickerCode(int Index) const;

    // The news list (texts with their TNewsRecord objects, owned).
    TStringList News;
    // What the news line shows; OnNewsLine tells the frame's text-fading label.
    TStringList NewsLines;
    bool NewsActive = false;
    std::function<void(const TStrings& Lines, bool Active)> OnNewsLine;
    // Makes the frame's text-fading label the news line (its lines and activation follow).
    void BindNewsLine(TZQTextFader* Fader);
    // A new real-time headline, for the open history window.
    std::function<void(const std::string& Text, const TNewsRecord& Record)> OnNewsAdded;

    // Opens a chart of the code with the period control code (15020 minute, 15005 day).
    std::function<void(int Code, int ControlCode)> OnOpenChart;
    // Large or small clock labels for the ticker layout.
    std::function<void(bool TwoLine)> OnShowClockLabels;

    // --- start-up and queries -----------------------------------------------------------
    // Trading date, previous closes and the futures contract from the runtime's masters.
    void InitTickers(TZQGlobal& Global);
    void RequestTickerAndNews();
    void RequestTickerSeries(TObject* Control);
    // Unregisters every ticker's code (at close).
    void UnregisterTickers();

    // --- receive events ---------------------------------------------------------------
    void rlNewsReceivePacket(TObject* Sender, const uint8_t* Packet, int Length);
    void qryNewsReceivePacket(TObject* Sender, const uint8_t* Packet, int Length);
    void qryTickerReceivePacket(TObject* Sender, const uint8_t* Packet, int Length);
    void rlTickerReceivePacket(TObject* Sender, const uint8_t* Packet, int Length);

    // --- ticker commands --------------------------------------------------------------
    void TickerClick(TObject* Sender);
    void TickerTextClick(TObject* Sender);
    void TickerGraphClick(TObject* Sender);
    void tcOneContextPopup(TObject* Sender) { FPopupTicker = Sender; }
    void PiTickerRefreshClick(TObject* Sender);
    // The layout button: the two-line layout is on when the button is not down. Stores
    // the layout in the chart option record.
    void btnTicketTagClick(bool ButtonDown, TZQGlobal* Global);
    // What the settings say for the ticker bar and the news indicator.
    struct TTickerOptions {
        bool NewsIndicator, AtBottom, LayoutButtonDown;
    };
    static TTickerOptions TickerOptionsOf(const uint8_t* ChartOptions);

    // --- side bar -----------------------------------------------------------------------
    // Opens screen 999999 into the side bar once (its form fills the bar); the screen
    // hears the frame's side-bar flag.
    void OpenSideBarScreen(TZQGlobal& Global, TZQManager* FrameManager, TWinControl* SideBar, bool SideBarFlag);
    void CloseSideBarScreen();
    TCustomForm* SideBarForm() const { return FSideBarForm; }

    // --- the two news-line actions -------------------------------------------------------
    // Opens the news screen with the newest headline.
    void cbNewsListClick(TZQGlobal& Global);
    // Opens or closes the history window under the news line. NewsLine and Button are the
    // news line and its button (screen rectangle and placement).
    void btnNewsListClick(TZQManager* MainManager, TControl* NewsLine, TControl* Button);
    TNewsHistoryForm* GetNewsHistoryForm();
    TNewsHistoryForm* NewsHistory() const { return FHistory; }
    // The button's Tag as the history window leaves it: 0, 1 open, 2 closed by this click.
    NativeInt HistoryButtonTag = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetNewsLine(const std::string& Text);
    void AddNews(int Index, TNewsRecord* Record);
    void OpenChart(TObject* Sender, int ControlCode);
    int IndexOfTicker(TObject* Sender) const;

    TZQQuery* FQryNews;
    TZQQuery* FQryTicker;
    TZQReal* FRlNews;
    TZQReal* FRlTicker;
    TObject* FPopupTicker = nullptr;
    TCustomForm* FSideBarForm = nullptr;
    TNewsHistoryForm* FHistory = nullptr;
};
