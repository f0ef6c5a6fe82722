/*
 * Checks which addresses the browser control accepts, and that a click passes the accepted one
 * unchanged to the system's opener program. A fake opener placed first on PATH records its
 * arguments in a file, which the test polls for because the opener runs as a separate process.
 */
#include "platform/BrowserControl.h"
#include "platform/testing/Screenshots.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "platform/Forms.h"
#include "platform/testing/InputSim.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TempDir.h"

namespace {

// A browser opener of our own first on PATH: it writes the arguments it got.
struct FakeOpener {
    TempDir dir;
    std::string saved = getenv("PATH") ? getenv("PATH") : "";
    FakeOpener()
    {
        // The script writes the argument count and then each argument on its own line. The final
        // mv makes args appear complete at once, so a reader never gets half of it.
        std::string script = dir.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                                   "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        chmod(script.c_str(), 0700);
        setenv("PATH", (dir.Path() + ":" + saved).c_str(), 1);
    }
    // The destructor body runs before the members go, so PATH is restored before dir deletes its
    // folder.
    ~FakeOpener() { setenv("PATH", saved.c_str(), 1); }
    std::string Args() const
    {
        PumpUntil([&] { return !dir.Read("args").empty(); }, 3000);
        return dir.Read("args");
    }
};

} // namespace

TEST(BrowserControl, TakesOnlyWebAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://www.dovantrix.example/guide", true},
        {"HTTP://host/path?q=1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"http://host/a b", false},
        {"http://host/\n--arg", false},
        {"ftp://host/", false},
        {"", false},
    };
    for (auto& [url, ok] : cases)
        EXPECT_EQ(IsWebAddress(url), ok) << url;
    TBrowserControl b(nullptr);
    int done = 0;
    b.OnNavigateComplete = [&](TObject*) { ++done; };
    EXPECT_TRUE(b.Navigate("https://www.dovantrix.example/brevan/chartvod.jsp?x=1"));
    EXPECT_EQ(b.LocationName(), "www.dovantrix.example/brevan/chartvod.jsp");
    // A refused address leaves the earlier one in place and raises no event, which is why done
    // ends at 2 after three calls.
    EXPECT_FALSE(b.Navigate("file:///etc/passwd"));
    EXPECT_EQ(b.LocationURL(), "https://www.dovantrix.example/brevan/chartvod.jsp?x=1");
    EXPECT_TRUE(b.Navigate("http://host/", "공지"));
    EXPECT_EQ(b.LocationName(), "공지");
    EXPECT_EQ(done, 2);
}

TEST(BrowserControl, AClickHandsTheAddressToTheBrowserAsOneArgument)
{
    FakeOpener opener;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 200);
    form->Show();
    auto* b = new TBrowserControl(form.get());
    b->SetParent(form.get());
    b->SetBounds(0, 0, 400, 200);
    // A shell would act on the quotes, the & and the $(id); the recorded count of 1 and the
    // identical text show that none did.
    std::string url = "https://www.dovantrix.example/notice?id=7&x=\"$(id)\"";
    ASSERT_TRUE(b->Navigate(url, "☆펠루톡☆ 공지"));
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    SimulateClick(b, {50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opener.Args(), "1\n" + url + "\n");

    SaveScreenshot(form.get(), "browsercontrol.png");

    // Without an address nothing is started.
    TBrowserControl empty(nullptr);
    EXPECT_FALSE(empty.OpenInBrowser());
}
