#include "platform/ComCtrls.h"

#include <algorithm>

// ---------------------------------------------------------------- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 17, 25);
    SetColor(clBtnFace);
}

void TUpDown::SetMin(int v)
{
    min_ = v;
    position_ = std::max(position_, min_);
    Invalidate();
}

void TUpDown::SetMax(int v)
{
    max_ = v;
    position_ = std::max(min_, std::min(position_, max_));
    Invalidate();
}

void TUpDown::SetPosition(int v)
{
    position_ = std::max(min_, std::min(v, max_));
    Invalidate();
}

void TUpDown::SetOrientation(TUDOrientation v)
{
    orientation_ = v;
    Invalidate();
}

bool TUpDown::Step(TUpDownDirection Direction)
{
    if (Direction == updNone)
        return false;
    int next = position_ + (Direction == updUp ? increment_ : -increment_);
    bool allow = true;
    auto life = LifeToken();
    if (OnChangingEx)
        OnChangingEx(this, allow, next, Direction);
    if (life.expired() || !allow || next < min_ || next > max_)
        return false;
    position_ = next;
    Invalidate();
    return true;
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Horizontal: the right half steps up; vertical: the upper half does.
    bool up = orientation_ == udHorizontal ? X >= Width() / 2 : Y < Height() / 2;
    pressed_ = up ? 1 : -1;
    Step(up ? updUp : updDown);
    pressed_ = 0;
}

void TUpDown::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    FillRect(c, r, Color());
    bool horizontal = orientation_ == udHorizontal;
    TRect halves[2] = {r, r};
    if (horizontal)
        halves[0].Right = halves[1].Left = r.Left + r.Width() / 2;
    else
        halves[0].Bottom = halves[1].Top = r.Top + r.Height() / 2;
    c->Brush()->SetColor(clBtnShadow);
    for (int i = 0; i < 2; ++i) {
        const TRect& h = halves[i];
        c->FrameRect(h);
        int cx = (h.Left + h.Right) / 2, cy = (h.Top + h.Bottom) / 2;
        // Arrows: left/right for horizontal, up/down for vertical, as small wedges.
        for (int k = 0; k < 3; ++k) {
            TRect line;
            bool towardsFirst = i == 0;
            if (horizontal) {
                int x = towardsFirst ? cx - 1 + k : cx + 1 - k;
                line = Rect(x, cy - k, x + 1, cy + k + 1);
            } else {
                int y = towardsFirst ? cy - 1 + k : cy + 1 - k;
                line = Rect(cx - k, y, cx + k + 1, y + 1);
            }
            FillRect(c, line, clBtnText);
        }
    }
}

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet()
{
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* v)
{
    if (pageControl_ == v)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    if (v)
        v->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    auto& p = pageControl_->pages_;
    return int(std::find(p.begin(), p.end(), this) - p.begin());
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 289, 193); }

TPageControl::~TPageControl()
{
    for (auto* p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
    active_ = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const
{
    return Index >= 0 && Index < PageCount() ? pages_[size_t(Index)] : nullptr;
}

int TPageControl::ActivePageIndex() const
{
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Index) { SetActivePage(Pages(Index)); }

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->pageControl_ != this)
        return;
    if (active_ == Page)
        return;
    if (active_)
        active_->SetVisible(false);
    active_ = Page;
    if (active_) {
        active_->SetVisible(true);
        active_->BringToFront();
    }
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    pages_.push_back(Page);
    Page->pageControl_ = this;
    Page->SetParent(this);
    Page->SetAlign(alClient);
    Page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    auto it = std::find(pages_.begin(), pages_.end(), Page);
    if (it == pages_.end())
        return;
    pages_.erase(it);
    Page->pageControl_ = nullptr;
    if (active_ == Page)
        active_ = nullptr;
}
