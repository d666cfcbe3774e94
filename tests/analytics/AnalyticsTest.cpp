/*
 * Checks how Analytics::log() hands events out: each registered provider gets the event in
 * registration order, and nothing is kept for a provider that registers later. The recording
 * providers of a test write to the fixture's one list, so the order between providers shows up as
 * a single sequence. The registry is shared by the whole process, which is why the fixture clears
 * it around each test.
 */
#include "analytics/Analytics.hpp"
#include "analytics/events/KitEvents.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

/// Records, in one shared list, which provider received which event.
class RecordingProvider final : public AnalyticsProvider {
public:
    // Keeps a reference to the caller's list, which therefore has to outlive the provider.
    RecordingProvider(std::string tag, std::vector<std::string>& log)
        : tag_(std::move(tag)), log_(log) {}
    void log(const AnalyticsEvent& event) override {
        log_.push_back(tag_ + ": " + event.formattedName());
    }

private:
    std::string tag_;
    std::vector<std::string>& log_;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Analytics::resetForTesting(); }
    // Runs before the fixture's members are destroyed, so no registered provider is left holding a
    // reference to a dead `received`.
    void TearDown() override { Analytics::resetForTesting(); }
    std::vector<std::string> received;
};

TEST_F(AnalyticsTest, EventsBeforeAnyProviderAreLost) {
    Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
    // Registered only after the first event, so the list must start with the second one.
    Analytics::registerProvider(std::make_shared<RecordingProvider>("proxy", received));
    Analytics::log(OfferTextRequestedAnalyticsEvent("mkt", true));
    EXPECT_EQ(received, std::vector<std::string>{"proxy: Offer Text Requested"});
}

TEST_F(AnalyticsTest, EveryProviderReceivesEachEventOnceInRegistrationOrder) {
    Analytics::registerProvider(std::make_shared<RecordingProvider>("first", received));
    Analytics::registerProvider(std::make_shared<RecordingProvider>("second", received));
    Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
    Analytics::log(OfferTextRequestedAnalyticsEvent("mkt", false));
    EXPECT_EQ(received, (std::vector<std::string>{
                            "first: Sdk Initialized", "second: Sdk Initialized",
                            "first: Offer Text Requested", "second: Offer Text Requested"}));
}

} // namespace
} // namespace tessaline
