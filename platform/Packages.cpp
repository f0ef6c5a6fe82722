#include "platform/Packages.h"

HMODULE LoadPackage(const std::string& FullPath)
{
    HMODULE h = FileExists(FullPath) ? LoadLibrary(FullPath) : nullptr;
    if (!h)
        throw EPackageError("Can't load package " + FullPath + ".\n" +
                            (FileExists(FullPath) ? LibraryError() : std::string("The file does not exist.")));
    return h;
}

void UnloadPackage(HMODULE Module) { FreeLibrary(Module); }
