// A file store's write (encode the entry, archive the whole dictionary, replace the file) against
// writing the same bytes with a plain atomic file write. Prints the ratio store / plain write for
// each store size after the usual table. Both wait for the disk (fsync), whose time varies a lot,
// so by default the runs are repeated, interleaved, and compared by their medians.

#include "foundation/persistence/FileStorage.hpp"
#include "support/Ratios.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/FileManager.hpp>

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
    auto bytes = tessaline::platform::FileManager::contents(*store->path());
    if (!bytes) {
        state.SkipWithError("no store file");
        return;
    }
    auto path = stores.storeFile("plain.data");
    for (auto _ : state) {
        auto written = tessaline::platform::FileManager::writeAtomically(path, *bytes);
        benchmark::DoNotOptimize(written);
    }
}

// Real time: most of either side is waiting for fsync, which CPU time leaves out.
BENCHMARK(FileStorageWrite)->Arg(10)->Arg(1000)->UseRealTime();
BENCHMARK(PlainAtomicWrite)->Arg(10)->Arg(1000)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"store write / plain atomic write (10 entries)", "FileStorageWrite/10",
          "PlainAtomicWrite/10"},
         {"store write / plain atomic write (1000 entries)", "FileStorageWrite/1000",
          "PlainAtomicWrite/1000"}},
        // Both wait on fsync, whose time varies a lot: repeat, interleave, compare medians.
        {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"});
}
