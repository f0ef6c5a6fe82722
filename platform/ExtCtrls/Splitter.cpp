/*
 * Resizes a neighbouring control by dragging: a left press picks the neighbour and records the
 * pointer and its size, moves set a new size, and the release raises OnMoved if the size changed.
 * FControl links the three handlers, and while it is null moves and releases do nothing. The bar
 * sets only its neighbour's size, never its own position.
 */
#include "platform/ExtCtrls/Splitter.h"

#include <algorithm>

#include "platform/Graphics.h"

TSplitter::TSplitter(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
    SetParentColor(true);
}

TControl* TSplitter::Neighbour() const
{
    TWinControl* p = Parent();
    if (!p)
        return nullptr;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        // Edges must meet exactly: for alLeft, a control at Left 0 with Width 120 matches a bar
        // whose Left is 120.
        const bool touches = Align() == alBottom ? c->Top() == Top() + Height()
                             : Align() == alTop  ? c->Top() + c->Height() == Top()
                             : Align() == alRight ? c->Left() == Left() + Width()
                             : Align() == alLeft  ? c->Left() + c->Width() == Left()
                                                  : false;
        if (touches)
            return c;
    }
    return nullptr;
}

void TSplitter::Paint()
{
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FControl = Neighbour();
    FDownAt = Along(X, Y);
    FStartSize = FControl ? (Vertical() ? FControl->Width() : FControl->Height()) : 0;
    FMoved = false;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft) || !Parent())
        return;
    // The bar follows the pointer: a bar on the far side grows its control as it moves in.
    const int delta = Along(X, Y) - FDownAt;
    const bool far = Align() == alBottom || Align() == alRight;
    const int room = (Vertical() ? Parent()->ClientWidth() : Parent()->ClientHeight()) - (Vertical() ? Width() : Height());
    // Measured from the size at the press, so going past a limit and back keeps bar and pointer
    // together. With a client width of 400, a bar of 3 and FMinSize 30, the size stays within
    // 30..367. The inner max keeps clamp's upper bound from dropping below its lower one in a
    // small parent.
    const int size = std::clamp(FStartSize + (far ? -delta : delta), FMinSize, std::max(FMinSize, room - FMinSize));
    if (size == (Vertical() ? FControl->Width() : FControl->Height()))
        return;
    if (Vertical())
        FControl->SetWidth(size);
    else
        FControl->SetHeight(size);
    FMoved = true;
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FControl)
        return;
    FControl = nullptr;
    if (FMoved && OnMoved)
        OnMoved(this);
}
