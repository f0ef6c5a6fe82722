#pragma once
// Unit Zqdataset: the data components of the forms and their built-in layouts.
#include "core/Zqdataset/Layouts.h"
#include "core/Zqdataset/Common.h"
#include "core/Zqdataset/Real.h"
#include "core/Zqdataset/Query.h"
