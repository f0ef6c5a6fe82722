#include "platform/Debugger.h"

#include <cstdlib>
#include <fstream>
#include <string>

bool IsDebuggerPresent()
{
    // The kernel names the tracing process; 0 when none is attached.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    return false;
}
