// The bitmap combo box: a native combo box whose border, frame and drop-down button
// it paints itself off-screen, with wheel events and a lock that keeps the wheel from
// moving the selection.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "platform/StdCtrls.h"

class TZQCustomBitComboBox : public TCustomComboBox {
public:
    static constexpr TColor SelectedFace = RGB(218, 242, 187);

    explicit TZQCustomBitComboBox(TComponent* AOwner);
    ~TZQCustomBitComboBox() override;
    std::string ClassName() const override { return "TZQCustomBitComboBox"; }

    ZQBrevan2::TZQBorderStyle BorderStyle() const { return FBorder.Style; }
    void SetBorderStyle(ZQBrevan2::TZQBorderStyle Value);
    // 0 to 3; other values are clamped.
    int BorderWidth() const { return FBorder.Width; }
    void SetBorderWidth(int Value);
    TColor BorderColor() const { return FBorder.Color; }
    void SetBorderColor(TColor Value);
    int DropDownWidth() const { return FDropDownWidth; }
    // Switches FitToWidth off.
    void SetDropDownWidth(int Value);
    bool FitToWidth() const { return FFitToWidth; }
    void SetFitToWidth(bool Value);
    bool ImageUse() const { return FImageUse; }
    void SetImgUse(bool Value);
    void SetImageUse(bool Value) { SetImgUse(Value); }
    TPicture* ImageDown() const { return FImageDown.get(); }
    TPicture* ImageUp() const { return FImageUp.get(); }
    // 0 ImageDown, 1 ImageUp.
    void SetImage(int Index, TPicture* Value);
    bool ScrollLock() const { return FScrollLock; }
    void SetScrollLock(bool Value) { FScrollLock = Value; }

    TObject* GetObjects(int Index) const;
    void SetObjects(int Index, TObject* Value);
    TObject* GetSelObject() const;
    void SetSelObject(TObject* Value);

    int GetBtnWidth() const { return 16; }
    TRect GetBtnRect() const;
    TRect GetTextRect() const;

    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    void WndProc(TMessage& Message) override;

protected:
    virtual void SetupInternal();
    void DropDown() override;
    void CloseUp() override;
    // The closed box's text.
    virtual void DrawText(TCanvas* ACanvas, TRect ARect);
    TBitmap* OffscreenBitmap() const { return FBitmap.get(); }

private:
    void WMPaint(TMessage& Message);
    void DrawButton(TCanvas* ACanvas);
    bool DoWheel(TMessage& Message);

    int FDropDownWidth = 0;
    std::unique_ptr<TBitmap> FBitmap;
    bool FFitToWidth = true;
    bool FScrollLock = true;
    ZQBrevan2::TZQFlatBorder FBorder;
    bool FImageUse = true;
    std::unique_ptr<TPicture> FImageDown, FImageUp;
};

class TZQBitComboBox : public TZQCustomBitComboBox, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQBitComboBox(TComponent* AOwner);
    std::string ClassName() const override { return "TZQBitComboBox"; }
protected:
    void SetupInternal() override;
};

// Fills empty button pictures from the library's skins while a box is designed.
void LoadComboSkins(TZQCustomBitComboBox* Box);
