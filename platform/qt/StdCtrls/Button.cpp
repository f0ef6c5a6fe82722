/*
 * Runs push buttons over a QPushButton. The control keeps the text, the default flag and the modal
 * result, and copies the first two to the widget if there is one. A CN_COMMAND, or a CM_DIALOGKEY
 * for a key the button answers to, ends in Click, which passes the modal result to the form. An
 * owner-drawn button turns its paint message into a CN_DRAWITEM sent to itself.
 */
#include "platform/qt/StdCtrls/Shared.h"

#include <QPushButton>
#include <QStylePainter>

using namespace stdctrls;

// ---------------------------------------------------------------- push button

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
}


TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    ControlStyle() >> csClickEvents;
    ControlStyle() << csHandlesDialogKeys;
}

void TCustomButton::CreateParams(TCreateParams& p)
{
    TButtonControl::CreateParams(p);
    p.WinClassName = "BUTTON";
    p.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TControlPeer* TCustomButton::CreatePeer(TControlPeer* parentPeer, const TCreateParams&)
{
    return MakePeer<QPushButton, TClickPeer>(this, parentPeer);
}

void TCustomButton::InitializePeer()
{
    auto* b = WidgetAs<QPushButton>(this);
    b->setText(ToQString(FText));
    b->setDefault(FDefault);
}

// The low four bits hold one button kind as a number, not separate flags, so they are compared as
// a whole.
bool TCustomButton::OwnerDrawn() const { return (LastParams().Style & 0xF) == BS_OWNERDRAW; }

void TCustomButton::TextStored()
{
    if (auto* b = WidgetAs<QPushButton>(this))
        b->setText(ToQString(FText));
    Invalidate();
}

void TCustomButton::SetDefault(bool v)
{
    FDefault = v;
    if (auto* b = WidgetAs<QPushButton>(this))
        b->setDefault(v);
}

void TCustomButton::SetButtonStyle(bool) { Invalidate(); }

void TCustomButton::Click()
{
    // The form gets the result before the inherited click runs, so code called from there already
    // finds it set. A result of 0 leaves the form alone.
    if (FModalResult != 0)
        if (TCustomForm* f = GetParentForm(this))
            f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TCustomButton::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        Click();
        return;
    case CM_DIALOGKEY:
        // Result becomes 1 only for a key this button takes; for others it stays as it came.
        if ((m.WParam == VK_RETURN && FDefault) || (m.WParam == VK_ESCAPE && FCancel)) {
            Click();
            m.Result = 1;
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TButtonControl::WndProc(m);
        SetButtonStyle(m.Msg == WM_SETFOCUS);
        return;
    case WM_PAINT:
        if (OwnerDrawn()) {
            // The button asks itself to draw, as the platform does for owner-drawn buttons.
            TDrawItemStruct dis;
            dis.itemState = 0;
            auto* b = WidgetAs<QPushButton>(this);
            if (b && b->isDown())
                dis.itemState |= ODS_SELECTED;
            if (!Enabled())
                dis.itemState |= ODS_DISABLED;
            if (Focused())
                dis.itemState |= ODS_FOCUS;
            dis.rcItem = ClientRect();
            // The structure lives on this stack frame, so a handler must not keep the pointer.
            // Returning afterwards skips DefaultHandler, and with it the widget's own painting.
            Perform(CN_DRAWITEM, 0, LPARAM(&dis));
            return;
        }
        break;
    default:
        break;
    }
    TButtonControl::WndProc(m);
}
