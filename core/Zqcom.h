#pragma once
// Unit Zqcom: the server links.
#include "core/Zqcom/LoginCom.h"
#include "core/Zqcom/QueryCom.h"
#include "core/Zqcom/RealCom.h"
