#pragma once
// The class library's classes unit: persistent objects, components, lists, string
// lists and streams. One public face over platform/Classes/ and platform/Streams.h.

#include "platform/Classes/Component.h"
#include "platform/Classes/List.h"
#include "platform/Classes/Persistent.h"
#include "platform/Classes/Strings.h"
#include "platform/Classes/Thread.h"
#include "platform/Streams.h"
#include "platform/SysUtils.h"
