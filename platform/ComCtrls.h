// The class library's up-down control and page control, as far as the library's tab
// controls use them: an up-down of two arrow halves that steps its position, and a page
// control whose pages fill it and of which only the active one shows, with tabs for
// the pages whose tab is visible.
#pragma once

#include "platform/Controls.h"

#include <functional>
#include <vector>

enum TUDOrientation { udHorizontal, udVertical };
enum TUpDownDirection { updNone, updUp, updDown };
// NewValue may lie outside Min..Max; the position is only ever set inside it.
using TUDChangingEventEx =
    std::function<void(TObject* Sender, bool& AllowChange, int NewValue, TUpDownDirection Direction)>;

class TUpDown : public TCustomControl {
public:
    explicit TUpDown(TComponent* AOwner);
    std::string ClassName() const override { return "TUpDown"; }

    int Min() const { return FMin; }
    void SetMin(int v);
    int Max() const { return FMax; }
    void SetMax(int v);
    int Position() const { return FPosition; }
    void SetPosition(int v);
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation v);

    // One step as a click on an arrow does: asks OnChangingEx, then moves the position
    // when allowed and inside the range. Returns whether the position moved.
    bool Step(TUpDownDirection Direction);

    TUDChangingEventEx OnChangingEx;
    TNotifyEvent OnChanging;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
    TUDOrientation FOrientation = udVertical;
    int FPressed = 0; // -1 the lower half, 1 the upper one
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    std::string ClassName() const override { return "TTabSheet"; }

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* v);
    int PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool v);

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Pages with a visible tab get a row of tabs along the top; a click on a tab changes the
// page as ChangePage does.
class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    std::string ClassName() const override { return "TPageControl"; }

    int PageCount() const { return int(FPages.size()); }
    // The page at an index, or null outside 0 .. PageCount - 1.
    TTabSheet* Pages(int Index) const;
    int ActivePageIndex() const;
    // -1 (or any index outside the pages) shows no page.
    void SetActivePageIndex(int Index);
    TTabSheet* ActivePage() const { return FActive; }
    void SetActivePage(TTabSheet* Page);
    // The user's change of page (a click on its tab): OnChanging may refuse it; once
    // the page is active OnChange follows. Setting the active page in code raises
    // neither. Returns whether the page changed.
    bool ChangePage(int Index);
    // Pages sit inside the frame that the native control draws around them when all
    // its tabs are hidden, and below the tabs when some show.
    TRect ClientRect() const override;
    static constexpr int TabHeight = 20;
    // The tab of a page on the strip, empty when its tab is hidden.
    TRect TabRect(int Index) const;
    int IndexOfTabAt(int X, int Y) const;

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    friend class TTabSheet;
    bool HasTabs() const;
    void TabsChanged();
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActive = nullptr;
};
