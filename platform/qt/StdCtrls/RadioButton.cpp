/*
 * Keeps one radio button of a parent checked at a time. FChecked is the state that counts, and the
 * widget is brought to it by a BM_SETCHECK message that ends in DefaultHandler. A user's click
 * arrives in NativeClicked, which goes through SetChecked like a change made by the program.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QRadioButton>

using namespace stdctrls;

// ---------------------------------------------------------------- radio button

TRadioButton::TRadioButton(TComponent* AOwner) : TCheckableButton(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::CreateParams(TCreateParams& p) { CreateButtonParams(p, BS_AUTORADIOBUTTON); }

TControlPeer* TRadioButton::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    auto* peer = MakePeer<QRadioButton, TClickPeer>(this, parentPeer);
    // Siblings are turned off by the control, which knows the whole group.
    static_cast<QRadioButton*>(WidgetOf(peer))->setAutoExclusive(false);
    return peer;
}

void TRadioButton::InitializePeer()
{
    TCheckableButton::InitializePeer();
    // setChecked does not emit clicked, so showing the stored state raises no Click.
    WidgetAs<QRadioButton>(this)->setChecked(FChecked);
}

void TRadioButton::SetChecked(bool v)
{
    if (FChecked == v)
        return;
    // Stored before the message and the siblings, so code they run already sees the new state.
    FChecked = v;
    Perform(BM_SETCHECK, WPARAM(v ? BST_CHECKED : BST_UNCHECKED), 0);
    // Only checking reaches the siblings, so their SetChecked(false) goes no further. If A is on
    // and B gets checked, B goes on, A goes off silently, and then B's Click runs with the group
    // already settled.
    if (v) {
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this)
                    r->SetChecked(false);
        if (!FClicksDisabled)
            Click();
    }
}

void TRadioButton::DefaultHandler(TMessage& m)
{
    if (m.Msg == BM_SETCHECK) {
        if (auto* b = WidgetAs<QRadioButton>(this)) {
            // Sets the picture only and leaves FChecked alone; the blocker keeps the button's
            // signals from answering a change that came from the control.
            QSignalBlocker block(b);
            b->setChecked(m.WParam == BST_CHECKED);
        }
        return;
    }
    if (m.Msg == BM_GETCHECK) {
        // Answered from FChecked, so it works without a widget too.
        m.Result = FChecked ? BST_CHECKED : BST_UNCHECKED;
        return;
    }
    TButtonControl::DefaultHandler(m);
}

void TRadioButton::NativeClicked()
{
    // Qt has switched the button off by the time clicked arrives, as it is not auto-exclusive; the
    // message turns the picture back on, without a Click.
    if (FChecked)
        Perform(BM_SETCHECK, BST_CHECKED, 0); // a click on a checked button keeps it checked
    else
        SetChecked(true);
}
