// The image button: a windowless button skinned by one bitmap per display state, with
// an optional centred caption and a drop-down menu opened from its corner.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqreserveddata.h"
#include "controls/Zqvcltype.h"
#include "platform/Controls.h"
#include "platform/Menus.h"

using TZQEnabledChangedEvent = std::function<void(TObject* Sender, bool Enabled)>;

// The four state bitmaps, the buffer and the reserved data are owned here; the drop-down menu is
// only referenced. The up image stands in for any empty state bitmap.
class TZQCustomImgButton : public TGraphicControl {
public:
    // These values are not image indexes: stDown is 3 but its bitmap has index 1, and stDisabled
    // is 4 with index 3.
    enum TState : uint32_t { stUp = 1, stOver = 2, stDown = 3, stDisabled = 4 };

    explicit TZQCustomImgButton(TComponent* AOwner);
    ~TZQCustomImgButton() override;
    std::string ClassName() const override { return "TZQCustomImgButton"; }
    void Assign(TPersistent* Source) override;

    uint32_t State() const { return FState; }
    bool Down() const { return FDown; }
    // Leaves FState alone and raises no click; it only changes how the button is painted.
    void SetDown(bool Value);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    TColor DownFontColor() const { return FDownFontColor; }
    void SetDownFontColor(TColor Value);
    TColor TransparentColor() const;
    // The colour is kept in the drawing buffer instead of a field of its own.
    void SetTransparentColor(TColor Value);
    bool Transparent() const;
    void SetTransparent(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // The bitmap stays owned by the button. Editing it in place is noticed through its OnChange,
    // which the button has taken for itself and callers must not replace.
    TBitmap* ButtonImage() const { return FButtonImage.get(); }
    TBitmap* MouseDownImage() const { return FMouseDownImage.get(); }
    TBitmap* MouseOverImage() const { return FMouseOverImage.get(); }
    TBitmap* ButtonDisabledImage() const { return FButtonDisabledImage.get(); }
    void SetButtonImage(TBitmap* Value) { SetImage(0, Value); }
    void SetMouseDownImage(TBitmap* Value) { SetImage(1, Value); }
    void SetMouseOverImage(TBitmap* Value) { SetImage(2, Value); }
    void SetButtonDisabledImage(TBitmap* Value) { SetImage(3, Value); }
    // 0 ButtonImage, 1 MouseDownImage, 2 MouseOverImage, 3 ButtonDisabledImage.
    void SetImage(int Index, TBitmap* Value);
    TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* Value);
    bool ShowClickArea() const { return FShowClickArea; }
    void SetShowClickArea(bool Value);
    TColor ShowClickAreaColor() const { return FShowClickAreaColor; }
    void SetShowClickAreaColor(TColor Value);
    TZQDirection PopupDirection() const { return FPopupDirection; }
    // Needs no repaint, since the direction is read only when Click opens the menu.
    void SetPopupDirection(TZQDirection Value) { FPopupDirection = Value; }
    TZQReservedData* Reserved() const { return FReserved.get(); }
    // The 7 by 7 click area of the drop-down menu in the bottom-right corner.
    TRect GetPopupBtnRect() const;

    // Raised at run time only, and before FState is updated, so a handler that reads State() still
    // gets the old value.
    TZQEnabledChangedEvent OnEnabledChanged;
    // Sender is the button, not the bitmap that changed, whichever of the four it was.
    TNotifyEvent OnImageChange;

    void WndProc(TMessage& Message) override;
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    // Each constructor calls its own class's version, so an override runs after the base one has
    // already run once and must tolerate being repeated.
    virtual void SetupInternal();
    void Paint() override;
    void AdjustSize() override;

private:
    void ImageChange(TObject* Sender);
    TBitmap* Image(int Index) const;

    uint32_t FState = stUp;
    std::unique_ptr<TBitmap> FButtonImage, FMouseDownImage, FMouseOverImage, FButtonDisabledImage;
    // Not owned; Notification clears it when the menu is destroyed.
    TPopupMenu* FDropdownMenu = nullptr;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TZQReservedData> FReserved;
    // Colours the caption both for FDown and for a mouse press.
    TColor FDownFontColor = clBlack;
    TColor FShowClickAreaColor = clBlack;
    std::string FCaption;
    bool FDown = false;
    bool FStretch = false;
    bool FShowClickArea = false;
    TZQDirection FPopupDirection = dtBottom;
};

class TZQImgButton : public TZQCustomImgButton, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQImgButton(TComponent* AOwner);
    std::string ClassName() const override { return "TZQImgButton"; }
protected:
    void SetupInternal() override;
};
