#pragma once
// The core package's published classes (registered when the library loads).

#include <string>
#include <vector>

namespace ZQPublished {

// The classes of this package a form file may create, by class name.
std::vector<std::string> CoreClasses();

} // namespace ZQPublished
