#pragma once

// Runs the registered benchmarks, then prints each named ratio of two benchmarks' times
// (the median when repeated), so a run measures the kit against its baseline in one go.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator;   // function and arguments, e.g. "StepText_Kit/0"
    std::string denominator; // its baseline
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Named by function and arguments: "StepText_Kit/0", "ApiClient_RoundTrip".
            const auto& name = run.run_name;
            const std::string key =
                name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
            if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1) ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                times_[key] = run.GetAdjustedRealTime();
        }
    }

    void print(const std::vector<Ratio>& ratios) const {
        for (const auto& ratio : ratios) {
            const auto top = times_.find(ratio.numerator);
            const auto bottom = times_.find(ratio.denominator);
            if (top == times_.end() || bottom == times_.end() || bottom->second <= 0)
                continue;
            std::printf("ratio %s: %.2f\n", ratio.label.c_str(), top->second / bottom->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

/// `defaultFlags` come before the command line's, so the command line overrides them.
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                         std::vector<std::string> defaultFlags = {}) {
    std::vector<char*> args = {argv[0]};
    for (auto& flag : defaultFlags)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print(ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
