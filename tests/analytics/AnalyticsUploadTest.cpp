/*
 * Follows events from Analytics::log() through the provider's buffer and stored records to the
 * HTTP upload that a fake collector records. The fixture's constructor puts the collector's URL
 * and a distinct key per environment into the settings before startProvider() creates the
 * provider. Tests then log, call settle(), and move the virtual clock to the flush, which comes 5
 * s after the start. Because time is virtual, dates and ids derived from it can be compared
 * exactly.
 */
#include "AnalyticsBufferSupport.hpp"

#include "analytics/Analytics.hpp"
#include "analytics/ProxyProvider.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/settings/Settings.hpp"

#include <tessaline/DeviceInfo.hpp>
#include <tessaline/testing/SettingsOverride.hpp>

#include <cstdlib>
#include <optional>
#include <regex>

namespace tessaline::testing {
namespace {

using Environment = Configuration::Environment;

/// The device's time zone for one test; set before the test starts any thread and restored
/// after they have all ended.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied into a string before setenv() runs, since the pointer from
        // getenv() need not stay valid once the variable changes.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
    }

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty string: the first
    // case is undone with unsetenv(), the second by setting it again.
    std::optional<std::string> old_;
};

class AnalyticsUploadTest : public AnalyticsBufferFixture {
protected:
    AnalyticsUploadTest() {
        Settings settings = Settings::builtIn();
        settings.collectorURL = collector.collectorURL();
        // Three different keys, so the Api-Key header alone tells which environment was picked.
        settings.collectorKeySandbox = "key-sandbox";
        settings.collectorKeyProduction = "key-production";
        settings.collectorKeyCustom = "key-custom";
        restoreSettings.emplace(settings);
    }

    void TearDown() override {
        AnalyticsBufferFixture::TearDown();
        provider.reset();
        // The registry shares ownership of the provider, so resetting the fixture's pointer alone
        // would leave it alive and receiving events.
        Analytics::resetForTesting();
    }

    /// Starts the kit's provider, as the kit's start does.
    void startProvider(const Configuration& configuration) {
        // Taken before the provider exists, because tests count the first flush from this moment
        // as start + 5.
        start = time.now();
        provider = std::make_shared<ProxyProvider>(configuration);
        buffer = provider->buffer();
        Analytics::registerProvider(provider);
        time.runUntilIdle();
    }

    // Optional so that the constructor can finish editing the settings before it creates the
    // override.
    std::optional<SettingsOverride> restoreSettings;
    std::shared_ptr<ProxyProvider> provider;
};

TEST_F(AnalyticsUploadTest, HeadersAndBodyAreExactlyAsTheCollectorExpects) {
    // Declared first, so the zone is set before the provider starts and is restored last when the
    // test ends.
    ScopedTimeZone zone("America/Sao_Paulo"); // 3 hours west of UTC
    // Created 0.9 s after a whole second: the record's time drops the fraction.
    time.clock().set(1'700'000'000.9);
    // This identifier is expected back as user_id in both events.
    UserIdentifier::shared().persistence().write(
        std::string("user-42"), Persistence::userIdentifier, StorageExpiry::never());
    // The custom URL must not become the upload's destination: the request is awaited at the
    // collector from the settings, and only the key follows the environment.
    startProvider(
        Configuration(Environment::custom(*platform::URL::parse("https://pay.example/"))));
    PaymentContext context{std::make_shared<PaymentRequest>(1990), "mkt-01a"};
    Analytics::log(PaymentReceivedAnalyticsEvent(context, true, std::nullopt));
    settle();
    time.clock().set(1'700'000'001.2);
    Analytics::log(SDKOpenedAnalyticsEvent(context));
    settle();
    std::vector<std::string> storedIds;
    // Reading on the buffer's own serial queue keeps the read from overlapping work the buffer
    // does there. sync() returns after the block has run, so capturing storedIds by reference is
    // fine.
    buffer->serialQueue().sync([&] {
        for (auto& [key, record] : Persistence(FileStorage::open(fileName)).all<ConcreteEvent>())
            storedIds.push_back(record.identifier);
    });

    advanceTo(1'700'000'005.9); // the first flush, 5 s after the start
    ASSERT_TRUE(waitForUploads(1));
    auto upload = collector.uploads().at(0);

    EXPECT_EQ(upload.headers.at("X-Client-Version"), "zembrio-pay-ios-sdk/2.0.0");
    EXPECT_EQ(upload.headers.at("Api-Key"), "key-custom");
    EXPECT_EQ(upload.headers.at("Content-Type"), "application/json");
    // The id differs from request to request, so only its form is checked: a whole number that may
    // be negative.
    EXPECT_TRUE(std::regex_match(upload.headers.at("X-Request-Id"), std::regex("-?[0-9]+")));
    // None of these headers may go along with an analytics upload.
    for (const char* paymentHeader : {"Platform", "SDK-Version", "Marketplace-Id", "Device-Id"})
        EXPECT_EQ(upload.headers.count(paymentHeader), 0u) << paymentHeader;

    const auto& body = upload.json;
    ASSERT_TRUE(body.is_object()) << upload.body;
    EXPECT_EQ(body.size(), 2u);
    // The clock stands at 1,700,000,005.9, which is 22:13:25 UTC with the fraction dropped, and
    // three hours less in the zone set above.
    EXPECT_EQ(testsupport::field(body, {"client_date"}), "2023-11-14T19:13:25-03:00");
    ASSERT_EQ(testsupport::field(body, {"events"}).size(), 2u);

    // The session id matches the flush, not the start: 1,700,000,005.9 s loses its fraction and
    // becomes 1,700,000,005,000 ms.
    nlohmann::json common = {{"session_id", 1'700'000'005'000}, {"user_id", "user-42"}};
    for (const auto& [key, value] : DeviceInfo::analyticsDeviceInfo())
        common[key] = value;
    // Two entries from above plus nine from the device info. A change in either shows up here
    // before the larger comparisons fail.
    EXPECT_EQ(common.size(), 11u);

    nlohmann::json first = common;
    // The insert id can't be known in advance, so it is taken from the body itself and checked
    // against the stored records further down. The time is 1,700,000,000.9 s cut to the whole
    // second, in milliseconds.
    first.update({{"event_type", "Payment Received"},
                  {"insert_id", testsupport::field(body, {"events", 0, "insert_id"})},
                  {"time", 1'700'000'000'000},
                  {"event_properties", {{"Marketplace Id", "MKT-01A"}, {"Error", "TRUE"}}}});
    nlohmann::json second = common;
    second.update({{"event_type", "Sdk Opened"},
                   {"insert_id", testsupport::field(body, {"events", 1, "insert_id"})},
                   {"time", 1'700'000'001'000},
                   {"event_properties", {{"Marketplace Id", "MKT-01A"}, {"Amount", 1990}}}});
    // Whole objects are compared, so an unexpected extra field fails as well as a missing one.
    EXPECT_EQ(nlohmann::json(testsupport::field(body, {"events", 0})), first);
    EXPECT_EQ(nlohmann::json(testsupport::field(body, {"events", 1})), second);

    // The insert ids are the stored records' identifiers.
    std::vector<std::string> sent = insertIds(upload);
    // Both lists are sorted because only the set of ids matters here, not the order in which the
    // store returns them.
    std::sort(sent.begin(), sent.end());
    std::sort(storedIds.begin(), storedIds.end());
    EXPECT_EQ(sent, storedIds);

    // Sent with the transport's accepted answer: the records are gone.
    EXPECT_TRUE(pending().empty());
    settle();
    provider.reset();
    buffer.reset(); // every thread ends before the time zone comes back
}

TEST_F(AnalyticsUploadTest, EveryEnvironmentSendsToTheOneCollectorWithItsOwnKey) {
    const std::vector<std::pair<Configuration, std::string>> cases = {
        {Configuration(Environment::sandbox()), "key-sandbox"},
        {Configuration::defaultConfiguration(), "key-production"},
        {Configuration(Environment::custom(*platform::URL::parse("http://10.0.0.1/api/"))),
         "key-custom"},
    };
    std::size_t uploads = 0;
    for (const auto& [configuration, key] : cases) {
        // Without this the provider of the previous pass would still be registered and would
        // receive this pass's event too.
        Analytics::resetForTesting();
        startProvider(configuration);
        Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
        settle();
        advanceTo(start + 5);
        // The collector keeps the uploads of earlier passes, so the expected count grows by one
        // each time.
        ASSERT_TRUE(waitForUploads(++uploads));
        EXPECT_EQ(collector.uploads().back().headers.at("Api-Key"), key);
        settle();
        provider.reset();
        buffer.reset();
    }
}

TEST_F(AnalyticsUploadTest, WithoutAStoredUserTheRecordsCarryNoUserAndLaterOnesDo) {
    startProvider(Configuration::defaultConfiguration());
    Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
    settle();
    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    // The key must be missing altogether; a null user would fail.
    EXPECT_FALSE(collector.uploads()[0].json["events"][0].contains("user_id"));

    // Signed in since: records logged before go out with the user too.
    Analytics::log(SDKInitializedAnalyticsEvent("mkt"));
    settle();
    // Written after the event was logged and settled, so the user can reach the upload only if it
    // is looked up later than the logging.
    UserIdentifier::shared().persistence().write(
        std::optional<std::string>("u-7"), Persistence::userIdentifier, StorageExpiry::never());
    advanceTo(time.now() + 15);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_EQ(collector.uploads()[1].json["events"][0]["user_id"], "u-7");
}

} // namespace
} // namespace tessaline::testing
