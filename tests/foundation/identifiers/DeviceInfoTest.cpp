/*
 * Checks the two dictionaries that describe the device, one for requests and one for analytics,
 * down to their exact sets of keys. The fixture fixes time zone and locale through environment
 * variables, while system name, release and machine are compared with what the running system
 * reports. Both dictionaries take the device identifier from the same shared source, so they must
 * agree on it, and building either one prints it once. The main bundle is global, so tests that
 * set it rely on the fixture to reset it.
 */
#include <gtest/gtest.h>

#include <tessaline/testing/ScopedEnvironment.hpp>

#include <tessaline/DeviceInfo.hpp>

#include "foundation/identifiers/DeviceIdentifier.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include <sys/utsname.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace tessaline {
namespace {

std::set<std::string> keysOf(const std::map<std::string, std::string>& map) {
    std::set<std::string> keys;
    for (const auto& [key, value] : map)
        keys.insert(key);
    return keys;
}

using tessaline::testing::ScopedEnvironment;

// The members are built before the constructor body and destroyed after the destructor body, so
// the stores and environment are in place for the whole time the console is captured.
class DeviceInfoTest : public ::testing::Test {
protected:
    DeviceInfoTest() { platform::Console::beginCapture(); }
    ~DeviceInfoTest() override {
        platform::Console::endCapture();
        // Without this, the version 4.2.0 set by one test would still be there for the test that
        // expects a host without a version.
        tessaline::platform::TestHooks::resetBundle();
    }

    testing::TemporaryStores stores_;
    ScopedEnvironment zone_{"TZ", "America/Sao_Paulo"};
    // Only the language part is expected back: "pt_BR.UTF-8" gives "pt".
    ScopedEnvironment locale_{"LC_ALL", "pt_BR.UTF-8"};
};

TEST_F(DeviceInfoTest, TheRequestDictionaryHasExactlyItsTenEntries) {
    platform::Bundle::setMain({.identifier = "com.example.shop", .shortVersion = "4.2.0"});
    // Expected values come from the same system call, so the test holds on any machine. Platform
    // and manufacturer are fixed texts and do not follow it.
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);

    auto info = DeviceInfo::deviceInfo();
    // Comparing the whole map makes an extra entry fail as surely as a missing one.
    EXPECT_EQ(info, (std::map<std::string, std::string>{
                        {"deviceId", DeviceIdentifier::shared().identifier()},
                        {"platform", "iOS"},
                        {"system", system.sysname},
                        {"systemVersion", system.release},
                        {"manufacturer", "Apple"},
                        {"deviceModel", system.machine},
                        {"timezone", "America/Sao_Paulo"},
                        {"language", "pt"},
                        {"appVersion", "4.2.0"},
                        {"sdkVersion", "2.0.0"},
                    }));
}

TEST_F(DeviceInfoTest, TheAnalyticsDictionaryHasExactlyItsNineEntries) {
    platform::Bundle::setMain({.identifier = "com.example.shop", .shortVersion = "4.2.0"});
    auto analytics = DeviceInfo::analyticsDeviceInfo();
    auto request = DeviceInfo::deviceInfo();

    // The keys are checked before the lookups below, because operator[] on a map adds an empty
    // entry for a key that is not there.
    EXPECT_EQ(keysOf(analytics),
              (std::set<std::string>{"device_id", "platform", "os_name", "os_version",
                                     "device_manufacturer", "device_model", "language",
                                     "app_version", "timezone"}));
    EXPECT_EQ(analytics["device_id"], request["deviceId"]);
    EXPECT_EQ(analytics["platform"], "iOS");
    EXPECT_EQ(analytics["os_name"], request["system"]);
    EXPECT_EQ(analytics["os_version"], request["systemVersion"]);
    EXPECT_EQ(analytics["device_manufacturer"], "Apple");
    EXPECT_EQ(analytics["device_model"], request["deviceModel"]);
    EXPECT_EQ(analytics["language"], "pt");
    // The kit's version, never the host application's.
    EXPECT_EQ(analytics["app_version"], "2.0.0");
    EXPECT_EQ(analytics["timezone"], "America/Sao_Paulo");
}

// No bundle is set here. The version is absent when asked for directly, yet the dictionary keeps
// its key with an empty text.
TEST_F(DeviceInfoTest, AHostWithoutVersionSendsTheEmptyText) {
    EXPECT_EQ(DeviceInfo::appVersion(), std::nullopt);
    EXPECT_EQ(DeviceInfo::deviceInfo()["appVersion"], "");
}

TEST_F(DeviceInfoTest, EveryReadReadsTheDeviceIdentifier) {
    // Starts a fresh capture, so that the output holds just the lines of the two dictionaries
    // built next.
    platform::Console::endCapture();
    platform::Console::beginCapture();
    std::string id = DeviceInfo::deviceInfo()["deviceId"];
    DeviceInfo::analyticsDeviceInfo();
    EXPECT_EQ(platform::Console::endCapture(), "UUID: " + id + "\nUUID: " + id + "\n");
    // Opens a capture again for the fixture's destructor to end.
    platform::Console::beginCapture();
}

} // namespace
} // namespace tessaline
