// The flat list box: a native list without its own edge and a flat border over it,
// with the previous selection and a change event.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqtools.h"
#include "controls/Zqvcltype.h"
#include "platform/StdCtrls.h"

class TZQListBox : public TCustomListBox, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQListBox(TComponent* AOwner);
    explicit TZQListBox(HWND ParentWindow);
    std::string ClassName() const override { return "TZQListBox"; }

    int BeforeIndex() const { return FBeforeIndex; }
    std::string SelText() const;
    TColor BorderColor() const { return FBorder.Color; }
    void SetBorderColor(TColor Value);
    int BorderWidth() const { return FBorder.Width; }
    void SetBorderWidth(int Value);
    ZQBrevan2::TZQBorderStyle BorderStyle() const { return FBorder.Style; }
    void SetBorderStyle(ZQBrevan2::TZQBorderStyle Value);

    // Raised after the selection changed (seen when the list paints).
    TNotifyEvent OnChange;

    void WndProc(TMessage& Message) override;
    void RepaintItem(int Index);

protected:
    virtual void DrawBorder();

private:
    void SetupInternal();
    int FBeforeIndex = -1;
    int FCurrentIndex = -1;
    ZQBrevan2::TZQFlatBorder FBorder;
};
