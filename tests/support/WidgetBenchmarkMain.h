#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

namespace rv {

// Runs the registered benchmarks inside a QApplication, on the offscreen platform unless
// another one is chosen.
inline int runWidgetBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace rv
