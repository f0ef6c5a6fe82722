#pragma once
// The main of a benchmark whose components need the application's loop: no window is
// shown, the application exists while the benchmarks run.
#include "platform/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunBenchmarksOffscreen(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
