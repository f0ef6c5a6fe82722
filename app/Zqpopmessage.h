#pragma once
// The auto-hiding message window: a background picture, an icon, a title, a wrapped
// message and a close mark "x". Its hide timer (2000 ms, off at start) fades the window
// out (Tag 0) or slides it down off the screen (Tag 1), then hides it.

#include <memory>
#include <string>

#include "platform/Forms.h"

class TImageList;
class TZQLabel;
class TTimer;
class TBitmap;
class TCanvas;
class TControl;

class TZQPopMessage : public TForm {
public:
    static constexpr int FormWidth = 211, FormHeight = 116;
    explicit TZQPopMessage(TComponent* AOwner);
    ~TZQPopMessage() override;
    std::string ClassName() const override { return "TZQPopMessage"; }

    TImageList* ImgListStyles;
    TImageList* ImgListIcon;
    TZQLabel* LbTitle;
    TZQLabel* LbMessage;
    TZQLabel* LbClose;
    TTimer* TmHide;

    // An index outside the image list's range is stored but changes no picture.
    int Style() const { return FStyle; }
    void SetStyle(int Value);
    int Icon() const { return FIcon; }
    void SetIcon(int Value);
    // The window's opacity, 255 opaque (the fade steps it down to 0).
    int AlphaBlendValue() const { return FAlpha; }
    // The bottom the slide moves the window to.
    int ScreenHeight = 768;

    void LbCloseClick(TObject* Sender);
    void TmHideTimer(TObject* Sender);

    // The painted face under the labels (background and icon).
    TControl* Face() const { return FFace; }
    void PaintFace(TCanvas* C);

private:
    TControl* FFace;
    int FStyle = -1, FIcon = -1;
    int FAlpha = 255;
    std::unique_ptr<TBitmap> FBackground, FIconPicture;
};
