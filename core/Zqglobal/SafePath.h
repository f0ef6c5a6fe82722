// Names from files and servers become paths only inside their folder.
#pragma once

#include <string>
#include <string_view>

namespace ZQGlobalPaths {

// `name` with backslashes made slashes, when it is a relative name that stays inside its
// folder: not empty, not absolute, no drive letter, no "." or ".." component, and a single
// component unless `allowSubfolders`. Empty otherwise.
std::string SafeRelativeName(std::string_view name, bool allowSubfolders);
// folder + "/" + the safe name, or empty when the name is not safe.
std::string ChildPath(const std::string& folder, std::string_view name, bool allowSubfolders);

} // namespace ZQGlobalPaths
