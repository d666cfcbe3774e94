// What logging an analytics event costs the calling thread: `Analytics::log` through the kit's
// provider into its buffer, with 0 and with 1000 events already pending in the buffer file,
// against a bare call that only copies the event. Prints the ratio log / copy for each.
//
// The buffer stores on its own queue; each timed run is followed, untimed, by waiting for that
// queue to finish, so a run's disk work never spills into the next one's measurement.
//
// A second figure: a burst of 100 events stored, calling thread and buffer queue together,
// with 1000 events pending against the same burst with 10 pending. Real time: the work is
// mostly fsync.

#include "analytics/Analytics.hpp"
#include "analytics/ConcreteEvent.hpp"
#include "analytics/ProxyProvider.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"
#include "foundation/networking/URLSessionClient.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "support/Ratios.hpp"

#include <tessaline/testing/TasklessSession.hpp>
#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/KeyedArchive.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tessaline;

CheckoutSummaryScreenButtonClickedAnalyticsEvent makeEvent() {
    return CheckoutSummaryScreenButtonClickedAnalyticsEvent(
        PaymentContext{std::make_shared<PaymentRequest>(1990), "marketplace-1"},
        CheckoutSummaryButton::purchase,
        Installment{.identifier = 3, .text = "3x de R$ 6,63", .number = 3, .selected = true}, true,
        false);
}

/// `count` pending records in the provider's buffer file, written in one go.
void fillBufferFile(const testing::TemporaryStores& stores, int count) {
    if (count == 0)
        return;
    platform::KeyedArchive::Dictionary entries;
    const auto event = makeEvent();
    for (int i = 0; i < count; ++i) {
        ConcreteEvent record(event);
        auto value = record.encode();
        platform::Json entry = {{"expires", StorageExpiry::distantFuture}, {"value", *value}};
        auto text = platform::json::dump(entry);
        entries.emplace(record.identifier, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    auto file = stores.storeFile(ProxyProvider::fileName);
    (void)platform::FileManager::createDirectories(file.parent_path(), 0700);
    (void)platform::FileManager::writeAtomically(
        file, *platform::KeyedArchive::archive(entries, FileStorage::storageKey), 0600);
}

void AnalyticsLog(benchmark::State& state) {
    testing::TemporaryStores stores;
    fillBufferFile(stores, static_cast<int>(state.range(0)));
    auto provider = std::make_shared<ProxyProvider>(Configuration::defaultConfiguration());
    Analytics::resetForTesting();
    Analytics::registerProvider(provider);
    const auto event = makeEvent();

    for (auto _ : state)
        Analytics::log(event);

    provider->buffer()->serialQueue().sync([] {}); // untimed: the stores catch up
    Analytics::resetForTesting();
}

/// The baseline: a provider that only copies the event.
class CopyingProvider final : public AnalyticsProvider {
public:
    void log(const AnalyticsEvent& event) override {
        auto copy = event.clone();
        benchmark::DoNotOptimize(copy);
    }
};

void BareCopy(benchmark::State& state) {
    std::shared_ptr<AnalyticsProvider> provider = std::make_shared<CopyingProvider>();
    const auto event = makeEvent();
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider);
        provider->log(event);
    }
}

/// A burst of 100 events with `state.range(0)` pending, from the first add until the buffer's
/// queue has stored the last. Each iteration starts, untimed, from a fresh buffer file and a
/// buffer that has already stored one event (its store open, the steady state). No upload
/// runs: the main loop is never pumped and the session makes no task anyway.
///
/// With 1000 pending the burst crosses the limit, so its figure includes one trim: that is the
/// buffer's behaviour, not noise.
void AnalyticsBurst(benchmark::State& state) {
    testing::TemporaryStores stores;
    const auto event = makeEvent();
    const auto session = std::make_shared<testing::TasklessSession>();
    const auto url = platform::URL::parse("http://127.0.0.1:9/");
    for (auto _ : state) {
        FileStorage::resetForTesting();
        fillBufferFile(stores, static_cast<int>(state.range(0)));
        auto buffer = AnalyticsEventBuffer::create(
            URLSessionClient::create(*url, {}, std::nullopt, session), ProxyProvider::fileName);
        buffer->addEvent(event);
        buffer->serialQueue().sync([] {});

        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
            buffer->addEvent(event);
        buffer->serialQueue().sync([] {});
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}

// Fixed iterations: every logged event costs the buffer's queue a file rewrite afterwards.
BENCHMARK(AnalyticsLog)->Arg(0)->Arg(1000)->Iterations(1000);
BENCHMARK(BareCopy)->Iterations(1000);
BENCHMARK(AnalyticsBurst)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9);

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"Analytics::log / bare copy (0 pending)", "AnalyticsLog/0", "BareCopy"},
         {"Analytics::log / bare copy (1000 pending)", "AnalyticsLog/1000", "BareCopy"},
         {"burst of 100: 1000 pending / 10 pending", "AnalyticsBurst/1000", "AnalyticsBurst/10"}},
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"});
}
