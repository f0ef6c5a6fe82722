#include "platform/qt/StdCtrls/Shared.h"


using namespace stdctrls;

// ---------------------------------------------------------------- list controls

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<TStringList>()), canvas_(std::make_unique<TControlCanvas>())
{
    canvas_->SetControl(this);
    items_->OnChange = [this](TObject*) { SyncItems(); };
}

TCustomListControl::~TCustomListControl() { items_->OnChange = nullptr; }

void TCustomListControl::SetItems(TStringList* v) { items_->Assign(v); }

void TCustomListControl::SetSorted(bool v)
{
    if (sorted_ == v)
        return;
    sorted_ = v;
    if (v)
        SyncItems();
}

void TCustomListControl::SortIfNeeded()
{
    if (sorted_ && !syncing_)
        SortItems(items_.get());
}

void TCustomListControl::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas_->FillRect(Rect);
    if (Index >= 0 && Index < items_->Count())
        canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Strings(Index));
}
