#pragma once
// The class library's system utilities: exceptions, conversions, file names, dates.
// One public face over the concern headers in platform/SysUtils/.

#include "platform/System.h"
#include "platform/SysUtils/DateTime.h"
#include "platform/SysUtils/Exceptions.h"
#include "platform/SysUtils/Files.h"
#include "platform/SysUtils/Strings.h"
