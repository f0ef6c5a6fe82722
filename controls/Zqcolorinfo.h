// The rise, unchanged and fall colours of the market controls.
#pragma once

#include "platform/Graphics.h"

class TZQColorInfo : public TPersistent {
public:
    static constexpr TColor DefaultRiseColor = RGB(219, 0, 1);
    static constexpr TColor DefaultNormColor = RGB(0, 120, 50);
    static constexpr TColor DefaultDropColor = RGB(3, 1, 199);

    TZQColorInfo();
    std::string ClassName() const override { return "TZQColorInfo"; }
    // From another colour info: all three colours, then one change, even when equal.
    void Assign(TPersistent* Source) override;
    // Back to the initial colours without raising OnChange.
    void Clear();

    TColor RiseColor() const { return FRiseColor; }
    TColor NormColor() const { return FNormColor; }
    TColor DropColor() const { return FDropColor; }
    void SetRiseColor(TColor Value);
    void SetNormColor(TColor Value);
    void SetDropColor(TColor Value);

    TNotifyEvent OnChange;

protected:
    void Change();

private:
    TColor FRiseColor = DefaultRiseColor;
    TColor FNormColor = DefaultNormColor;
    TColor FDropColor = DefaultDropColor;
};
