/*
 * Wraps the dynamic loader and keeps the text of the last failed load or lookup for each thread. A
 * success does not clear that text, so LibraryError has meaning only right after a null result.
 */
#include "platform/Libraries.h"

#include <dlfcn.h>

namespace {

thread_local std::string lastError;

// dlerror clears its message when read, so it is called once and copied.
void Note(const char* fallback)
{
    const char* e = dlerror();
    lastError = e ? e : fallback;
}

} // namespace

HMODULE LoadLibrary(const std::string& FullPath)
{
    if (FullPath.empty() || FullPath.front() != '/') {
        lastError = "not a full path: " + FullPath;
        return nullptr;
    }
    // Local symbols: two modules may export the same entry points.
    HMODULE h = dlopen(FullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        Note("cannot load the library");
    return h;
}

void* GetProcAddress(HMODULE Module, const std::string& Name)
{
    if (!Module) {
        lastError = "no library";
        return nullptr;
    }
    // Drops an older loader error, which Note could otherwise report for this lookup.
    dlerror();
    void* p = dlsym(Module, Name.c_str());
    if (!p)
        Note("no such symbol");
    return p;
}

bool FreeLibrary(HMODULE Module) { return Module && dlclose(Module) == 0; }

std::string LibraryError() { return lastError; }
