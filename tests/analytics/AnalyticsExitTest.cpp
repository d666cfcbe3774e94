#include "AnalyticsBufferSupport.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/ProxyProvider.hpp"
#include "foundation/settings/Settings.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

namespace tessaline::testing {
namespace {

/// Made before the kit's own process-wide objects, so static destruction reaches it after
/// them: only then does the collector answer the pending upload, and the destructor waits until
/// the buffer has handled the answer, while those objects would already be gone.
/// Exit code 3: the answer was never handled.
class LastAtExit {
public:
    ~LastAtExit() {
        if (!collector)
            return;
        gate->open();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (buffer->isUploading()) {
            if (std::chrono::steady_clock::now() > deadline)
                std::_Exit(3);
            std::this_thread::yield();
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::unique_ptr<FakeCollector> collector;
    std::shared_ptr<AnalyticsEventBuffer> buffer;
    std::filesystem::path folder;
};

/// Starts the kit's analytics as a host would, lets one upload reach the collector, which
/// holds its answer, and exits. Exit code 4: the upload never arrived.
[[noreturn]] void exitWhileAnUploadIsPending() {
    static LastAtExit last;
    // Never destroyed, as the kit's own process-wide objects.
    static auto* const time = new VirtualTime();
    static auto* const stores = new TemporaryStores();
    last.folder = stores->documents().parent_path();

    last.collector = std::make_unique<FakeCollector>();
    last.collector->answer([gate = last.gate](const FakeServer::RecordedRequest&) {
        gate->wait();
        return FakeServer::Answer{.status = 200, .body = "{}"};
    });
    Settings settings = Settings::builtIn();
    settings.collectorURL = last.collector->collectorURL();
    Settings::setOverrideForTesting(settings);

    auto provider = std::make_shared<ProxyProvider>(Configuration::defaultConfiguration());
    Analytics::registerProvider(provider);
    last.buffer = provider->buffer();
    time->runUntilIdle();
    Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
    last.buffer->serialQueue().sync([] {});
    time->advance(5);
    if (!last.collector->waitForUploads(1, 20))
        std::_Exit(4);
    std::exit(0);
}

// Under the sanitizers, a worker thread that reaches a destroyed object aborts the process.
TEST(AnalyticsExitDeathTest, AnUploadAnsweredWhileTheProcessExitsTouchesNothingDestroyed) {
    EXPECT_EXIT(exitWhileAnUploadIsPending(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tessaline::testing
