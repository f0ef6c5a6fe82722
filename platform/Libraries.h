#pragma once
// Loading shared libraries at run time (modules of the program's module folder) and
// finding their exported functions by name.

#include <string>

using HMODULE = void*;

// Loads the library at Path (all symbols bound at once, kept local to it); null when
// it cannot be loaded. Each successful load must be paired with a FreeLibrary.
HMODULE LoadLibrary(const std::string& Path);
// The exported function or object of that name, or null.
void* GetProcAddress(HMODULE Module, const std::string& Name);
// Drops one load of the library; false for a null handle.
bool FreeLibrary(HMODULE Module);
// Why the last load or look-up on this thread failed (empty when it did not).
std::string LibraryError();

// The exported function as a typed pointer, or null.
template <class Fn>
Fn GetProc(HMODULE Module, const std::string& Name)
{
    return reinterpret_cast<Fn>(GetProcAddress(Module, Name));
}
