#pragma once
// Unit Zqcom: the server links.
#include "core/Zqcom/LoginCom.h"
