/*
 * Checks the process-wide device identifier: it is made on the first read, remembered in memory,
 * stored in the keychain and printed on every read. Restarting the temporary stores stands for a
 * new process, which must find the identifier in the keychain again. Test hooks make keychain
 * writes or file reads fail, to show when an identifier is kept only in memory and when the stored
 * one must win. The console is captured around the reads, since printed lines and logged errors
 * are part of what is checked.
 */
#include <gtest/gtest.h>

#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "support/LoggedLines.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/ZembrioPayLogFormatter.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using platform::Console;
using platform::FileManager;
using platform::security::Keychain;

std::string storedItem() {
    auto data = Keychain::copyData({.service = "", .account = "zembrioPay_device_identifier"});
    return data ? std::string(data->begin(), data->end()) : "<none>";
}

std::vector<std::string> errorLines(const std::string& console) {
    return testsupport::loggedLines(ZembrioPayLogFormatter::LevelPrefix::error, console);
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    // Capture and hooks are global to the process, so they are reset here even when an assertion
    // ends a test early. This body runs before stores_ is destroyed, so the stores are taken down
    // with file reads working again.
    ~DeviceIdentifierTest() override {
        Console::endCapture();
        tessaline::platform::TestHooks::failKeychainWrites(false);
        // Zero switches the failure off; any other value used in these tests is the errno that
        // reads should fail with.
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
    // The second read makes nothing new but still prints its line.
    EXPECT_EQ(printed, "UUID: " + first + "\nUUID: " + first + "\n");
    // The item is a JSON array holding the identifier as its one string, not the bare text.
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
    // The value comes from memory, and this read also tries the write again. Without that retry
    // the identifier would be lost at the next start.
    EXPECT_EQ(DeviceIdentifier::shared().identifier(), first);
    EXPECT_EQ(storedItem(), "[\"" + first + "\"]");
}

// A failed read must not be taken for a missing item. If it were, the new identifier would be
// written over the stored one and the device would lose its identity after a passing disk error.
TEST_F(DeviceIdentifierTest, AKeychainThatCannotBeReadNeverReplacesTheStoredIdentifier) {
    Console::beginCapture();
    std::string stored = DeviceIdentifier::shared().identifier();
    testing::TemporaryStores::restart();

    tessaline::platform::TestHooks::failFileReads(EIO);
    std::string first = DeviceIdentifier::shared().identifier();
    std::string second = DeviceIdentifier::shared().identifier();
    // Has to come before storedItem below, which reads the same keychain.
    tessaline::platform::TestHooks::failFileReads(0);
    Console::endCapture();

    EXPECT_NE(first, stored);
    EXPECT_EQ(second, first); // one identifier for the whole process
    EXPECT_EQ(storedItem(), "[\"" + stored + "\"]");
    // Once the keychain reads again, the stored one wins.
    Console::beginCapture();
    // The identifier may thus change within one process: the temporary one gives way as soon as
    // the stored one can be read. The capture opened above is closed by the fixture.
    EXPECT_EQ(DeviceIdentifier::shared().identifier(), stored);
}

TEST_F(DeviceIdentifierTest, AKeychainThatCannotBeUsedLogsOneErrorPerStartNamingTheFolderAndWhy) {
    const fs::path folder = Keychain::storageDirectory();
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string why;
    };
    const Case cases[] = {
        {"a file where its folder should be", [&] { std::ofstream(folder) << "not a folder"; },
         ".keychain: Not a directory"},
        {"its files cannot be read",
         [&] {
             fs::create_directories(folder);
             std::ofstream(folder / ".keychain") << "items";
             tessaline::platform::TestHooks::failFileReads(EACCES);
         },
         ".keychain: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so that each spoil function starts with nothing at
        // the folder's path.
        fs::remove_all(folder);
        c.spoil();
        std::vector<std::string> identifiers;
        Console::beginCapture();
        // Two starts with two reads each make four reads but must log only two lines, one per
        // start.
        for (int start = 0; start < 2; ++start) {
            testing::TemporaryStores::restart();
            identifiers.push_back(DeviceIdentifier::shared().identifier());
            identifiers.push_back(DeviceIdentifier::shared().identifier());
        }
        const auto lines = errorLines(Console::endCapture());
        tessaline::platform::TestHooks::failFileReads(0);

        const std::string line = "Could not use the keychain in " + folder.string() + ": " + c.why;
        EXPECT_EQ(lines, (std::vector<std::string>{line, line}));
        // The error line may name the folder and the reason, but must never contain an identifier.
        for (const auto& identifier : identifiers)
            for (const auto& logged : lines)
                EXPECT_EQ(logged.find(identifier), std::string::npos);
    }
    fs::remove_all(folder);
}

// Eight threads race to make the first identifier, and one distinct value in the set means that
// only one was handed out. Each thread writes its own slot of a vector sized beforehand, so the
// test needs no lock; i is captured by value because the loop goes on changing it.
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
