/*
 * Checks a name component by component and joins it to a folder, refusing the whole name with an
 * empty string as soon as one component could lead out of the folder.
 */
#include "core/Zqglobal/SafePath.h"

namespace ZQGlobalPaths {

std::string SafeRelativeName(std::string_view name, bool allowSubfolders)
{
    std::string s(name);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    while (allowSubfolders && !s.empty() && s.back() == '/')
        s.pop_back();
    if (s.empty() || s.front() == '/' || s.find(':') != std::string::npos ||
        s.find('\0') != std::string::npos)
        return {};
    std::size_t start = 0;
    for (;;) {
        std::size_t end = s.find('/', start);
        // Without a further slash `end` is npos and the count overshoots, which substr cuts to the
        // rest. "a//b" gives an empty part and is refused.
        std::string_view part = std::string_view(s).substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return {};
        if (end == std::string::npos)
            break;
        if (!allowSubfolders)
            return {};
        start = end + 1;
    }
    return s;
}

std::string ChildPath(const std::string& folder, std::string_view name, bool allowSubfolders)
{
    std::string safe = SafeRelativeName(name, allowSubfolders);
    if (safe.empty())
        return {};
    if (!folder.empty() && folder.back() == '/')
        return folder + safe;
    return folder + "/" + safe;
}

} // namespace ZQGlobalPaths
