// Stand-in of the module-interface library. Two application types: "BrevanRelay" and
// "Dovantrix"; any other type gets empty texts and nothing filled. Texts stay in static
// buffers of the library, as the link expects.
#include "platform/Contnrs.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/ImgList.h"
#include "platform/Menus.h"
#include "platform/ToolPack.h"

#include <string>

// Answers a host's questions about one application type: a title, the tool table as text, and the
// pictures, fonts, icon and help entries it puts into objects the caller passes in. Each exported
// function first turns the wide type name into UTF-8 and decides by it. The text functions keep
// one static buffer each, so a returned pointer holds until the next call of that same function.
// Tool texts and pictures are built by walking one table, so its row order fixes their order.
#define VANTLET_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Takes each wchar_t as a whole code point, which needs a 32-bit wchar_t. A null type gives an
// empty string, which Known refuses.
std::string TypeOf(const wchar_t* AppType)
{
    std::u32string u;
    for (; AppType && *AppType; ++AppType)
        u.push_back(char32_t(*AppType));
    return Utf32ToUtf8(u);
}

bool Known(const std::string& t) { return t == "BrevanRelay" || t == "Dovantrix"; }

// The returned pointer belongs to the buffer, so callers pass a static one; a local buffer would
// leave it dangling.
const wchar_t* Keep(std::wstring& buffer, const std::string& utf8)
{
    std::u32string u = Utf8ToUtf32(utf8);
    buffer.assign(u.begin(), u.end());
    return buffer.c_str();
}

struct TTool {
    const char* Name;
    int Command;
    int Image;
    int Font;
    TColor Colour;
};
// Image numbers must run 0, 1, 2 in row order, because pictures are added by walking the rows and
// not by number. The "----" row has Image -1: it appears in the texts but gets no picture.
const TTool kTools[] = {
    {"새차트", 101001, 0, 0, RGB(40, 90, 170)},   {"복수차트", 102001, 1, 0, RGB(40, 140, 90)},
    {"----", 0, -1, -1, 0},                       {"주식현재", 200101, 2, 1, RGB(170, 70, 40)},
    {"관심종목", 400101, 3, 1, RGB(150, 110, 20)}, {"조건검색", 500101, 4, 0, RGB(110, 50, 150)},
};

// One "name=value" line per row, for example "복수차트=102001" for which 0 and "복수차트=1" for which 1.
std::string Lines(int which)
{
    std::string r;
    for (const TTool& t : kTools) {
        int v = which == 0 ? t.Command : which == 1 ? t.Image : t.Font;
        r += std::string(t.Name) + "=" + std::to_string(v) + "\r\n";
    }
    return r;
}

TBitmap* Picture(TColor face, bool pressed)
{
    auto* b = new TBitmap;
    // Room for the caption the frame writes over it; the tool's colour is a bar at the left.
    b->SetSize(60, 22);
    TCanvas* c = b->Canvas();
    FillRect(c, {0, 0, 60, 22}, pressed ? RGB(200, 200, 200) : RGB(241, 241, 241));
    FillRect(c, {2, 3, 6, 19}, face);
    return b;
}

} // namespace

VANTLET_EXPORT const wchar_t* _GetAppName(const wchar_t* AppType)
{
    static std::wstring buffer;
    std::string t = TypeOf(AppType);
    return Keep(buffer, t == "BrevanRelay" ? "도반트릭스 릴레이" : t == "Dovantrix" ? "도반트릭스 모듈" : "");
}

VANTLET_EXPORT const wchar_t* _GetToolList(const wchar_t* AppType)
{
    static std::wstring buffer;
    return Keep(buffer, Known(TypeOf(AppType)) ? Lines(0) : "");
}

VANTLET_EXPORT const wchar_t* _GetToolImageIndex(const wchar_t* AppType)
{
    static std::wstring buffer;
    return Keep(buffer, Known(TypeOf(AppType)) ? Lines(1) : "");
}

VANTLET_EXPORT const wchar_t* _GetToolFontIndex(const wchar_t* AppType)
{
    static std::wstring buffer;
    return Keep(buffer, Known(TypeOf(AppType)) ? Lines(2) : "");
}

// Two pictures per tool: normal, then pressed.
VANTLET_EXPORT void _ExportToolImages(const wchar_t* AppType, TObjectList* Pictures)
{
    if (!Pictures || !Known(TypeOf(AppType)))
        return;
    // Into an empty list, the tool with Image 3 puts its normal picture at 6 and its pressed one
    // at 7.
    for (const TTool& t : kTools)
        if (t.Image >= 0) {
            Pictures->Add(Picture(t.Colour, false));
            Pictures->Add(Picture(t.Colour, true));
        }
}

VANTLET_EXPORT void _ExportToolFontList(const wchar_t* AppType, TObjectList* Fonts)
{
    if (!Fonts || !Known(TypeOf(AppType)))
        return;
    // The order matters: the Font column of the tool table counts these, 0 for plain and 1 for
    // bold.
    auto* plain = new TFont;
    plain->SetName("맑은 고딕");
    plain->SetSize(9);
    Fonts->Add(plain);
    auto* bold = new TFont;
    bold->SetName("맑은 고딕");
    bold->SetSize(9);
    TFontStyles style;
    style << fsBold;
    bold->SetStyle(style);
    Fonts->Add(bold);
}

VANTLET_EXPORT void _ExportMainIcon(const wchar_t* AppType, TBitmap* Icon)
{
    if (!Icon || !Known(TypeOf(AppType)))
        return;
    Icon->SetSize(32, 32);
    FillRect(Icon->Canvas(), {0, 0, 32, 32}, RGB(35, 55, 100));
    FillRect(Icon->Canvas(), {8, 8, 24, 24}, RGB(240, 200, 40));
}

VANTLET_EXPORT void _ExportMenuImages(const wchar_t* AppType, TCustomImageList* Images)
{
    if (!Images || !Known(TypeOf(AppType)))
        return;
    for (const TTool& t : kTools)
        if (t.Image >= 0) {
            // One picture per tool here, so the position equals Image. The bitmap is deleted
            // straight after Add, so the list must not rely on it later.
            TBitmap* b = Picture(t.Colour, false);
            Images->Add(b);
            delete b;
        }
}

// Help entries as data: a caption and the address to open; the program binds the clicks.
VANTLET_EXPORT void _ConfigHelpMenus(const wchar_t* AppType, TMenuItem* HelpMenu)
{
    if (!HelpMenu || !Known(TypeOf(AppType)))
        return;
    const struct {
        const char* Caption;
        const char* Address;
    } entries[] = {{"-", ""},
                   {"온라인 도움말", "https://help.dovantrix.example/guide"},
                   {"자주 묻는 질문", "https://help.dovantrix.example/faq"}};
    for (const auto& e : entries) {
        // The item has no owner; adding it to the menu is its only tie. The address travels in the
        // hint.
        auto* item = new TToolItem(nullptr);
        item->SetCaption(e.Caption);
        item->SetHint(e.Address);
        HelpMenu->Add(item);
    }
}
