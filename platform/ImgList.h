// The image list: pictures of one size kept in order, handed out by index.
#pragma once

#include "platform/Classes.h"
#include "platform/Graphics.h"

#include <memory>
#include <vector>

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TCustomImageList() override;
    std::string ClassName() const override { return "TCustomImageList"; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A new size clears the list, as the pictures no longer fit.
    void SetWidth(int v);
    void SetHeight(int v);
    int Count() const { return int(FImages.size()); }
    // Adds a copy of the picture, cut or padded to the list's size; returns its index.
    int Add(TBitmap* Image);
    // Puts a copy of the picture in place of picture Index (nothing out of range).
    void Replace(int Index, TBitmap* Image);
    void Delete(int Index);
    void Clear();
    // Draws picture Index into Target, sized to the list, over what Target holds;
    // false (Target untouched) for an index out of range.
    bool GetBitmap(int Index, TBitmap* Target) const;

    TNotifyEvent OnChange;

private:
    void Change();
    int FWidth = 16, FHeight = 16;
    std::vector<std::unique_ptr<TBitmap>> FImages;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
    std::string ClassName() const override { return "TImageList"; }
};
