// A file store's write (encode the entry, archive the whole dictionary, replace the file) against
// writing the same bytes with a plain atomic file write. Prints the ratio store / plain write for
// each store size after the usual table. Both wait for the disk (fsync), whose time varies a lot,
// so by default the runs are repeated, interleaved, and compared by their medians.

#include <benchmark/benchmark.h>

#include "core/persistence/FileStorage.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <platform/FileManager.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessaline::FileStorage;
using tessaline::StorageExpiry;

const std::string value = "a pending event of a typical size, some forty bytes or more";

/// A store of `count` entries in a fresh documents directory.
std::shared_ptr<FileStorage> filledStore(int count) {
    auto store = FileStorage::open("bench.data");
    for (int i = 0; i < count; ++i)
        store->write(value, "key-" + std::to_string(i), StorageExpiry::never());
    return store;
}

void FileStorageWrite(benchmark::State& state) {
    tessaline::testing::TemporaryStores stores;
    auto store = filledStore(static_cast<int>(state.range(0)));
    for (auto _ : state)
        store->write(value, "key-0", StorageExpiry::never());
}

void PlainAtomicWrite(benchmark::State& state) {
    tessaline::testing::TemporaryStores stores;
    auto store = filledStore(static_cast<int>(state.range(0)));
    auto bytes = platform::FileManager::contents(*store->path());
    if (!bytes) {
        state.SkipWithError("no store file");
        return;
    }
    auto path = stores.storeFile("plain.data");
    for (auto _ : state) {
        auto written = platform::FileManager::writeAtomically(path, *bytes);
        benchmark::DoNotOptimize(written);
    }
}

BENCHMARK(FileStorageWrite)->Arg(10)->Arg(1000);
BENCHMARK(PlainAtomicWrite)->Arg(10)->Arg(1000);

/// Keeps each benchmark's time per iteration (the median, when repeated) so the ratios can be
/// printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times_.try_emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                medians_[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
        }
    }

    void printRatios() const {
        for (const char* entries : {"10", "1000"}) {
            double store = time(std::string("FileStorageWrite/") + entries);
            double plain = time(std::string("PlainAtomicWrite/") + entries);
            if (store <= 0 || plain <= 0)
                continue;
            std::printf("ratio store write / plain atomic write (%s entries): %.2f\n", entries,
                        store / plain);
        }
    }

private:
    double time(const std::string& name) const {
        if (auto median = medians_.find(name); median != medians_.end())
            return median->second;
        auto single = times_.find(name);
        return single == times_.end() ? 0 : single->second;
    }

    std::map<std::string, double> times_;
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
    // Defaults first, so that the command line overrides them.
    std::vector<char*> args = {argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    for (std::string* flag : {&repetitions, &interleaving, &aggregates})
        args.push_back(flag->data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
