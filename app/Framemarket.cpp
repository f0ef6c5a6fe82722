/*
 * Turns query replies and real-time packets into a short news list and four ticker displays, and
 * opens the charts and windows reached from them. InitTickers has to run before the first
 * requests, because the futures ticker has no code until then. A ticker's code is kept in its Tag,
 * and replies, real-time packets and clicks are matched to a ticker through it or through the
 * control's pointer. A ticker is registered for real-time data only once its minute series has
 * arrived. Handlers check a packet's length before reading its fields, and pointers to components
 * that can go away first are cleared in Notification.
 */
#include "app/Framemarket.h"

#include <cstdio>
#include <cstring>

#include "app/Newshistoryfrm.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqcommon/Host.h"
#include "core/Zqdataset/Query.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqglobal.h"
#include "core/Zqglobal/Masters.h"
#include "platform/Codec.h"
#include "platform/Forms.h"
#include "platform/TextFader.h"

namespace {

// Little-endian fields of a packet, read only where the bytes arrived.
int32_t I32(const uint8_t* P, int At)
{
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted
    // by 24 as a plain int would overflow. The caller must have checked that At + 4 bytes arrived.
    return static_cast<int32_t>(uint32_t(P[At]) | uint32_t(P[At + 1]) << 8 | uint32_t(P[At + 2]) << 16 |
                                uint32_t(P[At + 3]) << 24);
}
int16_t I16(const uint8_t* P, int At) { return static_cast<int16_t>(uint16_t(P[At]) | uint16_t(P[At + 1]) << 8); }
// A packet too short to hold a code gives 0, which matches none of the Tr constants, so the
// handlers drop it. The cast back to unsigned keeps codes above 32767 positive.
uint16_t TRCode(const uint8_t* P, int Length) { return Length >= 2 ? static_cast<uint16_t>(I16(P, 0)) : 0; }

// A fixed text of Width bytes, up to its first zero.
std::string_view RawText(const uint8_t* P, int At, int Width)
{
    const char* S = reinterpret_cast<const char*>(P + At);
    // The search for the zero stops at Width, so a field filled to its last byte does not run into
    // the next one. The view points into the packet and must be used or copied before the packet
    // goes.
    return {S, strnlen(S, size_t(Width))};
}

void SetParam(TZQQuery* Q, const char* Name, int Value)
{
    // A name the parameter set does not know is passed over, and the request goes out without it.
    if (TZQField* F = Q->ParamSet()->FieldByName(Name))
        F->SetAsInt(Value);
}
void SetParamText(TZQQuery* Q, const char* Name, const std::string& Value)
{
    if (TZQField* F = Q->ParamSet()->FieldByName(Name))
        F->SetAsString(Value);
}

// The index codes (30001001 to 30003001) lie below this limit. The result picks the real-time TR
// and the second argument of AppendJongmok and DeleteJongmok, so registering and unregistering
// must both ask here.
bool IsFutures(int Code) { return Code >= 40000000; }

constexpr int TrRealNews = 11180, TrNewsReply = 12111, TrTickerReply = 12001, TrRealIndex = 11110,
              TrRealFutures = 11120;
constexpr int RealNewsSize = 48 + 136, NewsRowsAt = 24, NewsRowSize = 176, TickerRowsAt = 44, TickerRowSize = 40;
// Each size ends right after the last field that rlTickerReceivePacket reads: 56 + 4 for an index,
// 188 + 4 for futures. Reading a later field means raising the size too.
constexpr int IndexPacketSize = 60, FuturesPacketSize = 192;
constexpr int SessionClosed = 40;

} // namespace

// ------------------------------------------------------------------- news records

int32_t TNewsRecord::Date() const { return I32(Bytes, 8); }
int32_t TNewsRecord::Time() const { return I32(Bytes, 12); }
int32_t TNewsRecord::Number1() const { return I32(Bytes, 16); }
int32_t TNewsRecord::Number2() const { return I32(Bytes, 20); }
std::string TNewsRecord::Key() const { return FromCp949(RawText(Bytes, KeyAt, KeySize)); }
std::string TNewsRecord::Headline() const { return FromCp949(RawText(Bytes, HeadlineAt, HeadlineSize)); }

void TNewsRecord::Set(int32_t ADate, int32_t ATime, int32_t N1, int32_t N2, std::string_view AKey,
                      std::string_view AHeadline)
{
    // Clearing first leaves zeros in the bytes no field covers (0 to 7 and 182 to 195) and removes
    // the tail of a longer text from an earlier Set.
    std::memset(Bytes, 0, sizeof Bytes);
    // Writes the low byte first, the order in which I32 reads it back.
    auto put = [this](int At, int32_t V) {
        for (int i = 0; i < 4; ++i)
            Bytes[At + i] = static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * i));
    };
    put(8, ADate);
    put(12, ATime);
    put(16, N1);
    put(20, N2);
    // Packet keys have at most 20 bytes and headlines at most 136, so each fits its field (21 and
    // 137) with one byte to spare.
    WriteRawField(Bytes + KeyAt, KeySize, AKey);
    WriteRawField(Bytes + HeadlineAt, HeadlineSize, AHeadline);
}

std::string TNewsRecord::DisplayText() const
{
    char Head[32];
    int T = Time();
    // The time is a decimal hhmmss number: 93015 / 10000 gives 9 and 3015 / 100 gives 30, shown as
    // " [09:30] ". The seconds are dropped.
    std::snprintf(Head, sizeof Head, " [%02d:%02d] ", T / 10000, T % 10000 / 100);
    return Head + Headline();
}

// ------------------------------------------------------------------- the market

TFrameMarket::TFrameMarket(TComponent* AOwner, TZQQuery* AQryNews, TZQQuery* AQryTicker, TZQReal* ARlNews,
                           TZQReal* ARlTicker)
    : TComponent(AOwner), FQryNews(AQryNews), FQryTicker(AQryTicker), FRlNews(ARlNews), FRlTicker(ARlTicker)
{
    // The list frees a record together with its entry, so a record must not be deleted or kept
    // elsewhere once it has been added.
    News.SetOwnsObjects(true);
    static const char* const Captions[4] = {"거래소", "코스닥", "K200", "선물"};
    // The futures code stays 0 until InitTickers puts the current contract into the Tag.
    static const int Codes[4] = {30001001, 30002001, 30003001, 0};
    for (int i = 0; i < 4; ++i) {
        TZQTickerControl* T = new TZQTickerControl(this);
        T->SetName(std::string("tc") + (i == 0 ? "One" : i == 1 ? "Two" : i == 2 ? "Three" : "Four"));
        T->SetCaption(Captions[i]);
        T->SetTag(Codes[i]);
        if (i == 3)
            T->SetJongmokGubun(jgFuture);
        T->OnClick = [this](TObject* S) { TickerClick(S); };
        T->OnTextClick = [this](TObject* S) { TickerTextClick(S); };
        T->OnGraphClick = [this](TObject* S) { TickerGraphClick(S); };
        Tickers[size_t(i)] = T;
    }
    FQryNews->OnReceivePacket = [this](TObject* S, const uint8_t* P, int L) { qryNewsReceivePacket(S, P, L); };
    FQryTicker->OnReceivePacket = [this](TObject* S, const uint8_t* P, int L) { qryTickerReceivePacket(S, P, L); };
    FRlNews->OnReceivePacket = [this](TObject* S, const uint8_t* P, int L) { rlNewsReceivePacket(S, P, L); };
    FRlTicker->OnReceivePacket = [this](TObject* S, const uint8_t* P, int L) { rlTickerReceivePacket(S, P, L); };
    // Asks each component to report its destruction, so that Notification can clear the pointers
    // before anything is sent through them again.
    FQryNews->FreeNotification(this);
    FQryTicker->FreeNotification(this);
    FRlNews->FreeNotification(this);
    FRlTicker->FreeNotification(this);
}

TFrameMarket::~TFrameMarket()
{
    // The window holds a pointer to HistoryButtonTag, a member of this object. Both links are cut
    // before the delete, so that its destruction neither writes that member nor calls Notification
    // here. The window has no owner, so it is freed here.
    if (FHistory) {
        FHistory->RemoveFreeNotification(this);
        FHistory->ButtonTag = nullptr;
    }
    delete FHistory;
    FHistory = nullptr;
}

void TFrameMarket::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FHistory)
        FHistory = nullptr; // it left the button's Tag as it closed
    if (AComponent == FSideBarForm)
        FSideBarForm = nullptr;
    // The slot stays in the array as null so that the other tickers keep their index; loops over
    // Tickers must therefore test each entry.
    for (auto& T : Tickers)
        if (AComponent == T)
            T = nullptr;
    // The data components go with the frame; nothing is sent through them after that.
    if (AComponent == FQryNews || AComponent == FQryTicker || AComponent == FRlNews || AComponent == FRlTicker)
        FQryNews = FQryTicker = nullptr, FRlNews = FRlTicker = nullptr;
}

int TFrameMarket::TickerCode(int Index) const
{
    // A ticker that is gone gives 0, the same as a futures ticker without a contract, so callers
    // treat 0 as nothing to unregister.
    return Tickers[size_t(Index)] ? static_cast<int>(Tickers[size_t(Index)]->Tag()) : 0;
}

int TFrameMarket::IndexOfTicker(TObject* Sender) const
{
    // The null test keeps a null Sender from matching the slot of a destroyed ticker.
    for (int i = 0; i < 4; ++i)
        if (Tickers[size_t(i)] && Tickers[size_t(i)] == Sender)
            return i;
    return -1;
}

void TFrameMarket::InitTickers(TZQGlobal& Global)
{
    const int Today = Global.ClientInfo.TradeDate();
    for (int i = 2; i >= 0; --i) {
        TZQTickerControl* T = Tickers[size_t(i)];
        if (!T)
            continue;
        T->SetToday(Today);
        if (Global.MasterList && Global.MasterList->Jisu)
            if (TZQMaster* M = Global.MasterList->Jisu->FindBCode(TickerCode(i)))
                T->SetValues(0, M->RecordInt(84));
    }
    if (TZQTickerControl* T = Tickers[3]) {
        T->SetToday(Today);
        // The first futures master supplies the contract, and only if its code lies in the futures
        // range; otherwise the Tag and value 0 stay as they were. The previous close is at offset
        // 88 here, but at 84 in an index master.
        if (Global.MasterList && Global.MasterList->Future)
            if (TZQMaster* M = Global.MasterList->Future->GetMasters(0); M && IsFutures(M->GetBCode())) {
                T->SetTag(M->GetBCode());
                T->SetValues(0, M->RecordInt(88));
            }
    }
}

void TFrameMarket::RequestTickerAndNews()
{
    // All four series go through the one query component, and each reply is matched to its ticker
    // by the code in its first row. A null ticker is ignored by RequestTickerSeries.
    for (TZQTickerControl* T : Tickers)
        RequestTickerSeries(T);
    if (!FQryNews)
        return;
    FQryNews->SetTR(ZQCommon::QUERY_B12);
    SetParam(FQryNews, "BCODE", 0);
    SetParamText(FQryNews, "DB_NUM", "");
    SetParam(FQryNews, "DATE", 0);
    SetParam(FQryNews, "INFO_CODE", 0);
    SetParam(FQryNews, "CLASS_CODE", 0);
    SetParamText(FQryNews, "SWORD", "");
    SetParam(FQryNews, "COUNT", MaxNews);
    FQryNews->Request();
}

void TFrameMarket::RequestTickerSeries(TObject* Control)
{
    int i = IndexOfTicker(Control);
    if (i < 0 || !FQryTicker)
        return;
    TZQTickerControl* T = Tickers[size_t(i)];
    FQryTicker->SetTR(ZQCommon::QUERY_B1);
    SetParam(FQryTicker, "BCODE", TickerCode(i));
    // Asks for as many points as the control shows; the reply handler limits what it stores by the
    // same PointCount.
    SetParam(FQryTicker, "COUNT", T->PointCount());
    SetParam(FQryTicker, "S_DATE", 0);
    SetParam(FQryTicker, "E_DATE", 0);
    SetParam(FQryTicker, "TIME_UNIT", 1);
    SetParam(FQryTicker, "TERM", 3);
    FQryTicker->Request();
}

void TFrameMarket::UnregisterTickers()
{
    if (!FRlTicker)
        return;
    for (int i = 0; i < 4; ++i)
        if (int Code = TickerCode(i))
            FRlTicker->DeleteJongmok(Code, IsFutures(Code) ? 1 : 0);
}

// ------------------------------------------------------------------- news

void TFrameMarket::BindNewsLine(TZQTextFader* Fader)
{
    // The hook keeps the bare pointer, so the label must outlive it or OnNewsLine must be replaced
    // first.
    OnNewsLine = [Fader](const TStrings& Lines, bool Active) {
        Fader->Lines()->Clear();
        for (int i = 0; i < Lines.Count(); ++i)
            Fader->Lines()->Add(Lines.Strings(i));
        // Only an idle label is activated; one already running just gets the new lines.
        if (Active && !Fader->Active())
            Fader->SetActive(true);
    };
}

void TFrameMarket::SetNewsLine(const std::string& Text)
{
    NewsActive = true;
    NewsLines.Clear();
    NewsLines.Add(Text);
    if (OnNewsLine)
        OnNewsLine(NewsLines, NewsActive);
}

void TFrameMarket::rlNewsReceivePacket(TObject*, const uint8_t* P, int Length)
{
    if (Length < RealNewsSize || TRCode(P, Length) != TrRealNews)
        return;
    const int32_t Date = I32(P, 16), Time = I32(P, 20);
    // A headline older than the newest kept one is dropped; one of the same minute or
    // second is taken. Before the query's reply the list is empty and every headline is
    // taken.
    if (News.Count() > 0) {
        auto* Newest = static_cast<TNewsRecord*>(News.Objects(0));
        // Dates are compared first, then times. With the newest at 93015, a headline of 92959 on
        // the same date is dropped, while one of 93015 goes in front.
        if (Date < Newest->Date() || (Date == Newest->Date() && Time < Newest->Time()))
            return;
    }
    auto* R = new TNewsRecord;
    R->Set(Date, Time, I16(P, 44), I16(P, 46), RawText(P, 24, 20), RawText(P, 48, 136));
    const std::string Text = R->DisplayText();
    News.InsertObject(0, Text, R);
    // Trimming follows the insertion, so a full list briefly holds 16 entries and loses its
    // oldest. The new record sits at index 0 and survives, which keeps R valid for the calls
    // below.
    while (News.Count() > MaxNews)
        News.Delete(News.Count() - 1); // frees its record
    if (OnNewsAdded)
        OnNewsAdded(Text, *R);
    if (FHistory)
        FHistory->InsertNews(Text, *R);
    SetNewsLine(Text);
}

void TFrameMarket::qryNewsReceivePacket(TObject*, const uint8_t* P, int Length)
{
    if (Length < NewsRowsAt || TRCode(P, Length) != TrNewsReply)
        return;
    // The count is trusted only as far as its rows arrived.
    int Count = std::min(I32(P, 16), (Length - NewsRowsAt) / NewsRowSize);
    // The division counts whole rows only: a 476-byte packet has 452 bytes of rows, so a claimed
    // 15 becomes 2. With no rows, the news line keeps its text.
    if (Count <= 0)
        return;
    std::string First;
    for (int i = 0; i < Count; ++i) {
        const uint8_t* Row = P + NewsRowsAt + i * NewsRowSize;
        auto* R = new TNewsRecord;
        R->Set(I32(Row, 20), I32(Row, 24), I32(Row, 28), I32(Row, 32), RawText(Row, 0, 20), RawText(Row, 40, 136));
        std::string Text = R->DisplayText();
        if (i == 0)
            First = Text;
        // Rows go behind whatever the list already holds. If 3 real-time headlines came before the
        // reply, only 12 of its rows are kept.
        if (News.Count() < MaxNews)
            News.AddObject(Text, R);
        else
            delete R; // the list keeps at most 15 headlines
    }
    SetNewsLine(First);
}

// ------------------------------------------------------------------- tickers

void TFrameMarket::qryTickerReceivePacket(TObject*, const uint8_t* P, int Length)
{
    if (Length < TickerRowsAt || TRCode(P, Length) != TrTickerReply)
        return;
    // Rows lie as far apart as the query component divides the reply: (length - 36) /
    // count, at least the 40 bytes of a row; the count is trusted only as far as its rows
    // arrived.
    int Count = I32(P, 36);
    // The first row must be there whole, because its code decides which ticker the reply is for.
    if (Count <= 0 || Length < TickerRowsAt + TickerRowSize)
        return;
    int Stride = std::max(TickerRowSize, (Length - 36) / Count);
    // The subtraction takes out the first row and the + 1 counts it again. A claimed 100 rows in
    // 244 bytes gives a stride of 40 and (244 - 84) / 40 + 1 = 5 rows, the last ending exactly at
    // byte 244.
    Count = std::min(Count, (Length - TickerRowsAt - TickerRowSize) / Stride + 1);
    const int Code = I32(P, TickerRowsAt);
    TZQTickerControl* T = nullptr;
    for (int i = 0; i < 4 && !T; ++i)
        if (Tickers[size_t(i)] && TickerCode(i) == Code)
            T = Tickers[size_t(i)];
    if (!T)
        return;
    // PointCount is the control's own setting, so it is also held to the size of the Points array.
    const int Capacity = std::min(T->PointCount(), int(TZQTickerControl::MaxPoints));
    const int n = std::min(Count, Capacity);
    for (int i = 0; i < n; ++i) {
        const uint8_t* Row = P + TickerRowsAt + i * Stride;
        T->Points[i] = {I32(Row, 4), I32(Row, 8), I32(Row, 12)};
    }
    // Slots past the reply's points are empty, not zero-valued points.
    for (int i = n; i < Capacity; ++i)
        T->Points[i] = {};
    T->Invalidate();
    // Registration waits for the series, so live values continue the points just stored. The one
    // real-time component serves both kinds of code, so its TR is set anew before each code is
    // added.
    if (FRlTicker) {
        FRlTicker->SetTR(IsFutures(Code) ? ZQCommon::REAL_F1 : ZQCommon::REAL_J1);
        FRlTicker->AppendJongmok(Code, IsFutures(Code) ? 1 : 0);
    }
}

void TFrameMarket::rlTickerReceivePacket(TObject*, const uint8_t* P, int Length)
{
    const int TR = TRCode(P, Length);
    // An unknown code, or a packet too short to hold one, needs 0 bytes and is refused by the next
    // test.
    int Need = TR == TrRealIndex ? IndexPacketSize : TR == TrRealFutures ? FuturesPacketSize : 0;
    if (Need == 0 || Length < Need)
        return;
    const int Code = I32(P, 8);
    TZQTickerControl* T = nullptr;
    for (int i = 3; i >= 0 && !T; --i)
        if (Tickers[size_t(i)] && TickerCode(i) == Code)
            T = Tickers[size_t(i)];
    if (!T)
        return;
    // Both packets carry the same fields at different offsets; in each pair below the first offset
    // is the index packet's, the second the futures packet's.
    const bool Index = TR == TrRealIndex;
    const int Date = I32(P, Index ? 16 : 136), Time = I32(P, Index ? 20 : 140);
    const int Session = I16(P, Index ? 24 : 144);
    // Such a packet is dropped whole: neither the shown values nor the minute line change.
    if (Session == SessionClosed)
        return;
    // The code is one signed byte; without the int8_t cast 0xFF would come out as 255 instead of
    // -1.
    const int ChangeCode = static_cast<int8_t>(P[Index ? 26 : 146]);
    const int Value = I32(P, Index ? 28 : 156);
    // Slots 1 to 4 are live values. Slot 0 holds the previous close from InitTickers and is left
    // alone.
    T->SetValues(1, Value);
    T->SetValues(2, I32(P, Index ? 52 : 184));
    T->SetValues(3, I32(P, Index ? 56 : 188));
    T->SetValues(4, ChangeCode);
    T->Update(Date, Time, Session, Value);
}

void TFrameMarket::OpenChart(TObject* Sender, int ControlCode)
{
    int i = IndexOfTicker(Sender);
    if (i < 0 || !OnOpenChart)
        return;
    // The futures ticker opens the continuous series, not the contract in its Tag, which is the
    // code used for its data.
    OnOpenChart(i == 3 ? FuturesSeries : TickerCode(i), ControlCode);
}

void TFrameMarket::TickerClick(TObject* Sender)
{
    int i = IndexOfTicker(Sender);
    // In the two-line layout the text and graph areas raise their own events.
    if (i < 0 || Tickers[size_t(i)]->Step() == step2)
        return;
    OpenChart(Sender, 15020);
}

void TFrameMarket::TickerTextClick(TObject* Sender) { OpenChart(Sender, 15005); }
void TFrameMarket::TickerGraphClick(TObject* Sender) { OpenChart(Sender, 15020); }

void TFrameMarket::PiTickerRefreshClick(TObject*)
{
    // The pop-up's ticker is remembered, but all four are refreshed.
    for (int i = 0; i < 4; ++i) {
        if (!Tickers[size_t(i)])
            continue;
        int Code = TickerCode(i);
        // The code is unregistered before the new request, because the reply registers it again.
        if (FRlTicker && Code)
            FRlTicker->DeleteJongmok(Code, IsFutures(Code) ? 1 : 0);
        RequestTickerSeries(Tickers[size_t(i)]);
    }
}

void TFrameMarket::btnTicketTagClick(bool ButtonDown, TZQGlobal* Global)
{
    const bool TwoLine = !ButtonDown;
    for (TZQTickerControl* T : Tickers)
        if (T)
            T->SetStep(TwoLine ? step2 : step1);
    if (Global) {
        // TickerOptionsOf reads this same field and takes 0 as button down, so the stored layout
        // comes back unchanged. Without a Global the layout changes on screen only.
        int32_t V = TwoLine ? 1 : 0;
        std::memcpy(Global->ChartOptions + 140, &V, 4);
    }
    if (OnShowClockLabels)
        OnShowClockLabels(TwoLine);
}

TFrameMarket::TTickerOptions TFrameMarket::TickerOptionsOf(const uint8_t* O)
{
    // Reads up to byte 143, so the option record must be at least 144 bytes long.
    return {O[95] != 0, I32(O, 136) != 0, I32(O, 140) == 0};
}

// ------------------------------------------------------------------- side bar

void TFrameMarket::OpenSideBarScreen(TZQGlobal& Global, TZQManager* FrameManager, TWinControl* SideBar,
                                     bool SideBarFlag)
{
    if (!SideBar)
        return;
    // An open screen is kept and not told the flag again. If no scene or form could be made, the
    // pointer stays null and the next call tries once more.
    if (!FSideBarForm) {
        if (TScene* Scene = Global.CreateScene(SideBarScreen)) {
            if (TCustomForm* F = Scene->ParentForm()) {
                FSideBarForm = F;
                F->FreeNotification(this);
                SideBar->SetTag(reinterpret_cast<NativeInt>(F));
                F->SetBorderStyle(bsNone);
                F->SetAlign(alClient);
                F->SetParent(SideBar);
                F->SetColor(SideBar->Color());
                int Flag[4] = {SideBarFlag ? 1 : 0, 0, 0, 0};
                // The flag is delivered before Show, so the screen knows it when it first appears.
                Scene->InterData(FrameManager, 15021, 0, 0, Flag, nullptr);
                F->Show();
            }
        }
    }
    // The bar keeps its width: this platform's tool windows have no size limits, so the
    // client width is fixed once here.
    SideBar->SetWidth(SideBar->Width());
}

void TFrameMarket::CloseSideBarScreen()
{
    if (TCustomForm* F = FSideBarForm) {
        // The pointer and the notification go before Close, so that the form's destruction does
        // not come back through Notification and SideBarForm no longer returns a closing form. The
        // next open makes a new screen.
        FSideBarForm = nullptr;
        F->RemoveFreeNotification(this);
        F->Close();
    }
}

// ------------------------------------------------------------------- news-line actions

void TFrameMarket::cbNewsListClick(TZQGlobal& Global)
{
    if (News.Count() == 0)
        return;
    TScene* Scene = Global.CreateScene(NewsScreen);
    if (!Scene || !Scene->ParentForm())
        return;
    TCustomForm* F = Scene->ParentForm();
    F->SetWindowState(wsNormal);
    if (ZQCommon::CanFormShow(F))
        F->Show();
    char Key[TNewsRecord::KeySize];
    // The key is passed as its raw code page 949 bytes, not decoded as Key() would give it. Its
    // last byte is set to zero so that the text always ends inside the buffer.
    std::memcpy(Key, static_cast<TNewsRecord*>(News.Objects(0))->Bytes + TNewsRecord::KeyAt, sizeof Key);
    Key[sizeof Key - 1] = 0;
    Scene->InterData(nullptr, 15008, 0, 0, nullptr, Key);
}

TNewsHistoryForm* TFrameMarket::GetNewsHistoryForm()
{
    // The window is built on first use and reused. When it is destroyed, Notification clears the
    // pointer and the next call builds another.
    if (!FHistory) {
        FHistory = new TNewsHistoryForm(nullptr);
        FHistory->FreeNotification(this);
        FHistory->ButtonTag = &HistoryButtonTag;
    }
    return FHistory;
}

void TFrameMarket::btnNewsListClick(TZQManager* MainManager, TControl* NewsLine, TControl* Button)
{
    if (News.Count() == 0)
        return;
    // Both 1 (open) and 2 (closed by this click) end here, and the reset to 0 makes the following
    // click open the window.
    if (HistoryButtonTag != 0) {
        // The history was just closed by this very click (or is open): close, not reopen.
        HistoryButtonTag = 0;
        if (FHistory)
            FHistory->Close();
        return;
    }
    TNewsHistoryForm* H = GetNewsHistoryForm();
    HistoryButtonTag = 1;
    H->SetColor(RGB(232, 232, 232));
    // The window is filled with the current list before it shows; later headlines reach it through
    // InsertNews.
    H->Fill(News);
    H->Manager = MainManager;
    TPoint TopLeft = NewsLine->ClientToScreen(TPoint{0, 0});
    TPoint BottomRight = Button->ClientToScreen(TPoint{Button->Width(), Button->Height()});
    // The rectangle runs in screen coordinates from the news line's top left to the button's
    // bottom right. The window takes the same width and starts at the news line's lower edge: left
    // 100 and right 500 make it 400 wide.
    H->HotRect = TRect{TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y};
    H->SetBounds(TopLeft.X, TopLeft.Y + NewsLine->Height(), BottomRight.X - TopLeft.X, H->Height());
    if (ZQCommon::CanFormShow(H))
        H->Show();
}
