// The chart module stand-in: one chart form per mini chart, parented into the control
// and filling it. The form draws series 0 of the control's chart data (bars newest
// first) as candles over a volume panel, with a price axis on the right and a date or
// time axis below, and follows the commands the control sends. It records every
// command, answers 30075-30077 from what it drew (or as scripted) and reports the
// mouse, its painting, scrolling and panel changes through the installed callback.
// Callbacks: 30010 after each paint (a = bars hidden on the right, p = the canvas),
// 30060-30063 for a double click and the mouse, 30009 for a click on the time axis,
// 30011 when the wheel scrolls (a = bars hidden on the right, b = bars shown) and 30014
// when the boundary between the price and volume panels is dragged (p = the changed
// configuration of the last 30003).
#include "outside/modules/ChartModule/ZQChartModule.h"

#include "outside/ZQBaseLib/ChartConfig.h"
#include "outside/ZQBaseLib/Zqbaselib.h"
#include "platform/Endian.h"
#include "platform/Forms.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#define CHART_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int AxisWidth = 64;   // price axis on the right
constexpr int TimeAxisHeight = 18;
constexpr int TitleHeight = 16;
constexpr int PanelGap = 4;
constexpr int ScreenConfigSize = 216, FuncConfigSize = 240;
constexpr TColor RiseColor = clRed, FallColor = clBlue;
constexpr size_t MaxLog = 100000;

enum : int {
    SCREEN_CONFIG = 30001, FUNC_CONFIG = 30002, CHANGE_CONFIG = 30003, REPAINT = 30004,
    FULL_DATA = 30005, CLEAR = 30006, REFRESH_CONFIG = 30007, CHANGE_TIME_UNIT = 30009,
    PAINTED = 30010, SET_DATA = 30011, MODULE_CONFIG_A = 30012, SAVE_CONFIG = 30014,
    CANDLE_COUNT = 30018, MODULE_CONFIG_B = 30041, DBLCLICK = 30060, MOUSE_DOWN = 30061,
    MOUSE_MOVE = 30062, MOUSE_UP = 30063, ITEM_INDEX = 30075, VAL_TO_PIX = 30076, INDEX_X_POS = 30077
};

class TChartForm;
std::set<TChartForm*>& Forms()
{
    static std::set<TChartForm*> forms;
    return forms;
}

// Screen configuration words the chart reads, with the values used without a block.
int32_t ScreenWord(const uint8_t* block, int word, int32_t fallback)
{
    if (!block)
        return fallback;
    int32_t v = LE::GetI32(block + 4 * word);
    return v ? v : fallback;
}

std::string PriceText(double v)
{
    return FormatFloat(v == std::floor(v) ? "#,##0" : "#,##0.00", v);
}

// A round step of about span / count.
double NiceStep(double span, int count)
{
    if (span <= 0)
        return 1;
    double raw = span / count;
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * p)
            return m * p;
    return 10 * p;
}

class TChartView;

class TChartForm : public TForm {
public:
    TChartForm(TWinControl* owner, TChartData* data, int style);
    ~TChartForm() override { Forms().erase(this); }
    std::string ClassName() const override { return "TChartForm"; }

    int Command(int cmd, int a, int b, void* p, void* q);
    // Calls the control back; false when the handler freed this form.
    bool Fire(int cmd, int a, int b, void* p = nullptr, void* q = nullptr)
    {
        if (!functor_)
            return true;
        auto alive = LifeToken();
        functor_(owner_, cmd, a, b, p, q);
        return !alive.expired();
    }

    TWinControl* owner_;
    TChartData* data_;
    int style_;
    TChartFunctor functor_ = nullptr;
    TChartView* view_ = nullptr;
    const uint8_t* screen_ = nullptr;
    const uint8_t* func_ = nullptr;
    TChartConfig* config_ = nullptr;
    void* moduleA_ = nullptr;
    void* moduleB_ = nullptr;
    bool fullData_ = false;
    int candleCount_ = 0;
    int scroll_ = 0;  // bars hidden on the right (0: the newest is shown)
    std::vector<TChartModuleCommand> log_;
    std::map<int, int> script_;
};

// The drawing surface of the form: the chart itself.
class TChartView : public TCustomControl {
public:
    explicit TChartView(TChartForm* form) : TCustomControl(form), form_(form)
    {
        // The view paints every pixel of its area: its repaints leave the mini chart behind
        // it alone (whose own paint asks the view to repaint, which would go round forever).
        ControlStyle() << csDoubleClicks << csOpaque;
        SetParent(form);
        SetAlign(alClient);
    }
    std::string ClassName() const override { return "TChartView"; }

    // Layout of the last paint, for the hit tests and the value replies.
    struct TLayout {
        TRect plot, price, volume, timeAxis;
        int first = 0, count = 0;  // bar index shown on the right, bars shown
        double slot = 1, top = 1, bottom = 0, maxVolume = 1;
    };
    TLayout Layout() const;
    // Where things are in a layout (one per paint; the replies make their own).
    static int XOf(const TLayout& l, int index);
    static int YOfPrice(const TLayout& l, double v);
    static int YOfVolume(const TLayout& l, double v);
    int IndexAt(int x) const;
    int XOf(int index) const { return XOf(Layout(), index); }
    int YOfPrice(double v) const { return YOfPrice(Layout(), v); }
    int YOfVolume(double v) const { return YOfVolume(Layout(), v); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override
    {
        form_->Fire(DBLCLICK, 0, 0);
    }
    void WndProc(TMessage& m) override;

private:
    TZQList* Bars() const { return form_->data_ ? form_->data_->GetDataList(0) : nullptr; }
    void DrawPriceAxis(TCanvas* c, const TLayout& l, int tagY);
    void DrawTimeAxis(TCanvas* c, const TLayout& l, const TZQList& bars);

    TChartForm* form_;
    TPoint mouse_{-1, -1};
    bool dragging_ = false;
};

TChartForm::TChartForm(TWinControl* owner, TChartData* data, int style)
    : TForm(nullptr), owner_(owner), data_(data), style_(style)
{
    Forms().insert(this);
    SetBorderStyle(bsNone);
    SetParent(owner);
    SetBounds(0, 0, owner->ClientWidth(), owner->ClientHeight());
    SetAlign(alClient);
    view_ = new TChartView(this);
}

TChartView::TLayout TChartView::Layout() const
{
    TLayout l;
    TRect r = ClientRect();
    l.plot = TRect{1, TitleHeight, std::max(2, r.Right - AxisWidth), std::max(TitleHeight + 2, r.Bottom - TimeAxisHeight)};
    double priceShare = 0.75, volumeShare = 0.25;
    if (TChartConfig* cfg = form_->config_; cfg && cfg->GetPanelCount() >= 2 &&
                                            cfg->GetPanelRatio(0) > 0 && cfg->GetPanelRatio(1) > 0) {
        priceShare = cfg->GetPanelRatio(0);
        volumeShare = cfg->GetPanelRatio(1);
    }
    int h = l.plot.Height() - PanelGap;
    int priceH = int(h * priceShare / (priceShare + volumeShare));
    l.price = TRect{l.plot.Left, l.plot.Top, l.plot.Right, l.plot.Top + priceH};
    l.volume = TRect{l.plot.Left, l.price.Bottom + PanelGap, l.plot.Right, l.plot.Bottom};
    l.timeAxis = TRect{l.plot.Left, l.plot.Bottom, l.plot.Right, r.Bottom};

    TZQList* bars = Bars();
    int total = bars && bars->Kind() == TZQList::ikDayData ? bars->GetCount() : 0;
    int wanted = form_->candleCount_ > 0 ? form_->candleCount_ : ScreenWord(form_->screen_, 2, 60);
    if (form_->fullData_)
        wanted = std::max(total, 1);
    l.first = std::clamp(form_->scroll_, 0, std::max(0, total - 1));
    l.count = std::max(0, std::min(wanted, total - l.first));
    l.slot = double(l.plot.Width()) / std::max(1, wanted);
    if (l.count == 0)
        return l;
    double hi = -1e300, lo = 1e300, vol = 0;
    for (int i = l.first; i < l.first + l.count; ++i) {
        const DAYDATA& d = bars->DayAt(i);
        hi = std::max(hi, d.high);
        lo = std::min(lo, d.low);
        vol = std::max(vol, d.volume);
    }
    double pad = std::max((hi - lo) * 0.06, std::max(std::fabs(hi) * 0.001, 0.01));
    l.top = hi + pad;
    l.bottom = lo - pad;
    l.maxVolume = vol > 0 ? vol * 1.1 : 1;
    return l;
}

int TChartView::XOf(const TLayout& l, int index)
{
    int k = index - l.first;  // 0 is the rightmost bar shown
    if (index < 0 || k < 0 || k >= l.count)
        return -1;
    return l.plot.Right - int((k + 0.5) * l.slot);
}

int TChartView::IndexAt(int x) const
{
    TLayout l = Layout();
    if (x < l.plot.Left || x >= l.plot.Right || l.count == 0)
        return -1;
    int k = int((l.plot.Right - 1 - x) / l.slot);
    return k < l.count ? l.first + k : -1;
}

int TChartView::YOfPrice(const TLayout& l, double v)
{
    if (l.top <= l.bottom)
        return l.price.Top;
    return l.price.Top + int(std::lround((l.top - v) / (l.top - l.bottom) * (l.price.Height() - 1)));
}

int TChartView::YOfVolume(const TLayout& l, double v)
{
    return l.volume.Bottom - 1 - int(std::lround(v / l.maxVolume * (l.volume.Height() - 1)));
}

void TChartView::Paint()
{
    TCanvas* c = Canvas();
    const uint8_t* sc = form_->screen_;
    TColor background = ScreenWord(sc, 9, 0xFFFFFF), grid = ScreenWord(sc, 11, 0xC0C0C0),
           frame = ScreenWord(sc, 12, 0xC0C0C0) & 0x7F7F7F, axisBack = ScreenWord(sc, 13, 0xFFFFFF);
    TRect all = ClientRect();
    FillRect(c, all, axisBack);
    TLayout l = Layout();
    FillRect(c, l.price, background);
    FillRect(c, l.volume, background);
    c->Font()->SetName("굴림");
    c->Font()->SetHeight(-11);
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);

    TZQList* bars = Bars();
    if (bars && bars->Kind() == TZQList::ikDayData && l.count > 0) {
        const DAYDATA& newest = bars->DayAt(0);
        double prevClose = bars->GetCount() > 1 ? bars->DayAt(1).close : newest.open;
        std::string title = std::to_string(bars->Code) + "  " + PriceText(newest.close) + "  " +
                            FormatFloat("+#,##0.##;-#,##0.##;0", newest.close - prevClose);
        c->Font()->SetColor(newest.close > prevClose ? RiseColor : newest.close < prevClose ? FallColor : clBlack);
        c->TextOut(4, 1, title);
        c->Font()->SetColor(clBlack);

        // Price grid with its labels.
        double step = NiceStep(l.top - l.bottom, 5);
        c->Pen()->SetColor(grid);
        c->Pen()->SetStyle(psDot);
        for (double v = std::ceil(l.bottom / step) * step; v <= l.top; v += step) {
            int y = YOfPrice(l, v);
            c->MoveTo(l.price.Left, y);
            c->LineTo(l.price.Right, y);
        }
        c->Pen()->SetStyle(psSolid);

        int body = std::max(1, int(l.slot * 0.7));
        if (body > 2 && body % 2 == 0)
            --body;
        for (int i = l.first; i < l.first + l.count; ++i) {
            const DAYDATA& d = bars->DayAt(i);
            int x = XOf(l, i);
            TColor color = d.close >= d.open ? RiseColor : FallColor;
            c->Pen()->SetColor(color);
            c->MoveTo(x, YOfPrice(l, d.high));
            c->LineTo(x, YOfPrice(l, d.low) + 1);
            int y1 = YOfPrice(l, std::max(d.open, d.close)), y2 = YOfPrice(l, std::min(d.open, d.close));
            TRect candle{x - body / 2, y1, x - body / 2 + body, std::max(y2, y1) + 1};
            if (d.close >= d.open) {
                c->Brush()->SetStyle(bsSolid);
                FillRect(c, candle, color);
            } else {
                FillRect(c, candle, color);
            }
            TRect vol{x - body / 2, YOfVolume(l, d.volume), x - body / 2 + body, l.volume.Bottom};
            FillRect(c, vol, color);
        }
        // The last price on the axis follows every packet.
        int y = YOfPrice(l, newest.close);
        DrawPriceAxis(c, l, y);
        TRect tag{l.plot.Right + 1, y - 7, all.Right, y + 7};
        FillRect(c, tag, newest.close >= newest.open ? RiseColor : FallColor);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(clWhite);
        c->TextOut(tag.Left + 4, tag.Top + 1, PriceText(newest.close));
        c->Font()->SetColor(clBlack);
        DrawTimeAxis(c, l, *bars);
    } else {
        c->TextOut(4, 1, "데이터 없음");
    }
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(frame);
    c->Rectangle(l.price);
    c->Rectangle(l.volume);
    if (form_->func_ && form_->func_[184] && mouse_.X >= l.plot.Left && mouse_.X < l.plot.Right) {
        c->Pen()->SetColor(clGray);
        c->MoveTo(mouse_.X, l.plot.Top);
        c->LineTo(mouse_.X, l.plot.Bottom);
        c->MoveTo(l.plot.Left, mouse_.Y);
        c->LineTo(l.plot.Right, mouse_.Y);
    }
    c->Brush()->SetStyle(bsSolid);
    form_->Fire(PAINTED, l.first, 0, c);
}

void TChartView::DrawPriceAxis(TCanvas* c, const TLayout& l, int tagY)
{
    double step = NiceStep(l.top - l.bottom, 5);
    c->Pen()->SetColor(clBlack);
    for (double v = std::ceil(l.bottom / step) * step; v <= l.top; v += step) {
        int y = YOfPrice(l, v);
        c->MoveTo(l.plot.Right, y);
        c->LineTo(l.plot.Right + 4, y);
        // The last price's tag takes the place of a label it would cover.
        if (std::abs(y - tagY) > 12)
            c->TextOut(l.plot.Right + 6, y - 6, PriceText(v));
    }
    c->MoveTo(l.plot.Right, l.plot.Top);
    c->LineTo(l.plot.Right, l.plot.Bottom);
    c->TextOut(l.plot.Right + 6, l.volume.Top, FormatFloat("#,##0", l.maxVolume / 1.1));
}

void TChartView::DrawTimeAxis(TCanvas* c, const TLayout& l, const TZQList& bars)
{
    bool intraday = bars.PeriodKind >= 3;
    c->Pen()->SetColor(clBlack);
    c->MoveTo(l.plot.Left, l.plot.Bottom);
    c->LineTo(l.plot.Right, l.plot.Bottom);
    int every = std::max(1, int(std::ceil(70 / l.slot)));
    for (int i = l.first; i < l.first + l.count; i += every) {
        const DAYDATA& d = bars.DayAt(i);
        int x = XOf(l, i);
        char text[16];
        // An intraday bar without a time (the day's first before the session) shows its day.
        if (intraday && d.time == 0)
            std::snprintf(text, sizeof text, "%02d/%02d", d.date / 100 % 100, d.date % 100);
        else if (intraday)
            std::snprintf(text, sizeof text, "%02d:%02d", d.time / 10000 % 100, d.time / 100 % 100);
        else
            std::snprintf(text, sizeof text, "%04d/%02d/%02d", d.date / 10000 % 10000, d.date / 100 % 100,
                          d.date % 100);
        c->MoveTo(x, l.plot.Bottom);
        c->LineTo(x, l.plot.Bottom + 3);
        int w = c->TextWidth(text);
        if (x - w / 2 >= 0)
            c->TextOut(x - w / 2, l.plot.Bottom + 3, text);
    }
}

void TChartView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    TLayout l = Layout();
    dragging_ = Button == mbLeft && std::abs(Y - (l.price.Bottom + PanelGap / 2)) <= 3;
    form_->Fire(MOUSE_DOWN, X, Y);
}

void TChartView::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    mouse_ = {X, Y};
    if (form_->func_ && form_->func_[184])
        Invalidate();
    form_->Fire(MOUSE_MOVE, X, Y);
}

void TChartView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    TLayout l = Layout();
    bool drag = dragging_;
    dragging_ = false;
    if (!form_->Fire(MOUSE_UP, X, Y))
        return;
    if (drag && form_->config_ && form_->config_->GetPanelCount() >= 2) {
        // The price panel ends where the boundary was let go.
        double share = std::clamp(double(Y - l.plot.Top) / std::max(1, l.plot.Height()), 0.1, 0.9);
        form_->config_->SetPanelRatio(0, share);
        form_->config_->SetPanelRatio(1, 1 - share);
        Invalidate();
        form_->Fire(SAVE_CONFIG, 0, 0, form_->config_);
    } else if (Y >= l.timeAxis.Top && X < l.plot.Right) {
        form_->Fire(CHANGE_TIME_UNIT, X, Y);
    }
}

void TChartView::WndProc(TMessage& m)
{
    if (m.Msg == WM_MOUSEWHEEL) {
        int delta = int16_t(HiWord(m.WParam));
        TZQList* bars = Bars();
        int total = bars ? bars->GetCount() : 0;
        form_->scroll_ = std::clamp(form_->scroll_ + (delta > 0 ? 5 : -5), 0, std::max(0, total - 1));
        Invalidate();
        form_->Fire(SET_DATA, form_->scroll_, Layout().count);
        return;
    }
    TCustomControl::WndProc(m);
}

int TChartForm::Command(int cmd, int a, int b, void* p, void* q)
{
    TChartModuleCommand entry{cmd, a, b, p, q, {}, {}};
    if (cmd == SCREEN_CONFIG && p)
        entry.Block.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + ScreenConfigSize);
    if (cmd == FUNC_CONFIG && p)
        entry.Block.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + FuncConfigSize);
    if (cmd == CHANGE_CONFIG && p) {
        auto* cfg = static_cast<TChartConfig*>(p);
        for (int i = 0; i < cfg->GetPanelCount(); ++i)
            entry.Ratios.push_back(cfg->GetPanelRatio(i));
    }
    // DOVANTRIX_CHART_LOG=1 also writes each command to the standard error.
    static const bool echo = [] {
        const char* v = std::getenv("DOVANTRIX_CHART_LOG");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (echo)
        std::fprintf(stderr, "chart module: %s\n", ChartModuleCommandText(entry).c_str());
    // A chart that runs for hours keeps its latest commands only.
    if (log_.size() >= MaxLog)
        log_.erase(log_.begin(), log_.begin() + MaxLog / 2);
    log_.push_back(std::move(entry));
    if (auto it = script_.find(cmd); it != script_.end())
        return it->second;

    switch (cmd) {
    case SCREEN_CONFIG: screen_ = static_cast<const uint8_t*>(p); break;
    case FUNC_CONFIG: func_ = static_cast<const uint8_t*>(p); break;
    case CHANGE_CONFIG: config_ = static_cast<TChartConfig*>(p); break;
    case REPAINT:
        // A new bar brings the newest back into view.
        if (a == 100)
            scroll_ = 0;
        break;
    case FULL_DATA: fullData_ = a != 0; break;
    case CLEAR:
        fullData_ = a != 0;
        scroll_ = 0;
        break;
    case REFRESH_CONFIG: break;
    case MODULE_CONFIG_A: moduleA_ = p; break;
    case MODULE_CONFIG_B: moduleB_ = p; break;
    case CANDLE_COUNT: candleCount_ = std::max(0, a); break;
    case ITEM_INDEX: return view_->IndexAt(a);
    case VAL_TO_PIX: return b == 1 ? view_->YOfVolume(a) : view_->YOfPrice(a);
    case INDEX_X_POS: return view_->XOf(a);
    default: return 0;
    }
    view_->Invalidate();
    return 1;
}

// One of this module's live forms, or null for anything else.
TChartForm* Known(TForm* form)
{
    for (TChartForm* f : Forms())
        if (static_cast<TForm*>(f) == form)
            return f;
    return nullptr;
}

} // namespace

CHART_EXPORT TForm* _InitChart(TApplication*, TWinControl* Owner, TChartData* Data, int Style)
{
#ifdef CHART_MODULE_NO_FORM
    constexpr bool givesForm = false;  // the broken build that makes no form
#else
    constexpr bool givesForm = true;
#endif
    if (!Owner || !givesForm)
        return nullptr;
    return new TChartForm(Owner, Data, Style);
}

CHART_EXPORT void SetFunctor(TForm* Form, TChartFunctor Callback)
{
    if (TChartForm* f = Known(Form))
        f->functor_ = Callback;
}

CHART_EXPORT int ChartSetData(TForm* Form, int Cmd, int A, int B, void* P, void* Q)
{
    TChartForm* f = Known(Form);
    return f ? f->Command(Cmd, A, B, P, Q) : 0;
}

CHART_EXPORT void ChartInvalidate(TForm* Form)
{
    if (TChartForm* f = Known(Form))
        f->view_->Invalidate();
}

#ifndef CHART_MODULE_NO_DESTROY
CHART_EXPORT void DestroyChart(TForm* Form)
{
    delete Known(Form);
}
#endif

CHART_EXPORT const std::vector<TChartModuleCommand>* ChartModuleLog(TForm* Form)
{
    TChartForm* f = Known(Form);
    return f ? &f->log_ : nullptr;
}

CHART_EXPORT void ChartModuleClearLog(TForm* Form)
{
    if (TChartForm* f = Known(Form))
        f->log_.clear();
}

CHART_EXPORT void ChartModuleScript(TForm* Form, int Cmd, int Result)
{
    if (TChartForm* f = Known(Form))
        f->script_[Cmd] = Result;
}

CHART_EXPORT int ChartModuleFire(TForm* Form, int Cmd, int A, int B, void* P, void* Q)
{
    TChartForm* f = Known(Form);
    if (!f || !f->functor_)
        return 0;
    return f->functor_(f->owner_, Cmd, A, B, P, Q);
}

CHART_EXPORT int ChartModuleForms() { return int(Forms().size()); }
