#pragma once
// The main of a benchmark whose components need the application's loop: no window is
// shown, the application exists while the benchmarks run.
#include "platform/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// Initialize: the application is initialised first, as the program's entry does (what the
// main frame needs).
inline int RunBenchmarksOffscreen(int argc, char** argv, bool Initialize = false)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    if (Initialize)
        Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
