#pragma once
// Shared libraries loaded at run time (the chart module, screen modules). A library is
// loaded only by its full path: a bare name would let the loader's search path (and
// whatever lies in it) decide which file runs.

#include <string>

using HMODULE = void*;

// The library at an absolute path, or null (a relative or bare name is refused, as is a
// file that is missing or no library); LibraryError then says why.
HMODULE LoadLibrary(const std::string& FullPath);
// The address of an exported symbol, or null.
void* GetProcAddress(HMODULE Module, const std::string& Name);
// Drops one load of the library; it is unmapped when the last load goes.
bool FreeLibrary(HMODULE Module);
// Why the last LoadLibrary or GetProcAddress of this thread failed.
std::string LibraryError();
