// The kit's start (ZembrioPay::start on a device whose keychain already holds its identifier)
// against the least any start must do: one keychain read and one store opened. Each start is
// made from scratch: the previous kit, its threads and every cached store are dropped, untimed,
// before the next. The offer request a start sends goes out from the session's own thread; the
// calling thread never waits for the network.

#include "analytics/Analytics.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "foundation/settings/Settings.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "support/Ratios.hpp"

#include <tessaline/ZembrioPay.hpp>
#include <tessaline/testing/FakeCollector.hpp>
#include <tessaline/testing/FakePaymentServer.hpp>
#include <tessaline/testing/SettingsOverride.hpp>
#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>

#include <filesystem>

namespace {

using namespace tessaline;

namespace fs = std::filesystem;

testing::TemporaryStores* theStores = nullptr;
fs::path theSnapshot; // the store files as a first start left them

/// Drops everything a start made or cached, as a new process would have it, and puts the store
/// files back as they were after the first start, so every start finds the same state. The
/// logger stays: it lives before any start (the host sets its level first), and its date
/// formatter is made once per process, by whichever line comes first.
void forgetEverything() {
    detail::FacadeAccess::resetForTesting();
    Analytics::resetForTesting();
    testing::TemporaryStores::restart();
    if (!theSnapshot.empty()) {
        fs::remove_all(theStores->documents());
        fs::copy(theSnapshot, theStores->documents(), fs::copy_options::recursive);
    }
    platform::MainLoop::main().runUntilIdle();
    platform::Console::beginCapture(); // each start prints the device identifier: keep it quiet
}

void Kit_Start(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        forgetEverything();
        state.ResumeTiming();
        ZembrioPay::start("bench-marketplace",
                          Configuration(Configuration::Environment::sandbox()));
    }
    forgetEverything(); // after the timed loop
}

void KeychainReadAndStoreOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        forgetEverything();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeviceIdentifier::shared().identifier());
        benchmark::DoNotOptimize(DefaultStorage::open());
    }
}

BENCHMARK(Kit_Start)->UseRealTime()->Repetitions(15);
BENCHMARK(KeychainReadAndStoreOpen)->UseRealTime()->Repetitions(15);

} // namespace

int main(int argc, char** argv) {
    platform::MainLoop::main(); // this thread is the main thread
    testing::TemporaryStores stores;
    theStores = &stores;
    testing::FakePaymentServer server;
    server.on("GET", "offer",
              testing::FakePaymentServer::Answer{.body = R"({"payload":{"offer":"10% off"}})"});
    testing::FakeCollector collector;
    Settings settings = Settings::builtIn();
    settings.sandboxURL = server.baseURL();
    settings.collectorURL = collector.collectorURL();
    auto restore = testing::overrideSettings(settings);
    platform::Console::beginCapture();
    // A device that has run the kit before: its keychain holds the identifier and its stores
    // exist.
    ZembrioPay::start("bench-marketplace", Configuration(Configuration::Environment::sandbox()));
    forgetEverything();
    theSnapshot = stores.documents().parent_path() / "snapshot";
    fs::copy(stores.documents(), theSnapshot, fs::copy_options::recursive);
    const int status = bench::runWithRatios(
        argc, argv,
        {{"start / one keychain read and one store opened", "Kit_Start",
          "KeychainReadAndStoreOpen"}},
        {"--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"});
    detail::FacadeAccess::resetForTesting();
    Analytics::resetForTesting();
    platform::Console::endCapture();
    return status;
}
