#pragma once
// TSplitter: a bar aligned to one side of its parent that a user drags to resize the
// control aligned on the same side next to it (the one it lies against). The control
// keeps at least MinSize pixels, and so does the room left beside it.

#include "platform/Controls.h"

class TSplitter : public TCustomControl {
public:
    explicit TSplitter(TComponent* AOwner);
    std::string ClassName() const override { return "TSplitter"; }

    int MinSize() const { return FMinSize; }
    void SetMinSize(int v) { FMinSize = v < 1 ? 1 : v; }
    // The control this bar resizes now: the visible sibling with the same alignment
    // whose edge touches the bar on its aligned side; null when none.
    TControl* Neighbour() const;

    // Raised when a drag ends with a new size.
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    bool Vertical() const { return Align() == alLeft || Align() == alRight; }
    // The pointer along the drag axis, in the parent's coordinates.
    int Along(int X, int Y) const { return Vertical() ? Left() + X : Top() + Y; }
    int FMinSize = 30;
    TControl* FControl = nullptr;
    int FDownAt = 0, FStartSize = 0;
    bool FMoved = false;
};
