// The query layouts: parameter, head and row lines as the layout texts hold them, the
// request each kind is sent as, and where the parser finds each head and row field.
#include "core/Zqdataset/Layouts.h"

#include <cstdio>

namespace ZQLayouts {

namespace {

using ZQCommon::EQueryTR;

// P takes the line text alone, so a field made with it has no place in the bytes. I, S and B add a
// byte offset, and T also takes a width and a trim rule.
const auto P = PlainLine;
const auto I = IntLine;
const auto S = ShortLine;
const auto B = ByteLine;
const auto T = TextLine;

// Widths behind the send kinds, as the offsets below show: I32 takes 4 bytes, I16 takes 2, U8
// takes 1 and TXT takes 20. In B12, for example, a TXT at 20 is followed by the next entry at 40.
constexpr TSend I32 = TSend::Int32, I16 = TSend::Int16, U8 = TSend::Byte, TXT = TSend::Text20;

// These four lines are shared by parameter, head and row lists. Changing a name here renames the
// field in every layout that uses it.
const char* const kBCode = "BCODE;INT;4;true;브레반코드;";
const char* const kUnit = "TIME_UNIT;SHORT;2;true;1, 5, 10, 20, 40, 60 등등;";
const char* const kTerm = "TERM;SHORT;2;true;일봉, 분봉, 초봉, 틱봉;";
const char* const kCount = "COUNT;INT;4;true;데이터 갯수;";

// Builds the chart parameter list and keeps its first lines. The order is binding, because the
// second number of each Request entry is an index into this list: 0 is BCODE, 4 the unit, 5 the
// term, 6 SUJUNG.
std::vector<TField> ChartParams(int lines)
{
    std::vector<TField> all = {P(kBCode),
                               P("COUNT;INT;4;true;데이터 요청갯수;"),
                               P("S_DATE;INT;4;true;시작일;"),
                               P("E_DATE;INT;4;true;종료일;"),
                               P(kUnit),
                               P(kTerm),
                               P("SUJUNG;CHAR;1;true;수정주가;")};
    // Cuts the list from the end: 7 keeps all, 6 drops SUJUNG, 2 leaves just the code and the
    // count. A number above 7 would add blank default fields, so callers must stay within the
    // list.
    all.resize(size_t(lines));
    return all;
}

// Kinds asked like a chart (code, count, dates, unit, term) in a 40-byte request.
void ChartLike(TQueryLayout& q)
{
    q.RequestLength = 40;
    // Each entry is byte offset, parameter index and send kind. Values begin at 16 and the last
    // one, two bytes at 34, ends at 36, so the four bytes up to the request length of 40 have no
    // entry.
    q.Request = {{16, 0, I32}, {20, 1, I32}, {24, 2, I32}, {28, 3, I32}, {32, 4, I16}, {34, 5, I16}};
    q.Param = ChartParams(6);
}

// Head of the history kinds: code, unit, term, count.
void HistoryHead(TQueryLayout& q, int rowStart)
{
    // The count occupies bytes 24 to 27. Callers pass 32 as the row start, which leaves bytes 28
    // to 31 unread.
    q.Head = {I(kBCode, 16), S(kUnit, 20), S(kTerm, 22), I(kCount, 24)};
    // An index into Head, not a byte offset: entry 3 is the COUNT line. Inserting a head field
    // before it means raising this number too.
    q.CountField = 3;
    q.RowStart = rowStart;
}

// Replaces the whole head with the single count field, so CountField is 0. Request and parameters
// are left as they are, which lets B16 call this after the shared history setup and change just
// its head and row start.
void CountHead(TQueryLayout& q, int countAt, int rowStart)
{
    q.Head = {I(kCount, countAt)};
    q.CountField = 0;
    q.RowStart = rowStart;
}

// Puts a number into a layout line: with n = 3, "SELL_VOL%d;INT;..." becomes "SELL_VOL3;INT;...".
// The pattern must hold exactly one %d and no other percent sign, since it is used as the format
// itself.
std::string Numbered(const char* pattern, int n)
{
    // 128 bytes include the closing zero, and snprintf cuts a longer result without an error.
    // Hangul takes more than one byte a letter, so a long caption uses up the room faster than its
    // length suggests.
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Fills one table slot for each kind, with the kind as index. The vector gets its full size at the
// start and must not grow afterwards, because b1, b2 and the others are references into it and
// would dangle after a reallocation.
std::vector<TQueryLayout> Build()
{
    std::vector<TQueryLayout> t(ZQCommon::QUERY_TR_COUNT);
    t[ZQCommon::QUERY_NO].RequestLength = 0;

    TQueryLayout& b1 = t[ZQCommon::QUERY_B1];
    b1.RequestLength = 44;
    // Same places as ChartLike, plus parameter 6 as a single byte at 36. Bytes 37 to 43 have no
    // entry, though they count in the request length.
    b1.Request = {{16, 0, I32}, {20, 1, I32}, {24, 2, I32}, {28, 3, I32},
                  {32, 4, I16}, {34, 5, I16}, {36, 6, U8}};
    // All seven lines are needed here, because the last Request entry refers to index 6.
    b1.Param = ChartParams(7);
    b1.Head = {I(kBCode, 16),
               S(kUnit, 20),
               S(kTerm, 22),
               I("CUR_PRICE;INT;4;true;현재가;", 24),
               I("DAEBI;INT;4;true;전일대비;", 28),
               I("DAEBI_RATE;INT;4;true;등락율;", 32),
               I(kCount, 36)};
    // COUNT is the seventh head field, hence index 6. It ends at byte 40 while rows start at 44,
    // so bytes 40 to 43 are skipped.
    b1.CountField = 6;
    b1.RowStart = 44;
    // Row offsets restart at 0 for each row, while head offsets and RowStart share one base.
    // CUR_PRICE at 12 in the first row therefore lies at 44 + 12 = 56. The ten 4-byte fields make
    // a row of 40 bytes.
    b1.Body = {I(kBCode, 0),
               I("DATE;INT;4;true;날짜;", 4),
               I("TIME;INT;4;true;시간;", 8),
               I("CUR_PRICE;INT;4;true;현재가;", 12),
               I("OPEN_PRICE;INT;4;true;시가;", 16),
               I("HIGH_PRICE;INT;4;true;고가;", 20),
               I("LOW_PRICE;INT;4;true;저가;", 24),
               I("VOLUME;INT;4;true;누적거래량;", 28),
               I("seq_no;INT;4;true;N틱용 시퀀스넘버;", 32),
               I("TIME_VOL;INT;4;true;순간 체결량;", 36)};

    TQueryLayout& b2 = t[ZQCommon::QUERY_B2];
    b2.RequestLength = 28;
    b2.Request = {{16, 0, I32}, {20, 1, I32}};
    // Just the code and the count, matching the two Request entries with indexes 0 and 1.
    b2.Param = ChartParams(2);
    b2.Head = {I(kBCode, 16),
               I("CUR_PRICE;INT;4;true;현재가;", 20),
               I("DAEBI;INT;4;true;전일대비;", 24),
               I("DAEBI_RATE;INT;4;true;등락률;", 28),
               I(kCount, 32)};
    // COUNT is the fifth head field, at bytes 32 to 35. The rows begin at 40, again with four
    // bytes between.
    b2.CountField = 4;
    b2.RowStart = 40;
    // Rows of this kind carry no BCODE; the symbol stands in the head alone. BUY_FLAG is one byte
    // at 24 and the next field begins at 28, which keeps the 4-byte fields aligned and leaves 25
    // to 27 unread.
    b2.Body = {I("DATE;INT;4;true;날짜;", 0),
               I("TIME;INT;4;true;시간;", 4),
               I("CUR_PRICE;INT;4;true;현재가;", 8),
               I("VOLUME;INT;4;true;누적거래량;", 12),
               I("value;INT;4;true;숸/옵인 경우 미결제약정, 주식 0;", 16),
               I("tick_no;INT;4;true;틱번호;", 20),
               B("BUY_FLAG;CHAR;1;true;체결구분;", 24),
               I("time_vold;INT;4;true;;", 28)};

    // These nine kinds share one request form and, to begin with, one head. The loop has to run
    // before the sections below, because B16 replaces the head it gets here; the other eight add
    // nothing but their rows.
    for (EQueryTR k : {ZQCommon::QUERY_B3, ZQCommon::QUERY_B4, ZQCommon::QUERY_B5, ZQCommon::QUERY_B7,
                       ZQCommon::QUERY_B8, ZQCommon::QUERY_B9, ZQCommon::QUERY_B10, ZQCommon::QUERY_B11,
                       ZQCommon::QUERY_B16}) {
        ChartLike(t[k]);
        HistoryHead(t[k], 32);
    }

    TQueryLayout& b3 = t[ZQCommon::QUERY_B3];
    b3.Body = {I(kBCode, 0), I("DATE;INT;4;true;날짜;", 4), I("TIME;INT;4;true;시간;", 8),
               I("FUTURE_JISU_PRICE;INT;4;true;최근 월물 선물지수 종가;", 12),
               I("DAEBI_PRICE;INT;4;true;전일비;", 16)};
    for (int n = 1; n <= 12; ++n) {
        // Twelve blocks of six 4-byte fields follow the 20 fixed bytes. Block 1 starts at 20,
        // block 2 at 44 and block 12 at 284, so the row ends at 308. Adding a field to the block
        // means changing the 24 as well.
        int at = 20 + 24 * (n - 1);
        b3.Body.push_back(I(Numbered("SELL_PRICE%d;INT;4;true;매도호가;", n), at));
        b3.Body.push_back(I(Numbered("SELL_VOL%d;INT;4;true;매도호가 잔량;", n), at + 4));
        b3.Body.push_back(I(Numbered("BUY_PRICE%d;INT;4;true;매수호가;", n), at + 8));
        b3.Body.push_back(I(Numbered("BUY_VOL%d;INT;4;true;매수호가 잔량;", n), at + 12));
        b3.Body.push_back(I(Numbered("NET_BUY_PRICE%d;INT;4;true;매수호가 건수;", n), at + 16));
        b3.Body.push_back(I(Numbered("NET_BUY_VOL%d;INT;4;true;매도호가 건수;", n), at + 20));
    }

    t[ZQCommon::QUERY_B4].Body = {
        I(kBCode, 0),
        I("DATE;INT;4;true;날짜;", 4),
        I("TIME;INT;4;true;시간;", 8),
        I("PUT_VOL;INT;4;true;PUT 전체 거래량;", 12),
        I("PUT_CASH;INT;4;true;PUT 전체 거래금액;", 16),
        I("PUT_NOTDEAL;INT;4;true;PUT 전체 미결제약정;", 20),
        I("CALL_VOL;INT;4;true;CALL 전체 거래량;", 24),
        I("CALL_CASH;INT;4;true;CALL 전체 거래대금;", 28),
        I("CALL_NOTDEAL;INT;4;true;CALL 전체 미결제약정;", 32),
        I("OPTION_PUT_REP_IV;INT;4;true;PUT 옵션 대표 내제 변동성;", 36),
        I("OPTION_CALL_REP_IV;INT;4;true;CALL 옵션 대표 내제 변동성;", 40),
        I("OPTION_PUT_ATM_IV;INT;4;true;PUT 옵션 등가격 내제 변동성;", 44),
        I("OPTION_CALL_ATM_IV;INT;4;true;CALL 옵션 등가격 내제 변동성;", 48),
        I("tick_no;INT;4;true;틱번호;", 52),
    };
    // The seven fields follow tick_no without a gap: n = 1 gives 56 and n = 7 gives 80, so a row
    // ends at 84.
    for (int n = 1; n <= 7; ++n)
        t[ZQCommon::QUERY_B4].Body.push_back(I(Numbered("reserved%d;INT;4;true;;", n), 52 + 4 * n));

    TQueryLayout& b5 = t[ZQCommon::QUERY_B5];
    // tick_no is listed before the numbered blocks although its bytes lie behind them. The list
    // sets the order of the layout lines and the offsets set where each is read, so the two need
    // not agree.
    b5.Body = {I(kBCode, 0), I("DATE;INT;4;true;날짜;", 4), I("TIME;INT;4;true;시간;", 8),
               I("INFO_BCODE;INT;4;true;포지션코드;", 12), I("tick_no;INT;4;true;틱번호;", 208)};
    for (int n = 1; n <= 12; ++n) {
        // Twelve blocks of 16 bytes from 16 on: block 2 starts at 32 and block 12 at 192. The last
        // ends at 208, exactly where tick_no is read, so a change to the block count or size must
        // move tick_no too.
        int at = 16 + 16 * (n - 1);
        b5.Body.push_back(I(Numbered("buy_avg_price%d;INT;4;true;매수평균가;", n), at));
        b5.Body.push_back(I(Numbered("buy_vol%d;INT;4;true;매수 수량;", n), at + 4));
        b5.Body.push_back(I(Numbered("sell_avg_price%d;INT;4;true;매도평균가;", n), at + 8));
        b5.Body.push_back(I(Numbered("sell_vol%d;INT;4;true;매도 수량;", n), at + 12));
    }

    TQueryLayout& b6 = t[ZQCommon::QUERY_B6];
    b6.RequestLength = 36;
    // Parameters 2 and 3 are two bytes each and share the four bytes from 24, so parameter 4 lands
    // on 28. The values end at 32 of the 36 bytes.
    b6.Request = {{16, 0, I32}, {20, 1, I32}, {24, 2, I16}, {26, 3, I16}, {28, 4, I32}};
    b6.Param = {P(kBCode), P("date;INT;4;true;요청날짜;"), P("market;SHORT;2;true;장 구분;"),
                P("rq_type;SHORT;2;true;요청 타입;"), P("con_value;INT;4;true;조건율;")};
    // The count sits at 16 and rows begin at 24, with bytes 20 to 23 unread.
    CountHead(b6, 16, 24);
    // One row is 136 bytes, face_price at 132 being the last field. DAEBI_TAG is read with the
    // byte helper at 40, and its slot runs up to 44, where the next field starts.
    b6.Body = {I(kBCode, 0),
               I("DATE;INT;4;true;날짜;", 4),
               I("TIME;INT;4;true;시간;", 8),
               I("CUR_PRICE;INT;4;true;현재가;", 12),
               I("OPEN_PRICE;INT;4;true;시가;", 16),
               I("HIGH_PRICE;INT;4;true;고가;", 20),
               I("LOW_PRICE;INT;4;true;저가;", 24),
               I("VOLUME;INT;4;true;누적거래량;", 28),
               I("DAEBI;INT;4;true;전일대비;", 32),
               I("DAEBI_RATE;INT;4;true;등락율;", 36),
               B("DAEBI_TAG;char;4;true;등락 구분;", 40),
               I("ch_rate;INT;4;true;변동율;", 44),
               I("ch_value;INT;4;true;변동폭;", 48),
               I("prv_volume;INT;4;true;전일거래량;", 52),
               I("buy_price;INT;4;true;매수호가;", 56),
               I("sell_price;INT;4;true;매도호가;", 60),
               I("buy_vol;INT;4;true;매수잔량;", 64),
               I("sell_vol;INT;4;true;매도잔량;", 68),
               I("buy_vol_rate;INT;4;true;1호가 매수잔량/총매수잔량;", 72),
               I("sell_vol_rate;INT;4;true;1호가 매도잔량/총묘도 잔량;", 76),
               I("tot_buy_vol;INT;4;true;총매수 잔량;", 80),
               I("tot_sell_vol;INT;4;true;총매도 잔량;", 84),
               I("tot_rate;INT;4;true;총매수/총매도;", 88),
               I("tot_buy_rate;INT;4;true;총매수/거래량;", 92),
               I("tot_trade_rate;INT;4;true;회전률;", 96),
               I("cash;INT;4;true;거래대금;", 100),
               I("exp_vol;INT;4;true;예상체결량;", 104),
               I("volume_raet;INT;4;true;거래량 대비;", 108),
               I("year_high_price;INT;4;true;연중 최고가;", 112),
               I("year_low_price;INT;4;true;연중 최저가;", 116),
               I("week_high_price_52;INT;4;true;52주 최고가;", 120),
               I("week_low_price_52;INT;4;true;52주 최저가;", 124),
               I("list_value;INT;4;true;시가총액;", 128),
               I("face_price;INT;4;true;액면가;", 132)};

    // Sets rows alone; request, parameters and the head with rows from 32 come from the shared
    // loop above.
    t[ZQCommon::QUERY_B7].Body = {I(kBCode, 0),
                                  I("DATE;INT;4;true;날짜;", 4),
                                  I("TIME;INT;4;true;시간;", 8),
                                  I("CUR_PRICE;INT;4;true;현재가;", 12),
                                  I("VOLUME;INT;4;true;누적거래량;", 16),
                                  I("KOSPI_200;INT;4;true;kospi200;", 20),
                                  I("REMAIN_SEC;INT;4;true;캘린더잔존초;", 24),
                                  I("REAL_REMAIN_SEC;INT;4;true;실잔존초;", 28),
                                  I("CD_RATE;INT;4;true;cd금리;", 32)};
    // Agrees with B7 up to VOLUME at 16. From 20 on the same bytes mean something else: open
    // interest here, the index value in B7 and B9.
    t[ZQCommon::QUERY_B8].Body = {I(kBCode, 0),
                                  I("DATE;INT;4;true;날짜;", 4),
                                  I("TIME;INT;4;true;시간;", 8),
                                  I("CUR_PRICE;INT;4;true;현재가;", 12),
                                  I("VOLUME;INT;4;true;누적거래량;", 16),
                                  I("NOT_DEAL_VOL;INT;4;true;미결제 약정수량;", 20),
                                  I("VALUE;INT;4;true;미결제 비교가격(선,옵 서로 다름);", 24)};
    t[ZQCommon::QUERY_B9].Body = {I(kBCode, 0),
                                  I("DATE;INT;4;true;날짜;", 4),
                                  I("TIME;INT;4;true;시간;", 8),
                                  I("CUR_PRICE;INT;4;true;현재가;", 12),
                                  I("VOLUME;INT;4;true;누적거래량;", 16),
                                  I("KOSPI_200;INT;4;true;kospi200;", 20),
                                  I("FAIR_VALUE;INT;4;true;이론가;", 24)};
    // KOSPI_200 stands at 16, where B7, B8 and B9 hold VOLUME, so rows of these kinds must not be
    // read with one another's layout.
    t[ZQCommon::QUERY_B10].Body = {I(kBCode, 0),
                                   I("DATE;INT;4;true;날짜;", 4),
                                   I("TIME;INT;4;true;시간;", 8),
                                   I("CUR_PRICE;INT;4;true;현재가;", 12),
                                   I("KOSPI_200;INT;4;true;kospi200;", 16),
                                   I("FUTURE_CUR_PRICE;INT;4;true;선물현재가;", 20),
                                   I("REMAIN_SEC;INT;4;true;캘린더잔존초;", 24),
                                   I("REAL_REMAIN_SEC;INT;4;true;실잔존초;", 28),
                                   I("CD_RATE;INT;4;true;cd금리;", 32)};
    t[ZQCommon::QUERY_B11].Body = {I(kBCode, 0),
                                   I("DATE;INT;4;true;날짜;", 4),
                                   I("TIME;INT;4;true;시간;", 8),
                                   I("KOSPI_200;INT;4;true;kospi200;", 12),
                                   I("FUTURE_CUR_PRICE;INT;4;true;선물 현재가;", 16)};

    TQueryLayout& b12 = t[ZQCommon::QUERY_B12];
    b12.RequestLength = 84;
    // The two texts fill 20 to 39 and 52 to 71. The last entry has index -1: it refers to no
    // parameter line and is marked by its own send kind, Site, instead. Byte 77, between the
    // single byte at 76 and that entry, has no entry.
    b12.Request = {{16, 0, I32}, {20, 1, TXT}, {40, 2, I32}, {44, 3, I32}, {48, 4, I32},
                   {52, 5, TXT}, {72, 6, I32}, {76, 7, U8},  {78, -1, TSend::Site}};
    b12.Param = {P(kBCode),
                 P("DB_NUM;STRING;1;true;;"),
                 P("DATE;INT;4;true;검색일;"),
                 P("INFO_CODE;INT;4;true;송신사 구분;"),
                 P("CLASS_CODE;INT;4;true;뉴스종류;"),
                 P("SWORD;STRING;1;true;검색어;"),
                 P("COUNT;INT;4;true;데이터 요청갯수;"),
                 P("BY_CHART;UCHAR;1;true;'D' : 일봉차트에서 뉴스데이터가 하루에 하나씩;"),
                 P("SITE;SHORT;2;true;0 : 도반트릭스, 1 : 제휴사 하나, 2 : 제휴사 둘;")};
    CountHead(b12, 16, 24);
    // The code stands at 36, in the middle of the row, not at its start. The title takes 136 bytes
    // from 40, so a row is 176 bytes long.
    b12.Body = {T("DB_NUM;STRING;1;true;db_num primary code;", 0, 20, TTrim::Right),
                I("DATE;INT;4;true;날짜;", 20),
                I("TIME;INT;4;true;시간;", 24),
                I("INFO_CODE;INT;4;true;송신사 구분;", 28),
                I("CLASS_CODE;INT;4;true;뉴스 종류;", 32),
                I(kBCode, 36),
                T("TITLE;STRING;1;true;뉴스제목;", 40, 136, TTrim::Both)};

    TQueryLayout& b13 = t[ZQCommon::QUERY_B13];
    b13.RequestLength = 40;
    b13.Request = {{16, 0, TXT}};
    b13.Param = {P("DB_NUM;STRING;1;true;;")};
    // This kind is one record instead of a list: no head, no count field and no row start are set
    // for it.
    b13.SingleRecord = true;
    // Index 1 in Body is LENGTH. CONTENT is declared with width 0 because its size differs from
    // reply to reply, so LENGTH must stay at this index and ahead of CONTENT.
    b13.ContentLengthField = 1;
    b13.Body = {T("DB_NUM;STRING;1;true;db_num primary code;", 20, 20, TTrim::Right),
                I("LENGTH;INT;4;true;본문 길이;", 40),
                T("CONTENT;STRING;1;true;본문;", 44, 0, TTrim::Right)};

    TQueryLayout& b14 = t[ZQCommon::QUERY_B14];
    b14.RequestLength = 24;
    b14.Request = {{16, 0, I32}};
    b14.Param = {P("SORT_TYPE;INT;8;true;Sort 타입;")};
    b14.Head = {I("SORT_TYPE;INT;4;true;Sort 타입;", 16), I(kCount, 20)};
    // SORT_TYPE comes first in this head, so the count has index 1. It ends at 24 and the rows
    // begin at 28. Each row is 8 bytes: code and value.
    b14.CountField = 1;
    b14.RowStart = 28;
    b14.Body = {I(kBCode, 0), I("VALUE;INT;4;true;해당 Sort 값;", 4)};

    TQueryLayout& b15 = t[ZQCommon::QUERY_B15];
    // No Request entries and no parameters: this kind is asked for without any values, as is B17.
    b15.RequestLength = 20;
    CountHead(b15, 16, 24);
    // The code takes bytes 0 to 3 and the name 4 to 67, so DATE follows at 68. A row ends at 100,
    // with the same offsets as a record of the real-time kind ST2.
    b15.Body = {T("THEME_CODE;STRING;1;TRUE;테마코드;", 0, 4, TTrim::Right),
                T("THEME_NAME;STRING;1;TRUE;테마명;", 4, 64, TTrim::Right),
                I("DATE;INT;4;TRUE;날짜;", 68),
                I("TIME;INT;4;TRUE;시간;", 72),
                I("TOT_COUNT;INT;4;TRUE;테마 종속 종목수;", 76),
                I("UPCOUNT;INT;4;TRUE;상승 종목수;", 80),
                I("HIGH_COUNT;INT;4;TRUE;상한 종목수;", 84),
                I("DOWNCOUNT;INT;4;TRUE;하락 종목수;", 88),
                I("LOW_COUNT;INT;4;TRUE;하한 종목수;", 92),
                I("AVG_RATE;INT;4;TRUE;평균 등락율;", 96)};

    TQueryLayout& b16 = t[ZQCommon::QUERY_B16];
    // Replaces the shared history head set in the loop above: the count is now at 20 instead of 24
    // and rows start at 28 instead of 32. Request and parameters from the loop stay in force.
    CountHead(b16, 20, 28);
    // Sixteen 4-byte fields make up 64 bytes. VANISH_RATIO, the last line, is made without an
    // offset: it is part of the layout, but no bytes of the row are assigned to it.
    b16.Body = {I(kBCode, 0),
                I("DATE;INT;4;TRUE;날짜;", 4),
                I("TIME;INT;4;TRUE;시간;", 8),
                I("REG_VOLUME;INT;4;TRUE;상장주식수;", 12),
                I("PRV_CLOSE_PRICE;INT;4;TRUE;전일종가;", 16),
                I("PRV_VOLUME;INT;4;TRUE;전일거래량;", 20),
                I("BUY_MAX_VOL;INT;4;TRUE;주문가능수량;", 24),
                I("BUY_MIN_VOL;INT;4;TRUE;주문가능수량;", 28),
                I("LIMIT_MAX_VOL;INT;4;TRUE;한도수량;", 32),
                I("LIMIT_MIN_VOL;INT;4;TRUE;한도수량;", 36),
                I("LIMIT_RATIO;INT;4;TRUE;한도비율;", 40),
                I("CHG_MAX_VOL;INT;4;TRUE;변동수량;", 44),
                I("CHG_MIN_VOL;INT;4;TRUE;변동수량;", 48),
                I("RESERVED_MAX_VOL;INT;4;TRUE;보유주식수;", 52),
                I("RESERVED_MIN_VOL;INT;4;TRUE;보유주식수;", 56),
                I("RESERVED_RATIO;INT;4;TRUE;보유비율;", 60),
                P("VANISH_RATIO;INT;4;TRUE;한도소진율;")};

    TQueryLayout& b17 = t[ZQCommon::QUERY_B17];
    b17.RequestLength = 20;
    CountHead(b17, 16, 24);
    // Opens like B15 with code, name, date, time and total, but AVG_RATE follows at once at 80, so
    // a row is 84 bytes, not 100.
    b17.Body = {T("SECTOR_CODE;STRING;1;true;섹터코드;", 0, 4, TTrim::Right),
                T("SECTOR_NAME;STRING;1;TRUE;섹터명;", 4, 64, TTrim::Right),
                I("DATE;INT;4;TRUE;날짜;", 68),
                I("TIME;INT;4;TRUE;시간;", 72),
                I("TOT_COUNT;INT;4;TRUE;섹터종속종목수;", 76),
                I("AVG_RATE;INT;4;TRUE;평균등락율;", 80)};

    TQueryLayout& b18 = t[ZQCommon::QUERY_B18];
    b18.RequestLength = 24;
    b18.Request = {{16, 0, I32}};
    b18.Param = {P("REQ_COUNT;INT;8;true;히스토리 요청 개수;")};
    // Rows follow the 4-byte count directly at 20, unlike B6, B12, B15 and B17, which skip four
    // bytes and start at 24. B19 does the same.
    CountHead(b18, 16, 20);
    // The text starts at 12 and is 1024 bytes wide, which makes a row of 1036 bytes.
    b18.Body = {I("DATE;INT;4;TRUE;날짜;", 0), I("TIME;INT;4;TRUE;시간;", 4),
                I("SITE;INT;4;TRUE;매체구분;", 8),
                T("MSG;STRING;1;TRUE;메세지;", 12, 1024, TTrim::Right)};

    TQueryLayout& b19 = t[ZQCommon::QUERY_B19];
    b19.RequestLength = 24;
    b19.Request = {{16, 0, I32}};
    b19.Param = {P("BDATE;INT;8;true;기준일;")};
    CountHead(b19, 16, 20);
    // DATE stands before BCODE here, the reverse of the other kinds whose rows carry both at the
    // front. The comment text fills 48 to 1071, so a row is 1072 bytes.
    b19.Body = {I("DATE;INT;4;TRUE;날짜;", 0),
                I("BCODE;INT;4;TRUE;브레반코드;", 4),
                I("TIME;INT;4;true;시간;", 8),
                I("CUR_PRICE;INT;4;true;현재가;", 12),
                I("OPEN_PRICE;INT;4;true;시가;", 16),
                I("HIGH_PRICE;INT;4;true;고가;", 20),
                I("LOW_PRICE;INT;4;true;저가;", 24),
                I("VOLUME;INT;4;true;누적거래량;", 28),
                I("PRV_CLOSE_PRICE;INT;4;true;전일종가;", 32),
                I("DAEBI;INT;4;true;전일대비;", 36),
                I("DAEBI_RATE;INT;4;true;등락율;", 40),
                I("VOLUME_RATE;INT;4;true;거래량대비;", 44),
                T("COMMENT;STRING;1;TRUE;핵심주 코멘트;", 48, 1024, TTrim::Right)};
    return t;
}

} // namespace

// Returns the layout of a kind by reference. The table is built at the first call, and C++ makes
// that initialization happen once even with several threads. It is const and lives until the
// program ends, so callers may keep the reference.
const TQueryLayout& QueryLayout(ZQCommon::EQueryTR kind)
{
    static const std::vector<TQueryLayout> table = Build();
    static const TQueryLayout none;
    // The sign is tested before the cast, since a negative kind would turn into a huge index. A
    // kind outside the table gets the default layout instead of an error.
    return kind >= 0 && size_t(kind) < table.size() ? table[size_t(kind)] : none;
}

} // namespace ZQLayouts
