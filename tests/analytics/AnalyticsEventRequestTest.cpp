/*
 * Checks the request that carries a batch of stored events to the collector. The JSON body is made
 * from the request's parameters: a client date and a list of events, in which each record is
 * joined with the session, the user if there is one, and the device map. The date text follows the
 * TZ variable, so tests that compare it set a zone first; the request id header is derived from
 * that same text.
 */
#include "analytics/AnalyticsEventRequest.hpp"
#include "analytics/ConcreteEvent.hpp"

#include <gtest/gtest.h>

#include <tessaline/testing/ScopedEnvironment.hpp>

#include <cstdlib>
#include <optional>
#include <string>

namespace tessaline {
namespace {

using platform::Date;
using platform::Json;

using tessaline::testing::ScopedEnvironment;

const std::map<std::string, std::string> device = {
    {"device_id", "D-1"},
    {"platform", "iOS"},
    {"os_name", "Linux"},
    {"os_version", "6.1"},
    {"device_manufacturer", "Apple"},
    {"device_model", "x86_64"},
    {"language", "pt"},
    {"app_version", "2.0.0"},
    {"timezone", "UTC"},
};

// The storage key differs from the event's identifier, so a request that used the key as insert_id
// would fail the comparison.
std::pair<std::string, ConcreteEvent> record(std::string id, double createdAt,
                                             AnyCodable::Dictionary parameters) {
    return {"key-" + id, ConcreteEvent(id, "Sdk Opened", std::move(parameters), Date(createdAt))};
}

// A failed encoding is reported and yields a null value, so the caller's checks go on without
// reading an empty result.
Json body(const AnalyticsEventRequest& request) {
    auto json = AnyCodable::encodeDictionary(request.parameters());
    EXPECT_TRUE(json.has_value());
    return json ? *json : Json();
}

TEST(AnalyticsEventRequest, RecordsCarryTheBatchInOrderWithSessionUserAndDevice) {
    ScopedEnvironment utc("TZ", "UTC");
    AnyCodable::Dictionary parameters;
    parameters.emplace("Marketplace Id", "MKT-01A");
    // An empty value is left out of event_properties altogether; the expected JSON has no "Next
    // Screen", not even as null.
    parameters.emplace("Next Screen", AnyCodable());
    parameters.emplace("Payment Type", AnyCodable::array({AnyCodable("CREDIT_CARD")}));
    parameters.emplace("Installment", 3);
    // The fractions show the rounding: a record made at 1700000000.9 s gets the time 1700000000000
    // ms, and the client date at 100.5 s past the base reads 22:15:00. Both are cut down to the
    // whole second.
    AnalyticsEventRequest request(1'700'000'000'000, std::string("user-9"), device,
                                  Date(1'700'000'100.5),
                                  {record("A", 1'700'000'000.9, parameters),
                                   record("B", 1'700'000'001.0, {{"Marketplace Id", "X"}})});

    EXPECT_EQ(request.method(), HTTPMethod::post);
    EXPECT_EQ(request.path(), "track");
    Json json = body(request);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json["client_date"], "2023-11-14T22:15:00Z");
    ASSERT_EQ(json["events"].size(), 2u);

    Json expected = Json::parse(R"({
        "event_type": "Sdk Opened", "session_id": 1700000000000, "insert_id": "A",
        "time": 1700000000000,
        "event_properties": {"Marketplace Id": "MKT-01A", "Payment Type": ["CREDIT_CARD"],
                             "Installment": 3},
        "user_id": "user-9",
        "device_id": "D-1", "platform": "iOS", "os_name": "Linux", "os_version": "6.1",
        "device_manufacturer": "Apple", "device_model": "x86_64", "language": "pt",
        "app_version": "2.0.0", "timezone": "UTC"})");
    // Key order carries no meaning: compare as plain objects.
    EXPECT_EQ(nlohmann::json(json["events"][0]), nlohmann::json(expected));
    // The JSON library treats an integer and a float of equal value as equal, so the comparison
    // above would also pass for a float. This check rules that out.
    EXPECT_TRUE(json["events"][0]["time"].is_number_integer());
    EXPECT_EQ(json["events"][1]["insert_id"], "B");
    EXPECT_EQ(json["events"][1]["time"], 1'700'000'001'000);
    EXPECT_EQ(json["events"][1]["user_id"], "user-9");
}

// Without a user the key is missing, which is not the same as a key holding null.
TEST(AnalyticsEventRequest, WithoutAStoredUserTheRecordsHaveNoUserKey) {
    AnalyticsEventRequest request(5000, std::nullopt, device, Date(0),
                                  {record("A", 1.0, {}), record("B", 2.0, {})});
    Json json = body(request);
    for (const auto& event : json["events"])
        EXPECT_FALSE(event.contains("user_id")) << event.dump();
}

// The device map is applied last, so on a clash its value replaces the record's own.
TEST(AnalyticsEventRequest, TheDeviceMapWinsOverARecordKey) {
    auto clashing = device;
    clashing["event_type"] = "from device";
    AnalyticsEventRequest request(1, std::nullopt, clashing, Date(0), {record("A", 1.0, {})});
    EXPECT_EQ(body(request)["events"][0]["event_type"], "from device");
}

// One instant in three zones: zero offset is written as Z, others as signed hours and minutes. In
// Kolkata, 22:13:20 plus 5:30 passes midnight, so the day changes to the 15th.
TEST(AnalyticsEventRequest, ClientDateCarriesTheDeviceOffset) {
    const Date date(1'700'000'000.0); // 2023-11-14 22:13:20 UTC
    {
        ScopedEnvironment zone("TZ", "UTC");
        EXPECT_EQ(AnalyticsEventRequest::formatDate(date), "2023-11-14T22:13:20Z");
    }
    {
        ScopedEnvironment zone("TZ", "America/Sao_Paulo");
        EXPECT_EQ(AnalyticsEventRequest::formatDate(date), "2023-11-14T19:13:20-03:00");
    }
    {
        ScopedEnvironment zone("TZ", "Asia/Kolkata");
        EXPECT_EQ(AnalyticsEventRequest::formatDate(date), "2023-11-15T03:43:20+05:30");
    }
}

// These locales can bring the Buddhist calendar, Arabic-Indic digits or Japanese eras into
// formatted dates; the text sent must not follow them.
TEST(AnalyticsEventRequest, ClientDateIsGregorianWithWesternDigitsWhateverTheLanguage) {
    ScopedEnvironment zone("TZ", "UTC");
    for (const char* language : {"th_TH.UTF-8", "ar_EG.UTF-8", "ja_JP@calendar=japanese"}) {
        ScopedEnvironment locale("LC_ALL", language);
        EXPECT_EQ(AnalyticsEventRequest::formatDate(Date(1'700'000'000.0)), "2023-11-14T22:13:20Z")
            << language;
    }
}

TEST(AnalyticsEventRequest, TheRequestIdIsADecimalHashOfTheDateText) {
    ScopedEnvironment zone("TZ", "UTC");
    // 100.2 and 100.7 fall in the same second and give the same date text, hence the same id,
    // although session and record differ. 101.0 gives a new text.
    AnalyticsEventRequest first(1, std::nullopt, device, Date(100.2), {record("A", 1.0, {})});
    AnalyticsEventRequest sameSecond(2, std::nullopt, device, Date(100.7), {record("B", 2.0, {})});
    AnalyticsEventRequest later(1, std::nullopt, device, Date(101.0), {record("A", 1.0, {})});

    auto id = first.headers().at("X-Request-Id");
    ASSERT_EQ(first.headers().size(), 1u);
    EXPECT_FALSE(id.empty());
    // stoll stops at the first character that is not part of the number, so the whole id is
    // numeric only if everything was consumed.
    std::size_t consumed = 0;
    (void)std::stoll(id, &consumed);
    EXPECT_EQ(consumed, id.size()) << id;
    EXPECT_EQ(sameSecond.headers().at("X-Request-Id"), id);
    EXPECT_NE(later.headers().at("X-Request-Id"), id);
}

} // namespace
} // namespace tessaline
