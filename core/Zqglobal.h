#pragma once
// Unit Zqglobal: the global runtime: TZQGlobal and what it holds: the symbol masters, menu
// entries and screen definitions, folders, path macros and the memo table, the open
// scenes and scene groups, and the screen manager TZQManager.
#include "core/Zqglobal/Masters.h"
#include "core/Zqglobal/MenuFile.h"
#include "core/Zqglobal/Folders.h"
#include "core/Zqglobal/Manager.h"
#include "core/Zqglobal/Scenes.h"
#include "core/Zqglobal/Global.h"
