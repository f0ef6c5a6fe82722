/*
 * Collects the system's version numbers and display name into a TOSVersion. Both constructors end
 * in Fill, one with facts read from uname and os-release, the other with facts passed in, so the
 * parsing can run without the real system. OSVersion keeps one shared object, built on the first
 * call.
 */
#include "app/Zqversioncheck.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace {

// Reads the leading decimal digits at Pos (moving it past them); 0 when there are none.
int Number(const std::string& S, std::size_t& Pos)
{
    long v = 0;
    while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') {
        // Stops adding digits once v has nine, so the result is at most 999999999 and fits an int;
        // the remaining digits are still skipped.
        if (v < 100000000)
            v = v * 10 + (S[Pos] - '0');
        ++Pos;
    }
    return static_cast<int>(v);
}

// The value of KEY=value in an os-release text, quotes removed; empty when missing.
std::string OsReleaseValue(const std::string& Text, const std::string& Key)
{
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
        // The key must start the line and be followed by "=", so looking for NAME does not match
        // PRETTY_NAME.
        if (line.compare(0, Key.size() + 1, Key + "=") != 0)
            continue;
        std::string v = line.substr(Key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

std::string ReadText(const char* File)
{
    std::ifstream in(File, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TOSVersion::TOSVersion()
{
    utsname u{};
    if (uname(&u) != 0) {
        // Without uname the numbers stay 0, Version becomes "0.0.0 0.0" and Name "Linux".
        Fill("", "", "", "");
        return;
    }
    std::string osRelease = ReadText("/etc/os-release");
    if (osRelease.empty())
        osRelease = ReadText("/usr/lib/os-release");
    Fill(u.sysname, u.release, u.machine, osRelease);
}

TOSVersion::TOSVersion(const std::string& SysName, const std::string& Release,
                       const std::string& Machine, const std::string& OsRelease)
{
    Fill(SysName, Release, Machine, OsRelease);
}

TOSVersion::~TOSVersion() = default;

void TOSVersion::Fill(const std::string& SysName, const std::string& Release,
                      const std::string& Machine, const std::string& OsRelease)
{
    // "major.minor.patch" then anything (a distribution suffix).
    std::size_t pos = 0;
    MajorVersion = Number(Release, pos);
    // Each further part is read only after a dot, so a release "5.15" leaves Build at 0.
    if (pos < Release.size() && Release[pos] == '.')
        MinorVersion = Number(Release, ++pos);
    if (pos < Release.size() && Release[pos] == '.')
        Build = Number(Release, ++pos);
    Is64Bit = Machine == "x86_64" ? 1 : 0;

    char text[80];
    std::snprintf(text, sizeof text, "%d.%d.%d %d.%d", MajorVersion, MinorVersion, Build,
                  ServicePackMajor, ServicePackMinor);
    Version = text;

    Name = OsReleaseValue(OsRelease, "PRETTY_NAME");
    if (Name.empty())
        Name = OsReleaseValue(OsRelease, "NAME");
    if (Name.empty())
        Name = SysName.empty() ? "Linux" : SysName;
}

TOSVersion& OSVersion()
{
    static TOSVersion version;
    return version;
}
