// Picture buttons in a form's caption bar, left of the window's own buttons. The
// component takes over the form's window procedure: it paints its buttons after the
// frame, hit-tests the non-client mouse messages against them and turns presses into
// click events.
#pragma once

#include "platform/Controls.h"
#include "platform/FormsCtl.h"
#include "platform/NonClient.h"

#include <memory>
#include <vector>

enum TCapBtnStyle { cbsButton, cbsCheck };

// The work record of the inactive and disabled look.
struct TColorAdjustment {
    int16_t caColorfulness = 0;
    int16_t caBrightness = 0;
};
// Leave tracking of the item's window (the form's).
struct TTrackMouseEvent {
    uint32_t cbSize = 16;
    uint32_t dwFlags = 0x2; // TME_LEAVE
    HWND hwndTrack = 0;
    uint32_t dwHoverTime = 0xFFFFFFFF; // HOVER_DEFAULT
};

class TZQButtonList;
class TZQCaptionButton;

class TZQButtonItem : public TPersistent {
public:
    explicit TZQButtonItem(TZQButtonList* Collection);
    ~TZQButtonItem() override;
    std::string ClassName() const override { return "TZQButtonItem"; }
    void Assign(TPersistent* Source) override;
    std::string GetDisplayName() const { return FName; }

    int Index() const;
    TZQButtonList* ButtonList() const { return FList; }
    TPicture* PicDown() const { return FPicDown.get(); }
    void SetPicDown(TPicture* Value);
    TPicture* PicUp() const { return FPicUp.get(); }
    void SetPicUp(TPicture* Value);
    TCapBtnStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TCapBtnStyle Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Highlight() const { return FHighlight; }
    void SetHighlight(bool Value);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TRect BoundsRect() const { return FRect; }
    void SetBoundsRect(const TRect& Value);
    TTrackMouseEvent* GetTME() { return &FTME; }
    TComponentState GetComponentState() const;

    // True when the screen point is on an active, enabled button: in hover mode it
    // lights the button, in click mode it presses it.
    bool ButtonHitTest(TPoint ScreenPoint, bool HoverMode);
    void ChangeButtonState();
    void DoClick();
    void CalcCapRect();
    void PaintBmpCheckBtn();

    virtual void Invalidate() { PaintBmpCheckBtn(); }

    TNotifyEvent OnClick;

protected:
    virtual void SetupInternal();
    virtual void FreeInternal();
    // The colour adjustment of an inactive or disabled item; false when it needs none.
    bool PaintBmpActive();

private:
    TCustomForm* Form() const;
    TPicture* Current() const { return FChecked ? FPicDown.get() : FPicUp.get(); }
    void RedrawRect();

    TZQButtonList* FList;
    int FTag = 0;
    std::unique_ptr<TPicture> FPicDown, FPicUp;
    std::unique_ptr<TColorAdjustment> FColorAdjustment;
    TTrackMouseEvent FTME;
    bool FActive = true;
    bool FEnabled = true;
    bool FChecked = false;
    bool FHighlight = false;
    TRect FRect;
    TCapBtnStyle FButtonStyle = cbsButton;
    std::string FName;
};

class TZQButtonList : public TPersistent {
public:
    TZQButtonList(TZQCaptionButton* AOwner);
    ~TZQButtonList() override;
    std::string ClassName() const override { return "TZQButtonList"; }
    // Item by item through TZQButtonItem::Assign.
    void Assign(TPersistent* Source) override;

    TZQButtonItem* Add();
    int Count() const { return int(FItems.size()); }
    void Delete(int Index);
    void Clear();
    TZQButtonItem* GetItem(int Index) const;
    void SetItem(int Index, TZQButtonItem* Value);
    // From the last item to the first, the exact (case-sensitive) name; -1 when none.
    int IndexOf(const std::string& Name) const;
    TZQButtonItem* GetItemByVal(const std::string& Name) const { return GetItem(IndexOf(Name)); }
    void SetItemByVal(const std::string& Name, TZQButtonItem* Value) { SetItem(IndexOf(Name), Value); }
    TZQCaptionButton* Owner() const { return FOwner; }
    TCustomForm* Form() const { return FForm; }
    TPicture* DefPicDown() const { return FDefPicDown; }
    TPicture* DefPicUp() const { return FDefPicUp; }
    void SetDefPictures(TPicture* Down, TPicture* Up)
    {
        FDefPicDown = Down;
        FDefPicUp = Up;
    }
    // Redraws the frame and every button.
    virtual void Update(TZQButtonItem* Item);

private:
    friend class TZQButtonItem;
    friend class TZQCaptionButton;
    TCustomForm* FForm = nullptr;
    TZQCaptionButton* FOwner = nullptr;
    TPicture* FDefPicDown = nullptr;
    TPicture* FDefPicUp = nullptr;
    std::vector<std::unique_ptr<TZQButtonItem>> FItems;
};

class TZQCaptionButton : public TComponent {
public:
    explicit TZQCaptionButton(TComponent* AOwner);
    ~TZQCaptionButton() override;
    std::string ClassName() const override { return "TZQCaptionButton"; }

    TZQButtonList* ButtonList() const { return FButtonList.get(); }
    void SetButtonList(TZQButtonList* Value);
    TPicture* DefPicDown() const { return FDefPicDown.get(); }
    void SetDefPicDown(TPicture* Value);
    TPicture* DefPicUp() const { return FDefPicUp.get(); }
    void SetDefPicUp(TPicture* Value);
    TCustomForm* Form() const { return FForm; }

    virtual void HookedWindowProc(TMessage& Message);

protected:
    virtual void SetupInternal();
    virtual void FreeInternal();
    bool IsWindowActive(WPARAM& Active);
    void DoSetText(const char* Text);

private:
    void PassOn(TMessage& Message);
    void InvalidateAll();

    std::unique_ptr<TZQButtonList> FButtonList;
    std::unique_ptr<TPicture> FDefPicDown, FDefPicUp;
    TWndMethod FSavedProc;
    TCustomForm* FForm = nullptr;
    // Expires with the form's control part, which goes before the form frees its components.
    std::weak_ptr<void> FFormLife;
    bool FLastActive = true;
};
