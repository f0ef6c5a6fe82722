/*
 * Runs check boxes, and the text, alignment and style handling they take from a common button
 * base. FState decides what is shown and the widget follows it: SetState stores the value, sends
 * BM_SETCHECK to move the widget, then calls Click unless clicks are disabled. A click by the user
 * goes through Toggle into the same path.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QCheckBox>

using namespace stdctrls;

// ---------------------------------------------------------------- check box and radio button

TCheckableButton::TCheckableButton(TComponent* AOwner) : TButtonControl(AOwner) { ControlStyle() >> csClickEvents; }

void TCheckableButton::CreateButtonParams(TCreateParams& p, uint32_t Style)
{
    TButtonControl::CreateParams(p);
    p.WinClassName = "BUTTON";
    p.Style |= Style;
    if (FAlignment == lrLeft)
        p.Style |= BS_LEFTTEXT;
}

void TCheckableButton::InitializePeer()
{
    auto* b = WidgetAs<QAbstractButton>(this);
    b->setText(ToQString(FText));
    // Text on the left of the box comes from reversing the widget's layout direction.
    b->setLayoutDirection(FAlignment == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckableButton::TextStored()
{
    if (auto* b = WidgetAs<QAbstractButton>(this))
        b->setText(ToQString(FText));
}

void TCheckableButton::SetAlignment(TLeftRight v)
{
    if (FAlignment == v)
        return;
    FAlignment = v;
    if (auto* b = WidgetAs<QAbstractButton>(this))
        b->setLayoutDirection(v == lrLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Invalidate();
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TCheckableButton(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::CreateParams(TCreateParams& p) { CreateButtonParams(p, BS_3STATE); }

TControlPeer* TCustomCheckBox::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QCheckBox, TClickPeer>(this, parentPeer);
}

void TCustomCheckBox::InitializePeer()
{
    TCheckableButton::InitializePeer();
    auto* b = WidgetAs<QCheckBox>(this);
    // Three states are on whatever FAllowGrayed says, so that cbGrayed can be shown; Toggle
    // decides whether a click leads there.
    b->setTristate(true);
    b->setCheckState(FState == cbChecked ? Qt::Checked : FState == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCustomCheckBox::SetAllowGrayed(bool v)
{
    FAllowGrayed = v;
    if (!v && FState == cbGrayed)
        SetState(cbUnchecked);
}

void TCustomCheckBox::SetState(TCheckBoxState v)
{
    if (FState == v)
        return;
    FState = v;
    // The state is sent as a plain number, so the values of TCheckBoxState must match the BST_
    // constants that DefaultHandler compares with.
    Perform(BM_SETCHECK, WPARAM(v), 0);
    if (!FClicksDisabled)
        Click();
}

void TCustomCheckBox::DefaultHandler(TMessage& m)
{
    if (m.Msg == BM_SETCHECK) {
        if (auto* b = WidgetAs<QCheckBox>(this)) {
            // A state written from here must not send the widget's change signals.
            QSignalBlocker block(b);
            b->setCheckState(m.WParam == BST_CHECKED ? Qt::Checked
                             : m.WParam == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        return;
    }
    if (m.Msg == BM_GETCHECK) {
        m.Result = FState;
        return;
    }
    TButtonControl::DefaultHandler(m);
}

void TCustomCheckBox::Toggle()
{
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

// Qt steps a three-state box from unchecked to partly checked. With grayed not allowed, a click on
// an empty box therefore shows partly checked for a moment, until Toggle picks cbChecked and
// BM_SETCHECK corrects the widget.
void TCustomCheckBox::NativeClicked()
{
    // The native box changed its look already; our state decides what it shows.
    Toggle();
    Perform(BM_SETCHECK, WPARAM(FState), 0);
}
