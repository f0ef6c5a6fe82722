// The class library's up-down control and page control, as far as the library's tab
// controls use them: an up-down of two arrow halves that steps its position, and a page
// control whose pages fill it and of which only the active one shows.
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
    void SetTabVisible(bool v) { FTabVisible = v; }

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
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
    // Pages sit inside the frame that the native control draws around them when all
    // its tabs are hidden.
    TRect ClientRect() const override { return {4, 6, Width() - 4, Height() - 4}; }

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActive = nullptr;
};
