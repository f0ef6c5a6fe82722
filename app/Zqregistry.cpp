/*
 * Writes string values below the product's registry key, opening and closing the key around each
 * write, and skips the write when the process is being traced.
 */
#include "app/Zqregistry.h"

#include <fstream>

TZQRegistry::TZQRegistry() { InitRootKey(); }

void TZQRegistry::InitRootKey() { SetRootKey(HKEY_CURRENT_USER); }

bool TZQRegistry::DebuggerAttached() const
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "TracerPid:", a tab and a number. The label is 10 characters, stol skips
    // the tab, and 0 means no tracer.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    return false;
}

void TZQRegistry::WriteKeyString(const std::string& SubKey, const std::string& ValueName,
                                 const std::string& Value)
{
    if (DebuggerAttached())
        return;
    if (!OpenKey("\\Software\\Zeqora\\Brevan2\\" + SubKey, true))
        return;
    try {
        WriteString(ValueName, Value);
    } catch (...) {
        CloseKey();
        throw;
    }
    CloseKey();
}

void TZQRegistry::SetMainPath(const std::string& Path) { WriteKeyString("Path", "MainPath", Path); }
