#include <gtest/gtest.h>

#include "foundation/identifiers/DeviceIdentifier.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <cerrno>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

using platform::Console;
using platform::FileManager;
using platform::security::Keychain;

std::string storedItem() {
    auto data = Keychain::copyData({.service = "", .account = "zembrioPay_device_identifier"});
    return data ? std::string(data->begin(), data->end()) : "<none>";
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    ~DeviceIdentifierTest() override {
        Console::endCapture();
        tessaline::platform::TestHooks::failKeychainWrites(false);
        tessaline::platform::TestHooks::failFileReads(0);
    }

    testing::TemporaryStores stores_;
};

TEST_F(DeviceIdentifierTest, TheFirstReadMakesStoresAndPrintsAUUIDThatLaterReadsKeep) {
    Console::beginCapture();
    std::string first = DeviceIdentifier::shared().identifier();
    std::string second = DeviceIdentifier::shared().identifier();
    std::string printed = Console::endCapture();

    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first;
    EXPECT_EQ(second, first);
    EXPECT_EQ(printed, "UUID: " + first + "\nUUID: " + first + "\n");
    EXPECT_EQ(storedItem(), "[\"" + first + "\"]");

    // A new process finds it in the keychain.
    testing::TemporaryStores::restart();
    EXPECT_EQ(DeviceIdentifier::shared().identifier(), first);
}

TEST_F(DeviceIdentifierTest, AnIdentifierTheKeychainCannotKeepIsStillKeptForTheProcess) {
    tessaline::platform::TestHooks::failKeychainWrites(true);
    Console::beginCapture();
    std::string first = DeviceIdentifier::shared().identifier();
    std::string second = DeviceIdentifier::shared().identifier();
    std::string printed = Console::endCapture();

    EXPECT_EQ(second, first);
    EXPECT_NE(printed.find("KEYCHAIN ECODING ERROR: "), std::string::npos) << printed;
    EXPECT_EQ(storedItem(), "<none>");

    // Once the keychain works again, the same identifier reaches it.
    tessaline::platform::TestHooks::failKeychainWrites(false);
    EXPECT_EQ(DeviceIdentifier::shared().identifier(), first);
    EXPECT_EQ(storedItem(), "[\"" + first + "\"]");
}

TEST_F(DeviceIdentifierTest, AKeychainThatCannotBeReadNeverReplacesTheStoredIdentifier) {
    Console::beginCapture();
    std::string stored = DeviceIdentifier::shared().identifier();
    testing::TemporaryStores::restart();

    tessaline::platform::TestHooks::failFileReads(EIO);
    std::string first = DeviceIdentifier::shared().identifier();
    std::string second = DeviceIdentifier::shared().identifier();
    tessaline::platform::TestHooks::failFileReads(0);
    Console::endCapture();

    EXPECT_NE(first, stored);
    EXPECT_EQ(second, first); // one identifier for the whole process
    EXPECT_EQ(storedItem(), "[\"" + stored + "\"]");
    // Once the keychain reads again, the stored one wins.
    Console::beginCapture();
    EXPECT_EQ(DeviceIdentifier::shared().identifier(), stored);
}

TEST_F(DeviceIdentifierTest, ConcurrentFirstReadsAgree) {
    Console::beginCapture();
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = DeviceIdentifier::shared().identifier(); });
    for (auto& thread : threads)
        thread.join();
    Console::endCapture();
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
}

} // namespace
} // namespace tessaline
