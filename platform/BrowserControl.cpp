/*
 * Shows an address bar and a title, and passes the address on to the user's browser. Navigate
 * accepts an address only if IsWebAddress does, stores it with its title and then raises the
 * event; a click or OpenInBrowser later uses the stored address.
 */
#include "platform/BrowserControl.h"

#include "platform/Process.h"

#include <cctype>

bool IsWebAddress(const std::string& Url)
{
    std::string lower;
    // Eight characters are enough for the longer scheme, and lower-casing them lets the scheme be
    // written in either case.
    for (char c : Url.substr(0, 8))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    size_t start = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (start == 0 || Url.size() <= start)
        return false;
    // No blanks or control characters: one address, nothing more.
    for (unsigned char c : Url)
        if (c <= ' ' || c == 0x7F)
            return false;
    // One of these right after the scheme means that the host is missing. The size check above
    // guarantees that this character exists.
    char first = Url[start];
    return first != '/' && first != '?' && first != '#';
}

TBrowserControl::TBrowserControl(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 300, 150);
    SetColor(clWindow);
    SetCursor(crHandPoint);
}

bool TBrowserControl::Navigate(const std::string& Url, const std::string& Title)
{
    if (!IsWebAddress(Url))
        return false;
    FURL = Url;
    if (!Title.empty())
        FTitle = Title;
    else {
        // What follows the scheme is cut at the query or fragment: "host/path?q=1#top" gives
        // "host/path".
        std::string rest = Url.substr(Url.find("://") + 3);
        FTitle = rest.substr(0, rest.find_first_of("?#"));
    }
    Invalidate();
    auto alive = LifeToken();
    if (OnNavigateComplete)
        OnNavigateComplete(this);
    (void)alive;
    return true;
}

bool TBrowserControl::OpenInBrowser()
{
    // The scheme was checked when the address came in; OpenWebPage checks it again.
    return !FURL.empty() && OpenWebPage(FURL);
}

void TBrowserControl::Click()
{
    // A click handler may free this control, so the token is taken first and checked before a
    // member is read.
    auto alive = LifeToken();
    TCustomControl::Click();
    if (!alive.expired() && FOpenOnClick)
        OpenInBrowser();
}

void TBrowserControl::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    FillRect(c, r, Color());
    TRect bar{0, 0, r.Right, 22};
    FillRect(c, bar, clBtnFace);
    c->SetBkMode(TRANSPARENT);
    c->Font()->Assign(Font());
    TRect addr{4, 0, r.Right - 4, 22};
    c->DrawText(FURL.empty() ? std::string("about:blank") : FURL, addr,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (FTitle.empty())
        return;
    c->Font()->SetStyle(TFontStyles{} << fsBold);
    TRect title{8, 30, r.Right - 8, r.Bottom - 4};
    c->DrawText(FTitle, title, DT_WORDBREAK | DT_NOPREFIX);
}
