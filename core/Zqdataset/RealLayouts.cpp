// The real-time layouts: every line as the layout texts hold it, with the body offset the
// parser reads it from. Bodies with data rows start with the rows.
#include "core/Zqdataset/Layouts.h"

namespace ZQLayouts {

namespace {

using ZQCommon::ERealTR;

// C and N take no offset. A C field is meant for the symbol code that DoParser passes to the
// reader beside the bytes, an N field has no place in the body. I, S and B read a 4-byte, a 2-byte
// and a 1-byte field at the given offset.
const auto C = CodeLine;
const auto I = IntLine;
const auto S = ShortLine;
const auto B = ByteLine;
const auto N = PlainLine;
// Wraps TextLine to give the trim rule a default, which a plain function pointer like the ones
// above could not carry. Texts made without a rule are therefore not trimmed.
TField T(std::string line, int at, int width, TTrim trim = TTrim::None)
{
    return TextLine(std::move(line), at, width, trim);
}

const char* const kBCode = "BCODE;INT;4;true;브레반코드;";

// One price level of the stock order book: four 4-byte fields, 16 bytes. Offsets count from the
// start of the row; the ten levels come from RowCount at the place of use.
std::vector<TField> OrderBook10()
{
    return {I("SELL_PRICE;INT;4;true;매도호가;", 0), I("BUY_PRICE;INT;4;true;매수호가;", 4),
            I("SELL_VOL;INT;4;true;매도호가 잔량;", 8), I("BUY_VOL;INT;4;true;매수호가 잔량;", 12)};
}

// Adds the two order counts to the four fields of OrderBook10, so a row is 24 bytes. The RowSize
// set beside each use has to match.
std::vector<TField> OrderBook5()
{
    return {I("SELL_PRICE;INT;4;true;매도호가;", 0),       I("BUY_PRICE;INT;4;true;매수호가;", 4),
            I("SELL_VOL;INT;4;true;매도호가 잔량;", 8),    I("BUY_VOL;INT;4;true;매수호가 잔량;", 12),
            I("SELL_QUANTITY;INT;4;true;매도호가 건수;", 16), I("BUY_QUANTITY;INT;4;true;매수호가 건수;", 20)};
}

// Futures and options open alike: rows, date and time, market, tags, the circuit-breaker
// time and the prices.
std::vector<TField> DerivativeHead()
{
    // Offsets start at 120 because five rows of 24 bytes come first, and the last field ends at
    // 192, where the futures and options tails go on. The three tags are single bytes at 130, 131
    // and 132; bytes 133 to 135 are unread. The list has 21 lines, a number on which the erase in
    // the options layout depends.
    return {C(kBCode),
            I("DATE;INT;4;true;날짜;", 120),
            I("TIME;INT;4;true;시간;", 124),
            S("JANG;SHORT;2;true;장구분;", 128),
            B("DAEBI_TAG;CHAR;2;true;등락구분;", 130),
            B("GISE_TAG;CHAR;2;true;기세구분;", 131),
            B("CTRL_TAG;UCHAR;2;true;거래구분;", 132),
            I("CB_TIME;INT;4;true;CB발생시간;", 136),
            I("CUR_PRICE;INT;4;true;현재가;", 140),
            I("OPEN_PRICE;INT;4;true;시가;", 144),
            I("HIGH_PRICE;INT;4;true;고가;", 148),
            I("LOW_PRICE;INT;4;true;저가;", 152),
            I("VOLUME;INT;4;true;누적거래량;", 156),
            I("CASH1;INT;4;true;누적거래대금(백만원);", 160),
            I("CASH2;INT;4;true;누적거래대금(천원);", 164),
            I("DAEBI;INT;4;true;전일대비;", 168),
            I("DAEBI_RATE;INT;4;true;등락률;", 172),
            I("TOT_SELL_VOL;INT;4;true;매도호가 총수량;", 176),
            I("TOT_BUY_VOL;INT;4;true;매수호가 총수량;", 180),
            I("TOT_SELL_QUANTITY;INT;4;true;매도호가 총건수;", 184),
            I("TOT_BUY_QUANTITY;INT;4;true;매수호가 총건수;", 188)};
}

// The price-limit fields that close the futures and options layouts; not on the wire.
void AppendLimits(std::vector<TField>& v)
{
    // The order matters: CHEGYUL_GUBUN must stay the first line, because the options layout
    // removes it by its position.
    for (const char* line :
         {"CHEGYUL_GUBUN;CHAR;1;true;체결구분;", "TIME_VOL;INT;4;true;순간 체결량;",
          "LARGE_VOLUME;INT;4;true;협의대량체결수량;", "REAL_MAX_PRICE;INT;4;true;실시간상한가;",
          "REAL_MIN_PRICE;INT;4;true;실시간하한가;", "REAL_LIMIT_GB;CHAR;1;true;실시간가격제한여부;",
          "MAX_STEP;INT;4;true;상한가단계;", "MIN_STEP;INT;4;true;하한가단계;",
          "MAX_PRICE;INT;4;true;상한가;", "MIN_PRICE;INT;4;true;하한가;"})
        v.push_back(N(line));
}

// Builds the table with the kind as index; kinds not set here keep a default layout. For DoParser
// a layout has one of three shapes: body fields alone, a fixed block of rows with body fields
// behind it, or a counted list of records when RecordSize is set.
std::vector<TRealLayout> Build()
{
    std::vector<TRealLayout> t(ZQCommon::REAL_TR_COUNT);

    // No rows, so the fields start at 0. BCODE has no bytes of its own: the code comes from the
    // caller of DoParser. Byte 11, after the one-byte tag, is unread, which brings CUR_PRICE to
    // 12.
    t[ZQCommon::REAL_J1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 0),
        I("TIME;INT;4;true;시간;", 4),
        S("JANG;SHORT;2;true;장구분;", 8),
        B("DAEBI_TAG;CHAR;1;true;등락구분;", 10),
        I("CUR_PRICE;INT;4;true;현재가;", 12),
        I("OPEN_PRICE;INT;4;true;시가;", 16),
        I("HIGH_PRICE;INT;4;true;고가;", 20),
        I("LOW_PRICE;INT;4;true;저가;", 24),
        I("VOLUME;INT;4;true;누적거래량;", 28),
        I("CASH;INT;4;true;누적거래대금(천원);", 32),
        I("DAEBI;INT;4;true;전일대비;", 36),
        I("DAEBI_RATE;INT;4;true;등락율;", 40),
        I("TIME_VOL;INT;4;true;순간 체결량;", 44),
        I("SEQ_NO;INT;4;true;틱번호;", 48),
    };

    // The body fields begin at 160, right behind ten rows of 16 bytes. The six tags from 170 to
    // 175 and the four from 248 to 251 are packed one byte apart, so a wrong offset there reads
    // the neighbouring tag. The last field ends at 260.
    t[ZQCommon::REAL_S1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 160),
        I("TIME;INT;4;true;시간;", 164),
        S("JANG;SHORT;2;true;장구분;", 168),
        B("VI_APPLY_CODE;CHAR;1;true;VI적용구분코드;", 170),
        B("VI_CODE;CHAR;1;true;VI코드;", 171),
        B("DAEBI_TAG;CHAR;1;true;등락구분;", 172),
        B("GISE_TAG;CHAR;1;true;기세구분;", 173),
        B("CTRL_TAG;UCHAR;1;true;거래구분;", 174),
        B("VOL_TAG;CHAR;1;true;잔량구분;", 175),
        I("CUR_PRICE;INT;4;true;현재가;", 176),
        I("OPEN_PRICE;INT;4;true;시가;", 180),
        I("HIGH_PRICE;INT;4;true;고가;", 184),
        I("LOW_PRICE;INT;4;true;저가;", 188),
        I("VOLUME;INT;4;true;누적거래량;", 192),
        I("CASH;INT;4;true;누적거래대금(백만원);", 196),
        I("DAEBI;INT;4;true;전일대비;", 200),
        I("DAEBI_RATE;INT;4;true;등락율;", 204),
        I("EXP_BUY_PRICE;INT;4;true;예상체결가;", 208),
        I("EXP_BUY_VOL;INT;4;true;예상체결수량;", 212),
        I("TIMEOUT_SELL_VOL;INT;4;true;시간외 총매도 잔량;", 216),
        I("TIMEOUT_BUY_VOL;INT;4;true;시간외 총매수 잔량;", 220),
        I("TOT10_SELL_VOL;INT;4;true;10단계 총매도 호가잔량;", 224),
        I("TOT10_BUY_VOL;INT;4;true;10단계 총매수 호가잔량;", 228),
        I("JANGPRV_TOT_BUY_VOL;INT;4;true;장개시전 시간외 총 매도 잔량;", 232),
        I("JANGPRV_TOT_SELL_VOL;INT;4;true;장개시전 시간외 총 매수 잔량;", 236),
        I("WEIGHT_AVG_PRICE;INT;4;true;가중 평균가;", 240),
        I("BUY_PRICE;INT;4;true;체결가;", 244),
        B("MAX_PRICE_TAG;CHAR;1;true;상한가 여부;", 248),
        B("MIN_PRICE_TAG;CHAR;1;true;하한가 여부;", 249),
        B("VOL_GUBUN;CHAR;1;true;잔량 구분;", 250),
        B("CHEGYUL_GUBUN;CHAR;1;true;체결 구분;", 251),
        I("SEQ_NO;INT;4;true;데이터 시퀀스 넘버;", 252),
        I("TIME_VOL;INT;4;true;순간 체결량;", 256),
    };
    t[ZQCommon::REAL_S1].Rows = OrderBook10();
    // RowCount times RowSize must equal the offset of the first body field: 10 * 16 = 160, where
    // DATE is read. Changing one of them without the others shifts the rows against the body.
    t[ZQCommon::REAL_S1].RowCount = 10;
    t[ZQCommon::REAL_S1].RowSize = 16;

    // The order book of S1 with a shorter tail: no date and no traded prices. TIME therefore takes
    // 160, the place of DATE in S1, and every later field sits at another offset than its namesake
    // there. The body ends at 208.
    t[ZQCommon::REAL_S3].Body = {
        C(kBCode),
        I("TIME;INT;4;true;시간;", 160),
        S("JANG;SHORT;2;true;장구분;", 164),
        B("DAEBI_TAG;CHAR;1;true;등락구분;", 166),
        I("DAEBI;INT;4;true;전일대비;", 168),
        I("DAEBI_RATE;INT;4;true;등락율;", 172),
        I("EXP_BUY_PRICE;INT;4;true;예상체결가;", 176),
        I("EXP_BUY_VOL;INT;4;true;예상체결수량;", 180),
        I("TIMEOUT_SELL_VOL;INT;4;true;시간외 총매도 잔량;", 184),
        I("TIMEOUT_BUY_VOL;INT;4;true;시간외 총매수 잔량;", 188),
        I("TOT10_SELL_VOL;INT;4;true;10단계 총매도 호가잔량;", 192),
        I("TOT10_BUY_VOL;INT;4;true;10단계 총매수 호가잔량;", 196),
        I("JANGPRV_TOT_BUY_VOL;INT;4;true;장개시전 시간외 총 매도 잔량;", 200),
        I("JANGPRV_TOT_SELL_VOL;INT;4;true;장개시전 시간외 총 매수 잔량;", 204),
    };
    t[ZQCommon::REAL_S3].Rows = OrderBook10();
    // Again 10 * 16 = 160, the offset of TIME.
    t[ZQCommon::REAL_S3].RowCount = 10;
    t[ZQCommon::REAL_S3].RowSize = 16;

    // The near and far month prices and amounts are 32-bit values in their 4-byte slots,
    // as their neighbours are; taking one byte of them lost the value.
    std::vector<TField> f1 = DerivativeHead();
    // Goes on at 192, where DerivativeHead stops, and runs without a gap to 260. The four basis
    // and spread lines at the end are made with N: they belong to the layout but are not read from
    // the body.
    for (TField f : {I("NOT_DEAL_VOL;INT;4;true;미결재 약정수량;", 192),
                     I("tick_no;INT;4;true;틱번호;", 196),
                     I("KOSPI200;INT;4;true;KOSPI200 값;", 200),
                     I("CD_RATE;INT;4;true;CD금리;", 204),
                     I("REMAIN_SEC;INT;4;true;캘린더잔존초;", 208),
                     I("REAL_REMAIN_SEC;INT;4;true;실잔존초;", 212),
                     I("SEQ_NO;INT;4;true;호가 시퀀스넘버;", 216),
                     I("CUR_PRICE_NEAR;INT;4;true;근월물 의제 약정 가격;", 220),
                     I("CUR_PRICE_FAR;INT;4;true;원월물 의제 약정 가격;", 224),
                     I("VOLUME_NEAR;INT;4;true;근월물 누적 거래량;", 228),
                     I("VOLUME_FAR;INT;4;true;원월물 누적 거래량;", 232),
                     I("CASH1_NEAR;INT;4;true;근월물 누적 거래대금1(백만원);", 236),
                     I("CASH2_NEAR;INT;4;true;근월물 누적 거래대금2(천원);", 240),
                     I("CASH1_FAR;INT;4;true;원월물 누적 거래대금1(백만원);", 244),
                     I("CASH2_FAR;INT;4;true;원월물 누적 거래대금2(천원);", 248),
                     I("FAIR_PRICE;INT;4;true;이론가;", 252),
                     I("DISPARATE_RATIO;INT;4;true;괴리율;", 256),
                     N("FAIR_BASIS;INT;4;true;이론 베이시스;"),
                     N("MARKET_BASIS;INT;4;true;시장 베이시스;"),
                     N("FAIR_SPREAD;INT;4;true;이론 스프레드;"),
                     N("MARKET_SPREAD;INT;4;true;시장 스프레드;")})
        f1.push_back(f);
    AppendLimits(f1);
    t[ZQCommon::REAL_F1].Body = f1;
    t[ZQCommon::REAL_F1].Rows = OrderBook5();
    // Five rows of 24 bytes fill 0 to 119, which is why DerivativeHead starts at 120.
    t[ZQCommon::REAL_F1].RowCount = 5;
    t[ZQCommon::REAL_F1].RowSize = 24;

    // Rows take 5 * 12 = 60 bytes, so TIME is read at 60. JANG is two bytes at 64, and the totals
    // start at 68 after two unread bytes. The body ends at 84.
    t[ZQCommon::REAL_F3].Body = {
        C(kBCode),
        I("TIME;INT;4;true;시간;", 60),
        S("JANG;SHORT;2;true;장구분;", 64),
        I("TOT_SELL_VOL;INT;4;true;매도호가 총수량;", 68),
        I("TOT_BUY_VOL;INT;4;true;매수호가 총수량;", 72),
        I("TOT_SELL_QUANTITY;INT;4;true;매도호가 총건수;", 76),
        I("TOT_BUY_QUANTITY;INT;4;true;매수호가 총건수;", 80),
    };
    // The names match those of F1, but each value is two bytes wide instead of four, so a row is
    // 12 bytes and OrderBook5 would read across two values at a time.
    t[ZQCommon::REAL_F3].Rows = {
        S("SELL_PRICE;SHORT;2;true;매도호가;", 0),       S("BUY_PRICE;SHORT;2;true;매수호가;", 2),
        S("SELL_VOL;SHORT;2;true;매도호가 잔량;", 4),    S("BUY_VOL;SHORT;2;true;매수호가 잔량;", 6),
        S("SELL_QUANTITY;SHORT;2;true;매도호가 건수;", 8), S("BUY_QUANTITY;SHORT;2;true;매수호가 건수;", 10),
    };
    t[ZQCommon::REAL_F3].RowCount = 5;
    t[ZQCommon::REAL_F3].RowSize = 12;

    std::vector<TField> o1 = DerivativeHead();
    // Shares the head with futures but differs from 192 on: a second open-interest field pushes
    // tick_no from 196 to 200 and KOSPI200 from 200 to 204. The tail adds 18 lines, which the
    // erase below counts on.
    for (TField f : {I("NOT_DEAL_VOL1;INT;4;true;미결재 약정수량1;", 192),
                     I("NOT_DEAL_VOL2;INT;4;true;미결재 약정수량1;", 196),
                     I("tick_no;INT;4;true;틱번호;", 200),
                     I("KOSPI200;INT;4;true;KOSPI200 값;", 204),
                     I("REMAIN_SEC;INT;4;true;캘린더잔존초;", 212),
                     I("REAL_REMAIN_SEC;INT;4;true;실잔존초;", 208),
                     I("FUTURE_CUR_PRICE;INT;4;true;선물 현재가;", 216),
                     I("SEQ_NO;INT;4;true;호가 시퀀스넘버;", 220),
                     I("FAIR_PRICE;INT;4;true;이론가;", 224),
                     I("DISPARATE_RATIO;INT;4;true;괴리율;", 228),
                     I("HIST_VOLATILITY;INT;4;true;역사적 변동성;", 232),
                     I("IMPL_VOLATILITY;INT;4;true;내제 변동성;", 236),
                     I("DELTA;INT;4;true;델타;", 240),
                     I("GAMMA;INT;4;true;감마;", 244),
                     I("THETA;INT;4;true;쎄타;", 248),
                     I("VEGA;INT;4;true;베가;", 252),
                     I("RHO;INT;4;true;로;", 256),
                     I("CHEGYUL_GUBUN;CHAR;1;true;체결구분;", 260)})
        o1.push_back(f);
    AppendLimits(o1);
    // The head has 21 lines and the tail 18, so index 39 is the first line AppendLimits added.
    // Adding or removing a line in either list moves it, and the erase would then drop another
    // field without any error.
    o1.erase(o1.begin() + 39); // the limits' CHEGYUL_GUBUN: options read theirs above
    t[ZQCommon::REAL_O1].Body = o1;
    t[ZQCommon::REAL_O1].Rows = OrderBook5();
    // The same 5 * 24 = 120 bytes of rows as F1, as the shared head requires.
    t[ZQCommon::REAL_O1].RowCount = 5;
    t[ZQCommon::REAL_O1].RowSize = 24;

    // Five rows of 16 bytes come first, so TIME is read at 80. The fields are those of F3, each 20
    // bytes further on, the difference between 80 and 60.
    t[ZQCommon::REAL_O3].Body = {
        C(kBCode),
        I("TIME;INT;4;true;시간;", 80),
        S("JANG;SHORT;2;true;장구분;", 84),
        I("TOT_SELL_VOL;INT;4;true;매도호가 총수량;", 88),
        I("TOT_BUY_VOL;INT;4;true;매수호가 총수량;", 92),
        I("TOT_SELL_QUANTITY;INT;4;true;매도호가 총건수;", 96),
        I("TOT_BUY_QUANTITY;INT;4;true;매수호가 총건수;", 100),
    };
    // A mixed row: prices and order counts are two bytes, volumes four. That gives 2 + 2 + 4 + 4 +
    // 2 + 2 = 16 bytes, where F3 with two-byte volumes needs 12.
    t[ZQCommon::REAL_O3].Rows = {
        S("SELL_PRICE;SHORT;2;true;매도호가;", 0),      S("BUY_PRICE;SHORT;2;true;매수호가;", 2),
        I("SELL_VOL;INT;4;true;매도호가 잔량;", 4),     I("BUY_VOL;INT;4;true;매수호가 잔량;", 8),
        S("SELL_QUANTITY;SHORT;2;true;매도호가 건수;", 12), S("BUY_QUANTITY;SHORT;2;true;매수호가 건수;", 14),
    };
    t[ZQCommon::REAL_O3].RowCount = 5;
    t[ZQCommon::REAL_O3].RowSize = 16;

    // Twelve rows of 24 bytes take up 288, where DATE is read. DATA_GB is a two-byte text at 304
    // and the next field begins at 308; TRADE_GB at 312 also leaves two bytes unread behind it.
    // The body ends at 324.
    t[ZQCommon::REAL_T1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 288),
        I("TIME;INT;4;true;시간;", 292),
        I("CODE;INT;4;true;옵션 투자자코드;", 296),
        I("CODE_NO;INT;4;true;000001 부터;", 300),
        T("DATA_GB;STRING;2;true;데이터구분;", 304, 2),
        I("CRT_TIME;INT;4;true;생성시작;", 308),
        S("TRADE_GB;SHORT;2;true;투자구분;", 312),
        I("FUTURE_JISU_PRICE;INT;4;true;최근 월물 선물지수 종가;", 316),
        I("DAEBI_PRICE;INT;4;true;최근 월물 선물 전일비;", 320),
    };
    // Price and volume of one side lie next to each other here: sell at 0 and 4, buy at 8 and 12.
    // OrderBook5 also has 24 bytes but holds both prices first, so it cannot stand in for this
    // list.
    t[ZQCommon::REAL_T1].Rows = {
        I("SELL_PRICE;INT;4;true;매도호가;", 0),         I("BUY_PRICE;INT;4;true;매수호가;", 8),
        I("SELL_VOL;INT;4;true;매도호가 잔량;", 4),      I("BUY_VOL;INT;4;true;매수호가 잔량;", 12),
        I("NET_BUY_PRICE;INT;4;true;매수호가 건수;", 16), I("NET_BUY_VOL;INT;4;true;매도호가 건수;", 20),
    };
    // 12 * 24 = 288, the offset of DATE in the body.
    t[ZQCommon::REAL_T1].RowCount = 12;
    t[ZQCommon::REAL_T1].RowSize = 24;

    // The fields of query kind B4 up to tick_no, each four bytes earlier, because here the code is
    // not part of the bytes: PUT_VOL is at 8 instead of 12.
    t[ZQCommon::REAL_PC1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 0),
        I("TIME;INT;4;true;시간;", 4),
        I("PUT_VOL;INT;4;true;PUT 전체 거래량;", 8),
        I("PUT_CASH;INT;4;true;PUT 전체 거래금액;", 12),
        I("PUT_NOTDEAL;INT;4;true;PUT 전체 미결제약정;", 16),
        I("CALL_VOL;INT;4;true;CALL 전체 거래량;", 20),
        I("CALL_CASH;INT;4;true;CALL 전체 거래대금;", 24),
        I("CALL_NOTDEAL;INT;4;true;CALL 전체 미결제약정;", 28),
        I("OPTION_PUT_REP_IV;INT;4;true;PUT 옵션 대표 내제 변동성;", 32),
        I("OPTION_CALL_REP_IV;INT;4;true;CALL 옵션 대표 내제 변동성;", 36),
        I("OPTION_PUT_ATM_IV;INT;4;true;PUT 옵션 등가격 내제 변동성;", 40),
        I("OPTION_CALL_ATM_IV;INT;4;true;CALL 옵션 등가격 내제 변동성;", 44),
        I("tick_no;INT;4;true;틱번호;", 48),
    };

    // The body fields follow twelve rows of 16 bytes, 192 in all, and end at 208.
    t[ZQCommon::REAL_P1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 192),
        I("TIME;INT;4;true;시간;", 196),
        I("INFO_BCODE;INT;4;true;포지션 코드;", 200),
        I("tick_no;INT;4;true;틱번호", 204),
    };
    // Average price and volume of the buy side, then of the sell side. Query kind B5 holds the
    // same four values per block, but as numbered columns of one record instead of rows.
    t[ZQCommon::REAL_P1].Rows = {
        I("BUY_AVG_PRICE;INT;4;true;매수평균가;", 0), I("BUY_VOL;INT;4;true;매수 잔량;", 4),
        I("SEL_AVG_PRICE;INT;4;true;매도 평균가;", 8), I("SEL_VOL;INT;4;true;매도 수량;", 12),
    };
    t[ZQCommon::REAL_P1].RowCount = 12;
    t[ZQCommon::REAL_P1].RowSize = 16;

    // The tag is one byte at 8 and CUR_PRICE starts at 12, so bytes 9 to 11 are unread. There are
    // no rows, and the body ends at 48.
    t[ZQCommon::REAL_U1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 0),
        I("TIME;INT;4;true;시간;", 4),
        B("DAEBI_TAG;CHAR;1;true;등락구분;", 8),
        I("CUR_PRICE;INT;4;true;현재가;", 12),
        I("OPEN_PRICE;INT;4;true;시가;", 16),
        I("HIGH_PRICE;INT;4;true;고가;", 20),
        I("LOW_PRICE;INT;4;true;저가;", 24),
        I("VOLUME;INT;4;true;거래량. 단위: 천주;", 28),
        I("DAEBI;INT;4;true;대비값을 보낸다. 현재가 - master(전일종가);", 32),
        I("DAEBI_RATE;INT;4;true;등락률;", 36),
        I("SEQ_NO;INT;4;true;데이터 시퀀스 번호;", 40),
        I("TIME_VOL;INT;4;true;직전거래량 대비;", 44),
    };

    // DB_NUM fills 8 to 27 and the title 32 to 167, with two short codes between them. DB_NUM is
    // read here without trimming, whereas the query kinds B12 and B13 trim it on the right.
    t[ZQCommon::REAL_N1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 0),
        I("TIME;INT;4;true;시간;", 4),
        T("DB_NUM;STRING;1;true;;", 8, 20),
        S("INFO_CODE;SHORT;2;true;송신사구분;", 28),
        S("CLASS_CODE;SHORT;2;true;뉴스종류;", 30),
        T("TITLE;STRING;136;true;뉴스제목;", 32, 136, TTrim::Right),
        I("RESERVED;INT;4;true;;", 168),
        B("MARKET_TAG;CHAR;1;true;시장구분;", 172),
    };

    // Five rows of 12 bytes stand before the date, which puts DATE at 60.
    t[ZQCommon::REAL_R1].Body = {
        C(kBCode),
        I("DATE;INT;4;true;날짜;", 60),
        I("TIME;INT;4;true;시간;", 64),
    };
    // Two short member numbers and two 4-byte volumes: 2 + 2 + 4 + 4 = 12 bytes a row.
    t[ZQCommon::REAL_R1].Rows = {
        S("SELL_NO;SHORT;2;true;매도 거래원번호;", 0), S("BUY_NO;SHORT;2;true;매수 거래원번호;", 2),
        I("TOT_SELL_VOL;INT;4;true;매도 수량;", 4),    I("TOT_BUY_VOL;INT;4;true;매수 수량;", 8),
    };
    t[ZQCommon::REAL_R1].RowCount = 5;
    t[ZQCommon::REAL_R1].RowSize = 12;

    // A message that belongs to no symbol, so there is no BCODE line. HOW_CTRL_NUM is two bytes at
    // 12, and the text starts at 16 and is 1024 bytes wide.
    t[ZQCommon::REAL_C1].Body = {
        S("SPOT_TYPE;SHORT;2;true;버젼 타입;", 0),
        S("BREVAN_NUM;SHORT;2;true;브레반 데몬 넘버;", 2),
        I("DATE;INT;4;true;날짜;", 4),
        I("TIME;INT;4;true;시간;", 8),
        S("HOW_CTRL_NUM;SHORT;2;true;;", 12),
        T("MESSAGE;STRING;1;true;메세지;", 16, 1024),
    };

    // Has the first four fields of C1 but no HOW_CTRL_NUM, so the text begins at 12 instead of 16,
    // and it is 32 bytes wide.
    t[ZQCommon::REAL_C2].Body = {
        S("SPOT_TYPE;SHORT;2;true;버젼 타입;", 0),
        S("BREVAN_NUM;SHORT;2;true;브레반 데몬 넘버;", 2),
        I("DATE;INT;4;true;날짜;", 4),
        I("TIME;INT;4;true;시간;", 8),
        T("MESSAGE;STRING;1;true;메세지;", 12, 32),
    };

    // The theme code has four bytes before the name; it is not read into the name.
    t[ZQCommon::REAL_ST2].Body = {
        T("THEME_CODE;STRING;1;true;테마코드;", 0, 4),
        T("THEME_NAME;STRING;1;true;테마명;", 4, 64),
        I("DATE;INT;4;true;날짜;", 68),
        I("TIME;INT;4;true;시간;", 72),
        I("TOT_COUNT;INT;4;true;테마 종속 종목수;", 76),
        I("UPCOUNT;INT;4;true;상승 종목수;", 80),
        I("HIGHCOUNT;INT;4;true;상한 종목수;", 84),
        I("DOWNCOUNT;INT;4;true;하락 종목수;", 88),
        I("LOWCOUNT;INT;4;true;하한 종목수;", 92),
        I("AVG_RATE;INT;4;true;평균 종목수;", 96),
    };
    // Setting RecordSize makes DoParser read a 4-byte count and then that many whole records into
    // the body set, leaving the row set empty. Offsets above count from each record's start:
    // record 2 begins at body byte 4 + 100 = 104. AVG_RATE at 96 ends the 100 bytes.
    t[ZQCommon::REAL_ST2].RecordSize = 100;

    // One packet lists several symbols, so the code is read from each record at 0 instead of being
    // taken from the caller. Compared with U1, date and time move up by four, the prices from 12
    // on stay in place and the tag goes to the end.
    t[ZQCommon::REAL_UP1].Body = {
        I(kBCode, 0),
        I("DATE;INT;4;true;날짜;", 4),
        I("TIME;INT;4;true;시간;", 8),
        I("CUR_PRICE;INT;4;true;현재가;", 12),
        I("OPEN_PRICE;INT;4;true;시가;", 16),
        I("HIGH_PRICE;INT;4;true;고가;", 20),
        I("LOW_PRICE;INT;4;true;저가;", 24),
        I("VOLUME;INT;4;true;거래량. 단위: 천주;", 28),
        I("DAEBI;INT;4;true;대비값을 보낸다. 현재가 - master(전일종가);", 32),
        I("DAEBI_RATE;INT;4;true;등락률;", 36),
        B("DAEBI_TAG;CHAR;1;true;등락구분;", 40),
    };
    // The tag is a single byte at 40, but records are 44 bytes apart, so three bytes are skipped.
    // With 41 here every record after the first would be read from the wrong place.
    t[ZQCommon::REAL_UP1].RecordSize = 44;
    return t;
}

} // namespace

// Returns a reference into a constant table that is built at the first call and kept until the
// program ends, so callers may hold on to it.
const TRealLayout& RealLayout(ZQCommon::ERealTR kind)
{
    static const std::vector<TRealLayout> table = Build();
    static const TRealLayout none;
    // The cast to unsigned turns a negative kind into a very large number, so one comparison
    // covers both ends of the range. Kinds outside get the default layout.
    return unsigned(kind) < table.size() ? table[kind] : none;
}

} // namespace ZQLayouts
