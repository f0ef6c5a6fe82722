// The browser control as this machine has it: it keeps the address it was sent to and
// a title, shows both, and hands an http or https address to the user's browser
// (OpenWebPage, an argument vector, never a shell) when clicked or asked. It loads
// nothing itself: a hidden one (a start page) stays quiet.
#pragma once

#include "platform/Controls.h"

#include <string>

class TBrowserControl : public TCustomControl {
public:
    explicit TBrowserControl(TComponent* AOwner);
    std::string ClassName() const override { return "TBrowserControl"; }

    // Takes an http or https address (false, and nothing changes, for any other);
    // the title becomes the address's host and path unless one is given.
    bool Navigate(const std::string& Url, const std::string& Title = {});
    const std::string& LocationURL() const { return FURL; }
    const std::string& LocationName() const { return FTitle; }
    void SetLocationName(const std::string& v) { FTitle = v; Invalidate(); }
    // Hands the address to the user's browser; false without one or when that fails.
    bool OpenInBrowser();
    // A click opens the page in the user's browser (on by default).
    bool OpenOnClick() const { return FOpenOnClick; }
    void SetOpenOnClick(bool v) { FOpenOnClick = v; }

    TNotifyEvent OnNavigateComplete;

    void Click() override;

protected:
    void Paint() override;

private:
    std::string FURL, FTitle;
    bool FOpenOnClick = true;
};

// Whether an address may be opened: http or https with a host.
bool IsWebAddress(const std::string& Url);
