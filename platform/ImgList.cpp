/*
 * Keeps an ordered list of bitmaps that share one size. Add and Replace store their own copies,
 * painted on white at the current FWidth by FHeight, so GetBitmap can draw an entry without
 * scaling. Whatever alters the pictures ends in Change, which calls OnChange if it is set; a bad
 * index or clearing an empty list stays silent.
 */
#include "platform/ImgList.h"

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int v)
{
    // Zero and negative widths are ignored, and setting the current width again keeps the
    // pictures.
    if (v == FWidth || v <= 0)
        return;
    FWidth = v;
    Clear();
}

void TCustomImageList::SetHeight(int v)
{
    if (v == FHeight || v <= 0)
        return;
    FHeight = v;
    Clear();
}

namespace {

// A copy of the picture on a white bitmap of the list's size (cut or padded).
std::unique_ptr<TBitmap> SizedCopy(TBitmap* Image, int Width, int Height)
{
    auto copy = std::make_unique<TBitmap>(Width, Height);
    FillRect(copy->Canvas(), Rect(0, 0, Width, Height), clWhite);
    // A null or empty picture still gives an entry, all white, so Add uses up an index for it.
    if (Image && !Image->Empty())
        copy->Canvas()->Draw(0, 0, Image);
    return copy;
}

} // namespace

int TCustomImageList::Add(TBitmap* Image)
{
    FImages.push_back(SizedCopy(Image, FWidth, FHeight));
    Change();
    return Count() - 1;
}

void TCustomImageList::Replace(int Index, TBitmap* Image)
{
    if (Index < 0 || Index >= Count())
        return;
    FImages[size_t(Index)] = SizedCopy(Image, FWidth, FHeight);
    Change();
}

void TCustomImageList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    Change();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Target) const
{
    if (!Target || Index < 0 || Index >= Count())
        return false;
    Target->SetSize(FWidth, FHeight);
    Target->Canvas()->Draw(0, 0, FImages[size_t(Index)].get());
    return true;
}

void TCustomImageList::Change()
{
    if (OnChange)
        OnChange(this);
}
