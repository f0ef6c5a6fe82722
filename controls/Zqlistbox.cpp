/*
 * Lays a flat border over a native list box and turns its colour requests into a change event.
 * WndProc compares ItemIndex with FCurrentIndex, keeps the old value in FBeforeIndex, lets the
 * base handle the message and then raises OnChange. The border is drawn after the base has
 * painted, so that the items do not cover it.
 */
#include "controls/Zqlistbox.h"

#include "controls/Zqtools.h"

TZQListBox::TZQListBox(TComponent* AOwner) : TCustomListBox(AOwner) { SetupInternal(); }

TZQListBox::TZQListBox(HWND ParentWindow) : TCustomListBox(nullptr)
{
    SetupInternal();
    if (TWinControl* parent = FindControl(ParentWindow))
        SetParent(parent);
}

void TZQListBox::SetupInternal()
{
    Font()->Assign(ZQBrevan2::ZQDefaultFont);
    TCustomListBox::SetBorderStyle(::bsNone);
    FBeforeIndex = -1;
    FCurrentIndex = -1;
    FBorder = ZQBrevan2::TZQFlatBorder{};
    OnChange = nullptr;
}

void TZQListBox::WndProc(TMessage& Message)
{
    bool changed = false;
    switch (Message.Msg) {
    case CN_CTLCOLORLISTBOX:
        // Going from item 2 to item 5 leaves 2 in FBeforeIndex and 5 in FCurrentIndex. The first
        // selection leaves -1 in FBeforeIndex, which RepaintItem ignores.
        if (ItemIndex() != FCurrentIndex) {
            FBeforeIndex = FCurrentIndex;
            FCurrentIndex = ItemIndex();
            RepaintItem(FBeforeIndex);
            changed = true;
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        TRect r = ClientRect();
        InflateRect(r, -1, -1);
        InvalidateRect(r, false);
        break;
    }
    case CM_BORDERCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
    TCustomListBox::WndProc(Message);
    if (changed && OnChange)
        OnChange(this);
    if (Message.Msg == WM_PAINT)
        DrawBorder();
}

void TZQListBox::DrawBorder() { FBorder.Draw(Canvas(), ClientRect(), Color()); }

void TZQListBox::RepaintItem(int Index)
{
    if (Index >= 0 && Index < Count())
        InvalidateRect(ItemRect(Index), false);
}

std::string TZQListBox::SelText() const
{
    int i = ItemIndex();
    return i >= 0 && i < Count() ? Items()->Strings(i) : std::string();
}

void TZQListBox::SetBorderColor(TColor Value)
{
    // The message is sent only when SetColor returns true; the other two border setters work the
    // same way.
    if (FBorder.SetColor(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQListBox::SetBorderWidth(int Value)
{
    if (FBorder.SetWidth(Value))
        Perform(CM_BORDERCHANGED);
}

void TZQListBox::SetBorderStyle(ZQBrevan2::TZQBorderStyle Value)
{
    if (FBorder.SetStyle(Value))
        Perform(CM_BORDERCHANGED);
}
