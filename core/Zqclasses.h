#pragma once
// Unit Zqclasses: the item tree and the windowed component that the core classes stand on.
#include "core/Zqclasses/Pack.h"
#include "core/Zqclasses/Component.h"
#include "core/Zqclasses/FieldType.h"
#include "core/Zqclasses/Node.h"
#include "core/Zqclasses/Field.h"
#include "core/Zqclasses/Memory.h"
#include "core/Zqclasses/RealReg.h"
#include "core/Zqclasses/RecordSet.h"
#include "core/Zqclasses/DataList.h"
