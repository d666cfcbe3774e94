#pragma once

// What the buffer and upload suites share: a buffer over the real transport against the fake
// collector on 127.0.0.1, on virtual time, in fresh stores.

#include "analytics/AnalyticsEventBuffer.hpp"
#include "analytics/ConcreteEvent.hpp"
#include "analytics/events/KitEvents.hpp"
#include "foundation/networking/URLSessionClient.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "support/Gate.hpp"
#include "support/JsonFields.hpp"

#include <tessaline/testing/FakeCollector.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/Clock.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/KeyedArchive.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLSession.hpp>
#include <tessaline/platform/ui/Application.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::testing {

/// An event whose formatting moves the manual clock on by a millisecond. The buffer formats
/// each event on its queue as it stores it, so records are dated in the order they are made,
/// even when many are stored together.
class TickingEvent final : public AnalyticsEventRecord<TickingEvent> {
public:
    explicit TickingEvent(std::string marketplaceId) : marketplaceId(std::move(marketplaceId)) {}

    std::string marketplaceId;

    std::string name() const override { return "Sdk Initialized"; }
    AnalyticsParameters parameters() const override {
        if (auto* clock = platform::manualClock())
            clock->advance(0.001);
        return {{"Marketplace Id", marketplaceId}};
    }
};

class AnalyticsBufferFixture : public ::testing::Test {
protected:
    static constexpr const char* fileName = "proxy-analytics.data";
    /// Real seconds to wait for anything that comes back over HTTP.
    static constexpr double realTimeout = 20;

    void TearDown() override {
        if (buffer)
            settle();
        buffer.reset();
        tessaline::platform::TestHooks::reset(platform::ui::Application::shared());
    }

    /// A collector client over a session whose requests time out after `timeout` real seconds.
    std::shared_ptr<HTTPClient> makeClient(double timeout = 30) {
        platform::net::URLSessionConfiguration configuration;
        configuration.timeoutIntervalForResource = timeout;
        auto url = platform::URL::parse(collector.collectorURL());
        return URLSessionClient::create(*url, {{"Api-Key", "test-key"}},
                                        URLSessionClient::StatusRange{200, 400},
                                        std::make_shared<platform::net::URLSession>(configuration));
    }

    /// A new buffer over the buffer file; `start` is when it was made.
    void startBuffer(double timeout = 30) {
        start = time.now();
        buffer = AnalyticsEventBuffer::create(makeClient(timeout), fileName);
        time.runUntilIdle();
    }

    /// Logs events "m-<from>" ... "m-<to - 1>", each stored a millisecond after the one before.
    void log(int from, int to) {
        for (int i = from; i < to; ++i) {
            buffer->addEvent(SDKInitializedAnalyticsEvent("m-" + std::to_string(i)));
            settle();
            time.clock().advance(0.001);
        }
    }

    /// Adds `TickingEvent`s "m-<from>" ... "m-<to - 1>" without waiting for the queue.
    void burst(int from, int to) {
        for (int i = from; i < to; ++i)
            buffer->addEvent(TickingEvent("m-" + std::to_string(i)));
    }

    /// Keeps the buffer's queue busy until the gate opens, so that what is added meanwhile
    /// waits on it together.
    std::shared_ptr<Gate> holdQueue() {
        auto gate = std::make_shared<Gate>();
        buffer->serialQueue().async([gate] { gate->wait(); });
        return gate;
    }

    /// `count` pending records "ID-<i>" in the buffer file, older than `start`, written in one
    /// go before any buffer reads it.
    void writePending(int count) {
        platform::KeyedArchive::Dictionary entries;
        for (int i = 0; i < count; ++i) {
            ConcreteEvent record("ID-" + std::to_string(i), "Sdk Initialized",
                                 {{"Marketplace Id", "OLD"}}, platform::Date(time.now() - 100));
            platform::Json entry = {{"expires", StorageExpiry::distantFuture},
                                    {"value", *record.encode()}};
            auto text = platform::json::dump(entry);
            entries.emplace(record.identifier, std::vector<std::uint8_t>(text.begin(), text.end()));
        }
        auto file = stores.storeFile(fileName);
        ASSERT_TRUE(platform::FileManager::createDirectories(file.parent_path(), 0700));
        ASSERT_TRUE(platform::FileManager::writeAtomically(
            file, *platform::KeyedArchive::archive(entries, FileStorage::storageKey), 0600));
    }

    /// Waits until the buffer's queue has run everything queued so far.
    void settle() {
        buffer->serialQueue().sync([] {});
    }

    /// Moves virtual time to `moment`, running the main loop on the way.
    void advanceTo(double moment) { time.advance(std::max(0.0, moment - time.now())); }

    /// Waits until `count` uploads have reached the collector and the last answer is handled.
    bool waitForUploads(std::size_t count) {
        return waitFor(
            [&] { return collector.uploads().size() >= count && !buffer->isUploading(); });
    }

    /// Pumps the main loop until the predicate holds. The transport's and the buffer's threads
    /// do not wake the main loop when they change what the predicate reads, so it is asked
    /// again every few milliseconds.
    static bool waitFor(const std::function<bool()>& predicate) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
        while (std::chrono::steady_clock::now() < deadline) {
            if (platform::MainLoop::main().runUntil(predicate, 0.005))
                return true;
        }
        return false;
    }

    /// Nothing is being uploaded and the collector has seen exactly `count` uploads.
    void expectUploads(std::size_t count) {
        settle();
        EXPECT_FALSE(buffer->isUploading());
        EXPECT_EQ(collector.uploads().size(), count);
    }

    /// The marketplace of each event an upload carried, in upload order.
    static std::vector<std::string> marketplaces(const FakeCollector::Upload& upload) {
        std::vector<std::string> names;
        for (const auto& event : testsupport::field(upload.json, {"events"}))
            names.push_back(
                testsupport::field(event, {"event_properties"}).value("Marketplace Id", "?"));
        return names;
    }
    static std::vector<std::string> insertIds(const FakeCollector::Upload& upload) {
        std::vector<std::string> ids;
        for (const auto& event : testsupport::field(upload.json, {"events"}))
            ids.push_back(event.value("insert_id", "?"));
        return ids;
    }

    /// The marketplaces of the pending records, oldest first (read on the buffer's queue).
    std::vector<std::string> pending() {
        std::vector<std::string> names;
        buffer->serialQueue().sync([&] {
            auto records = Persistence(FileStorage::open(fileName)).all<ConcreteEvent>();
            std::vector<ConcreteEvent> sorted;
            for (auto& [key, record] : records)
                sorted.push_back(std::move(record));
            std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                return a.creationDate < b.creationDate;
            });
            for (const auto& record : sorted)
                names.push_back(*record.parameters.at("Marketplace Id").stringValue());
        });
        return names;
    }

    static std::vector<std::string> names(int from, int to) {
        std::vector<std::string> result;
        for (int i = from; i < to; ++i)
            result.push_back("M-" + std::to_string(i));
        return result;
    }

    VirtualTime time;
    TemporaryStores stores;
    FakeCollector collector;
    std::shared_ptr<AnalyticsEventBuffer> buffer;
    double start = 0;
};

} // namespace tessaline::testing
