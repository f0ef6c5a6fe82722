#include "platform/Libraries.h"

#include <dlfcn.h>

namespace {
thread_local std::string lastError;

void Note()
{
    const char* e = dlerror();
    lastError = e ? e : "";
}
} // namespace

HMODULE LoadLibrary(const std::string& Path)
{
    lastError.clear();
    // A bare name would make the loader search its own paths: only a path is taken.
    if (Path.find('/') == std::string::npos) {
        lastError = "not a path: " + Path;
        return nullptr;
    }
    HMODULE h = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        Note();
    return h;
}

void* GetProcAddress(HMODULE Module, const std::string& Name)
{
    if (!Module)
        return nullptr;
    dlerror();
    void* p = dlsym(Module, Name.c_str());
    if (!p)
        Note();
    return p;
}

bool FreeLibrary(HMODULE Module)
{
    return Module && dlclose(Module) == 0;
}

std::string LibraryError() { return lastError; }
