/*
 * Draws lines, shapes, text and images through Qt painters, with rectangles whose right and bottom
 * edges are exclusive. Fonts, pens and brushes hold plain values and report changes through
 * OnChange; they are turned into Qt objects when something is drawn. A drawing method gets a
 * painter from TGraphicsPeer::Begin, which saves its state, and gives it back with End, so a
 * non-null Begin must be paired with one End. For a bitmap, the outermost End closes the painter
 * and reports the change, which a picture holding the bitmap passes on. System colours stay
 * symbolic until ColorToRGB looks them up in a fixed palette.
 */
#include "platform/Graphics.h"
#include "platform/qt/Graphics.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <array>
#include <set>
#include <cstdio>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The fixed system palette (a light desktop scheme).
constexpr std::array<TColor, COLOR_SYSCOUNT> kSystemPalette = {
    RGB(200, 200, 200), // scroll bar
    RGB(0, 0, 0),       // background
    RGB(153, 180, 209), // active caption
    RGB(191, 205, 219), // inactive caption
    RGB(240, 240, 240), // menu
    RGB(255, 255, 255), // window
    RGB(100, 100, 100), // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(0, 0, 0),       // caption text
    RGB(180, 180, 180), // active border
    RGB(244, 247, 252), // inactive border
    RGB(171, 171, 171), // application workspace
    RGB(0, 120, 215),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(240, 240, 240), // button face
    RGB(160, 160, 160), // button shadow
    RGB(109, 109, 109), // grey text
    RGB(0, 0, 0),       // button text
    RGB(67, 78, 84),    // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(105, 105, 105), // 3D dark shadow
    RGB(227, 227, 227), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
};

// One row of the table that ColorToString reads from colour to name and StringToColor from name to
// colour.
struct NamedColor {
    TColor color;
    const char* name;
};

// Both searches stop at the first match, so if two constants had the same value, the one listed
// earlier would give the name.
constexpr NamedColor kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

// Resolves system colours first, because the red, green and blue parts can only be taken from a
// plain RGB value.
QColor ToQColor(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Drops the alpha byte, so the result is a plain colour and not a negative system one.
TColor FromQRgb(QRgb v) { return RGB(qRed(v), qGreen(v), qBlue(v)); }

// Compares without regard to case, for ASCII letters in the default C locale. The casts to
// unsigned char are needed because tolower is undefined for negative char values, which UTF-8
// bytes can be.
bool SameTextAscii(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

// Strings here are UTF-8. The length is passed along, so an embedded zero byte does not cut the
// text short.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// One on/off pattern per pen style for 1-pixel pens, in pixels.
const std::vector<int>& DashPattern(TPenStyle s)
{
    // Runs alternate on and off, starting with on: dash{18, 6} is 18 pixels drawn, then 6 skipped.
    // Each list has an even length, so a repeat starts with a drawn run again.
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
        dashDotDot{9, 3, 3, 3, 3, 3};
    switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    // An empty pattern means no gaps. psInsideFrame and psClear also end up here; callers deal
    // with psClear before asking for a pattern.
    default: return solid;
    }
}

// The pixels of a line from a to b without b (Bresenham).
std::vector<TPoint> LinePixels(TPoint a, TPoint b)
{
    // From (0, 0) to (4, 2), dx is 4, dy is 2 and err starts at 2, which gives (0, 0), (1, 0), (2,
    // 1), (3, 1). When both ends are equal the loop does not run and the list is empty.
    std::vector<TPoint> pts;
    int dx = std::abs(b.X - a.X), dy = std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx - dy, x = a.X, y = a.Y;
    // The longer side is the exact number of pixels, since each step moves along it by one and the
    // end is left out.
    pts.reserve(size_t(std::max(dx, dy)));
    while (x != b.X || y != b.Y) {
        pts.push_back({x, y});
        // Both tests use this one value, taken before err changes, so a single step can move in x
        // and in y and make a diagonal.
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return pts;
}

// Keeps the pixels that fall on the drawn runs of the pen style. The pattern starts afresh with
// each call, so a path that should carry its dashes round corners has to be passed as one list.
std::vector<TPoint> ApplyPattern(const std::vector<TPoint>& pts, TPenStyle style)
{
    const auto& pat = DashPattern(style);
    if (pat.empty())
        return pts;
    std::vector<TPoint> out;
    size_t seg = 0;
    int left = pat[0];
    for (const auto& p : pts) {
        // Even runs are drawn and odd ones skipped: with dot{3, 3}, pixels 0 to 2 stay, 3 to 5 go,
        // and 6 starts the next dot.
        if (seg % 2 == 0)
            out.push_back(p);
        if (--left == 0) {
            seg = (seg + 1) % pat.size();
            left = pat[seg];
        }
    }
    return out;
}

// Passes width and height instead of the corners, because the corner form of QRect counts the
// right and bottom pixels as inside.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

QBrush ToQBrush(const TBrush* b)
{
    QColor c = ToQColor(b->Color());
    switch (b->Style()) {
    case bsSolid: return QBrush(c);
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    }
    // Reached only by a value outside the listed styles, which is then treated as solid.
    return QBrush(c);
}

// Sets how new pixels combine with those already there. The change lasts until End restores the
// painter, so it is needed again after each Begin. Modes not listed draw as a plain copy.
void ApplyPenMode(QPainter* p, TPenMode m)
{
    switch (m) {
    case pmXor: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case pmNot: p->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case pmMask: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case pmMerge: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    default: p->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

// Removes single '&' marks (an accelerator prefix) and turns "&&" into "&".
std::string StripPrefix(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            // "Save && E&xit" becomes "Save & Exit". The second mark of a pair is skipped here so
            // that it is not taken as a new prefix; a lone mark at the end of the text is dropped.
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

} // namespace

// A negative value is a system colour whose low byte is the index into kSystemPalette; an index
// past the end gives black. Other values lose everything above the 24 colour bits.
TColor ColorToRGB(TColor c)
{
    if (c < 0) {
        int index = c & 0xFF;
        return index < COLOR_SYSCOUNT ? kSystemPalette[size_t(index)] : clBlack;
    }
    return c & 0xFFFFFF;
}

// Gives the constant's name when there is one, otherwise a dollar sign and eight hex digits, so
// 0x123456 becomes "$00123456". StringToColor reads both forms.
std::string ColorToString(TColor c)
{
    for (const auto& n : kColorNames)
        if (n.color == c)
            return n.name;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", unsigned(c));
    return buf;
}

// Accepts a colour name in either case, or a number. Throws EConvertError when the text is
// neither.
TColor StringToColor(const std::string& s)
{
    for (const auto& n : kColorNames)
        if (SameTextAscii(s, n.name))
            return n.color;
    std::string digits = s;
    if (!digits.empty() && digits[0] == '$')
        digits = "0x" + digits.substr(1);
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose: "0x" is hex, a leading 0 is octal, the rest decimal. The
    // 64-bit type holds values with the top bit set, such as $80000005, which would not fit a
    // signed 32-bit parse.
    long long v = std::strtoll(digits.c_str(), &end, 0);
    // The empty text needs its own test: strtoll stops at once on the terminating zero, which
    // would otherwise look like a complete number. Trailing characters and overflow are refused
    // too.
    if (digits.empty() || *end != '\0' || errno != 0)
        throw EConvertError("'" + s + "' is not a valid integer value");
    return TColor(int64_t(v));
}

// ---------------------------------------------------------------- fonts, pens, brushes

void TGraphicsObject::Changed()
{
    if (OnChange)
        OnChange(this);
}

TFont::TFont()
    : FName("Tahoma"), FHeight(-11), FColor(clWindowText), FCharset(DEFAULT_CHARSET),
      FPitch(fpDefault)
{
}

// Copies the fields directly and not through the setters, so listeners hear of one change instead
// of up to six, and of none when the fonts are already equal. A source that is not a font is left
// to the base class.
void TFont::Assign(TPersistent* Source)
{
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        if (*this == *f)
            return;
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FCharset = f->FCharset;
        FPitch = f->FPitch;
        FStyle = f->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

// Compares the six properties only; the cached Qt font is derived from them and plays no part.
bool TFont::operator==(const TFont& o) const
{
    return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor &&
           FCharset == o.FCharset && FPitch == o.FPitch && FStyle == o.FStyle;
}

// Defines a setter that stores and notifies only when the value really differs. This keeps
// OnChange handlers from running for nothing, for example when a temporary value equals the
// current one.
#define SETTER(Class, Name, Type, field)                                                           \
    void Class::Set##Name(Type v)                                                                 \
    {                                                                                             \
        if (field == v)                                                                           \
            return;                                                                               \
        field = v;                                                                                \
        Changed();                                                                                \
    }

// The width of a pen is not in this list because TPen::SetWidth also limits its range.
SETTER(TFont, Name, const std::string&, FName)
SETTER(TFont, Height, int, FHeight)
SETTER(TFont, Color, TColor, FColor)
SETTER(TFont, Charset, int, FCharset)
SETTER(TFont, Pitch, TFontPitch, FPitch)
SETTER(TFont, Style, TFontStyles, FStyle)
SETTER(TPen, Color, TColor, FColor)
SETTER(TPen, Style, TPenStyle, FStyle)
SETTER(TPen, Mode, TPenMode, FMode)
SETTER(TBrush, Color, TColor, FColor)
SETTER(TBrush, Style, TBrushStyle, FStyle)
#undef SETTER

int TFont::Size() const
{
    // Height = -Size * 96 / 72, rounded as the class library does.
    int h = FHeight < 0 ? -FHeight : FHeight;
    // Adding half the divisor rounds to the nearest point. At 96 pixels per inch the default
    // height of -11 gives (792 + 48) / 96 = 8.
    return (h * 72 + PixelsPerInch / 2) / PixelsPerInch;
}

// The stored height is negative, which Font takes as a pixel size without scaling. 8 points at 96
// pixels per inch give (768 + 36) / 72 = 11, so the height is -11 and Size returns 8 again.
void TFont::SetSize(int points) { SetHeight(-((points * PixelsPerInch + 36) / 72)); }

namespace {

const std::map<std::string, std::string>& FontFaces()
{
    static const std::map<std::string, std::string> kFaces = {
        {"굴림", "NanumGothic"},        {"Gulim", "NanumGothic"},   {"돋움", "NanumGothic"},
        {"Dotum", "NanumGothic"},       {"굴림체", "NanumGothicCoding"},
        {"GulimChe", "NanumGothicCoding"}, {"돋움체", "NanumGothicCoding"},
        {"DotumChe", "NanumGothicCoding"}, {"바탕", "NanumMyeongjo"}, {"Batang", "NanumMyeongjo"},
        {"맑은 고딕", "NanumBarunGothic"}, {"Tahoma", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"}, {"Arial", "DejaVu Sans"}, {"Courier New", "DejaVu Sans Mono"},
    };
    return kFaces;
}

} // namespace

// A name without an entry is returned as it is, so an installed family can be used directly.
std::string MapFontFamily(const std::string& name)
{
    auto it = FontFaces().find(name);
    return it == FontFaces().end() ? name : it->second;
}

std::vector<std::string> ScreenFontNames()
{
    std::set<std::string> names;
    for (const auto& [name, face] : FontFaces())
        names.insert(name);
    for (const QString& family : QFontDatabase::families())
        names.insert(family.toStdString());
    return {names.begin(), names.end()};
}

// The last Qt font built for a TFont, with the properties it was built from. Colour and character
// set are left out because the QFont does not depend on them. A new property that affects the
// QFont must be added here and to the comparison in Font.
struct TFont::Cache {
    std::string name;
    int height;
    TFontPitch pitch;
    TFontStyles style;
    QFont font;
};

// Defined here, after Cache, because destroying the owned cache needs the complete type.
TFont::~TFont() = default;

// Builds the Qt font for the current properties, or returns the cached one when name, height,
// pitch and style still match. The setters need not clear the cache, since a stale one fails this
// comparison.
QFont TGraphicsPeer::Font(const TFont& font)
{
    const auto& FCache = font.FCache;
    const auto& FName = font.FName;
    const int FHeight = font.FHeight;
    const TFontPitch FPitch = font.FPitch;
    const TFontStyles FStyle = font.FStyle;
    if (FCache && FCache->name == FName && FCache->height == FHeight && FCache->pitch == FPitch &&
        FCache->style == FStyle)
        return FCache->font;
    QFont f(Q(MapFontFamily(FName)));
    // Korean text falls back to NanumGothic when the face lacks the glyphs.
    f.setFamilies({Q(MapFontFamily(FName)), QStringLiteral("NanumGothic")});
    // A negative height is the pixel size itself, a positive one includes the space around the
    // letters and is scaled by 4/5: -11 gives 11, and 20 gives 16. Height 0 ends up as 1, as Qt
    // does not accept a pixel size of 0.
    int px = FHeight < 0 ? -FHeight : std::max(1, FHeight * 4 / 5);
    f.setPixelSize(std::max(1, px));
    f.setBold(FStyle.Contains(fsBold));
    f.setItalic(FStyle.Contains(fsItalic));
    f.setUnderline(FStyle.Contains(fsUnderline));
    f.setStrikeOut(FStyle.Contains(fsStrikeOut));
    if (FPitch == fpFixed)
        f.setFixedPitch(true);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Small text is drawn crisp, as the system's bitmap-like Korean faces are.
    if (px <= 16)
        f.setStyleStrategy(QFont::NoAntialias);
    // The key must hold the same values the font was built from, so it is stored together with the
    // font in one step.
    font.FCache = std::make_unique<TFont::Cache>(TFont::Cache{FName, FHeight, FPitch, FStyle, f});
    return f;
}

// Unlike TFont::Assign, this notifies even when nothing differs.
void TPen::Assign(TPersistent* Source)
{
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TPen::SetWidth(int v)
{
    // Negative widths become 0, and 0 is drawn like 1 by the line and outline code.
    if (v < 0)
        v = 0;
    if (FWidth == v)
        return;
    FWidth = v;
    Changed();
}

void TBrush::Assign(TPersistent* Source)
{
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        FColor = b->FColor;
        FStyle = b->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

// ---------------------------------------------------------------- canvas

struct TCanvas::TPainterStack : std::vector<QPainter*> {};

// A new canvas has its own pen, brush and font and no painters in use. Drawing needs a device set
// first; without one, Begin returns null and the drawing methods skip their output.
TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()),
      FPainters(std::make_unique<TPainterStack>())
{
}

TCanvas::~TCanvas() = default;

// Hands out the device's painter for one drawing operation, or null when there is no device or it
// cannot paint; in the latter case the device is told through Unavailable. End must be called only
// after a non-null result.
QPainter* TGraphicsPeer::Begin(const TCanvas& c)
{
    TCanvasDevice* FDevice = c.FDevice;
    if (!FDevice)
        return nullptr;
    QPainter* p = FDevice->BeginPaint();
    if (!p) {
        FDevice->Unavailable();
        return nullptr;
    }
    // Saved so that the pen mode, clip, font and brush set by one operation do not leak into the
    // next, which may share the same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    c.FPainters->push_back(p);
    return p;
}

void TCanvas::End() const
{
    if (FPainters->empty())
        return;
    // The state is restored before EndPaint, because the device may close the painter there and a
    // closed painter cannot be restored.
    FPainters->back()->restore();
    FPainters->pop_back();
    FDevice->EndPaint();
}

// Tells whether painting would work now, without starting it.
bool TCanvas::HandleAllocated() const { return FDevice && FDevice->CanPaint(); }

// This is the whole area of the device, not a clip set during drawing; empty without a device.
TRect TCanvas::ClipRect() const { return FDevice ? FDevice->Bounds() : TRect{}; }

// Returns the previous mode so that the caller can put it back. DrawText is where the mode takes
// effect.
int TCanvas::SetBkMode(int mode)
{
    int old = FBkMode;
    FBkMode = mode;
    return old;
}

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

// Draws single pixels in the given colour, combined by the pen's mode. The thin and patterned
// lines and the focus frame go through here, so that their exact pixels are chosen by this code
// and not by Qt.
void TCanvas::PlotPixels(const std::vector<TPoint>& pts, TColor c)
{
    if (pts.empty())
        return;
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    ApplyPenMode(p, FPen->Mode());
    p->setPen(QPen(ToQColor(c), 1));
    std::vector<QPoint> qp;
    qp.reserve(pts.size());
    for (const auto& pt : pts)
        qp.emplace_back(pt.X, pt.Y);
    p->drawPoints(qp.data(), int(qp.size()));
    End();
}

// Fills with a plain colour under the pen's mode, without using the brush. OutlineRect, FrameRect
// and SetPixel rely on it, so the pen mode affects them as well.
void TCanvas::FillRectColor(const TRect& r, TColor c)
{
    if (r.IsEmpty())
        return;
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    ApplyPenMode(p, FPen->Mode());
    p->fillRect(ToQRect(r), ToQColor(c));
    End();
}

void TCanvas::WidePenLine(TPoint a, TPoint b)
{
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    ApplyPenMode(p, FPen->Mode());
    int w = FPen->Width();
    QPen pen(ToQColor(FPen->Color()), w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p->setPen(pen);
    // A wide pen is centred on the line; pixel centres sit at +0.5.
    double off = (w % 2) ? 0.5 : 0.0;
    p->drawLine(QPointF(a.X + off, a.Y + off), QPointF(b.X + off, b.Y + off));
    End();
}

void TCanvas::LineTo(int x, int y)
{
    TPoint from = FPenPos, to{x, y};
    // The pen moves before any early return, so a line with a clear pen still sets the start of
    // the next one.
    FPenPos = to;
    if (FPen->Style() == psClear)
        return;
    // Only a solid pen is drawn wide. Any other visible style gives a line one pixel wide,
    // whatever its width. The end pixel is left out here, so joined segments do not draw their
    // shared point twice.
    if (FPen->Width() <= 1 || FPen->Style() != psSolid) {
        PlotPixels(ApplyPattern(LinePixels(from, to), FPen->Style()), FPen->Color());
        return;
    }
    WidePenLine(from, to);
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    if (points.empty())
        return;
    // LineTo moves the pen position, but a polyline should leave it where it was, so it is put
    // back at the end. A single point draws nothing.
    TPoint keep = FPenPos;
    MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
    FPenPos = keep;
}

// Pen mode, brush and pen of the filled shapes; a 1-pixel pen is Qt's cosmetic pen.
void TGraphicsPeer::ApplyShapeTools(const TCanvas& c, QPainter* p)
{
    const auto& FPen = c.FPen;
    const auto& FBrush = c.FBrush;
    ApplyPenMode(p, FPen->Mode());
    p->setBrush(ToQBrush(FBrush.get()));
    if (FPen->Style() == psClear)
        p->setPen(Qt::NoPen);
    else
        p->setPen(QPen(ToQColor(FPen->Color()), FPen->Width() <= 1 ? 0 : FPen->Width()));
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    // Fewer than two points make no line. Qt closes the shape itself, so the first point need not
    // be repeated.
    if (points.size() < 2)
        return;
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    TGraphicsPeer::ApplyShapeTools(*this, p);
    std::vector<QPoint> qp;
    for (const auto& pt : points)
        qp.emplace_back(pt.X, pt.Y);
    p->drawPolygon(qp.data(), int(qp.size()));
    End();
}

// The pen's outline of a rectangle whose outermost pixels lie on the path l..r-1,
// t..b-1; a wide pen covers p - w/2 .. p + (w-1)/2 around each side.
void TCanvas::OutlineRect(int l, int t, int r, int b)
{
    if (FPen->Style() == psClear)
        return;
    int w = std::max(1, FPen->Width());
    if (w == 1 && FPen->Style() != psSolid && FPen->Style() != psInsideFrame) {
        std::vector<TPoint> path;
        // Each side leaves out its last pixel, which the next side starts with, so corners appear
        // once. The four are joined before the pattern is applied, so the dashes run on round the
        // corners.
        for (auto seg : {LinePixels({l, t}, {r - 1, t}), LinePixels({r - 1, t}, {r - 1, b - 1}),
                         LinePixels({r - 1, b - 1}, {l, b - 1}), LinePixels({l, b - 1}, {l, t})})
            path.insert(path.end(), seg.begin(), seg.end());
        PlotPixels(ApplyPattern(path, FPen->Style()), FPen->Color());
        return;
    }
    // Pixels before and after the path: width 2 gives 1 and 0, width 3 gives 1 and 1, width 4
    // gives 2 and 1.
    int lo = w / 2, hi = (w - 1) / 2;
    if (FPen->Style() == psInsideFrame) {
        lo = 0;
        hi = w - 1;
        // the frame stays inside l..r-1: shift the far sides inwards
        int L = l, T = t, R = r - w, B = b - w;
        // With l = 10, r = 20 and width 3, the left side covers 10 to 12 and the right side 17 to
        // 19, so nothing is drawn outside the rectangle.
        TColor c = FPen->Color();
        FillRectColor({L, T, r, T + w}, c);
        FillRectColor({L, B, r, b}, c);
        FillRectColor({L, T, L + w, b}, c);
        FillRectColor({R, T, r, b}, c);
        return;
    }
    TColor c = FPen->Color();
    // With l = 10, r = 20 and width 3, the left side covers 9 to 11 and the right side 18 to 20,
    // centred on the path pixels 10 and 19. R1 and L1 are exclusive, hence the + 1.
    int L0 = l - lo, L1 = l + hi + 1, R0 = r - 1 - lo, R1 = r - 1 + hi + 1;
    int T0 = t - lo, T1 = t + hi + 1, B0 = b - 1 - lo, B1 = b - 1 + hi + 1;
    FillRectColor({L0, T0, R1, T1}, c); // top
    FillRectColor({L0, B0, R1, B1}, c); // bottom
    FillRectColor({L0, T0, L1, B1}, c); // left
    FillRectColor({R0, T0, R1, B1}, c); // right
}

// Accepts the corners in any order. The fill comes first, so that the outline is drawn on top of
// it.
void TCanvas::Rectangle(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    if (FBrush->Style() != bsClear) {
        // Without a visible pen the last column and row stay unpainted: (0, 0, 10, 10) fills only
        // the pixels 0 to 8.
        TRect inner = FPen->Style() == psClear ? TRect{l, t, r - 1, b - 1} : TRect{l, t, r, b};
        QPainter* p = TGraphicsPeer::Begin(*this);
        if (p) {
            ApplyPenMode(p, FPen->Mode());
            p->fillRect(ToQRect(inner), ToQBrush(FBrush.get()));
            End();
        }
    }
    OutlineRect(l, t, r, b);
}

void TCanvas::Ellipse(int l, int t, int r, int b)
{
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    TGraphicsPeer::ApplyShapeTools(*this, p);
    // Qt's outline with a 1-pixel pen reaches one pixel beyond the given size, so the size is one
    // less: (0, 0, 10, 10) passes 9 and covers the pixels 0 to 9.
    p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    End();
}

void TCanvas::RoundRect(int l, int t, int r, int b, int w, int h)
{
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    TGraphicsPeer::ApplyShapeTools(*this, p);
    // w and h are the full width and height of the corner ellipse, while Qt expects radii, so they
    // are halved. The size is one less for the same reason as in Ellipse.
    p->drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), w / 2.0, h / 2.0);
    End();
}

// Fills with the brush and its pattern. The pen's mode is not applied here, unlike in
// FillRectColor.
void TCanvas::FillRect(const TRect& r)
{
    if (FBrush->Style() == bsClear || r.IsEmpty())
        return;
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    p->fillRect(ToQRect(r), ToQBrush(FBrush.get()));
    End();
}

// Draws a frame one pixel wide inside the rectangle. It uses the brush's colour, not the pen's,
// and does not look at the brush's style.
void TCanvas::FrameRect(const TRect& r)
{
    if (r.IsEmpty())
        return;
    TColor c = FBrush->Color();
    FillRectColor({r.Left, r.Top, r.Right, r.Top + 1}, c);
    FillRectColor({r.Left, r.Bottom - 1, r.Right, r.Bottom}, c);
    FillRectColor({r.Left, r.Top, r.Left + 1, r.Bottom}, c);
    FillRectColor({r.Right - 1, r.Top, r.Right, r.Bottom}, c);
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    // A dotted frame that inverts what lies below, so drawing it twice removes it.
    if (r.IsEmpty())
        return;
    std::vector<TPoint> pts;
    for (int x = r.Left; x < r.Right; x += 2) {
        pts.push_back({x, r.Top});
        pts.push_back({x, r.Bottom - 1});
    }
    // The sides start below the top row and stop above the bottom one. A corner drawn by both
    // loops would be inverted twice and vanish.
    for (int y = r.Top + 1; y < r.Bottom - 1; y += 2) {
        pts.push_back({r.Left, y});
        pts.push_back({r.Right - 1, y});
    }
    TPenMode keep = FPen->Mode();
    // PlotPixels reads the mode from the pen, so it is switched for the call and then put back.
    // XOR with white flips the colour bits, which is what lets a second call restore the picture.
    FPen->SetMode(pmXor);
    PlotPixels(pts, clWhite);
    FPen->SetMode(keep);
}

// Returns -1 when the canvas has no image to read or the point lies outside it, so callers must
// test for that before using the value as a colour.
TColor TCanvas::Pixel(int x, int y) const
{
    QImage* img = CanvasImage(this);
    if (!img || !img->valid(x, y))
        return TColor(-1);
    return FromQRgb(img->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor c) { FillRectColor({x, y, x + 1, y + 1}, c); }

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    // Measured before painting, because the pen position moves past the text even when there is no
    // painter.
    TSize ext = TextExtent(text);
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (p) {
        QFont f = ToQFont(*FFont);
        p->setFont(f);
        if (FBrush->Style() != bsClear)
            p->fillRect(QRect(x, y, ext.cx, ext.cy), ToQColor(FBrush->Color()));
        p->setPen(ToQColor(FFont->Color()));
        // y is the top of the text, but Qt places text by its baseline, so the ascent is added.
        p->drawText(QPoint(x, y + QFontMetrics(f).ascent()), Q(text));
        End();
    }
    FPenPos = {x + ext.cx, y};
}

// Draws at (x, y) but shows only what falls inside r, and fills all of r behind the text unless
// the brush is clear. The clip ends when End restores the painter. The pen position is left alone.
void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text)
{
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    QFont f = ToQFont(*FFont);
    p->setFont(f);
    p->setClipRect(ToQRect(r));
    if (FBrush->Style() != bsClear)
        p->fillRect(ToQRect(r), ToQColor(FBrush->Color()));
    p->setPen(ToQColor(FFont->Color()));
    p->drawText(QPoint(x, y + QFontMetrics(f).ascent()), Q(text));
    End();
}

int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

// The height is that of one line of the font and does not depend on the text, so an empty string
// has width 0 but still a height.
TSize TCanvas::TextExtent(const std::string& text) const
{
    QFontMetrics fm(ToQFont(*FFont));
    return {fm.horizontalAdvance(Q(text)), fm.height()};
}

// Lays out, measures and draws text in a rectangle and returns the text height. With DT_CALCRECT
// it only measures, changes the right and bottom of r, and paints nothing. DT_SINGLELINE takes
// precedence over DT_WORDBREAK.
int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags)
{
    std::string shown = (flags & DT_NOPREFIX) ? text : StripPrefix(text);
    QFont f = ToQFont(*FFont);
    QFontMetrics fm(f);
    QString qs = Q(shown);
    // A single line turns line feeds into spaces to keep words apart. Carriage returns are removed
    // in both cases.
    if (flags & DT_SINGLELINE)
        qs.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    else
        qs.remove(QLatin1Char('\r'));
    int qtFlags = 0;
    if (flags & DT_SINGLELINE) {
        qtFlags |= Qt::TextSingleLine;
    } else if (flags & DT_WORDBREAK) {
        qtFlags |= Qt::TextWordWrap;
    }
    if (flags & DT_EXPANDTABS)
        qtFlags |= Qt::TextExpandTabs;
    // The width limits where words wrap; the very large height keeps the measured text from being
    // limited by the rectangle's own height.
    QRect bound = fm.boundingRect(QRect(r.Left, r.Top, std::max(0, r.Width()), 1 << 20),
                                  qtFlags | Qt::AlignLeft | Qt::AlignTop, qs);
    // Text is counted as at least one line high, so empty text still gets a usable height.
    int textH = (flags & DT_SINGLELINE) ? fm.height() : std::max(fm.height(), bound.height());
    if (flags & DT_CALCRECT) {
        r.Right = r.Left + bound.width();
        r.Bottom = r.Top + textH;
        return textH;
    }
    // The text is shortened only after the DT_CALCRECT return, so measuring reports the full
    // width.
    if (flags & DT_END_ELLIPSIS && (flags & DT_SINGLELINE))
        qs = fm.elidedText(qs, Qt::ElideRight, std::max(0, r.Width()));
    int h = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    int v = Qt::AlignTop;
    // Vertical alignment applies to single lines only; text of several lines starts at the top.
    if (flags & DT_SINGLELINE)
        v = (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return textH;
    p->setFont(f);
    if (!(flags & DT_NOCLIP))
        p->setClipRect(ToQRect(r));
    QRect area = ToQRect(r);
    // The background is filled only behind the text itself, not over the whole rectangle, and only
    // in OPAQUE mode with a visible brush.
    if (FBkMode == OPAQUE && FBrush->Style() != bsClear) {
        QRect used = fm.boundingRect(area, qtFlags | h | v, qs);
        p->fillRect(used, ToQColor(FBrush->Color()));
    }
    p->setPen(ToQColor(FFont->Color()));
    p->drawText(area, qtFlags | h | v, qs);
    End();
    return textH;
}

// Draws at the graphic's own size, while StretchDraw scales it to the given rectangle. Both ignore
// a null or empty graphic, and both leave the painting to DrawOn.
void TCanvas::Draw(int x, int y, TGraphic* g)
{
    if (!g || g->Empty())
        return;
    g->DrawOn(this, Bounds(x, y, g->Width(), g->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* g)
{
    if (!g || g->Empty())
        return;
    g->DrawOn(this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src)
{
    QImage* from = CanvasImage(source);
    if (!from)
        return;
    // The pixels are taken out before painting starts, so source and destination may be the same
    // canvas with overlapping areas.
    QImage copy = from->copy(ToQRect(src));
    QPainter* p = TGraphicsPeer::Begin(*this);
    if (!p)
        return;
    p->drawImage(ToQRect(dest), copy);
    End();
}

// ---------------------------------------------------------------- edges and frames

void FillRect(TCanvas* canvas, const TRect& r, TColor c)
{
    // The canvas's brush is borrowed for the call, so its colour and style are kept and put back.
    // A null canvas is not accepted here; DrawEdge and DrawFrameControl test for it first.
    TColor keepColor = canvas->Brush()->Color();
    TBrushStyle keepStyle = canvas->Brush()->Style();
    canvas->Brush()->SetColor(c);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
    canvas->Brush()->SetColor(keepColor);
    canvas->Brush()->SetStyle(keepStyle);
}

namespace {

// Draws one ring of an edge, one pixel wide, on the sides named in the flags. Bottom and right
// come last, so they own the two corners they share with top and left.
void EdgeRing(TCanvas* c, TRect& r, TColor topLeft, TColor bottomRight, unsigned flags)
{
    if (flags & BF_TOP)
        FillRect(c, {r.Left, r.Top, r.Right, r.Top + 1}, topLeft);
    if (flags & BF_LEFT)
        FillRect(c, {r.Left, r.Top, r.Left + 1, r.Bottom}, topLeft);
    if (flags & BF_BOTTOM)
        FillRect(c, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    if (flags & BF_RIGHT)
        FillRect(c, {r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
    // The rectangle shrinks only on the sides drawn, so the next ring lies directly inside: (0, 0,
    // 10, 10) with four sides becomes (1, 1, 9, 9).
    if (flags & BF_TOP) r.Top++;
    if (flags & BF_LEFT) r.Left++;
    if (flags & BF_BOTTOM) r.Bottom--;
    if (flags & BF_RIGHT) r.Right--;
}

} // namespace

void DrawEdge(TCanvas* canvas, TRect& rect, unsigned edge, unsigned flags)
{
    if (!canvas)
        return;
    // The rings shrink this copy. The caller's rectangle gets the remaining inner area only with
    // BF_ADJUST.
    TRect r = rect;
    // The outer ring must be drawn first, because it moves r inwards for the inner one. If raised
    // and sunken are both set for a ring, raised is used.
    if (edge & BDR_RAISEDOUTER)
        EdgeRing(canvas, r, cl3DLight, cl3DDkShadow, flags);
    else if (edge & BDR_SUNKENOUTER)
        EdgeRing(canvas, r, clBtnShadow, clBtnHighlight, flags);
    if (edge & BDR_RAISEDINNER)
        EdgeRing(canvas, r, clBtnHighlight, clBtnShadow, flags);
    else if (edge & BDR_SUNKENINNER)
        EdgeRing(canvas, r, cl3DDkShadow, cl3DLight, flags);
    if (flags & BF_ADJUST)
        rect = r;
}

// Draws the face and border of a control. The flat state is tested before the pushed one, and for
// both the border is a single shadow line. Only the combo box button gets a symbol; other kinds
// are left with the bare frame.
void DrawFrameControl(TCanvas* canvas, const TRect& rect, unsigned kind, unsigned state)
{
    if (!canvas || rect.IsEmpty())
        return;
    TRect r = rect;
    FillRect(canvas, r, clBtnFace);
    if (state & DFCS_FLAT) {
        TColor keep = canvas->Brush()->Color();
        canvas->Brush()->SetColor(clBtnShadow);
        canvas->FrameRect(r);
        canvas->Brush()->SetColor(keep);
        InflateRect(r, -1, -1);
    } else if (state & DFCS_PUSHED) {
        TColor keep = canvas->Brush()->Color();
        canvas->Brush()->SetColor(clBtnShadow);
        canvas->FrameRect(r);
        canvas->Brush()->SetColor(keep);
        InflateRect(r, -1, -1);
    } else {
        DrawEdge(canvas, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    // The low byte of the state selects the symbol, while the flags such as pushed and flat lie
    // above it, so they are masked off before the comparison.
    if (kind == DFC_SCROLL && (state & 0xFF) == DFCS_SCROLLCOMBOBOX) {
        // A small down arrow, moved by one pixel while pushed.
        int shift = (state & DFCS_PUSHED) ? 1 : 0;
        int cx = r.Left + r.Width() / 2 + shift, cy = r.Top + r.Height() / 2 + shift;
        auto arrow = [&](int dx, int dy, TColor c) {
            // The rows are 7, 5, 3 and 1 pixels wide: for i = 0 from cx - 3 to cx + 3, for i = 3
            // only cx.
            for (int i = 0; i < 4; ++i)
                FillRect(canvas, {cx - 3 + i + dx, cy - 1 + i + dy, cx + 4 - i + dx, cy + i + dy}, c);
        };
        if (state & DFCS_INACTIVE) {
            // The light copy, one pixel right and down, must come first; the darker arrow on top
            // then looks engraved.
            arrow(1, 1, clBtnHighlight);
            arrow(0, 0, clBtnShadow);
        } else {
            arrow(0, 0, clBtnText);
        }
    }
}

// ---------------------------------------------------------------- bitmaps

void TGraphic::SetTransparent(bool v)
{
    if (FTransparent == v)
        return;
    FTransparent = v;
    Changed();
}

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Gives a canvas access to the image of a bitmap. Nested paint calls share one painter, counted by
// FDepth, because Qt allows only one active painter on an image. The owner hears of the change
// once, when the outermost call ends.
class TBitmapDevice : public TCanvasDevice {
public:
    explicit TBitmapDevice(TBitmap* owner, QImage* image) : FOwner(owner), FImage(image) {}
    QPainter* BeginPaint() override
    {
        // There is nothing to paint on in a null image. The depth is not raised, so EndPaint must
        // not be called for this attempt.
        if (FImage->isNull())
            return nullptr;
        if (FDepth++ == 0)
            FPainter.begin(FImage);
        return &FPainter;
    }
    void EndPaint() override
    {
        if (FDepth == 0)
            return;
        if (--FDepth == 0) {
            // The painter is closed before the notification, so a listener can read the image or
            // start painting on it again.
            FPainter.end();
            FOwner->CanvasChanged();
        }
    }
    QImage* Image() override { return FImage; }
    TRect Bounds() const override { return {0, 0, FImage->width(), FImage->height()}; }
    bool CanPaint() const override { return !FImage->isNull(); }
private:
    TBitmap* FOwner;
    // Points to the QImage object owned by the bitmap. The bitmap therefore assigns new contents
    // to that object and does not replace it, or this pointer would dangle.
    QImage* FImage;
    QPainter FPainter;
    int FDepth = 0;
};

struct TBitmap::TPixels : QImage {
    using QImage::operator=;
};

TBitmap::TBitmap()
    : FImage(std::make_unique<TPixels>()), FDevice(std::make_unique<TBitmapDevice>(this, FImage.get())),
      FCanvas(std::make_unique<TCanvas>())
{
    FCanvas->SetDevice(FDevice.get());
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->width(); }
int TBitmap::Height() const { return FImage->height(); }
bool TBitmap::Empty() const { return FImage->isNull() || FImage->width() == 0 || FImage->height() == 0; }
const QImage& TGraphicsPeer::Image(const TBitmap& b) { return *b.FImage; }

// An empty bitmap remembers the side set first, so Width then Height gives the size.
void TBitmap::SetWidth(int v) { SetSize(v, Empty() ? FPendingHeight : Height()); }
// For an empty bitmap, SetWidth(32) stores 32 as pending while the image stays null; SetHeight(16)
// then uses it and creates a 32 x 16 image.
void TBitmap::SetHeight(int v) { SetSize(Empty() ? FPendingWidth : Width(), v); }

// Changes the size and keeps the old picture at the top left; what no longer fits is cut off and
// new area is white. Negative sides count as 0, and a size with a zero side leaves a null image.
void TBitmap::SetSize(int w, int h)
{
    w = std::max(0, w);
    h = std::max(0, h);
    // Stored before the early return and also for sizes that give no image, since SetWidth and
    // SetHeight fall back on them while the bitmap is empty.
    FPendingWidth = w;
    FPendingHeight = h;
    if (w == Width() && h == Height())
        return;
    QImage next;
    if (w > 0 && h > 0) {
        next = QImage(w, h, QImage::Format_RGB32);
        next.fill(Qt::white);
        if (!FImage->isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, *FImage);
        }
    }
    *FImage = next;
    Changed();
}

void TBitmap::CanvasChanged() { Changed(); }

void TBitmap::Assign(TPersistent* Source)
{
    // Assigning null clears the bitmap and still reports a change.
    if (!Source) {
        *FImage = QImage();
        Changed();
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        // Assigning a bitmap to itself changes nothing and notifies nobody.
        if (b == this)
            return;
        *FImage = b->FImage->copy();
        FTransparent = b->FTransparent;
        FTransparentColor = b->FTransparentColor;
        FTransparentMode = b->FTransparentMode;
        Changed();
        return;
    }
    if (auto* pic = dynamic_cast<TPicture*>(Source)) {
        // Goes through the branch for bitmaps above, so the transparency settings are copied too.
        Assign(pic->Bitmap());
        return;
    }
    TGraphic::Assign(Source);
}

// Returns the fixed colour if one is set, otherwise the colour of the bottom left pixel, read anew
// on each call. An empty bitmap has no such pixel and gives clDefault.
TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (Empty())
        return clDefault;
    return FromQRgb(FImage->pixel(0, FImage->height() - 1));
}

void TBitmap::SetTransparentColor(TColor c)
{
    if (c == FTransparentColor)
        return;
    FTransparentColor = c;
    // Colour and mode are kept in step: clDefault means the colour is taken from the picture, any
    // other value fixes it.
    FTransparentMode = c == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode m)
{
    if (m == FTransparentMode)
        return;
    FTransparentMode = m;
    // Forgets the fixed colour, so that a later switch to tmFixed does not bring back an old one.
    if (m == tmAuto)
        FTransparentColor = clDefault;
    Changed();
}

void TGraphicsPeer::SetImage(TBitmap& b, const QImage& image)
{
    *b.FImage = image.convertToFormat(QImage::Format_RGB32);
    // The format is the same 32-bit one SetSize creates, and listeners are told because the image
    // was replaced without the canvas.
    b.Changed();
}

void TBitmap::LoadFromFile(const std::string& path)
{
    QImageReader reader(Q(path));
    QImage img = reader.read();
    // Thrown before the bitmap is touched, so a failed load keeps the old picture.
    if (img.isNull())
        throw EInvalidGraphic("Bitmap image is not valid: " + path);
    LoadBitmapImage(*this, img);
}

void TBitmap::SaveToFile(const std::string& path) const
{
    QString qpath = Q(path);
    QString suffix = qpath.section(QLatin1Char('.'), -1).toLower();
    // A path without any dot is written as BMP. For other suffixes the format is left null, and Qt
    // picks it from the file name.
    bool bmp = suffix == QLatin1String("bmp") || !qpath.contains(QLatin1Char('.'));
    // Written with 24 bits per pixel, without the unused fourth byte of the image in memory.
    QImage out = FImage->convertToFormat(QImage::Format_RGB888);
    if (!out.save(qpath, bmp ? "BMP" : nullptr))
        throw EInvalidGraphic("Cannot create file \"" + path + "\"");
}

void TBitmap::DrawOn(TCanvas* canvas, const TRect& dest)
{
    if (Empty())
        return;
    // Drawing a bitmap onto itself copies first.
    QImage src = (CanvasImage(canvas) == FImage.get()) ? FImage->copy() : *FImage;
    if (FTransparent) {
        // The alpha byte is masked off here and in the comparison below, so only red, green and
        // blue decide whether a pixel is transparent.
        QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
        // The conversion gives a separate image with an alpha channel, so clearing pixels does not
        // alter the bitmap itself.
        QImage masked = src.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < masked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key)
                    line[x] = 0;
        }
        src = masked;
    }
    QPainter* p = TGraphicsPeer::Begin(*canvas);
    if (!p)
        return;
    // Scaling picks existing pixels instead of blending neighbours, so stretched images keep hard
    // edges and their original colours.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(ToQRect(dest), src);
    canvas->End();
}

// ---------------------------------------------------------------- picture

TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>())
{
    // Passes the bitmap's changes on with the picture as sender. This is why Assign below has no
    // notification of its own.
    FBitmap->OnChange = [this](TObject*) {
        if (OnChange)
            OnChange(this);
    };
}

TPicture::~TPicture() = default;

// The picture keeps its own bitmap object and copies contents into it, so pointers to that bitmap
// and the handler set in the constructor stay valid. Null clears it.
void TPicture::Assign(TPersistent* Source)
{
    if (!Source) {
        FBitmap->Assign(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        // Assigning a picture to itself ends in TBitmap::Assign, which returns at once for the
        // same bitmap.
        FBitmap->Assign(p->FBitmap.get());
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        FBitmap->Assign(b);
        return;
    }
    TPersistent::Assign(Source);
}
