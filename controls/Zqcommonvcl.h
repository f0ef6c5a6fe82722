// What every control of the library shares: the persistent rectangle, the default
// font and the product strings.
#pragma once

#include "platform/Graphics.h"

#include <string>

namespace ZQBrevan2 {

class TZQRect : public TPersistent {
public:
    TZQRect() { SetupInternal(); }
    TZQRect(int ALeft, int ATop, int ARight, int ABottom);
    std::string ClassName() const override { return "TZQRect"; }
    void Assign(TPersistent* Source) override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetRight(int Value);
    void SetBottom(int Value);

    TNotifyEvent OnChange;

protected:
    void Change();

private:
    void SetupInternal();
    int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

} // namespace ZQBrevan2

// "굴림" 9 pt, black, Hangul character set.
class TZQDefaultFont : public TFont {
public:
    TZQDefaultFont();
    std::string ClassName() const override { return "TZQDefaultFont"; }
};

namespace ZQBrevan2 {

// The one shared default font; controls copy it into their own Font.
extern TZQDefaultFont* const ZQDefaultFont;

extern const std::string ZQProductName;
extern const std::string ZQVersion;
extern const std::string ZQCopyright;
extern const std::string ZQComments;

} // namespace ZQBrevan2

namespace ZQBrevan2 {

// The read-only version text that the library's controls publish; writing it does
// nothing and form files never hold it.
class TZQVersioned {
public:
    std::string B2evanVersion() const { return GetZQVersion(); }
    void SetB2evanVersion(const std::string& Value) { SetZQVersion(Value); }
protected:
    std::string GetZQVersion() const { return ZQVersion; }
    void SetZQVersion(const std::string&) {}
};

} // namespace ZQBrevan2
