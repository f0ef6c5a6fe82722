// The speed button of the main frame's tool bars: one owner-drawn windowed button with
// five looks (label, picture, flat button, tool button, tab) that can latch down, form
// exclusive groups on one parent and carry a drop-down part in its bottom-right corner.
#pragma once

#include "platform/Controls.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"

#include <memory>
#include <string>

enum ESpeedMode { smLabel = 0, smImage = 1, smButton = 2, smToolButton = 3, smTab = 4 };
enum ESpeedState { ssNormal = 0, ssDown = 1, ssOver = 2, ssDisable = 3 };

class TZQSpeed : public TCustomControl {
public:
    // Sent to every control of the parent when a grouped button goes down: WParam the
    // group, LParam the button.
    static constexpr uint32_t UM_SPEEDBUTTON = 3024;

    explicit TZQSpeed(TComponent* AOwner);
    ~TZQSpeed() override;
    std::string ClassName() const override { return "TZQSpeed"; }

    std::string Version() const { return "1.0.0.1."; }
    void SetVersion(const std::string&) {}

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBitmap* PicNormal() const { return FPicNormal.get(); }
    TBitmap* PicDown() const { return FPicDown.get(); }
    TBitmap* PicOver() const { return FPicOver.get(); }
    TBitmap* PicDisable() const { return FPicDisable.get(); }
    void SetPicNormal(TBitmap* Value);
    void SetPicDown(TBitmap* Value);
    void SetPicOver(TBitmap* Value);
    void SetPicDisable(TBitmap* Value);
    TFont* FontNormal() const { return Font(); }
    TFont* FontDown() const { return FFontDown.get(); }
    void SetFontNormal(TFont* Value) { Font()->Assign(Value); }
    void SetFontDown(TFont* Value) { FFontDown->Assign(Value); }
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Space() const { return FSpace; }
    void SetSpace(int Value);
    ESpeedMode SpeedMode() const { return FSpeedMode; }
    void SetSpeedMode(ESpeedMode Value);
    ESpeedState SpeedState() const { return FSpeedState; }
    void SetSpeedState(ESpeedState Value);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor Value);
    bool ShowCombo() const { return FShowCombo; }
    void SetShowCombo(bool Value);
    int ComboSize() const { return FComboSize; }
    void SetComboSize(int Value);
    bool AllowDown() const { return FAllowDown; }
    void SetAllowDown(bool Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int Group() const { return FGroup; }
    // Raises an exception unless AllowDown is set.
    void SetGroup(int Value);
    TCustomImageList* ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    int ImageIndexNormal() const { return FImageIndex[0]; }
    int ImageIndexDown() const { return FImageIndex[1]; }
    int ImageIndexOver() const { return FImageIndex[2]; }
    int ImageIndexDisable() const { return FImageIndex[3]; }
    void SetImageIndexNormal(int Value);
    void SetImageIndexDown(int Value) { SetImageIndex(1, Value); }
    void SetImageIndexOver(int Value) { SetImageIndex(2, Value); }
    void SetImageIndexDisable(int Value) { SetImageIndex(3, Value); }

    // The state the face is drawn in, and whether the button is held down.
    ESpeedState DrawState() const { return FDrawState; }
    bool Latched() const { return FLatched; }
    TRect ComboRect() const { return FComboRect; }
    TRect CaptionRect() const { return FCaptionRect; }
    // The off-screen face that Paint copies to the screen.
    TBitmap* Surface() const { return FBitmap.get(); }
    // Where the caption is drawn in a rectangle; (0, 0) for an empty caption.
    TPoint GetTextPoint(const TRect& Rect) const;

    // Opens PopupMenu beside the button (Beside non-zero) or below it.
    void PopUp(int Beside);
    void UpdateExclusive();

    TNotifyEvent OnDrawLayout;
    TNotifyEvent OnComboClick;
    TNotifyEvent OnUserDrawText;

    void Loaded() override;
    void WndProc(TMessage& Message) override;
    void Repaint() override;
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UMSpeedButton(TMessage& Message);
    void SetImageIndex(int Which, int Value);
    TBitmap* Picture(int Which) const;
    void FitToPicture();
    void ComputeRects();
    void DrawScreen();
    void DrawButton();
    void DrawCaption();
    void EarseLayOut();
    void DrawBorder();
    void DrawTab();
    void DrawCombo();
    void Release(ESpeedState State);
    bool Working() const;

    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap> FPicNormal, FPicDown, FPicOver, FPicDisable;
    std::unique_ptr<TFont> FFontDown;
    TAlignment FAlignment = taLeftJustify;
    int FMargin = 2;
    int FSpace = 4;
    ESpeedMode FSpeedMode = smImage;
    ESpeedState FSpeedState = ssNormal;
    TColor FColorBorder = 0x808080;
    bool FShowCombo = false;
    int FComboSize = 10;
    bool FAllowDown = false;
    bool FAllowAllUp = false;
    bool FDown = false;
    int FGroup = 0;
    TCustomImageList* FImageList = nullptr;
    int FImageIndex[4] = {-1, -1, -1, -1};

    TRect FClientRect, FCaptionRect, FComboRect;
    ESpeedState FDrawState = ssNormal;
    bool FLatched = false;
    bool FMouseInside = false;
    bool FOnCombo = false;
    bool FComboPressed = false;
};
