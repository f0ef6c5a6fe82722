#pragma once
// Starting another program: an argument vector, never a shell.

#include <string>
#include <vector>

// Starts Program with Args (argv[0] is the program's path) without waiting for it; the
// child is not kept waiting for this program either. False when it could not start.
bool StartProgram(const std::string& Program, const std::vector<std::string>& Args = {});
