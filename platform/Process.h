#pragma once
// Starting another program: an argument vector, never a shell.

#include <string>
#include <vector>

// Starts Program with Args (argv[0] is the program's path) without waiting for it; the
// child is not kept waiting for this program either. False when it could not start.
bool StartProgram(const std::string& Program, const std::vector<std::string>& Args = {});

// Opens an http or https address in the user's browser (xdg-open); false for any other
// scheme or when it could not start.
bool OpenWebPage(const std::string& Url);
