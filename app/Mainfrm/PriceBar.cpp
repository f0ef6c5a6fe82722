// The price bar: the prices under the top chart's cursor, which the chart reports with
// inter-data 30038, painted in the bar tbPrices (pbPrice) with the cursor value beside it
// (pbCursor). Both paint into a back buffer of their size first.
#include "app/Mainfrm.h"

#include "platform/ExtCtrls.h"
#include "platform/NumberText.h"
#include "platform/ToolPack.h"

#include <cmath>

namespace {

constexpr TColor BarFill = RGB(215, 215, 215), BarPen = RGB(128, 128, 128);
constexpr TColor TextBlack = RGB(0, 0, 0), TextRed = RGB(255, 0, 0), TextBlue = RGB(0, 0, 255),
                 TextGreen = RGB(0, 128, 0);
// Pixels: Gap is the space left between two neighbouring texts.
constexpr int TextTop = 7, TextLeft = 10, Gap = 10;

void PrepareBuffer(TBitmap* b, int w, int h)
{
    // The bitmap is resized only when the box has changed size, and is kept at least one pixel in
    // each direction for a collapsed box.
    if (b->Width() != w || b->Height() != h)
        b->SetSize(std::max(1, w), std::max(1, h));
    TCanvas* c = b->Canvas();
    c->Font()->SetName("굴림");
    c->Font()->SetSize(9);
    c->Pen()->SetColor(BarPen);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(BarFill);
    // The filled rectangle also wipes the texts of the previous paint, so it must come before any
    // new text. The clear brush set afterwards lets texts be drawn without a background of their
    // own.
    c->Rectangle(0, 0, w, h);
    c->Brush()->SetStyle(bsClear);
}

// A price text is shown up to its first "^".
std::string Price(const std::string& text)
{
    // "12500^3" gives "12500"; a text that starts with the mark gives an empty string.
    size_t at = text.find('^');
    return at == std::string::npos ? text : text.substr(0, at);
}

// Rising marks are looked for first. A text with no arrow, including an empty one, counts as
// unchanged and is green.
TColor ChangeColor(const std::string& change)
{
    if (change.find("▲") != std::string::npos || change.find("↑") != std::string::npos)
        return TextRed;
    if (change.find("▼") != std::string::npos || change.find("↓") != std::string::npos)
        return TextBlue;
    return TextGreen;
}

} // namespace

void TfrmAMain::BuildPriceBar()
{
    // The buffers are created before the paint boxes because both paint handlers use them without
    // a null check.
    PriceBuffer = std::make_unique<TBitmap>();
    CursorBuffer = std::make_unique<TBitmap>();
    tbPrices = new TDockToolbar(this);
    tbPrices->SetName("tbPrices");
    tbPrices->SetCaption("가격표시줄");
    pbPrice = new TPaintBox(this);
    pbPrice->SetName("pbPrice");
    pbPrice->SetBounds(0, 0, 720, 26);
    // The handler covers the whole box from its buffer, so the background need not be erased
    // first, which would flicker.
    pbPrice->ControlStyle() << csOpaque;
    pbPrice->OnPaint = [this](TObject* S) { pbPricePaint(S); };
    pbCursor = new TPaintBox(this);
    pbCursor->SetName("pbCursor");
    pbCursor->SetBounds(0, 0, 110, 26);
    pbCursor->ControlStyle() << csOpaque;
    pbCursor->OnPaint = [this](TObject* S) { pbCursorPaint(S); };
    tbPrices->AddControl(pbPrice);
    tbPrices->AddControl(pbCursor);
    tbPrices->SetCurrentDock(TBDockBottom);
}

// Returns false for a refused report, leaving the earlier prices on screen without a repaint.
// Otherwise PriceBar is replaced as a whole and both boxes are repainted.
bool TfrmAMain::ReadPriceBarData(const void* Report)
{
    auto* r = static_cast<const TPriceBarReport*>(Report);
    // A report without its list, or with values that are no numbers, is not taken.
    if (!r || !r->Strings || !std::isfinite(r->Cursor) || !std::isfinite(r->Volume))
        return false;
    TStrings& list = *r->Strings;
    // A list this short carries no full set of prices. It resets the data but still counts as
    // taken.
    if (list.Count() <= 4) {
        PriceBar = {};
    } else {
        TPriceBarData d;
        d.Kind = r->Kind;
        // Drops a label up to the first comma, so "A,12,500" gives "12,500". A comma in first
        // place is kept with the text, and an index past the end gives an empty string.
        auto value = [&](int i) {
            if (i >= list.Count())
                return std::string();
            std::string s = list.Strings(i);
            size_t comma = s.find(',');
            return comma != std::string::npos && comma >= 1 ? s.substr(comma + 1) : s;
        };
        int i = 0;
        d.Date = value(i++);
        // Only kinds above 2 carry a time, which moves the later fields by one: the open is entry
        // 1 for kind 2 but entry 2 for kind 3. The reads must therefore stay in this order.
        if (d.Kind > 2)
            d.Time = value(i++);
        d.Open = value(i++);
        d.High = value(i++);
        d.Low = value(i++);
        d.Close = value(i++);
        d.Change = value(i++);
        d.Rate = value(i++);
        // Volume and cursor come from the report's numbers, not from the list; 1234567 is shown as
        // "1,234,567".
        d.Volume = FormatFloat("#,##0", r->Volume);
        d.Cursor = r->Cursor;
        d.Flags = r->Flags;
        PriceBar = d;
    }
    pbPrice->Invalidate();
    pbCursor->Invalidate();
    return true;
}

void TfrmAMain::pbPricePaint(TObject*)
{
    TBitmap* b = PriceBuffer.get();
    PrepareBuffer(b, pbPrice->Width(), pbPrice->Height());
    TCanvas* c = b->Canvas();
    // PriceTexts records the position, colour and text of each piece drawn, so it is rebuilt with
    // every paint.
    PriceTexts.clear();
    const TPriceBarData& d = PriceBar;
    if (!(d.Kind == 0 && d.Date.empty())) {
        int x = TextLeft;
        // Each call moves x on for the next: a text 60 pixels wide at 10 puts the following one at
        // 80. The order of calls is thus the order on screen.
        auto text = [&](TColor color, const std::string& s) {
            c->Font()->SetColor(color);
            c->TextOut(x, TextTop, s);
            PriceTexts.push_back({x, color, s});
            x += c->TextWidth(s) + Gap;
        };
        auto close = [&] {
            text(TextBlack, "종가 : " + Price(d.Close));
            // A change of "-1" marks that there is none to show, and the rate is then left out
            // with it.
            if (d.Change != "-1")
                text(ChangeColor(d.Change), d.Change + " (" + d.Rate + ")");
        };
        text(TextBlack, d.Kind > 2 ? d.Date + " [" + d.Time + "]" : d.Date);
        // "가격표시줄표시방법": the close after the low instead of first.
        const bool closeLast = Global && TMainSettings::I32(Global->ChartOptions, 192) != 0;
        if (!closeLast)
            close();
        text(TextBlack, "시가 : " + Price(d.Open));
        text(TextBlack, "고가 : " + Price(d.High));
        text(TextBlack, "저가 : " + Price(d.Low));
        if (closeLast)
            close();
        text(TextGreen, "거래량 : " + d.Volume);
    }
    // The finished picture is copied in one step, so no half-drawn bar is seen.
    pbPrice->Canvas()->Draw(0, 0, b);
}

void TfrmAMain::pbCursorPaint(TObject*)
{
    TBitmap* b = CursorBuffer.get();
    PrepareBuffer(b, pbCursor->Width(), pbCursor->Height());
    TCanvas* c = b->Canvas();
    c->Font()->SetColor(TextBlack);
    // Bit 20 of the flags selects whole numbers: 1234.56 is shown as "1,235" with it and as
    // "1,234.56" without.
    c->TextOut(TextLeft, TextTop, FormatFloat(PriceBar.Flags & (1 << 20) ? "#,##0" : "#,##0.00", PriceBar.Cursor));
    pbCursor->Canvas()->Draw(0, 0, b);
}
