// Whether a debugger is attached to this process.
#pragma once

bool IsDebuggerPresent();
