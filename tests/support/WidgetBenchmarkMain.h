#pragma once

#include "BenchmarkMedians.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace rv {

inline void useOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the registered benchmarks inside a QApplication, on the offscreen platform unless
// another one is chosen.
inline int runWidgetBenchmarks(int argc, char** argv)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same, with the repetitions interleaved and reported to the collector.
inline void runInterleavedWidgetBenchmarks(int argc, char** argv, MedianCollector& reporter)
{
    useOffscreenUnlessChosen();
    QApplication app(argc, argv);
    runInterleavedBenchmarks(argc, argv, reporter);
}

} // namespace rv
