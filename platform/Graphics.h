// Colours, fonts, pens, brushes, the canvas and bitmaps of the class library, drawn
// with Qt's painter. Colours are 0x00BBGGRR; system colours (high bit set) resolve
// through a fixed palette so that renders are the same on every machine.
#pragma once

#include "platform/Classes.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGraphicsPeer;

using TColor = int32_t;

constexpr TColor RGB(int r, int g, int b)
{
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// System colour indexes (the low byte of a system colour).
enum {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24, COLOR_SYSCOUNT = 25
};

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor SysColor(int index) { return TColor(clSystemColor | index); }

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMedGray = 0xA4A0A0, clLtGray = clSilver, clDkGray = clGray;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR), clBackground = SysColor(COLOR_BACKGROUND),
                 clActiveCaption = SysColor(COLOR_ACTIVECAPTION),
                 clInactiveCaption = SysColor(COLOR_INACTIVECAPTION), clMenu = SysColor(COLOR_MENU),
                 clWindow = SysColor(COLOR_WINDOW), clWindowFrame = SysColor(COLOR_WINDOWFRAME),
                 clMenuText = SysColor(COLOR_MENUTEXT), clWindowText = SysColor(COLOR_WINDOWTEXT),
                 clCaptionText = SysColor(COLOR_CAPTIONTEXT), clActiveBorder = SysColor(COLOR_ACTIVEBORDER),
                 clInactiveBorder = SysColor(COLOR_INACTIVEBORDER), clAppWorkSpace = SysColor(COLOR_APPWORKSPACE),
                 clHighlight = SysColor(COLOR_HIGHLIGHT), clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT),
                 clBtnFace = SysColor(COLOR_BTNFACE), clBtnShadow = SysColor(COLOR_BTNSHADOW),
                 clGrayText = SysColor(COLOR_GRAYTEXT), clBtnText = SysColor(COLOR_BTNTEXT),
                 clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SysColor(COLOR_3DDKSHADOW),
                 cl3DLight = SysColor(COLOR_3DLIGHT), clInfoText = SysColor(COLOR_INFOTEXT),
                 clInfoBk = SysColor(COLOR_INFOBK);

// The RGB value of a colour; system colours come from the fixed palette.
TColor ColorToRGB(TColor c);
// "clRed" for a named colour, else "$" and eight hexadecimal digits.
std::string ColorToString(TColor c);
// The reverse of ColorToString; raises EConvertError on an unknown text.
TColor StringToColor(const std::string& s);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmNot, pmXor, pmMask, pmMerge };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

constexpr int DEFAULT_CHARSET = 1;
constexpr int HANGEUL_CHARSET = 129;

// Base of fonts, pens and brushes: raises OnChange after every change.
class TGraphicsObject : public TPersistent {
public:
    std::string ClassName() const override { return "TGraphicsObject"; }
    TNotifyEvent OnChange;
protected:
    void Changed();
};

class TFont : public TGraphicsObject {
public:
    TFont();
    std::string ClassName() const override { return "TFont"; }
    void Assign(TPersistent* Source) override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& v);
    int Size() const;
    void SetSize(int points);
    // Negative: character height in pixels at 96 pixels per inch.
    int Height() const { return FHeight; }
    void SetHeight(int v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    int Charset() const { return FCharset; }
    void SetCharset(int v);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch v);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    bool operator==(const TFont& o) const;

    static constexpr int PixelsPerInch = 96;
    ~TFont() override;
private:
    friend class TGraphicsPeer;
    std::string FName;
    int FHeight;
    TColor FColor;
    int FCharset;
    TFontPitch FPitch;
    TFontStyles FStyle;
    // The native font last made for it, kept while name, height, pitch and style stay.
    struct Cache;
    mutable std::unique_ptr<Cache> FCache;
};

// The installed face that stands in for a font name ("굴림" -> a NanumGothic face).
std::string MapFontFamily(const std::string& name);
// The font names a font list offers: the names forms use and the installed faces, sorted.
std::vector<std::string> ScreenFontNames();

class TPen : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TPen"; }
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    int Width() const { return FWidth; }
    void SetWidth(int v);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode v);
private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TBrush"; }
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v);
private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// DrawText flags.
enum : unsigned {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000
};
// Background modes of text output.
enum { TRANSPARENT = 1, OPAQUE = 2 };
// DrawEdge edges and flags.
enum : unsigned {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM, BF_ADJUST = 0x2000
};
// DrawFrameControl kinds and states.
enum : unsigned {
    DFC_BUTTON = 4, DFC_SCROLL = 3,
    DFCS_SCROLLCOMBOBOX = 0x5, DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_FLAT = 0x4000
};

class TGraphic;
class TCanvasDevice;

// Drawing surface. A canvas draws into a bitmap, or into a control while that control
// paints; outside a paint cycle a control canvas asks its control to repaint instead.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;
    std::string ClassName() const override { return "TCanvas"; }

    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetPen(TPen* v) { FPen->Assign(v); }
    void SetBrush(TBrush* v) { FBrush->Assign(v); }
    void SetFont(TFont* v) { FFont->Assign(v); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    int BkMode() const { return FBkMode; }
    int SetBkMode(int mode);

    void MoveTo(int x, int y);
    // Draws from the pen position to (x, y), leaving the end point out.
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int l, int t, int r, int b);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    TSize TextExtent(const std::string& text) const;
    // Text in a rectangle by the DT_ flags; returns the text height. With DT_CALCRECT
    // only the rectangle is computed.
    int DrawText(const std::string& text, TRect& r, unsigned flags);

    void Draw(int x, int y, TGraphic* g);
    void StretchDraw(const TRect& r, TGraphic* g);
    // Copies from a bitmap's canvas; a control's surface cannot be read back, so a
    // control canvas as the source copies nothing.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);

    // True when drawing lands somewhere (a bitmap, or a control inside its paint).
    bool HandleAllocated() const;
    TRect ClipRect() const;

    // Platform use: the surface this canvas draws on (not owned).
    void SetDevice(TCanvasDevice* d) { FDevice = d; }
    TCanvasDevice* Device() const { return FDevice; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;
protected:
    virtual void RequiredState() {}
private:
    friend class TBitmap;
    friend class TGraphicsPeer;
    struct TPainterStack;
    void End() const;
    void PlotPixels(const std::vector<TPoint>& pts, TColor c);
    void FillRectColor(const TRect& r, TColor c);
    void WidePenLine(TPoint a, TPoint b);
    void OutlineRect(int l, int t, int r, int b);

    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TPoint FPenPos;
    int FBkMode = OPAQUE;
    TCanvasDevice* FDevice = nullptr;
    mutable std::unique_ptr<TPainterStack> FPainters;
};

// Frame and edge helpers of the platform, on a canvas.
void DrawEdge(TCanvas* canvas, TRect& r, unsigned edge, unsigned flags);
void DrawFrameControl(TCanvas* canvas, const TRect& r, unsigned kind, unsigned state);
void FillRect(TCanvas* canvas, const TRect& r, TColor c);

class TGraphic : public TPersistent {
public:
    std::string ClassName() const override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int v) = 0;
    virtual void SetHeight(int v) = 0;
    virtual bool Empty() const = 0;
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool v);
    virtual void LoadFromFile(const std::string& path) = 0;
    virtual void SaveToFile(const std::string& path) const = 0;
    TNotifyEvent OnChange;
protected:
    friend class TCanvas;
    virtual void DrawOn(TCanvas* canvas, const TRect& dest) = 0;
    virtual void Changed();
    bool FTransparent = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };

class TBitmapDevice;

// A 24-bit picture with its own canvas. With Transparent set, drawing it leaves out the
// pixels of TransparentColor (by default the colour of its bottom-left pixel).
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    std::string ClassName() const override { return "TBitmap"; }
    void Assign(TPersistent* Source) override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int v) override;
    void SetHeight(int v) override;
    void SetSize(int w, int h);
    bool Empty() const override;
    TCanvas* Canvas() const { return FCanvas.get(); }
    TPixelFormat PixelFormat() const { return pf24bit; }
    void SetPixelFormat(TPixelFormat) {}
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode m);

    // BMP, PNG, JPEG and the other formats Qt reads; raises EInvalidGraphic on failure.
    void LoadFromFile(const std::string& path) override;
    // Written as a 24-bit BMP, or by the file extension when it names another format.
    void SaveToFile(const std::string& path) const override;
    // Called by the canvas after it drew into the bitmap.
    void CanvasChanged();
protected:
    void DrawOn(TCanvas* canvas, const TRect& dest) override;
private:
    friend class TGraphicsPeer;
    struct TPixels;
    std::unique_ptr<TPixels> FImage;
    std::unique_ptr<TBitmapDevice> FDevice;
    std::unique_ptr<TCanvas> FCanvas;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    int FPendingWidth = 0, FPendingHeight = 0; // the last size asked for
};

ZQ_EXCEPTION_CLASS(EInvalidGraphic, Exception);

// A picture holder; this system only keeps bitmaps in it.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    std::string ClassName() const override { return "TPicture"; }
    void Assign(TPersistent* Source) override;
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* b) { FBitmap->Assign(b); }
    TGraphic* Graphic() const { return FBitmap->Empty() ? nullptr : FBitmap.get(); }
    int Width() const { return FBitmap->Width(); }
    int Height() const { return FBitmap->Height(); }
    void LoadFromFile(const std::string& path) { FBitmap->LoadFromFile(path); }
    TNotifyEvent OnChange;
private:
    std::unique_ptr<TBitmap> FBitmap;
};
