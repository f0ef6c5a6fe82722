#pragma once
// Packages: shared libraries of our class library whose classes register themselves (by
// name, in the class registry) while the library loads and withdraw when it unloads.

#include <string>

#include "platform/Libraries.h"
#include "platform/SysUtils.h"

ZQ_EXCEPTION_CLASS(EPackageError, Exception);

// The package at a full path; raises EPackageError "Can't load package <path>." with the
// loader's reason on the next line when it cannot be loaded.
HMODULE LoadPackage(const std::string& FullPath);
void UnloadPackage(HMODULE Module);
