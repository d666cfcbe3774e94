#pragma once

// Runs the registered benchmarks, then prints each named ratio of two benchmarks' times
// (the median when repeated) and each named value, so a run measures the kit against its
// baseline in one go. A figure whose run is missing is reported, and the program fails, so a
// one-run table never loses a figure quietly.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

struct Ratio {
    std::string label;
    std::string numerator;   // function and arguments, e.g. "StepText_Kit/0"
    std::string denominator; // its baseline
    /// Multiplies the ratio: the baseline's work over the run's, when the two do different
    /// amounts of it (100 widgets against 100,000 gives the ratio of the time per widget).
    double scale = 1;
};

/// One run's counter, or its time when `counter` is "time" (in the run's time unit).
struct Value {
    std::string label;
    std::string run;
    std::string counter;
    std::string unit;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that piped output (scripts/bench) has plain figure lines.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Named by function and arguments: "StepText_Kit/0", "ApiClient_RoundTrip"; the
            // iteration count and the time mode are not part of the key.
            const auto& name = run.run_name;
            const std::string key =
                name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
            if ((run.run_type == Run::RT_Iteration && run.repetitions <= 1) ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
                Kept& kept = runs_[key];
                kept.time = run.GetAdjustedRealTime();
                kept.unit = benchmark::GetTimeUnitString(run.time_unit);
                kept.counters.clear();
                for (const auto& [counterName, counter] : run.counters)
                    kept.counters[counterName] = counter.value;
            }
        }
    }

    /// False when a figure could not be printed.
    bool print(const std::vector<Ratio>& ratios, const std::vector<Value>& values) const {
        bool complete = true;
        for (const auto& ratio : ratios) {
            const auto top = runs_.find(ratio.numerator);
            const auto bottom = runs_.find(ratio.denominator);
            if (top == runs_.end() || bottom == runs_.end()) {
                std::printf("ratio %s: missing run %s\n", ratio.label.c_str(),
                            (top == runs_.end() ? ratio.numerator : ratio.denominator).c_str());
                complete = false;
            } else if (bottom->second.time <= 0) {
                std::printf("ratio %s: zero time in %s\n", ratio.label.c_str(),
                            ratio.denominator.c_str());
                complete = false;
            } else {
                // Two decimals, or two significant digits for a ratio that two decimals
                // would show as 0.00.
                const double value = ratio.scale * top->second.time / bottom->second.time;
                std::printf(value < 0.01 ? "ratio %s: %.2g\n" : "ratio %s: %.2f\n",
                            ratio.label.c_str(), value);
            }
        }
        for (const auto& value : values) {
            const auto kept = runs_.find(value.run);
            if (kept == runs_.end()) {
                std::printf("value %s: missing run %s\n", value.label.c_str(), value.run.c_str());
                complete = false;
                continue;
            }
            if (value.counter == "time") {
                std::printf("value %s: %.3g %s\n", value.label.c_str(), kept->second.time,
                            value.unit.empty() ? kept->second.unit.c_str() : value.unit.c_str());
                continue;
            }
            const auto counter = kept->second.counters.find(value.counter);
            if (counter == kept->second.counters.end()) {
                std::printf("value %s: missing counter %s in %s\n", value.label.c_str(),
                            value.counter.c_str(), value.run.c_str());
                complete = false;
                continue;
            }
            std::printf("value %s: %.3g %s\n", value.label.c_str(), counter->second,
                        value.unit.c_str());
        }
        return complete;
    }

private:
    struct Kept {
        double time = 0;
        std::string unit;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Kept> runs_;
};

/// `defaultFlags` come before the command line's, so the command line overrides them. Returns 1
/// when a figure is missing (a filtered run reports its figures as missing too).
inline int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios,
                         std::vector<std::string> defaultFlags = {},
                         const std::vector<Value>& values = {}) {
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
    const bool complete = reporter.print(ratios, values);
    benchmark::Shutdown();
    return complete ? 0 : 1;
}

} // namespace bench
