// Inside the platform only: the Qt side of fonts, canvases and bitmaps.
#pragma once

#include "platform/Graphics.h"

#include <QFont>
#include <QImage>
#include <QPainter>

// What a canvas draws on: a painter that is valid between BeginPaint and EndPaint.
class TCanvasDevice {
public:
    virtual ~TCanvasDevice() = default;
    virtual QPainter* BeginPaint() = 0;
    virtual void EndPaint() = 0;
    virtual QImage* Image() { return nullptr; }
    virtual TRect Bounds() const = 0;
    virtual bool CanPaint() const = 0;
    // Called when a drawing call arrives while the surface cannot take it.
    virtual void Unavailable() {}
};

// The friend of TFont, TCanvas and TBitmap that reaches their Qt state.
class TGraphicsPeer {
public:
    // The Qt font that renders a font; "굴림" and the other Korean faces of the original
    // system map to the Korean fonts the project installs.
    static QFont Font(const TFont& f);
    // The canvas's painter with its state saved, or null when nothing can be drawn;
    // every painter handed out goes back with TCanvas's End.
    static QPainter* Begin(const TCanvas& c);
    // Pen mode, brush and pen of the filled shapes.
    static void ApplyShapeTools(const TCanvas& c, QPainter* p);
    static const QImage& Image(const TBitmap& b);
    static void SetImage(TBitmap& b, const QImage& image);
};

inline QFont ToQFont(const TFont& f) { return TGraphicsPeer::Font(f); }
// The image behind a canvas, or null for a control canvas.
inline QImage* CanvasImage(const TCanvas* c) { return c && c->Device() ? c->Device()->Image() : nullptr; }
inline const QImage& BitmapImage(const TBitmap& b) { return TGraphicsPeer::Image(b); }
// Takes a copy of the image (as 24-bit pixels) and raises OnChange.
inline void LoadBitmapImage(TBitmap& b, const QImage& image) { TGraphicsPeer::SetImage(b, image); }
