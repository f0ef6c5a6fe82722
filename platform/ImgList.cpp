#include "platform/ImgList.h"

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int v)
{
    if (v == width_ || v <= 0)
        return;
    width_ = v;
    Clear();
}

void TCustomImageList::SetHeight(int v)
{
    if (v == height_ || v <= 0)
        return;
    height_ = v;
    Clear();
}

int TCustomImageList::Add(TBitmap* Image)
{
    auto copy = std::make_unique<TBitmap>(width_, height_);
    FillRect(copy->Canvas(), Rect(0, 0, width_, height_), clWhite);
    if (Image && !Image->Empty())
        copy->Canvas()->Draw(0, 0, Image);
    images_.push_back(std::move(copy));
    Change();
    return Count() - 1;
}

void TCustomImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    images_.erase(images_.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    if (images_.empty())
        return;
    images_.clear();
    Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Target) const
{
    if (!Target || Index < 0 || Index >= Count())
        return false;
    Target->SetSize(width_, height_);
    Target->Canvas()->Draw(0, 0, images_[size_t(Index)].get());
    return true;
}

void TCustomImageList::Change()
{
    if (OnChange)
        OnChange(this);
}
