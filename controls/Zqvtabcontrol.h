// The vertical tab bar: a column of flat buttons, one per caption, stacked from the top,
// of which one is marked active (shifted right and open towards the right edge).
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqtabevents.h"
#include "platform/Controls.h"

#include <memory>
#include <vector>

// utVBtn is drawn as a tab; a utVSpace button shows just the bar's face copied behind it.
enum TZQVTabBtnType { utVBtn, utVSpace };

using TZQVTabOwnerDrawEvent = std::function<void(TObject* Sender, TCanvas* pCanvas, const TRect& Rect,
                                                 const std::string& Str, bool IsActive)>;

class TZQVTabControl;

// One button of the bar, created and owned by it.
class TZQVTabSubBtn : public TCustomControl {
public:
    explicit TZQVTabSubBtn(TComponent* AOwner);
    ~TZQVTabSubBtn() override;
    std::string ClassName() const override { return "TZQVTabSubBtn"; }

    bool ActiveTab() const { return FActiveTab; }
    void SetActiveTab(bool Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    TZQVTabBtnType BtnType() const { return FBtnType; }
    void SetBtnType(TZQVTabBtnType Value);
    // 0 ActiveColor, 1 DeactiveColor, 2 BorderColor.
    TColor Colors(int Index) const;
    void SetColors(int Index, TColor Value);
    TColor ActiveColor() const { return FActiveColor; }
    TColor DeactiveColor() const { return FDeactiveColor; }
    TColor BorderColor() const { return FBorderColor; }
    int TabIndex() const { return FTabIndex; }
    // Stores without repainting, unlike the setters around it; the bar calls it while building the
    // button. Painting uses the index to choose the top and bottom edges.
    void SetTabIndex(int Value) { FTabIndex = Value; }
    int Count() const { return FCount; }
    // The number of tabs in the bar, which the button needs to know whether it is the last one.
    void SetCount(int Value);
    int GetTextWidth() const;

    void WndProc(TMessage& Message) override;

    // Filled by the bar with a forwarder to its own OnOwnerDraw; used when OwnerDraw is true.
    TZQVTabOwnerDrawEvent OnOwnerDraw;

protected:
    void Paint() override;

private:
    bool FOwnerDraw = false;
    int FCount = 0;
    TColor FActiveColor = clBlack;
    TColor FDeactiveColor = clBlack;
    TColor FBorderColor = clBlack;
    TZQVTabBtnType FBtnType = utVBtn;
    std::unique_ptr<TBitmap> FBitmap;
    int FTabIndex = 0;
    bool FActiveTab = false;
};

// Owns the caption list and the buttons, where button i shows caption i. TabIndex is kept apart
// from the buttons' own active flags, and ChangeTabIndex updates both together.
class TZQVTabControl : public TCustomControl, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQVTabControl(TComponent* AOwner);
    ~TZQVTabControl() override;
    std::string ClassName() const override { return "TZQVTabControl"; }

    // The list remains the bar's property. Editing it rebuilds the buttons, so pointers obtained
    // from Button() before the edit are no longer valid.
    TStringList* Tabs() const { return FTabs.get(); }
    // Copies the captions, so the caller keeps its own list and may free it afterwards.
    void SetStrTabs(TStrings* Value);
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int Value) { ChangeTabIndex(Value); }
    void ChangeTabIndex(int Index);
    int TabBtnHeight() const { return FTabBtnHeight; }
    void SetTabBtnHeight(int Value);
    // 0 BorderColor, 1 ActiveTabColor, 2 DeactiveTabColor.
    void SetColors(int Index, TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { SetColors(0, Value); }
    TColor ActiveTabColor() const { return FActiveTabColor; }
    void SetActiveTabColor(TColor Value) { SetColors(1, Value); }
    TColor DeactiveTabColor() const { return FDeactiveTabColor; }
    void SetDeactiveTabColor(TColor Value) { SetColors(2, Value); }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);

    int ButtonCount() const { return int(FButtons.size()); }
    // Throws std::out_of_range for a bad index; -1 becomes a huge size_t and throws as well.
    TZQVTabSubBtn* Button(int Index) const { return FButtons.at(size_t(Index)); }
    // The bar's face, behind its buttons.
    TBitmap* WorkBitmap() const { return FBitmap.get(); }

    void WndProc(TMessage& Message) override;

    // Raised by a click before the index moves; clearing the flag it receives keeps the old tab
    // and suppresses OnChange.
    TZQTabChangingEvent OnChanging;
    TZQVTabOwnerDrawEvent OnOwnerDraw;
    TZQTabChangeEvent OnChange;

protected:
    // Called from the constructor, where an override in a derived class is not yet reached.
    virtual void SetupInternal();
    void Paint() override;
    void TabUpdate();
    void ClearList();
    void StrTabChange(TObject* Sender);
    void DoClick(TObject* Sender);
    void DoBtnOwnerDraw(TObject* Sender, TCanvas* pCanvas, const TRect& Rect, const std::string& Str, bool IsActive);

private:
    void Style(TZQVTabSubBtn* Button) const;

    // -1 means that no tab is active.
    int FTabIndex = -1;
    int FTabBtnHeight = 30;
    bool FOwnerDraw = false;
    TColor FBorderColor = clBlack;
    TColor FDeactiveTabColor = RGB(226, 226, 230);
    TColor FActiveTabColor = RGB(206, 224, 255);
    std::unique_ptr<TStringList> FTabs;
    // Raw pointers in caption order, deleted by ClearList; the position equals the button's
    // TabIndex.
    std::vector<TZQVTabSubBtn*> FButtons;
    std::unique_ptr<TBitmap> FBitmap;
};
