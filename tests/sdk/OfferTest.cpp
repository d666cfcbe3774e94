/*
 * Checks that the offer text is requested once when the kit starts, kept for later reads, and
 * reported to analytics on each read. The fake server's answer has to be registered before the
 * start, because the start itself sends the request; settle then lets the answer be handled before
 * ZembrioPay::offer is read. RecordingProvider collects the events, among them one that the start
 * logs itself, so tests either clear it after starting or count it.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsTestSupport.hpp"
#include "support/KitAnswers.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/AnalyticsProvider.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/ZembrioPay.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Date.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using Answer = testing::FakeServer::Answer;

/// Keeps every analytics event as its name and its formatted parameters.
class RecordingProvider : public AnalyticsProvider {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> parameters;
    };
    // The name and parameters are turned into text during the call, so nothing refers to the event
    // after log returns.
    void log(const AnalyticsEvent& event) override {
        events.push_back({event.formattedName(), testing::describe(event.formattedParameters())});
    }
    std::vector<Event> events;
};

class OfferTest : public ::testing::Test {
protected:
    // Registered before any start, so the start's own event is recorded as well.
    OfferTest() { Analytics::registerProvider(provider_); }

    /// Starts the kit again, as a new process would.
    void restart() {
        // The order matters: the provider is registered after the reset and before the start, so
        // that it sees the new start's event, and the clearing drops what the previous run logged.
        testing::KitEnvironment::reset();
        provider_->events.clear();
        Analytics::registerProvider(provider_);
        kit_.start();
    }

    void settle() { testsupport::handleEveryAnswer(kit_); }

    // Counts from the creation of the fixture on, across restarts, so a test that restarts
    // compares with an earlier count. The comparison adds 1 for a match and 0 otherwise.
    std::size_t offerRequests() {
        std::size_t count = 0;
        for (const auto& request : kit_.server().requests())
            count += request.method == "GET" && request.path == "/offer";
        return count;
    }

    /// The "Has Interacted" values of the offer events so far, as formatted.
    std::vector<std::string> hasInteracted() const {
        std::vector<std::string> values;
        for (const auto& event : provider_->events) {
            EXPECT_EQ(event.name, "Offer Text Requested");
            EXPECT_EQ(event.parameters.size(), 2u);
            EXPECT_EQ(event.parameters.at("Marketplace Id"), R"(String "MARKETPLACE-1")");
            values.push_back(event.parameters.at("Has Interacted"));
        }
        return values;
    }

    testing::KitEnvironment kit_;
    std::shared_ptr<RecordingProvider> provider_ = std::make_shared<RecordingProvider>();
};

TEST_F(OfferTest, FetchedOnceAtStartAndAnsweredOnceItArrives) {
    kit_.server().on("GET", "offer", Answer{.body = R"({"payload":{"offer":"10% de volta"}})"});
    kit_.start();
    provider_->events.clear(); // the start's own event

    // The request has been sent but its answer not handled yet. This read returns nothing and
    // still logs an event, which the count below includes.
    EXPECT_FALSE(ZembrioPay::offer()) << "not before the answer";
    settle();
    for (int read = 0; read < 2; ++read) {
        auto offer = ZembrioPay::offer();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->description, "10% de volta");
    }
    // One read before the answer and two after it make three events. No usage record exists, hence
    // FALSE each time.
    EXPECT_EQ(hasInteracted(), std::vector<std::string>(3, R"(String "FALSE")"))
        << "one event per read";

    ZembrioPay::start("marketplace-2");
    // Settling again gives a second request, had there been one, the time to reach the server
    // before the count is taken.
    settle();
    EXPECT_EQ(offerRequests(), 1u) << "a second start fetches nothing";
    EXPECT_EQ(ZembrioPay::offer()->description, "10% de volta");
}

TEST_F(OfferTest, AnswersWithoutAnOfferLeaveItNoneForGood) {
    // The cases cover answers that can be read but hold no offer, error statuses and a lost
    // connection. The last one carries a valid offer in its body, so what makes it fail is the
    // dropped connection.
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {
        {"payload without offer", {.body = R"({"payload":{"text":"10% de volta"}})"}},
        {"offer of another type", {.body = R"({"payload":{"offer":10}})"}},
        {"no payload", {.body = R"({"next":"zembriopague://main"})"}},
        {"null body", {.body = "null"}},
        {"server error", {.status = 500, .body = R"({"message":{"description":"Falhou"}})"}},
        {"not found", {.status = 404}},
        {"connection lost", {.body = R"({"payload":{"offer":"10%"}})", .dropConnection = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in place before restart, which sends the request. The count taken
        // next is the base for "one more" below.
        kit_.server().on("GET", "offer", c.answer);
        const auto before = offerRequests();
        restart();
        settle();
        EXPECT_FALSE(ZembrioPay::offer());
        // restart emptied the list before starting, so the start adds the first event and the read
        // above the second.
        EXPECT_EQ(provider_->events.size(), 2u) << "the start's event and the read's";
        EXPECT_EQ(offerRequests(), before + 1) << "no retry";
    }
}

TEST_F(OfferTest, HasInteractedTellsWhetherEitherStoreHoldsAUsageRecord) {
    kit_.start();
    // The date comes from the kit's controlled clock. The value itself does not matter here, only
    // that a record exists.
    const Usage usage{.firstUsageDate = platform::Date(kit_.time().now())};
    const auto& status = UsageStatus::shared();
    const struct {
        const char* name;
        std::vector<const Persistence*> stores;
        const char* expected;
    } cases[] = {
        {"none", {}, R"(String "FALSE")"},
        {"keychain only", {&status.keychainPersistence()}, R"(String "TRUE")"},
        {"defaults only", {&status.defaultPersistence()}, R"(String "TRUE")"},
        {"both", {&status.defaultPersistence(), &status.keychainPersistence()}, R"(String "TRUE")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is removed from both stores first, so a case does not see what the one before
        // it wrote.
        status.removeUsage();
        for (const auto* store : c.stores)
            store->write(usage, UsageStatus::usageKey, StorageExpiry::never());
        // The start's event and those of earlier cases go, leaving exactly the one from the read
        // below. Its return value is ignored, since the event is what is checked.
        provider_->events.clear();
        ZembrioPay::offer();
        EXPECT_EQ(hasInteracted(), std::vector<std::string>{c.expected});
    }
}

// The fixture creates the environment without starting the kit, so this read finds no core: it
// returns nothing, logs no event and warns on the console.
TEST_F(OfferTest, BeforeStartWarnsAndLogsNoEvent) {
    EXPECT_FALSE(ZembrioPay::offer());
    EXPECT_TRUE(provider_->events.empty());
    EXPECT_NE(platform::Console::captured().find(
                  "Method called before SDK was initialized. Please make sure you call "
                  "`start(marketplaceId)` before accessing this method.\n"),
              std::string::npos);
}

} // namespace
} // namespace tessaline
