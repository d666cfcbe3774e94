/*
 * Checks the record made from an event for storage: formatted name and parameters, a fresh
 * identifier and the creation date. The tests take it through JSON and back, and through the file
 * store with a restart in between. They share an event that has an absent value, because such an
 * entry is easily lost on the way. A virtual clock fixes the creation date where a test compares
 * it with a known time.
 */
#include "analytics/ConcreteEvent.hpp"
#include "analytics/events/KitEvents.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "foundation/persistence/Persistence.hpp"

#include "AnalyticsTestSupport.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <gtest/gtest.h>

#include <regex>

namespace tessaline {
namespace {

using platform::Json;
using testing::describe;

// The missing info leaves "Price Paid" without a value, while the 2500 arrives as "Value".
PaymentCanceledAnalyticsEvent canceledWithoutInfo() {
    return PaymentCanceledAnalyticsEvent(
        PaymentContext{std::make_shared<PaymentRequest>(2500), "shop-7"}, std::nullopt);
}

TEST(ConcreteEvent, IsTheFormattedEventUnderANewIdentifierDatedWhenMade) {
    // A quarter second is exact in binary, so the date can be compared for equality. Both records
    // are made at the same virtual instant, so their identifiers can't differ by time alone.
    testing::VirtualTime time(1'700'000'000.25);
    ConcreteEvent first(canceledWithoutInfo());
    ConcreteEvent second(canceledWithoutInfo());

    EXPECT_TRUE(std::regex_match(
        first.identifier,
        std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first.identifier;
    EXPECT_NE(first.identifier, second.identifier);
    EXPECT_EQ(first.name, "Payment Canceled");
    EXPECT_EQ(first.creationDate, platform::Date(1'700'000'000.25));
    EXPECT_EQ(describe(first.parameters), describe(canceledWithoutInfo().formattedParameters()));
}

TEST(ConcreteEvent, CodesAbsentValuesAsNullAndTheDateSince2001) {
    // 978,307,200 is the Unix time of 1 January 2001, 00:00 UTC, so the encoded date must be the
    // remaining 10.5 s.
    testing::VirtualTime time(978'307'200.0 + 10.5);
    ConcreteEvent record(canceledWithoutInfo());
    auto json = record.encode();
    ASSERT_TRUE(json) << (*json.error()).description();
    EXPECT_EQ((*json)["identifier"], record.identifier);
    EXPECT_EQ((*json)["name"], "Payment Canceled");
    EXPECT_EQ((*json)["creationDate"], 10.5);
    EXPECT_TRUE((*json)["parameters"]["Price Paid"].is_null());
    EXPECT_EQ((*json)["parameters"]["Value"], 2500);

    auto decoded = ConcreteEvent::decode(*json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->identifier, record.identifier);
    EXPECT_EQ(decoded->creationDate, record.creationDate);
    // describe() prints "Absent" for a missing value, so the null has to come back as an absent
    // entry and not vanish.
    EXPECT_EQ(describe(decoded->parameters), describe(record.parameters));
}

TEST(ConcreteEvent, SurvivesTheFileStoreWithEveryKey) {
    testing::TemporaryStores stores;
    ConcreteEvent record(canceledWithoutInfo());
    // The record's own identifier is its storage key, which is how it is found again after the
    // restart.
    Persistence(FileStorage::open("events.data"))
        .write(record, record.identifier, StorageExpiry::never());
    testing::TemporaryStores::restart(); // read the file again
    auto read = Persistence(FileStorage::open("events.data")).get<ConcreteEvent>(record.identifier);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, record.name);
    EXPECT_EQ(describe(read->parameters), describe(record.parameters));
    // The count includes entries without a value, so a store that dropped them would return fewer
    // than five.
    EXPECT_EQ(read->parameters.size(), 5u);
}

TEST(ConcreteEvent, ARecordMissingAFieldDoesNotDecode) {
    // All that is missing is creationDate; the decoder must refuse the record and not make up a
    // date.
    auto json = Json::parse(R"({"identifier":"A","name":"N","parameters":{}})");
    EXPECT_FALSE(ConcreteEvent::decode(json));
}

} // namespace
} // namespace tessaline
