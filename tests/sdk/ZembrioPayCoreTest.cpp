/*
 * Runs the started kit against fake servers and checks what leaves it: request addresses and
 * headers, the warning for an unencrypted custom address, and the first analytics upload. A test
 * starts the kit through ZembrioPay::start or the environment's own start, waits until the server
 * or collector has recorded enough, and then reads the recordings. Loops that start the kit
 * several times reset the environment first, since a second start does not replace the first.
 */
#include <gtest/gtest.h>

#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/settings/Settings.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "support/JsonFields.hpp"
#include "support/LoggedLines.hpp"

#include <tessaline/ZembrioPay.hpp>
#include <tessaline/ZembrioPayLogFormatter.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/URL.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <algorithm>
#include <filesystem>
#include <string>

namespace tessaline {
namespace {

using Environment = Configuration::Environment;

class ZembrioPayCoreTest : public ::testing::Test {
protected:
    testing::FakePaymentServer& server() { return kit_.server(); }

    // Owns the fake payment server, collector, stores and clock that the tests use.
    testing::KitEnvironment kit_;
};

TEST_F(ZembrioPayCoreTest, RequestsGoBelowTheEnvironmentsAddressWithTheFixedHeaders) {
    const std::string root = server().baseURL();
    // Starting from the current settings changes two addresses and leaves the others as they were.
    // The guard must stay in scope for the whole loop, as every start below reads under it.
    Settings settings = Settings::current();
    settings.sandboxURL = root + "sandbox/api/v1/";
    settings.productionURL = root + "production/api/v1/";
    auto restore = testing::overrideSettings(settings);

    // The sandbox and production cases get their path prefix from the settings, while the custom
    // address is used as given: root plus "shop" gives "/shop/offer".
    const struct {
        const char* name;
        Environment environment;
        const char* offerPath;
    } cases[] = {
        {"sandbox", Environment::sandbox(), "/sandbox/api/v1/offer"},
        {"production", Environment::production(), "/production/api/v1/offer"},
        {"custom, unchanged", Environment::custom(*platform::URL::parse(root + "shop")),
         "/shop/offer"},
    };
    // Counts over all cases, because the server's recordings are expected to survive the reset.
    // The third case thus waits for three requests, and the last one recorded is its own.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::KitEnvironment::reset();
        ZembrioPay::start("marketplace-7", Configuration(c.environment));
        ASSERT_TRUE(server().waitForRequests(++sent, 10));
        const auto request = server().requests().back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, c.offerPath);
        EXPECT_EQ(platform::net::headerValue(request.headers, "Marketplace-Id"), "marketplace-7");
        EXPECT_EQ(platform::net::headerValue(request.headers, "Device-Id"),
                  DeviceIdentifier::shared().identifier());
    }
}

TEST_F(ZembrioPayCoreTest, ACustomAddressOverPlainHttpToAnotherMachineIsUsedWithOneWarning) {
    const std::string port = std::to_string(testing::closedLoopbackPort());
    const std::string warning =
        "The custom environment's address is not an https address, or an http one on "
        "127.0.0.1, ::1 or localhost: the kit's requests to it, tokens included, are not "
        "encrypted";
    const struct {
        std::string address;
        bool warns;
    } cases[] = {
        {"http://127.0.0.2:" + port + "/api/", true},
        {"https://127.0.0.2:" + port + "/api/", false},
        {"http://127.0.0.1:" + port + "/api/", false},
        {"http://localhost:" + port + "/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        testing::KitEnvironment::reset();
        // The captured text keeps growing, so this offset leaves out the lines of earlier cases.
        const auto before = platform::Console::captured().size();
        const auto custom = Environment::custom(*platform::URL::parse(c.address));
        ZembrioPay::start("marketplace-7", Configuration(custom));
        // Starting twice with the same address must not repeat the warning; the count below is
        // exactly one or zero.
        ZembrioPay::start("marketplace-7", Configuration(custom));
        const auto lines = testsupport::loggedLines(ZembrioPayLogFormatter::LevelPrefix::warning,
                                                    platform::Console::captured().substr(before));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), c.warns ? 1 : 0);
    }
}

TEST_F(ZembrioPayCoreTest, ASecondStartKeepsTheFirstAddressHeadersAndStore) {
    testing::FakePaymentServer other;
    kit_.start("first");
    ZembrioPay::start("second",
                      Configuration(Environment::custom(*platform::URL::parse(other.baseURL()))));

    const auto core = detail::FacadeAccess::core();
    core->client()->sendEnveloped(LogoutRequest{}, {});
    // The first request comes from starting the kit and the second is the logout sent above.
    // Waiting for both makes the header loop cover a request made after the second start.
    ASSERT_TRUE(server().waitForRequests(2, 10));
    for (const auto& request : server().requests())
        EXPECT_EQ(platform::net::headerValue(request.headers, "Marketplace-Id"), "first")
            << request.path;
    // A second start that switched address would have left a request here.
    EXPECT_TRUE(other.requests().empty());

    // Writing a probe value makes the store file appear, which shows that the core still writes to
    // the store of this environment.
    core->persistence().write(std::string("value"), "probe", StorageExpiry::never());
    EXPECT_TRUE(std::filesystem::exists(kit_.stores().storeFile(DefaultStorage::fileName)));
}

TEST_F(ZembrioPayCoreTest, SdkInitializedReachesTheCollectorWithTheMarketplace) {
    kit_.start("marketplace-7");
    // Moves the kit's clock, not real time; the wait that follows is for the upload to arrive.
    kit_.time().advance(5); // the first upload
    ASSERT_TRUE(kit_.collector().waitForUploads(1, 10));
    const auto uploads = kit_.collector().uploads();
    ASSERT_FALSE(uploads.empty());
    const auto& events = testsupport::field(uploads.front().json, {"events"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(testsupport::field(events, {0, "event_type"}), "Sdk Initialized");
    // The identifier started as "marketplace-7" is expected in upper case in the event, though the
    // request header carries it unchanged.
    EXPECT_EQ(testsupport::field(events, {0, "event_properties"}),
              (platform::Json{{"Marketplace Id", "MARKETPLACE-7"}}));
}

} // namespace
} // namespace tessaline
