#pragma once

// What the benchmarks that compare themselves with a peer tool share: the medians of their
// repetitions, and repetitions interleaved so that the machine's load falls on both alike.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace rv {

// Shows the runs as usual and keeps each benchmark's median real and CPU times, in
// milliseconds, and the medians of its counters, by name: the function's, then "/" and the
// arguments when it has any.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Without colours, so that the ratio lines after the table stand alone.
    MedianCollector() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.args.empty()
                             ? run.run_name.function_name
                             : run.run_name.function_name + "/" + run.run_name.args] =
                    Times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), counters(run)};
        }
    }

    // 0 when the benchmark did not run or failed.
    double median(const std::string& name) const { return times(name).real; }
    double cpuMedian(const std::string& name) const { return times(name).cpu; }
    // 0 as well when the benchmark set no such counter.
    double counterMedian(const std::string& name, const std::string& counter) const
    {
        const std::map<std::string, double>& all = times(name).counters;
        const auto found = all.find(counter);
        return found == all.end() ? 0 : found->second;
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
        std::map<std::string, double> counters;
    };

    static std::map<std::string, double> counters(const Run& run)
    {
        std::map<std::string, double> values;
        for (const auto& [counter, value] : run.counters)
            values[counter] = value.value;
        return values;
    }

    const Times& times(const std::string& name) const
    {
        static const Times none;
        const auto found = medians_.find(name);
        return found == medians_.end() ? none : found->second;
    }

    std::map<std::string, Times> medians_;
};

// The command line with the repetitions of all benchmarks interleaved, unless it says
// otherwise (a later flag wins). The texts live as long as the program.
inline std::vector<char*> interleavedArguments(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    return arguments;
}

// The machine's load next to the figures, as other programs running meanwhile sway them.
inline void printLoad(const char* when)
{
    char load[128] = {};
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fgets(load, sizeof load, file))
            std::printf("load average %s: %s", when, load);
        std::fclose(file);
    }
}

// Runs the registered benchmarks, their repetitions interleaved unless the command line says
// otherwise, each reported to the collector, between the machine's load before and after.
inline void runInterleavedBenchmarks(int argc, char** argv, MedianCollector& reporter)
{
    std::vector<char*> arguments = interleavedArguments(argc, argv);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    printLoad("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printLoad("after");
}

} // namespace rv
