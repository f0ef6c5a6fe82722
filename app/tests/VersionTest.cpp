/*
 * Checks TOSVersion built from fixed kernel release, machine and os-release strings, then the one
 * object OSVersion() hands out for the running machine. The table goes from full input down to
 * empty strings, where the numbers fall to 0 and the name to "Linux". The second test takes uname
 * as its reference.
 */
#include "app/Zqversioncheck.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

TEST(OSVersion, FieldsFromKernelReleaseAndOsRelease)
{
    struct Case {
        const char* release;
        const char* machine;
        const char* osRelease;
        int high, low, build;
        int is64;
        const char* name;
        const char* version;
    } cases[] = {
        {"6.1.0-18-amd64", "x86_64", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         6, 1, 0, 1, "Debian GNU/Linux 12 (bookworm)", "6.1.0 0.0"},
        {"5.15.133.1-microsoft-standard-WSL2", "x86_64", "NAME=Ubuntu\n", 5, 15, 133, 1, "Ubuntu", "5.15.133 0.0"},
        {"6.8", "aarch64", "", 6, 8, 0, 0, "Linux", "6.8.0 0.0"},
        {"", "", "", 0, 0, 0, 0, "Linux", "0.0.0 0.0"},
    };
    for (const Case& c : cases) {
        // A failed EXPECT does not end the loop, so the trace tells which release it came from.
        SCOPED_TRACE(c.release);
        TOSVersion v("Linux", c.release, c.machine, c.osRelease);
        EXPECT_EQ(v.MajorVersion, c.high);
        EXPECT_EQ(v.MinorVersion, c.low);
        EXPECT_EQ(v.Build, c.build);
        EXPECT_EQ(v.Is64Bit, c.is64);
        EXPECT_EQ(v.Name, c.name);
        EXPECT_EQ(v.Version, c.version);
        EXPECT_EQ(v.ServicePackMajor, 0);
        EXPECT_EQ(v.ServicePackMinor, 0);
    }
}

TEST(OSVersion, TheProcessObjectReportsThisMachine)
{
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    TOSVersion& v = OSVersion();
    EXPECT_EQ(&v, &OSVersion());
    EXPECT_FALSE(v.Name.empty());
    std::string release = u.release;
    std::string expected = std::to_string(v.MajorVersion) + "." + std::to_string(v.MinorVersion);
    // Only the start is compared: for "6.1.0-18-amd64" the text "6.1" has to match the first three
    // characters.
    EXPECT_EQ(release.compare(0, expected.size(), expected), 0) << release;
    EXPECT_EQ(v.Is64Bit, std::string(u.machine) == "x86_64" ? 1 : 0);
}
