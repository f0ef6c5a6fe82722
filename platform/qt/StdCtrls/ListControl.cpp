/*
 * Holds what list-like controls share: the string list, its sorting and the default drawing of an
 * item. A change of FItems calls SyncItems, which brings the control's widget up to date and calls
 * back to SortIfNeeded first.
 */
#include "platform/qt/StdCtrls/Shared.h"


using namespace stdctrls;

// ---------------------------------------------------------------- list controls

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TStringList>()), FCanvas(std::make_unique<TControlCanvas>())
{
    FCanvas->SetControl(this);
    FItems->OnChange = [this](TObject*) { SyncItems(); };
}

// Unhooked first, so that the list cannot call SyncItems on a half-destroyed control while it is
// being torn down.
TCustomListControl::~TCustomListControl() { FItems->OnChange = nullptr; }

void TCustomListControl::SetItems(TStringList* v) { FItems->Assign(v); }

void TCustomListControl::SetSorted(bool v)
{
    if (FSorted == v)
        return;
    FSorted = v;
    // Turning sorting off leaves the items in their present order; the earlier order is not kept
    // anywhere.
    if (v)
        SyncItems();
}

void TCustomListControl::SortIfNeeded()
{
    if (FSorted && !FSyncing)
        SortItems(FItems.get());
}

void TCustomListControl::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    // A handler replaces the default drawing completely, background included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // The brush and font were set by DrawThroughControl for the item's state, so a selected row is
    // filled in the highlight colour.
    FCanvas->FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count())
        FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}
