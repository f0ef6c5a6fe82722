#pragma once
// Unit Zqglobal: the global runtime's tables: symbol masters, menu entries and screen
// definitions, folders, path macros and the memo table.
#include "core/Zqglobal/Masters.h"
#include "core/Zqglobal/MenuFile.h"
#include "core/Zqglobal/Folders.h"
