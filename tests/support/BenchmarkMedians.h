#pragma once

// What the benchmarks that compare themselves with a peer tool share: the medians of their
// repetitions, and repetitions interleaved so that the machine's load falls on both alike.
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace rv {

// Shows the runs as usual and keeps each benchmark's median real time, in milliseconds, by
// name: the function's, then "/" and the arguments when it has any.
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
                    run.GetAdjustedRealTime();
        }
    }

    // 0 when the benchmark did not run or failed.
    double median(const std::string& name) const
    {
        const auto found = medians_.find(name);
        return found == medians_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> medians_;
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

} // namespace rv
