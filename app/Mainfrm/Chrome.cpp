// The frame's own window chrome: it has no window-system border, so it paints its border,
// lets the user resize it by its margins, the ticker bar and the right dock, and move it
// by the title panel and the logo, and carries its own minimize, maximize, restore and
// close buttons. Also the menu panel's buttons (companion requests and two screens), the
// lock button with the 100 ms interface timer, the clock labels, the short charts and
// chart-window commands, the stock memos and the side bar.
#include "app/Mainfrm.h"

#include "app/Framemarket.h"
#include "controls/Zqimgbutton.h"
#include "controls/Zqlabel.h"
#include "controls/Zqtickercontrol.h"
#include "core/Zqglobal/Masters.h"
#include "platform/Codec.h"
#include "platform/ExtCtrls.h"
#include "platform/FileOps.h"
#include "platform/IniFiles.h"
#include "platform/TextFader.h"
#include "platform/ToolPack.h"
#include "platform/WindowMoveSize.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr TColor TitleColor = RGB(35, 55, 100), CenterColor = RGB(241, 241, 241), FrameColor = RGB(116, 116, 116);
constexpr int TitleHeight = 39, CenterHeight = 36, TickerHeight = 56, Margin = 3, RightDockWidth = 5;
constexpr int MinFrameWidth = 234, MinFrameHeight = 80;

// A plain panel of one colour; the frame binds its mouse events.
class TChromePanel : public TCustomControl {
public:
    explicit TChromePanel(TComponent* AOwner) : TCustomControl(AOwner)
    {
        ControlStyle() << csAcceptsControls << csDoubleClicks;
    }
    std::string ClassName() const override { return "TChromePanel"; }

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// The logo: the product's mark and name, white on the title panel's blue.
class TChromeLogo : public TGraphicControl {
public:
    explicit TChromeLogo(TComponent* AOwner) : TGraphicControl(AOwner) { ControlStyle() << csDoubleClicks; }
    std::string ClassName() const override { return "TChromeLogo"; }

protected:
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Pen()->SetColor(RGB(255, 255, 255));
        c->Brush()->SetColor(RGB(80, 140, 220));
        c->RoundRect(0, 4, 22, 26, 6, 6);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(RGB(255, 255, 255));
        c->Font()->SetStyle(TFontStyles() << fsBold);
        c->TextOut(6, 7, "D");
    }
};

// The pictures of the window buttons, drawn here: white strokes on the title panel.
void DrawWindowGlyph(TBitmap* b, char kind, TColor back)
{
    b->SetSize(22, 22);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(back);
    c->FillRect({0, 0, 22, 22});
    c->Pen()->SetColor(RGB(255, 255, 255));
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    switch (kind) {
    case '_': c->MoveTo(6, 15), c->LineTo(16, 15); break;
    case 'M': c->Rectangle(6, 6, 16, 16), c->MoveTo(6, 7), c->LineTo(16, 7); break;
    case 'R': c->Rectangle(8, 5, 17, 13), c->Rectangle(5, 9, 14, 17); break;
    case 'X': c->MoveTo(6, 6), c->LineTo(16, 16), c->MoveTo(15, 6), c->LineTo(5, 16); break;
    }
}

TZQImgButton* WindowButton(TfrmAMain* frame, TWinControl* parent, const char* name, char kind)
{
    auto* b = new TZQImgButton(frame);
    b->SetName(name);
    b->SetParent(parent);
    TBitmap up, over;
    DrawWindowGlyph(&up, kind, TitleColor);
    DrawWindowGlyph(&over, kind, kind == 'X' ? RGB(200, 40, 40) : RGB(60, 85, 140));
    b->SetButtonImage(&up);
    b->SetMouseOverImage(&over);
    b->SetMouseDownImage(&over);
    b->SetBounds(0, 9, 22, 22);
    return b;
}

bool IsStockCode(int code) { return code >= 10000000 && code <= 29999999; }

// A memo file's text: rich text as its plain text, else the bytes as code page 949.
std::string PlainMemoText(const std::string& bytes)
{
    if (bytes.rfind("{\\rtf", 0) != 0)
        return FromCp949(bytes);
    // Control words and destinations are dropped; \par and \line end a line, \'hh is
    // a byte of the text's code page, \uN a character, \\ \{ \} the characters.
    std::string raw;        // code page 949 bytes of the running text
    std::string out;        // decoded
    std::vector<int> skip;  // per group: whether its text is dropped
    bool skipping = false;
    auto flush = [&] {
        out += FromCp949(raw);
        raw.clear();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        char ch = bytes[i];
        if (ch == '{') {
            skip.push_back(skipping);
            // Font, colour and style tables and starred destinations hold no text.
            static const char* const tables[] = {"\\fonttbl", "\\colortbl", "\\stylesheet", "\\info", "\\*", "\\pict"};
            for (const char* t : tables)
                if (bytes.compare(i + 1, std::strlen(t), t) == 0)
                    skipping = true;
            continue;
        }
        if (ch == '}') {
            if (!skip.empty())
                skipping = skip.back(), skip.pop_back();
            continue;
        }
        if (ch == '\r' || ch == '\n')
            continue;
        if (ch != '\\') {
            if (!skipping)
                raw += ch;
            continue;
        }
        if (i + 1 >= bytes.size())
            break;
        char next = bytes[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            if (!skipping)
                raw += next;
            ++i;
            continue;
        }
        if (next == '\'' && i + 3 < bytes.size()) {
            int v = 0;
            try {
                v = std::stoi(bytes.substr(i + 2, 2), nullptr, 16);
            } catch (...) {
                v = -1;
            }
            if (v >= 0 && !skipping)
                raw += static_cast<char>(v);
            i += 3;
            continue;
        }
        // A control word: letters, an optional number, one optional blank.
        size_t j = i + 1;
        while (j < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[j])))
            ++j;
        std::string word = bytes.substr(i + 1, j - i - 1);
        size_t numberAt = j;
        if (j < bytes.size() && (bytes[j] == '-' || std::isdigit(static_cast<unsigned char>(bytes[j]))))
            ++j;
        while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j])))
            ++j;
        std::string number = bytes.substr(numberAt, j - numberAt);
        if (j < bytes.size() && bytes[j] == ' ')
            ++j;
        i = j - 1;
        if (skipping)
            continue;
        if (word == "par" || word == "line") {
            raw += '\n';
        } else if (word == "tab") {
            raw += '\t';
        } else if (word == "u" && !number.empty()) {
            flush();
            long v = std::strtol(number.c_str(), nullptr, 10);
            if (v < 0)
                v += 65536;
            char32_t c = static_cast<char32_t>(v);
            out += Utf32ToUtf8(std::u32string_view(&c, 1));
            // The substitute character that follows \u.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\\' && i + 2 < bytes.size() && bytes[i + 2] == '\'')
                i += 4;
            else if (i + 1 < bytes.size() && bytes[i + 1] != '\\' && bytes[i + 1] != '{' && bytes[i + 1] != '}')
                i += 1;
        }
    }
    flush();
    // The last paragraph mark ends the text rather than starting an empty line.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

// ------------------------------------------------------------------- building

void TfrmAMain::BuildChrome()
{
    SetColor(FrameColor);
    SetMinimumSize(MinFrameWidth, MinFrameHeight);

    // The frame's own surface under everything: the border, and the margins that resize.
    FrameBorder = new TPaintBox(this);
    FrameBorder->SetName("FrameBorder");
    FrameBorder->SetParent(this);
    FrameBorder->OnPaint = [this](TObject* S) { FormPaint(S); };
    FrameBorder->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        FormMouseDown(S, B, Sh, X, Y);
    };
    FrameBorder->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { FormMouseMove(S, Sh, X, Y); };
    OnMouseDown = FrameBorder->OnMouseDown;
    OnMouseMove = FrameBorder->OnMouseMove;

    // The title panel: logo, title, code box, market state, clocks, top-menu buttons and
    // the window buttons.
    auto* title = new TChromePanel(this);
    pnlTopMenu = title;
    title->SetName("pnlTopMenu");
    title->SetParent(this);
    title->SetColor(TitleColor);
    title->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        pnlTopMenuMouseDown(S, B, Sh, X, Y);
    };
    title->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { pnlTopMenuMouseMove(S, Sh, X, Y); };
    title->OnDblClick = [this](TObject* S) { btn_restoreClick(S); };
    imgLogo = new TChromeLogo(this);
    imgLogo->SetName("imgLogo");
    imgLogo->SetParent(title);
    imgLogo->SetBounds(8, 5, 24, 30);
    imgLogo->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        imgLogoMouseDown(S, B, Sh, X, Y);
    };
    imgLogo->OnDblClick = [this](TObject* S) { btn_restoreClick(S); };
    imgLogo->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { imgLogoMouseMove(S, Sh, X, Y); };
    // The title band's controls stand on the title panel, white on its blue.
    lblTitle->SetLeft(imgLogo->Left() + imgLogo->Width() + 6);
    lblTitle->SetWidth(110 - lblTitle->Left());
    for (TControl* c : std::initializer_list<TControl*>{lblTitle, jcbJongmok, lblState, lblClock, lblClock2, lblClock3}) {
        c->SetParent(title);
        c->SetTop(c->Top() + 4);
        if (auto* label = dynamic_cast<TZQLabel*>(c)) {
            label->SetTransparent(false);
            label->SetColor(TitleColor);
            label->Font()->SetColor(RGB(255, 255, 255));
        }
    }
    btn_minimize = WindowButton(this, title, "btn_minimize", '_');
    btn_maximize = WindowButton(this, title, "btn_maximize", 'M');
    btn_restore = WindowButton(this, title, "btn_restore", 'R');
    btn_close = WindowButton(this, title, "btn_close", 'X');
    btn_restore->SetVisible(false);
    btn_minimize->OnClick = [this](TObject* S) { btn_minimizeClick(S); };
    btn_maximize->OnClick = [this](TObject* S) { btn_restoreClick(S); };
    btn_restore->OnClick = [this](TObject* S) { btn_restoreClick(S); };
    btn_close->OnClick = [this](TObject* S) { btn_closeClick(S); };

    // The centre menu panel: chart, screens of the companion, current value, interest,
    // the lock; the news line at its right.
    auto* center = new TChromePanel(this);
    pnlCenterMenu = center;
    center->SetName("pnlCenterMenu");
    center->SetParent(this);
    center->SetColor(CenterColor);
    int x = 6;
    auto button = [&](const char* name, const char* caption, int width, void (TfrmAMain::*click)(TObject*)) {
        auto* b = new TZQImgButton(this);
        b->SetName(name);
        b->SetParent(center);
        b->SetCaption(caption);
        b->SetBounds(x, 6, width, 24);
        b->OnClick = [this, click](TObject* S) { (this->*click)(S); };
        x += width + 4;
        return b;
    };
    btnOpenChart = button("btnOpenChart", "새차트", 58, &TfrmAMain::btnOpenChartClick);
    btnM_Jongmok = button("btnM_Jongmok", "종목검색", 64, &TfrmAMain::btnM_JongmokClick);
    btnM_TukJing = button("btnM_TukJing", "특징주", 56, &TfrmAMain::btnM_TukJingClick);
    btnM_JongHab = button("btnM_JongHab", "종합분석", 64, &TfrmAMain::btnM_JongHabClick);
    btnM_MiNi = button("btnM_MiNi", "미니차트", 64, &TfrmAMain::btnM_MiNiClick);
    btnM_Chart = button("btnM_Chart", "분석차트", 64, &TfrmAMain::btnM_ChartClick);
    btnM_Siwhang = button("btnM_Siwhang", "시황", 44, &TfrmAMain::btnM_SiwhangClick);
    btnM_CurVal = button("btnM_CurVal", "현재가", 56, &TfrmAMain::btnM_CurValClick);
    btnM_Gansim = button("btnM_Gansim", "관심종목", 64, &TfrmAMain::btnM_GansimClick);
    btnM_DayChart = button("btnM_DayChart", "일봉차트", 64, &TfrmAMain::btnM_DayChartClick);
    btnUnLock = button("btnUnLock", "잠금해제", 64, &TfrmAMain::btnLockClick);
    btnLock = button("btnLock", "잠금", 64, &TfrmAMain::btnLockClick);
    btnM_DayChart->SetVisible(false);
    btnLock->SetVisible(false);
    // The shown buttons side by side; the two lock buttons share one place.
    x = 6;
    for (TZQImgButton* b : {btnOpenChart, btnM_Jongmok, btnM_TukJing, btnM_JongHab, btnM_MiNi, btnM_Chart,
                            btnM_Siwhang, btnM_CurVal, btnM_Gansim, btnM_DayChart, btnUnLock}) {
        if (!b->Visible())
            continue;
        b->SetLeft(x);
        x += b->Width() + 4;
    }
    btnLock->SetLeft(btnUnLock->Left());
    cbNewsList->SetParent(center);

    // The right dock (a 5-pixel edge that resizes; the side bar docks there) and the
    // bottom dock of the price bar.
    TBDockR = new TToolDock(this);
    TBDockR->SetName("TBDockR");
    TBDockR->SetParent(this);
    TBDockR->SetPosition(dpRight);
    TBDockR->SetAlign(alNone); // placed by the chrome's layout
    TBDockR->SetMinThickness(RightDockWidth);
    TBDockR->SetColor(TitleColor);
    TBDockR->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        TBDockRMouseDown(S, B, Sh, X, Y);
    };
    TBDockR->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { TBDockRMouseMove(S, Sh, X, Y); };
    tbSideBar = new TToolWindow(this);
    tbSideBar->SetName("tbSideBar");
    tbSideBar->SetCaption("사이드바");
    tbSideBar->SetClientAreaSize(200, 300);
    tbSideBar->SetVisible(false);
    tbSideBar->SetCurrentDock(TBDockR);
    tbSideBar->OnVisibleChanged = [this](TObject* S) { tbSideBarVisibleChanged(S); };
    TBDockBottom = new TToolDock(this);
    TBDockBottom->SetName("TBDockBottom");
    TBDockBottom->SetParent(this);
    TBDockBottom->SetPosition(dpBottom);
    TBDockBottom->SetAlign(alNone);
    BuildPriceBar();

    // The ticker bar with the four tickers.
    auto* ticker = new TChromePanel(this);
    tbTicker = ticker;
    ticker->SetName("tbTicker");
    ticker->SetParent(this);
    ticker->SetColor(CenterColor);
    ticker->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        tbTickerMouseDown(S, B, Sh, X, Y);
    };
    ticker->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { tbTickerMouseMove(S, Sh, X, Y); };
    for (TZQTickerControl* t : Market->Tickers)
        t->SetParent(ticker);
    Market->OnShowClockLabels = [this](bool Large) { ShowClockLabels(Large); };

    Timer1->OnTimer = [this](TObject* S) { Timer1Timer(S); };
    // The short-chart keys (the frame previews every key); others to the handler before.
    TKeyEvent keyDown = OnKeyDown;
    OnKeyDown = [this, keyDown](TObject* S, uint16_t& Key, TShiftState Shift) {
        if (FormShortCut(Key, Shift))
            Key = 0;
        else if (keyDown)
            keyDown(S, Key, Shift);
    };
    Global->OnGetMemo = [this](TObject* S, std::string& Text, int Code) { GlobalGetMemo(S, Text, Code); };
    // The side bar's inter-data; the rest to the handler before.
    TZQInterDataEvent previous = Manager->OnInterData;
    Manager->OnInterData = [this, previous](TObject* S, int C, int A, int B, void* P, void* Q) {
        if (!ChromeInterData(C, A, B, P, Q) && previous)
            previous(S, C, A, B, P, Q);
    };
    // The lower tool panel and the left dock are placed with the rest.
    if (pnlBottomMenu)
        pnlBottomMenu->SetAlign(alNone);
    TNotifyEvent resized = OnResize;
    OnResize = [this, resized](TObject* S) {
        LayoutChrome();
        FormResize(S);
        if (resized)
            resized(S);
    };
    LayoutChrome();
}

void TfrmAMain::LayoutChrome()
{
    // Placing a dock can make it arrange its bars, which asks for the layout again.
    if (!pnlTopMenu || ChromeLayingOut)
        return;
    ChromeLayingOut = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{ChromeLayingOut};
    const int w = Width(), h = Height();
    FrameBorder->SetBounds(0, 0, w, h);
    pnlTopMenu->SetBounds(0, 0, w, TitleHeight);
    int bx = w - 8 - 22;
    btn_close->SetLeft(bx);
    bx -= 24;
    btn_restore->SetLeft(bx);
    btn_maximize->SetLeft(bx);
    bx -= 24;
    btn_minimize->SetLeft(bx);
    // In the normal state the maximize button shows.
    if (WindowState() == wsNormal) {
        btn_maximize->SetVisible(true);
        btn_restore->SetVisible(false);
    }
    // The right dock widens with the side bar docked in it.
    const int dockWidth = std::max(RightDockWidth, TBDockR->Width());
    const int inner = std::max(0, w - dockWidth);
    pnlCenterMenu->SetBounds(Margin, TitleHeight, inner - Margin, CenterHeight);
    int newsLeft = btnLock->Left() + btnLock->Width() + 12;
    cbNewsList->SetBounds(newsLeft, 7, std::max(0, pnlCenterMenu->Width() - newsLeft - 6), 22);
    // From the top: title, menu panel, the menu bar's dock; from the bottom: the ticker
    // bar, the price bar's dock, the lower tool panel; the left dock between them.
    int y = TitleHeight + (pnlCenterMenu->Visible() ? CenterHeight : 0);
    if (dkTop) {
        dkTop->SetBounds(Margin, y, inner - Margin, dkTop->Height());
        y += dkTop->Height();
    }
    const bool tickerShown = tbTicker->Visible();
    int tickerTop = std::max(y, h - Margin - (tickerShown && TickerAtBottom ? TickerHeight : 0));
    if (TickerAtBottom) {
        tbTicker->SetBounds(Margin, tickerTop, inner - Margin, TickerHeight);
    } else {
        tbTicker->SetBounds(Margin, y, inner - Margin, TickerHeight);
        if (tickerShown)
            y += TickerHeight;
        tickerTop = std::max(y, tickerTop);
    }
    int tw = (tbTicker->Width() >> 2) - 1;
    for (size_t i = 0; i < Market->Tickers.size(); ++i)
        Market->Tickers[i]->SetBounds(static_cast<int>(i) * (tw + 1), 2, tw, TickerHeight - 4);
    int dockHeight = tbPrices && tbPrices->Visible() && tbPrices->CurrentDock() == TBDockBottom
                         ? tbPrices->NeededSize().cy
                         : 0;
    int bottomTop = std::max(y, tickerTop - dockHeight);
    TBDockBottom->SetBounds(Margin, bottomTop, inner - Margin, dockHeight);
    if (pnlBottomMenu && pnlBottomMenu->Visible()) {
        bottomTop = std::max(y, bottomTop - pnlBottomMenu->Height());
        pnlBottomMenu->SetBounds(Margin, bottomTop, inner - Margin, pnlBottomMenu->Height());
    }
    if (TBDockLeft)
        TBDockLeft->SetBounds(Margin, y, TBDockLeft->Width(), std::max(0, bottomTop - y));
    TBDockR->SetBounds(w - dockWidth, TitleHeight, dockWidth, std::max(0, h - TitleHeight));
}

void TfrmAMain::PlaceTickerBar(bool AtBottom)
{
    TickerAtBottom = AtBottom;
    LayoutChrome();
}

// ------------------------------------------------------------------- border and edges

void TfrmAMain::FormPaint(TObject*)
{
    TCanvas* c = FrameBorder->Canvas();
    const int w = Width(), h = Height();
    c->Brush()->SetColor(Color());
    c->FillRect({0, 0, w, h});
    c->Pen()->SetColor(TitleColor);
    c->Pen()->SetWidth(5);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(1, 0, w - 5, h);
    c->MoveTo(w - 2, 0);
    c->LineTo(w - 2, h);
    c->Pen()->SetWidth(1);
}

int TfrmAMain::ChromeSizeDirection(TChromeArea Area, int X, int Y, int W, int H)
{
    switch (Area) {
    case caFrame:
    case caTicker:
        if (X > W - 10 && Y > H - 10)
            return WMSZ_BOTTOMRIGHT;
        if (X < 10 && Y > H - 10)
            return WMSZ_BOTTOMLEFT;
        if (X < 6)
            return WMSZ_LEFT;
        if (X > W - (Area == caTicker ? 6 : 11))
            return WMSZ_RIGHT;
        if (Y > H - 6)
            return WMSZ_BOTTOM;
        return 0;
    case caRightDock:
        return WMSZ_RIGHT;
    case caTitle:
        if (X < 10 && Y < 10)
            return WMSZ_TOPLEFT;
        if (X < 5)
            return WMSZ_LEFT;
        if (X > W - 5 && Y < 5)
            return WMSZ_TOPRIGHT;
        if (Y < 5)
            return WMSZ_TOP;
        return 0;
    }
    return 0;
}

TCursor TfrmAMain::ChromeCursor(TChromeArea Area, int X, int Y, int W, int H)
{
    switch (Area) {
    case caFrame:
    case caTicker:
        if (X < 6)
            return Y > H - 10 ? crSizeNESW : crSizeWE;
        if (X > W - (Area == caTicker ? 6 : 11))
            return Y > H - 10 ? crSizeNWSE : crSizeWE;
        return Y > H - 6 ? crSizeNS : crDefault;
    case caRightDock:
        return crSizeWE;
    case caTitle:
        switch (ChromeSizeDirection(caTitle, X, Y, W, H)) {
        case WMSZ_TOPLEFT: return crSizeNWSE;
        case WMSZ_LEFT: return crSizeWE;
        case WMSZ_TOPRIGHT: return crSizeNESW;
        case WMSZ_TOP: return crSizeNS;
        default: return crDefault;
        }
    }
    return crDefault;
}

namespace {

// The mouse is let go and the window system sizes or moves the frame.
void StartChrome(TfrmAMain* frame, WPARAM command)
{
    ReleaseCapture();
    frame->Perform(WM_SYSCOMMAND, command, 0);
}

} // namespace

void TfrmAMain::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft || WindowState() != wsNormal)
        return;
    if (int d = ChromeSizeDirection(caFrame, X, Y, Width(), Height()))
        StartChrome(this, SC_SIZE + d);
}

void TfrmAMain::FormMouseMove(TObject*, TShiftState, int X, int Y)
{
    TCursor c = WindowState() == wsNormal ? ChromeCursor(caFrame, X, Y, Width(), Height()) : crDefault;
    FrameBorder->SetCursor(c);
    SetCursor(c);
}

void TfrmAMain::tbTickerMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft || WindowState() != wsNormal)
        return;
    if (int d = ChromeSizeDirection(caTicker, X, Y, tbTicker->Width(), tbTicker->Height()))
        StartChrome(this, SC_SIZE + d);
}

void TfrmAMain::tbTickerMouseMove(TObject*, TShiftState, int X, int Y)
{
    tbTicker->SetCursor(WindowState() == wsNormal ? ChromeCursor(caTicker, X, Y, tbTicker->Width(), tbTicker->Height())
                                                  : crDefault);
}

void TfrmAMain::TBDockRMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft && WindowState() == wsNormal)
        StartChrome(this, SC_SIZE + WMSZ_RIGHT);
}

void TfrmAMain::TBDockRMouseMove(TObject*, TShiftState, int, int)
{
    TBDockR->SetCursor(WindowState() == wsNormal ? crSizeWE : crDefault);
}

void TfrmAMain::pnlTopMenuMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft)
        return;
    if (WindowState() == wsMaximized) {
        StartChrome(this, SC_MOVE + HTCAPTION);
        NudgeHeight();
        return;
    }
    if (int d = ChromeSizeDirection(caTitle, X, Y, pnlTopMenu->Width(), pnlTopMenu->Height())) {
        StartChrome(this, SC_SIZE + d);
        return;
    }
    StartChrome(this, SC_MOVE + HTCAPTION);
    NudgeHeight();
}

void TfrmAMain::pnlTopMenuMouseMove(TObject*, TShiftState, int X, int Y)
{
    pnlTopMenu->SetCursor(WindowState() == wsNormal
                              ? ChromeCursor(caTitle, X, Y, pnlTopMenu->Width(), pnlTopMenu->Height())
                              : crDefault);
}

void TfrmAMain::imgLogoMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft)
        StartChrome(this, SC_MOVE + HTCAPTION);
}

void TfrmAMain::imgLogoMouseMove(TObject*, TShiftState, int, int)
{
    // Over the logo the cursor is the default one (the panel's shows through it).
    pnlTopMenu->SetCursor(crDefault);
}

void TfrmAMain::NudgeHeight()
{
    // Docked bars lay themselves out again when the frame's size changes.
    SetHeight(Height() + (NudgeDown ? 1 : -1));
    NudgeDown = !NudgeDown;
}

// ------------------------------------------------------------------- window buttons

void TfrmAMain::btn_minimizeClick(TObject*) { Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0); }

void TfrmAMain::btn_restoreClick(TObject*)
{
    if (WindowState() != wsNormal) {
        // Back from maximised: the bounds it had before (a minimised frame kept its own).
        bool wasMaximized = WindowState() == wsMaximized;
        SetWindowState(wsNormal);
        if (wasMaximized && NormalBounds.Width() > 0 && NormalBounds.Height() > 0)
            SetBounds(NormalBounds.Left, NormalBounds.Top, NormalBounds.Width(), NormalBounds.Height());
        btn_maximize->SetVisible(true);
        btn_restore->SetVisible(false);
        return;
    }
    NormalBounds = BoundsRect();
    SetWindowState(wsMaximized);
    TRect area = MonitorWorkArea(this);
    if (area.Width() > 0 && area.Height() > 0)
        SetBounds(area.Left, area.Top, area.Width(), area.Height());
    btn_maximize->SetVisible(false);
    btn_restore->SetVisible(true);
}

void TfrmAMain::ApplyFrameBounds()
{
    if (Settings.Width > 0 && Settings.Height > 0)
        SetBounds(Settings.Left, Settings.Top, Settings.Width, Settings.Height);
}

void TfrmAMain::TakeFrameBounds()
{
    TRect r = WindowState() == wsMaximized && NormalBounds.Width() > 0 ? NormalBounds : BoundsRect();
    Settings.Left = r.Left;
    Settings.Top = r.Top;
    Settings.Width = r.Width();
    Settings.Height = r.Height();
}

// ------------------------------------------------------------------- menu panel

void TfrmAMain::RequestFromAnalyzer(int Request, int Code)
{
    PostToAnalyzer(pmPosition, static_cast<WPARAM>(Left()), static_cast<LPARAM>(Top()));
    PostToAnalyzer(pmSetBCode2, static_cast<WPARAM>(Request), static_cast<LPARAM>(Code));
}

namespace {

int TopCode(const TfrmAMain* f)
{
    TScene* top = f->TopChart();
    return top ? top->BCode : 0;
}

int TopStockCode(const TfrmAMain* f)
{
    int code = TopCode(f);
    return IsStockCode(code) ? code : 0;
}

} // namespace

void TfrmAMain::btnM_JongHabClick(TObject*) { RequestFromAnalyzer(300, TopCode(this)); }
void TfrmAMain::btnM_JongmokClick(TObject*) { RequestFromAnalyzer(301, TopStockCode(this)); }
void TfrmAMain::btnM_ChartClick(TObject*) { RequestFromAnalyzer(302, TopStockCode(this)); }
void TfrmAMain::btnM_MiNiClick(TObject*) { RequestFromAnalyzer(303, TopCode(this)); }
void TfrmAMain::btnM_DayChartClick(TObject*) { RequestFromAnalyzer(305, TopStockCode(this)); }
void TfrmAMain::btnM_TukJingClick(TObject*) { RequestFromAnalyzer(306, 0); }
void TfrmAMain::btnM_CurValClick(TObject*) { OpenScreen(200101); }
void TfrmAMain::btnM_GansimClick(TObject*) { OpenScreen(400101); }

void TfrmAMain::btnOpenChartClick(TObject*)
{
    ShowAnalysisTools();
    OpenChartByCode(0, true);
}

void TfrmAMain::btnLockClick(TObject*)
{
    Locked = !Locked;
    btnUnLock->SetVisible(!Locked);
    btnLock->SetVisible(Locked);
}

TfrmAMain::TInterfaceVisibility TfrmAMain::InterfaceVisibility(bool Charts, bool ALocked, bool ScreenToolbar,
                                                               bool AnalTool)
{
    if (!ALocked)
        return {Charts, Charts};
    return {ScreenToolbar || Charts, AnalTool || Charts};
}

void TfrmAMain::Timer1Timer(TObject*)
{
    if (Application->Terminated())
        return;
    ApplyInterfaceVisibility(InterfaceVisibility(MDIChildCount() > 0, Locked, ScreenToolbarFlag, AnalToolFlag));
    // The top-menu buttons are white and open their pop-ups while the program is in the
    // foreground (its screens are windows of their own here, and a top-menu pop-up keeps
    // it there), silver and inert otherwise.
    bool foreground = ApplicationIsForeground();
    if (foreground != WasForeground) {
        WasForeground = foreground;
        BuildTopMenuButtons(foreground);
    }
}

void TfrmAMain::ApplyInterfaceVisibility(const TInterfaceVisibility& Shown)
{
    if (!pnlBottomMenu || !tbAnal)
        return;
    if (pnlBottomMenu->Visible() == Shown.BottomMenu && tbAnal->Visible() == Shown.Anal)
        return;
    pnlBottomMenu->SetVisible(Shown.BottomMenu);
    tbAnal->SetVisible(Shown.Anal);
    LayoutChrome();
}

void TfrmAMain::DayOfWeekText(int Day, std::string& Text)
{
    static const char* const Days[7] = {"월", "화", "수", "목", "금", "토", "일"};
    if (Day >= 1 && Day <= 7)
        Text = Days[Day - 1];
}

void TfrmAMain::ShowClockLabels(bool Large)
{
    lblClock2->SetVisible(Large);
    lblClock3->SetVisible(Large);
    lblClock->SetVisible(!Large);
}

// ------------------------------------------------------------------- short charts

void TfrmAMain::ShortCutMenu1Click(TObject* Sender)
{
    auto* item = dynamic_cast<TComponent*>(Sender);
    if (!item || !Global)
        return;
    int n = static_cast<int>(item->Tag());
    if (n < 1 || n > 10)
        return;
    if (ApplyToAllCharts)
        Global->SceneList->ControlCodeToAllChart(15000, n, nullptr);
    else
        Global->SceneList->ControlCodeToTopChart(15000, n, nullptr);
}

bool TfrmAMain::FormShortCut(uint16_t Key, TShiftState Shift)
{
    if (!Shift.Contains(ssShift) || Key < VK_F1 || Key > VK_F1 + 9 || !Global)
        return false;
    Global->SceneList->ControlCodeToTopChart(15000, Key - VK_F1 + 1, nullptr);
    return true;
}

std::vector<std::string> TfrmAMain::tiShortChartListPopup()
{
    std::vector<std::string> titles;
    for (int n = 1; n <= 10; ++n)
        titles.push_back(ShortChartTitle(n));
    return titles;
}

void TfrmAMain::ChartReturnMenuClick(TObject*)
{
    if (TCustomForm* child = ActiveMDIChild())
        child->SetWindowState(wsNormal);
}

void TfrmAMain::tiHighLowClick(TObject*)
{
    // The check follows "캔들위상한가하한가" (the charts show the upper and lower price
    // limits), as the settings and the chart settings dialog leave it.
    HighLowChecked = Global->ChartOptions[94] == 0;
    Global->ChartOptions[94] = HighLowChecked ? 1 : 0;
    TSceneList* scenes = Global->SceneList.get();
    for (int i = 0; i < scenes->GetCount(); ++i)
        if (TScene* s = scenes->GetScenes(i); s && s->Chart)
            s->InterData(Manager, 30044, 0, 0, nullptr, nullptr);
}

// ------------------------------------------------------------------- memos

void TfrmAMain::GlobalGetMemo(TObject*, std::string& Text, int Code)
{
    Text.clear();
    const char* user = Global ? Global->UserPath() : nullptr;
    if (!user || !*user || !Global->MasterList)
        return;
    const char* jcode = Global->MasterList->BCodeToJCode(Code);
    std::string name = jcode ? jcode : "";
    // The short code names the file: letters and digits only, so it stays in the folder.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
        return;
    std::string folder = std::string(user) + "/종목메모/";
    ForceDirectories(folder);
    std::string file = folder + name + ".txt";
    if (!FileExists(file))
        return;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text = PlainMemoText(bytes);
    // A memo with a title line ("제목:") keeps only what follows its first line.
    if (text.find("제목:") != std::string::npos) {
        size_t end = text.find('\n');
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    // Lines as the rich edit gives them.
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    Text = out;
}

// ------------------------------------------------------------------- side bar

void TfrmAMain::tbSideBarVisibleChanged(TObject*)
{
    if (tbSideBar->Visible())
        Market->OpenSideBarScreen(*Global, Manager, tbSideBar, SideBarFlag);
    else
        Market->CloseSideBarScreen();
    LayoutChrome();
}

bool TfrmAMain::ChromeInterData(int Code, int, int B, void* P, void*)
{
    if (Code == 15002) {
        tbSideBar->SetVisible(B != 0);
        if (tiSideBar)
            tiSideBar->SetChecked(tbSideBar->Visible());
        return true;
    }
    if (Code == 30038) {
        // A report that is not sound changes nothing.
        if (!ReadPriceBarData(P))
            WriteLog("30038: 가격표시줄 자료가 올바르지 않습니다");
        return true;
    }
    return false;
}
