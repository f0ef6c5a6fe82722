// The bitmap-skinned tab strip and the page control built on it. Each tab is drawn from a
// left end, a stretched centre and a right end of an active or an inactive set, with an
// optional close button; tabs wider than the control scroll with an up-down at the
// right end. The area below the strip takes child controls.
#pragma once

#include "controls/Zqcommonvcl.h"
#include "controls/Zqlabelpanel.h"
#include "controls/Zqtabevents.h"
#include "platform/ComCtrls.h"
#include "platform/Controls.h"

#include <array>
#include <memory>
#include <vector>

enum ETabStyle { tsStyle1, tsStyle2 };

using TZQPaintCanvasEvent = std::function<void(TObject* Sender, TCanvas* pCanvas)>;
using TZQClickCloseBtnEvent =
    std::function<void(TObject* Sender, int ActiveIndex, const std::string& ACaption, bool& Allow)>;

// Where a tab was last drawn, in client coordinates.
struct TZQTabArea {
    int Index = 0;
    TRect Rect;
};

class TZQCustomTabControl : public TCustomControl {
public:
    // The eight skin slots, in their property order.
    enum TBitmapSlot {
        ActiveLeft, ActiveCenter, ActiveRight, DeactiveLeft, DeactiveCenter, DeactiveRight, ActiveCloseBtn,
        DeactiveCloseBtn
    };

    explicit TZQCustomTabControl(TComponent* AOwner);
    ~TZQCustomTabControl() override;
    std::string ClassName() const override { return "TZQCustomTabControl"; }

    TStringList* Tabs() const { return FTabs.get(); }
    virtual void SetStrTabs(TStrings* Value);
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int Index);
    void DeleteTab(int Index);

    ETabStyle TabStyle() const { return FTabStyle; }
    // Loads the style's skin: bitmaps, margins, colour and active font colour.
    void SetTabStyle(ETabStyle Value);
    int TabMargin() const { return FTabMargin; }
    void SetTabMargin(int Value);
    int TabLeftMargin() const { return FTabLeftMargin; }
    void SetTabLeftMargin(int Value);
    int TabCaptionMargin() const { return FTabCaptionMargin; }
    void SetTabCaptionMargin(int Value);
    bool ShowCloseBtn() const { return FShowCloseBtn; }
    void SetShowCloseBtn(bool Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor ActiveFontColor() const { return FActiveFontColor; }
    void SetActiveFontColor(TColor Value);
    TColor DeactiveFontColor() const { return FDeactiveFontColor; }
    void SetDeactiveFontColor(TColor Value);
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    void SetTabFont(TFont* Value);

    TBitmap* Bitmap(TBitmapSlot Slot) const { return FBitmaps[size_t(Slot)].get(); }
    void SetBitmap(TBitmapSlot Slot, TBitmap* Value);
    TBitmap* ActiveLeftTabBitmap() const { return Bitmap(ActiveLeft); }
    TBitmap* ActiveCenterTabBitmap() const { return Bitmap(ActiveCenter); }
    TBitmap* ActiveRightTabBitmap() const { return Bitmap(ActiveRight); }
    TBitmap* DeactiveLeftTabBitmap() const { return Bitmap(DeactiveLeft); }
    TBitmap* DeactiveCenterTabBitmap() const { return Bitmap(DeactiveCenter); }
    TBitmap* DeactiveRightTabBitmap() const { return Bitmap(DeactiveRight); }
    TBitmap* ActiveCloseBtnBitmap() const { return Bitmap(ActiveCloseBtn); }
    TBitmap* DeactiveCloseBtnBitmap() const { return Bitmap(DeactiveCloseBtn); }

    // The pseudo-properties a form file carries after the published ones: InitCount is
    // written as 1 and marks a loaded control, whose streamed skin then stays;
    // TabStyleVar restores the style without loading any bitmap.
    int InitCount() const { return 1; }
    void SetInitCount(int Value) { FInitialised = Value; }
    int TabStyleVar() const { return int(FTabStyle); }
    void SetTabStyleVar(int Value) { FTabStyle = ETabStyle(Value); }

    int GetTabHeight() const;
    virtual TRect GetFullRect() const;
    virtual TRect GetTabRect() const;
    // The area below the strip, where aligned children go.
    TRect ClientRect() const override;
    virtual TRect CloseBtnRect(int Index) const;
    int GetTabTotalWidth(int First);
    int GetIndexWidth(int Index);
    int CloseIndex() const { return FCloseIndex; }
    // The up-down shown while the tabs are wider than the control, or null.
    TUpDown* UpDown() const { return FUpDown; }
    const std::vector<TZQTabArea>& TabAreas() const { return FTabAreas; }

    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TZQTabChangingEvent OnChanging;
    TZQPaintCanvasEvent OnPaint;
    TZQTabChangeEvent OnChange;
    TZQClickCloseBtnEvent OnClickCloseBtn;

protected:
    void CreateWnd() override;
    void Paint() override;
    virtual void StringChange(TObject* Sender);
    virtual void TabChanged() {}
    void SetTabArea(int Index, int Left, int Top, int Width, int Height);
    void DrawRectText(TCanvas* Canvas, int Left, int Top, int Width, int Height, const std::string& Text);
    bool CheckCloseBtn(int Index, int X, int Y);
    void SetCloseIndex(int Index);
    void UpDownControlManage();
    // The tab that DeleteTab is removing, -1 at other times.
    int DeletingTab() const { return FDeletingTab; }

private:
    // The set a tab is drawn from: left, centre, right.
    std::array<TBitmap*, 3> SetOf(int Index) const;
    int CaptionWidth(int Index);
    int FirstTab() const { return FUpDown ? FUpDown->Position() : 0; }
    void ApplyTransparency(TBitmap* Target) const;
    void UpDownChanging(TObject* Sender, bool& AllowChange, int NewValue, TUpDownDirection Direction);

    int FInitialised = 0;
    bool FShowCloseBtn = false;
    TUpDown* FUpDown = nullptr;
    int FTabIndex = 0;
    int FCloseIndex = -1;
    int FTabMargin = 1;
    int FTabLeftMargin = 2;
    int FTabCaptionMargin = 6;
    std::array<std::unique_ptr<TBitmap>, 8> FBitmaps;
    std::unique_ptr<TBitmap> FBitmap;
    TColor FBorderColor = RGB(116, 116, 116);
    TColor FActiveFontColor = clWhite;
    TColor FDeactiveFontColor = clBlack;
    TColor FTransparentColor = RGB(255, 0, 255);
    bool FTransparent = true;
    std::unique_ptr<TStringList> FTabs;
    std::vector<TZQTabArea> FTabAreas;
    ETabStyle FTabStyle = tsStyle1;
    int FDeletingTab = -1;
};

class TZQTabControl : public TZQCustomTabControl, public ZQBrevan2::TZQVersioned {
public:
    using TZQCustomTabControl::TZQCustomTabControl;
    std::string ClassName() const override { return "TZQTabControl"; }
};

// A tab strip over a page control whose hidden-tab pages follow the tabs.
class TZQPageControl : public TZQCustomTabControl, public ZQBrevan2::TZQVersioned {
public:
    explicit TZQPageControl(TComponent* AOwner);
    ~TZQPageControl() override;
    std::string ClassName() const override { return "TZQPageControl"; }

    TTabSheet* GetPage(int Index) const;
    TZQLabelPanel* ClientPanel() const { return FClientPanel; }
    TPageControl* PageControl() const { return FPageControl; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    virtual void SetupInternal();
    void StringChange(TObject* Sender) override;
    void TabChanged() override;

private:
    void ClientPanelResize(TObject* Sender);

    TZQLabelPanel* FClientPanel = nullptr;
    TPageControl* FPageControl = nullptr;
};
