#pragma once
// The operating system's name and version, found once per process; the log header and
// every remote exception line carry its texts.
//
// On this system the numbers come from the kernel release ("6.1.0-18-amd64": high 6,
// low 1, build 0) and the name from the distribution's os-release file, so what is
// reported is the machine's true system, not a guess.

#include <cstdint>
#include <string>

class TOSVersion {
public:
    // Reads the running system.
    TOSVersion();
    // From given facts: uname's system name, release and machine, and the text of an
    // os-release file (may be empty).
    TOSVersion(const std::string& SysName, const std::string& Release, const std::string& Machine,
               const std::string& OsRelease);
    virtual ~TOSVersion();

    std::uint8_t Is64Bit = 0;  // 1 on an x86-64 (AMD64) machine
    int Build = 0;
    int MajorVersion = 0;
    int MinorVersion = 0;
    std::string Name;
    std::string Version;        // "%d.%d.%d %d.%d": high, low, build, service pack high, low
    int ServicePackMajor = 0;
    int ServicePackMinor = 0;

private:
    void Fill(const std::string& SysName, const std::string& Release, const std::string& Machine,
              const std::string& OsRelease);
};

// The process's version object, made on first use.
TOSVersion& OSVersion();
