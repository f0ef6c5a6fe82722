// The time picker: an entry field showing "hh:nn" that drops a panel with an hour list
// (9 to 14, the market's hours) and a minute list below itself.
#pragma once

#include "controls/Zqbrevan2vclreg.h"
#include "controls/Zqcommonvcl.h"
#include "controls/Zqimgbutton.h"
#include "platform/Controls.h"
#include "platform/SysUtils.h"

#include <functional>
#include <memory>

// A panel with the hour and minute lists, labelled "시" and "분".
class TZQTimePanel : public TCustomControl {
public:
    explicit TZQTimePanel(TComponent* AOwner);
    ~TZQTimePanel() override;
    std::string ClassName() const override { return "TZQTimePanel"; }

    ZQBrevan2::TZQRect* Margin() const { return FMargin.get(); }
    void SetMargin(ZQBrevan2::TZQRect* Value);
    TDateTime GetTime() const { return FTime; }
    int GetHour() const;
    int GetMin() const;
    int Hour() const { return GetHour(); }
    int Min() const { return GetMin(); }
    // Selects the entry holding the value (none: the selection stays), then re-reads
    // the time from both lists.
    void SetHour(int Value);
    void SetMin(int Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    // 0: both lists' ImageUp, 1: their ImageDown.
    void SetComboImage(int Index, TPicture* Value);
    void SetComboImage(int Index, TBitmap* Value);
    // The panel itself or one of its lists.
    bool Attached(const TObject* AObject) const;
    TZQSubComboBox* ComboHour() const { return FComboHour; }
    TZQSubComboBox* ComboMin() const { return FComboMin; }

    TNotifyEvent OnChange;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;

protected:
    void CreateWnd() override;
    void Paint() override;
    void AdjustSize() override;
    // The lists' selection event.
    void ListChange(TObject* Sender);

private:
    void SetupInternal();
    void FillList(TZQSubComboBox* Box);
    // Index 0: each list's ImageUp, 1: its ImageDown.
    void ForComboImages(int Index, const std::function<void(TPicture*)>& Apply);
    static int SelectedNumber(const TZQSubComboBox* Box);
    static void SelectNumber(TZQSubComboBox* Box, int Value);

    std::unique_ptr<ZQBrevan2::TZQRect> FMargin;
    TDateTime FTime = 0;
    TColor FBorderColor = RGB(116, 116, 116);
    TZQSubComboBox* FComboHour = nullptr;
    TZQSubComboBox* FComboMin = nullptr;
};

// The time panel as the picker's drop-down: a top-most tool window that sends CM_EXIT to
// its owner when Escape is pressed in it or the focus leaves it and its lists.
class TZQSubTimePanel : public TZQTimePanel {
public:
    explicit TZQSubTimePanel(TComponent* AOwner);
    std::string ClassName() const override { return "TZQSubTimePanel"; }

    void Show();
    void Hide();
    void Click() override;
    void WndProc(TMessage& Message) override;

    // Relays the panel's own change event.
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    void ListCloseUp(TObject* Sender);
    void ExitOwner();
    // Focus went to the control with this handle (0: none of ours).
    void FocusLeft(HWND Next);
};

// The picker's drop button.
class TZQSubImgButton : public TZQCustomImgButton {
public:
    explicit TZQSubImgButton(TComponent* AOwner);
    std::string ClassName() const override { return "TZQSubImgButton"; }
};

class TZQTimePicker : public TCustomControl, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQTimePicker(TComponent* AOwner);
    ~TZQTimePicker() override;
    std::string ClassName() const override { return "TZQTimePicker"; }

    int GetHour() const;
    int GetMin() const;
    int Hour() const { return GetHour(); }
    int Min() const { return GetMin(); }
    void SetHour(int Value);
    void SetMin(int Value);
    TDateTime Time() const;
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    // 0 ButtonImage, 1 ButtonDisabledImage, 2 MouseDownImage, 3 MouseOverImage: the
    // drop button's pictures.
    TBitmap* GetImage(int Index) const;
    void SetImage(int Index, TBitmap* Value);
    TBitmap* ButtonImage() const { return GetImage(0); }
    TBitmap* ButtonDisabledImage() const { return GetImage(1); }
    TBitmap* MouseDownImage() const { return GetImage(2); }
    TBitmap* MouseOverImage() const { return GetImage(3); }
    TZQSubTimePanel* TimePanel() const { return FPanel; }
    TZQSubImgButton* DropButton() const { return FButton; }
    bool DroppedDown() const { return FButton && FButton->Down(); }

    TRect ClientRect() const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;
    void Click() override;

protected:
    void Paint() override;
    virtual void DropDown();
    virtual void CloseUp();
    void ShowTimePanel(bool Show);
    void PosTimePanel();

private:
    void SetupInternal();
    void TimeChange(TObject* Sender);
    void ImageChange(TObject* Sender);
    void ButtonClick(TObject* Sender);

    std::unique_ptr<TBitmap> FBitmap;
    TZQSubImgButton* FButton = nullptr;
    TZQSubTimePanel* FPanel = nullptr;
    TColor FBorderColor = RGB(116, 116, 116);
};
